/*
 * Paints the style sheet's button first and then lets the subclass draw its pictures on top
 * through PaintPictures. The hover and blank flags are kept here, and changing them requests a
 * repaint.
 */
#include "controls/PictureButton.h"

#include <QMouseEvent>
#include <QPixmapCache>
#include <QStyleOptionButton>
#include <QStylePainter>

PictureButton::PictureButton(QWidget* parent) : QPushButton(parent)
{
    setCursor(Qt::PointingHandCursor);
    setFlat(true);
    setStyleSheet("QPushButton{background:transparent;}");
    // The limit is in kilobytes and applies to the whole application, not just to this button.
    QPixmapCache::setCacheLimit(1);
}

void PictureButton::SetBlank(bool blank)
{
    m_Blank = blank;
    if (blank) {
        setCursor(Qt::ArrowCursor);
        setDisabled(true);
        setStyleSheet("background:transparent;border:none;");
    } else {
        setCursor(Qt::PointingHandCursor);
        // Leaving the blank state enables the button even if its owner had disabled it before.
        setDisabled(false);
    }
    update();
}

void PictureButton::FixSize(const QSize& size)
{
    resize(size);
    // Equal minimum and maximum sizes stop a layout from stretching the button.
    setMinimumSize(size);
    setMaximumSize(size);
    update();
}

void PictureButton::mouseReleaseEvent(QMouseEvent* event)
{
    QPushButton::mouseReleaseEvent(event);
    // The position is not tested, so a release outside the button after a press inside it is
    // reported too.
    if (event->button() == Qt::RightButton)
        emit rightButtonClicked(mapToGlobal(event->pos()));
}

void PictureButton::enterEvent(QEvent* event)
{
    QPushButton::enterEvent(event);
    if (isEnabled()) {
        m_Hover = true;
        update();
    }
}

void PictureButton::leaveEvent(QEvent* event)
{
    QPushButton::leaveEvent(event);
    m_Hover = false;
    update();
    emit mouseLeaved();
}

// The base look; without its text when the button draws over it.
void PictureButton::paintBase(bool withLabel)
{
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    // The text is dropped only from this paint's option; the button's own text stays set.
    if (!withLabel)
        option.text.clear();
    painter.drawControl(QStyle::CE_PushButton, option);
}

void PictureButton::paintEvent(QPaintEvent*)
{
    const bool pictures = !m_Normal.isNull() || !m_Disabled.isNull();
    // Without pictures the style sheet's look and the button's text stay as they are.
    paintBase(!pictures || m_Blank);
    if (m_Blank || !pictures)
        return;
    const QPixmap& placed = m_Normal.isNull() ? m_Disabled : m_Normal;
    // Centres the placing picture: 60 pixels wide in a 100 pixel button, it starts at x = 20.
    PaintPictures(QPoint((width() - placed.width()) / 2, (height() - placed.height()) / 2));
}
