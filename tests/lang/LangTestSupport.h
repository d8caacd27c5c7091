#pragma once
// Shared set-up of the language and dialog tests.
#include <QApplication>
#include <QSettings>
#include <QTemporaryDir>

#include "app/Startup.h"
#include "app/ThemeLoader.h"
#include "model/UiScale.h"

// Settings in a private folder, so tests never touch the user's.
inline void UseTestSettings(const QTemporaryDir& dir)
{
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir.path());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, dir.path());
}

// Resources registered and the skin applied at the given scale.
inline void UseSkinAtScale(float scale)
{
    InitAppResources();
    g_UiScale = scale;
    ThemeLoader(0);
}
