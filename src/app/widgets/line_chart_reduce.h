#pragma once

#include "widgets/line_chart_blocks.h"
#include "widgets/line_chart_config.h"

#include <QList>

#include <map>
#include <optional>
#include <span>

// The positions of a series' points whose x lies within [minX, maxX]; empty when none does.
struct PointWindow
{
    int first = 0;
    int last = -1;

    bool isEmpty() const { return last < first; }
    int count() const { return isEmpty() ? 0 : last - first + 1; }
};

// Binary search over points sorted by x.
PointWindow visibleWindow(const QList<ChartPoint> &points, double minX, double maxX);

// The points to join for an X range, in order, from the last point before the range to the
// first after it, so the line runs on to the plot's edges; a gap breaks the line.
struct ReducedLine
{
    QList<ChartPoint> points;
    bool reduced = false; // holds each pixel column's extremes, not every point
};

// Keeps every point while the range holds no more points than `columns`. Beyond that keeps, per
// column, the first, lowest, highest and last point of the column's first stretch between gaps
// and of the rest of the column taken together: the same picture as every point.
ReducedLine reduceLine(const QList<ChartPoint> &points, const PointBlocks &blocks, double minX,
                       double maxX, int columns);
ReducedLine reduceLine(const QList<ChartPoint> &points, double minX, double maxX, int columns);

// Positions of all points that the series' dot rule marks, in order. Never reduced: a marked
// point (an out-of-range reading, say) must stay visible however dense the line.
QList<int> markedDots(const LineSeries &series);
// The marked points within [minX, maxX].
std::span<const int> dotsInRange(const QList<ChartPoint> &points, const QList<int> &marked,
                                 double minX, double maxX);

// Line and dots of one series for an X range.
struct ReducedSeries
{
    ReducedLine line;
    QList<int> dots;
};
ReducedSeries reduceSeries(const LineSeries &series, double minX, double maxX, int columns);

// What the last paints worked out, so that a repaint with nothing changed costs no scan and a
// new X range costs no scan of every point. `revision` names the points and dot rules: whoever
// changes either passes a new one. Series that share their points (a fill under a line, say)
// share one line reduction.
class ReductionCache
{
public:
    const ReducedLine &line(const QList<ChartPoint> &points, quint64 revision, double minX,
                            double maxX, int columns);
    const QList<int> &dots(int seriesIndex, const LineSeries &series, quint64 revision);
    int scans() const { return m_scans; } // full passes over a series' points

private:
    struct Range
    {
        double minX = 0;
        double maxX = 0;
        int columns = 0;
        bool operator==(const Range &) const = default;
    };
    struct LineEntry
    {
        std::optional<PointBlocks> blocks;
        std::optional<Range> range;
        ReducedLine line;
    };
    // Forgets everything made for another revision.
    void enter(quint64 revision);

    quint64 m_revision = 0;
    std::map<std::pair<const ChartPoint *, qsizetype>, LineEntry> m_lines;
    std::map<int, QList<int>> m_dots;
    int m_scans = 0;
};
