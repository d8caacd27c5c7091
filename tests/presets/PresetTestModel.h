#pragma once
// Model fixtures for the preset file tests: distinct byte patterns and whole-model snapshots.
#include <cstring>

#include <QByteArray>

#include "model/ParameterModel.h"
#include "model/presetfile/PresetJsonFile.h"
#include "model/presetfile/PresetScramble.h"

// Fills every program and system byte with a pattern that differs per seed, per record and
// per position, with values across 0..255.
inline void FillModel(int seed)
{
    auto fill = [seed](uint8_t* p, int n, int salt) {
        for (int i = 0; i < n; ++i)
            p[i] = uint8_t(i * 7 + salt * 29 + seed * 101 + (i >> 8) * 3);
    };
    fill(g_LiveProgram.bytes(), kProgramSize, 1);
    fill(g_SentProgram.bytes(), kProgramSize, 2);
    for (int i = 0; i < kUserProgramCount; ++i)
        fill(g_UserPrograms[i].bytes(), kProgramSize, 3 + i);
    fill(g_SystemRecords, kSystemRecordSize, 10);
    fill(g_SentSystemRecords, kSystemRecordSize, 11);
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
