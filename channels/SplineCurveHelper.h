#pragma once
// Cardinal spline through a polygon's points, sampled with the Hermite basis (tension 0.5 is
// the Catmull-Rom spline), segments + 1 points per span, neighbouring spans both giving
// their shared point.
#include <QPainterPath>
#include <QPolygonF>
#include <QVector>

// Every computed point: (n - 1) * (segments + 1) for n points.
QVector<QPointF> SplineCurvePoints(const QPolygonF& points, double tension, int segments, bool closed);
// The path through the computed points but the last one. QPainterPath keeps a repeated
// point once, so the shared points of neighbouring spans appear once each.
QPainterPath SplineCurveHelper(const QPolygonF& points, double tension, int segments, bool closed);
