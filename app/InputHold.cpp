/*
 * Filters events for the whole application between Start and Stop. Start lists the top-level
 * windows visible at that moment; eventFilter swallows input for them and notes close requests in
 * m_ClickAsked and m_CloseAsked, which Stop hands to CarryOutClose. A window shown later is not in
 * the lists and keeps its input. The lists hold QPointers, so a window destroyed during the hold
 * leaves a null entry, not a dangling one.
 */
#include "app/InputHold.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEvent>
#include <QMouseEvent>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace {

constexpr char kCloseControl[] = "zrvClosesWindow";

bool IsUserInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Shortcut:
    case QEvent::ContextMenu:
    case QEvent::HoverEnter:
    case QEvent::HoverLeave:
    case QEvent::HoverMove:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TabletRelease:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
    case QEvent::NativeGesture:
    case QEvent::Gesture:
    case QEvent::InputMethod:
        return true;
    default:
        return false;
    }
}

} // namespace

InputHold::InputHold(QWidget* window) : QObject(window), m_Window(window) {}

InputHold::~InputHold() { Stop(); }

void InputHold::Start()
{
    // A second Start keeps the first list of windows, so one Stop ends the hold however often
    // Start was called.
    if (m_Holding)
        return;
    m_Holding = true;
    m_HeldWidgets.clear();
    m_HeldWindows.clear();
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w == m_Window || !w->isVisible())
            continue;
        m_HeldWidgets.append(w);
        // Qt delivers a mouse or key event to the native window first and then to a widget, so
        // both are listed. A widget without a native window yet has no handle.
        if (QWindow* handle = w->windowHandle())
            m_HeldWindows.append(handle);
    }
    qApp->installEventFilter(this);
}

void InputHold::Stop()
{
    if (!m_Holding)
        return;
    m_Holding = false;
    // The hold may be destroyed after the application object, when there is no filter left to
    // remove.
    if (qApp)
        qApp->removeEventFilter(this);
    m_HeldWidgets.clear();
    m_HeldWindows.clear();
    m_PressedControl = nullptr;
    CarryOutClose();
}

void InputHold::AskClose(QWidget* window)
{
    m_CloseAsked = window;
    if (!m_Holding)
        CarryOutClose();
}

void InputHold::MarkCloseControl(QAbstractButton* control) { control->setProperty(kCloseControl, true); }

// From the event loop, so that whatever ended the hold has ended first.
void InputHold::CarryOutClose()
{
    // Both requests are cleared before either is queued, so each is carried out once. A clicked
    // control wins over a plain close, since its click runs whatever is connected to the button.
    QPointer<QAbstractButton> control = m_ClickAsked;
    QPointer<QWidget> window = m_CloseAsked;
    m_ClickAsked = nullptr;
    m_CloseAsked = nullptr;
    if (!qApp)
        return;
    if (control)
        QTimer::singleShot(0, control, &QAbstractButton::click);
    else if (window)
        QTimer::singleShot(0, window, [window] { window->close(); });
}

// A widget, a native window or an object of a widget (a shortcut) of a held window.
bool InputHold::IsHeld(QObject* receiver) const
{
    if (auto* window = qobject_cast<QWindow*>(receiver))
        return m_HeldWindows.contains(window);
    // A shortcut is no widget, so its parents are climbed to the nearest one; an object with no
    // widget above it is not held.
    QObject* object = receiver;
    while (object && !object->isWidgetType())
        object = object->parent();
    if (!object)
        return false;
    return m_HeldWidgets.contains(static_cast<QWidget*>(object)->window());
}

bool InputHold::IsOwn(QObject* receiver) const
{
    if (auto* window = qobject_cast<QWindow*>(receiver))
        return window == m_Window->windowHandle();
    return receiver->isWidgetType() && static_cast<QWidget*>(receiver)->window() == m_Window;
}

// The close control of a held window under the pointer, whichever window lies over it.
QAbstractButton* InputHold::CloseControlAt(const QMouseEvent& event) const
{
    for (const QPointer<QWidget>& held : m_HeldWidgets) {
        if (!held || !held->isVisible())
            continue;
        const QPoint pos = held->mapFromGlobal(event.globalPos());
        if (!held->rect().contains(pos))
            continue;
        // childAt gives the innermost child, which may be a label inside the button, so the search
        // climbs towards the window.
        for (QWidget* w = held->childAt(pos); w && w != held; w = w->parentWidget()) {
            auto* button = qobject_cast<QAbstractButton*>(w);
            if (button && button->property(kCloseControl).toBool())
                return button;
        }
    }
    return nullptr;
}

// A left press and release on the same close control ask for the close.
void InputHold::NoteCloseClick(QObject* receiver, QEvent* event)
{
    const auto* mouse = static_cast<const QMouseEvent*>(event);
    if (mouse->button() != Qt::LeftButton || !(IsHeld(receiver) || IsOwn(receiver)))
        return;
    QAbstractButton* control = CloseControlAt(*mouse);
    // A press elsewhere resets m_PressedControl to null. isDown covers a press made before the
    // hold began: the button is still down, though the filter never saw that press.
    if (event->type() == QEvent::MouseButtonPress)
        m_PressedControl = control;
    else if (control && (control == m_PressedControl || control->isDown()))
        m_ClickAsked = control;
}

// The held window a receiver belongs to.
QWidget* InputHold::HeldWidgetOf(QObject* receiver) const
{
    if (auto* window = qobject_cast<QWindow*>(receiver)) {
        for (const QPointer<QWidget>& held : m_HeldWidgets) {
            if (held && held->windowHandle() == window)
                return held;
        }
        return nullptr;
    }
    return receiver->isWidgetType() ? static_cast<QWidget*>(receiver)->window() : nullptr;
}

bool InputHold::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    // Before the held check, because a click on the own window is let through below and would
    // otherwise go unnoticed.
    if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease)
        NoteCloseClick(watched, event);
    // Only a close from the window system is held back; the program's own close() is not
    // spontaneous and goes through.
    const bool closeAsked = type == QEvent::Close && event->spontaneous();
    const bool held = IsUserInput(type) || type == QEvent::ShortcutOverride || closeAsked;
    if (!held || !IsHeld(watched))
        return false;
    if (closeAsked)
        m_CloseAsked = HeldWidgetOf(watched);
    // Taken as the widget's own key, so no shortcut of the window acts on it either.
    if (type == QEvent::ShortcutOverride)
        event->accept();
    else
        event->ignore();
    return true;
}
