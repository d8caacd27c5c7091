#include "controls/WindowManagerProbe.h"

#include <QGuiApplication>

#include "controls/X11Display.h"

namespace {

// A window manager names a check window on the root window, which names itself.
bool X11WindowManagerRunning()
{
    static const QByteArray kCheck = QByteArrayLiteral("_NET_SUPPORTING_WM_CHECK");
    const X11Display::Window child = X11Display::WindowProperty(X11Display::RootWindow(), kCheck);
    return child != 0 && X11Display::WindowProperty(child, kCheck) == child;
}

} // namespace

bool WindowManagerRunning()
{
    const QString platform = QGuiApplication::platformName();
    if (platform.startsWith(QLatin1String("wayland")))
        return true;
    return platform == QLatin1String("xcb") && X11WindowManagerRunning();
}
