/*
 * Converts between plot pixels and gain or frequency, and looks up equaliser tables. The frequency
 * maps share one scale, w / 3 pixels per decade in integer division, and the gain maps share 24 dB
 * over the height; changing one direction alone would part the handles from the curve. The
 * whole-number maps truncate, so a value sent to a pixel and back may come out changed.
 */
#include "channels/EqPlotMaps.h"

#include <cmath>

#include "model/ParameterModel.h"

// Must stay in ascending order, since CrossoverFreqIndex takes the first entry that is large
// enough.
const int g_CrossoverFreqList[kCrossoverFreqCount] = {
    20,   23,   27,   32,   37,   42,   50,    55,    63,    71,    76,    80,    90,    100,
    125,  140,  160,  180,  200,  250,  289,   315,   375,   400,   450,   500,   550,   630,
    710,  800,  900,  1000, 1250, 1600, 2000,  2250,  2500,  3000,  3150,  3500,  4000,  4500,
    5000, 5500, 6300, 7100, 8000, 9000, 10000, 12500, 13500, 16000, 18000, 20000,
};

int GainToY(double db, int h)
{
    // With h = 240, -6 dB gives 180.5, cut to row 180.
    return int(double(h) / 24.0 * (12.0 - db) + 0.5);
}

float GainToYF(double db, int h)
{
    return float(double(h) / 24.0 * (12.0 - db));
}

static double FreqToXD(double f, int w)
{
    // Also catches NaN, so the logarithm never sees an invalid argument.
    if (!(f > 0.0))
        f = 20.0;
    // The remainder of w / 3 is dropped: a width of 601 still has 200 px per decade and puts 20
    // kHz at 600.
    return std::log10(f / 20.0) * double(w / 3);
}

int FreqToX(double f, int w)
{
    return int(FreqToXD(f, w));
}

float FreqToXF(double f, int w)
{
    return float(FreqToXD(f, w));
}

long double YToGain(int y, int h)
{
    if (h <= 0)
        return 0.0L;
    return 12.0L - (long double)y * 24.0L / (long double)h;
}

int XToFreq(int x, int w)
{
    const int decade = w / 3;
    if (decade <= 0)
        return x > 0 ? 20000 : 20;
    const double p = 20.0 * std::pow(10.0, double(x) / double(decade));
    // Limited before the conversion to int, which is undefined for a double too large for it.
    if (p > 20000.0)
        return 20000;
    if (!(p >= 20.0))
        return 20;
    return int(p);
}

double QValueFromIndex(int index)
{
    if (index < 0)
        index = 0;
    if (index >= kQTableSize)
        index = kQTableSize - 1;
    return g_QTable[index];
}

int CrossoverFreqIndex(int f)
{
    for (int i = 0; i < kCrossoverFreqCount; ++i) {
        // 300 Hz gives index 21, the entry 315.
        if (g_CrossoverFreqList[i] >= f)
            return i;
    }
    return 0;
}
