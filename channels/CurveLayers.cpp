#include "channels/CurveLayers.h"

#include <QPainter>
#include <QPen>
#include <QtMath>
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

#include "channels/ParallelJobs.h"

namespace {

// The height of the bands of rows in which a stroke's reach is kept.
constexpr int kBandRows = 16;

// Makes the pixels of the rects within rows top .. bottom - 1 transparent.
void ClearRects(uchar* bits, int bytesPerLine, const std::vector<QRect>& rects, int top, int bottom)
{
    for (const QRect& r : rects) {
        const int first = std::max(r.top(), top);
        const int last = std::min(r.bottom(), bottom - 1);
        for (int y = first; y <= last && r.width() > 0; ++y)
            std::memset(bits + y * bytesPerLine + r.left() * 4, 0, size_t(r.width()) * 4);
    }
}

QImage TransparentImage(const QSize& size, qreal ratio)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    return image;
}

} // namespace

CurveLayers::CurveLayers(int count) : m_layers(size_t(std::max(0, count))) {}

void CurveLayers::SetGeometry(const QSize& size, qreal ratio, const QRect& clip)
{
    if (size == m_size && ratio == m_ratio && clip == m_clip)
        return;
    m_size = size;
    m_ratio = ratio;
    m_clip = clip;
    for (Layer& layer : m_layers) {
        layer.image = QImage();
        layer.reach.clear();
        layer.dirty = true;
    }
}

void CurveLayers::SetCurve(int index, const QPainterPath* path, const QColor& colour)
{
    if (index < 0 || index >= int(m_layers.size()))
        return;
    Layer& layer = m_layers[size_t(index)];
    const bool shown = path != nullptr;
    layer.shown = shown;
    // A path that is the one held compares at once; another one element by element.
    if (shown && (layer.dirty || colour != layer.colour || *path != layer.path)) {
        layer.path = *path;
        layer.colour = colour;
        layer.dirty = true;
    }
}

bool CurveLayers::Holds(int index, const QPainterPath& path, const QColor& colour) const
{
    if (index < 0 || index >= int(m_layers.size()))
        return false;
    const Layer& layer = m_layers[size_t(index)];
    return !layer.dirty && !layer.image.isNull() && colour == layer.colour && path == layer.path;
}

bool CurveLayers::AnyDirty() const
{
    return std::any_of(m_layers.begin(), m_layers.end(), [](const Layer& l) { return l.shown && l.dirty; });
}

void CurveLayers::Update()
{
    std::vector<int> dirty;
    for (int i = 0; i < int(m_layers.size()); ++i)
        if (m_layers[size_t(i)].shown && m_layers[size_t(i)].dirty)
            dirty.push_back(i);
    RunParallel(int(dirty.size()), [&](int i) { Draw(m_layers[size_t(dirty[size_t(i)])]); });
}

QImage CurveLayers::Image(int index) const
{
    if (index < 0 || index >= int(m_layers.size()) || !m_layers[size_t(index)].shown)
        return QImage();
    return m_layers[size_t(index)].image;
}

const std::vector<QRect>& CurveLayers::Reach(int index) const
{
    static const std::vector<QRect> none;
    if (index < 0 || index >= int(m_layers.size()) || !m_layers[size_t(index)].shown)
        return none;
    return m_layers[size_t(index)].reach;
}

// Band by band, the device pixels within the clip that a 2-pixel stroke of the path can
// touch: the bounds of each segment (a curve's control points included), grown by the pen's
// half width, its square cap and the antialiased edge.
std::vector<QRect> CurveLayers::ReachOf(const QPainterPath& path) const
{
    const QRect clip = DeviceClip();
    const int bands = (m_size.height() + kBandRows - 1) / kBandRows;
    std::vector<QRect> reach(size_t(std::max(0, bands)));
    if (clip.isEmpty())
        return reach;
    std::vector<int> left(reach.size(), INT_MAX);
    std::vector<int> right(reach.size(), INT_MIN);
    const double margin = std::ceil(3 * m_ratio) + 1;
    auto within = [](double v, int low, int high) { return qBound(double(low), v, double(high)); };
    for (int i = 1; i < path.elementCount(); ++i) {
        const QPainterPath::Element a = path.elementAt(i - 1);
        const QPainterPath::Element b = path.elementAt(i);
        if (b.isMoveTo())
            continue;
        double x0 = std::min(a.x, b.x) * m_ratio - margin;
        double x1 = std::max(a.x, b.x) * m_ratio + margin;
        double y0 = std::min(a.y, b.y) * m_ratio - margin;
        double y1 = std::max(a.y, b.y) * m_ratio + margin;
        if (!std::isfinite(x0 + x1 + y0 + y1)) {
            x0 = y0 = -1e9;
            x1 = y1 = 1e9;
        }
        const int top = int(std::floor(within(y0, clip.top(), clip.bottom() + 1)));
        const int bottom = int(std::ceil(within(y1, clip.top() - 1, clip.bottom())));
        if (top > bottom)
            continue;
        const int l = int(std::floor(within(x0, clip.left(), clip.right())));
        const int r = int(std::ceil(within(x1, clip.left(), clip.right())));
        for (int band = top / kBandRows; band <= bottom / kBandRows; ++band) {
            left[size_t(band)] = std::min(left[size_t(band)], l);
            right[size_t(band)] = std::max(right[size_t(band)], r);
        }
    }
    for (size_t band = 0; band < reach.size(); ++band) {
        const int top = int(band) * kBandRows;
        if (left[band] <= right[band])
            reach[band] = QRect(QPoint(left[band], top), QPoint(right[band], top + kBandRows - 1)).intersected(clip);
    }
    return reach;
}

// As one painter would stroke the curve onto the picture: clipped, antialiased. Outside
// its reach the layer is transparent already.
void CurveLayers::Draw(Layer& layer) const
{
    if (layer.image.size() != m_size)
        layer.image = TransparentImage(m_size, m_ratio);
    else
        ClearRects(layer.image.bits(), layer.image.bytesPerLine(), layer.reach, 0, m_size.height());
    layer.reach = ReachOf(layer.path);
    QPainter painter(&layer.image);
    painter.setClipRect(m_clip);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(layer.colour, 2));
    painter.drawPath(layer.path);
    layer.dirty = false;
}

// The device pixels a stroke clipped to the clip can reach.
QRect CurveLayers::DeviceClip() const
{
    const QRectF device(QPointF(m_clip.topLeft()) * m_ratio, QSizeF(m_clip.size()) * m_ratio);
    return device.toAlignedRect().adjusted(-1, -1, 1, 1).intersected(QRect(QPoint(), m_size));
}
