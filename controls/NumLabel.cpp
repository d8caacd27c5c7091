#include "controls/NumLabel.h"

#include <QMouseEvent>

#include "model/TextHelpers.h"
#include "model/UiScale.h"

namespace {

constexpr int kIconTop = -3;
constexpr int kBoldWeight = 75;
constexpr int kNormalWeight = 50;

} // namespace

NumLabel::NumLabel(QWidget* parent)
    : QLabel(parent)
{
}

void NumLabel::SetTextColor(const QString& colour)
{
    m_colour = colour;
    const QString sheet = QStringLiteral("color:") + colour;
    if (styleSheet() != sheet)
        setStyleSheet(sheet);
}

void NumLabel::Highlight() { SetTextColor(m_highlightColour); }

void NumLabel::Unhighlight() { SetTextColor(m_normalColour); }

void NumLabel::SetClickable(bool enable)
{
    setCursor(enable ? Qt::PointingHandCursor : Qt::ArrowCursor);
    m_clickable = enable;
}

void NumLabel::SetIcon(const QString& path)
{
    if (!m_icon)
        m_icon = new QLabel(this);
    const QPixmap picture = ScaledPixmap(path);
    m_icon->setPixmap(picture);
    // Fixed: a window that scales its children afterwards must not scale it once more.
    m_icon->setFixedSize(picture.size());
    // Not above the label's top edge, where it would be cut off; the label is at least as
    // tall as the picture.
    m_icon->move(0, qMax(0, ScaleTrunc(kIconTop)));
    setMinimumHeight(qMax(minimumHeight(), picture.height()));
    m_icon->show();
}

void NumLabel::SetFontPointSize(int size)
{
    if (size <= 0)
        return;
    m_font.setPointSize(size);
    setFont(m_font);
}

void NumLabel::SetBold(bool bold)
{
    m_font.setWeight(bold ? kBoldWeight : kNormalWeight);
    setFont(m_font);
}

void NumLabel::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && m_clickable)
        emit clicked();
}

void NumLabel::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        emit doubleClicked();
}
