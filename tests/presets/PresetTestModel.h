#pragma once
// Model fixtures for the preset file tests: distinct byte patterns and whole-model snapshots.
#include <cstring>

#include <QByteArray>

#include "model/ParameterModel.h"
#include "model/presetfile/PresetJsonFile.h"
#include "model/presetfile/PresetScramble.h"

// A field an editor keeps within a range: offset, 16-bit or a byte, the range.
struct KeptField {
    int offset;
    bool wide;
    int minimum;
    int maximum;
};

// Folds the field's value into its range, keeping it different per position and seed.
inline void FoldIntoRange(uint8_t* record, const KeptField& f)
{
    const int v = f.wide ? int(record[f.offset] | (record[f.offset + 1] << 8)) : record[f.offset];
    const int folded = f.minimum + v % (f.maximum - f.minimum + 1);
    record[f.offset] = uint8_t(folded & 0xFF);
    if (f.wide)
        record[f.offset + 1] = uint8_t(folded >> 8);
}

// The fields of an output record the editors keep in range (the gain within what
// every speaker type allows).
inline void FoldOutputRecord(uint8_t* out)
{
    for (int band = 0; band < kOutputBandCount; ++band) {
        FoldIntoRange(out, {8 * band + kBandFreq, true, 20, 20000});
        FoldIntoRange(out, {8 * band + kBandGain, true, 480, 720});
        FoldIntoRange(out, {8 * band + kBandWidth, true, 0, 295});
    }
    const KeptField fields[] = {
        {kOutOn, false, 0, 1},       {kOutPhase, false, 0, 1},      {kOutGain, true, 0, 600},
        {kOutDelay, true, 0, 353},   {kOutEqMode, false, 0, 1},     {kOutHpFreq, true, 20, 20000},
        {kOutHpType, false, 0, 2},   {kOutHpSlope, false, 0, 7},    {kOutLpFreq, true, 20, 20000},
        {kOutLpType, false, 0, 2},   {kOutLpSlope, false, 0, 7},
    };
    for (const KeptField& f : fields)
        FoldIntoRange(out, f);
    for (int column = 0; column < 16; ++column)
        FoldIntoRange(out, {kOutMix + column, false, 0, 100});
}

inline void FoldSystemRecords(uint8_t* system)
{
    const KeptField fields[] = {
        {kSysMainSource, false, 1, 3}, {kSysMixerSource, false, 1, 3}, {kSysMixStartLevel, false, 0, 120},
        {kSysMainAtten, false, 0, 120}, {kSysMixDelay, false, 2, 30},  {kSysMainVolume, true, 0, 35},
        {kSysNoiseGate, false, 0, 80},  {kSysKeepLevel, false, 0, 100}, {kSysMainOn, false, 0, 1},
        {kSysProgramNumber, false, 0, 6}, {kSysMixerType, false, 0, 1},
    };
    for (const KeptField& f : fields)
        FoldIntoRange(system, f);
    for (int ch = 0; ch < kOutputCount; ++ch)
        FoldIntoRange(system, {kSysSpeakerTypes + ch, false, 0, 31});
}

// Fills every program and system byte with a pattern that differs per seed, per record and
// per position, with values across 0..255 where the editors keep no range, and within the
// range where they do (as the program's own files hold them).
inline void FillModel(int seed)
{
    auto fill = [seed](uint8_t* p, int n, int salt) {
        for (int i = 0; i < n; ++i)
            p[i] = uint8_t(i * 7 + salt * 29 + seed * 101 + (i >> 8) * 3);
    };
    auto fillProgram = [&](ProgramBlock& p, int salt) {
        fill(p.bytes(), kProgramSize, salt);
        for (OutputChannelRecord& out : p.outputs)
            FoldOutputRecord(out.bytes);
    };
    fillProgram(g_LiveProgram, 1);
    fillProgram(g_SentProgram, 2);
    for (int i = 0; i < kUserProgramCount; ++i)
        fillProgram(g_UserPrograms[i], 3 + i);
    fill(g_SystemRecords, kSystemRecordSize, 10);
    fill(g_SentSystemRecords, kSystemRecordSize, 11);
    FoldSystemRecords(g_SystemRecords);
    FoldSystemRecords(g_SentSystemRecords);
}

struct ModelSnapshot {
    ProgramBlock live;
    ProgramBlock sent;
    ProgramBlock users[kUserProgramCount];
    uint8_t system[kSystemRecordSize];
    uint8_t sentSystem[kSystemRecordSize];

    static ModelSnapshot Take()
    {
        ModelSnapshot s;
        s.live = g_LiveProgram;
        s.sent = g_SentProgram;
        for (int i = 0; i < kUserProgramCount; ++i)
            s.users[i] = g_UserPrograms[i];
        std::memcpy(s.system, g_SystemRecords, kSystemRecordSize);
        std::memcpy(s.sentSystem, g_SentSystemRecords, kSystemRecordSize);
        return s;
    }

    bool operator==(const ModelSnapshot& o) const { return std::memcmp(this, &o, sizeof o) == 0; }
};

// The bytes a preset file carries of one program: name, music and output records.
inline bool SameFileRegions(const ProgramBlock& a, const ProgramBlock& b)
{
    return std::memcmp(a.name, b.name, kNameFieldSize) == 0
        && std::memcmp(a.bytes() + kProgramMusicOffset, b.bytes() + kProgramMusicOffset,
                       kProgramSize - kProgramMusicOffset) == 0;
}

inline QByteArray Scrambled(QByteArray bytes)
{
    ScramblePresetBytes(bytes);
    return bytes;
}

// The unscrambled text a save of the current model writes.
inline QByteArray PlainText(bool single)
{
    return Scrambled(PresetJsonFile().FileBytes(single));
}

// The plain text with the time of saving blanked.
inline QByteArray WithoutUploadTime(const QByteArray& plain)
{
    const QByteArray key = "\"data_upload_time\":\"";
    const int start = plain.indexOf(key) + key.size();
    QByteArray text = plain;
    text.remove(start, plain.indexOf('"', start) - start);
    return text;
}
