#pragma once
// Shared set-up of the time-alignment tests: the real skin and translations, a model reset,
// the speaker type names and a host that does to the pages what the main window's channel
// selection does.
#include <QApplication>
#include <QCoreApplication>
#include <QList>
#include <QPointer>

#include "app/SetLanguage.h"
#include "delay/DelayDlg.h"
#include "delay/DelayForm.h"
#include "delay/DelayHost.h"
#include "delay/SpeakerForm.h"
#include "model/ByteOrder.h"
#include "model/GlobalConstants.h"
#include "model/ParameterModel.h"
#include "model/SpeakerRules.h"
#include "tests/lang/LangTestSupport.h"

namespace delaytest {

// Chinese names of speaker types 0..31, translated the way the main window fills them.
inline void LoadSpeakerTypeNames()
{
    static const char* const kNames[] = {
        "空", "前左高频", "前左中频", "前左低频", "前左中高", "前左中低", "前左全频", "前右高频",
        "前右中频", "前右低频", "前右中高", "前右中低", "前右全频", "后左高频", "后左低频", "后左全频",
        "后右高频", "后右低频", "后右全频", "前中置高频", "前中置中频", "后中置高频", "左超低频", "右超低频",
        "超低频", "后左中频", "后右中频", "左环绕", "右环绕", "后中置中频", "后左中低", "后右中低"};
    g_SpeakerTypeNames.clear();
    for (const char* name : kNames)
        g_SpeakerTypeNames << QCoreApplication::translate("MXQ736", name);
}

// 1 English, 2 Chinese, 3 Japanese.
inline void UseLanguage(int language)
{
    g_Language = language;
    SetLanguage::GetInstance()->ChangeLanguage(language);
    LoadSpeakerTypeNames();
}

inline void ResetDelayModel()
{
    InitParameterModel();
    g_DelayUnit = 4;
    g_DelayLinkMode = 3;
    g_DataLocked = 0;
    g_CurrentChannel = 0;
}

inline void SetTypes(const QList<int>& types)
{
    for (int i = 0; i < kOutputCount; ++i)
        g_SystemRecords[kSysSpeakerTypes + i] = uint8_t(types.value(i));
}

inline int Delay(int ch) { return ReadS16(OutputBytes(g_LiveProgram, ch) + kOutDelay); }
inline void SetDelay(int ch, int steps) { WriteS16(OutputBytes(g_LiveProgram, ch) + kOutDelay, steps); }
inline int OnByte(int ch) { return OutputBytes(g_LiveProgram, ch)[kOutOn]; }

// Does what the main window's SelectOutputChannel does to these pages, and logs the calls.
class FakeDelayHost : public DelayHost {
public:
    FakeDelayHost() { DelayHost::setInstance(this); }
    ~FakeDelayHost() override
    {
        if (DelayHost::instance() == this)
            DelayHost::setInstance(nullptr);
    }

    void SelectOutputChannel(int channel) override
    {
        selected << channel;
        g_CurrentChannel = channel;
        if (g_SpeakerForm)
            g_SpeakerForm->SelectChannel(channel);
        if (g_DelayDlg)
            g_DelayDlg->RebuildSpeakerButtons();
        if (form)
            form->RefreshData(true);
        if (g_DelayDlg)
            g_DelayDlg->SelectChannel(channel);
    }

    // The main window's delay-dialog slot: creates the dialog once, then selects.
    void ShowDelayDlg(int channel)
    {
        if (!dialog) {
            dialog = new DelayDlg;
            ++opened;
            QObject::connect(dialog, &DelayDlg::closeDelayDlg, [this] { ++closeSignals; });
            QObject::connect(dialog, &DelayDlg::UpdateDelay, [this] {
                ++updates;
                if (form)
                    form->RefreshData(true);
            });
        }
        dialog->show();
        SelectOutputChannel(channel);
    }

    QList<int> selected;
    DelayForm* form = nullptr;
    QPointer<DelayDlg> dialog;
    int opened = 0;
    int closeSignals = 0;
    int updates = 0;
};

// "A6:0" for a shown A widget of type 6 bound to output 0, "B9:4" for a B widget.
template <typename T, typename Bound>
QStringList Bindings(const QList<T*>& a, const QList<T*>& b, Bound bound)
{
    QStringList out;
    for (int n = 0; n < a.size(); ++n) {
        if (!a[n]->isHidden())
            out << QStringLiteral("A%1:%2").arg(n + 1).arg(bound(a[n]));
        if (!b[n]->isHidden())
            out << QStringLiteral("B%1:%2").arg(n + 1).arg(bound(b[n]));
    }
    out.sort();
    return out;
}

} // namespace delaytest
