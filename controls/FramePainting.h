#pragma once
// Frames of one pixel that stay whole at any device pixel ratio.
class QBrush;
class QColor;
class QPainter;
class QRect;

// Fills rect with fill and draws a frame one pixel wide (in device pixels: the ratio,
// rounded) on each of its edges, inside it, on the whole device pixels it covers.
// The edges are filled bands rather than a 1 px pen on the rectangle's edge: at a device
// pixel ratio such as 1.5 a widget may start at half a device pixel, and a pen line on
// its edge then falls outside the widget; a band of one pixel always covers one device
// pixel inside it.
void DrawInnerFrame(QPainter& painter, const QRect& rect, const QColor& line, const QBrush& fill);
