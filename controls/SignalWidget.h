#pragma once
// Green disc that pulses in opacity.
#include <QColor>
#include <QWidget>

class QTimer;

class SignalWidget : public QWidget {
    Q_OBJECT
public:
    explicit SignalWidget(QWidget* parent = nullptr);

    void SetAnimating(bool on);
    bool IsAnimating() const;
    // Opacity in tenths.
    int Opacity() const { return m_Counter; }

public slots:
    void nextAnimationFrame();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QTimer* m_Timer = nullptr;
    int m_Counter = 10;
    bool m_Falling = false;
};
