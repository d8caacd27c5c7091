#pragma once
// The windowing platform the program asks Qt for. Its frameless windows and the wait
// overlay place themselves, which only X11 allows, so in a Wayland session with Xwayland
// the program runs on X11 unless the person chose a platform; with a Wayland display and
// no X display it runs on Wayland, where Qt on its own would try X11 and fail.
#include <QByteArray>

// The platform to ask for, given QT_QPA_PLATFORM, DISPLAY and WAYLAND_DISPLAY: when no
// platform is chosen, "xcb" where an X display is there, else "wayland" where a Wayland
// display is; empty to leave Qt's own choice.
QByteArray SessionPlatformFor(const QByteArray& chosenPlatform, const QByteArray& display,
                              const QByteArray& waylandDisplay = QByteArray());

// Sets QT_QPA_PLATFORM from the environment as above; call it before the application
// object is made.
void ChooseSessionPlatform();
