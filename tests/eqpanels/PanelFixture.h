#pragma once
// Shared set-up of the equaliser, crossover and master gain panel tests.
#include <QByteArray>
#include <QLineEdit>
#include <QObject>
#include <QStringList>

#include "controls/NumSpin.h"
#include "model/ByteOrder.h"
#include "model/ParameterModel.h"
#include "model/SpeakerRules.h"

// Factory model, no links, no lock, channel 0 selected.
inline void PanelModel()
{
    InitParameterModel();
    ResetLinkGroups();
    g_DataLocked = 0;
    g_CurrentChannel = 0;
    g_SelectedEqBand = 0;
}

inline QByteArray Bytes(const ProgramBlock& p)
{
    return QByteArray(reinterpret_cast<const char*>(p.bytes()), kProgramSize);
}

// Every record a panel could write, for byte-identical comparisons.
inline QByteArray ModelImage()
{
    return Bytes(g_LiveProgram) + Bytes(g_BandBypassBackup) + Bytes(g_EqBypassBackup)
        + QByteArray(reinterpret_cast<const char*>(g_SystemRecords), kSystemRecordSize);
}

inline int BandField(ProgramBlock& p, int ch, int band, int offset) { return ReadS16(BandBytes(p, ch, band) + offset); }
inline void SetBandField(ProgramBlock& p, int ch, int band, int offset, int v) { WriteS16(BandBytes(p, ch, band) + offset, v); }

inline void SetCrossover(ProgramBlock& p, int ch, int hpF, int hpT, int hpS, int lpF, int lpT, int lpS)
{
    uint8_t* o = OutputBytes(p, ch);
    WriteS16(o + kOutHpFreq, hpF);
    o[kOutHpType] = uint8_t(hpT);
    o[kOutHpSlope] = uint8_t(hpS);
    WriteS16(o + kOutLpFreq, lpF);
    o[kOutLpType] = uint8_t(lpT);
    o[kOutLpSlope] = uint8_t(lpS);
}
inline int HpOf(int ch) { return ReadS16(OutputBytes(g_LiveProgram, ch) + kOutHpFreq); }
inline int LpOf(int ch) { return ReadS16(OutputBytes(g_LiveProgram, ch) + kOutLpFreq); }

inline void LinkChannels(std::initializer_list<int> channels)
{
    const int group = *channels.begin();
    for (int ch : channels)
        g_LinkGroup[ch] = group;
}

// Text typed into a spin box and applied, as on focus loss.
inline void TypeInto(NumSpin* spin, const QString& text)
{
    spin->findChild<QLineEdit*>()->setText(text);
    spin->ApplyText();
}
