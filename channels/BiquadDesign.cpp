/*
 * Turns equaliser and crossover settings into biquad coefficients. A crossover side picks a table
 * row by type and slope, divides the frequency by the row's divisor where one applies, and fills
 * up to four cascaded slots through the section helpers. Low-pass types 0 and 1 share the
 * high-pass rows, while type 2 has a table of its own. Sections come out with a0 as computed, so
 * they must pass through Normalised before SectionPowerRatio, which takes a0 as 1.
 */
#include "channels/BiquadDesign.h"

#include <cmath>

namespace {

// One crossover row: an optional first-order slot, up to four damping values, a divisor.
struct SlopeRow {
    // A row's order is one for m plus two per damping value, and slope index n has order n + 1:
    // index 6 has m and three dampings, so order 7.
    double m;        // first-order factor, 0 when the row has none
    // Multiplies sin(w0) to give alpha, so it equals 1 / (2Q): 0.70422535 is a Q of 0.71.
    double zeta[4];  // 0 marks an unused slot
    double divisor;  // 1 when none
};

// High-pass rows by type (Linkwitz-Riley, Butterworth, Bessel) and slope index 0..7.
const SlopeRow kHighPassRows[3][8] = {
    {
        {1, {0, 0, 0, 0}, 1},
        {0, {1, 0, 0, 0}, 1},
        {1, {0.70422535211, 0, 0, 0}, 1},
        {0, {0.70422535211, 0.70422535211, 0, 0}, 1},
        {1, {0.62, 0.62, 0, 0}, 1},
        {0, {1, 0.5, 0.5, 0}, 1},
        {1, {0.453134315, 0.92592592593, 0.453134315, 0}, 1},
        {0, {0.92592592593, 0.373134315, 0.92592592593, 0.373134315}, 1},
    },
    {
        {0.70422535, {0, 0, 0, 0}, 1},
        {0, {0.70422535, 0, 0, 0}, 1},
        {1, {0.5, 0, 0, 0}, 1},
        {0, {0.92592593, 0.38167939, 0, 0}, 1},
        {1, {0.8064616129, 0.3086417953, 0, 0}, 1},
        {0, {0.96153846, 0.70422535211, 0.2590673575, 0}, 1},
        {1, {0.90909090909, 0.625, 0.2222222222, 0}, 1},
        {0, {0.98039126, 0.83333333, 0.55555556, 0.1953125}, 1},
    },
    {
        {0.70422535, {0, 0, 0, 0}, 1.2683112435},
        {0, {0.70422535, 0, 0, 0}, 1.2683112435},
        {0.756, {0.72463768, 0, 0, 0}, 1.2854981442},
        {0, {0.96153846, 0.61728395, 0, 0}, 1.5006420029},
        {0.6656, {0.8928571428, 0.54347826, 0, 0}, 1.3854981442},
        {0, {0.980392156, 0.819672131, 0.490196, 0}, 1.5554981442},
        {0.5937, {0.943396226415, 0.757575757576, 0.4424778761, 0}, 1.5554981442},
        {0, {0.98039216, 0.89285714, 0.70422535, 0.40650406}, 1.679120141},
    },
};

// Bessel low-pass rows for slopes 1..7: sections 1 / (q s^2 + p s + 1).
struct BesselRow {
    double divisor;
    // A p of 0 marks an unused slot. A q of 0 beside a nonzero p is a real first-order section, so
    // only p may be tested for use.
    double p[4];
    double q[4];
};
const BesselRow kBesselLowPassRows[8] = {
    {1, {0, 0, 0, 0}, {0, 0, 0, 0}}, // slope 0 is a plain first-order section
    {1.3616541287, {1, 0, 0, 0}, {0.3333333333, 0, 0, 0}},
    {1.75567236868, {0.5693712514, 0.430628846, 0, 0}, {0.154812441, 0, 0, 0}},
    {2.1139176749, {0.369, 0.6278294896, 0, 0}, {0.087858766, 0.109408, 0, 0}},
    {1, {0.6656, 1.1402, 0.6216, 0}, {0, 0.4128, 0.3245, 0}},
    {1, {1.2217, 0.9686, 0.5131, 0}, {0.3887, 0.3505, 0.2756, 0}},
    {1, {0.5937, 1.0944, 0.8304, 0.4332}, {0, 0.3395, 0.3011, 0.2381}},
    {3.17961723751,
     {0.117235677, 0.226516664, 0.3067559, 0.3494916166},
     {0.02064747, 0.0259273886, 0.0294683265, 0.031272257}},
};

// Normalised divides by a0. A Bessel section with q 0 at 0 Hz would otherwise have a0 exactly 0.
void FixZeroA0(Biquad& q)
{
    if (q.a0 == 0.0)
        q.a0 = 1e-10;
}

Biquad HighPassSecond(double w0, double zeta)
{
    const double c = std::cos(w0);
    const double alpha = zeta * std::sin(w0);
    Biquad q;
    q.b0 = (1 + c) / 2;
    q.b1 = -(1 + c);
    q.b2 = (1 + c) / 2;
    q.a0 = 1 + alpha;
    q.a1 = -2 * c;
    q.a2 = 1 - alpha;
    FixZeroA0(q);
    return q;
}

// The corner lies at u * m, so an m below 1 lowers it; in LowPassFirst it lies at u / m and the
// same m raises it.
Biquad HighPassFirst(double w0, double m)
{
    const double u = std::tan(w0 / 2);
    Biquad q;
    q.b0 = 1;
    q.b1 = -1;
    q.b2 = 0;
    q.a0 = 1 + u * m;
    q.a1 = u * m - 1;
    q.a2 = 0;
    FixZeroA0(q);
    return q;
}

Biquad LowPassSecond(double w0, double zeta)
{
    const double c = std::cos(w0);
    const double alpha = zeta * std::sin(w0);
    Biquad q;
    q.b0 = (1 - c) / 2;
    q.b1 = 1 - c;
    q.b2 = (1 - c) / 2;
    q.a0 = 1 + alpha;
    q.a1 = -2 * c;
    q.a2 = 1 - alpha;
    FixZeroA0(q);
    return q;
}

Biquad LowPassFirst(double w0, double m)
{
    const double u = std::tan(w0 / 2);
    Biquad q;
    q.b0 = u;
    q.b1 = u;
    q.b2 = 0;
    q.a0 = u + m;
    q.a1 = u - m;
    q.a2 = 0;
    FixZeroA0(q);
    return q;
}

// Bilinear transform of 1 / (q s^2 + p s + 1), multiplied through by k2. With qv 0, numerator and
// denominator share a zero at half the sample rate, which cancels and leaves a first-order
// low-pass.
Biquad BesselLowPass(double w0, double p, double qv)
{
    const double k = std::tan(w0 / 2);
    const double k2 = k * k;
    Biquad q;
    q.b0 = k2;
    q.b1 = 2 * k2;
    q.b2 = k2;
    q.a0 = k2 + p * k + qv;
    q.a1 = 2 * k2 - 2 * qv;
    q.a2 = k2 - p * k + qv;
    FixZeroA0(q);
    return q;
}

// Fills the slots of one row: the first-order slot first, then the damping values.
template <typename First, typename Second>
CrossoverSections FromRow(const SlopeRow& row, double w0, First first, Second second)
{
    CrossoverSections s;
    int slot = 0;
    if (row.m != 0.0)
        s.slot[slot++] = first(w0, row.m);
    for (double zeta : row.zeta) {
        // Slots are filled without gaps; those left over keep the default section, which passes
        // the signal unchanged.
        if (zeta != 0.0 && slot < kCrossoverSlots)
            s.slot[slot++] = second(w0, zeta);
    }
    s.flat = slot == 0;
    return s;
}

} // namespace

// Raw gain 660 is 6 dB, so a is about 1.41 and the gain at the centre is a * a, about 2. Raw 600
// makes a 1 and numerator equal to denominator, hence 0 dB. Width index 95 gives a bandwidth of
// 1.00. f0 must be above 0, since w0 / sw is undefined there.
Biquad PeakingSection(double f0, int rawGain, int widthIndex)
{
    const double db = (rawGain - 600) / 10.0;
    const double bw = 0.01 * widthIndex + 0.05;
    const double w0 = kDesignAngle * f0;
    const double a = std::pow(10.0, db / 40.0);
    const double sw = std::sin(w0);
    const double alpha = sw * std::sinh(0.34657359 * bw * w0 / sw);
    const double c = std::cos(w0);
    Biquad q;
    q.b0 = 1 + alpha * a;
    q.b1 = -2 * c;
    q.b2 = 1 - alpha * a;
    q.a0 = 1 + alpha / a;
    q.a1 = -2 * c;
    q.a2 = 1 - alpha / a;
    FixZeroA0(q);
    return q;
}

CrossoverSections HighPassSections(int freq, int type, int slope)
{
    // 20 Hz switches the side off, as 20000 Hz does for the low-pass. The other tests also keep
    // the table indexes in range.
    if (freq == 20 || slope >= kSlopeOff || slope < 0 || type < 0 || type > 2)
        return CrossoverSections();
    const SlopeRow& row = kHighPassRows[type][slope];
    const double w0 = kDesignAngle * (freq / row.divisor);
    return FromRow(row, w0, HighPassFirst, HighPassSecond);
}

CrossoverSections LowPassSections(int freq, int type, int slope)
{
    if (freq == 20000 || slope >= kSlopeOff || slope < 0)
        return CrossoverSections();
    // Answered before the type is looked at, so the factor is 1 even where the high-pass row has
    // 0.70422535.
    if (slope == 0) {
        CrossoverSections s;
        s.slot[0] = LowPassFirst(kDesignAngle * freq, 1.0);
        s.flat = false;
        return s;
    }
    if (type == 0 || type == 1) {
        // A copy, so the changed damping for slope 7 leaves the high-pass table as it is.
        SlopeRow row = kHighPassRows[type][slope];
        if (type == 1 && slope == 7)
            row.zeta[0] = 0.98039216;
        return FromRow(row, kDesignAngle * freq, LowPassFirst, LowPassSecond);
    }
    if (type != 2)
        return CrossoverSections();
    const BesselRow& row = kBesselLowPassRows[slope];
    // The divisor shifts the design frequency: 1000 Hz at slope 1 is designed at about 734 Hz.
    const double w0 = kDesignAngle * (freq / row.divisor);
    CrossoverSections s;
    int slot = 0;
    for (int i = 0; i < kCrossoverSlots; ++i) {
        if (row.p[i] != 0.0)
            s.slot[slot++] = BesselLowPass(w0, row.p[i], row.q[i]);
    }
    s.flat = slot == 0;
    return s;
}

// Needs a nonzero a0, which FixZeroA0 ensures for the sections built here. The response is
// unchanged, as numerator and denominator are divided alike.
Biquad Normalised(const Biquad& q)
{
    Biquad n;
    n.b0 = q.b0 / q.a0;
    n.b1 = q.b1 / q.a0;
    n.b2 = q.b2 / q.a0;
    n.a0 = 1.0;
    n.a1 = q.a1 / q.a0;
    n.a2 = q.a2 / q.a0;
    return n;
}
