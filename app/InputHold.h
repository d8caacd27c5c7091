#pragma once
// Holds the user's input back from the program's windows while a window of its own is up,
// as a modal run would, without making that window modal: Qt 5.15's xcb plugin asks the X
// server twice which window lies under the pointer when a modal window hides, and a window
// manager that destroys the hidden window's frame in between makes it print an X error.
#include <QList>
#include <QObject>
#include <QPointer>

class QWidget;
class QWindow;

class InputHold : public QObject {
    Q_OBJECT
public:
    // The window that keeps its input.
    explicit InputHold(QWidget* window);
    ~InputHold() override;

    // From now on the windows up now (other than the own one) get no input, nor a close
    // asked by the window system.
    void Start();
    void Stop();
    bool IsHolding() const { return m_Holding; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool IsHeld(QObject* receiver) const;

    QWidget* m_Window;
    bool m_Holding = false;
    QList<QPointer<QWidget>> m_HeldWidgets;
    QList<QPointer<QWindow>> m_HeldWindows;
};
