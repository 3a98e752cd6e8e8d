#pragma once

#include <QHashFunctions>
#include <QMetaType>
#include <QPointF>
#include <QtGlobal>

#include <cstdint>

// Web Mercator (EPSG:3857) as slippy maps use it: the world is a square of 256 × 2^zoom pixels,
// x growing east from longitude -180, y growing south from latitude +85.0511.
namespace mercator {

inline constexpr double kMaxLatitude = 85.0511287798066;
inline constexpr double kTileSize = 256.0;

// Side of the world square in pixels at a (fractional) zoom.
double worldSize(double zoom);

double clampLatitude(double latitude);
double clampLongitude(double longitude);

} // namespace mercator

// A geographic position in degrees.
struct GeoPosition
{
    double latitude = 0;
    double longitude = 0;

    friend bool operator==(const GeoPosition &, const GeoPosition &) = default;
};

// A latitude/longitude rectangle, edges included. Never crosses the antimeridian: the map shows
// one copy of the world.
struct GeoBounds
{
    double south = 0;
    double west = 0;
    double north = 0;
    double east = 0;

    // The smallest rectangle holding both positions, in whichever order they come.
    static GeoBounds spanning(const GeoPosition &a, const GeoPosition &b);

    bool contains(const GeoPosition &p) const
    {
        return south <= p.latitude && p.latitude <= north && west <= p.longitude &&
               p.longitude <= east;
    }
    GeoPosition centre() const { return {(south + north) / 2, (west + east) / 2}; }
    // Grows the rectangle to hold `p`.
    void extend(const GeoPosition &p);

    friend bool operator==(const GeoBounds &, const GeoBounds &) = default;
};

// One raster tile: zoom level and column/row in the 2^z × 2^z grid.
struct TileId
{
    int z = 0;
    int x = 0;
    int y = 0;

    TileId parent() const { return {z - 1, x >> 1, y >> 1}; }
    friend bool operator==(const TileId &, const TileId &) = default;
};

inline size_t qHash(const TileId &t, size_t seed = 0) noexcept
{
    const quint64 key = (quint64(t.z) << 58) | (quint64(t.x) << 29) | quint64(t.y);
    return ::qHash(key, seed);
}

namespace mercator {

// World pixel of a position at `zoom`; latitudes beyond ±kMaxLatitude are clamped.
QPointF project(const GeoPosition &p, double zoom);
// Position of a world pixel at `zoom`. Points outside the world give positions on its edge.
GeoPosition unproject(const QPointF &world, double zoom);

// The tile of level `z` that holds the position.
TileId tileAt(const GeoPosition &p, int z);

// The tile level drawn at a camera zoom: the nearest whole level, one finer on high-density
// displays (those tiles are drawn at half size), never past what the server has.
int tileLevel(double zoom, qreal devicePixelRatio, int maxNativeLevel);

} // namespace mercator

Q_DECLARE_METATYPE(GeoPosition)
Q_DECLARE_METATYPE(GeoBounds)
Q_DECLARE_METATYPE(TileId)
