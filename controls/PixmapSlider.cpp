/*
 * Converts between a value and a pixel coordinate along one axis, for painting as well as for the
 * mouse. A press moves the value by one step towards the pointer, while dragging the handle sets
 * the value under it; both go through SetValue, which limits, notifies and repaints. The handle's
 * place is computed from m_Value each time and never stored. Vertical sliders mirror the value so
 * that the maximum lies at the top. The pictures and margins define the travel, so they must be
 * set before coordinates mean anything.
 */
#include "controls/PixmapSlider.h"

#include "controls/ControlPictures.h"
#include "model/TextHelpers.h"
#include "model/UiScale.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPixmapCache>

#include <algorithm>
#include <cmath>
#include <cstdlib>

PixmapSlider::PixmapSlider(QWidget* parent) : QWidget(parent), m_GrooveRect(rect())
{
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::ClickFocus);
    // Moves also arrive with no button held, which lets mouseMoveEvent notice a release that was
    // missed.
    setMouseTracking(true);
    QPixmapCache::setCacheLimit(1);
}

void PixmapSlider::SetGroovePixmaps(const QString& groove, const QString& filled)
{
    m_Groove = ScaledPixmap(groove);
    // The groove must be loaded first, because its size is handed on for the filled picture.
    m_Filled = LoadPictureInto(filled, m_Groove.size());
    m_GrooveRect.setSize(m_Groove.size());
    setFixedSize(m_GrooveRect.size());
    m_Vertical = m_GrooveRect.width() <= m_GrooveRect.height();
    update();
}

void PixmapSlider::SetHandlePixmaps(const QString& normal, const QString& active)
{
    m_Handle = ScaledPixmap(normal);
    m_ActiveHandle = LoadPictureInto(active, m_Handle.size());
    update();
}

void PixmapSlider::SetMargins(int left, int top, int right, int bottom)
{
    m_Left = ScaleTrunc(left);
    m_Top = ScaleTrunc(top);
    m_Right = ScaleTrunc(right);
    m_Bottom = ScaleTrunc(bottom);
    update();
}

void PixmapSlider::SetRange(int minimum, int maximum)
{
    // Only stores the limits. SetValue is what limits m_Value and repaints, so it has to follow a
    // change of range.
    m_Minimum = minimum;
    m_Maximum = maximum;
}

void PixmapSlider::SetValue(int v, bool notify)
{
    // The minimum is applied last and wins if the limits are crossed. With notify set,
    // valueChanged is emitted even when the value stays the same.
    v = std::min(v, m_Maximum);
    v = std::max(v, m_Minimum);
    m_Value = v;
    if (notify)
        emit valueChanged(m_Value);
    update();
}

// The value moved by delta, kept within the range.
int PixmapSlider::stepped(int delta) const
{
    // 64 bits keep a step near the int limits from wrapping.
    const qint64 v = qint64(m_Value) + delta;
    return int(std::max<qint64>(m_Minimum, std::min<qint64>(v, m_Maximum)));
}

void PixmapSlider::StepUp() { SetValue(stepped(m_SingleStep), true); }

void PixmapSlider::StepDown() { SetValue(stepped(-m_SingleStep), true); }

void PixmapSlider::SetFocusBuddy(QWidget* buddy, bool use)
{
    // The buddy is not owned and must stay alive while it is enabled here.
    m_Buddy = buddy;
    m_BuddyEnabled = use;
}

void PixmapSlider::SetLocked(bool locked)
{
    // Only mouse presses check the lock; SetValue, StepUp and StepDown still work.
    m_Locked = locked;
    setCursor(locked ? Qt::ArrowCursor : Qt::PointingHandCursor);
}

// Pixels the handle's centre can cover: a 200 pixel groove with margins of 10 and a 20 pixel
// handle leaves 160.
int PixmapSlider::travel() const
{
    if (m_Vertical)
        return m_GrooveRect.height() - m_Top - m_Bottom - m_Handle.height();
    return m_GrooveRect.width() - m_Left - m_Right - m_Handle.width();
}

int PixmapSlider::PositionOfValue(int v) const
{
    const int start = m_Vertical ? m_Top + m_Handle.height() / 2 : m_Left + m_Handle.width() / 2;
    const double span = double(m_Maximum) - double(m_Minimum);
    if (span == 0)
        return start;
    // In that 200 pixel groove the centre starts at 10 + 10 = 20, so 25 in a range of 0..100 lies
    // at 20 + 40 = 60.
    const double fraction = (double(v) - double(m_Minimum)) / span;
    return start + int(std::trunc(fraction * travel()));
}

int PixmapSlider::ValueOfPosition(int p) const
{
    const int start = m_Vertical ? m_Top + m_Handle.height() / 2 : m_Left + m_Handle.width() / 2;
    const int length = travel();
    if (length == 0)
        return m_Minimum;
    const double span = double(m_Maximum) - double(m_Minimum);
    // Inverse of PositionOfValue, cut toward zero: with the same sizes, 60 gives 25 and so does
    // 61. A coordinate beyond the travel gives a value outside the range, so callers limit p or
    // the result.
    return int(std::trunc(m_Minimum + span * double(p - start) / double(length)));
}

int PixmapSlider::reversed(int v) const
{
    // Mirrors within the range: in 0..100, 30 becomes 70. Applying it twice restores the value.
    return int(qint64(m_Minimum) + m_Maximum - v);
}

int PixmapSlider::valueFromCoordinate(int p) const
{
    const int v = ValueOfPosition(p);
    return m_Vertical ? reversed(v) : v;
}

int PixmapSlider::handleCentre() const
{
    return PositionOfValue(m_Vertical ? reversed(m_Value) : m_Value);
}

int PixmapSlider::clampCoordinate(int p) const
{
    int low = m_Left + m_Handle.width() / 2;
    int high = m_GrooveRect.width() - m_Right - m_Handle.width() / 2;
    if (m_Vertical) {
        low = m_Top + m_Handle.height() / 2;
        high = m_GrooveRect.height() - m_Bottom - m_Handle.height() / 2;
    }
    // Keeps the whole handle between the margins; with the sizes above the centre stays within
    // 20..180.
    return std::max(low, std::min(p, high));
}

void PixmapSlider::stepTowards(int p)
{
    const int target = clampCoordinate(p - m_DragOffset);
    if (target == handleCentre())
        return;
    const int q = ValueOfPosition(target);
    // Vertical sliders compare mirrored values. In 0..100 a value of 30 sits at 70; a press above
    // it at 40 gives 70 - 40 > 0, so the value rises.
    const bool up = m_Vertical ? qint64(reversed(m_Value)) - q > 0 : qint64(m_Value) - q <= 0;
    SetValue(stepped(up ? m_SingleStep : -m_SingleStep), true);
}

void PixmapSlider::takeFocus()
{
    if (m_BuddyEnabled && m_Buddy) {
        if (!m_Buddy->hasFocus())
            m_Buddy->setFocus(Qt::OtherFocusReason);
    } else {
        setFocus(Qt::OtherFocusReason);
    }
}

void PixmapSlider::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || m_Locked) {
        QWidget::mousePressEvent(event);
        return;
    }
    m_StepMode = true;
    const QPoint pos = event->pos();
    // Tested before stepTowards moves the handle, so only a press on the handle itself starts a
    // drag.
    m_Dragging = handleRect().contains(pos);
    const int along = axisCoordinate(pos);
    const int d = along - handleCentre();
    const int half = m_Vertical ? m_Handle.height() / 2 : m_Handle.width() / 2;
    // Remembers where the handle was gripped so that it does not jump to the pointer. With a 20
    // pixel handle centred at 60, a press at 65 keeps 5 and the target is 60 again, so nothing
    // steps; a press at 80 lies outside, keeps 0 and steps towards 80.
    m_DragOffset = std::abs(d) > half ? 0 : d;
    stepTowards(along);
    m_Active = true;
    takeFocus();
    update();
    emit sliderClicked();
    QWidget::mousePressEvent(event);
}

void PixmapSlider::mouseMoveEvent(QMouseEvent* event)
{
    // A release that never arrived (a window opened during the press) ends the drag.
    if (m_Dragging && !(event->buttons() & Qt::LeftButton)) {
        m_Dragging = false;
        m_StepMode = false;
    }
    if (m_Dragging) {
        const int target = clampCoordinate(axisCoordinate(event->pos()) - m_DragOffset);
        // A pointer that leaves the handle where it is emits nothing.
        if (target != handleCentre())
            SetValue(valueFromCoordinate(target), true);
    }
    QWidget::mouseMoveEvent(event);
}

void PixmapSlider::mouseReleaseEvent(QMouseEvent* event)
{
    m_StepMode = false;
    m_Dragging = false;
    QWidget::mouseReleaseEvent(event);
}

void PixmapSlider::focusOutEvent(QFocusEvent* event)
{
    // The active handle picture ends with the slider's focus, also when the buddy takes it.
    m_Active = false;
    update();
    QWidget::focusOutEvent(event);
}

QRect PixmapSlider::handleRect() const
{
    const int c = handleCentre();
    const int w = m_Handle.width();
    const int h = m_Handle.height();
    if (m_Vertical)
        return QRect(m_Left, c - h / 2, w, h);
    return QRect(c - w / 2, m_Top, w, h);
}

// The part of the groove the filled picture covers.
QRect PixmapSlider::filledRect() const
{
    const int c = handleCentre();
    const QRect& g = m_GrooveRect;
    if (m_Vertical)
        return QRect(g.topLeft(), QPoint(g.right(), g.bottom() + c - g.height()));
    // Ends just before the handle's centre: with a 200 pixel groove and the centre at 60, the
    // right edge is 199 + 60 - 200 = 59, which is 60 columns.
    return QRect(g.topLeft(), QPoint(g.right() + c - g.width(), g.bottom()));
}

void PixmapSlider::paintEvent(QPaintEvent*)
{
    const QRect filled = filledRect();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.drawPixmap(m_GrooveRect, m_Groove);
    // The same rectangle is source and target, so the filled picture is uncovered in place rather
    // than squeezed. The handle is drawn last to cover the seam.
    painter.drawPixmap(filled, m_Filled, filled);
    painter.drawPixmap(handleRect(), m_Active ? m_ActiveHandle : m_Handle);
}
