// Starts the GUI on the platform and display it is given (-display counts) and prints what
// the program learns of the desktop there: "wm=<0|1> translucency=<0|1>". It waits, up to
// the milliseconds of its first argument, for a window manager that is still starting.
#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QThread>
#include <cstdio>

#include "app/WindowTranslucency.h"
#include "controls/WindowManagerProbe.h"

int main(int argc, char* argv[])
{
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int waitMs = args.size() > 1 ? args.at(1).toInt() : 0;
    const QDeadlineTimer deadline(waitMs);
    bool wm = WindowManagerRunning();
    while (!wm && !deadline.hasExpired()) {
        QThread::msleep(50);
        wm = WindowManagerRunning();
    }
    std::printf("wm=%d translucency=%d\n", wm ? 1 : 0, PlatformShowsTranslucency() ? 1 : 0);
    return 0;
}
