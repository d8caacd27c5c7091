#pragma once
// The windowing platform the program asks Qt for. Its frameless windows and the wait
// overlay place themselves, which only X11 allows, so in a Wayland session with Xwayland
// the program runs on X11 unless the person chose a platform.
#include <QByteArray>

// The platform to ask for, given QT_QPA_PLATFORM and DISPLAY: "xcb" when no platform is
// chosen and an X display is there; empty to leave Qt's own choice.
QByteArray SessionPlatformFor(const QByteArray& chosenPlatform, const QByteArray& display);

// Sets QT_QPA_PLATFORM from the environment as above; call it before the application
// object is made.
void ChooseSessionPlatform();
