/*
 * Shows an output's delay and its unit inside a drawn frame that lights up under the mouse.
 * RefreshText prepares the texts and paintEvent just places them, so RefreshText has to be called
 * after the delay or g_DelayUnit changes.
 */
#include "delay/DelayButton.h"

#include <QPainter>

#include "controls/FramePainting.h"
#include "delay/DelayUnits.h"
#include "model/ParameterModel.h"
#include "model/UiScale.h"

DelayButton::DelayButton(QWidget* parent) : QPushButton(parent)
{
    setCursor(Qt::PointingHandCursor);
    RefreshText();
    // Qt sends this signal only while the context menu policy is Qt::CustomContextMenu, which the
    // constructor does not set.
    connect(this, &QWidget::customContextMenuRequested, this, &DelayButton::CustomRightButtonClicked);
}

void DelayButton::RefreshText()
{
    switch (g_DelayUnit) {
    case kDelayUnitMs:
        m_UnitText = QStringLiteral("ms");
        m_UnitWidth = 13;
        break;
    case kDelayUnitCm:
        m_UnitText = QStringLiteral("cm");
        m_UnitWidth = 13;
        break;
    case kDelayUnitInch:
        m_UnitText = QStringLiteral("inch");
        m_UnitWidth = 20;
        break;
    default:
        update();
        return;
    }
    m_ValueText = DelayUnitText(DelayInUnit(m_Channel, g_DelayUnit), g_DelayUnit);
    update();
}

QFont DelayButton::textFont() const
{
    QFont font = this->font();
    font.setPixelSize(qMax(1, ScaleRound(10)));
    return font;
}

void DelayButton::CustomRightButtonClicked(QPoint mPos) { emit rightButtonClicked(mapToGlobal(mPos)); }

void DelayButton::enterEvent(QEvent* event)
{
    QPushButton::enterEvent(event);
    if (isEnabled()) {
        m_Hovered = true;
        update();
    }
}

void DelayButton::leaveEvent(QEvent* event)
{
    QPushButton::leaveEvent(event);
    // Cleared without asking isEnabled, so a button disabled under the mouse does not keep its
    // hover frame.
    m_Hovered = false;
    update();
}

void DelayButton::paintEvent(QPaintEvent* event)
{
    // The base class paints first and finishes its own painter before ours opens on the same
    // widget.
    QPushButton::paintEvent(event);
    const int w = width();
    const int h = height();
    QPainter painter(this);
    DrawInnerFrame(painter, rect(), QColor(m_Hovered ? "#3599ff" : "#485e6e"), QColor("#1e252d"));
    painter.setFont(textFont());
    // The lock replaces the texts for this paint alone; m_ValueText and m_UnitText keep their
    // contents.
    const bool locked = g_DataLocked != 0;
    const int unitWidth = locked ? 13 : m_UnitWidth;
    painter.setPen(QColor(isEnabled() ? "#cdd6e1" : "#5c6c7b"));
    painter.drawText(QRect(0, 0, w - unitWidth - 1, h), Qt::AlignCenter,
                     locked ? QStringLiteral("0.000") : m_ValueText);
    painter.setPen(QColor("#5f707f"));
    // The unit ends 3 pixels before the right edge: with w = 80 and unit width 20 it covers x 57
    // to 76, while the value is centred in x 0 to 58.
    const QRect unitRect = locked ? QRect(w - 16, 0, 13, h) : QRect(w - unitWidth - 3, 0, unitWidth, h);
    painter.drawText(unitRect, Qt::AlignCenter, locked ? QStringLiteral("ms") : m_UnitText);
}
