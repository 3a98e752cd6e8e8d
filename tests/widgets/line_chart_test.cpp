/*
 * Checks the line chart's parts one at a time and then together. The parts are the data-to-screen
 * mapping, axis ticks, the visible index window, the reduction of long series to a few points per
 * pixel column, and gap handling. Then come the non-overshooting curve, the animated switch
 * between configurations, touch lookup and the painted image. Most tests compare numbers worked
 * out by hand from small configurations, or paint into an image and sample single pixels against
 * the four colours below. The helpers put points at integer x and give ranges explicitly, so each
 * expected pixel follows from simple proportions.
 */
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QTest>

#include "widgets/line_chart.h"
#include "widgets/line_chart_curve.h"
#include "widgets/line_chart_geometry.h"
#include "widgets/line_chart_painter.h"
#include "widgets/line_chart_reduce.h"

#include <cmath>
#include <limits>
#include <random>

namespace {

// A quiet NaN stands for a missing value; pointsOf turns it into a gap point at that index.
constexpr double kGap = std::numeric_limits<double>::quiet_NaN();
// Four clearly different colours, so a sampled pixel tells which element covered it.
const QColor kBackground(10, 10, 10);
const QColor kLine(250, 40, 40);
const QColor kFill(40, 250, 40);
const QColor kDot(40, 40, 250);

// Points at x = 0, 1, 2, …; NaN marks a gap.
QList<ChartPoint> pointsOf(std::initializer_list<double> ys)
{
    QList<ChartPoint> out;
    for (double y : ys)
        out.append(std::isnan(y) ? ChartPoint::gap(out.size()) : ChartPoint{double(out.size()), y});
    return out;
}

// A series in the line colour, 4 wide unless a test asks for a thinner stroke.
LineSeries lineOf(const QList<ChartPoint> &points, qreal width = 4)
{
    LineSeries s;
    s.points = points;
    s.color = kLine;
    s.width = width;
    return s;
}

// Only the ranges are set; titles and everything else keep the config's defaults, under which the
// plot covers the whole paint rectangle, as the pixel tests below rely on.
LineChartConfig configOf(const QList<LineSeries> &series, double minX, double maxX, double minY,
                         double maxY)
{
    LineChartConfig c;
    c.series = series;
    c.minX = minX;
    c.maxX = maxX;
    c.minY = minY;
    c.maxY = maxY;
    return c;
}

// The chart painted into an image of `size` over a plain background.
QImage render(const LineChartConfig &config, QSize size = {200, 100},
              const QList<TouchedSpot> &touched = {})
{
    // Filled first so that any pixel the chart leaves alone reads back as kBackground.
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(kBackground);
    QPainter p(&image);
    LineChartPainter painter;
    // A fresh LineChartPainter for every render, so nothing cached by an earlier render is reused.
    painter.paint(p, QRectF(image.rect()), config, {1, 1}, touched, QFont());
    return image;
}

QColor pixel(const QImage &image, int x, int y)
{
    return image.pixelColor(x, y);
}

// Reduced stretches: the points between gaps.
QList<QList<ChartPoint>> stretchesOf(const QList<ChartPoint> &line)
{
    // Starts with one empty stretch so the first points have somewhere to go; each gap opens a new
    // one, and the empty stretches left by leading, trailing or consecutive gaps are dropped at
    // the end.
    QList<QList<ChartPoint>> out{{}};
    for (const ChartPoint &p : line) {
        if (p.isGap())
            out.append(QList<ChartPoint>{});
        else
            out.last().append(p);
    }
    out.removeIf([](const QList<ChartPoint> &s) { return s.isEmpty(); });
    return out;
}

} // namespace

class LineChartTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void mapping_data()
    {
        QTest::addColumn<double>("minX");
        QTest::addColumn<double>("maxX");
        QTest::addColumn<double>("screenX");
        QTest::addColumn<double>("dataX");
        // An 840-wide chart with 44 reserved on the left: the plot runs from 44 to 840.
        QTest::newRow("plot's left edge is minX") << 0.0 << 99.0 << 44.0 << 0.0;
        QTest::newRow("plot's right edge is maxX") << 0.0 << 99.0 << 840.0 << 99.0;
        // (442 − 44) / 796 is 0.5 of the plot: 49.5 of 0 … 99, and also 25 + 0.5 × 49 = 49.5 in
        // the zoomed window.
        QTest::newRow("middle") << 0.0 << 99.0 << 442.0 << 49.5;
        QTest::newRow("zoomed window") << 25.0 << 74.0 << 442.0 << 49.5;
        // Screen x 4.2 lies 39.8 pixels left of the plot, −0.05 of its 796 width; over a range of
        // 10 that is −0.5, so 9.5: the mapping extrapolates rather than clamping.
        QTest::newRow("left of the plot maps below minX") << 10.0 << 20.0 << 4.2 << 9.5;
    }
    void mapping()
    {
        QFETCH(double, minX);
        QFETCH(double, maxX);
        QFETCH(double, screenX);
        QFETCH(double, dataX);
        // The y range 0 … 1 only serves the two y checks at the end.
        LineChartConfig c = configOf({}, minX, maxX, 0, 1);
        c.leftTitles.show = true;
        c.leftTitles.reservedSize = 44;
        c.bottomTitles.show = true;
        c.bottomTitles.reservedSize = 40;
        // Left titles take 44 off the width and bottom titles 40 off the height, leaving a plot of
        // 796 × 240.
        const ChartGeometry geo = ChartGeometry::of(QRectF(0, 0, 840, 280), c);
        QCOMPARE(geo.plot, QRectF(44, 0, 796, 240));
        QCOMPARE(geo.toDataX(screenX), dataX);
        QCOMPARE(geo.toScreenX(dataX), screenX);
        // Screen y grows downward: minY sits on the plot's bottom at 240 and maxY on its top at 0.
        QCOMPARE(geo.toScreenY(0), 240.0);
        QCOMPARE(geo.toDataY(0), 1.0);
    }

    void mapping_widgetFollowsItsSize()
    {
        LineChart chart;
        chart.resize(500, 200);
        LineChartConfig c = configOf({}, 0, 10, 0, 1);
        c.leftTitles = {true, 100, {}, {}};
        chart.setConfig(c);
        // The widget uses its own size: 500 wide less 100 of left titles is a plot 400 wide
        // starting at 100. Screen 300 is half-way, data 5; data 2.5 is a quarter, 100 + 100 = 200.
        QCOMPARE(chart.plotRect(), QRectF(100, 0, 400, 200));
        QCOMPARE(chart.dataXAt(300), 5.0);
        QCOMPARE(chart.screenXOf(2.5), 200.0);
    }

    void mapping_emptyRange_doesNotDivideByZero()
    {
        const ChartGeometry geo =
            ChartGeometry::of(QRectF(0, 0, 100, 100), configOf({}, 3, 3, 5, 5));
        // Results stay finite even for y 7, which lies outside the empty y range.
        QVERIFY(std::isfinite(geo.toScreenX(3)));
        QVERIFY(std::isfinite(geo.toScreenY(7)));
        // Both ranges have zero width; 3.5 at the plot's middle means the x range is widened to a
        // span centred on 3.5 instead of being divided by zero.
        QCOMPARE(geo.toDataX(50), 3.5);
    }

    void ticks_endsAndMultiplesBetween_data()
    {
        QTest::addColumn<double>("min");
        QTest::addColumn<double>("max");
        QTest::addColumn<double>("interval");
        QTest::addColumn<QList<double>>("ticks");
        // Both ends always appear, with the multiples of the interval strictly between them: 26,
        // 39, 52 and 65 for 13 within 25 … 74, even though 26 is only 1 from the end at 25.
        QTest::newRow("window 25 to 74 by 13")
            << 25.0 << 74.0 << 13.0 << QList<double>{25, 26, 39, 52, 65, 74};
        QTest::newRow("ends on multiples")
            << 0.0 << 10.5 << 1.5 << QList<double>{0, 1.5, 3, 4.5, 6, 7.5, 9, 10.5};
        QTest::newRow("interval wider than range") << 1.0 << 2.0 << 5.0 << QList<double>{1, 2};
        // Steps of 1e-6 over 1e9 would make 1e15 ticks; only the two ends are expected.
        QTest::newRow("no usable interval") << 0.0 << 1e9 << 1e-6 << QList<double>{0, 1e9};
    }
    void ticks_endsAndMultiplesBetween()
    {
        QFETCH(double, min);
        QFETCH(double, max);
        QFETCH(double, interval);
        QFETCH(QList<double>, ticks);
        const QList<double> got = axisTicks(min, max, interval);
        QCOMPARE(got.size(), ticks.size());
        // Compared with a tolerance because multiples such as 3 × 1.5 come out of floating-point
        // arithmetic.
        for (int i = 0; i < got.size(); ++i)
            QVERIFY2(std::abs(got[i] - ticks[i]) < 1e-9, qPrintable(QString::number(got[i])));
    }

    void visibleWindow_edges_data()
    {
        QTest::addColumn<double>("minX");
        QTest::addColumn<double>("maxX");
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("last");
        // Points at x = 0 … 9.
        QTest::newRow("whole") << 0.0 << 9.0 << 0 << 9;
        QTest::newRow("ends on points are inside") << 3.0 << 6.0 << 3 << 6;
        QTest::newRow("ends between points") << 2.5 << 6.5 << 3 << 6;
        // first is the first index with x ≥ minX and last the last with x ≤ maxX; between 4 and 5
        // that gives first 5 and last 4, an empty window marked by first > last.
        QTest::newRow("between two points: empty") << 4.2 << 4.8 << 5 << 4;
        QTest::newRow("wider than the data") << -5.0 << 50.0 << 0 << 9;
        // Off either end the window is empty in the same way: first 0 with last −1 on the left,
        // first 10 (the point count) with last 9 on the right.
        QTest::newRow("left of the data") << -5.0 << -1.0 << 0 << -1;
        QTest::newRow("right of the data") << 10.0 << 12.0 << 10 << 9;
        QTest::newRow("a single point") << 7.0 << 7.0 << 7 << 7;
    }
    void visibleWindow_edges()
    {
        QFETCH(double, minX);
        QFETCH(double, maxX);
        QFETCH(int, first);
        QFETCH(int, last);
        const PointWindow w = visibleWindow(pointsOf({0, 1, 2, 3, 4, 5, 6, 7, 8, 9}), minX, maxX);
        QCOMPARE(w.first, first);
        QCOMPARE(w.last, last);
    }

    void reduceLine_fewPoints_keepsThemWithNeighbours()
    {
        const QList<ChartPoint> points = pointsOf({0, 1, 2, 3, 4, 5, 6, 7, 8, 9});
        // Ten points are far fewer than 100 columns, so the points come back as they are instead
        // of being summarised.
        const ReducedLine line = reduceLine(points, 2.5, 6.5, 100);
        QVERIFY(!line.reduced);
        // 3 … 6 are in range; 2 and 7 carry the line on to the plot's edges.
        QCOMPARE(line.points.size(), 6);
        QCOMPARE(line.points.first().x, 2.0);
        QCOMPARE(line.points.last().x, 7.0);
        // Zoomed in between two points: the segment that crosses the plot is still drawn.
        QCOMPARE(reduceLine(points, 4.2, 4.8, 100).points.size(), 2);
    }

    void gaps_breakTheLine_data()
    {
        QTest::addColumn<QList<ChartPoint>>("points");
        QTest::addColumn<QList<int>>("stretchSizes");
        QTest::newRow("no gap") << pointsOf({1, 2, 3}) << QList<int>{3};
        QTest::newRow("gap in the middle") << pointsOf({1, 2, kGap, 3, 4}) << QList<int>{2, 2};
        QTest::newRow("leading and trailing gaps") << pointsOf({kGap, 1, 2, kGap}) << QList<int>{2};
        QTest::newRow("several gaps in a row")
            << pointsOf({1, kGap, kGap, kGap, 2}) << QList<int>{1, 1};
        QTest::newRow("only gaps") << pointsOf({kGap, kGap}) << QList<int>{};
    }
    void gaps_breakTheLine()
    {
        QFETCH(QList<ChartPoint>, points);
        QFETCH(QList<int>, stretchSizes);
        const LineSeries series = lineOf(points);
        // The whole index range is in view, so reduction keeps every point and screenRuns only
        // splits at gaps; each polygon's size is the number of points in one stretch.
        const ReducedLine line = reduceLine(points, 0, points.size() - 1, 100);
        const ChartGeometry geo =
            ChartGeometry::of(QRectF(0, 0, 100, 100), configOf({series}, 0, 10, 0, 10));
        const QList<QPolygonF> runs = chartpaint::screenRuns(geo, series, line);
        QList<int> sizes;
        for (const QPolygonF &run : runs)
            sizes.append(int(run.size()));
        QCOMPARE(sizes, stretchSizes);
    }

    void gaps_showAsBackground()
    {
        // A flat line at 0.5 with a gap at x = 5 of 0 … 10.
        QList<ChartPoint> points;
        for (int i = 0; i <= 10; ++i)
            points.append(i == 5 ? ChartPoint::gap(i) : ChartPoint{double(i), 0.5});
        // 200 × 100 pixels over 0 … 10 and 0 … 1 is 20 pixels a unit: x 1.5 is pixel 30, x 5 pixel
        // 100, y 0.5 row 50. With point 5 missing, neither segment 4–5 nor 5–6 is drawn, leaving
        // pixels 80 … 120 of that row bare.
        const QImage image = render(configOf({lineOf(points)}, 0, 10, 0, 1));
        QCOMPARE(pixel(image, 30, 50), kLine);        // x = 1.5: on the line
        QCOMPARE(pixel(image, 100, 50), kBackground); // x = 5: the gap
        QCOMPARE(pixel(image, 30, 20), kBackground);  // away from the line
    }

    void reduction_keepsColumnExtremesAndEveryDot()
    {
        // A fixed seed gives the same data on every run; about one entry in 200 is a gap, and y
        // spans −10 … 10 so a few points pass the dot threshold of 9.99.
        std::mt19937 rng(3);
        std::uniform_real_distribution<double> value(-10, 10);
        std::uniform_int_distribution<int> oneIn(0, 199);
        QList<ChartPoint> points;
        for (int i = 0; i < 100000; ++i)
            points.append(oneIn(rng) == 0 ? ChartPoint::gap(i * 0.01)
                                          : ChartPoint{i * 0.01, value(rng)});
        LineSeries series = lineOf(points);
        series.showDot = [](const ChartPoint &p, int) { return p.y > 9.99; };
        const double minX = 123.4;
        const double maxX = 876.5;
        const int columns = 300;
        const ReducedSeries reduced = reduceSeries(series, minX, maxX, columns);
        QVERIFY(reduced.line.reduced);
        // Each of the 300 columns spans about 2.51 units, some 251 points; the reduced line must
        // stay below 10 points a column on average.
        QVERIFY2(reduced.line.points.size() < columns * 10,
                 qPrintable(QString::number(reduced.line.points.size())));

        // Every column's lowest and highest value is kept.
        const double width = (maxX - minX) / columns;
        // For each column the lowest and highest non-gap y are found by brute force over the
        // original points, and both must appear on a reduced point in the same column. Exact
        // equality is required, so reduced points must be original values, not averages.
        for (int c = 0; c < columns; ++c) {
            const double left = minX + c * width;
            // The last column takes the range's end.
            const double right =
                c + 1 < columns ? minX + (c + 1) * width : std::nextafter(maxX, HUGE_VAL);
            double low = HUGE_VAL, high = -HUGE_VAL;
            for (const ChartPoint &p : points) {
                if (p.x >= left && p.x < right && !p.isGap()) {
                    low = std::min(low, p.y);
                    high = std::max(high, p.y);
                }
            }
            const auto kept = [&](double y) {
                return std::any_of(
                    reduced.line.points.begin(), reduced.line.points.end(),
                    [&](const ChartPoint &p) { return p.x >= left && p.x < right && p.y == y; });
            };
            QVERIFY2(kept(low) && kept(high), qPrintable(QStringLiteral("column %1").arg(c)));
        }

        // Every marked point in range, and only those.
        QList<int> expected;
        // Dot indices are positions in the original list, gaps included, and the x range is closed
        // at both ends.
        for (int i = 0; i < points.size(); ++i) {
            if (points[i].x >= minX && points[i].x <= maxX && !points[i].isGap() &&
                points[i].y > 9.99)
                expected.append(i);
        }
        // Guards against data with no dot at all, which would make the comparison below pass
        // trivially.
        QVERIFY(!expected.isEmpty());
        QCOMPARE(reduced.dots, expected);
    }

    void reduction_keepsGapsWiderThanAColumn()
    {
        // 100 columns of 128 points, with columns 50 to 59 all gaps; the columns line up with
        // the summary blocks, so whole blocks of gaps must break the line by themselves.
        QList<ChartPoint> points;
        for (int i = 0; i < 12800; ++i)
            points.append(i >= 6400 && i < 7680 ? ChartPoint::gap(i) : ChartPoint{double(i), 1});
        const ReducedLine line = reduceLine(points, 0, 12800, 100);
        QVERIFY(line.reduced);
        const QList<QList<ChartPoint>> stretches = stretchesOf(line.points);
        // Exactly two stretches: the line stops at the last point before the gaps and resumes at
        // the first one after, with nothing drawn into the gap columns.
        QCOMPARE(stretches.size(), 2);
        QCOMPARE(stretches[0].last().x, 6399.0);
        QCOMPARE(stretches[1].first().x, 7680.0);
    }

    void reduction_breaksExactlyAtGaps()
    {
        // Stretches of points and of gaps of random lengths, some shorter than a block and some
        // longer than a column, so that every kind of block summary and ragged edge occurs.
        std::mt19937 rng(11);
        std::uniform_int_distribution<int> length(1, 300);
        std::uniform_real_distribution<double> value(0, 1);
        QList<ChartPoint> points;
        bool gaps = false;
        // Runs alternate between points and gaps, starting with points, each 1 … 300 long, until
        // at least 60000 entries exist; x equals the index, so int(x) recovers a point's position
        // below.
        while (points.size() < 60000) {
            for (int k = length(rng); k > 0; --k) {
                const double x = double(points.size());
                points.append(gaps ? ChartPoint::gap(x) : ChartPoint{x, value(rng)});
            }
            gaps = !gaps;
        }
        // gapsBefore[i] counts gaps among indices 0 … i − 1 and has one more entry than points, so
        // gapsBefore[b] − gapsBefore[a + 1] counts the gaps strictly between a and b.
        QList<int> gapsBefore{0}; // gaps among the points before each index
        for (const ChartPoint &p : points)
            gapsBefore.append(gapsBefore.last() + (p.isGap() ? 1 : 0));

        const double minX = 1000.5;
        const double maxX = 55000.5;
        const int columns = 250;
        const ReducedLine line = reduceLine(points, minX, maxX, columns);
        QVERIFY(line.reduced);
        // 54000 units over 250 columns makes each column 216 wide: x 1000.5 opens column 0 and x
        // 1216.5 column 1.
        const auto columnOf = [&](double x) { return int((x - minX) / (maxX - minX) * columns); };
        std::optional<ChartPoint> previous;
        bool broken = false;
        // Walks the reduced line remembering the last real point; a gap entry between two points
        // sets broken, and a break must match a real gap in the data between them.
        for (const ChartPoint &p : line.points) {
            if (p.isGap()) {
                broken = true;
                continue;
            }
            if (previous) {
                const int a = int(previous->x);
                const int b = int(p.x);
                const bool gapBetween = gapsBefore[b] - gapsBefore[a + 1] > 0;
                const QString where = QStringLiteral("between %1 and %2").arg(a).arg(b);
                // Joined across a gap only within a column whose first stretch has ended
                // before: later stretches of a column are merged, the first never.
                const int column = columnOf(p.x);
                // The first integer index in the column, e.g. ceil(1000.5) = 1001 for column 0.
                // Gaps from there up to index a show that an earlier stretch of this column has
                // already ended.
                const int columnStart = int(std::ceil(minX + column * (maxX - minX) / columns));
                const bool merged = columnOf(previous->x) == column &&
                                    gapsBefore[a] - gapsBefore[std::max(columnStart, 0)] > 0;
                // A break needs a real gap. Unless the two points count as merged, no gap may lie
                // between them.
                if (broken)
                    QVERIFY2(gapBetween, qPrintable(where + ": broken without a gap"));
                else if (!merged)
                    QVERIFY2(!gapBetween, qPrintable(where + ": joined across a gap"));
            }
            previous = p;
            broken = false;
        }
    }

    void reduction_denseSpikeStaysVisible()
    {
        // 50,000 points at 0.2 and one at 0.9: a plot 200 wide must still show the spike.
        QList<ChartPoint> points;
        for (int i = 0; i < 50000; ++i)
            points.append({double(i), i == 31234 ? 0.9 : 0.2});
        LineSeries series = lineOf(points, 2);
        const QImage image = render(configOf({series}, 0, 49999, 0, 1));
        // The spike's column is 31234 / 49999 × 200 ≈ 124.9, truncated to 124. Row 20 is y 0.8,
        // between the flat line's row 80 and the spike's row 10, so only the stroke up to the
        // spike can cover it.
        const int x = int(31234.0 / 49999 * 200);
        QCOMPARE(pixel(image, x, 20), kLine);  // 0.8 high: on the spike's way up
        QCOMPARE(pixel(image, 50, 80), kLine); // the flat line at 0.2
        QCOMPARE(pixel(image, 50, 20), kBackground);
    }

    void reduction_cacheSkipsScansOnRepaint()
    {
        QList<ChartPoint> points;
        for (int i = 0; i < 20000; ++i)
            points.append({double(i), std::sin(i * 0.01)});
        LineSeries series = lineOf(points);
        series.showDot = [](const ChartPoint &p, int) { return p.y > 0.99; };
        LineSeries area = series; // the same points: one reduction serves both
        area.width = 0;
        area.showDot = {};
        area.fills = {AreaFill::plain(AreaFill::Side::Below, kFill)};
        // The fill-only area series comes first; the visible series after it adds the dot rule.
        LineChartConfig config = configOf({area, series}, 0, 19999, -1, 1);

        // Never read back; only the cache's scan count matters here.
        QImage image(400, 100, QImage::Format_ARGB32_Premultiplied);
        QPainter p(&image);
        LineChartPainter painter;
        painter.paint(p, QRectF(image.rect()), config, {1, 1}, {}, QFont());
        const int first = painter.cache().scans();
        QCOMPARE(first, 2); // the points' block summary and the dot rule, once each
        // A new second number in the pair and, next, a new minX leave the count unchanged; only
        // the new first number below adds both scans again.
        painter.paint(p, QRectF(image.rect()), config, {1, 2}, {}, QFont());
        config.minX = 5000; // a zoom: no full pass over the points
        painter.paint(p, QRectF(image.rect()), config, {1, 3}, {}, QFont());
        QCOMPARE(painter.cache().scans(), first);
        painter.paint(p, QRectF(image.rect()), config, {2, 4}, {}, QFont()); // new data
        QCOMPARE(painter.cache().scans(), first + 2);
    }

    void curve_neverOvershoots_data()
    {
        QTest::addColumn<QPolygonF>("points");
        QTest::addColumn<double>("smoothness");
        QTest::newRow("step") << QPolygonF{{0, 0}, {10, 0}, {20, 50}, {30, 50}} << 0.35;
        QTest::newRow("spike") << QPolygonF{{0, 10}, {10, 10}, {12, 90}, {14, 10}, {30, 10}}
                               << 0.35;
        QTest::newRow("zigzag") << QPolygonF{{0, 0}, {5, 40}, {10, 0}, {15, 40}, {20, 0}} << 0.5;
        QTest::newRow("uneven spacing")
            << QPolygonF{{0, 0}, {1, 30}, {40, 31}, {41, 90}, {42, 0}} << 0.35;
        QTest::newRow("steep ramp then plateau")
            << QPolygonF{{0, 0}, {1, 100}, {2, 100}, {50, 101}} << 0.35;
        // A smoothness of 3 is past the usable range, yet the curve must still stay within each
        // segment's end values.
        QTest::newRow("more smoothness than allowed")
            << QPolygonF{{0, 0}, {10, 10}, {20, 0}} << 3.0;
    }
    void curve_neverOvershoots()
    {
        QFETCH(QPolygonF, points);
        QFETCH(double, smoothness);
        // One cubic per pair of neighbours, so n points give n − 1 segments.
        const QList<CubicSegment> curve = smoothCurve(points, smoothness);
        QCOMPARE(curve.size(), points.size() - 1);
        // Each segment is sampled at 101 values of t: y must stay within its two endpoints' y (to
        // 1e-9), x must only move forward, and t 0 and 1 must land exactly on the points.
        for (int k = 0; k < curve.size(); ++k) {
            const double low = std::min(points[k].y(), points[k + 1].y());
            const double high = std::max(points[k].y(), points[k + 1].y());
            double previousX = points[k].x();
            for (int i = 0; i <= 100; ++i) {
                const QPointF at = curve[k].at(i / 100.0);
                QVERIFY2(at.y() >= low - 1e-9 && at.y() <= high + 1e-9,
                         qPrintable(QStringLiteral("segment %1 at t=%2 y=%3")
                                        .arg(k)
                                        .arg(i / 100.0)
                                        .arg(at.y())));
                QVERIFY2(at.x() >= previousX - 1e-9, "the curve turns back in x");
                previousX = at.x();
            }
            QCOMPARE(curve[k].at(0), points[k]);
            QCOMPARE(curve[k].at(1), points[k + 1]);
        }
    }

    void curve_isSmoothThroughAMonotoneRun()
    {
        // Inside a monotone run the tangent is shared: no kink at the middle point.
        const QList<CubicSegment> curve = smoothCurve(QPolygonF{{0, 0}, {10, 10}, {20, 30}}, 0.35);
        // The incoming tangent runs from the last control point to the end point, the outgoing one
        // from the start to the first control point; equal slopes mean no kink, and a slope above
        // the first chord's 1 means the bend is kept.
        const QPointF in = curve[0].to - curve[0].c2;
        const QPointF out = curve[1].c1 - curve[1].from;
        QVERIFY(std::abs(in.y() / in.x() - out.y() / out.x()) < 1e-9);
        QVERIFY(in.y() / in.x() > 1.0); // and not flattened to a straight line
    }

    void animation_endsAtTargetAfterItsDuration()
    {
        LineChart chart;
        chart.resize(400, 200);
        // Every range changes: x from 0 … 10 to 5 … 20, y from 0 … 1 to −4 … 4, and the third
        // point rises from 0 to 3.
        LineChartConfig from = configOf({lineOf(pointsOf({0, 0, 0}))}, 0, 10, 0, 1);
        LineChartConfig to = configOf({lineOf(pointsOf({1, 2, 3}))}, 5, 20, -4, 4);
        to.extraLines = {HorizontalLine{}};
        chart.setConfig(from);
        QVERIFY2(!chart.isAnimating(), "the first configuration shows at once");
        QCOMPARE(chart.shownConfig().maxX, 10.0);

        // Started just before the change so the elapsed check below spans the whole animation.
        QElapsedTimer clock;
        clock.start();
        chart.setConfig(to);
        QVERIFY(chart.isAnimating());
        // config() returns the target at once while shownConfig() still starts from the old
        // ranges.
        QCOMPARE(chart.shownConfig().minX, 0.0);
        QCOMPARE(chart.config().minX, 5.0);
        QTest::qWait(60);
        // Checked only if still running after 60 ms, since a slow machine may already have
        // finished.
        if (chart.isAnimating()) {
            const LineChartConfig &mid = chart.shownConfig();
            QVERIFY(mid.minX > 0 && mid.minX < 5);
            QVERIFY(mid.minY < 0 && mid.minY > -4);
            const double y = mid.series[0].points[2].y;
            QVERIFY2(y > 0 && y < 3, "points move with the ranges");
        }
        // Polls for up to 2 seconds for the end; the animation must then have taken at least 150
        // ms.
        QTRY_VERIFY_WITH_TIMEOUT(!chart.isAnimating(), 2000);
        QVERIFY2(clock.elapsed() >= 150, qPrintable(QString::number(clock.elapsed())));
        const LineChartConfig &end = chart.shownConfig();
        QCOMPARE(end.minX, 5.0);
        QCOMPARE(end.maxX, 20.0);
        QCOMPARE(end.minY, -4.0);
        QCOMPARE(end.maxY, 4.0);
        QCOMPARE(end.series[0].points[2].y, 3.0);
        // isSharedWith checks that both lists use the same implicitly shared data, so the last
        // frame hands over the target's own points rather than an interpolated copy.
        QVERIFY2(end.series[0].points.isSharedWith(to.series[0].points),
                 "the end is the target itself");
    }

    void animation_zeroDurationSnaps()
    {
        LineChart chart;
        chart.setConfig(configOf({}, 0, 10, 0, 1));
        LineChartConfig next = configOf({}, 2, 3, 0, 1);
        // animationMs 0 on the target makes setConfig apply it without animating.
        next.animationMs = 0;
        chart.setConfig(next);
        QVERIFY(!chart.isAnimating());
        QCOMPARE(chart.shownConfig().minX, 2.0);
    }

    void touch_tooltipGetsNearestPoint_data()
    {
        QTest::addColumn<double>("pointerX");
        QTest::addColumn<int>("index"); // -1: no tooltip
        // Plot 0 … 100 wide for x 0 … 10: 10 pixels a point, touch distance 10.
        QTest::newRow("nearer to 3") << 34.0 << 3;
        QTest::newRow("nearer to 4") << 36.0 << 4;
        // Pointer x 6.1 falls on the gap at 6; of its neighbours, 5 is 11 pixels away and 7 only
        // 9, so 7 is chosen.
        QTest::newRow("on the gap at 6: the nearer neighbour") << 61.0 << 7;
        QTest::newRow("exactly on 0") << 0.0 << 0;
        // x 10.8 is past the last point but only 8 pixels from it, inside the touch distance of
        // 10.
        QTest::newRow("past the last point within reach") << 108.0 << 10;
    }
    void touch_tooltipGetsNearestPoint()
    {
        QFETCH(double, pointerX);
        QFETCH(int, index);
        LineChart chart;
        chart.resize(100, 100);
        LineChartConfig c =
            configOf({lineOf(pointsOf({0, 1, 2, 3, 4, 5, kGap, 7, 8, 9, 10}))}, 0, 10, 0, 10);
        QList<TouchedSpot> asked;
        // Records each spot the tooltip is asked for; grab() below paints the widget, and exactly
        // one call must have happened by then.
        c.touch.tooltip = [&](const TouchedSpot &spot) -> std::optional<TooltipItem> {
            asked.append(spot);
            return TooltipItem{QStringLiteral("x"), kLine, 12};
        };
        c.touch.tooltipColor = kFill;
        chart.setConfig(c);
        chart.touchAt(QPointF(pointerX, 50));
        chart.grab();
        QCOMPARE(asked.size(), 1);
        QCOMPARE(asked[0].series, 0);
        QCOMPARE(asked[0].index, index);
        // pointsOf gives each point a y equal to its index, so y checks the index a second way.
        QCOMPARE(asked[0].point.y, double(index));
    }

    void touch_outOfReachOrOff_noSpot()
    {
        LineChart chart;
        chart.resize(201, 100);
        // Points only at x = 0 and 10 of a plot 200 wide: 20 pixels a unit.
        LineChartConfig c = configOf({lineOf({{0, 1}, {10, 1}})}, 0, 10, 0, 2);
        chart.setConfig(c);
        // Screen x 100 is data 5, 100 pixels from both points, so nothing is touched; x 195 is
        // 9.75, 5 pixels from the point at 10.
        chart.touchAt(QPointF(100, 50));
        QVERIFY(chart.touchedSpots().isEmpty());
        chart.touchAt(QPointF(195, 50));
        QCOMPARE(chart.touchedSpots().size(), 1);
        c.touch.enabled = false;
        // Setting a config with touch off clears the spots already touched.
        chart.setConfig(c);
        QVERIFY(chart.touchedSpots().isEmpty());
    }

    void render_linesFillsAndExtraLines()
    {
        // A flat line at 0.5 in a 200 × 100 plot, filled below, with a line at 0.8 and one
        // outside the range.
        LineSeries line = lineOf(pointsOf({0.5, 0.5, 0.5}));
        line.fills = {AreaFill::plain(AreaFill::Side::Below, kFill)};
        LineChartConfig c = configOf({line}, 0, 2, 0, 1);
        c.extraLines = {HorizontalLine{0.8, kDot, 2, {}, {}, {}, 10, Qt::AlignRight},
                        HorizontalLine{1.5, kLine, 2, {}, {}, {}, 10, Qt::AlignRight}};
        // With 100 rows for 0 … 1, y 0.5 is row 50, 0.8 row 20, and the fill covers rows 50 … 100.
        // The line at 1.5 would be at row −50, and row 1 stays background, so it is not pulled
        // onto the plot's top edge.
        const QImage image = render(c);
        QCOMPARE(pixel(image, 100, 50), kLine);
        QCOMPARE(pixel(image, 100, 75), kFill);
        QCOMPARE(pixel(image, 100, 35), kBackground);
        QCOMPARE(pixel(image, 100, 20), kDot); // y 0.8
        QCOMPARE(pixel(image, 100, 1), kBackground);
    }

    void render_cutOffFillsOnlyTheirSide()
    {
        // A line from 0 up to 1; filled between it and 0.5, below the line only.
        LineSeries line = lineOf(pointsOf({0, 1}), 0);
        line.fills = {AreaFill::plain(AreaFill::Side::Below, kFill, 0.5)};
        // The line runs from (0, 0) to (1, 1) over 200 × 100 pixels: at pixel 180 it is at 0.9
        // (row 10), at pixel 20 at 0.1 (row 90). The cut-off 0.5 is row 50, so only rows between
        // line and cut-off fill, and only where the line is above it.
        const QImage image = render(configOf({line}, 0, 1, 0, 1));
        QCOMPARE(pixel(image, 180, 40), kFill);       // right: line at 0.9, 0.6 is filled
        QCOMPARE(pixel(image, 180, 70), kBackground); // below the cut-off
        QCOMPARE(pixel(image, 20, 80), kBackground);  // left: the line is under the cut-off
    }

    void render_dotsFollowTheirRule()
    {
        LineSeries line = lineOf(pointsOf({0.2, 0.2, 0.8, 0.2, 0.2}), 1);
        line.showDot = [](const ChartPoint &p, int) { return p.y > 0.5; };
        line.dotPainter = [](const ChartPoint &, int) { return DotStyle{5, kDot, {}, 0}; };
        // Five points over 0 … 4 in 200 pixels sit 50 apart: the dot at (2, 0.8) is pixel (100,
        // 20), the point (1, 0.2) pixel (50, 80).
        const QImage image = render(configOf({line}, 0, 4, 0, 1));
        QCOMPARE(pixel(image, 100, 20), kDot);       // the dot at (2, 0.8)
        QCOMPARE(pixel(image, 50, 76), kBackground); // no dot at (1, 0.2), 4 above it
    }

    void render_touchIndicatorAndTooltip()
    {
        LineSeries line = lineOf(pointsOf({0.2, 0.2, 0.2}), 1);
        LineChartConfig c = configOf({line}, 0, 2, 0, 1);
        c.touch.indicator = [](const TouchedSpot &) {
            return std::optional<TouchIndicator>(TouchIndicator{kDot, 2, {4, kFill, {}, 0}});
        };
        c.touch.tooltip = [](const TouchedSpot &) {
            return std::optional<TooltipItem>(TooltipItem{QStringLiteral("1.00"), kLine, 12});
        };
        c.touch.tooltipColor = kFill;
        // The spot is series 0, index 1, point (1, 0.2), which maps to pixel (100, 80); it is
        // handed to paint directly, with no touch lookup.
        const QImage image = render(c, {200, 100}, {{0, 1, {1, 0.2}}});
        QCOMPARE(pixel(image, 100, 80), kFill);       // the indicator's dot on the point
        QCOMPARE(pixel(image, 100, 90), kDot);        // its line down to the plot's bottom
        QCOMPARE(pixel(image, 100, 70), kBackground); // the 16 between point and tooltip
        QCOMPARE(pixel(image, 76, 50), kFill);        // the tooltip box's padding
    }

    void render_emptyArea_paintsNothing()
    {
        // Any warning printed while painting into an empty rectangle fails the test; the image
        // itself is not inspected.
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
        QImage image(10, 10, QImage::Format_ARGB32_Premultiplied);
        QPainter p(&image);
        LineChartPainter painter;
        painter.paint(p, QRectF(0, 0, 0, 0), configOf({lineOf(pointsOf({0.5, 0.5}))}, 0, 1, 0, 1),
                      {1, 1}, {}, QFont());
    }

    void render_widgetMatchesPainter()
    {
        LineChart chart;
        chart.resize(200, 100);
        chart.setConfig(configOf({lineOf(pointsOf({0.5, 0.5}))}, 0, 1, 0, 1));
        QImage image(200, 100, QImage::Format_ARGB32_Premultiplied);
        image.fill(kBackground);
        // QWidget::render paints the widget into the pre-filled image, whose line pixel must match
        // what LineChartPainter gives for a 200 × 100 area.
        chart.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        QCOMPARE(pixel(image, 100, 50), kLine);
        QCOMPARE(pixel(image, 100, 20), kBackground);
    }
};

// Creates the application object the widgets need and runs each private slot as a test; the moc
// include provides the meta-object for the class defined in this file.
QTEST_MAIN(LineChartTest)
#include "line_chart_test.moc"
