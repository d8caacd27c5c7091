#pragma once
// The ranges of the model's fields, as the editors keep them. The editors take their limits
// from here, and a loaded preset file is brought into them.
#include <algorithm>

struct ValueRange {
    int minimum;
    int maximum;

    constexpr bool Contains(int v) const { return v >= minimum && v <= maximum; }
    constexpr int Clamp(int v) const { return std::clamp(v, minimum, maximum); }
};

// Output equaliser bands.
constexpr ValueRange kBandFreqRange{20, 20000};
constexpr ValueRange kBandGainRange{480, 720};   // -12..+12 dB
constexpr ValueRange kBandWidthRange{0, 295};    // index into g_QTable

// Output item 31.
constexpr ValueRange kSwitchRange{0, 1};          // on, phase, equaliser mode
constexpr ValueRange kChannelGainRange{0, 660};   // -60..+6 dB
constexpr ValueRange kSubwooferGainRange{0, 600}; // level 0..15, speaker types 22..24
constexpr ValueRange kDelayRange{0, 353};         // 48 kHz samples

// Crossover, output item 32.
constexpr ValueRange kFilterFreqRange{20, 20000};
constexpr ValueRange kFilterTypeRange{0, 2};  // Linkwitz-Riley, Butterworth, Bessel
constexpr ValueRange kFilterSlopeRange{0, 7}; // 6..48 dB/Oct

// Mix levels, items 33..34.
constexpr ValueRange kMixLevelRange{0, 100};

// System records.
constexpr ValueRange kSourceRange{1, 3}; // high level, Bluetooth, low level
constexpr int kMixerSourceOff = 255;
constexpr ValueRange kMixStartLevelRange{0, 120};
constexpr ValueRange kMainAttenuationRange{0, 120};
constexpr ValueRange kMixDelayRange{2, 30};
constexpr ValueRange kMainVolumeRange{0, 35};
constexpr ValueRange kNoiseGateRange{0, 80};
constexpr ValueRange kKeepLevelRange{0, 100};
constexpr ValueRange kPowerOffDelayRange{0, 255};
constexpr ValueRange kSpeakerTypeRange{0, 31};
constexpr ValueRange kProgramNumberRange{0, 6};
constexpr ValueRange kMixerTypeRange{0, 1};
