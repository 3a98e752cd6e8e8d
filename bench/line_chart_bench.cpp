// Paint cost of the line chart at 1280 × 400 with readings-like data: a main line with dots on
// out-of-range points, a gradient area, high and low fills, threshold lines, grid and titles.

#include "support/bench_support.h"
#include "widgets/line_chart_config.h"
#include "widgets/line_chart_painter.h"

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace {

// Readings above kHigh go to the high series and below kLow to the low series; these values also
// set the dots and the two dashed lines.
constexpr double kHigh = 8;
constexpr double kLow = 2;

const QColor kAccent(0x34, 0xA1, 0xDD);
const QColor kRed(0xEF, 0x44, 0x44);
const QColor kViolet(0xC0, 0x84, 0xFC);
const QColor kFaint(0x80, 0x80, 0x90);

// `swing` sets how far the readings wander: 2.4 keeps about 2 % of them out of range, 3.6
// about 35 %.
LineChartConfig readingsLike(int n, double swing = 2.4)
{
    // A fixed seed gives every run the same readings.
    std::mt19937 rng(7);
    std::normal_distribution<double> noise(0, 0.4);
    QList<ChartPoint> main, high, low;
    main.reserve(n);
    high.reserve(n);
    low.reserve(n);
    for (int i = 0; i < n; ++i) {
        // The curve is centred on 5 and has amplitude swing. It completes one cycle about every
        // max(n / 7, 50) points, using integer division. For n = 1000 the period is 142 points;
        // with swing 2.4 the peaks reach 7.4, so only the noise pushes readings past 8.
        const double y = 5 + swing * std::sin(i * 6.28 / std::max(n / 7, 50)) + noise(rng);
        main.append({double(i), y});
        // The high and low lists keep one entry per index, like main: the reading where it passes
        // the threshold and ChartPoint::gap(i) elsewhere.
        high.append(y > kHigh ? ChartPoint{double(i), y} : ChartPoint::gap(i));
        low.append(y < kLow ? ChartPoint{double(i), y} : ChartPoint::gap(i));
    }
    const auto outside = [](const ChartPoint &p, int) { return p.y > kHigh || p.y < kLow; };

    LineChartConfig c;
    LineSeries area;
    area.points = main;
    // Only the main line is given a width; the three other series are there for their fills.
    area.width = 0;
    area.fills = {AreaFill::gradient(AreaFill::Side::Below, QColor(52, 161, 221, 71),
                                     QColor(52, 161, 221, 0))};
    LineSeries above;
    above.points = high;
    above.width = 0;
    // The high series fills on its lower side and the low series on its upper side, each given its
    // own threshold.
    above.fills = {AreaFill::plain(AreaFill::Side::Below, QColor(239, 68, 68, 77), kHigh)};
    LineSeries below;
    below.points = low;
    below.width = 0;
    below.fills = {AreaFill::plain(AreaFill::Side::Above, QColor(192, 132, 252, 77), kLow)};
    LineSeries line;
    line.points = main;
    line.color = kAccent;
    line.width = 2.5;
    // Curves are used only up to 500 points; larger lists are drawn straight.
    line.curved = n <= 500;
    line.showDot = outside;
    // Dots appear only where showDot holds, that is on out-of-range points: red above kHigh,
    // violet below kLow.
    line.dotPainter = [](const ChartPoint &p, int) {
        return DotStyle{2.2, p.y > kHigh ? kRed : kViolet, Qt::white, 0.8};
    };
    c.series = {area, above, below, line};
    c.minX = 0;
    // The X range spans every index; the Y range is fixed from -1 to 11 whatever the data.
    c.maxX = n - 1;
    c.minY = -1;
    c.maxY = 11;
    c.grid.horizontal = true;
    c.grid.horizontalInterval = 1.5;
    c.grid.color = kFaint;
    c.leftTitles = {true, 44, 1.5, [](double v) {
                        return AxisLabel{QString::number(v, 'f', 1), kFaint, 10, 0, 6};
                    }};
    // The bottom labels aim at about four intervals: n = 1000 gives 250 and n = 100000 gives
    // 25000.
    c.bottomTitles = {true, 40, std::ceil(n / 4.0), [](double v) {
                          return AxisLabel{QString::number(v, 'f', 0), kFaint, 10, 1.25, 6};
                      }};
    c.extraLines = {{kHigh,
                     kRed,
                     1.5,
                     {8, 4},
                     QStringLiteral("High 8.0°C"),
                     kRed,
                     10,
                     Qt::AlignRight | Qt::AlignTop},
                    {kLow,
                     kViolet,
                     1.5,
                     {8, 4},
                     QStringLiteral("Low 2.0°C"),
                     kViolet,
                     10,
                     Qt::AlignRight | Qt::AlignBottom}};
    return c;
}

struct Canvas
{
    QImage image{1280, 400, QImage::Format_ARGB32_Premultiplied};
    LineChartPainter painter;

    // One LineChartPainter is kept across calls, so whatever it caches survives between paints.
    // Filling black first keeps the previous frame from showing through.
    void paint(const LineChartConfig &config, PaintRevision revision)
    {
        image.fill(Qt::black);
        QPainter p(&image);
        painter.paint(p, QRectF(image.rect()), config, revision, {}, QApplication::font());
    }
};

// A repaint with nothing changed: the reductions come from the cache.
void BM_Paint(benchmark::State &state)
{
    const LineChartConfig config = readingsLike(int(state.range(0)));
    Canvas canvas;
    for (auto _ : state)
        canvas.paint(config, {1, 1});
}
BENCHMARK(BM_Paint)
    ->Arg(1000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", fastest);

// A paint of new data: every series is reduced again.
void BM_PaintNewData(benchmark::State &state)
{
    const LineChartConfig config = readingsLike(int(state.range(0)));
    Canvas canvas;
    quint64 revision = 0;
    for (auto _ : state) {
        ++revision;
        // Both revision fields change on every pass, so every paint sees new data.
        canvas.paint(config, {revision, revision});
    }
}
BENCHMARK(BM_PaintNewData)
    ->Arg(1000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", fastest);

// One zoom step: the X range halved (and back, alternately), so every paint reduces anew.
void BM_ZoomStep(benchmark::State &state)
{
    const int n = int(state.range(0));
    LineChartConfig whole = readingsLike(n);
    LineChartConfig half = whole;
    // For n = 1,000,000 the zoomed window is 250,000 to 750,000, the middle half.
    half.minX = n / 4.0;
    half.maxX = n * 3 / 4.0;
    Canvas canvas;
    quint64 frame = 1;
    // A first paint outside the loop fills the cache. In the loop the first revision field stays 1
    // while the second advances, which is the difference from BM_PaintNewData.
    canvas.paint(whole, {1, frame});
    bool zoomed = false;
    for (auto _ : state) {
        zoomed = !zoomed;
        canvas.paint(zoomed ? half : whole, {1, ++frame});
    }
}
BENCHMARK(BM_ZoomStep)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", fastest);

// The same with a third of the readings out of range, each with its dot.
void BM_ZoomStepManyDots(benchmark::State &state)
{
    const int n = int(state.range(0));
    // A swing of 3.6 leaves about a third of the readings out of range, so the loop also draws
    // many dots.
    LineChartConfig whole = readingsLike(n, 3.6);
    LineChartConfig half = whole;
    half.minX = n / 4.0;
    half.maxX = n * 3 / 4.0;
    Canvas canvas;
    quint64 frame = 1;
    canvas.paint(whole, {1, frame});
    bool zoomed = false;
    for (auto _ : state) {
        zoomed = !zoomed;
        canvas.paint(zoomed ? half : whole, {1, ++frame});
    }
}
BENCHMARK(BM_ZoomStepManyDots)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", fastest);

} // namespace
