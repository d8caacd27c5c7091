#pragma once
// Press-and-hold button: a left press gives one step 100 ms later and, while the button
// stays held, further steps every 200 ms. It never emits clicked().
#include <QPointer>
#include <QPushButton>
#include <QTimer>

class CustomButton : public QPushButton {
    Q_OBJECT
public:
    explicit CustomButton(QWidget* parent = nullptr);

signals:
    void mouseClicked();
    void doubleClicked();
    void rightButtonClicked(QPoint globalPos);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private slots:
    void slotTimerTimeOut();
    void SLOT_PressTimeOut();

private:
    void stopAll();
    void watchWindow(bool on);

    QTimer m_FirstStep;
    QTimer m_Repeat;
    QPointer<QWidget> m_WatchedWindow;
};
