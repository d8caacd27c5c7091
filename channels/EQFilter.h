/*
 * Keeps one channel's equaliser as members that are read from the program bytes, changed by mouse
 * edits and exposed to the graph through accessors. Setup comes first; Reload follows whenever
 * something else has changed the bytes. A drag sets its flags, calls SetGrip once, then DragBand,
 * DragQ or MoveCrossover for each pointer move. Those change the members, write the bytes back and
 * recompute, so the array pointers handed out show the new state without being fetched again.
 */
#pragma once
// Response engine and editing model of one equaliser: the magnitude response of a channel's
// bands and crossover on the 241-point grid, turned into plot coordinates, and the handle
// geometry and mouse edits that write back into g_LiveProgram. GUI thread only.
#include <QObject>
#include <QPointF>
#include <QPolygonF>
#include <QRect>
#include <QRectF>
#include <QString>

#include "model/ParameterModel.h"

class EQFilter : public QObject {
    Q_OBJECT
public:
    static constexpr int kOutputKind = 4;
    static constexpr int kInputKind = 3;
    // The per-band arrays have this size for both kinds, so kInputBandCount must not exceed it.
    static constexpr int kMaxBands = kOutputBandCount;
    static constexpr int kMaxPoints = kOutputBandCount + 2;
    // One extra point at each end puts the curve's ends on the baseline.
    static constexpr int kOutlineSize = kEqFreqGridSize + 2;
    static constexpr int kPlotLeft = 40;
    static constexpr int kPlotTop = 10;

    explicit EQFilter(QObject* parent = nullptr);

    // Response.
    void Setup(const QRect& plot, int channel, int kind);
    void Reload();
    // Refreshes the members only; handles and curve stay as they were until they are laid out and
    // recomputed.
    void ReadModel();
    void Recompute();
    void HighPassResponse();
    void LowPassResponse();
    void BandResponse(int band);

    // Handles and editing.
    void LayoutBandHandles(int band);
    void LayoutQHandles(int band);
    void LayoutCrossoverHandles();
    QString BandText(int point) const;
    void SetGrip(int x, int y, int point);
    // Returns 1 when frequency or gain changed, otherwise 0.
    int DragBand(int x, int y, int band);
    // The limit is a frequency in Hz: the high-pass may not go above it, the low-pass not below
    // it.
    bool MoveCrossover(int x, int y, int limit, int point);
    void WriteCrossover(int point);
    // Returns 0 only for an invalid band; without a held handle it changes nothing and still
    // returns 1.
    int DragQ(int x, int y, int band);
    void SetBandwidth(int band, double octaves);
    void SetGraphicMode(bool graphic, bool reset);
    void ResetBands();
    // False puts the default program's gains in place, true brings the saved ones back.
    void SetBypass(bool restore);

    // Geometry and values.
    int Kind() const { return m_kind; }
    int Channel() const { return m_channel; }
    int BandCount() const { return m_bandCount; }
    int HighPassIndex() const { return m_hpIndex; }
    int LowPassIndex() const { return m_lpIndex; }
    int PlotWidth() const { return m_w; }
    int PlotHeight() const { return m_h; }
    int Baseline() const { return m_baseline; }
    int BandFrequency(int band) const { return ValidBand(band) ? m_bandFreq[band] : 0; }
    int BandWidthIndex(int band) const { return ValidBand(band) ? m_bandWidth[band] : 0; }
    // An invalid band reports 600, which is 0 dB in raw units.
    int BandGain(int band) const { return ValidBand(band) ? m_bandGain[band] : 600; }
    int HighPassFrequency() const { return m_hpFreq; }
    int HighPassSlope() const { return m_hpSlope; }
    int HighPassType() const { return m_hpType; }
    int LowPassFrequency() const { return m_lpFreq; }
    int LowPassSlope() const { return m_lpSlope; }
    int LowPassType() const { return m_lpType; }

    // Responses in dB and pixels on the grid (kEqFreqGridSize entries each).
    const double* TotalDb() const { return m_totalDb; }
    const double* HighPassDb() const { return m_hpDb; }
    const double* LowPassDb() const { return m_lpDb; }
    // An invalid band yields the array of band 0, so the pointer is never null.
    const double* BandDb(int band) const { return m_bandDb[ValidBand(band) ? band : 0]; }
    const float* GridX() const { return m_gridX; }
    const float* CurveY() const { return m_curveY; }
    const QPolygonF& Curve() const { return m_curve; }
    // kOutlineSize points: (40, baseline), the curve, (W + 40, baseline).
    const QPointF* Outline() const { return m_outline; }

    QRectF HandleRect(int point) const { return ValidPoint(point) ? m_handle[point] : QRectF(); }
    QRectF LabelRect(int point) const { return ValidPoint(point) ? m_label[point] : QRectF(); }
    QRect LeftQHandle(int band) const { return ValidBand(band) ? m_leftQ[band] : QRect(); }
    QRect RightQHandle(int band) const { return ValidBand(band) ? m_rightQ[band] : QRect(); }
    QPoint HandleCentre(int point) const;

    // Drag state, read and written by the graph.
    int DragIndex() const { return m_dragIndex; }
    // Stored without a check; the initial -1 is no valid point.
    void SetDragIndex(int point) { m_dragIndex = point; }
    bool LeftDrag() const { return m_leftDrag; }
    void SetLeftDrag(bool on) { m_leftDrag = on; }
    bool RightDrag() const { return m_rightDrag; }
    void SetRightDrag(bool on) { m_rightDrag = on; }
    bool GraphicMode() const { return m_graphic; }
    bool BypassFlag() const { return m_bypass; }
    void SetBypassFlag(bool on) { m_bypass = on; }
    QPoint Grip() const { return QPoint(m_gripX, m_gripY); }

private:
    bool ValidBand(int band) const { return band >= 0 && band < m_bandCount; }
    // Before a model is read m_lpIndex is 0, so without the band count test point 0 would pass.
    bool ValidPoint(int point) const { return point >= 0 && point <= m_lpIndex && m_bandCount > 0; }
    bool HasModel() const;
    uint8_t* BandItem(ProgramBlock& p, int channel, int band) const;
    uint8_t* CrossoverItem(ProgramBlock& p, int channel) const;
    QPoint BandPoint(int band) const;
    double QHandleCentreX(int band, bool left) const;
    void ResetChannelBands(int channel);
    void BypassChannel(int channel, bool restore);
    void ShiftLinkedGains(int band, int delta);
    void ShiftLinkedCrossover(bool highPass, int delta);

    int m_kind = 0;
    int m_channel = 0;
    int m_bandCount = 0;
    int m_hpIndex = 0;
    int m_lpIndex = 0;
    int m_bandFreq[kMaxBands] = {};
    int m_bandWidth[kMaxBands] = {};
    int m_bandGain[kMaxBands] = {};
    int m_hpFreq = 20, m_hpSlope = 0, m_hpType = 0; // both sides off until a model is read
    int m_lpFreq = 20000, m_lpSlope = 0, m_lpType = 0;
    int m_w = 0;
    int m_h = 0;
    int m_baseline = 0;

    float m_gridX[kEqFreqGridSize] = {};
    double m_hpDb[kEqFreqGridSize] = {};
    double m_lpDb[kEqFreqGridSize] = {};
    // Kept between recomputes; a row is valid for the parameters in its three keys.
    double m_bandDb[kMaxBands][kEqFreqGridSize] = {};
    double m_totalDb[kEqFreqGridSize] = {};
    float m_curveY[kEqFreqGridSize] = {};
    QPolygonF m_curve;
    QPointF m_outline[kOutlineSize];

    // Parameters each band's response array was last computed for (-1: never).
    int m_bandKeyIndex[kMaxBands];
    int m_bandKeyGain[kMaxBands] = {};
    int m_bandKeyWidth[kMaxBands] = {};

    QRectF m_handle[kMaxPoints];
    QRectF m_label[kMaxPoints];
    QRect m_leftQ[kMaxBands];
    QRect m_rightQ[kMaxBands];
    int m_dragIndex = -1;
    bool m_leftDrag = false;
    bool m_rightDrag = false;
    // Pointer position minus the centre of the held point, in whole pixels.
    int m_gripX = 0;
    int m_gripY = 0;
    double m_qGripX = 0.0; // pointer x minus the exact centre of the held bandwidth handle
    // While true, DragBand changes the gain only and leaves the frequency alone.
    bool m_graphic = true;
    // While true, BandText shows every band's gain as 0.0.
    bool m_bypass = false;
};
