#include "channels/CurveLayers.h"

#include <QPainter>
#include <QPen>
#include <algorithm>

#include "channels/ParallelJobs.h"

namespace {

// Fewer rows than this per strip cost more to hand over than they save.
constexpr int kMinStripRows = 32;

// The same pixels without a device pixel ratio, for work in device pixels.
QImage DeviceView(uchar* bits, const QImage& image)
{
    return QImage(bits, image.width(), image.height(), image.bytesPerLine(), image.format());
}

QImage DeviceView(const QImage& image)
{
    return QImage(image.constBits(), image.width(), image.height(), image.bytesPerLine(), image.format());
}

QImage TransparentImage(const QSize& size, qreal ratio)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    return image;
}

} // namespace

CurveLayers::CurveLayers(int combined, int separate)
    : m_layers(size_t(std::max(0, combined) + std::max(0, separate)))
    , m_combinedCount(std::max(0, combined))
{
}

void CurveLayers::SetGeometry(const QSize& size, qreal ratio, const QRect& clip)
{
    if (size == m_size && ratio == m_ratio && clip == m_clip)
        return;
    m_size = size;
    m_ratio = ratio;
    m_clip = clip;
    for (Layer& layer : m_layers) {
        layer.image = QImage();
        layer.dirty = true;
    }
    m_combined = TransparentImage(size, ratio);
    m_combine = true;
}

void CurveLayers::SetCurve(int index, const QPainterPath* path, const QColor& colour)
{
    if (index < 0 || index >= int(m_layers.size()))
        return;
    Layer& layer = m_layers[size_t(index)];
    const bool shown = path != nullptr;
    if (index < m_combinedCount)
        m_combine |= shown != layer.shown;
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
    if (m_combine || (!dirty.empty() && dirty.front() < m_combinedCount))
        Combine();
}

QImage CurveLayers::Image(int index) const
{
    if (index < 0 || index >= int(m_layers.size()) || !m_layers[size_t(index)].shown)
        return QImage();
    return m_layers[size_t(index)].image;
}

// As one painter would stroke the curve onto the combination: clipped, antialiased.
void CurveLayers::Draw(Layer& layer) const
{
    if (layer.image.size() != m_size)
        layer.image = TransparentImage(m_size, m_ratio);
    else
        layer.image.fill(Qt::transparent);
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

// Strip by strip: the strip cleared, then each shown layer over it in order. A stroke onto a
// transparent layer keeps colour times coverage, so laying the layer over the strip blends
// as the stroke would have.
void CurveLayers::Combine()
{
    m_combine = false;
    const QRect area = DeviceClip();
    if (area.isEmpty())
        return;
    std::vector<QImage> layers;
    for (int i = 0; i < m_combinedCount; ++i)
        if (m_layers[size_t(i)].shown && !m_layers[size_t(i)].image.isNull())
            layers.push_back(DeviceView(m_layers[size_t(i)].image));
    const int strips = std::max(1, std::min(ParallelThreadCount(), area.height() / kMinStripRows));
    uchar* bits = m_combined.bits();
    RunParallel(strips, [&](int strip) {
        // A paint device takes one painter at a time: each strip has its own image over the
        // same pixels, and the strips' rows do not overlap.
        QImage view = DeviceView(bits, m_combined);
        const int top = area.top() + area.height() * strip / strips;
        const int bottom = area.top() + area.height() * (strip + 1) / strips;
        const QRect rows(area.left(), top, area.width(), bottom - top);
        QPainter painter(&view);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.fillRect(rows, Qt::transparent);
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        for (const QImage& layer : layers)
            painter.drawImage(rows.topLeft(), layer, rows);
    });
}
