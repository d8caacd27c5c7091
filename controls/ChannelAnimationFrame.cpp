#include "controls/ChannelAnimationFrame.h"

#include <QPainter>
#include <QTimer>

namespace {
const int kFrameMs = 120;
}

ChannelAnimationFrame::ChannelAnimationFrame(QWidget* parent) : QWidget(parent), m_Timer(new QTimer(this))
{
    connect(m_Timer, &QTimer::timeout, this, &ChannelAnimationFrame::nextAnimationFrame);
}

void ChannelAnimationFrame::SetAnimating(bool on)
{
    if (on)
        m_Timer->start(kFrameMs);
    else
        m_Timer->stop();
}

bool ChannelAnimationFrame::IsAnimating() const { return m_Timer->isActive(); }

// Ping-pong between 10 and 2 tenths, holding one tick at each end.
void ChannelAnimationFrame::nextAnimationFrame()
{
    if (!m_Falling) {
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

void ChannelAnimationFrame::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_FillColor);
    painter.setOpacity(m_Counter * 0.1);
    painter.drawRect(rect());
}
