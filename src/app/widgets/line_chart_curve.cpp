#include "widgets/line_chart_curve.h"

#include <algorithm>
#include <cmath>

QPointF CubicSegment::at(double t) const
{
    const double u = 1 - t;
    return u * u * u * from + 3 * u * u * t * c1 + 3 * u * t * t * c2 + t * t * t * to;
}

namespace {

double slope(const QPointF &a, const QPointF &b)
{
    const double dx = b.x() - a.x();
    return dx > 0 ? (b.y() - a.y()) / dx : 0.0;
}

// A handle of length `reach` × gap along tangent m stays within the segment's height when
// |m| ≤ |d| / reach and m has the sign of d (d: the segment's own slope).
double limitTangent(double m, double d, double reach)
{
    if (d == 0 || (m > 0) != (d > 0))
        return 0;
    const double bound = std::abs(d) / reach;
    return std::clamp(m, -bound, bound);
}

} // namespace

QList<CubicSegment> smoothCurve(const QPolygonF &points, double smoothness)
{
    QList<CubicSegment> out;
    const int n = int(points.size());
    if (n < 2)
        return out;
    const double reach = std::clamp(smoothness, 0.0, 0.5);

    QList<double> d(n - 1);
    for (int k = 0; k + 1 < n; ++k)
        d[k] = slope(points[k], points[k + 1]);

    QList<double> m(n);
    m[0] = d[0];
    m[n - 1] = d[n - 2];
    for (int k = 1; k + 1 < n; ++k)
        m[k] = slope(points[k - 1], points[k + 1]);
    if (reach > 0) {
        for (int k = 0; k < n; ++k) {
            if (k > 0)
                m[k] = limitTangent(m[k], d[k - 1], reach);
            if (k + 1 < n)
                m[k] = limitTangent(m[k], d[k], reach);
        }
    }

    out.reserve(n - 1);
    for (int k = 0; k + 1 < n; ++k) {
        const QPointF &a = points[k];
        const QPointF &b = points[k + 1];
        const double h = std::max(b.x() - a.x(), 0.0) * reach;
        out.append({a, {a.x() + h, a.y() + m[k] * h}, {b.x() - h, b.y() - m[k + 1] * h}, b});
    }
    return out;
}

QPolygonF flattenCurve(const QList<CubicSegment> &segments)
{
    QPolygonF out;
    if (segments.isEmpty())
        return out;
    out.reserve(segments.size() * 4 + 1);
    out.append(segments.first().from);
    for (const CubicSegment &s : segments) {
        // About one piece per 3 pixels of chord: smooth at any zoom, cheap to stroke.
        const double chord = std::hypot(s.to.x() - s.from.x(), s.to.y() - s.from.y());
        const int steps = std::clamp(int(std::ceil(chord / 3.0)), 1, 24);
        for (int i = 1; i < steps; ++i)
            out.append(s.at(double(i) / steps));
        out.append(s.to);
    }
    return out;
}
