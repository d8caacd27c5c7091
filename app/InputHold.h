#pragma once
// Holds the user's input back from the program's windows while a window of its own is up,
// as a modal run would, without making that window modal: Qt 5.15's xcb plugin asks the X
// server twice which window lies under the pointer when a modal window hides, and a window
// manager that destroys the hidden window's frame in between makes it print an X error.
// A close asked meanwhile of a held window (by the window system, or a click on its close
// control, on it or on the own window lying over it) is not lost: it is carried out when
// the hold ends.
#include <QList>
#include <QObject>
#include <QPointer>

class QAbstractButton;
class QMouseEvent;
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
    // Ends the hold; a close asked meanwhile follows from the event loop.
    void Stop();
    bool IsHolding() const { return m_Holding; }
    // A close asked of this window while held: carried out when the hold ends, at once
    // when nothing is held.
    void AskClose(QWidget* window);

    // A click on this button closes its window.
    static void MarkCloseControl(QAbstractButton* control);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool IsHeld(QObject* receiver) const;
    bool IsOwn(QObject* receiver) const;
    QWidget* HeldWidgetOf(QObject* receiver) const;
    QAbstractButton* CloseControlAt(const QMouseEvent& event) const;
    void NoteCloseClick(QObject* receiver, QEvent* event);
    void CarryOutClose();

    QWidget* m_Window;
    bool m_Holding = false;
    QList<QPointer<QWidget>> m_HeldWidgets;
    QList<QPointer<QWindow>> m_HeldWindows;
    // A close asked while held: the close control clicked, or the window to close.
    QPointer<QAbstractButton> m_PressedControl;
    QPointer<QAbstractButton> m_ClickAsked;
    QPointer<QWidget> m_CloseAsked;
};
