#pragma once
// Plot coordinate maps of the response graph and look-ups on the equaliser tables.
// x runs logarithmically from 20 Hz (0) to 20 kHz (3 * (W div 3)); y from +12 dB (0) to
// -12 dB (H). Results are relative to the plot area; callers add its left and top margins.

constexpr int kCrossoverFreqCount = 54;
extern const int g_CrossoverFreqList[kCrossoverFreqCount];

// trunc(H / 24 * (12 - dB) + 0.5)
int GainToY(double db, int h);
// H / 24 * (12 - dB)
float GainToYF(double db, int h);
// trunc(log10(f / 20) * (W div 3)); f at or below 0 maps as 20 Hz
int FreqToX(double f, int w);
float FreqToXF(double f, int w);
// The gain in dB at plot row y: the exact inverse of GainToYF.
long double YToGain(int y, int h);
// 20 * 10^(x / (W div 3)) truncated, limited to 20..20000 Hz
int XToFreq(int x, int w);

// Q of a bandwidth index; indices outside 0..295 are limited to the table.
double QValueFromIndex(int index);
// Index of the first crossover list entry >= f; 0 when f exceeds every entry.
int CrossoverFreqIndex(int f);
