/*
 * Loads the live model with known output set-ups, reads them back, compares two outputs, and finds
 * and inspects the channel strips of a main window. The free functions work on global records, so
 * what one test writes stays for the next unless the model is set up again. OutputConfigCase owns
 * the shell fixture: SetUpCase has to run first, since presenter(), AnswerLinkDialog and
 * ResetModel all go through it. AnswerLinkDialog only installs a handler, so it has to be called
 * before the dialog opens.
 */
#pragma once
// The main window's output configuration under test: the model set-ups, the finders and
// the shell fixture the output configuration tests share.
#include <QLabel>
#include <QPushButton>
#include <QtTest>

#include <cstring>
#include <memory>

#include "app/MXQ736.h"
#include "app/QMsgBox.h"
#include "app/SetLanguage.h"
#include "channels/CH_Map_Button.h"
#include "channels/CH_OutRoute.h"
#include "channels/Msg_LinkCH_Dlg.h"
#include "controls/NumLabel.h"
#include "controls/NumSpin.h"
#include "controls/myPushButton.h"
#include "delay/DelayDlg.h"
#include "device/hid/DeviceGlobals.h"
#include "input/AdvDlg.h"
#include "input/AudioMix.h"
#include "input/MixInputDlg.h"
#include "model/ByteOrder.h"
#include "model/SpeakerRules.h"
#include "model/UiScale.h"
#include "presets/EncryPwd_Dlg.h"
#include "tests/shell/ShellFixture.h"
#include "tests/shell/WindowLookup.h"

inline const QString kNoPair = QStringLiteral("没有左右通道可以联调");
inline const QString kAskUnlock = QStringLiteral("确定解锁输出配置?");
inline const QString kAskLock = QStringLiteral("确定锁定输出配置?");
inline const QString kCannotLock = QStringLiteral("所有输出配置为空，输出配置不能锁定。");
inline const QString kResetChoice = QStringLiteral("请选择输出配置清空或恢复默认");

// Entries past the end of the list become 0, because value(i) gives a default there: SetTypes({5,
// 6}) clears every output after the second, and an empty list clears them all.
inline void SetTypes(const QList<int>& types)
{
    for (int i = 0; i < kOutputCount; ++i)
        g_SystemRecords[kSysSpeakerTypes + i] = uint8_t(types.value(i));
}

inline QList<int> Types()
{
    QList<int> types;
    for (int i = 0; i < kOutputCount; ++i)
        types << SpeakerType(i);
    return types;
}

// Every output gets its own values: bands, gain, delay, mute, phase, crossover.
inline void MakeOutputsDistinct()
{
    for (int ch = 0; ch < kOutputCount; ++ch) {
        uint8_t* out = OutputBytes(g_LiveProgram, ch);
        for (int band = 0; band < kOutputBandCount; ++band) {
            uint8_t* b = BandBytes(g_LiveProgram, ch, band);
            // Output 2, band 3 gets gain 500 + 20 + 3 = 523 and width 20 + 14 + 3 = 37. The same
            // band never matches between two outputs.
            WriteS16(b + kBandGain, 500 + 10 * ch + band);
            WriteS16(b + kBandWidth, 20 + ch * 7 + band);
        }
        // On and phase follow the parity of ch, so outputs 0 and 2 share both; a copy between
        // those two shows only in other fields.
        out[kOutOn] = uint8_t(ch % 2);
        out[kOutPhase] = uint8_t((ch + 1) % 2);
        WriteS16(out + kOutGain, 400 + 11 * ch);
        WriteS16(out + kOutDelay, 30 + ch);
        out[kOutEqMode] = uint8_t(ch == 1 ? 1 : 0);
        WriteS16(out + kOutHpFreq, 100 + ch);
        out[kOutHpType] = uint8_t(ch % 3);
        out[kOutHpSlope] = uint8_t(ch);
        WriteS16(out + kOutLpFreq, 9000 + ch);
        // Output 2 holds 20 to 35 here. A byte is enough up to output 24, whose last value is 255.
        for (int m = 0; m < 16; ++m)
            out[kOutMix + m] = uint8_t(ch * 10 + m);
    }
}

// Takes the bands as one block at the start of the record. On, phase, delay and mix have no check
// of their own.
inline bool SameBandsGainAndCrossover(int a, int b)
{
    const uint8_t* x = OutputBytes(g_LiveProgram, a);
    const uint8_t* y = OutputBytes(g_LiveProgram, b);
    return std::memcmp(x, y, kOutputBandCount * kItemSize) == 0 && ReadS16(x + kOutGain) == ReadS16(y + kOutGain)
        && x[kOutEqMode] == y[kOutEqMode] && std::memcmp(x + kOutHpFreq, y + kOutHpFreq, 8) == 0;
}

inline myPushButton* LinkButton(const MXQ736& w) { return Find<myPushButton>(w, "QBtn_RL_Link"); }
inline myPushButton* LockButton(const MXQ736& w) { return Find<myPushButton>(w, "QBtn_CHLock"); }

// A mixture of locked and unlocked strips gives false for either value of locked, as does a wrong
// number of strips, so false for one state does not prove the other.
inline bool StripsLocked(const MXQ736& w, bool locked)
{
    const QList<CH_OutRoute*> strips = w.findChildren<CH_OutRoute*>();
    if (strips.size() != kOutputCount)
        return false;
    for (CH_OutRoute* strip : strips) {
        if (strip->TypeButton()->isEnabled() == locked)
            return false;
    }
    return true;
}

// deleteLater() only queues the deletion, and processing events by hand may leave it pending; this
// carries it out at once for all objects.
inline void DeleteClosed() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

class OutputConfigCase {
protected:
    std::unique_ptr<ShellFixture> fixture;
    ScriptedPresenter& presenter() { return fixture->presenter; }

    // Works the link dialog: chooses the direction (-1 leaves it), then OK or cancel.
    void AnswerLinkDialog(int direction, bool accept)
    {
        // Captured by value, because the handler runs after this call has returned. It stays
        // installed until it is replaced or ResetModel removes it.
        presenter().onDialog = [direction, accept](QDialog* d) {
            auto* dialog = qobject_cast<Msg_LinkCH_Dlg*>(d);
            if (!dialog)
                return ScriptedPresenter::kNoResult;
            if (direction == 0)
                Find<QPushButton>(*dialog, "QRB_LeftToRight")->click();
            else if (direction == 1)
                Find<QPushButton>(*dialog, "QRB_RightToLeft")->click();
            Find<QPushButton>(*dialog, accept ? "QB_next" : "QB_skip")->click();
            return dialog->result();
        };
    }

    void SetUpCase()
    {
        InitParameterModel();
        fixture = std::make_unique<ShellFixture>();
    }

    void ResetModel()
    {
        InitParameterModel();
        UseSkinAtScale(1.0f);
        // Language 2 is Chinese, the language of the message texts above.
        UseLanguage(2);
        g_CurrentChannel = 0;
        g_DataLocked = 0;
        g_UsbLinked = false;
        presenter().clear();
        presenter().messageAnswers.clear();
        presenter().onDialog = nullptr;
        presenter().dialogResults.clear();
    }

    // Destroying the fixture also removes the exit handler, which points into it.
    void TearDownCase() { fixture.reset(); }
};
