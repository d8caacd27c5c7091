/*
 * Answers from the Qt platform name, and on X11 from the compositor's selection too, what window
 * effects the session can show.
 */
#include "app/WindowTranslucency.h"

#include <QByteArray>
#include <QGuiApplication>

#include "controls/FramelessHelper.h"
#include "controls/X11Display.h"

// On X11 a compositing manager owns the selection "_NET_WM_CM_S<screen>".
bool PlatformShowsTranslucency()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return true;
    return X11Display::SelectionOwner("_NET_WM_CM_S" + QByteArray::number(X11Display::ScreenNumber())) != 0;
}

bool PlatformSetsWindowOpacity(const QString& platformName)
{
    // A prefix match, so that "wayland-egl" is refused as well as plain "wayland".
    return !platformName.startsWith(QLatin1String("wayland"));
}

bool PlatformSetsWindowOpacity() { return PlatformSetsWindowOpacity(FramelessHelper::PlatformName()); }
