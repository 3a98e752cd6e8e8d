/*
 * Reduces an x-sorted series to the points worth drawing for an X range and a number of pixel
 * columns, and caches that work. reduceLine finds the visible window by binary search, then either
 * copies it whole or walks it column by column. Each column feeds a ColumnReducer, which gathers
 * PointExtremes from single points or from PointBlocks summaries and hands them to a LineBuilder
 * that emits points in index order with gap markers. ReductionCache drops everything when the
 * revision changes and builds block summaries at most once per point storage within a revision.
 */
#include "widgets/line_chart_reduce.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

constexpr int kBlock = PointBlocks::kBlockSize;

// Builds the line, putting a gap wherever a stretch ends.
class LineBuilder
{
public:
    explicit LineBuilder(const QList<ChartPoint> &points) : m_points(points) {}

    // A gap before any kept point is dropped, and consecutive gaps collapse into one marker, since
    // the flag is read only by the next kept point.
    void breakLine() { m_pendingGap = !m_line.isEmpty(); }

    void append(int index)
    {
        const ChartPoint &p = m_points[index];
        if (p.isGap()) {
            breakLine();
            return;
        }
        // The marker takes the next point's x, so the gap stays in x order with the points around
        // it.
        if (m_pendingGap)
            m_line.append(ChartPoint::gap(p.x));
        m_pendingGap = false;
        m_line.append(p);
    }

    void append(const PointExtremes &e)
    {
        if (e.isEmpty())
            return;
        // The four extremes may name the same point, and a stretch of one point gives four equal
        // indices. Sorting restores index order and the duplicate check keeps each point once:
        // first=5, low=5, high=9, last=12 appends 5, 9, 12.
        std::array<int, 4> order{e.first, e.low, e.high, e.last};
        std::sort(order.begin(), order.end());
        for (size_t i = 0; i < order.size(); ++i) {
            if (i == 0 || order[i] != order[i - 1])
                append(order[i]);
        }
    }

    QList<ChartPoint> take() { return std::move(m_line); }

private:
    const QList<ChartPoint> &m_points;
    QList<ChartPoint> m_line;
    bool m_pendingGap = false;
};

// One pixel column: its first stretch on its own, everything after the first gap merged, since
// within a pixel the breaks between later stretches cannot be seen and keeping them apart could
// keep every point.
class ColumnReducer
{
public:
    ColumnReducer(const QList<ChartPoint> &points, LineBuilder &line)
        : m_points(points), m_line(line)
    {
    }

    void gap()
    {
        // A gap with no points in the current stretch only breaks the line. The first gap after
        // points closes the column's first stretch and emits it. A gap after later points is only
        // remembered, because the rest is merged across its gaps.
        if (m_stretch.isEmpty()) {
            m_line.breakLine();
        } else if (!m_broken) {
            m_line.append(m_stretch);
            m_stretch = {};
            m_broken = true;
            m_line.breakLine();
        } else {
            m_endsInGap = true;
        }
    }

    void point(int index)
    {
        m_endsInGap = false;
        m_stretch.add(index, m_points[index].y);
    }

    void piece(const PointBlocks::Piece &p)
    {
        if (p.isEmpty())
            return;
        m_endsInGap = false;
        m_stretch.add(p);
    }

    void scan(int from, int to)
    {
        for (int i = from; i < to; ++i) {
            if (m_points[i].isGap())
                gap();
            else
                point(i);
        }
    }

    // The same as reading the block's points one by one: within the rest, the gaps between
    // points would only have been merged over.
    void block(const PointBlocks::Block &b)
    {
        if (b.leadingGap)
            gap();
        piece(b.firstStretch);
        if (!b.rest.isEmpty()) {
            gap();
            piece(b.rest);
        }
        if (b.trailingGap)
            gap();
    }

    void finish()
    {
        // Emits the first stretch if no gap ended it, otherwise the merged rest; an empty stretch
        // adds nothing.
        m_line.append(m_stretch);
        if (m_endsInGap)
            m_line.breakLine();
    }

private:
    const QList<ChartPoint> &m_points;
    LineBuilder &m_line;
    PointExtremes m_stretch;
    bool m_broken = false;    // the first stretch has ended at a gap
    bool m_endsInGap = false; // the merged rest ends at a gap
};

void reduceColumn(const QList<ChartPoint> &points, const PointBlocks &blocks, int from, int to,
                  LineBuilder &line)
{
    ColumnReducer column(points, line);
    int i = from;
    // The head runs up to the next multiple of kBlock, so whole blocks start aligned. If kBlock
    // were 64, from=70 and to=300 would scan 70..127 singly, take blocks 2 and 3 for 128..255, and
    // scan 256..299 as the tail.
    const int headEnd = std::min(to, (from + kBlock - 1) / kBlock * kBlock);
    column.scan(i, headEnd);
    for (i = headEnd; i + kBlock <= to; i += kBlock)
        column.block(blocks.at(i / kBlock));
    column.scan(i, to);
    column.finish();
}

// Galloping from `from`: a column's end lies near its start, and a plain binary search over
// the whole window would touch memory far away for every column.
int firstAtOrAfter(const QList<ChartPoint> &points, int from, int to, double x)
{
    int low = from;
    int step = 1;
    // Doubles the step while the probed point is still left of x, so low never passes the answer
    // and the final lower_bound searches at most step points.
    while (low + step < to && points[low + step].x < x) {
        low += step;
        step *= 2;
    }
    const int high = std::min(low + step, to);
    return int(std::lower_bound(points.begin() + low, points.begin() + high, x,
                                [](const ChartPoint &p, double v) { return p.x < v; }) -
               points.begin());
}

} // namespace

PointWindow visibleWindow(const QList<ChartPoint> &points, double minX, double maxX)
{
    const auto first = std::lower_bound(points.begin(), points.end(), minX,
                                        [](const ChartPoint &p, double x) { return p.x < x; });
    const auto end = std::upper_bound(first, points.end(), maxX,
                                      [](double x, const ChartPoint &p) { return x < p.x; });
    // When no point lies in [minX, maxX], end equals first, so last is first - 1 and the window is
    // empty.
    return {int(first - points.begin()), int(end - points.begin()) - 1};
}

ReducedLine reduceLine(const QList<ChartPoint> &points, const PointBlocks &blocks, double minX,
                       double maxX, int columns)
{
    const PointWindow window = visibleWindow(points, minX, maxX);
    LineBuilder line(points);
    // One point past each side of the window is joined too. For an empty window these are the
    // range's two neighbours, and an empty list gives to = -1 and no points.
    const int from = std::max(window.first - 1, 0);
    const int to = std::min(window.last + 1, int(points.size()) - 1);
    // A zero or inverted range takes the plain path, which keeps columnWidth below from being zero
    // or negative.
    if (window.count() <= std::max(columns, 1) || !(maxX > minX)) {
        for (int i = from; i <= to; ++i)
            line.append(i);
        return {line.take(), false};
    }

    if (from < window.first)
        line.append(from);
    // With minX 0, maxX 100 and 4 columns the width is 25, so column 0 ends before the first point
    // with x >= 25. The last column takes everything left, so rounding cannot drop points at maxX.
    const double columnWidth = (maxX - minX) / columns;
    int start = window.first;
    // Stops once the window is used up, leaving later columns empty.
    for (int c = 0; c < columns && start <= window.last; ++c) {
        // A column ends before the first point at or past its right edge.
        const int end = c + 1 < columns ? firstAtOrAfter(points, start, window.last + 1,
                                                         minX + (c + 1) * columnWidth)
                                        : window.last + 1;
        reduceColumn(points, blocks, start, end, line);
        start = end;
    }
    if (to > window.last)
        line.append(to);
    return {line.take(), true};
}

ReducedLine reduceLine(const QList<ChartPoint> &points, double minX, double maxX, int columns)
{
    return reduceLine(points, PointBlocks(points), minX, maxX, columns);
}

QList<int> markedDots(const LineSeries &series)
{
    QList<int> dots;
    if (!series.showDot)
        return dots;
    for (int i = 0; i < series.points.size(); ++i) {
        const ChartPoint &p = series.points[i];
        if (!p.isGap() && series.showDot(p, i))
            dots.append(i);
    }
    return dots;
}

std::span<const int> dotsInRange(const QList<ChartPoint> &points, const QList<int> &marked,
                                 double minX, double maxX)
{
    // marked holds ascending indices and points are sorted by x, so their x values are sorted too
    // and both searches apply.
    const auto first = std::lower_bound(marked.begin(), marked.end(), minX,
                                        [&](int i, double x) { return points[i].x < x; });
    const auto end = std::upper_bound(first, marked.end(), maxX,
                                      [&](double x, int i) { return x < points[i].x; });
    return {first, end};
}

ReducedSeries reduceSeries(const LineSeries &series, double minX, double maxX, int columns)
{
    const QList<int> marked = markedDots(series);
    const std::span<const int> dots = dotsInRange(series.points, marked, minX, maxX);
    return {reduceLine(series.points, minX, maxX, columns), QList<int>(dots.begin(), dots.end())};
}

void ReductionCache::enter(quint64 revision)
{
    if (revision == m_revision)
        return;
    m_revision = revision;
    m_lines.clear();
    m_dots.clear();
}

const ReducedLine &ReductionCache::line(const QList<ChartPoint> &points, quint64 revision,
                                        double minX, double maxX, int columns)
{
    enter(revision);
    // Keyed by the list's storage address and length, so series whose lists share storage land on
    // one entry.
    LineEntry &entry = m_lines[{points.constData(), points.size()}];
    const Range range{minX, maxX, columns};
    if (entry.range == range)
        return entry.line;
    // A window of few points is taken as it is; the summaries pay off only for dense ones.
    if (!entry.blocks && visibleWindow(points, minX, maxX).count() > columns) {
        entry.blocks.emplace(points);
        ++m_scans;
    }
    // Without blocks, this range holds no more points than columns, so reduceLine takes the plain
    // path and never reads them.
    entry.line = entry.blocks ? reduceLine(points, *entry.blocks, minX, maxX, columns)
                              : reduceLine(points, PointBlocks({}), minX, maxX, columns);
    entry.range = range;
    return entry.line;
}

const QList<int> &ReductionCache::dots(int seriesIndex, const LineSeries &series, quint64 revision)
{
    enter(revision);
    const auto found = m_dots.find(seriesIndex);
    if (found != m_dots.end())
        return found->second;
    // Building the list scans every point only when the series has a dot rule; otherwise
    // markedDots returns at once.
    if (series.showDot)
        ++m_scans;
    return m_dots.emplace(seriesIndex, markedDots(series)).first->second;
}
