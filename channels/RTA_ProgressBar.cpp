/*
 * Draws a level meter whose bar and peak line jump up at once and sink by timer. SetValue lifts
 * whichever level lies below the new value and starts its timer; each tick takes off one unit
 * until the level reaches zero. A smaller value lowers neither, and a level sinks past the last
 * value unless SetValue comes again.
 */
#include "channels/RTA_ProgressBar.h"

#include <QLinearGradient>
#include <QPainter>
#include <QTimer>

RTA_ProgressBar::RTA_ProgressBar(QWidget* parent)
    : QWidget(parent), m_barTimer(new QTimer(this)), m_peakTimer(new QTimer(this))
{
    connect(m_barTimer, &QTimer::timeout, this, &RTA_ProgressBar::RTALine_Buffer);
    connect(m_peakTimer, &QTimer::timeout, this, &RTA_ProgressBar::RTA_Buffer);
}

void RTA_ProgressBar::SetRange(int minimum, int maximum)
{
    // Value and levels already held are not limited again; the new bounds count from the next
    // SetValue.
    m_minimum = minimum;
    m_maximum = maximum;
}

void RTA_ProgressBar::SetValue(int v)
{
    m_value = v < m_minimum ? m_minimum : (v > m_maximum ? m_maximum : v);
    if (m_barLevel < m_value) {
        m_barLevel = m_value;
        if (m_value > 0)
            m_barTimer->start(20);
    }
    if (m_peakLevel < m_value) {
        m_peakLevel = m_value;
        if (m_value > 0)
            m_peakTimer->start(100);
    }
    update();
}

void RTA_ProgressBar::RTALine_Buffer()
{
    --m_barLevel;
    if (m_barLevel <= 0)
        m_barTimer->stop();
    update();
}

void RTA_ProgressBar::RTA_Buffer()
{
    --m_peakLevel;
    if (m_peakLevel <= 0)
        m_peakTimer->stop();
    update();
}

void RTA_ProgressBar::paintEvent(QPaintEvent*)
{
    m_width = width();
    m_height = height();
    // Division in double: a maximum of 0 gives no bar rather than a crash.
    m_pixelsPerUnit = m_maximum != 0 ? double(m_height) / double(m_maximum) : 0.0;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    // The gradient spans the widget, not the bar, so a low bar stays green and red shows near the
    // top.
    QLinearGradient gradient(0, 0, 0, m_height);
    gradient.setColorAt(0, QColor("#f80000"));
    gradient.setColorAt(0.5, QColor("#f6ff07"));
    gradient.setColorAt(1, QColor("#01ff00"));
    painter.setBrush(gradient);
    // At height 120 and maximum 60 a unit is 2 pixels, so level 45 starts at 120 - 90 = 30.
    const int barTop = m_height - int(m_pixelsPerUnit * m_barLevel);
    painter.drawRect(QRect(0, barTop, m_width, m_height - barTop));
    painter.setBrush(QColor("#fff"));
    const int peakTop = m_height - int(m_pixelsPerUnit * m_peakLevel);
    painter.drawRect(QRect(0, peakTop, m_width, 2));
}
