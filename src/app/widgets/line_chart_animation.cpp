/*
 * Builds the in-between configurations a LineChart shows while it animates. interpolateConfig
 * starts from a copy of the target and overwrites the four axis bounds, the points of matching
 * series and the heights of extra lines with values a share t of the way along from the earlier
 * configuration. Points only move through movePoints, which leaves a series exactly as the
 * target's whenever moving it is impossible, pointless or too costly, and reports whether it wrote
 * anything.
 */
#include "widgets/line_chart_animation.h"

#include <algorithm>

namespace {

// Moving a series means a fresh reduction every frame; past this size it is shown at once.
constexpr qsizetype kMaxMovedPoints = 20000;

double lerp(double a, double b, double t)
{
    return a + (b - a) * t;
}

bool movePoints(const QList<ChartPoint> &from, QList<ChartPoint> &to, double t)
{
    // Lists that still share one buffer hold the same points, so this catches unchanged data
    // without comparing a single point.
    if (from.size() != to.size() || to.size() > kMaxMovedPoints || from.isSharedWith(to))
        return false;
    const auto same = [](const ChartPoint &a, const ChartPoint &b) {
        return a.x == b.x && (a.y == b.y || (a.isGap() && b.isGap()));
    };
    // Gaps are matched by x alone because NaN never equals NaN; returning false here keeps
    // pointsMoved clear when nothing differs.
    if (std::equal(from.cbegin(), from.cend(), to.cbegin(), same))
        return false;
    for (qsizetype i = 0; i < to.size(); ++i) {
        // Writing through this non-const reference detaches the list from the buffer it shares
        // with the target, so the target's own points stay as they were.
        ChartPoint &p = to[i];
        const ChartPoint &a = from[i];
        // A point that is or was a gap takes its new form at once.
        if (p.isGap() || a.isGap())
            continue;
        // Example: from (0, 10) to (2, 20) at t = 0.25 gives (0.5, 12.5).
        p = {lerp(a.x, p.x, t), lerp(a.y, p.y, t)};
    }
    return true;
}

} // namespace

LineChartConfig interpolateConfig(const LineChartConfig &from, const LineChartConfig &to, double t,
                                  bool *pointsMoved)
{
    if (pointsMoved)
        *pointsMoved = false;
    // The final step is the target itself, with no moved points.
    if (t >= 1)
        return to;
    LineChartConfig out = to;
    out.minX = lerp(from.minX, to.minX, t);
    out.maxX = lerp(from.maxX, to.maxX, t);
    out.minY = lerp(from.minY, to.minY, t);
    out.maxY = lerp(from.maxY, to.maxY, t);
    // Only series present in both configurations move; extra series in `to` appear at once, and
    // series found only in `from` are gone.
    const qsizetype series = std::min(from.series.size(), to.series.size());
    for (qsizetype i = 0; i < series; ++i) {
        if (movePoints(from.series[i].points, out.series[i].points, t) && pointsMoved)
            *pointsMoved = true;
    }
    // Extra lines move only when both lists have the same count; otherwise the target's heights
    // show at once.
    if (from.extraLines.size() == to.extraLines.size()) {
        for (qsizetype i = 0; i < to.extraLines.size(); ++i)
            out.extraLines[i].y = lerp(from.extraLines[i].y, to.extraLines[i].y, t);
    }
    return out;
}
