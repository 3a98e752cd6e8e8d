#pragma once

#include <QList>
#include <QPointF>
#include <QPolygonF>

// One piece of a smooth line: a cubic Bézier from `from` to `to`.
struct CubicSegment
{
    QPointF from;
    QPointF c1;
    QPointF c2;
    QPointF to;

    QPointF at(double t) const;
};

// A smooth line through points sorted by x. The tangents are limited so that each piece stays
// within the heights of the two points it joins: the curve never shows a value between two
// points that neither of them has, and it is monotone wherever the points are.
QList<CubicSegment> smoothCurve(const QPolygonF &points, double smoothness);

// The curve as short straight pieces, for drawing as line segments and filling.
QPolygonF flattenCurve(const QList<CubicSegment> &segments);
