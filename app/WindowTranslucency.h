#pragma once
#include <QString>

// Whether the platform shows translucent windows: on X11 only while a compositing
// manager runs; elsewhere always.
bool PlatformShowsTranslucency();

// Whether a platform sets a window's opacity, so that windows can fade in and out:
// Wayland's platforms do not.
bool PlatformSetsWindowOpacity(const QString& platformName);
// The same for the platform in use (FramelessHelper::PlatformName).
bool PlatformSetsWindowOpacity();
