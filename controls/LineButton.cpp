/*
 * Paints a push button by hand: the style draws the base, then the caption and a round marker go
 * on top in the colour stateColor picks from the checked and hover flags. The colour, text and
 * checked setters and the enter and leave events change that state and ask for a repaint.
 * DrawnTextBounds measures with the same font, rectangle and caption as paintEvent, so it stays
 * right only while both share them.
 */
#include "controls/LineButton.h"

#include "model/UiScale.h"

#include <QPainter>
#include <QStyleOptionButton>
#include <QStylePainter>

LineButton::LineButton(QWidget* parent) : QPushButton(parent)
{
    setCursor(Qt::PointingHandCursor);
    setFlat(true);
    setStyleSheet("QPushButton{background:transparent;}");
}

void LineButton::SetColors(const QColor& normal, const QColor& hover, const QColor& checked)
{
    m_NormalColor = normal;
    m_HoverColor = hover;
    m_CheckedColor = checked;
    m_CheckedHoverColor = checked;
    update();
}

void LineButton::SetText(const QString& text)
{
    m_Text = text;
    update();
}

void LineButton::SetTextIndent(int indent) { m_TextIndent = indent; }
void LineButton::SetTextTopMargin(int margin) { m_TextTop = margin; }
void LineButton::SetFontPixelSize(int size) { m_FontPixelSize = size; }

void LineButton::SetChecked(bool checked)
{
    if (m_Checked == checked)
        return;
    m_Checked = checked;
    update();
}

void LineButton::enterEvent(QEvent* event)
{
    QPushButton::enterEvent(event);
    if (isEnabled()) {
        m_Hover = true;
        update();
    }
}

void LineButton::leaveEvent(QEvent* event)
{
    QPushButton::leaveEvent(event);
    m_Hover = false;
    update();
}

QColor LineButton::stateColor() const
{
    if (m_Checked)
        return m_Hover ? m_CheckedHoverColor : m_CheckedColor;
    return m_Hover ? m_HoverColor : m_NormalColor;
}

// The painter takes what the text font leaves unset from the widget's font.
QFont LineButton::textFont() const
{
    QFont font;
    // Qt rejects a pixel size below 1, so a size scaled down to 0 becomes 1.
    font.setPixelSize(qMax(1, ScaleTrunc(m_FontPixelSize)));
    return font.resolve(this->font());
}

QRect LineButton::textRect() const
{
    // The whole rectangle moves down and keeps its height: margin 3 and height 20 give rows 6 to
    // 25, so the centred caption sits 6 pixels lower.
    const int top = 2 * m_TextTop;
    return QRect(QPoint(m_TextIndent, top), QPoint(width(), top + height() - 1));
}

QRect LineButton::DrawnTextBounds() const
{
    return QFontMetrics(textFont()).boundingRect(textRect(), Qt::AlignLeft | Qt::AlignVCenter, Caption());
}

void LineButton::paintEvent(QPaintEvent*)
{
    {
        // The base look without its text: the caption is drawn below.
        QStylePainter base(this);
        QStyleOptionButton option;
        initStyleOption(&option);
        option.text.clear();
        base.drawControl(QStyle::CE_PushButton, option);
    }
    const QRect marker(0, height() / 2 - 4, 8, 8);
    // The block above has ended its painter; a widget takes only one active painter at a time.
    QPainter painter(this);
    painter.setFont(textFont());
    if (m_Text.isEmpty())
        m_Text = text();
    QColor colour = stateColor();
    // m_CheckedHoverColor, for one, is invalid until SetColors runs.
    if (!colour.isValid())
        colour = Qt::black;
    painter.setPen(colour);
    painter.setBrush(colour);
    painter.drawText(textRect(), Qt::AlignLeft | Qt::AlignVCenter, Caption());
    // Only the pen changes: the brush keeps the state colour, which fills the black-outlined
    // marker.
    painter.setPen(QColor("#000"));
    painter.drawEllipse(marker);
}
