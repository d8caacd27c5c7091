/*
 * Knob that keeps a value and the angle it is drawn at. SetValue works out the angle from the
 * value and emits nothing; a drag adds the pointer's change of angle to the knob's, works out the
 * value from that and emits valueChanged when it differs. The range setters do not recompute the
 * angle, so set the ranges before the value.
 */
#include "controls/CustomDial.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {
const int kMaxJumpDegrees = 20;
}

CustomDial::CustomDial(QWidget* parent) : QWidget(parent)
{
    setCursor(Qt::PointingHandCursor);
}

void CustomDial::SetBackgroundPixmap(const QString& path)
{
    m_BackgroundPath = path;
    m_Background = QPixmap(path);
    setFixedSize(m_Background.size());
}

void CustomDial::SetHandlePixmap(const QString& path)
{
    m_HandlePath = path;
    m_HandlePic = QPixmap(path);
    // The background's size wins, whichever of the two pictures is set first.
    if (m_BackgroundPath.isEmpty())
        setFixedSize(m_HandlePic.size());
}

void CustomDial::SetAngleRange(int from, int to)
{
    // A reversed pair changes nothing; a negative start or an end above 360 leaves that limit as
    // it was.
    if (from >= 0 && from <= to)
        m_MinAngle = from;
    if (to <= 360 && from <= to)
        m_MaxAngle = to;
}

void CustomDial::SetRange(int minimum, int maximum)
{
    m_Minimum = minimum;
    m_Maximum = maximum;
}

void CustomDial::SetValue(int v)
{
    m_Value = v;
    // With angles 30 to 330 and a maximum of 100, the value 50 gives 30 + 300 * 50 / 100 = 180,
    // straight up. The product is 64-bit so that large values do not overflow it.
    if (m_Maximum != 0)
        m_Angle = int(m_MinAngle + qint64(m_MaxAngle - m_MinAngle) * v / m_Maximum);
    else
        m_Angle = m_MinAngle;
    update();
}

void CustomDial::SetFocusBuddy(QWidget* buddy) { m_FocusBuddy = buddy; }

int CustomDial::AngleAt(const QPoint& pos) const
{
    const int dx = pos.x() - width() / 2;
    const int dy = pos.y() - height() / 2;
    int a;
    if (dx == 0) {
        a = dy <= 0 ? 180 : 360;
    } else {
        // atan knows only the slope, so the sign of dx picks the half. This first angle counts
        // clockwise from the left; the return adds a quarter turn to count from below. For dx -50,
        // dy 50 it is -45 + 360 = 315, and 315 - 270 = 45, halfway between below and left.
        const double t = std::atan(double(dy) / double(dx)) * 180.0 / M_PI;
        if (dx > 0)
            a = int(std::trunc(180 + t));
        else
            a = dy > 0 ? int(std::trunc(t + 360)) : int(std::trunc(t));
    }
    if (dx == 0)
        return a;
    return a + 90 > 360 ? a - 270 : a + 90;
}

int CustomDial::clampedAngle(int angle) const
{
    return std::max(m_MinAngle, std::min(angle, m_MaxAngle));
}

void CustomDial::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    m_Pressed = true;
    // Only a reference for the next move: pressing does not turn the knob.
    m_LastAngle = AngleAt(event->pos());
    if (m_FocusBuddy)
        m_FocusBuddy->setFocus(Qt::OtherFocusReason);
    else
        setFocus(Qt::OtherFocusReason);
}

void CustomDial::mouseMoveEvent(QMouseEvent* event)
{
    // Only a drag with the left button turns the knob (a lost release ends the drag).
    if (!(event->buttons() & Qt::LeftButton))
        m_Pressed = false;
    if (!m_Pressed)
        return;
    const int a = AngleAt(event->pos());
    const int delta = a - m_LastAngle;
    // Stored before the jump test, so that after a dropped jump the next move is measured from the
    // new place. Crossing straight below, say from 358 to 2, gives -356 and is dropped.
    m_LastAngle = a;
    if (std::abs(delta) > kMaxJumpDegrees)
        return;
    m_Angle = clampedAngle(m_Angle + delta);
    const int span = m_MaxAngle - m_MinAngle;
    // With angles 30 to 330 and values 0 to 100, angle 183 gives 153 * 100 / 300 = 51. An empty
    // angle range would divide by zero and gives the minimum instead.
    qint64 value = span ? qint64(m_Angle - m_MinAngle) * m_Maximum / span : m_Minimum;
    value = std::max<qint64>(m_Minimum, std::min<qint64>(value, m_Maximum));
    if (value != m_Value) {
        m_Value = int(value);
        emit valueChanged(m_Value);
    }
    update();
}

void CustomDial::mouseReleaseEvent(QMouseEvent*)
{
    m_Pressed = false;
}

void CustomDial::paintEvent(QPaintEvent*)
{
    // SetValue does not limit its angle, so the limit is applied here before drawing.
    m_Angle = clampedAngle(m_Angle);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (!m_BackgroundPath.isEmpty())
        painter.drawPixmap(rect(), m_Background);
    const QPointF centre(width() / 2, height() / 2);
    // Shifting the origin to the centre and back makes the rotation turn about the centre.
    painter.translate(centre);
    painter.rotate(m_Angle);
    painter.translate(-centre);
    if (!m_HandlePath.isEmpty()) {
        painter.drawPixmap(rect(), m_HandlePic);
        return;
    }
    QPen pen(QColor("#44888b"), 0.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter.setPen(pen);
    painter.setBrush(QColor("#fff"));
    // Unrotated, the bar reaches from 2 above the centre to 14 below it, so angle 0 points
    // straight down as in AngleAt.
    painter.drawRoundedRect(QRectF(width() / 2 - 2, height() / 2 - 2, 4, 16), 120, 90,
                            Qt::RelativeSize);
}
