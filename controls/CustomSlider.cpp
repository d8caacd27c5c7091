/*
 * Slider that settles the keyboard focus on a left press before QSlider handles the press, and
 * passes wheel turns on to its parent while it is not focused.
 */
#include "controls/CustomSlider.h"

#include <QMouseEvent>
#include <QWheelEvent>

CustomSlider::CustomSlider(QWidget* parent) : QSlider(parent)
{
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::ClickFocus);
}

void CustomSlider::SetValue(int v)
{
    m_Value = v;
    QAbstractSlider::setValue(v);
}

void CustomSlider::SetRange(int minimum, int maximum)
{
    m_Minimum = minimum;
    m_Maximum = maximum;
    QAbstractSlider::setRange(minimum, maximum);
}

void CustomSlider::SetFocusBuddy(QWidget* buddy, bool use)
{
    m_Buddy = buddy;
    m_BuddyEnabled = use;
}

// QSlider limits the value to the range, so a step past either end changes nothing.
void CustomSlider::StepUp() { setValue(value() + 1); }
void CustomSlider::StepDown() { setValue(value() - 1); }

void CustomSlider::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        if (m_BuddyEnabled && m_Buddy)
            m_Buddy->setFocus(Qt::OtherFocusReason);
        else
            setFocus(Qt::OtherFocusReason);
        // Sent before QSlider reacts, so a listener still sees the value from before the press.
        emit sliderClicked();
    }
    QSlider::mousePressEvent(event);
}

void CustomSlider::wheelEvent(QWheelEvent* event)
{
    if (hasFocus())
        QSlider::wheelEvent(event);
    else
        event->ignore();
}
