#pragma once
// Shared set-up of the output strip tests: factory model, skin, speaker-type names and
// small model accessors.
#include <QCoreApplication>
#include <QLineEdit>
#include <QWidget>

#include "controls/EntrySpin.h"
#include "model/ByteOrder.h"
#include "model/GlobalConstants.h"
#include "model/ParameterModel.h"
#include "model/UiScale.h"
#include "../lang/LangTestSupport.h"
#include "../protocol/LinkTestSupport.h"

// The child of that name; the test stops when there is none.
template <class T>
T* Child(const QWidget* parent, const char* name)
{
    T* child = parent->findChild<T*>(QLatin1String(name));
    if (!child)
        qFatal("no child %s", name);
    return child;
}

// The 32 speaker-type names in the current language, as the main window loads them.
inline void FillSpeakerTypeNames()
{
    static const char* const kNames[32] = {
        "空", "前左高频", "前左中频", "前左低频", "前左中高", "前左中低", "前左全频", "前右高频",
        "前右中频", "前右低频", "前右中高", "前右中低", "前右全频", "后左高频", "后左低频", "后左全频",
        "后右高频", "后右低频", "后右全频", "前中置高频", "前中置中频", "后中置高频", "左超低频", "右超低频",
        "超低频", "后左中频", "后右中频", "左环绕", "右环绕", "后中置中频", "后左中低", "后右中低"};
    g_SpeakerTypeNames.clear();
    for (const char* name : kNames)
        g_SpeakerTypeNames.append(QCoreApplication::translate("MXQ736", name));
}

inline uint8_t* LiveOut(int ch) { return OutputBytes(g_LiveProgram, ch); }
inline int LiveGain(int ch) { return ReadS16(LiveOut(ch) + kOutGain); }
inline void SetLiveGain(int ch, int gain) { WriteS16(LiveOut(ch) + kOutGain, gain); }
inline void SetSpeakerType(int ch, int type) { g_SystemRecords[kSysSpeakerTypes + ch] = uint8_t(type); }
inline void SetSpeakerTypes(const QList<int>& types)
{
    for (int i = 0; i < kOutputCount; ++i)
        SetSpeakerType(i, types.value(i));
}

// Puts the outputs into link groups: outputs with the same value share a group.
inline void SetLinkGroups(const QList<int>& groups)
{
    for (int i = 0; i < kOutputCount; ++i)
        g_LinkGroup[i] = groups.value(i, i);
}

// Types a value into a numeric box and applies it, as focus loss or Return would.
inline void TypeInto(EntrySpin* box, const QString& text)
{
    box->findChild<QLineEdit*>()->setText(text);
    box->ApplyText();
}
