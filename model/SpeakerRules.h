#pragma once
// Speaker types and the rules applied from them: defaults, links, pairs, copies, lock marks.
#include <QList>

using IntLists = QList<QList<int>>;

extern const IntLists g_SpeakerTypeConflicts;   // 25 entries, entry t starts with t
extern const IntLists g_SpeakerBandGroups;      // 8 entries by frequency band
extern const IntLists g_SpeakerPositionGroups;  // P0..P7
extern const IntLists g_SpeakerIconGroups;      // 11 entries, one per layout picture
extern const IntLists g_StereoTypePairs;        // 13 (left, right) pairs

struct StereoPairSlot {
    int left;
    int right;
    int used;
};
extern StereoPairSlot g_StereoPairs[3];

extern uint8_t g_MusicClipboard[112];
extern uint8_t g_OutputClipboard[296];

void SetDefaultSpeakerTypes();
bool HasAnySpeakerType();
bool IsSubwooferType(int output);
void SetDefaultOutputGain(int output);
// Highest channel gain of an output: 600 for the subwoofer types 22..24, else 660.
int MaxOutputGain(int output);
// Adds delta to an output's gain, kept within 0..MaxOutputGain; returns the new gain.
int ShiftOutputGain(int output, int delta);
void SetDefaultCrossover(int output);
void SetDefaultMixLevels(int output);
void ResetLinkGroups();
void ResetLinkGroupsAndInput();
void ClearInputLinkGroup();
void RebuildDelayLinkGroups(int mode);
bool HasStereoPair();
bool BuildStereoPairs();
void AddStereoPair(int type, int output);
bool IsRightPairMember(int output);
bool HasAnyStereoPair();
bool AreSameBandTypes(int a, int b);
void CopyOutputChannel(int from, int to, bool keep);
void CopyInputChannel(int from, int to);
bool CopyChannelToClipboard(int kind, int index);
bool PasteChannelFromClipboard(int kind, int index);
bool IsDataLocked();
void SetDataLockMarks(bool locked);
bool IsEqModified(int index, int kind);
bool IsEqBypassBackupModified(int index, int kind);
int ClampBandFrequency(int output, int band, int frequency);
long double RawGainToDb(int raw);
