#pragma once
// Widget that pulses in opacity; subclasses draw the shape.
#include <QColor>
#include <QWidget>

class QPainter;
class QTimer;

class PulseWidget : public QWidget {
    Q_OBJECT
public:
    void SetAnimating(bool on);
    bool IsAnimating() const;
    // Opacity in tenths.
    int Opacity() const { return m_Counter; }

public slots:
    void nextAnimationFrame();

protected:
    PulseWidget(int frameMs, const QColor& fill, QWidget* parent);

    void paintEvent(QPaintEvent* event) override;
    // Draws the shape with the pen, brush and opacity already set.
    virtual void DrawShape(QPainter& painter) = 0;

private:
    int m_FrameMs;
    QColor m_FillColor;
    QTimer* m_Timer = nullptr;
    int m_Counter = 10;
    bool m_Falling = false;
};
