#include "app/InputHold.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>
#include <QWindow>

namespace {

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
    if (m_Holding)
        return;
    m_Holding = true;
    m_HeldWidgets.clear();
    m_HeldWindows.clear();
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w == m_Window || !w->isVisible())
            continue;
        m_HeldWidgets.append(w);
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
    if (qApp)
        qApp->removeEventFilter(this);
    m_HeldWidgets.clear();
    m_HeldWindows.clear();
}

// A widget, a native window or an object of a widget (a shortcut) of a held window.
bool InputHold::IsHeld(QObject* receiver) const
{
    if (auto* window = qobject_cast<QWindow*>(receiver))
        return m_HeldWindows.contains(window);
    QObject* object = receiver;
    while (object && !object->isWidgetType())
        object = object->parent();
    if (!object)
        return false;
    return m_HeldWidgets.contains(static_cast<QWidget*>(object)->window());
}

bool InputHold::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    const bool held = IsUserInput(type) || type == QEvent::ShortcutOverride
        || (type == QEvent::Close && event->spontaneous());
    if (!held || !IsHeld(watched))
        return false;
    // Taken as the widget's own key, so no shortcut of the window acts on it either.
    if (type == QEvent::ShortcutOverride)
        event->accept();
    else
        event->ignore();
    return true;
}
