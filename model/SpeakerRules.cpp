/*
 * Derives channel defaults, link groups and stereo pairs from the speaker type of each output, and
 * copies, locks and checks channel records. The types live in g_SystemRecords, while the results
 * go to g_LiveProgram or to the link and pair globals, so a change of type has no effect on these
 * until the matching function is called again. Most rules are table lookups that take the first
 * row containing the type.
 */
#include "model/SpeakerRules.h"

#include <algorithm>
#include <cstring>

#include "model/ByteOrder.h"
#include "model/ParameterModel.h"
#include "model/ValueRanges.h"

// Row n begins with type n itself, followed by the types listed against it. The relation runs both
// ways: 4 stands in row 1 and 1 in row 4, so an edit needs both rows.
const IntLists g_SpeakerTypeConflicts = {
    {0}, {1, 4, 6}, {2, 4, 5, 6}, {3, 5, 6}, {4, 1, 2, 5, 6}, {5, 2, 3, 4, 6},
    {6, 1, 2, 3, 4, 5}, {7, 10, 12}, {8, 10, 11, 12}, {9, 11, 12}, {10, 7, 8, 11, 12},
    {11, 8, 9, 10, 12}, {12, 7, 8, 9, 10, 11}, {13, 15}, {14, 15}, {15, 13, 14},
    {16, 18}, {17, 18}, {18, 16, 17}, {19, 21}, {20, 21}, {21, 19, 20},
    {22, 24}, {23, 24}, {24, 22, 23},
};

const IntLists g_SpeakerBandGroups = {
    {6, 12, 15, 18}, {1, 7, 13, 16}, {3, 9, 14, 17}, {2, 8, 25, 26},
    {4, 10}, {5, 11}, {22, 23, 24}, {27, 28},
};

// Rows are addressed by position through InGroup, so their order is fixed: RebuildDelayLinkGroups
// uses rows 0 to 6 by number.
const IntLists g_SpeakerPositionGroups = {
    {1, 2, 3, 4, 5, 6}, {7, 8, 9, 10, 11, 12}, {13, 25, 14, 15, 30}, {16, 26, 17, 18, 31},
    {19, 20}, {21, 29}, {22, 23}, {24},
};

// Types 1 to 31 each stand in exactly one row; type 0 stands in none.
const IntLists g_SpeakerIconGroups = {
    {1, 4, 13}, {2, 3, 5, 6, 14, 15, 25, 27, 30}, {7, 10, 16},
    {8, 9, 11, 12, 17, 18, 26, 28, 31}, {19}, {20}, {22}, {23}, {24}, {29}, {21},
};

// The first type of a pair is the left side and the second the right, which IsRightPairMember
// relies on. No type is in two pairs, so a search may stop at its first match.
const IntLists g_StereoTypePairs = {
    {1, 7}, {2, 8}, {3, 9}, {4, 10}, {5, 11}, {6, 12}, {13, 16},
    {14, 17}, {15, 18}, {22, 23}, {25, 26}, {27, 28}, {30, 31},
};

StereoPairSlot g_StereoPairs[3];
// Input and output records have separate buffers, so copying one kind leaves the other kind's copy
// in place.
uint8_t g_MusicClipboard[112];
uint8_t g_OutputClipboard[296];

namespace {

struct CrossoverDefault {
    QList<int> types;
    int hpFreq, hpType, hpSlope, lpFreq, lpType, lpSlope;
};

// Each type from 0 to 31 is in exactly one row. Frequencies of 20 and 20000 mean the filter is
// off, and slope n stands for 6 * (n + 1) dB per octave. Type 2 thus gets 250 Hz to 5000 Hz at 12
// dB per octave, and the subwoofer types start at 21 Hz because 20 would switch the high-pass off.
const QList<CrossoverDefault>& CrossoverDefaults()
{
    static const QList<CrossoverDefault> table = {
        {{0, 6, 12, 15, 18}, 20, 0, 0, 20000, 0, 0},
        {{1, 7, 13, 16}, 5000, 0, 1, 20000, 0, 0},
        {{2, 8, 25, 26}, 250, 0, 1, 5000, 0, 1},
        {{3, 9, 14, 17}, 50, 0, 2, 250, 0, 1},
        {{4, 10}, 600, 2, 7, 20000, 2, 7},
        {{5, 11, 30, 31}, 50, 0, 2, 5000, 0, 1},
        {{19, 21}, 5000, 0, 1, 20000, 0, 1},
        {{20, 29}, 200, 0, 7, 5000, 0, 1},
        {{22, 23, 24}, 21, 0, 7, 50, 0, 7},
        {{27, 28}, 250, 0, 1, 20000, 0, 0},
    };
    return table;
}

struct MixDefault {
    QList<int> types;
    uint8_t levels[8];
};

// Mixer type 0 selects the passive table and any other value the active one. Levels are 0 to 100
// for the first eight mix inputs, and both tables cover types 1 to 31.
const QList<MixDefault>& MixDefaults(int mixerType)
{
    static const QList<MixDefault> passive = {
        {{1, 2, 3, 4, 5, 6}, {100, 0, 0, 0, 100, 0, 100, 0}},
        {{7, 8, 9, 10, 11, 12}, {0, 100, 0, 0, 0, 100, 0, 100}},
        {{13, 14, 15, 25, 27, 30}, {0, 0, 100, 0, 100, 0, 100, 0}},
        {{16, 17, 18, 26, 28, 31}, {0, 0, 0, 100, 0, 100, 0, 100}},
        {{19, 20, 22, 23, 24}, {100, 100, 0, 0, 100, 100, 100, 100}},
        {{21, 29}, {0, 0, 100, 100, 100, 100, 100, 100}},
    };
    static const QList<MixDefault> active = {
        {{1, 2, 3, 4, 5, 6, 13, 14, 15, 25, 27, 30}, {100, 0, 100, 0, 100, 0, 100, 0}},
        {{7, 8, 9, 10, 11, 12, 16, 17, 18, 26, 28, 31}, {0, 100, 0, 100, 0, 100, 0, 100}},
        {{19, 20, 21, 22, 23, 24, 29}, {100, 100, 100, 100, 100, 100, 100, 100}},
    };
    return mixerType == 0 ? passive : active;
}

// The index is used as it stands, so callers must pass 0 to 5.
uint8_t* Out(int output) { return OutputBytes(g_LiveProgram, output); }

bool InGroup(int group, int type) { return g_SpeakerPositionGroups[group].contains(type); }

// Only gain counts: a band at 600 (0 dB) is flat whatever its frequency or width, so moving it
// does not make the equaliser modified.
bool AnyGainModified(const uint8_t* bands, int count)
{
    for (int i = 0; i < count; ++i) {
        if (ReadS16(bands + kItemSize * i + kBandGain) != 600)
            return true;
    }
    return false;
}

// Kind 4 means an output channel; any other kind means the input side, which has only index 0. An
// index out of range counts as unmodified.
bool EqModifiedIn(const ProgramBlock& p, int index, int kind)
{
    if (kind == 4) {
        if (index < 0 || index >= kOutputCount)
            return false;
        return AnyGainModified(p.outputs[index].bytes, kOutputBandCount);
    }
    if (index != 0)
        return false;
    return AnyGainModified(p.music.bytes, kInputBandCount);
}

} // namespace

void SetDefaultSpeakerTypes()
{
    // One type per output, in order; the last two bytes only fill up the 8-byte item.
    static const uint8_t kTypes[8] = {6, 12, 15, 18, 22, 23, 0, 0};
    std::memcpy(g_SystemRecords + kSysSpeakerTypes, kTypes, sizeof kTypes);
}

bool HasAnySpeakerType()
{
    for (int i = 0; i < kOutputCount; ++i) {
        if (SpeakerType(i) != 0)
            return true;
    }
    return false;
}

bool IsSubwooferType(int output)
{
    const int t = SpeakerType(output);
    return t == 22 || t == 23 || t == 24;
}

void SetDefaultOutputGain(int output)
{
    // Subwoofer gain is stored as level * 40, so 360 is level 9; for the other types 600 is 0 dB.
    WriteS16(Out(output) + kOutGain, IsSubwooferType(output) ? 360 : 600);
}

int MaxOutputGain(int output)
{
    return (IsSubwooferType(output) ? kSubwooferGainRange : kChannelGainRange).maximum;
}

// The delta is in raw units, so 10 is 1 dB on a normal channel and 40 is one level on a subwoofer.
// The result stops at the limits, for example raw 20 shifted by -50 gives 0, and the stored value
// is returned so that callers can show it.
int ShiftOutputGain(int output, int delta)
{
    uint8_t* gain = Out(output) + kOutGain;
    const int shifted = std::clamp(ReadS16(gain) + delta, 0, MaxOutputGain(output));
    WriteS16(gain, shifted);
    return shifted;
}

// Writes only the crossover fields. A type that no row lists leaves the output's current crossover
// untouched.
void SetDefaultCrossover(int output)
{
    const int t = SpeakerType(output);
    for (const CrossoverDefault& d : CrossoverDefaults()) {
        if (!d.types.contains(t))
            continue;
        uint8_t* p = Out(output);
        WriteS16(p + kOutHpFreq, d.hpFreq);
        p[kOutHpType] = uint8_t(d.hpType);
        p[kOutHpSlope] = uint8_t(d.hpSlope);
        WriteS16(p + kOutLpFreq, d.lpFreq);
        p[kOutLpType] = uint8_t(d.lpType);
        p[kOutLpSlope] = uint8_t(d.lpSlope);
        return;
    }
}

// Looks up the levels by speaker type and mixer type, so both must be set first. With type 6 and
// the passive mixer the output gets 100, 0, 0, 0, 100, 0, 100, 0.
void SetDefaultMixLevels(int output)
{
    const int t = SpeakerType(output);
    uint8_t* mix = Out(output) + kOutMix;
    if (t == 0) {
        // Without a speaker type the output takes no input at all, so all 16 levels become zero.
        std::memset(mix, 0, 16);
        return;
    }
    if (t > 31)
        return;
    for (const MixDefault& d : MixDefaults(g_SystemRecords[kSysMixerType])) {
        if (d.types.contains(t)) {
            std::memcpy(mix, d.levels, 8);
            // The tables define eight levels; the upper eight are cleared so that none remain from
            // an earlier type.
            std::memset(mix + 8, 0, 8);
            return;
        }
    }
}

void ResetLinkGroups()
{
    for (int i = 0; i < kOutputCount; ++i) {
        g_LinkGroup[i] = i;
        // The link value is part of the program image, so it is reset together with the global
        // group.
        Out(i)[kOutLink] = 0;
        g_DelayLinkGroup[i] = 100 + i;
    }
}

void ResetLinkGroupsAndInput()
{
    g_InputLinkGroup = 0;
    ResetLinkGroups();
}

void ClearInputLinkGroup() { g_InputLinkGroup = 0; }

// Outputs that receive the same number form one delay group. Mode 0 uses groups 0 to 2, mode 1
// uses 3 to 5, mode 2 uses 6, 7, 8 and 10, and mode 4 uses 9; other modes leave each output on its
// own number. The default types 6, 12, 15, 18, 22, 23 give 6, 7, 6, 7, 10, 10 in mode 2.
void RebuildDelayLinkGroups(int mode)
{
    for (int i = 0; i < kOutputCount; ++i) {
        const int t = SpeakerType(i);
        int group = 100 + i;
        if (mode == 0) {
            if (InGroup(0, t)) group = 0;
            else if (InGroup(1, t)) group = 1;
            else if (InGroup(4, t)) group = 2;
        } else if (mode == 1) {
            if (InGroup(2, t)) group = 3;
            else if (InGroup(3, t)) group = 4;
            else if (InGroup(5, t)) group = 5;
        } else if (mode == 2) {
            if (InGroup(0, t) || InGroup(2, t)) group = 6;
            else if (InGroup(1, t) || InGroup(3, t)) group = 7;
            else if (InGroup(4, t) || InGroup(5, t)) group = 8;
            else if (InGroup(6, t) || t == 24) group = 10;
        } else if (mode == 4) {
            if (InGroup(6, t)) group = 9;
        }
        g_DelayLinkGroup[i] = group;
    }
}

bool HasStereoPair()
{
    if (!HasAnySpeakerType())
        return false;
    for (int j = 0; j < kOutputCount; ++j) {
        for (const QList<int>& pair : g_StereoTypePairs) {
            if (!pair.contains(SpeakerType(j)))
                continue;
            for (int l = 0; l < kOutputCount; ++l) {
                // An output must not count as its own partner.
                if (l != j && pair.contains(SpeakerType(l)))
                    return true;
            }
        }
    }
    return false;
}

// Searches only the outputs after the given one, so a pair is entered from its lower output and
// not a second time from the higher one. When the partner is missing or the three slots are taken,
// nothing is added.
void AddStereoPair(int type, int output)
{
    int found = -1;
    for (int k = output + 1; k < kOutputCount; ++k) {
        if (SpeakerType(k) == type) {
            found = k;
            break;
        }
    }
    if (found < 0)
        return;
    for (StereoPairSlot& slot : g_StereoPairs) {
        if (slot.used == 0) {
            slot = {output, found, 1};
            return;
        }
    }
}

// Frees the slots, collects the pairs in output order, then sorts out left and right. With the
// default types the slots become outputs 0 and 1, 2 and 3, 4 and 5. Returns false when no pair was
// found.
bool BuildStereoPairs()
{
    for (StereoPairSlot& slot : g_StereoPairs)
        slot.used = 0;
    for (int c = 0; c < kOutputCount; ++c) {
        const int t = SpeakerType(c);
        for (const QList<int>& pair : g_StereoTypePairs) {
            if (pair[0] == t) {
                AddStereoPair(pair[1], c);
                break;
            }
            if (pair[1] == t) {
                AddStereoPair(pair[0], c);
                break;
            }
        }
    }
    if (!HasAnyStereoPair())
        return false;
    for (StereoPairSlot& slot : g_StereoPairs) {
        // AddStereoPair puts the lower output in left, whatever its side. With type 7 on output 0
        // and type 1 on output 1 the slot starts as 0, 1 and is swapped to 1, 0.
        if (slot.used && IsRightPairMember(slot.left))
            std::swap(slot.left, slot.right);
    }
    return true;
}

// False covers both a left member and a type without a pair, so it does not prove that the output
// is a left one.
bool IsRightPairMember(int output)
{
    const int t = SpeakerType(output);
    for (const QList<int>& pair : g_StereoTypePairs) {
        if (t == pair[0])
            return false;
        if (t == pair[1])
            return true;
    }
    return false;
}

bool HasAnyStereoPair()
{
    for (const StereoPairSlot& slot : g_StereoPairs) {
        if (slot.used)
            return true;
    }
    return false;
}

// A type that is in no group matches nothing, not even itself: 19 and 19 give false.
bool AreSameBandTypes(int a, int b)
{
    for (const QList<int>& group : g_SpeakerBandGroups) {
        if (group.contains(a) && group.contains(b))
            return true;
    }
    return false;
}

// Copies the bands, gain, equaliser mode and crossover. Delay, mix levels, lock mark and password
// stay with the target, and with keep its on, phase and link values do too.
void CopyOutputChannel(int from, int to, bool keep)
{
    const uint8_t* src = Out(from);
    uint8_t* dst = Out(to);
    std::memcpy(dst, src, kItemSize * kOutputBandCount);
    if (!keep) {
        dst[kOutOn] = src[kOutOn];
        dst[kOutPhase] = src[kOutPhase];
        dst[kOutLink] = src[kOutLink];
    }
    // Gain and equaliser mode are copied one by one because the delay lies between them in the
    // same item.
    std::memcpy(dst + kOutGain, src + kOutGain, 2);
    dst[kOutEqMode] = src[kOutEqMode];
    // Eight bytes from the high-pass frequency cover both filters, with type and slope.
    std::memcpy(dst + kOutHpFreq, src + kOutHpFreq, 8);
}

void CopyInputChannel(int from, int to)
{
    // A program holds one input record: slot 0.
    if (from != 0 || to != 0)
        return;
}

// Kind 3 is the input record and any other kind an output. Unlike CopyOutputChannel this takes the
// whole record, including delay, mix levels and lock mark. An output index out of range copies
// nothing.
bool CopyChannelToClipboard(int kind, int index)
{
    if (kind == 3)
        std::memcpy(g_MusicClipboard, g_LiveProgram.music.bytes, sizeof g_MusicClipboard);
    else if (index >= 0 && index < kOutputCount)
        std::memcpy(g_OutputClipboard, Out(index), sizeof g_OutputClipboard);
    return true;
}

bool PasteChannelFromClipboard(int kind, int index)
{
    if (kind == 3)
        std::memcpy(g_LiveProgram.music.bytes, g_MusicClipboard, sizeof g_MusicClipboard);
    else if (index >= 0 && index < kOutputCount)
        std::memcpy(Out(index), g_OutputClipboard, sizeof g_OutputClipboard);
    return true;
}

// One marked output is enough to lock the data, while SetDataLockMarks writes the mark to all six.
bool IsDataLocked()
{
    for (int i = 0; i < kOutputCount; ++i) {
        if (Out(i)[kOutLock] == g_LockMark)
            return true;
    }
    return false;
}

void SetDataLockMarks(bool locked)
{
    for (int i = 0; i < kOutputCount; ++i)
        Out(i)[kOutLock] = locked ? g_LockMark : g_UnlockMark;
}

bool IsEqModified(int index, int kind) { return EqModifiedIn(g_LiveProgram, index, kind); }

bool IsEqBypassBackupModified(int index, int kind) { return EqModifiedIn(g_EqBypassBackup, index, kind); }

// Keeps the bands in ascending order by holding a band between its neighbours; equal frequencies
// are allowed. With the factory bands, band 17 lies between 800 and 1250, so 1500 becomes 1250 and
// 700 becomes 800. The first band has only an upper limit and the last only a lower one.
int ClampBandFrequency(int output, int band, int frequency)
{
    auto freqOf = [output](int b) { return int(ReadS16(BandBytes(g_LiveProgram, output, b) + kBandFreq)); };
    if (band <= 0)
        return std::min(frequency, freqOf(1));
    if (band >= kOutputBandCount - 1)
        return std::max(frequency, freqOf(kOutputBandCount - 2));
    if (freqOf(band + 1) < frequency)
        return freqOf(band + 1);
    return std::max(frequency, freqOf(band - 1));
}

// Raw 645 gives 4.5 dB and 540 gives -6 dB. It does not fit subwoofer outputs, whose raw gain is
// level * 40.
long double RawGainToDb(int raw) { return (raw - 600) / 10.0L; }
