#pragma once
// Whether a window manager runs on the display: on X11 one that announces itself on the
// root window (_NET_SUPPORTING_WM_CHECK naming a live window that names itself); on
// Wayland always (the compositor); offscreen and elsewhere never.
bool WindowManagerRunning();
