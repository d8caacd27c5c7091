#pragma once
// Coefficients of the equaliser's biquad sections and their magnitude on a frequency grid.
#include <cmath>

struct Biquad {
    double b0 = 1.0, b1 = 0.0, b2 = 0.0;
    double a0 = 1.0, a1 = 0.0, a2 = 0.0;
    bool IsEmpty() const { return b0 == 1.0 && b1 == 0.0 && b2 == 0.0 && a0 == 1.0 && a1 == 0.0 && a2 == 0.0; }
};

// A crossover side: up to four cascaded sections sharing one design frequency.
constexpr int kCrossoverSlots = 4;
struct CrossoverSections {
    Biquad slot[kCrossoverSlots];
    bool flat = true; // every slot empty: the side adds 0 dB
};

constexpr double kDspRate = 96000.0;
constexpr double kTwoPi = 6.2831852;           // grid angles: kTwoPi * f / kDspRate
constexpr double kDesignAngle = 6.544985e-05;  // design angle per Hz
constexpr int kSlopeOff = 8;

// RBJ peaking section of one band: raw gain (dB * 10 + 600), bandwidth index, centre in Hz.
Biquad PeakingSection(double f0, int rawGain, int widthIndex);
// The sections of a high-pass or low-pass side; flat when off or undefined.
CrossoverSections HighPassSections(int freq, int type, int slope);
CrossoverSections LowPassSections(int freq, int type, int slope);

// The section with every coefficient divided by a0.
Biquad Normalised(const Biquad& q);

// N / D, the squared magnitude of a normalised section at the angle whose cosine and sine
// are given.
inline double SectionPowerRatio(const Biquad& q, double c, double s)
{
    const double nr = q.b0 * c + q.b1 + q.b2 * c;
    const double ni = q.b0 * s - q.b2 * s;
    const double dr = c + q.a1 + q.a2 * c;
    const double di = s - q.a2 * s;
    return (nr * nr + ni * ni) / (dr * dr + di * di);
}

// The section's magnitude in dB: 20 * log10(sqrt(N / D)).
inline double SectionDb(const Biquad& q, double c, double s)
{
    return 10.0 * std::log10(SectionPowerRatio(q, c, s));
}
