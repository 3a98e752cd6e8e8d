// The tag map's hot paths with 100,000 located tags: re-clustering after a camera change, one
// paint of the marker layer, and the longest stall of the UI thread while a reply of 120,000
// map tags is fetched and read.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <cstdio>
#include <ctime>
#include <future>
#include <random>
#include <string>
#include <thread>

#include "api/api_client.h"
#include "api/worker_step.h"
#include "screens/located_tags.h"
#include "screens/tag_map_clusters.h"
#include "screens/tag_map_markers.h"
#include "screens/tag_state_color.h"
#include "widgets/map_camera.h"
#include "widgets/map_markers.h"

namespace {

constexpr int kTags = 100'000;
// The map area of a 1280 × 820 window beside the sidebar and the panel.
const QSize kView(980, 760);

const char *const kStates[] = {"NEW",      "SLEEP",   "STANDBY",  "READY",   "ARMED",
                               "BAP_MODE", "LOGGING", "FINISHED", "INVALID", "ALERT"};

// Tags around a few dozen sites of eastern North America, as an operator's fleet would lie:
// dense near the sites, a thin spread between them.
std::vector<GeoPosition> fleet(int count)
{
    std::mt19937 random(11);
    std::uniform_real_distribution<double> siteLat(38, 50), siteLon(-90, -65);
    std::vector<GeoPosition> sites(40);
    for (GeoPosition &s : sites)
        s = {siteLat(random), siteLon(random)};
    std::normal_distribution<double> near(0, 0.05), far(0, 2.0);
    std::uniform_int_distribution<int> pick(0, int(sites.size()) - 1);
    std::vector<GeoPosition> out;
    out.reserve(size_t(count));
    for (int i = 0; i < count; ++i) {
        const GeoPosition &s = sites[size_t(pick(random))];
        const bool spread = i % 10 == 0;
        out.push_back({s.latitude + (spread ? far(random) : near(random)),
                       s.longitude + (spread ? far(random) : near(random))});
    }
    return out;
}

const std::vector<GeoPosition> &positions()
{
    static const std::vector<GeoPosition> p = fleet(kTags);
    return p;
}

// Range 0: the zoom, as levels above the fit of the whole fleet.
MapCamera cameraAt(int levelsIn)
{
    GeoBounds all{90, 180, -90, -180};
    for (const GeoPosition &p : positions())
        all.extend(p);
    MapCamera c = MapCamera::fitted(all, QSizeF(kView), 48, 0, 19);
    c.zoom += levelsIn;
    // Looking at the busiest site once zoomed in.
    if (levelsIn > 0)
        c.centre = positions()[1];
    return c;
}

void BM_Recluster(benchmark::State &state)
{
    const MapCamera camera = cameraAt(int(state.range(0)));
    ClusterIndex index;
    std::vector<int> visible;
    for (auto _ : state) {
        visibleIndices(positions(), camera.visibleBounds(), visible);
        index.build(positions(), &visible, clusterRadiusKm(camera.zoom, camera.centre.latitude));
        benchmark::DoNotOptimize(index.cells().data());
    }
    state.counters["visible"] = double(visible.size());
    state.counters["clusters"] = double(index.size());
}

// The whole marker layer as the page sets it: one pin or bubble per cluster.
void BM_PaintMarkers(benchmark::State &state)
{
    const MapCamera camera = cameraAt(int(state.range(0)));
    ClusterIndex index;
    std::vector<int> visible;
    visibleIndices(positions(), camera.visibleBounds(), visible);
    index.build(positions(), &visible, clusterRadiusKm(camera.zoom, camera.centre.latitude));

    std::vector<MapMarker> markers;
    for (int c = 0; c < index.size(); ++c) {
        const ClusterCell &cell = index.cells()[size_t(c)];
        const qreal side = cell.count == 1 ? 30 : tagMapMarkers::bubbleSize(cell.count);
        markers.push_back({cell.center(), QSizeF(side, side),
                           cell.count == 1 ? tagMapMarkers::pinKind : tagMapMarkers::bubbleKind});
    }
    TagMarkerPainter painter;
    MapMarkerLayer layer;
    layer.setKind(tagMapMarkers::pinKind,
                  {[&](QPainter &p, const QRectF &box, int i) {
                       const int tag = index.members(i)[0];
                       painter.paintPin(p, box, stateColor(QString::fromLatin1(kStates[tag % 10])));
                   },
                   MapMarkerKind::Shape::Ellipse,
                   {}});
    layer.setKind(tagMapMarkers::bubbleKind,
                  {[&](QPainter &p, const QRectF &box, int i) {
                       painter.paintBubble(p, box, index.cells()[size_t(i)].count);
                   },
                   MapMarkerKind::Shape::Ellipse,
                   {}});
    layer.setMarkers(std::move(markers));

    QImage image(kView, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    layer.paint(p, camera.worldOrigin(), camera.zoom, QRectF(QPointF(), kView)); // sprites made
    for (auto _ : state)
        layer.paint(p, camera.worldOrigin(), camera.zoom, QRectF(QPointF(), kView));
    state.counters["markers"] = double(layer.count());
}

// ---- the bulk reply

std::string mapTagsReply(int count)
{
    const std::vector<GeoPosition> spots = fleet(count);
    std::string out = "[";
    char buf[512];
    for (int i = 0; i < count; ++i) {
        const unsigned h = unsigned(i) * 2654435761u;
        std::snprintf(buf, sizeof buf,
                      R"(%s{"id":"%u","name":"Cold room %u","epcid":"E2801160600002%010X",)"
                      R"("state":"%s","last_lat":%.6f,"last_lon":%.6f,)"
                      R"("last_seen_at":"2024-05-%02uT%02u:%02u:%02u.%06uZ"})",
                      i ? "," : "", unsigned(i), unsigned(i), h, kStates[h % 10],
                      spots[size_t(i)].latitude, spots[size_t(i)].longitude, 1 + h % 28, h % 24,
                      h % 60, (h >> 7) % 60, h % 1000000);
        out += buf;
    }
    return out + "]";
}

// Answers one request with the reply, from a thread of its own, so only the client's work
// lands on the UI thread.
class OneShotServer
{
public:
    explicit OneShotServer(QByteArray body) : m_body(std::move(body))
    {
        std::promise<quint16> port;
        auto ready = port.get_future();
        m_thread = std::thread([this, p = std::move(port)]() mutable {
            QTcpServer server;
            server.listen(QHostAddress::LocalHost, 0);
            p.set_value(server.serverPort());
            if (!server.waitForNewConnection(30000))
                return;
            QTcpSocket *socket = server.nextPendingConnection();
            QByteArray request;
            while (!request.contains("\r\n\r\n") && socket->waitForReadyRead(30000))
                request += socket->readAll();
            socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: " +
                          QByteArray::number(m_body.size()) + "\r\nConnection: close\r\n\r\n");
            socket->write(m_body);
            while (socket->bytesToWrite() > 0 && socket->waitForBytesWritten(30000)) {
            }
            socket->disconnectFromHost();
            if (socket->state() != QAbstractSocket::UnconnectedState)
                socket->waitForDisconnected(5000);
        });
        m_port = ready.get();
    }
    ~OneShotServer() { m_thread.join(); }
    QString url() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_port); }

private:
    QByteArray m_body;
    std::thread m_thread;
    quint16 m_port = 0;
};

// CPU time the calling thread has used, in milliseconds.
double threadCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// One fetch from the request to the prepared records on the UI thread; reports the longest
// time the UI thread went without turning its event loop, and of that gap the time it spent
// working itself (on a loaded machine the rest is time the thread waited for a core).
void BM_LoadStall(benchmark::State &state)
{
    static const QByteArray body = QByteArray::fromStdString(mapTagsReply(120'000));
    double worst = 0, worstBusy = 0, total = 0;
    int rows = 0;
    for (auto _ : state) {
        OneShotServer server(body);
        QElapsedTimer clock;
        qint64 last = 0, longest = 0;
        double lastCpu = threadCpuMs(), longestBusy = 0;
        QTimer tick;
        tick.setInterval(1);
        QObject::connect(&tick, &QTimer::timeout, [&] {
            const qint64 now = clock.elapsed();
            const double cpu = threadCpuMs();
            longest = std::max(longest, now - last);
            longestBusy = std::max(longestBusy, cpu - lastCpu);
            last = now;
            lastCpu = cpu;
        });
        bool done = false;
        LocatedTagsPtr kept;
        QObject context;
        clock.start();
        tick.start();
        fetchLocatedTags(ApiClient(server.url(), QStringLiteral("t")), QStringLiteral("7"))
            .then(&context, [&](const Result<LocatedTagsPtr> &r) {
                rows = r.ok() ? r.value()->size() : -1;
                if (r.ok())
                    kept = r.value();
                done = true;
            });
        while (!done)
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        const qint64 now = clock.elapsed();
        longest = std::max(longest, now - last);
        longestBusy = std::max(longestBusy, threadCpuMs() - lastCpu);
        worst = std::max(worst, double(longest));
        worstBusy = std::max(worstBusy, longestBusy);
        // As the page does with the records it replaces.
        releaseInWorker(std::move(kept));
        total += double(now);
    }
    state.counters["rows"] = rows;
    state.counters["MB"] = double(body.size()) / 1e6;
    state.counters["longest_stall_ms"] = worst;
    state.counters["longest_busy_ms"] = worstBusy;
    state.counters["fetch_ms"] = total / double(state.iterations());
}

} // namespace

BENCHMARK(BM_Recluster)->Arg(0)->Arg(3)->Arg(6)->Arg(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaintMarkers)->Arg(0)->Arg(3)->Arg(6)->Arg(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadStall)->Iterations(3)->Unit(benchmark::kMillisecond);
