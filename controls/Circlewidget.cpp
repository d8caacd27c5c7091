/*
 * Paints a captioned dot over a disc that grows and fades. While animating, a timer calls
 * nextAnimationFrame, which advances radius and opacity and requests a repaint; paintEvent scales
 * the radius and draws.
 */
#include "controls/Circlewidget.h"

#include "model/UiScale.h"

#include <QPainter>
#include <QTimer>

namespace {
const int kFrameMs = 60;
}

Circlewidget::Circlewidget(QWidget* parent) : QWidget(parent), m_Timer(new QTimer(this))
{
    connect(m_Timer, &QTimer::timeout, this, &Circlewidget::nextAnimationFrame);
}

void Circlewidget::SetColor(const QColor& colour)
{
    m_RingColor = colour;
    update();
}

void Circlewidget::SetTextColor(const QColor& colour) { m_TextColor = colour; }
void Circlewidget::SetText(const QString& text) { m_Text = text; }

void Circlewidget::SetAnimating(bool on)
{
    if (on)
        m_Timer->start(kFrameMs);
    else
        m_Timer->stop();
}

bool Circlewidget::IsAnimating() const { return m_Timer->isActive(); }

void Circlewidget::SetCursorMode(int mode)
{
    switch (mode) {
    case 1: setCursor(Qt::SizeHorCursor); break;
    case 2: setCursor(Qt::SizeAllCursor); break;
    case 3: setCursor(Qt::SizeVerCursor); break;
    default: break;
    }
}

void Circlewidget::nextAnimationFrame()
{
    const int half = width() / 2;
    // At width 60 the radius climbs to 30 and restarts at 5. Opacity stays 7 up to radius 23, then
    // loses one per frame, 6 at 24 down to 0 at 30, so the ring is gone before it restarts.
    m_Radius = m_Radius < half ? m_Radius + 1 : 5;
    m_Opacity = half > m_Radius + 6 ? 7 : m_Opacity - 1;
    update();
    if (geometry().isNull())
        m_Timer->stop();
}

void Circlewidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(width() / 2, height() / 2);
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_RingColor);
    // With a half width below 12 the opacity is never reset and keeps falling, hence the lower
    // bound.
    painter.setOpacity(qBound(0.0, m_Opacity * 0.1, 1.0));
    const double r = ScaleF(m_Radius);
    painter.drawEllipse(QRectF(-r, -r, 2 * r, 2 * r));

    painter.setOpacity(1.0);
    painter.setPen(m_RingColor);
    const QRect dot(ScaleTrunc(-8), ScaleTrunc(-8), ScaleTrunc(16), ScaleTrunc(16));
    painter.drawEllipse(dot);
    if (m_Text.isEmpty())
        return;
    painter.setPen(m_TextColor);
    painter.drawText(QRectF(dot), m_Text, QTextOption(Qt::AlignCenter));
}
