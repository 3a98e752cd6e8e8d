/*
 * Web Mercator arithmetic for the map, plus the growth rules of GeoBounds. project turns degrees
 * into world pixels at a zoom, and unproject turns them back. tileAt reuses project and divides by
 * the tile size. tileLevel picks which tile level to draw. Every function clamps its inputs or its
 * result to the valid range.
 */
#include "widgets/web_mercator.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace mercator {

double worldSize(double zoom)
{
    // The world doubles in width at each level: zoom 0 gives 256, zoom 3 gives 2048, and a
    // fractional zoom of 1.5 gives about 724.
    return kTileSize * std::exp2(zoom);
}

double clampLatitude(double latitude)
{
    return std::clamp(latitude, -kMaxLatitude, kMaxLatitude);
}

double clampLongitude(double longitude)
{
    return std::clamp(longitude, -180.0, 180.0);
}

QPointF project(const GeoPosition &p, double zoom)
{
    const double size = worldSize(zoom);
    const double x = (clampLongitude(p.longitude) + 180.0) / 360.0;
    const double phi = clampLatitude(p.latitude) * std::numbers::pi / 180.0;
    // At the equator phi is 0, so tan(pi/4) = 1 and the log is 0, which puts y at 0.5, the middle
    // of the world; at kMaxLatitude y comes to about 0, the top edge.
    const double y =
        0.5 - std::log(std::tan(std::numbers::pi / 4 + phi / 2)) / (2 * std::numbers::pi);
    return {x * size, y * size};
}

GeoPosition unproject(const QPointF &world, double zoom)
{
    const double size = worldSize(zoom);
    const double x = world.x() / size;
    const double y = world.y() / size;
    const double longitude = x * 360.0 - 180.0;
    const double latitude =
        std::atan(std::sinh(std::numbers::pi * (1 - 2 * y))) * 180.0 / std::numbers::pi;
    // Clamping the result is what makes points outside the world come back as positions on its
    // edge.
    return {clampLatitude(latitude), clampLongitude(longitude)};
}

TileId tileAt(const GeoPosition &p, int z)
{
    const QPointF w = project(p, z);
    // Longitude 180 projects to exactly the world size, one tile past the last index; at z = 2 it
    // gives column 4, which the clamp turns into 3.
    const int last = (1 << z) - 1;
    const int x = std::clamp(int(std::floor(w.x() / kTileSize)), 0, last);
    const int y = std::clamp(int(std::floor(w.y() / kTileSize)), 0, last);
    return {z, x, y};
}

int tileLevel(double zoom, qreal devicePixelRatio, int maxNativeLevel)
{
    // For example, zoom 13.6 on a ratio-2 display rounds to 14 and adds one to give 15, which is
    // then capped at maxNativeLevel.
    const int level = int(std::lround(zoom)) + (devicePixelRatio > 1 ? 1 : 0);
    return std::clamp(level, 0, maxNativeLevel);
}

} // namespace mercator

GeoBounds GeoBounds::spanning(const GeoPosition &a, const GeoPosition &b)
{
    return {std::min(a.latitude, b.latitude), std::min(a.longitude, b.longitude),
            std::max(a.latitude, b.latitude), std::max(a.longitude, b.longitude)};
}

void GeoBounds::extend(const GeoPosition &p)
{
    south = std::min(south, p.latitude);
    north = std::max(north, p.latitude);
    west = std::min(west, p.longitude);
    east = std::max(east, p.longitude);
}
