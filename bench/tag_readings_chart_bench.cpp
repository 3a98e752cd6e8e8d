// Paint cost of the tag detail page's readings chart at 1280 × 400, built by the page's own
// configuration builder from readings-like data with thresholds 2 and 8 (about 2 % of the
// readings out of range).

#include "screens/tag_readings_chart.h"
#include "support/bench_support.h"
#include "theme/app_theme.h"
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

QList<TagReading> readingsLike(int n)
{
    std::mt19937 rng(7);
    std::normal_distribution<double> noise(0, 0.4);
    const QDateTime base(QDate(2025, 1, 5), QTime(0, 0), Qt::UTC);
    QList<TagReading> out;
    out.reserve(n);
    for (int i = 0; i < n; ++i)
        out.append({5 + 2.4 * std::sin(i * 6.28 / std::max(n / 7, 50)) + noise(rng),
                    base.addSecs(i * 60)});
    return out;
}

// Paints as LineChart does: the data revision follows the configuration's data key.
struct Canvas
{
    QImage image{1280, 400, QImage::Format_ARGB32_Premultiplied};
    LineChartPainter painter;
    quint64 frame = 0;

    void paint(const LineChartConfig &config)
    {
        image.fill(Qt::black);
        QPainter p(&image);
        painter.paint(p, QRectF(image.rect()), config, {config.dataKey, ++frame}, {},
                      QApplication::font());
    }
};

struct Chart
{
    QList<TagReading> readings;
    ReadingsSeriesCache cache;

    explicit Chart(int n) : readings(readingsLike(n)) {}

    LineChartConfig config(ReadingsWindow window)
    {
        ReadingsChartInput in;
        in.readings = &readings;
        in.unit = QStringLiteral("\u00b0C");
        in.thresholds = {2.0, 8.0};
        in.window = window;
        return cache.config(in, 1, VisionColors::dark());
    }
};

// A new frame of the chart on screen (a theme switch, the end of an animation): every layer
// drawn again, the reductions kept.
void BM_ReadingsPaint(benchmark::State &state)
{
    const int n = int(state.range(0));
    Chart chart(n);
    const LineChartConfig config = chart.config({0, n - 1});
    Canvas canvas;
    canvas.paint(config);
    for (auto _ : state)
        canvas.paint(config);
}
BENCHMARK(BM_ReadingsPaint)
    ->Arg(1000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", fastest);

// The first paint of a new list: series built, every point reduced.
void BM_ReadingsNewList(benchmark::State &state)
{
    const int n = int(state.range(0));
    Chart chart(n);
    Canvas canvas;
    quint64 revision = 1;
    for (auto _ : state) {
        ReadingsChartInput in;
        in.readings = &chart.readings;
        in.thresholds = {2.0, 8.0};
        in.window = {0, n - 1};
        canvas.paint(chart.cache.config(in, ++revision, VisionColors::dark()));
    }
}
BENCHMARK(BM_ReadingsNewList)
    ->Arg(1000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", fastest);

// One zoom step: the configuration built for the new window (value range of the window
// included) and painted; the window alternates between the whole list and its middle half.
void BM_ReadingsZoomStep(benchmark::State &state)
{
    const int n = int(state.range(0));
    Chart chart(n);
    Canvas canvas;
    canvas.paint(chart.config({0, n - 1}));
    bool zoomed = false;
    for (auto _ : state) {
        zoomed = !zoomed;
        canvas.paint(
            chart.config(zoomed ? ReadingsWindow{n / 4, n * 3 / 4} : ReadingsWindow{0, n - 1}));
    }
}
BENCHMARK(BM_ReadingsZoomStep)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", fastest);

} // namespace
