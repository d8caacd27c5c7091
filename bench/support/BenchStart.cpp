/*
 * Prepares a window benchmark; m_BeforeApp is declared before m_App, so platform, settings paths
 * and model are set before QApplication is constructed, and the folder outlives it.
 */
#include "bench/support/BenchStart.h"

#include <QSettings>

#include "app/Startup.h"
#include "app/ThemeLoader.h"
#include "model/ParameterModel.h"

BenchStart::BeforeApp::BeforeApp()
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsDir.path());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settingsDir.path());
    InitParameterModel();
}

BenchStart::BenchStart(int& argc, char** argv) : m_App(argc, argv)
{
    InitAppResources();
    ThemeLoader(0);
}
