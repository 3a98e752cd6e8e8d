// Cost of one paint of the map's marker layer, without tiles.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <random>

#include "widgets/map_camera.h"
#include "widgets/map_markers.h"

namespace {

// Markers are scattered uniformly over the latitude and longitude box below, with a fixed seed.
constexpr int kMarkers = 100'000;
const QSize kView(1280, 820);

MapMarkerLayer montrealLayer(std::function<void(QPainter &, const QRectF &, int)> paint)
{
    std::mt19937 random(7);
    std::uniform_real_distribution<double> lat(45.3, 45.7), lon(-74.0, -73.3);
    std::vector<MapMarker> markers;
    markers.reserve(kMarkers);
    for (int i = 0; i < kMarkers; ++i)
        markers.push_back({{lat(random), lon(random)}, QSizeF(30, 30), i % 2});
    MapMarkerLayer layer;
    // Both kinds share one callback and shape, so the two kinds cost alike.
    layer.setKind(0, {paint, MapMarkerKind::Shape::Ellipse, {}});
    layer.setKind(1, {paint, MapMarkerKind::Shape::Ellipse, {}});
    layer.setMarkers(std::move(markers));
    return layer;
}

// zoom 10: every marker in view; zoom 15: about one in thirty.
void paintLayer(benchmark::State &state, const MapMarkerLayer &layer)
{
    // The camera is centred on the middle of the marker box, at the zoom given as range(0).
    const MapCamera camera{{45.5, -73.65}, double(state.range(0)), QSizeF(kView)};
    QImage image(kView, QImage::Format_ARGB32_Premultiplied);
    // The image and painter are made once and never cleared, so each pass draws over the last.
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    for (auto _ : state)
        layer.paint(painter, camera.worldOrigin(), camera.zoom, QRectF(QPointF(), kView));
}

void BM_LayerOverhead(benchmark::State &state)
{
    int painted = 0;
    // The callback only counts, so this measures the layer's own work of culling and placing
    // markers; the count is kept alive through DoNotOptimize.
    const MapMarkerLayer layer = montrealLayer([&](QPainter &, const QRectF &, int) { ++painted; });
    paintLayer(state, layer);
    benchmark::DoNotOptimize(painted);
}

void BM_FilledCircles(benchmark::State &state)
{
    const MapMarkerLayer layer = montrealLayer([](QPainter &p, const QRectF &box, int) {
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::darkCyan);
        p.drawEllipse(box);
    });
    paintLayer(state, layer);
}

void BM_HitTest(benchmark::State &state)
{
    const MapMarkerLayer layer = montrealLayer([](QPainter &, const QRectF &, int) {});
    const MapCamera camera{{45.5, -73.65}, 15, QSizeF(kView)};
    // The point asked is the centre pixel of the 1280 × 820 view, at zoom 15.
    for (auto _ : state)
        benchmark::DoNotOptimize(layer.markerAt(QPointF(640, 410), camera.worldOrigin(), 15));
}

} // namespace

BENCHMARK(BM_LayerOverhead)->Arg(10)->Arg(15)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FilledCircles)->Arg(10)->Arg(15)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HitTest)->Unit(benchmark::kMillisecond);
