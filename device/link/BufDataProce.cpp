/*
 * Finds the next thing to send by comparing the live parameters with a copy of what was already
 * announced. checkForChanges() serves a pending command first, then request flags, system records,
 * music, output bands and the other output items, and asks for a status poll when nothing is left.
 * The copy is updated before the signal goes out, so a change is announced once and the next call
 * moves on to the next difference. PendingWork() counts outstanding work without changing it.
 */
#include "device/link/BufDataProce.h"

#include "device/link/LinkGlobals.h"
#include "model/ParameterModel.h"

#include <cstring>

namespace {

constexpr int kStatusPoll = 3;
constexpr int kNameId = 0;

bool Differs(const uint8_t* live, const uint8_t* sent, int n)
{
    return std::memcmp(live, sent, size_t(n)) != 0;
}

// Copies the whole range when it differs.
bool CopyIfDiffers(const uint8_t* live, uint8_t* sent, int n)
{
    if (!Differs(live, sent, n))
        return false;
    std::memcpy(sent, live, size_t(n));
    return true;
}

// Copies only the first differing byte.
bool CopyFirstDifferingByte(const uint8_t* live, uint8_t* sent, int n)
{
    // With bytes 2 and 5 changed, one call copies byte 2 and the next copies byte 5, so the same
    // record is announced twice.
    for (int i = 0; i < n; ++i) {
        if (live[i] != sent[i]) {
            sent[i] = live[i];
            return true;
        }
    }
    return false;
}

// Items lie end to end, so item 3 starts at byte 3 * kItemSize. The index is not checked; callers
// stay within the item counts.
const uint8_t* LiveItem(int ch, int item) { return g_LiveProgram.outputs[ch].bytes + kItemSize * item; }
uint8_t* SentItem(int ch, int item) { return g_SentProgram.outputs[ch].bytes + kItemSize * item; }
const uint8_t* LiveMusic(int item) { return g_LiveProgram.music.bytes + kItemSize * item; }
uint8_t* SentMusic(int item) { return g_SentProgram.music.bytes + kItemSize * item; }

struct SystemRange {
    int id;
    int offset;
    bool byteWise;
};
// Table order is search order: record 8 is reached only when 2, 5, 6 and 52 already match.
constexpr SystemRange kSystemRanges[] = {
    {2, kSysId2, false}, {5, kSysId5, false}, {6, kSysId6, false}, {52, kSysId52, true}, {8, kSysId8, false},
};

} // namespace

BufDataProce::BufDataProce(QObject* parent) : QObject(parent) {}

int BufDataProce::checkForChanges()
{
    // Parameter changes wait while a command is pending. They are not lost, since the live data
    // still differs from the sent copy afterwards.
    if (g_CommandPending) {
        checkGate();
        return 1;
    }
    // The short circuit stops at the first check that announces something, so later ones wait as
    // long as earlier ones keep finding work.
    if (checkFlags() || checkSystemRecords() || checkMusic() || checkOutputBands())
        return 1;
    for (int ch = 0; ch < kOutputCount; ++ch)
        if (checkOutputItems(ch))
            return 1;
    emit sendSYSData(kStatusPoll);
    return 1;
}

BufDataProce::Pending BufDataProce::PendingWork()
{
    Pending p;
    p.gated = g_CommandPending;
    // Command flags count only while g_CommandPending is set, and the two download flags count as
    // one command.
    if (p.gated)
        for (bool flag : {g_DownloadSinglePending || g_DownloadAllPending, bool(g_WriteUnitPresetPending),
                          bool(g_ReadUnitPresetPending)})
            p.commands += flag;
    p.reads = g_ReadAllProgramsPending ? 1 : 0;
    for (bool flag : {g_DeleteProgramId != 0, bool(g_SendNamePending)})
        p.requests += flag;
    // Counts whole items, not calls: a record sent byte by byte with three changed bytes adds 1
    // here but takes three calls.
    for (const SystemRange& r : kSystemRanges)
        p.items += Differs(g_SystemRecords + r.offset, g_SentSystemRecords + r.offset, kItemSize);
    for (int item = 0; item < kMusicItemCount; ++item)
        p.items += Differs(LiveMusic(item), SentMusic(item), kItemSize);
    for (int ch = 0; ch < kOutputCount; ++ch)
        for (int item = 0; item < kOutputItemCount; ++item)
            p.items += Differs(LiveItem(ch, item), SentItem(ch, item), kItemSize);
    return p;
}

bool BufDataProce::checkGate()
{
    // The download flags are left set, unlike the preset flags below, and no status poll follows.
    if (g_DownloadSinglePending || g_DownloadAllPending) {
        g_CommandPending = false;
        emit sendPresetFile();
        return true;
    }
    if (g_WriteUnitPresetPending) {
        // Cleared before the signal, so a slot that runs directly and sets a flag again is not
        // overruled.
        g_CommandPending = false;
        g_WriteUnitPresetPending = false;
        emit setDownMCUPreset();
    }
    if (g_ReadUnitPresetPending) {
        g_CommandPending = false;
        g_ReadUnitPresetPending = false;
        emit setUpMCUPreset();
    }
    // Also reached after a preset request. If g_CommandPending is set without any command flag, it
    // stays set and each call only polls.
    emit sendSYSData(kStatusPoll);
    return true;
}

bool BufDataProce::checkFlags()
{
    if (g_ReadAllProgramsPending) {
        g_ReadAllProgramsPending = false;
        emit getAllUserProgrom();
        return true;
    }
    if (g_DeleteProgramId != 0) {
        // Copied because the global is reset before the signal; 0 means no request.
        const int id = g_DeleteProgramId;
        g_DeleteProgramId = 0;
        emit delPGGroup(id);
        return true;
    }
    if (g_SendNamePending) {
        g_SendNamePending = false;
        emit sendSYSData(kNameId);
        return true;
    }
    return false;
}

bool BufDataProce::checkSystemRecords()
{
    for (const SystemRange& r : kSystemRanges) {
        const uint8_t* live = g_SystemRecords + r.offset;
        uint8_t* sent = g_SentSystemRecords + r.offset;
        const bool found = r.byteWise ? CopyFirstDifferingByte(live, sent, kItemSize)
                                      : CopyIfDiffers(live, sent, kItemSize);
        if (found) {
            emit sendSYSData(r.id);
            return true;
        }
    }
    return false;
}

bool BufDataProce::checkMusic()
{
    for (int item = 0; item < kMusicItemCount; ++item) {
        // Item 13 goes out one changed byte at a time, the others whole.
        const bool byteWise = item == 13;
        const bool found = byteWise ? CopyFirstDifferingByte(LiveMusic(item), SentMusic(item), kItemSize)
                                    : CopyIfDiffers(LiveMusic(item), SentMusic(item), kItemSize);
        if (!found)
            continue;
        // Only these items mark the program as edited; the rest are sent without touching the
        // mark.
        if (item < kInputBandCount || item == 11 || item == 12)
            g_ProgramEdited = true;
        emit sendMusicData(0, item);
        return true;
    }
    return false;
}

bool BufDataProce::checkOutputBands()
{
    // Bands of every channel come before the other items of any channel, so a band changed on the
    // last channel precedes item 31 of channel 0.
    for (int ch = 0; ch < kOutputCount; ++ch) {
        for (int band = 0; band < kOutputBandCount; ++band) {
            if (CopyIfDiffers(LiveItem(ch, band), SentItem(ch, band), kItemSize)) {
                g_ProgramEdited = true;
                emit sendOutputData(ch, band);
                return true;
            }
        }
    }
    return false;
}

// Checks in the order 31, 32, 33 with 34, 36, 35 and announces one difference per call. Items 31
// and 36 do not mark the program as edited.
bool BufDataProce::checkOutputItems(int ch)
{
    if (CopyIfDiffers(LiveItem(ch, 31), SentItem(ch, 31), kItemSize)) {
        emit sendOutputData(ch, 31);
        return true;
    }
    if (CopyIfDiffers(LiveItem(ch, 32), SentItem(ch, 32), kItemSize)) {
        g_ProgramEdited = true;
        emit sendOutputData(ch, 32);
        return true;
    }
    // Items 33 and 34 are scanned together by byte position: if byte 5 of item 33 and byte 2 of
    // item 34 differ, item 34 goes first. Each call copies a single byte.
    for (int m = 0; m < kItemSize; ++m) {
        for (int item = 33; item <= 34; ++item) {
            const uint8_t live = LiveItem(ch, item)[m];
            uint8_t& sent = SentItem(ch, item)[m];
            if (live != sent) {
                sent = live;
                g_ProgramEdited = true;
                emit sendOutputData(ch, item);
                return true;
            }
        }
    }
    if (CopyIfDiffers(LiveItem(ch, 36), SentItem(ch, 36), kItemSize)) {
        emit sendOutputData(ch, 36);
        return true;
    }
    if (CopyIfDiffers(LiveItem(ch, 35), SentItem(ch, 35), kItemSize)) {
        g_ProgramEdited = true;
        emit sendOutputData(ch, 35);
        return true;
    }
    return false;
}
