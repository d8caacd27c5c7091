#pragma once
// Shared set-up of the input page tests: the real skin and translations, a fake main
// window host recording its calls, and the scripted presenter.
#include <QApplication>
#include <QTranslator>
#include <QtTest>

#include <cstring>

#include "input/InputHost.h"
#include "model/ParameterModel.h"
#include "tests/lang/LangTestSupport.h"

// The main window as the dialogs see it: records every call and the main source byte at
// the moment of each status hold (so a test sees whether the hold came first).
class FakeInputHost : public InputHost {
public:
    FakeInputHost() { InputHost::setInstance(this); }
    ~FakeInputHost() override
    {
        if (InputHost::instance() == this)
            InputHost::setInstance(nullptr);
    }

    void HoldStatusUpdate(int ms) override
    {
        holds << ms;
        sourcesAtHold << QPair<int, int>(g_SystemRecords[kSysMainSource], g_SystemRecords[kSysMixerSource]);
    }
    void RefreshAudioMix() override { ++audioMixRefreshes; }

    QList<int> holds;
    QList<QPair<int, int>> sourcesAtHold; // bytes 0 and 1 when each hold was asked for
    int audioMixRefreshes = 0;
};

// Factory model with the last-sent copies equal to the live records.
inline void ResetInputModel()
{
    InitParameterModel();
    g_SentProgram = g_LiveProgram;
    std::memcpy(g_SentSystemRecords, g_SystemRecords, kSystemRecordSize);
}

template <typename T>
T* Child(QWidget* root, const char* name)
{
    T* w = root->findChild<T*>(QLatin1String(name));
    if (!w)
        qWarning("no child %s", name);
    return w;
}

// The top-level windows of a class that are still alive.
template <typename T>
int TopLevelCount()
{
    int n = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<T*>(w))
            ++n;
    return n;
}
