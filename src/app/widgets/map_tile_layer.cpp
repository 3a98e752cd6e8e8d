#include "widgets/map_tile_layer.h"

#include <QPainter>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <vector>

#include "widgets/tile_loader.h"

namespace {

constexpr int kMinCachedTiles = 100;
constexpr int kStandInLevels = 5; // how many coarser levels may stand in for a missing tile
constexpr int kPrefetchMargin = 1;

} // namespace

struct MapTileLayer::Grid
{
    int level = 0;
    // kTileSize × 2^(zoom − level). Example: zoom 3.5 drawn from level 3 tiles enlarges each by
    // 2^0.5, about 1.41.
    double tilePixels = mercator::kTileSize; // logical pixels one tile covers on screen
    QPointF origin;                          // world pixel under the view's top-left corner
    // The defaults (last below first) describe an empty range.
    int firstX = 0, lastX = -1, firstY = 0, lastY = -1;

    QRect rectOf(int x, int y) const
    {
        // Both edges rounded from world coordinates, so neighbouring tiles never leave a seam.
        const int left = int(std::lround(x * tilePixels - origin.x()));
        const int top = int(std::lround(y * tilePixels - origin.y()));
        const int right = int(std::lround((x + 1) * tilePixels - origin.x()));
        const int bottom = int(std::lround((y + 1) * tilePixels - origin.y()));
        // Example: with tilePixels 100.4, tile 0 spans 0–100 and tile 1 spans 100–201, so
        // neighbours share an edge exactly.
        return {left, top, right - left, bottom - top};
    }
};

MapTileLayer::MapTileLayer(QObject *parent) : QObject(parent), m_loader(new TileLoader(this))
{
    connect(m_loader, &TileLoader::tileReady, this, [this](const TileId &id, const QImage &image) {
        m_cache.insert(id, image);
        Q_EMIT tileArrived();
    });
    connect(m_loader, &TileLoader::tileFailed, this, &MapTileLayer::tileFailed);
}

void MapTileLayer::setServer(const QUrl &server)
{
    m_loader->setServer(server);
    m_cache.clear();
    // −1 matches no level, so paint returns false until the next refresh records one.
    m_requestedLevel = -1;
}

void MapTileLayer::setMaxNativeLevel(int level)
{
    // Bounded at 28 so 1 << level below stays within int.
    m_maxNativeLevel = std::clamp(level, 0, 28);
}

MapTileLayer::Grid MapTileLayer::grid(const MapCamera &camera, qreal devicePixelRatio,
                                      int margin) const
{
    Grid g;
    g.level = mercator::tileLevel(camera.zoom, devicePixelRatio, m_maxNativeLevel);
    g.tilePixels = mercator::kTileSize * std::exp2(camera.zoom - g.level);
    g.origin = camera.worldOrigin();
    // Highest tile index at this level; for example, level 2 has indices 0 to 3. Both ends of each
    // range are clamped into [0, last].
    const int last = (1 << g.level) - 1;
    auto first = [&](double o) { return std::max(0, int(std::floor(o / g.tilePixels)) - margin); };
    auto end = [&](double o, double side) {
        return std::min(last, int(std::floor((o + side) / g.tilePixels)) + margin);
    };
    g.firstX = first(g.origin.x());
    g.lastX = end(g.origin.x(), camera.viewSize.width());
    g.firstY = first(g.origin.y());
    g.lastY = end(g.origin.y(), camera.viewSize.height());
    return g;
}

bool MapTileLayer::refresh(const MapCamera &camera, qreal devicePixelRatio)
{
    const Grid g = grid(camera, devicePixelRatio, kPrefetchMargin);
    m_requestedLevel = g.level;

    // Nearest the middle of the view first: those are the tiles a user looks at.
    const QPointF middle =
        g.origin + QPointF(camera.viewSize.width(), camera.viewSize.height()) / 2;
    std::vector<std::pair<double, TileId>> wanted;
    for (int y = g.firstY; y <= g.lastY; ++y) {
        for (int x = g.firstX; x <= g.lastX; ++x) {
            const QPointF d = QPointF((x + 0.5) * g.tilePixels, (y + 0.5) * g.tilePixels) - middle;
            wanted.emplace_back(d.x() * d.x() + d.y() * d.y(), TileId{g.level, x, y});
        }
    }
    std::sort(wanted.begin(), wanted.end(),
              [](const auto &a, const auto &b) { return a.first < b.first; });

    QSet<TileId> keep;
    keep.reserve(qsizetype(wanted.size()));
    for (const auto &w : wanted)
        keep.insert(w.second);
    m_loader->retainOnly(keep);
    // Room for the view, its margin and the coarser tiles standing in while they load.
    m_cache.setCapacity(std::max(kMinCachedTiles, 3 * int(wanted.size())));
    bool waiting = false;
    for (const auto &w : wanted) {
        if (m_cache.contains(w.second))
            continue;
        m_loader->request(w.second);
        // Reports whether any tile still missing has failed recently; such a tile is requested
        // again anyway.
        waiting = waiting || m_loader->failedRecently(w.second);
    }
    return waiting;
}

bool MapTileLayer::paint(QPainter &painter, const MapCamera &camera, qreal devicePixelRatio)
{
    const Grid g = grid(camera, devicePixelRatio, 0);
    for (int y = g.firstY; y <= g.lastY; ++y) {
        for (int x = g.firstX; x <= g.lastX; ++x) {
            const TileId id{g.level, x, y};
            const QRect target = g.rectOf(x, y);
            if (const QImage *image = m_cache.find(id))
                painter.drawImage(target, *image);
            else
                paintStandIn(painter, id, target);
        }
    }
    // A level change with no refresh in between (such as a new pixel ratio) makes this false.
    return g.level == m_requestedLevel;
}

void MapTileLayer::paintStandIn(QPainter &painter, const TileId &id, const QRect &target)
{
    // A coarser tile scaled up, until the tile itself arrives.
    for (int k = 1; k <= kStandInLevels && id.z - k >= 0; ++k) {
        // Example: tile (z 5, x 13, y 6) with k = 2 has parent (3, 3, 1). part is a quarter of the
        // parent's width, and the source starts (13 − 12) parts across and (6 − 4) parts down.
        const TileId parent{id.z - k, id.x >> k, id.y >> k};
        const QImage *image = m_cache.find(parent);
        if (!image)
            continue;
        const double part = double(image->width()) / (1 << k);
        const QRectF source((id.x - (parent.x << k)) * part, (id.y - (parent.y << k)) * part, part,
                            part);
        painter.drawImage(QRectF(target), *image, source);
        // Only the nearest cached ancestor is drawn.
        break;
    }
    // Finer tiles left from before a zoom out.
    if (id.z + 1 > m_maxNativeLevel)
        return;
    // With an odd size the right and bottom halves take the remainder; for example, width 101
    // splits 50 and 51.
    const int w = target.width() / 2;
    const int h = target.height() / 2;
    for (int dy = 0; dy < 2; ++dy) {
        for (int dx = 0; dx < 2; ++dx) {
            if (const QImage *image = m_cache.find({id.z + 1, 2 * id.x + dx, 2 * id.y + dy})) {
                const QRect part(target.left() + dx * w, target.top() + dy * h,
                                 dx ? target.width() - w : w, dy ? target.height() - h : h);
                painter.drawImage(part, *image);
            }
        }
    }
}
