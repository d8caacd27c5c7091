#pragma once
// Curves stroked with a 2-pixel antialiased pen, each into a transparent image of its own
// that is drawn again only when its path, colour or geometry changed. Changed curves are
// stroked on several threads at once. A stroke onto transparent keeps the colour times the
// coverage, so laying a layer over a picture (source-over, opaque colours) blends each pixel
// as the stroke itself would have. A layer keeps, band of rows by band of rows, the span its
// stroke can reach: only those spans are cleared and laid over, the rest of it stays
// transparent.
#include <QColor>
#include <QImage>
#include <QPainterPath>
#include <QRect>
#include <QSize>
#include <vector>

class CurveLayers {
public:
    explicit CurveLayers(int count);

    // Image size in device pixels, their device pixel ratio, and the clip in logical pixels
    // that every stroke keeps to. A change draws every curve again.
    void SetGeometry(const QSize& size, qreal ratio, const QRect& clip);
    // The curve's path and colour, or hidden (path null). A layer is drawn again when its
    // path or colour differs from the one it holds, hidden meanwhile or not.
    void SetCurve(int index, const QPainterPath* path, const QColor& colour);
    // True when the layer holds this path in this colour, drawn.
    bool Holds(int index, const QPainterPath& path, const QColor& colour) const;
    // True when some shown layer waits to be drawn.
    bool AnyDirty() const;
    // Draws the changed curves.
    void Update();
    // One layer as of the last Update; null while hidden.
    QImage Image(int index) const;
    // The device pixels of one layer that may not be transparent.
    const std::vector<QRect>& Reach(int index) const;

private:
    struct Layer {
        QImage image;
        QPainterPath path;
        QColor colour;
        std::vector<QRect> reach;
        bool shown = false;
        bool dirty = true;
    };

    void Draw(Layer& layer) const;
    QRect DeviceClip() const;
    std::vector<QRect> ReachOf(const QPainterPath& path) const;

    std::vector<Layer> m_layers;
    QSize m_size;
    qreal m_ratio = 1.0;
    QRect m_clip;
};
