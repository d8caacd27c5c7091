#pragma once
// Filled rectangle that pulses in opacity.
#include <QColor>
#include <QWidget>

class QTimer;

class ChannelAnimationFrame : public QWidget {
    Q_OBJECT
public:
    explicit ChannelAnimationFrame(QWidget* parent = nullptr);

    void SetAnimating(bool on);
    bool IsAnimating() const;
    // Opacity in tenths.
    int Opacity() const { return m_Counter; }

public slots:
    void nextAnimationFrame();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_Counter = 10;
    bool m_Falling = false;
    QColor m_FillColor{"#053154"};
    QTimer* m_Timer = nullptr;
};
