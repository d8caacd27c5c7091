#pragma once
// Shared set-up of the file menu, stored-program and data-lock tests: a fake main window,
// a factory model with nothing pending, the link state and the interface language.
#include <QCoreApplication>
#include <QStringList>
#include <QTemporaryDir>
#include <cstring>

#include "app/SetLanguage.h"
#include "device/hid/DeviceGlobals.h"
#include "model/GlobalConstants.h"
#include "model/ParameterModel.h"
#include "presets/PresetHost.h"
#include "tests/lang/LangTestSupport.h"

// Records what the pages ask of the main window.
class FakePresetHost : public PresetHost {
public:
    FakePresetHost() { PresetHost::setInstance(this); }
    ~FakePresetHost() override
    {
        if (PresetHost::instance() == this)
            PresetHost::setInstance(nullptr);
    }
    void HoldStatusUpdate(int ms) override { holds.append(ms); }
    void RefreshFromModel(bool channelOnly) override { refreshes.append(channelOnly); }
    void ResetLinks() override { ++linkResets; }
    void ShowCurEffName() override { ++nameShows; }

    QList<int> holds;
    QList<bool> refreshes;
    int linkResets = 0;
    int nameShows = 0;
};

// Factory model, last-sent copies equal to the live records, no request pending, unlocked.
inline void ResetPresetModel(bool linked)
{
    InitParameterModel();
    g_SentProgram = g_LiveProgram;
    std::memcpy(g_SentSystemRecords, g_SystemRecords, kSystemRecordSize);
    ClearPendingRequests();
    g_McuPresetSlot = 0;
    g_DataLocked = 0;
    std::memset(g_DataPassword, 0, sizeof g_DataPassword);
    g_OutputConfigLocked = 0;
    g_UsbLinked = linked;
}

// Every request flag and the gate, for comparing what an operation set.
inline QStringList PendingFlags()
{
    QStringList set;
    if (g_CommandPending) set << QStringLiteral("gate");
    if (g_DownloadSinglePending) set << QStringLiteral("single");
    if (g_DownloadAllPending) set << QStringLiteral("all");
    if (g_ReadAllProgramsPending) set << QStringLiteral("readAll");
    if (g_SendNamePending) set << QStringLiteral("name");
    if (g_ReadUnitPresetPending) set << QStringLiteral("recall");
    if (g_WriteUnitPresetPending) set << QStringLiteral("store");
    if (g_DeleteProgramId) set << QStringLiteral("delete%1").arg(g_DeleteProgramId);
    return set;
}

// The interface language as the options menu switches it (1 English, 2 Chinese, 3 Japanese).
inline void UseLanguage(int lang)
{
    g_Language = lang;
    SetLanguage::GetInstance()->ChangeLanguage(lang);
}

inline QString LanguageName(int lang) { return lang == 1 ? QStringLiteral("en") : lang == 3 ? QStringLiteral("ja") : QStringLiteral("zh"); }
