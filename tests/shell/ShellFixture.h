#pragma once
// Shared set-up of the main window tests: private settings with the long timings at 0,
// the skin at a scale, a scripted presenter and a recorded exit.
#include <functional>

#include <QList>
#include <QSettings>
#include <QTemporaryDir>

#include "app/MXQ736.h"
#include "app/Startup.h"
#include "model/GlobalConstants.h"
#include "model/ParameterModel.h"
#include "tests/lang/LangTestSupport.h"
#include "tests/support/ScriptedPresenter.h"

struct ShellFixture {
    QTemporaryDir settingsDir;
    ScriptedPresenter presenter;
    QList<int> exitCodes;
    std::function<void(int)> onExit; // told of each exit as it is recorded

    ShellFixture()
    {
        UseTestSettings(settingsDir);
        QSettings settings(g_SettingsOrganisation, g_SettingsAppSetting);
        for (const QString& key : {g_SettingsKeySplashMs, g_SettingsKeyAutoConnectMs, g_SettingsKeyCloseFadeMs})
            settings.setValue(key, 0);
        UseSkinAtScale(1.0f);
        MXQ736::SetExitHandler([this](int code) {
            exitCodes.append(code);
            if (onExit)
                onExit(code);
        });
    }
    ~ShellFixture() { MXQ736::SetExitHandler(nullptr); }
};
