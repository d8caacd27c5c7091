/*
 * Chooses one of six pictures from the muted, selected and hover states, and sorts left presses
 * into single and double clicks with a timer. A press starts the timer; if it runs out
 * mouseClicked is emitted, while a double click stops it and emits doubleClicked instead. A single
 * click is therefore reported 200 ms after the press, not on release.
 */
#include "controls/MuteButton.h"

#include "controls/ControlPictures.h"
#include "model/TextHelpers.h"
#include "model/UiScale.h"

#include <QMouseEvent>
#include <QPainter>

namespace {
const int kClickMs = 200;
}

MuteButton::MuteButton(QWidget* parent) : PictureButton(parent)
{
    setFocusPolicy(Qt::NoFocus);
    connect(&m_ClickTimer, &QTimer::timeout, this, &MuteButton::slotTimerTimeOut);
}

void MuteButton::SetIconSize(int w, int h)
{
    m_FixedIconSize = true;
    m_IconSize = QSize(ScaleTrunc(w), ScaleTrunc(h));
}

QPixmap MuteButton::loadPicture(const QString& path, const QSize& size) const
{
    return LoadPictureInto(path, m_FixedIconSize ? m_IconSize : size);
}

void MuteButton::SetPixmaps(const QString& normal, const QString& hover, const QString& selected,
                            const QString& mutedNormal, const QString& mutedHover,
                            const QString& mutedSelected)
{
    m_Normal = m_FixedIconSize ? LoadPictureInto(normal, m_IconSize) : ScaledPixmap(normal);
    // The normal picture sets the size of the other five, so the button keeps its size when its
    // state changes.
    const QSize size = m_Normal.size();
    m_HoverPic = loadPicture(hover, size);
    m_Selected = loadPicture(selected, size);
    m_MutedNormal = loadPicture(mutedNormal, size);
    m_MutedHover = loadPicture(mutedHover, size);
    m_MutedSelected = loadPicture(mutedSelected, size);
    FixSize(size);
}

void MuteButton::SetDisabledPixmaps(const QString& disabled, const QString& disabledSelected)
{
    m_Disabled = QPixmap(disabled);
    m_DisabledSelected = QPixmap(disabledSelected);
    if (m_DisabledSelected.isNull())
        m_DisabledSelected = m_Disabled;
    // SetPixmaps passes a size to FixSize as well, so the later of the two calls has the last
    // word.
    FixSize(m_Disabled.size());
}

void MuteButton::SetMuted(bool muted, bool notify)
{
    if (m_Muted != muted) {
        m_Muted = muted;
        update();
    }
    // Sent even when the muted state was already the same; callers that want no signal pass false.
    if (notify)
        emit mouseEntered();
}

void MuteButton::SetSelected(bool selected)
{
    m_IsSelected = selected;
    update();
}

void MuteButton::SetText(const QString& text, const QString& checkedText)
{
    m_Text = text;
    m_CheckedText = checkedText.isEmpty() ? text : checkedText;
}

void MuteButton::SetTextColors(const QColor& normal, const QColor& hover, const QColor& checked,
                               const QColor& checkedHover)
{
    m_NormalColor = normal;
    m_HoverColor = hover;
    m_CheckedColor = checked;
    m_CheckedHoverColor = checkedHover.isValid() ? checkedHover : hover;
}

void MuteButton::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        m_ClickTimer.start(kClickMs);
}

void MuteButton::mouseDoubleClickEvent(QMouseEvent* event)
{
    // QWidget's handler calls mousePressEvent, which starts the timer again, so the stop below has
    // to come after it.
    QWidget::mouseDoubleClickEvent(event);
    if (event->button() == Qt::LeftButton) {
        m_ClickTimer.stop();
        emit doubleClicked();
    }
}

void MuteButton::slotTimerTimeOut()
{
    // A QTimer repeats by default; without the stop one press would emit mouseClicked every 200
    // ms.
    m_ClickTimer.stop();
    emit mouseClicked();
}

// Selected wins over hover in both sets: a muted, selected button under the pointer shows
// m_MutedSelected.
const QPixmap& MuteButton::currentPicture() const
{
    if (m_Muted)
        return m_IsSelected ? m_MutedSelected : (IsHovered() ? m_MutedHover : m_MutedNormal);
    return m_IsSelected ? m_Selected : (IsHovered() ? m_HoverPic : m_Normal);
}

void MuteButton::PaintPictures(const QPoint& origin)
{
    const QPixmap& picture = currentPicture();
    if (picture.isNull())
        return;
    QPainter painter(this);
    painter.drawPixmap(origin, picture);
}
