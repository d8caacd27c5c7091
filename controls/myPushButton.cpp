/*
 * Draws a button whose picture, text colour and caption follow its checked, hover and enabled
 * states. The setters store what to show; PaintPictures lays down the disabled picture first and
 * leaves the rest to drawState. textRect, textFont and textAlignment serve both the painting and
 * DrawnTextBounds, so a caption is measured with the same layout it is painted with.
 */
#include "controls/myPushButton.h"

#include "controls/ControlPictures.h"
#include "model/TextHelpers.h"
#include "model/UiScale.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>

myPushButton::myPushButton(QWidget* parent) : PictureButton(parent) {}

void myPushButton::SetPixmaps(const QString& normal, const QString& hover, const QString& checked,
                              const QString& checkedHover, const QString& disabled,
                              const QString& disabledChecked)
{
    // The normal picture gives the button its size and the others are loaded into that size, so it
    // has to come first.
    m_Normal = ScaledPixmap(normal);
    const QSize size = m_Normal.size();
    m_HoverPic = LoadPictureInto(hover, size);
    m_CheckedPic = LoadPictureInto(checked, size);
    m_Disabled = LoadPictureInto(disabled, size);
    m_DisabledChecked = LoadPictureInto(disabledChecked, size);
    // Falls back on m_CheckedPic, which must already be loaded here.
    m_CheckedHover = checkedHover.isEmpty() ? m_CheckedPic : LoadPictureInto(checkedHover, size);
    // PaintPictures tests m_Disabled alone before it draws either disabled picture, so the checked
    // one must not stay null when the plain one exists.
    if (m_DisabledChecked.isNull() && !m_Disabled.isNull())
        m_DisabledChecked = m_Disabled;
    FixSize(size);
}

void myPushButton::SetText(const QString& text, const QString& checkedText)
{
    m_Text = text;
    m_CheckedText = checkedText.isEmpty() ? text : checkedText;
    update();
}

void myPushButton::SetTextColors(const QColor& normal, const QColor& hover, const QColor& checked,
                                 const QColor& checkedHover)
{
    m_NormalColor = normal;
    m_HoverColor = hover;
    m_CheckedColor = checked;
    m_CheckedHoverColor = checkedHover.isValid() ? checkedHover : hover;
    update();
}

// These setters store without asking for a repaint, unlike SetText and SetTextColors; a later
// change shows at the next paint. The margins are used unscaled, while textFont scales the font
// size.
void myPushButton::SetDisabledTextColor(const QColor& colour) { m_DisabledColor = colour; }
void myPushButton::SetFontPixelSize(int size) { m_FontPixelSize = size; }
void myPushButton::SetTextTopMargin(int margin) { m_TextTop = margin; }
void myPushButton::SetTextLeftMargin(int margin) { m_TextLeft = margin; }
void myPushButton::SetTextWidthCut(int cut) { m_TextWidthCut = cut; }
void myPushButton::SetTextBottom(int bottom) { m_TextBottom = bottom; }
void myPushButton::SetTextAlignLeft() { m_AlignLeft = true; }
void myPushButton::SetQuietWhenDisabled(bool quiet) { m_QuietWhenDisabled = quiet; }

void myPushButton::SetChecked(bool checked, bool notify)
{
    if (m_Checked != checked) {
        m_Checked = checked;
        update();
    }
    // Sent even when the state did not change; listeners get the same signal as from enterEvent.
    if (notify)
        emit mouseEntered();
}

void myPushButton::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && FocusBuddy)
        FocusBuddy->setFocus(Qt::OtherFocusReason);
    QPushButton::mousePressEvent(event);
}

void myPushButton::mouseDoubleClickEvent(QMouseEvent* event)
{
    // QWidget's handler passes the event to mousePressEvent, so the second press also moves the
    // focus and pushes the button down before doubleClicked goes out.
    QWidget::mouseDoubleClickEvent(event);
    if (event->button() == Qt::LeftButton)
        emit doubleClicked();
}

void myPushButton::enterEvent(QEvent* event)
{
    PictureButton::enterEvent(event);
    if (isEnabled() || !m_QuietWhenDisabled)
        emit mouseEntered();
}

QRect myPushButton::textRect() const
{
    // A bottom of 0 means the button's height. The top margin counts twice because the text is
    // centred vertically: with margin 3 the centre moves down by 3. The left margin shifts the box
    // without narrowing it: width 100, left 10 and cut 5 give x 10 to 104, which is 95 pixels.
    const int bottom = m_TextBottom ? m_TextBottom : height();
    return QRect(QPoint(m_TextLeft, 2 * m_TextTop),
                 QPoint(m_TextLeft - m_TextWidthCut + width() - 1, bottom));
}

QFont myPushButton::textFont() const
{
    QFont font;
    font.setPixelSize(qMax(1, ScaleTrunc(m_FontPixelSize)));
    return font;
}

int myPushButton::textAlignment() const
{
    return m_AlignLeft ? int(Qt::AlignLeft | Qt::AlignVCenter) : int(Qt::AlignCenter);
}

bool myPushButton::DrawsOwnText() const { return (!m_Normal.isNull() || !m_Disabled.isNull()) && !IsBlank(); }

QStringList myPushButton::DrawnTexts() const
{
    QStringList texts;
    // Applies the fallback of PaintPictures without storing it: with m_Text empty, the widget's
    // own text stands for both captions.
    for (const QString& t : {m_Text.isEmpty() ? text() : m_Text, m_Text.isEmpty() ? text() : m_CheckedText}) {
        if (!t.isEmpty() && !texts.contains(t))
            texts.append(t);
    }
    return texts;
}

QRect myPushButton::DrawnTextBounds(const QString& text) const
{
    // The painter takes what the text font leaves unset from the widget's font.
    return QFontMetrics(textFont().resolve(font())).boundingRect(textRect(), textAlignment(), text);
}

void myPushButton::PaintPictures(const QPoint& origin)
{
    QPainter painter(this);
    if (!isEnabled() && !m_Disabled.isNull())
        painter.drawPixmap(origin, m_Checked ? m_DisabledChecked : m_Disabled);

    painter.setFont(textFont());
    // The widget's text is copied while m_Text is empty; later paints use the copy.
    if (m_Text.isEmpty()) {
        m_Text = text();
        m_CheckedText = text();
    }
    drawState(painter, origin);
}

void myPushButton::drawState(QPainter& painter, const QPoint& origin)
{
    const QPixmap* image = nullptr;
    QColor pen;
    const QString* caption = &m_Text;
    // Checked outranks hover, and hover outranks enabled. The last branch sets just a colour,
    // since PaintPictures has already drawn the disabled picture.
    if (m_Checked) {
        image = IsHovered() ? &m_CheckedHover : &m_CheckedPic;
        pen = IsHovered() ? m_CheckedHoverColor : m_CheckedColor;
        caption = &m_CheckedText;
    } else if (IsHovered()) {
        image = &m_HoverPic;
        pen = m_HoverColor;
    } else if (isEnabled()) {
        image = &m_Normal;
        pen = m_NormalColor;
    } else {
        pen = m_DisabledColor;
    }
    if (image && !image->isNull())
        painter.drawPixmap(origin, *image);
    if (caption->isEmpty())
        return;
    // An unset colour draws as opaque black.
    painter.setPen(pen.isValid() ? pen : QColor(Qt::black));
    painter.drawText(textRect(), textAlignment(), *caption);
}
