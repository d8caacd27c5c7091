/*
 * Holds the program images, system records and editing state as plain global data and fills them
 * with factory defaults. InitParameterModel builds the live program in layers: record templates
 * first, then the gain, crossover and mix levels that SpeakerRules picks from the speaker and
 * mixer types in g_SystemRecords. The system records must therefore be set before the per-output
 * steps. The finished live program is then copied to the default, sent and bypass images, so they
 * start out identical. The lookup functions at the end turn a frequency or a Q value into a table
 * index and rely on the tables being sorted.
 */
#include "model/ParameterModel.h"

#include <cstring>

#include "model/ByteOrder.h"
#include "model/SpeakerRules.h"

ProgramBlock g_LiveProgram;
// InitParameterModel sets only the names in these; the other bytes start as zeros from static
// storage.
ProgramBlock g_UserPrograms[kUserProgramCount];
ProgramBlock g_SentProgram;
ProgramBlock g_DefaultProgram;
ProgramBlock g_BandBypassBackup;
// IsEqBypassBackupModified checks this copy, not the live program, for gains other than 0 dB.
ProgramBlock g_EqBypassBackup;

uint8_t g_SystemRecords[kSystemRecordSize];
uint8_t g_SentSystemRecords[kSystemRecordSize];
int32_t g_DeviceStatus[kDeviceStatusCount];
int g_DeviceStatusCount = 0;

int32_t g_CurrentChannel = 0;
uint8_t g_OutputConfigLocked = 0;
int32_t g_SelectedEqBand = 0;
int32_t g_InputLinkGroup = 0;
// Six different numbers are the unlinked state, the same one ResetLinkGroups restores.
int32_t g_LinkGroup[kOutputCount] = {0, 1, 2, 3, 4, 5};
// An unlinked output gets 100 plus its index, which stays clear of the shared groups 0 to 10 that
// RebuildDelayLinkGroups hands out.
int32_t g_DelayLinkGroup[kOutputCount] = {100, 101, 102, 103, 104, 105};
uint8_t g_ChannelLineShown[kOutputCount];
int32_t g_DelayUnit = 4;
int32_t g_DelayLinkMode = 3;

int32_t g_Language = 2;
uint8_t g_DataLocked = 0;
uint8_t g_DataPassword[6];

bool g_CommandPending = false;
bool g_DownloadAllPending = false;
bool g_DownloadSinglePending = false;
bool g_ReadAllProgramsPending = false;
int32_t g_McuPresetSlot = 1;
bool g_WriteUnitPresetPending = false;
bool g_ReadUnitPresetPending = false;
// Zero means no delete is requested; ClearPendingRequests puts it back.
int32_t g_DeleteProgramId = 0;
bool g_SendNamePending = false;

QStringList g_EqPresetNamesZh;
QStringList g_EqPresetNamesEn;
QStringList g_EqPresetNamesJa;

// Factory output channel: 31 flat bands on the standard centres, on, 0 dB, crossovers off.
const uint8_t g_OutputRecordTemplate[296] = {
    20, 0, 88, 2, 133, 0, 0, 0,
    25, 0, 88, 2, 133, 0, 0, 0,
    32, 0, 88, 2, 133, 0, 0, 0,
    40, 0, 88, 2, 133, 0, 0, 0,
    50, 0, 88, 2, 133, 0, 0, 0,
    63, 0, 88, 2, 133, 0, 0, 0,
    80, 0, 88, 2, 133, 0, 0, 0,
    100, 0, 88, 2, 133, 0, 0, 0,
    125, 0, 88, 2, 133, 0, 0, 0,
    160, 0, 88, 2, 133, 0, 0, 0,
    200, 0, 88, 2, 133, 0, 0, 0,
    250, 0, 88, 2, 133, 0, 0, 0,
    59, 1, 88, 2, 133, 0, 0, 0,
    144, 1, 88, 2, 133, 0, 0, 0,
    244, 1, 88, 2, 133, 0, 0, 0,
    118, 2, 88, 2, 133, 0, 0, 0,
    32, 3, 88, 2, 133, 0, 0, 0,
    232, 3, 88, 2, 133, 0, 0, 0,
    226, 4, 88, 2, 133, 0, 0, 0,
    64, 6, 88, 2, 133, 0, 0, 0,
    208, 7, 88, 2, 133, 0, 0, 0,
    196, 9, 88, 2, 133, 0, 0, 0,
    78, 12, 88, 2, 133, 0, 0, 0,
    160, 15, 88, 2, 133, 0, 0, 0,
    136, 19, 88, 2, 133, 0, 0, 0,
    156, 24, 88, 2, 133, 0, 0, 0,
    64, 31, 88, 2, 133, 0, 0, 0,
    16, 39, 88, 2, 133, 0, 0, 0,
    212, 48, 88, 2, 133, 0, 0, 0,
    128, 62, 88, 2, 133, 0, 0, 0,
    32, 78, 88, 2, 133, 0, 0, 0,
    1, 0, 88, 2, 0, 0, 0, 0,
    20, 0, 0, 0, 32, 78, 0, 0,
    100, 0, 0, 0, 0, 0, 100, 0,
    100, 0, 0, 0, 0, 0, 0, 0,
    20, 0, 45, 0, 0, 0, 0, 0,
    32, 32, 32, 32, 32, 32, 32, 0,
};

// Factory input side: 10 flat bands, input item, crossovers off.
const uint8_t g_MusicRecordTemplate[112] = {
    31, 0, 88, 2, 52, 0, 0, 0,
    65, 0, 88, 2, 52, 0, 0, 0,
    125, 0, 88, 2, 52, 0, 0, 0,
    250, 0, 88, 2, 52, 0, 0, 0,
    244, 1, 88, 2, 52, 0, 0, 0,
    232, 3, 88, 2, 52, 0, 0, 0,
    208, 7, 88, 2, 52, 0, 0, 0,
    160, 15, 88, 2, 52, 0, 0, 0,
    64, 31, 88, 2, 52, 0, 0, 0,
    128, 62, 88, 2, 52, 0, 0, 0,
    1, 0, 144, 1, 0, 0, 0, 0,
    20, 0, 0, 0, 32, 78, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0,
    32, 32, 32, 32, 32, 32, 32, 0,
};

// Ascending, with 24 steps to an octave: index 112 is 500 Hz, 136 is 1000 Hz and 160 is 2000 Hz.
// NearestFreqIndex stops at the first entry that is large enough, so the order must be kept.
const double g_EqFreqGrid[kEqFreqGridSize] = {
    19.7, 20.3, 20.9, 21.5, 22.1, 22.7, 23.4, 24.1, 24.8, 25.5, 26.3, 27, 27.8, 28.7, 29.5, 30.4,
    31.3, 32.2, 33.1, 34.1, 35.1, 36.1, 37.2, 38.3, 39.4, 40.5, 41.7, 42.9, 44.2, 45.5, 46.8, 48.2,
    49.6, 51.1, 52.6, 54.1, 55.7, 57.3, 59, 60.7, 62.5, 64.3, 66.2, 68.2, 70.2, 72.2, 74.3, 76.5,
    78.7, 81.1, 83.4, 85.9, 88.4, 91, 93.6, 96.4, 99.2, 102, 105, 108, 111, 115, 118, 121,
    125, 129, 132, 136, 140, 144, 149, 153, 158, 162, 167, 172, 179, 182, 187, 193,
    198, 204, 210, 216, 223, 229, 236, 243, 250, 257, 265, 273, 281, 289, 297, 306,
    315, 324, 334, 344, 354, 364, 375, 386, 397, 409, 420, 433, 445, 459, 472, 486,
    500, 515, 530, 545, 561, 578, 595, 612, 630, 648, 667, 687, 707, 728, 749, 771,
    794, 817, 841, 866, 891, 917, 944, 972, 1000, 1030, 1060, 1090, 1123, 1155, 1190, 1224,
    1260, 1297, 1335, 1374, 1414, 1456, 1498, 1542, 1587, 1634, 1682, 1731, 1782, 1834, 1888, 1943,
    2000, 2059, 2119, 2181, 2245, 2311, 2378, 2448, 2520, 2594, 2670, 2748, 2828, 2911, 2997, 3084,
    3175, 3268, 3364, 3462, 3564, 3668, 3776, 3886, 4000, 4117, 4238, 4362, 4490, 4621, 4757, 4896,
    5000, 5187, 5339, 5496, 5657, 5823, 5993, 6169, 6350, 6536, 6727, 6924, 7127, 7336, 7551, 7772,
    8000, 8234, 8476, 8724, 8980, 9243, 9514, 9792, 10079, 10374, 10679, 10992, 11314, 11645, 11987, 12338,
    12699, 13071, 13454, 13849, 14254, 14672, 15102, 15545, 16000, 16469, 16951, 17448, 17959, 18486, 19027, 19585,
    20000,
};

// Q = sqrt(2^B) / (2^B - 1), B = 0.05 + 0.01 i octaves, rounded half up to three decimals.
const double g_QTable[kQTableSize] = {
    28.852, 24.043, 20.608, 18.031, 16.027, 14.424, 13.112, 12.019, 11.094, 10.301,
    9.614, 9.012, 8.482, 8.010, 7.588, 7.208, 6.864, 6.551, 6.266, 6.004,
    5.764, 5.541, 5.336, 5.144, 4.966, 4.800, 4.645, 4.499, 4.362, 4.233,
    4.112, 3.997, 3.889, 3.786, 3.688, 3.595, 3.507, 3.423, 3.343, 3.266,
    3.193, 3.123, 3.056, 2.992, 2.930, 2.871, 2.814, 2.759, 2.707, 2.656,
    2.607, 2.560, 2.515, 2.471, 2.428, 2.387, 2.348, 2.309, 2.272, 2.236,
    2.201, 2.167, 2.134, 2.102, 2.071, 2.041, 2.012, 1.983, 1.955, 1.928,
    1.902, 1.877, 1.852, 1.827, 1.804, 1.780, 1.758, 1.736, 1.714, 1.693,
    1.673, 1.653, 1.633, 1.614, 1.596, 1.577, 1.559, 1.542, 1.525, 1.508,
    1.492, 1.475, 1.460, 1.444, 1.429, 1.414, 1.400, 1.385, 1.371, 1.358,
    1.344, 1.331, 1.318, 1.305, 1.293, 1.280, 1.268, 1.256, 1.245, 1.233,
    1.222, 1.211, 1.200, 1.189, 1.179, 1.168, 1.158, 1.148, 1.138, 1.128,
    1.119, 1.109, 1.100, 1.091, 1.082, 1.073, 1.064, 1.056, 1.047, 1.039,
    1.031, 1.023, 1.015, 1.007, 0.999, 0.991, 0.984, 0.976, 0.969, 0.961,
    0.954, 0.947, 0.940, 0.933, 0.927, 0.920, 0.913, 0.907, 0.900, 0.894,
    0.887, 0.881, 0.875, 0.869, 0.863, 0.857, 0.851, 0.845, 0.840, 0.834,
    0.828, 0.823, 0.817, 0.812, 0.807, 0.801, 0.796, 0.791, 0.786, 0.781,
    0.776, 0.771, 0.766, 0.761, 0.757, 0.752, 0.747, 0.742, 0.738, 0.733,
    0.729, 0.724, 0.720, 0.716, 0.711, 0.707, 0.703, 0.699, 0.695, 0.690,
    0.686, 0.682, 0.678, 0.674, 0.671, 0.667, 0.663, 0.659, 0.655, 0.652,
    0.648, 0.644, 0.641, 0.637, 0.633, 0.630, 0.626, 0.623, 0.620, 0.616,
    0.613, 0.609, 0.606, 0.603, 0.600, 0.596, 0.593, 0.590, 0.587, 0.584,
    0.581, 0.577, 0.574, 0.571, 0.568, 0.565, 0.563, 0.560, 0.557, 0.554,
    0.551, 0.548, 0.545, 0.543, 0.540, 0.537, 0.534, 0.532, 0.529, 0.526,
    0.524, 0.521, 0.518, 0.516, 0.513, 0.511, 0.508, 0.506, 0.503, 0.501,
    0.498, 0.496, 0.493, 0.491, 0.489, 0.486, 0.484, 0.482, 0.479, 0.477,
    0.475, 0.473, 0.470, 0.468, 0.466, 0.464, 0.461, 0.459, 0.457, 0.455,
    0.453, 0.451, 0.449, 0.447, 0.445, 0.442, 0.440, 0.438, 0.436, 0.434,
    0.432, 0.430, 0.428, 0.427, 0.425, 0.423, 0.421, 0.419, 0.417, 0.415,
    0.413, 0.411, 0.410, 0.408, 0.406, 0.404,
};

// g_McuPresetSlot is left alone: it holds a slot number, not a request.
void ClearPendingRequests()
{
    g_CommandPending = false;
    g_DownloadAllPending = false;
    g_DownloadSinglePending = false;
    g_ReadAllProgramsPending = false;
    g_WriteUnitPresetPending = false;
    g_ReadUnitPresetPending = false;
    g_DeleteProgramId = 0;
    g_SendNamePending = false;
}

namespace {

// Gain is the raw value, where 600 is 0 dB, so a call with 1000, 600, 0 writes a flat band at 1000
// Hz.
void WriteBand(uint8_t* p, int freq, int gain, int width)
{
    WriteS16(p + kBandFreq, freq);
    WriteS16(p + kBandGain, gain);
    WriteS16(p + kBandWidth, width);
    // The two reserved bytes are zeroed so that no old content stays in the item.
    p[6] = 0;
    p[7] = 0;
}

// Clears the 280 bytes between the name and the music record, then lays two runs of flat bands
// into them.
void InitReservedArea()
{
    uint8_t* p = g_LiveProgram.bytes();
    // Bytes 16 to 295; the music record begins at 296. The clearing has to come before the bands
    // are written.
    std::memset(p + 16, 0, 280);
    // Nine items fill bytes 184 to 255.
    for (int i = 0; i < 9; ++i)
        WriteBand(p + 184 + 8 * i, 1000, 600, 0);
    // Eight items fill bytes 32 to 95.
    for (int i = 0; i < 8; ++i)
        WriteBand(p + 32 + 8 * i, 1000, 600, 0);
}

// Sets the system records apart from the speaker types and the unit information, which
// InitParameterModel fills itself, and resets the editing selection.
void InitSystemRecords()
{
    // Bytes are placed by SystemOffset: byte 0 makes the main source 1, bytes 8 and 9 give a main
    // volume of 27 with the low byte first, and byte 14 switches the main output on.
    static const uint8_t kId2And5[16] = {1, 255, 60, 60, 0, 0, 0, 2, 27, 0, 0, 55, 0, 100, 1, 0};
    uint8_t* s = g_SystemRecords;
    WriteS16(s + kSysProgramAux, 0);
    // Only the two lowest bits are cleared; the other six keep their value.
    s[kSysEffects] &= uint8_t(~0x03);
    g_CurrentChannel = 0;
    g_OutputConfigLocked = 0;
    g_SelectedEqBand = 0;
    std::memcpy(s, kId2And5, sizeof kId2And5);
    s[kSysProgramNumber] = 0;
    // SetDefaultMixLevels reads this byte, and 0 selects the passive mix table.
    s[kSysMixerType] = 0;
}

// The three lists run in parallel: one index is the same preset in each language. Translate
// depends on that, so a preset has to be added or moved in all three at the same position.
void FillPresetNames()
{
    g_EqPresetNamesZh = QStringList{
        QStringLiteral("流行"), QStringLiteral("爵士"), QStringLiteral("古典"),
        QStringLiteral("乡村"), QStringLiteral("标准"), QStringLiteral("S扬声器"),
        QStringLiteral("摇滚"), QStringLiteral("舞蹈"), QStringLiteral("用户")};
    g_EqPresetNamesEn = QStringList{
        QStringLiteral("Pop"), QStringLiteral("Jazz"), QStringLiteral("Classical"),
        QStringLiteral("Country"), QStringLiteral("Flat"), QStringLiteral("S Speaker"),
        QStringLiteral("Rock"), QStringLiteral("Dance"), QStringLiteral("Custom")};
    g_EqPresetNamesJa = QStringList{
        QStringLiteral("ポップ"), QStringLiteral("ジャズ"), QStringLiteral("クラシック"),
        QStringLiteral("農村"), QStringLiteral("フラット"), QStringLiteral("S スピーカー"),
        QStringLiteral("ロック"), QStringLiteral("ダンス"), QStringLiteral("カスタム")};
}

// Returns the name of `target` whose entry in one of the two other tables equals name.
QString Translate(const QString& name, const QStringList& target, const QStringList& a,
                  const QStringList& b)
{
    // The index links the tables: with English as target, the Chinese or Japanese name at index 1
    // returns Jazz. value() gives an empty string past the end of a shorter list instead of
    // failing.
    for (int i = 0; i < target.size(); ++i) {
        if (name == a.value(i) || name == b.value(i))
            return target[i];
    }
    // Names that are not presets, and names already in the target language, come back unchanged.
    return name;
}

} // namespace

// The order matters: the system records and speaker types come first because the gain, crossover
// and mix defaults are looked up by them, and the image copies come last so that they hold the
// finished program.
void InitParameterModel()
{
    InitReservedArea();
    for (ProgramBlock& p : g_UserPrograms) {
        // An empty name is 15 blanks and a closing zero byte, not 16 zeros.
        std::memset(p.name, 0x20, 15);
        p.name[15] = 0;
    }
    std::memset(g_DeviceStatus, 0, sizeof g_DeviceStatus);
    g_DeviceStatusCount = 0;
    InitSystemRecords();
    FillPresetNames();
    // 48 bytes from offset 40 reach exactly the end of the 88-byte record.
    std::memset(g_SystemRecords + kSysId18, 0, 48);
    // Must precede the output loops: SetDefaultOutputGain, SetDefaultCrossover and
    // SetDefaultMixLevels read these types.
    SetDefaultSpeakerTypes();
    std::memcpy(g_LiveProgram.music.bytes, g_MusicRecordTemplate, sizeof g_MusicRecordTemplate);
    for (int ch = 0; ch < kOutputCount; ++ch) {
        // The template overwrites the whole record, so the type-dependent values can only be
        // applied after it. Outputs 4 and 5 get subwoofer types by default, so their gain changes
        // from the template's 600 to 360.
        std::memcpy(g_LiveProgram.outputs[ch].bytes, g_OutputRecordTemplate, 296);
        SetDefaultOutputGain(ch);
    }
    for (int ch = 0; ch < kOutputCount; ++ch) {
        SetDefaultCrossover(ch);
        SetDefaultMixLevels(ch);
        g_ChannelLineShown[ch] = 0;
    }
    g_InputLinkGroup = 0;
    // Also writes the link byte of the live outputs, so it belongs before the copies below.
    ResetLinkGroups();
    g_DefaultProgram = g_LiveProgram;
    g_SentProgram = g_LiveProgram;
    g_EqBypassBackup = g_LiveProgram;
    g_BandBypassBackup = g_LiveProgram;
}

// The target list follows g_Language and the other two serve as sources. With a language outside 1
// to 3 the name is returned as it is.
QString TranslateEffectName(const QString& name)
{
    switch (g_Language) {
    case 1: return Translate(name, g_EqPresetNamesEn, g_EqPresetNamesZh, g_EqPresetNamesJa);
    case 2: return Translate(name, g_EqPresetNamesZh, g_EqPresetNamesEn, g_EqPresetNamesJa);
    case 3: return Translate(name, g_EqPresetNamesJa, g_EqPresetNamesZh, g_EqPresetNamesEn);
    default: return name;
    }
}

// Finds the first grid entry not below x and compares the distances to it and to its lower
// neighbour. For 1010 the candidates are 1000 and 1030, and index 136 (1000) wins; 1015 lies
// midway and gives 137.
int NearestFreqIndex(double x)
{
    // Written as a negated comparison so that NaN also ends up at index 0, along with values at or
    // below the lowest entry.
    if (!(x > g_EqFreqGrid[0]))
        return 0;
    for (int i = 1; i < kEqFreqGridSize; ++i) {
        if (g_EqFreqGrid[i] >= x)
            return (g_EqFreqGrid[i] - x > x - g_EqFreqGrid[i - 1]) ? i - 1 : i;
    }
    // Frequencies above 20000 get the last index, 240.
    return kEqFreqGridSize - 1;
}

// The table falls as the index rises, so the first entry not above q is the nearest one on the
// wider side. A Q of 1.0 passes 1.007 at index 133 and returns 134, which holds 0.999.
int QIndexFromValue(double q)
{
    // Catches NaN as well as values at or above the narrowest band, 28.852.
    if (!(q < g_QTable[0]))
        return 0;
    for (int i = 1; i <= 294; ++i) {
        if (g_QTable[i] <= q)
            return i;
    }
    // Below 0.406 only the last entry is left, so smaller values, zero and negatives included, all
    // return it.
    return 295;
}
