/*
 * Computes a smooth curve through given points and joins its samples into a painter path. Each
 * span blends its two end points with a tangent at either end, and the tangents come from
 * neighbouring points, which is why the list is padded first. Fewer than two points or no segments
 * gives an empty result.
 */
#include "channels/SplineCurveHelper.h"

#include <QVector>

QVector<QPointF> SplineCurvePoints(const QPolygonF& points, double tension, int segments, bool closed)
{
    QVector<QPointF> out;
    const int n = points.size();
    if (n < 2 || segments < 1)
        return out;

    // The points with one neighbour added at each end.
    QVector<QPointF> p;
    p.reserve(n + 3);
    if (closed) {
        p << points.last() << points.last();
    } else {
        p << points.first();
    }
    p << points;
    p << (closed ? points.first() : points.last());
    // When closed, p[first - 1] is the last point, which so becomes the left neighbour of
    // points[0]; when open it is points[0] itself.
    const int first = closed ? 2 : 1; // index of points[0] in p

    out.reserve((n - 1) * (segments + 1));
    for (int k = 0; k + 1 < n; ++k) {
        const QPointF& p0 = p[first + k - 1];
        const QPointF& p1 = p[first + k];
        const QPointF& p2 = p[first + k + 1];
        const QPointF& p3 = p[first + k + 2 < p.size() ? first + k + 2 : p.size() - 1];
        // Tension 0 makes both tangents vanish, leaving straight spans.
        const QPointF t1 = tension * (p2 - p0);
        const QPointF t2 = tension * (p3 - p1);
        for (int t = 0; t <= segments; ++t) {
            const double s = double(t) / segments;
            const double s2 = s * s;
            const double s3 = s2 * s;
            // At s = 0 only h1 is nonzero and at s = 1 only h2, so the curve meets the given
            // points.
            const double h1 = 2 * s3 - 3 * s2 + 1;
            const double h2 = -2 * s3 + 3 * s2;
            const double h3 = s3 - 2 * s2 + s;
            const double h4 = s3 - s2;
            out << h1 * p1 + h2 * p2 + h3 * t1 + h4 * t2;
        }
    }
    return out;
}

QPainterPath SplineCurveHelper(const QPolygonF& points, double tension, int segments, bool closed)
{
    QPainterPath path;
    const QVector<QPointF> out = SplineCurvePoints(points, tension, segments, closed);
    if (out.isEmpty())
        return path;
    path.moveTo(out.first());
    for (int i = 1; i + 1 < out.size(); ++i)
        path.lineTo(out[i]);
    if (closed)
        path.closeSubpath();
    return path;
}
