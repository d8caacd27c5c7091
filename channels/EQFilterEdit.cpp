// Handle geometry and mouse editing of EQFilter.
#include <cmath>

#include "channels/EQFilter.h"
#include "channels/EqPlotMaps.h"
#include "model/ByteOrder.h"
#include "model/SpeakerRules.h"
#include "model/UiScale.h"

namespace {

// Raw gain limits in tenths of a dB around 600: 480 is -12 dB and 720 is +12 dB.
constexpr int kMinBandGain = 480;
constexpr int kMaxBandGain = 720;

int Clamp(int v, int lo, int hi)
{
    return v < lo ? lo : (v > hi ? hi : v);
}

// The frequency at plot column x, 20..20000 Hz, not truncated to whole hertz.
double PlotFrequency(double x, int w)
{
    // Three decades span the plot, and the integer division has to match the one in FreqToX. With
    // w = 600, column 200 is 200 Hz.
    const int decade = w / 3;
    if (decade <= 0)
        return x > 0 ? 20000.0 : 20.0;
    const double f = 20.0 * std::pow(10.0, x / decade);
    // Written so that a NaN fails both comparisons and ends as 20 Hz.
    return f > 20000.0 ? 20000.0 : (f >= 20.0 ? f : 20.0);
}

bool IsLinked(int a, int b)
{
    // A channel is not linked to itself, since callers handle the edited channel separately.
    return a != b && g_LinkGroup[a] == g_LinkGroup[b];
}

// Half the side of a round marker less its middle pixel: 8 of 17 at scale 1.0.
int MarkerHalf() { return qMax(1, ScaleTrunc(8)); }
// Always odd, so the marker has a middle pixel; the smallest one is 3 wide.
int MarkerSide() { return 2 * MarkerHalf() + 1; }

} // namespace

QPoint EQFilter::HandleCentre(int point) const
{
    const QRectF r = HandleRect(point);
    // Corners are cut to whole pixels before averaging: x 100 and width 17 give (100 + 117) / 2 =
    // 108, the marker's middle pixel.
    return QPoint((int(r.x()) + int(r.x() + r.width())) / 2, (int(r.y()) + int(r.y() + r.height())) / 2);
}

QPoint EQFilter::BandPoint(int band) const
{
    return QPoint(FreqToX(m_bandFreq[band], m_w) + kPlotLeft,
                  GainToY(RawGainToDb(m_bandGain[band]), m_h) + kPlotTop);
}

void EQFilter::LayoutBandHandles(int band)
{
    if (!ValidBand(band))
        return;
    const int x = FreqToX(m_bandFreq[band], m_w);
    const int y = GainToY(RawGainToDb(m_bandGain[band]), m_h);
    const int half = MarkerHalf();
    // The marker is kept inside the plot vertically. With h = 240 and half = 8, a gain of -12 dB
    // lies on row 240, so the marker moves up to rows 224..240. BandPoint still gives the unmoved
    // point.
    int top = qMax(y - half, 0);
    int bottom = top + 2 * half;
    if (bottom > m_h) {
        top = m_h - 2 * half;
        bottom = m_h;
    }
    const int left = qMax(x - half, -half);
    m_handle[band] = QRectF(left + kPlotLeft, top + kPlotTop, MarkerSide(), MarkerSide());

    // The label sits 30 px below the marker, as the marker's own position adds a margin of 10.
    // Near the bottom edge it goes 30 px above instead.
    int y1 = top + 40, y2 = bottom + 40;
    if (bottom + 10 >= m_h - 15) {
        y1 = top - 20;
        y2 = bottom - 20;
    }
    // Horizontally the label is centred on the band (x - 48 to x + 128 around x + 40), except near
    // an edge, where it stays at a fixed place inside the plot.
    int x1 = 40, x2 = 177;
    if (x + 87 >= m_w) {
        x1 = m_w - 120;
        x2 = m_w + 40;
    } else if (x + 32 > 99) {
        x1 = x - 48;
        x2 = x + 128;
    }
    m_label[band] = QRectF(QPointF(x1, y1), QPointF(x2, y2));
    // Has to follow the assignment of m_handle, from which the bandwidth handles take their
    // height.
    LayoutQHandles(band);
}

void EQFilter::LayoutQHandles(int band)
{
    if (!ValidBand(band))
        return;
    const double f = m_bandFreq[band];
    // Index i stands for 0.01 * i + 0.05 octaves, half of it on each side. Index 95 is one octave,
    // so a band at 1000 Hz has its edges near 707 and 1414 Hz.
    const double half = (0.01 * m_bandWidth[band] + 0.05) / 2;
    // 9.5 px beyond the marker's edge, above or below it.
    const double apart = m_handle[band].height() / 2 + 9.5;
    double cy = m_handle[band].y() + m_handle[band].height() / 2;
    // Puts the handles on the side of the marker that faces the 0 dB line: below it for a gain of
    // 0 or more, above it for a cut.
    cy += RawGainToDb(m_bandGain[band]) >= 0 ? apart : -apart;
    const int yTop = int(cy - 3);
    const int yBottom = int(cy + 3);
    // The rectangle is 7 px wide, so its centre is 3 px further right: 47 + 3 is the left margin
    // of 40 plus 10 px outside the band edge. The left handle mirrors this with 33 - 3 = 30.
    // QHandleCentreX relies on the same 10 px.
    const int xr = FreqToX(int(f * std::pow(2.0, half)), m_w) + 47;
    m_rightQ[band] = QRect(QPoint(xr, yTop), QPoint(xr + 6, yBottom));
    const int xl = FreqToX(f / std::pow(2.0, half), m_w) + 33;
    m_leftQ[band] = QRect(QPoint(xl - 6, yTop), QPoint(xl, yBottom));
}

void EQFilter::LayoutCrossoverHandles()
{
    if (m_bandCount <= 0)
        return;
    const int xH = FreqToX(m_hpFreq, m_w);
    // The crossover handles stay on fixed rows and move only sideways. At -6 and -9 dB they lie on
    // different rows, 180 and 210 in a plot 240 high, so they can be told apart when both
    // frequencies meet.
    const int yH = GainToY(-6, m_h);
    const int xL = FreqToX(m_lpFreq, m_w);
    const int yL = GainToY(-9, m_h);
    const int half = MarkerHalf();
    int hl = qMax(xH - half, -half);
    if (hl + 2 * half > m_w + half)
        hl = m_w - half;
    int ll = xL - half;
    if (xL + half > m_w + half)
        ll = m_w - half;
    m_handle[m_hpIndex] = QRectF(hl + kPlotLeft, yH + kPlotTop, MarkerSide(), MarkerSide());
    m_handle[m_lpIndex] = QRectF(ll + kPlotLeft, yL + kPlotTop, MarkerSide(), MarkerSide());

    auto label = [this](const QRectF& handle, int y1, int y2) {
        // A label that would run past the plot's right end is set against that end instead.
        if (m_w + 40 < handle.x() + 67)
            return QRectF(QPointF(m_w - 26, y1), QPointF(m_w + 40, y2));
        return QRectF(QPointF(handle.x(), y1), QPointF(handle.x() + 67, y2));
    };
    m_label[m_hpIndex] = label(m_handle[m_hpIndex], yH - 45, yH + 52);
    m_label[m_lpIndex] = label(m_handle[m_lpIndex], yL - 45, yL + 47);
}

QString EQFilter::BandText(int point) const
{
    if (!HasModel())
        return QString();
    if (point == m_hpIndex || point == m_lpIndex) {
        // Crossover text comes from the program bytes, not from the members; the low-pass half
        // begins 4 bytes on.
        const uint8_t* x = CrossoverItem(g_LiveProgram, m_channel) + (point == m_lpIndex ? 4 : 0);
        // A slope byte of 8 means this side is off, so no frequency is shown.
        if (x[3] == 8)
            return tr("关闭");
        return QString::number(ReadS16(x)) + QStringLiteral("Hz");
    }
    if (!ValidBand(point))
        return QString();
    const double gain = double(RawGainToDb(m_bandGain[point]));
    const QString db = m_bypass ? QStringLiteral("0.0") : QString::number(gain, 'f', 1);
    // The table look-up stays in range because ReadModel and SetBandwidth both limit the index.
    return QString::number(m_bandFreq[point]) + QStringLiteral("Hz  ")
        + QString::number(g_QTable[m_bandWidth[point]], 'f', 3) + QStringLiteral("Q  ") + db
        + QStringLiteral("dB");
}

// A band's grip is taken from the band's own point, so that a handle pushed inside the plot
// at either end does not move the band when the press begins a drag. While a bandwidth
// handle is held (the drag flags are set before the grip), the grip is taken from its centre.
void EQFilter::SetGrip(int x, int y, int point)
{
    QPoint centre;
    if (ValidBand(point) && (m_leftDrag || m_rightDrag)) {
        centre = (m_leftDrag ? m_leftQ[point] : m_rightQ[point]).center();
        // Kept as a fraction besides the whole-pixel grip, because the handle's rectangle is
        // rounded and DragQ needs the exact centre.
        m_qGripX = x - QHandleCentreX(point, m_leftDrag);
    } else if (ValidBand(point))
        centre = BandPoint(point);
    else if (ValidPoint(point))
        centre = HandleCentre(point);
    else
        centre = QPoint(x, y);
    // With no valid point the centre is the pointer itself, so the grip is 0.
    m_gripX = x - centre.x();
    m_gripY = y - centre.y();
}

int EQFilter::DragBand(int x, int y, int band)
{
    if (!ValidBand(band) || !HasModel())
        return 0;
    const int row = Clamp(y - m_gripY - kPlotTop, 0, m_h);
    const int oldFreq = m_bandFreq[band];
    const int oldGain = m_bandGain[band];

    int freq = oldFreq;
    if (!m_graphic) {
        const int column = Clamp(x - m_gripX - kPlotLeft, 0, m_w);
        // A column covers several frequencies, so the old one is kept while the column is the
        // same. With w = 600, 1000 Hz lies in column 339, which maps back to 990 Hz.
        if (column != FreqToX(oldFreq, m_w))
            freq = XToFreq(column, m_w);
    }
    // The pointer on the band's own row keeps the gain; any other row gives the row's gain
    // to 0.1 dB, so that the whole range -12..+12 dB is reachable.
    int gain = oldGain;
    if (row != GainToY(RawGainToDb(oldGain), m_h)) {
        const double v = double(YToGain(row, m_h));
        // Row 90 of 240 is +3 dB, which gives raw 630.
        gain = Clamp(int(std::lround(v * 10.0)) + 600, kMinBandGain, kMaxBandGain);
    }
    // Cleared even if the band turns out unchanged, so BandText shows the real gain again.
    m_bypass = false;

    // Handles and response already match an unchanged band.
    if (freq == oldFreq && gain == oldGain)
        return 0;
    m_bandFreq[band] = freq;
    m_bandGain[band] = gain;
    uint8_t* item = BandItem(g_LiveProgram, m_channel, band);
    // Taken before the new gain is written; afterwards the difference would be 0 and linked
    // channels would not follow.
    const int delta = gain - ReadS16(item + kBandGain);
    WriteS16(item + kBandGain, gain);
    WriteS16(item + kBandFreq, freq);
    if (m_kind == kOutputKind && delta != 0)
        ShiftLinkedGains(band, delta);
    LayoutBandHandles(band);
    Recompute();
    return 1;
}

void EQFilter::ShiftLinkedGains(int band, int delta)
{
    for (int ch = 0; ch < kOutputCount; ++ch) {
        if (!IsLinked(ch, m_channel))
            continue;
        uint8_t* item = BandBytes(g_LiveProgram, ch, band) + kBandGain;
        // Linked channels move by the same amount and so keep their offsets, until one reaches a
        // limit: 710 + 20 stops at 720.
        WriteS16(item, Clamp(ReadS16(item) + delta, kMinBandGain, kMaxBandGain));
    }
}

bool EQFilter::MoveCrossover(int x, int /*y*/, int limit, int point)
{
    if (!HasModel() || (point != m_hpIndex && point != m_lpIndex))
        return false;
    // The pointer still on the handle's own column keeps the frequency.
    const int column = qMin(x - m_gripX - kPlotLeft, m_w);
    const int current = point == m_hpIndex ? m_hpFreq : m_lpFreq;
    if (column == FreqToX(current, m_w))
        return false;
    const int f = XToFreq(column, m_w);
    if (point == m_hpIndex) {
        if (f == m_hpFreq)
            return false;
        // The limit is applied before the range, so the result is within 20..20000 whatever limit
        // was passed.
        m_hpFreq = Clamp(qMin(f, limit), 20, 20000);
    } else {
        if (f == m_lpFreq)
            return false;
        m_lpFreq = Clamp(qMax(f, limit), 20, 20000);
    }
    LayoutCrossoverHandles();
    Recompute();
    // Writes the member set above, so it must come after the frequency is updated.
    WriteCrossover(point);
    return true;
}

void EQFilter::WriteCrossover(int point)
{
    if (!HasModel() || (point != m_hpIndex && point != m_lpIndex))
        return;
    const bool highPass = point == m_hpIndex;
    uint8_t* x = CrossoverItem(g_LiveProgram, m_channel) + (highPass ? 0 : 4);
    const int value = highPass ? m_hpFreq : m_lpFreq;
    // The old value is limited as in ReadModel, so linked channels move by the change the user
    // saw. A stored 0 is shown as 20, and a drag to 30 shifts them by 10, not 30. It has to be
    // read before the write below.
    const int delta = value - Clamp(ReadS16(x), 20, 20000);
    WriteS16(x, value);
    if (m_kind == kOutputKind && delta != 0)
        ShiftLinkedCrossover(highPass, delta);
}

void EQFilter::ShiftLinkedCrossover(bool highPass, int delta)
{
    for (int ch = 0; ch < kOutputCount; ++ch) {
        if (!IsLinked(ch, m_channel))
            continue;
        uint8_t* bytes = OutputBytes(g_LiveProgram, ch);
        const int hp = ReadS16(bytes + kOutHpFreq);
        const int lp = ReadS16(bytes + kOutLpFreq);
        // Each linked channel stops at its own other side. With high-pass 900 and low-pass 1000, a
        // shift of +300 on the high-pass ends at 1000, and -300 on the low-pass ends at 900.
        if (highPass)
            WriteS16(bytes + kOutHpFreq, qMin(Clamp(hp + delta, 20, 20000), lp));
        else
            WriteS16(bytes + kOutLpFreq, qMax(qMin(lp + delta, 20000), qMax(hp, 20)));
    }
}

// Centre of a band's bandwidth handle before rounding to pixels: 10 px outside the band
// edge f * 2^(+-half) it stands for.
double EQFilter::QHandleCentreX(int band, bool left) const
{
    const double f = m_bandFreq[band];
    const double edge = std::pow(2.0, (0.01 * m_bandWidth[band] + 0.05) / 2);
    // Uses the unrounded map, so that a drag is not quantised to the drawn pixel positions.
    return left ? FreqToXF(f / edge, m_w) + kPlotLeft - 10 : FreqToXF(f * edge, m_w) + kPlotLeft + 10;
}

// The held handle's centre follows the pointer less the press's grip, and the band edge
// lies 10 px inside it, to the fraction of a pixel: a pointer back where it was pressed
// gives the bandwidth the press found.
int EQFilter::DragQ(int x, int /*y*/, int band)
{
    if (!ValidBand(band))
        return 0;
    const double centre = x - m_qGripX - kPlotLeft;
    // How far the held edge lies from the band's frequency, as a factor. Dragging a handle across
    // the band makes it less than 1, which SetBandwidth turns into the narrowest width. The
    // frequency is at least 20, so the division is defined.
    double ratio;
    if (m_leftDrag)
        ratio = m_bandFreq[band] / PlotFrequency(centre + 10, m_w);
    else if (m_rightDrag)
        ratio = PlotFrequency(centre - 10, m_w) / m_bandFreq[band];
    else
        return 1;
    // The factor covers half the bandwidth, so its base-2 logarithm is doubled: a factor of 1.414
    // is one octave.
    SetBandwidth(band, 2.0 * std::log10(ratio) / std::log10(2.0));
    return 1;
}

void EQFilter::SetBandwidth(int band, double octaves)
{
    if (!ValidBand(band))
        return;
    int index;
    // Inverse of 0.01 * index + 0.05. One octave gives 95.05 and is cut to 95; the added 0.05
    // absorbs rounding that would otherwise leave 94. The negated comparison also sends NaN to
    // index 0.
    if (octaves > 3)
        index = kQTableSize - 1;
    else if (!(octaves >= 0.05))
        index = 0;
    else
        index = int((octaves - 0.05) / 0.01 + 0.05);
    m_bandWidth[band] = index;
    // Without a model the width changes in the members only and no bytes are written.
    if (HasModel())
        WriteS16(BandItem(g_LiveProgram, m_channel, band) + kBandWidth, index);
    LayoutQHandles(band);
    Recompute();
}

void EQFilter::SetGraphicMode(bool graphic, bool reset)
{
    m_graphic = graphic;
    if (reset)
        ResetBands();
}

void EQFilter::ResetChannelBands(int channel)
{
    for (int band = 0; band < m_bandCount; ++band) {
        const uint8_t* factory = BandItem(g_DefaultProgram, channel, band);
        uint8_t* live = BandItem(g_LiveProgram, channel, band);
        // Copies the first six bytes of the item; anything after them keeps its live value.
        for (int i = 0; i < 6; ++i)
            live[i] = factory[i];
        const int gain = ReadS16(factory + kBandGain);
        // The backup takes the factory gain too, so a later restore does not bring back gains from
        // before the reset.
        WriteS16(BandItem(g_EqBypassBackup, channel, band) + kBandGain, gain);
        if (m_kind == kOutputKind)
            WriteS16(BandItem(g_BandBypassBackup, channel, band) + kBandGain, gain);
    }
}

void EQFilter::ResetBands()
{
    if (!HasModel())
        return;
    ResetChannelBands(m_channel);
    // Linked outputs get their own factory values, not a shift as in a drag.
    if (m_kind == kOutputKind) {
        for (int ch = 0; ch < kOutputCount; ++ch) {
            if (IsLinked(ch, m_channel))
                ResetChannelBands(ch);
        }
    }
    // The bytes were changed behind the members, so they are read again and everything is redrawn
    // from them.
    Reload();
}

void EQFilter::BypassChannel(int channel, bool restore)
{
    for (int band = 0; band < m_bandCount; ++band) {
        uint8_t* live = BandItem(g_LiveProgram, channel, band) + kBandGain;
        uint8_t* backup = BandItem(g_EqBypassBackup, channel, band) + kBandGain;
        if (restore) {
            WriteS16(live, ReadS16(backup));
            continue;
        }
        // The live gain must be saved before the default one overwrites it below.
        WriteS16(backup, ReadS16(live));
        if (m_kind == kOutputKind)
            WriteS16(BandItem(g_BandBypassBackup, channel, band) + kBandGain, ReadS16(live));
        // Bypass uses the default program's gain for the band, not a fixed 0 dB.
        WriteS16(live, ReadS16(BandItem(g_DefaultProgram, channel, band) + kBandGain));
    }
}

void EQFilter::SetBypass(bool restore)
{
    if (!HasModel())
        return;
    BypassChannel(m_channel, restore);
    if (m_kind == kOutputKind) {
        for (int ch = 0; ch < kOutputCount; ++ch) {
            if (IsLinked(ch, m_channel))
                BypassChannel(ch, restore);
        }
    }
    // Set before Reload, which does not touch the flag; it takes the changed gains into the
    // members and the curve.
    m_bypass = !restore;
    Reload();
}
