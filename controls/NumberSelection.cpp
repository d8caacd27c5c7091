/*
 * Filters the events of the box and of its line edit to decide whether a click may disturb the
 * selection. Gaining focus starts a short timer; when it fires, the text is selected and
 * m_keepOnClick is set unless the mouse gave the focus. A left press that meets the flag is
 * swallowed together with its moves and its release.
 */
#include "controls/NumberSelection.h"

#include <QAbstractSpinBox>
#include <QFocusEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTimer>

namespace {

// Long enough for the click that gave the focus to place the caret first.
constexpr int kSelectAllDelayMs = 20;

} // namespace

NumberSelection::NumberSelection(QAbstractSpinBox* box)
    : QObject(box)
    , m_box(box)
    , m_edit(box->findChild<QLineEdit*>())
{
    box->installEventFilter(this);
    if (m_edit) {
        m_edit->installEventFilter(this);
        // textEdited fires for user edits but not for setText, so a value written by the program
        // leaves the flag alone.
        connect(m_edit, &QLineEdit::textEdited, this, [this] { m_keepOnClick = false; });
    }
}

void NumberSelection::SelectAll()
{
    m_box->selectAll();
    m_keepOnClick = true;
}

bool NumberSelection::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_box)
        return BoxEvent(event);
    if (watched == m_edit)
        return EditEvent(event);
    return false;
}

bool NumberSelection::BoxEvent(QEvent* event)
{
    switch (event->type()) {
    case QEvent::FocusIn:
        if (m_box->hasFocus()) {
            m_focusByMouse = static_cast<QFocusEvent*>(event)->reason() == Qt::MouseFocusReason;
            // Passing this as context cancels the call if the object is destroyed before the delay
            // ends.
            QTimer::singleShot(kSelectAllDelayMs, Qt::PreciseTimer, this, &NumberSelection::SelectIfFocused);
        }
        break;
    case QEvent::FocusOut:
        m_keepOnClick = false;
        // The release may go elsewhere once the focus is lost, so a held press is dropped here.
        m_holdingPress = false;
        break;
    case QEvent::KeyPress:
        m_keepOnClick = false;
        break;
    default:
        break;
    }
    return false;
}

bool NumberSelection::EditEvent(QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        const bool left = static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton;
        const bool keep = left && m_keepOnClick && m_box->hasFocus() && m_edit->hasSelectedText();
        // Cleared by each press, kept or not, so a second click reaches the line edit and places
        // the caret.
        m_keepOnClick = false;
        m_holdingPress = keep;
        return keep;
    }
    case QEvent::MouseMove:
        // Without the press the line edit must not see the drag either, or it could change the
        // selection.
        return m_holdingPress;
    case QEvent::MouseButtonRelease:
        if (m_holdingPress && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            m_holdingPress = false;
            return true;
        }
        return false;
    default:
        return false;
    }
}

// After a click gave the focus, that click was the first one: the next places the caret.
void NumberSelection::SelectIfFocused()
{
    // The focus may have moved on during the delay.
    if (!m_box->hasFocus())
        return;
    m_box->selectAll();
    m_keepOnClick = !m_focusByMouse;
}
