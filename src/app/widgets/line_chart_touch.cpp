/*
 * Finds one touched point per series. A binary search on x splits each series' visible window
 * around the pointer. The search then walks outward on both sides to the first non-gap point and
 * stops once points lie beyond the touch distance in screen pixels. The points in the window must
 * be sorted by x for lower_bound to hold.
 */
#include "widgets/line_chart_touch.h"

#include "widgets/line_chart_reduce.h"

#include <algorithm>
#include <cmath>

namespace {

// The nearest non-gap point to `pointerX` on one side of `start`, walking by `step`; stops as
// soon as the points lie farther than `reach` pixels.
int nearestOnSide(const QList<ChartPoint> &points, PointWindow window, int start, int step,
                  const ChartGeometry &geo, double pointerX, double reach)
{
    // Gap points are skipped, but they are still measured against reach, so a gap beyond reach
    // ends the walk.
    for (int i = start; i >= window.first && i <= window.last; i += step) {
        if (std::abs(geo.toScreenX(points[i].x) - pointerX) > reach)
            return -1;
        if (!points[i].isGap())
            return i;
    }
    return -1;
}

} // namespace

QList<TouchedSpot> findTouchedSpots(const LineChartConfig &config, const ChartGeometry &geo,
                                    const QPointF &pointer)
{
    QList<TouchedSpot> out;
    if (!config.touch.enabled)
        return out;
    const double reach = config.touch.distance;
    const double dataX = geo.toDataX(pointer.x());
    for (int s = 0; s < config.series.size(); ++s) {
        const QList<ChartPoint> &points = config.series[s].points;
        const PointWindow window = visibleWindow(points, geo.minX, geo.maxX);
        if (window.isEmpty())
            continue;
        const auto at =
            std::lower_bound(points.begin() + window.first, points.begin() + window.last + 1, dataX,
                             [](const ChartPoint &p, double x) { return p.x < x; });
        // right is the first index whose x is not below dataX. right − 1 is the last one below it.
        // right may equal window.last + 1, and then the right-side walk does nothing.
        const int right = int(at - points.begin());
        const int l = nearestOnSide(points, window, right - 1, -1, geo, pointer.x(), reach);
        const int r = nearestOnSide(points, window, right, +1, geo, pointer.x(), reach);
        int best = l;
        // Compares distances in data units. On a tie the strict < keeps the left point.
        if (r >= 0 && (l < 0 || std::abs(points[r].x - dataX) < std::abs(points[l].x - dataX)))
            best = r;
        if (best >= 0)
            out.append({s, best, points[best]});
    }
    return out;
}
