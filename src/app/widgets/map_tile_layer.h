#pragma once

#include <QObject>
#include <QRect>
#include <QUrl>

#include "widgets/map_camera.h"
#include "widgets/tile_cache.h"

class QPainter;
class TileLoader;

// The raster layer of the map: which tiles a camera needs, fetching them (nearest the middle
// first, the ones that left the view cancelled) and drawing them, with coarser or finer cached
// tiles standing in for those still on their way.
class MapTileLayer : public QObject
{
    Q_OBJECT

public:
    explicit MapTileLayer(QObject *parent = nullptr);

    TileLoader *loader() const { return m_loader; }
    const TileCache &cache() const { return m_cache; }
    // Drops the tiles of the previous server.
    void setServer(const QUrl &server);
    int maxNativeLevel() const { return m_maxNativeLevel; }
    void setMaxNativeLevel(int level);

    // Fetches what the camera shows (and a tile beyond each edge), cancels the rest. True when
    // some of those tiles failed and wait to be tried again.
    bool refresh(const MapCamera &camera, qreal devicePixelRatio);
    // Draws the tiles under the camera. False when the camera needs tiles of another level
    // than the last refresh fetched (the pixel ratio changed): refresh again.
    bool paint(QPainter &painter, const MapCamera &camera, qreal devicePixelRatio);

Q_SIGNALS:
    void tileArrived();
    void tileFailed();

private:
    struct Grid;
    Grid grid(const MapCamera &camera, qreal devicePixelRatio, int margin) const;
    void paintStandIn(QPainter &painter, const TileId &id, const QRect &target);

    TileLoader *m_loader;
    TileCache m_cache;
    int m_maxNativeLevel = 19;
    int m_requestedLevel = -1;
};
