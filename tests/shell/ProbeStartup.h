#pragma once
// The main window of a probe shown as the program's start-up shows it.
#include <QApplication>
#include <QSplashScreen>

#include "app/MXQ736.h"

// The window watches every event of the application, and the splash screen gives way
// to it once it is up.
inline void ShowAfterSplash(MXQ736& window, QSplashScreen* splash)
{
    qApp->installEventFilter(&window);
    window.show();
    splash->finish(&window);
    delete splash;
}
