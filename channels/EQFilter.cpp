/*
 * Turns one channel's equaliser settings in g_LiveProgram into dB responses and then into plot
 * points. Setup fixes geometry and channel, then Reload reads the bytes into members, places the
 * handles and recomputes. Layout and response work from those members, not from the bytes, so
 * ReadModel has to run first. Recompute adds the band arrays and both crossover sides into the
 * total, from which the curve and its outline are made.
 */
#include "channels/EQFilter.h"

#include <cmath>

#include "channels/BiquadDesign.h"
#include "channels/EqPlotMaps.h"
#include "model/ByteOrder.h"

namespace {

// Cosine and sine of the grid's angles, the same for every engine.
struct GridAngles {
    double c[kEqFreqGridSize];
    double s[kEqFreqGridSize];
};

const GridAngles& Angles()
{
    // Built on the first call and kept, so the trigonometry is paid for once and not on each drag
    // step.
    static const GridAngles angles = [] {
        GridAngles a;
        for (int k = 0; k < kEqFreqGridSize; ++k) {
            const double w = kTwoPi * g_EqFreqGrid[k] / kDspRate;
            a.c[k] = std::cos(w);
            a.s[k] = std::sin(w);
        }
        return a;
    }();
    return angles;
}

int Clamp(int v, int lo, int hi)
{
    return v < lo ? lo : (v > hi ? hi : v);
}

void SideResponse(const CrossoverSections& sections, double* out)
{
    if (sections.flat) {
        for (int k = 0; k < kEqFreqGridSize; ++k)
            out[k] = 0.0;
        return;
    }
    Biquad used[kCrossoverSlots];
    int count = 0;
    for (const Biquad& q : sections.slot) {
        if (!q.IsEmpty())
            used[count++] = Normalised(q);
    }
    // The sum of the sections' dB values, taken as one logarithm of the product of their
    // power ratios.
    const GridAngles& a = Angles();
    // Two sections with a power ratio of 0.5 each give 0.25, so one logarithm yields -6.02 dB.
    // With no section in use the ratio stays 1 and the side is 0 dB.
    for (int k = 0; k < kEqFreqGridSize; ++k) {
        double ratio = 1.0;
        for (int i = 0; i < count; ++i)
            ratio *= SectionPowerRatio(used[i], a.c[k], a.s[k]);
        out[k] = 10.0 * std::log10(ratio);
    }
}

} // namespace

EQFilter::EQFilter(QObject* parent)
    : QObject(parent)
{
    // No grid index is negative, so the first BandResponse of each band cannot match its key and
    // fills the array.
    for (int& key : m_bandKeyIndex)
        key = -1;
    m_curve.reserve(kEqFreqGridSize);
}

void EQFilter::Setup(const QRect& plot, int channel, int kind)
{
    m_h = plot.bottom() - plot.top() + 1;
    m_w = plot.right() - plot.left() + 1;
    m_channel = channel;
    m_kind = kind;
    // The 0 dB row: a plot 240 high gives 120, plus the top margin 130.
    m_baseline = GainToY(0, m_h) + kPlotTop;
    m_outline[0] = QPointF(kPlotLeft, m_baseline);
    m_outline[kOutlineSize - 1] = QPointF(m_w + kPlotLeft, m_baseline);
    // Grid columns depend on the width alone, so they are set here and Recompute only fills in the
    // y values. Outline slot 0 is the left baseline point, hence i + 1.
    for (int i = 0; i < kEqFreqGridSize; ++i) {
        m_gridX[i] = FreqToXF(g_EqFreqGrid[i], m_w) + kPlotLeft;
        m_outline[i + 1].setX(m_gridX[i]);
    }
    Reload();
}

void EQFilter::Reload()
{
    ReadModel();
    for (int band = 0; band < m_bandCount; ++band)
        LayoutBandHandles(band);
    LayoutCrossoverHandles();
    Recompute();
}

// The band count must fit the kind, which holds only once ReadModel has run for it. Edits test
// this before they touch program bytes.
bool EQFilter::HasModel() const
{
    if (m_kind == kOutputKind)
        return m_channel >= 0 && m_channel < kOutputCount && m_bandCount == kOutputBandCount;
    return m_kind == kInputKind && m_bandCount == kInputBandCount;
}

uint8_t* EQFilter::BandItem(ProgramBlock& p, int channel, int band) const
{
    if (m_kind == kInputKind)
        return p.music.bytes + kItemSize * band;
    return BandBytes(p, channel, band);
}

uint8_t* EQFilter::CrossoverItem(ProgramBlock& p, int channel) const
{
    if (m_kind == kInputKind)
        return p.music.bytes + kMusicHpFreq;
    return OutputBytes(p, channel) + kOutHpFreq;
}

// Values from the unit or a file may be anything: frequencies and bandwidth indices are
// limited to their ranges so that drawing and table look-ups stay defined.
void EQFilter::ReadModel()
{
    if (m_kind == kOutputKind && m_channel >= 0 && m_channel < kOutputCount) {
        m_bandCount = kOutputBandCount;
    } else if (m_kind == kInputKind) {
        m_bandCount = kInputBandCount;
    } else {
        return;
    }
    // The crossover handles are numbered straight after the bands, so one point index addresses
    // both kinds.
    m_hpIndex = m_bandCount;
    m_lpIndex = m_bandCount + 1;
    for (int band = 0; band < m_bandCount; ++band) {
        const uint8_t* item = BandItem(g_LiveProgram, m_channel, band);
        m_bandFreq[band] = Clamp(ReadS16(item + kBandFreq), 20, 20000);
        m_bandGain[band] = ReadS16(item + kBandGain);
        m_bandWidth[band] = Clamp(ReadS16(item + kBandWidth), 0, kQTableSize - 1);
    }
    // Eight bytes: high-pass frequency, type and slope, then the same for the low-pass from byte
    // 4.
    const uint8_t* x = CrossoverItem(g_LiveProgram, m_channel);
    m_hpFreq = Clamp(ReadS16(x), 20, 20000);
    m_hpType = x[2];
    m_hpSlope = x[3];
    m_lpFreq = Clamp(ReadS16(x + 4), 20, 20000);
    m_lpType = x[6];
    m_lpSlope = x[7];
}

void EQFilter::HighPassResponse()
{
    SideResponse(HighPassSections(m_hpFreq, m_hpType, m_hpSlope), m_hpDb);
}

void EQFilter::LowPassResponse()
{
    SideResponse(LowPassSections(m_lpFreq, m_lpType, m_lpSlope), m_lpDb);
}

void EQFilter::BandResponse(int band)
{
    if (!ValidBand(band))
        return;
    // The key holds the nearest grid point, not the frequency itself, so a move within one grid
    // step reuses the array.
    const int index = NearestFreqIndex(m_bandFreq[band]);
    const int gain = m_bandGain[band];
    const int width = m_bandWidth[band];
    if (m_bandKeyIndex[band] == index && m_bandKeyGain[band] == gain && m_bandKeyWidth[band] == width)
        return;
    m_bandKeyIndex[band] = index;
    m_bandKeyGain[band] = gain;
    m_bandKeyWidth[band] = width;
    double* out = m_bandDb[band];
    // Raw gain counts tenths of a dB from 600, so 600 is 0 dB and needs no filter.
    if (gain == 600) {
        for (int k = 0; k < kEqFreqGridSize; ++k)
            out[k] = 0.0;
        return;
    }
    const Biquad q = Normalised(PeakingSection(g_EqFreqGrid[index], gain, width));
    const GridAngles& a = Angles();
    for (int k = 0; k < kEqFreqGridSize; ++k)
        out[k] = SectionDb(q, a.c[k], a.s[k]);
}

void EQFilter::Recompute()
{
    HighPassResponse();
    LowPassResponse();
    for (int band = 0; band < m_bandCount; ++band)
        BandResponse(band);

    for (int k = 0; k < kEqFreqGridSize; ++k)
        m_totalDb[k] = 0.0;
    for (int band = 0; band < m_bandCount; ++band) {
        const double* db = m_bandDb[band];
        for (int k = 0; k < kEqFreqGridSize; ++k)
            m_totalDb[k] += db[k];
    }
    m_curve.resize(kEqFreqGridSize);
    // Taken after the resize, which may move the storage; data() also detaches from copies a
    // caller still holds.
    QPointF* points = m_curve.data();
    for (int k = 0; k < kEqFreqGridSize; ++k) {
        m_totalDb[k] = m_totalDb[k] + m_hpDb[k] + m_lpDb[k];
        float y = GainToYF(m_totalDb[k], m_h) + kPlotTop;
        // A power ratio of 0 makes the total minus infinity; such a point is drawn on the
        // baseline.
        if (!std::isfinite(y))
            y = float(m_baseline);
        m_curveY[k] = y;
        points[k] = QPointF(m_gridX[k], y);
        m_outline[k + 1].setY(y);
    }
}
