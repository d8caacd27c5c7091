/*
 * Works out the frame in whole device pixels and maps each filled area back to logical
 * coordinates, which is what the painter takes.
 */
#include "controls/FramePainting.h"

#include <QBrush>
#include <QColor>
#include <QPainter>
#include <QRect>
#include <QTransform>
#include <cmath>

void DrawInnerFrame(QPainter& painter, const QRect& rect, const QColor& line, const QBrush& fill)
{
    if (rect.isEmpty())
        return;
    const QTransform toDevice = painter.deviceTransform();
    bool invertible = false;
    const QTransform toLogical = toDevice.inverted(&invertible);
    // A transform without an inverse offers no way back to logical coordinates, so nothing is
    // drawn.
    if (!invertible)
        return;
    // The whole device pixels inside the rectangle, wherever it starts.
    const QRectF device = toDevice.mapRect(QRectF(rect.topLeft(), QSizeF(rect.size())));
    // Rounded inwards: at ratio 1.5 a rectangle from 1 to 11 covers 1.5 to 16.5 on the device and
    // gives 2 to 16.
    const QRectF inner(QPointF(std::ceil(device.left()), std::ceil(device.top())),
                       QPointF(std::floor(device.right()), std::floor(device.bottom())));
    if (inner.isEmpty())
        return;
    const auto fillDevice = [&](const QRectF& area, const QBrush& brush) {
        painter.fillRect(toLogical.mapRect(area), brush);
    };
    // The fill comes before the bands, or it would cover them.
    if (fill.style() != Qt::NoBrush)
        fillDevice(inner, fill);
    // One pixel is this many device pixels, rounded, and at least one.
    const double t = std::max(1.0, std::round(std::abs(toDevice.m22())));
    fillDevice(QRectF(inner.left(), inner.top(), inner.width(), t), line);
    fillDevice(QRectF(inner.left(), inner.bottom() - t, inner.width(), t), line);
    fillDevice(QRectF(inner.left(), inner.top(), t, inner.height()), line);
    fillDevice(QRectF(inner.right() - t, inner.top(), t, inner.height()), line);
}
