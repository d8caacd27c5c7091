/*
 * Moves a window by one of two routes chosen at the press. On Wayland the compositor takes the
 * move over and no drag state is kept; elsewhere Press stores the pointer's offset and Move places
 * the window until the button is up. The two overrides are shared by all helpers.
 */
#include "controls/FramelessHelper.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QWidget>
#include <QWindow>

#include "controls/WindowManagerProbe.h"
#include "model/UiScale.h"

namespace {
QString g_PlatformOverride;
int g_WindowManagerOverride = -1;
} // namespace

const char* const FramelessHelper::kNoWindowGrabProperty = "_kde_no_window_grab";

FramelessHelper::FramelessHelper(QWidget* window) : m_Window(window) { MarkOwnMove(window); }

void FramelessHelper::MarkOwnMove(QWidget* window)
{
    if (window)
        window->setProperty(kNoWindowGrabProperty, true);
}

bool FramelessHelper::Press(const QMouseEvent* event, bool inStrip)
{
    if (!m_Window || event->button() != Qt::LeftButton || !inStrip)
        return false;
    if (UsesSystemMove()) {
        QWindow* handle = m_Window->window()->windowHandle();
        // There is no handle before the native window exists; the press then starts no move.
        return handle && handle->startSystemMove();
    }
    m_Dragging = true;
    // A press at (510, 305) on a window at (500, 300) stores (10, 5); with the pointer at (530,
    // 325) the window goes to (520, 320).
    m_DragOffset = event->globalPos() - m_Window->pos();
    return true;
}

void FramelessHelper::Move(const QMouseEvent* event)
{
    if (!m_Dragging || !m_Window)
        return;
    if (!(event->buttons() & Qt::LeftButton)) {
        m_Dragging = false;
        return;
    }
    m_Window->move(event->globalPos() - m_DragOffset);
}

bool FramelessHelper::InTopStrip(const QMouseEvent* event, double height, bool scaled)
{
    const double limit = scaled ? ScaleF(height) : height;
    // A height of 30 at scale 1.5 takes y from 0 to 44.
    return event->pos().y() >= 0 && event->pos().y() < limit;
}

bool FramelessHelper::UsesSystemMove() { return PlatformName().startsWith(QLatin1String("wayland")); }

bool FramelessHelper::HasWindowManager()
{
    if (g_WindowManagerOverride >= 0)
        return g_WindowManagerOverride == 1;
    // On Wayland the answer is known without asking the probe.
    return UsesSystemMove() || WindowManagerRunning();
}

void FramelessHelper::SetWindowManagerOverride(int present) { g_WindowManagerOverride = present; }

void FramelessHelper::SetPlatformNameOverride(const QString& name) { g_PlatformOverride = name; }

QString FramelessHelper::PlatformName()
{
    return g_PlatformOverride.isEmpty() ? QGuiApplication::platformName() : g_PlatformOverride;
}
