#pragma once
// Whether the platform shows translucent windows: on X11 only while a compositing
// manager runs; elsewhere always.
bool PlatformShowsTranslucency();
