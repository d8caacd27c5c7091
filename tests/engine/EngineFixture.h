#pragma once
// Small helpers shared by the engine tests: model set-up and band access.
#include <QRect>

#include "model/ByteOrder.h"
#include "model/ParameterModel.h"

// Plot of 600 x 200 pixels at the graph's margins.
inline QRect TestPlot(int w = 600, int h = 200)
{
    return QRect(40, 10, w, h);
}

inline void SetBand(int ch, int band, int freq, int gain, int width)
{
    uint8_t* b = BandBytes(g_LiveProgram, ch, band);
    WriteS16(b + kBandFreq, freq);
    WriteS16(b + kBandGain, gain);
    WriteS16(b + kBandWidth, width);
}

inline int BandFreq(const ProgramBlock& p, int ch, int band)
{
    return ReadS16(p.outputs[ch].bytes + kItemSize * band + kBandFreq);
}
inline int BandGainOf(const ProgramBlock& p, int ch, int band)
{
    return ReadS16(p.outputs[ch].bytes + kItemSize * band + kBandGain);
}
inline int BandWidthOf(const ProgramBlock& p, int ch, int band)
{
    return ReadS16(p.outputs[ch].bytes + kItemSize * band + kBandWidth);
}

// High-pass and low-pass of an output: frequency, type, slope each.
inline void SetCrossover(int ch, int hpF, int hpT, int hpS, int lpF, int lpT, int lpS)
{
    uint8_t* o = OutputBytes(g_LiveProgram, ch);
    WriteS16(o + kOutHpFreq, hpF);
    o[kOutHpType] = uint8_t(hpT);
    o[kOutHpSlope] = uint8_t(hpS);
    WriteS16(o + kOutLpFreq, lpF);
    o[kOutLpType] = uint8_t(lpT);
    o[kOutLpSlope] = uint8_t(lpS);
}

inline int HpFreq(int ch)
{
    return ReadS16(OutputBytes(g_LiveProgram, ch) + kOutHpFreq);
}
inline int LpFreq(int ch)
{
    return ReadS16(OutputBytes(g_LiveProgram, ch) + kOutLpFreq);
}

// Factory model with every output flat and its crossover off.
inline void FlatModel()
{
    InitParameterModel();
    for (int ch = 0; ch < kOutputCount; ++ch)
        SetCrossover(ch, 20, 0, 0, 20000, 0, 0);
}
