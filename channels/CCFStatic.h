#pragma once
// Response-curve graph of the main page: the selected output's response filled and stroked,
// the curves of the other outputs marked in g_ChannelLineShown, a disc per band and per
// crossover side, and mouse editing through the channel's EQFilter, which writes
// g_LiveProgram. eqChanged(point, false) follows every edit. While g_DataLocked is set only
// the grid and a flat line are drawn. GUI thread only.
#include <QColor>
#include <QFont>
#include <QImage>
#include <QLabel>
#include <QPainterPath>
#include <QPixmap>
#include <QPolygonF>
#include <QRect>
#include <QString>
#include <memory>

#include "channels/CurveLayers.h"
#include "channels/EQFilter.h"
#include "model/ParameterModel.h"

class Circlewidget;
class QPainter;

class CCFStatic : public QLabel {
    Q_OBJECT
public:
    explicit CCFStatic(QWidget* parent = nullptr);
    ~CCFStatic() override;

    // Size, kind (4 output, 3 input) and channel; the plot runs from (40, 10) to
    // (width - 15, height - 30). No repaint.
    void Setup(const QRect& area, int kind, int channel);
    // Selects a point (-1 none), re-reads the model and repaints.
    void UpdateCurve(int select);
    // As UpdateCurve, through a full engine Setup.
    void ReSetup(int select);
    void SetGraphicMode(bool graphic, bool reset);
    void ResetEQ();
    void SetBypass(bool restore);
    void SetBypassFlag(bool on);
    bool BypassFlag() const;
    void ClearHoveredPoint() { m_hovered = -1; }
    void SetBandDiscsHidden(bool hidden) { m_hideBandDiscs = hidden; }
    void SetCrossoverDiscsHidden(bool hidden) { m_hideCrossoverDiscs = hidden; }
    void EmitChanged(int point) { emit eqChanged(point, false); }

    int Kind() const { return m_kind; }
    int Channel() const { return m_channel; }
    QRect PlotRect() const { return m_plot; }
    int SelectedPoint() const { return m_selected; }
    int HoveredPoint() const { return m_hovered; }
    bool GraphicMode() const { return m_graphic; }
    const EQFilter& Engine() const { return *m_main; }
    const QPainterPath& CurvePath() const { return m_curvePath; }
    Circlewidget* Ring() const { return m_ring; }
    const QFont& DiscFont() const { return m_discFont; }
    // Where the gain axis text i (0 "+12" .. 8 "-12") is drawn: left of the plot and clear
    // of the crossover markers beside it.
    QRect DbTextRect(int i) const;
    // Where the selected point's text is drawn; empty when no point is selected.
    QRect PointTextRect() const;

    // Off: every paint recomputes and strokes each other curve and rescales the logo, for
    // measuring what the caches save.
    void SetCachesEnabled(bool on) { m_cachesOn = on; }

signals:
    void eqChanged(int point, bool updateEQMap);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    enum class HitKind { None, Band, Bandwidth, Crossover };
    struct Hit {
        int point = -1;
        HitKind kind = HitKind::None;
        bool left = false; // a bandwidth hit on the left handle
    };
    // Model bytes one curve comes from: the band items and the crossover item.
    static constexpr int kSourceBytes = (kOutputBandCount + 1) * kItemSize;
    // Another shown channel's curve with the engine it was computed by, which keeps the
    // responses of the bands that did not change.
    struct OtherCurve {
        bool valid = false;
        int kind = 0;
        QSize plot;
        uint8_t source[kSourceBytes] = {};
        QPainterPath path;
        QPainterPath stroke; // what is stroked: the path's parts that reach the plot
        std::unique_ptr<EQFilter> engine;
    };

    Hit HitTest(const QPoint& p) const;
    bool ShowsBandwidthHandles() const;
    void DrawGrid(QPainter& painter);
    void DrawLocked(QPainter& painter);
    void DrawCurves(QPainter& painter);
    void DrawBandMarker(QPainter& painter, int point, bool notSelected);
    QRectF TextRect(const QRectF& box, const QString& text) const;
    const QPixmap& ScaledLogo();
    bool RefreshOtherCurve(int channel);
    void RefreshCurrentCurve();
    void UpdateCurveLayers(bool currentLayered);
    static bool LayersBlendAsDrawn(QPainter& painter);
    QList<QRect> AxisTextCovers() const;
    QRect DbTextRect(int i, const QList<QRect>& covers) const;
    void DrawLayer(QPainter& painter, const QImage& layer, const std::vector<QRect>& reach);
    void DrawOtherCurves(QPainter& painter);
    void DrawCurrentCurve(QPainter& painter, const QColor& colour);
    QPainterPath PlotPart(const QPainterPath& path) const;
    int SourceBytes(int channel, uint8_t* out) const;
    void PlaceRing(const QRect& rect, const QString& text);

    int m_kind = EQFilter::kOutputKind;
    int m_channel = 0;
    int m_bandCount = 0;
    int m_hpIndex = 0;
    int m_lpIndex = 0;
    QRect m_plot;
    QRect m_clip;
    int m_width = 0;
    int m_height = 0;
    double m_gridFreq[27] = {};
    double m_gridX[27] = {};
    int m_selected = -1;
    int m_hovered = -1;
    bool m_changed = false;
    bool m_graphic = false;
    bool m_hideBandDiscs = false;
    bool m_hideCrossoverDiscs = false;
    QColor m_gridColor{"#2b415b"};
    QColor m_textColor{"#c3c3c3"};
    QColor m_discColor{"#324c63"};
    QColor m_captionColor{"#fff"};
    QColor m_selectColor{"#399efc"};
    QColor m_bandTextColor{"#ffffff"};
    QFont m_discFont;
    QString m_dbTexts[9];
    QPixmap m_logo;
    QPixmap m_scaledLogo;
    QSize m_scaledLogoFor;
    QPainterPath m_curvePath;
    QPainterPath m_curveStroke;
    QPolygonF m_curvePathFrom;
    OtherCurve m_others[kOutputCount];
    // The other curves as last drawn (layers 0..5, the current channel's hidden) and the
    // current curve (layer 6); the channels shown besides the current one.
    static constexpr int kCurrentLayer = kOutputCount;
    CurveLayers m_layers{kOutputCount + 1};
    bool m_othersShown[kOutputCount] = {};
    bool m_cachesOn = true;
    bool m_strokeOthers = false; // this paint strokes the other curves straight onto the picture
    EQFilter* m_main = nullptr;
    EQFilter* m_other = nullptr;
    Circlewidget* m_ring = nullptr;
    QRect m_ringRect;
    QString m_ringText;
};
