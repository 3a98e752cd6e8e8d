/*
 * Camera math in Web Mercator world pixels. The centre is projected at the zoom, and half the view
 * is subtracted to get worldOrigin. Every conversion between screen points and positions is an
 * offset from that origin. Each operation returns a modified copy. constrained clamps the zoom and
 * keeps the view inside the world. fitted derives a fractional zoom from the bounds' extent at
 * zoom 0.
 */
#include "widgets/map_camera.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

QPointF viewCentre(const QSizeF &size)
{
    return {size.width() / 2, size.height() / 2};
}

// Where the world's centre must be, on one axis, for the view to stay inside the world.
double keepInside(double centre, double world, double view)
{
    // Example: a 256-pixel world in a 400-pixel view is centred at 128.
    if (world <= view)
        return world / 2;
    // Example: a world of 1024 and a view of 400 keep the centre in [200, 824].
    return std::clamp(centre, view / 2, world - view / 2);
}

} // namespace

QPointF MapCamera::worldOrigin() const
{
    return mercator::project(centre, zoom) - viewCentre(viewSize);
}

QPointF MapCamera::screenPointOf(const GeoPosition &p) const
{
    return mercator::project(p, zoom) - worldOrigin();
}

GeoPosition MapCamera::positionAt(const QPointF &screenPoint) const
{
    return mercator::unproject(worldOrigin() + screenPoint, zoom);
}

GeoBounds MapCamera::boundsOf(const QRectF &screenRect) const
{
    const QRectF r = screenRect.normalized();
    return GeoBounds::spanning(positionAt(r.topLeft()), positionAt(r.bottomRight()));
}

MapCamera MapCamera::constrained(double minZoom, double maxZoom) const
{
    MapCamera out = *this;
    // std::max keeps clamp's lower bound at or below its upper bound when maxZoom is less than
    // minZoom.
    out.zoom = std::clamp(zoom, minZoom, std::max(minZoom, maxZoom));
    out.centre.latitude = mercator::clampLatitude(centre.latitude);
    out.centre.longitude = mercator::clampLongitude(centre.longitude);

    // The centre is rewritten only when it has to move, so handing a camera's own centre back
    // to it is no change.
    const double world = mercator::worldSize(out.zoom);
    const QPointF c = mercator::project(out.centre, out.zoom);
    const QPointF kept(keepInside(c.x(), world, viewSize.width()),
                       keepInside(c.y(), world, viewSize.height()));
    const GeoPosition moved = mercator::unproject(kept, out.zoom);
    if (kept.x() != c.x())
        out.centre.longitude = moved.longitude;
    if (kept.y() != c.y())
        out.centre.latitude = moved.latitude;
    return out;
}

MapCamera MapCamera::zoomedAbout(double newZoom, const QPointF &anchor) const
{
    const double scale = std::exp2(newZoom - zoom);
    // The world pixel under anchor, scaled to the new zoom (each zoom step doubles it). The centre
    // is then that point minus anchor plus half the view, so the same world point stays under
    // anchor.
    const QPointF anchorWorld = (worldOrigin() + anchor) * scale;
    MapCamera out = *this;
    out.zoom = newZoom;
    out.centre = mercator::unproject(anchorWorld - anchor + viewCentre(viewSize), newZoom);
    return out;
}

MapCamera MapCamera::panned(const QPointF &delta) const
{
    MapCamera out = *this;
    // Subtracting delta means a pointer moved 10 pixels right moves the centre 10 world pixels
    // left, and the content follows the pointer.
    out.centre = mercator::unproject(mercator::project(centre, zoom) - delta, zoom);
    return out;
}

MapCamera MapCamera::fitted(const GeoBounds &bounds, const QSizeF &viewSize, qreal padding,
                            double minZoom, double maxZoom)
{
    // At zoom 0 the extents are fractions of a single world, and each zoom step doubles them,
    // hence log2. Example: dx 16 and room 512 give log2(32) = 5.
    const QPointF a = mercator::project({bounds.north, bounds.west}, 0);
    const QPointF b = mercator::project({bounds.south, bounds.east}, 0);
    const double dx = std::abs(b.x() - a.x());
    const double dy = std::abs(b.y() - a.y());

    auto room = [padding](double side) {
        // Example: a 100-pixel side with 60 padding leaves nothing, so the full 100 is used.
        return side - 2 * padding > 0 ? side - 2 * padding : side;
    };
    double zoom = std::numeric_limits<double>::infinity();
    if (dx > 0)
        zoom = std::min(zoom, std::log2(room(viewSize.width()) / dx));
    if (dy > 0)
        zoom = std::min(zoom, std::log2(room(viewSize.height()) / dy));
    if (!std::isfinite(zoom))
        zoom = maxZoom;

    MapCamera out;
    out.viewSize = viewSize;
    out.zoom = std::clamp(zoom, minZoom, std::max(minZoom, maxZoom));
    out.centre = mercator::unproject((a + b) / 2, 0);
    // Constrained as well, so bounds near the world's edge may end off centre.
    return out.constrained(minZoom, maxZoom);
}
