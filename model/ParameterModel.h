#pragma once
// The parameter model: byte images of the unit's programs and system records, the
// factory defaults and the editing state. Plain globals, read and written only in the
// GUI thread. All multi-byte fields are little-endian (see ByteOrder.h).
#include <cstddef>
#include <cstdint>

#include <QString>
#include <QStringList>

constexpr int kItemSize = 8;
constexpr int kOutputCount = 6;
constexpr int kUserProgramCount = 6;
constexpr int kOutputBandCount = 31;
constexpr int kInputBandCount = 10;
constexpr int kOutputItemCount = 37;
constexpr int kMusicItemCount = 14;
constexpr int kSystemRecordSize = 88;
constexpr int kDeviceStatusCount = 30;
constexpr int kEqFreqGridSize = 241;
constexpr int kQTableSize = 296;
constexpr int kNameFieldSize = 16;

// One equaliser band, 8 bytes: s16 frequency Hz, s16 gain (dB*10+600), s16 bandwidth index, 2 reserved.
struct EqBandItem {
    uint8_t bytes[8];
};
enum BandOffset { kBandFreq = 0, kBandGain = 2, kBandWidth = 4 };

// 296 bytes = 37 items; item n at 8n.
struct OutputChannelRecord {
    uint8_t bytes[296];
};
enum OutputOffset {
    kOutOn = 248,       // u8 1 sound, 0 muted
    kOutPhase = 249,    // u8 1 inverted
    kOutGain = 250,     // s16 600 = 0 dB (subwoofer types: level*40)
    kOutDelay = 252,    // s16 48 kHz samples 0..353
    kOutEqMode = 254,   // u8 1 graphic, 0 parametric
    kOutLink = 255,     // u8 link value of the link button
    kOutHpFreq = 256,   // s16 20 = off
    kOutHpType = 258,   // u8 0 LR, 1 Butterworth, 2 Bessel
    kOutHpSlope = 259,  // u8 0..7 (6..48 dB/Oct)
    kOutLpFreq = 260,   // s16 20000 = off
    kOutLpType = 262,
    kOutLpSlope = 263,
    kOutMix = 264,      // 16 x u8 mix levels 0..100
    kOutItem35 = 280,
    kOutLock = 288,     // u8 lock mark
    kOutItem36b1 = 289,
    kOutPassword = 290, // 6 bytes, output 0 only
};

// 112 bytes = 14 items, the input side of a program.
struct MusicRecord {
    uint8_t bytes[112];
};
enum MusicOffset {
    kMusicItem10 = 80,   // laid out like output item 31
    kMusicGain = 82,
    kMusicLink = 87,     // input link value
    kMusicHpFreq = 88,   // laid out like output item 32
    kMusicHpType = 90,
    kMusicHpSlope = 91,
    kMusicLpFreq = 92,
    kMusicLpType = 94,
    kMusicLpSlope = 95,
    kMusicItem12 = 96,
    kMusicItem13 = 104,
};

// One complete program, 2184 bytes.
struct ProgramBlock {
    uint8_t name[16];         // GBK text, zero-filled
    uint8_t reserved[280];    // input-side area never sent or stored
    MusicRecord music;        // at 296
    OutputChannelRecord outputs[6]; // at 408 + 296 n

    uint8_t* bytes() { return name; }
    const uint8_t* bytes() const { return name; }
};

static_assert(sizeof(EqBandItem) == 8, "EqBandItem size");
static_assert(sizeof(OutputChannelRecord) == 296, "OutputChannelRecord size");
static_assert(sizeof(MusicRecord) == 112, "MusicRecord size");
static_assert(sizeof(ProgramBlock) == 2184, "ProgramBlock size");
static_assert(offsetof(ProgramBlock, music) == 296, "MusicRecord offset");
static_assert(offsetof(ProgramBlock, outputs) == 408, "outputs offset");

constexpr int kProgramMusicOffset = 296;
constexpr int kProgramOutputOffset = 408;
constexpr int kProgramSize = 2184;

// System record byte offsets by protocol system id.
enum SystemOffset {
    kSysId2 = 0,    // sources and levels
    kSysMainSource = 0,
    kSysMixerSource = 1,
    kSysMixStartLevel = 5,
    kSysMainAtten = 6,
    kSysMixDelay = 7,
    kSysId5 = 8,    // main volume, on/mute, power-off delay
    kSysMainVolume = 8,   // s16 0..35
    kSysNoiseGate = 11,
    kSysKeepLevel = 13,
    kSysMainOn = 14,
    kSysPowerOffDelay = 15,
    kSysId6 = 16,   // speaker types
    kSysSpeakerTypes = 16,
    kSysId52 = 24,  // program number
    kSysProgramNumber = 24,
    kSysId8 = 32,   // effects, mixer type
    kSysEffects = 33,
    kSysMixerType = 35,
    kSysProgramAux = 38,  // s16 cleared when the program number changes
    kSysId18 = 40,  // 48-byte unit information, read only
    kSysIdentText = 48,
};

// Program images.
extern ProgramBlock g_LiveProgram;
extern ProgramBlock g_UserPrograms[kUserProgramCount];
extern ProgramBlock g_SentProgram;
extern ProgramBlock g_DefaultProgram;
extern ProgramBlock g_BandBypassBackup;
extern ProgramBlock g_EqBypassBackup;

// System records, 88 bytes addressed by system id.
extern uint8_t g_SystemRecords[kSystemRecordSize];
extern uint8_t g_SentSystemRecords[kSystemRecordSize];
// Unit status reply bytes (system id 3).
extern int32_t g_DeviceStatus[kDeviceStatusCount];
// How many of g_DeviceStatus the last status reply carried.
extern int g_DeviceStatusCount;

// Editing state.
extern int32_t g_CurrentChannel;
extern uint8_t g_OutputConfigLocked;
extern int32_t g_SelectedEqBand;
extern int32_t g_InputLinkGroup;
extern int32_t g_LinkGroup[kOutputCount];
extern int32_t g_DelayLinkGroup[kOutputCount];
extern uint8_t g_ChannelLineShown[kOutputCount];
extern int32_t g_DelayUnit;     // 4 ms, 5 cm, 6 inch
extern int32_t g_DelayLinkMode; // 0 front, 1 rear, 2 all, 3 none, 4 subwoofer

// Interface language: 1 English, 2 Chinese, 3 Japanese (0 only before start-up resolves it).
extern int32_t g_Language;
// User data lock, re-derived from the lock marks on every full refresh.
extern uint8_t g_DataLocked;
extern uint8_t g_DataPassword[6];

// Whole-unit operation requests (one-shot flags read by the change detector).
extern bool g_CommandPending;
extern bool g_DownloadAllPending;
extern bool g_DownloadSinglePending;
extern bool g_ReadAllProgramsPending;
extern int32_t g_McuPresetSlot;
extern bool g_WriteUnitPresetPending;
extern bool g_ReadUnitPresetPending;
extern int32_t g_DeleteProgramId;
extern bool g_SendNamePending;
// Clears every one-shot flag and the command gate.
void ClearPendingRequests();

// Constants.
constexpr double g_MsPerSample = 1.0 / 48.0;
constexpr int g_Temperature = 75;
constexpr uint8_t g_LockMark = 0x21;
constexpr uint8_t g_UnlockMark = 0x20;
constexpr uint8_t g_SyncByte = 0x7C;

// Factory templates.
extern const uint8_t g_OutputRecordTemplate[296];
extern const uint8_t g_MusicRecordTemplate[112];

// Sound-effect preset names, filled by InitParameterModel.
extern QStringList g_EqPresetNamesZh;
extern QStringList g_EqPresetNamesEn;
extern QStringList g_EqPresetNamesJa;

// Equaliser scales.
extern const double g_EqFreqGrid[kEqFreqGridSize];
extern const double g_QTable[kQTableSize];

void InitParameterModel();
QString TranslateEffectName(const QString& name);

// Nearest g_EqFreqGrid index (ties to the higher index).
int NearestFreqIndex(double x);
// Bandwidth index of a Q value, rounding toward the wider band.
int QIndexFromValue(double q);

// Record access helpers.
inline OutputChannelRecord& Output(ProgramBlock& p, int ch) { return p.outputs[ch]; }
inline uint8_t* OutputBytes(ProgramBlock& p, int ch) { return p.outputs[ch].bytes; }
inline uint8_t* BandBytes(ProgramBlock& p, int ch, int band) { return p.outputs[ch].bytes + kItemSize * band; }
inline int SpeakerType(int ch) { return g_SystemRecords[kSysSpeakerTypes + ch]; }
