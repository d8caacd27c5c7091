/*
 * The child timer ticks nextAnimationFrame, which steps the counter and asks for a repaint;
 * paintEvent turns the counter into opacity and leaves the outline to DrawShape. Stopping the
 * timer freezes the opacity where it is.
 */
#include "controls/PulseWidget.h"

#include <QPainter>
#include <QTimer>

PulseWidget::PulseWidget(int frameMs, const QColor& fill, QWidget* parent)
    : QWidget(parent), m_FrameMs(frameMs), m_FillColor(fill), m_Timer(new QTimer(this))
{
    connect(m_Timer, &QTimer::timeout, this, &PulseWidget::nextAnimationFrame);
}

void PulseWidget::SetAnimating(bool on)
{
    if (on)
        m_Timer->start(m_FrameMs);
    else
        m_Timer->stop();
}

bool PulseWidget::IsAnimating() const { return m_Timer->isActive(); }

// Ping-pong between 10 and 2 tenths, holding one tick at each end.
void PulseWidget::nextAnimationFrame()
{
    if (!m_Falling) {
        // At 10 the tick only flips the direction, so the rise runs 9, 10, 10, 9.
        if (m_Counter > 9)
            m_Falling = true;
        else
            ++m_Counter;
    } else {
        if (m_Counter > 2)
            --m_Counter;
        else
            m_Falling = false;
    }
    update();
}

void PulseWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_FillColor);
    painter.setOpacity(m_Counter * 0.1);
    DrawShape(painter);
}
