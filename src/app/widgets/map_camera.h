#pragma once

#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include "widgets/web_mercator.h"

// What part of the world a map view of a given size shows: a centre and a fractional zoom.
// A value type: every operation gives a new camera, so the map's behaviour is tested without
// a widget.
struct MapCamera
{
    GeoPosition centre;
    double zoom = 0;
    QSizeF viewSize;

    // World pixel under the view's top-left corner.
    QPointF worldOrigin() const;
    QPointF screenPointOf(const GeoPosition &p) const;
    GeoPosition positionAt(const QPointF &screenPoint) const;
    // The geographic rectangle a screen rectangle covers, cut to the world's edges.
    GeoBounds boundsOf(const QRectF &screenRect) const;
    GeoBounds visibleBounds() const { return boundsOf(QRectF(QPointF(), viewSize)); }

    // The same camera with the zoom held in [minZoom, maxZoom] and the centre moved so the view
    // stays inside the world (centred on the world where the world is smaller than the view).
    MapCamera constrained(double minZoom, double maxZoom) const;
    // Zoomed to `newZoom` keeping the position under `anchor` (a screen point) in place.
    MapCamera zoomedAbout(double newZoom, const QPointF &anchor) const;
    // Moved so the content follows a pointer that moved by `delta` screen pixels.
    MapCamera panned(const QPointF &delta) const;

    // The camera that shows `bounds` whole with `padding` pixels free on every side, at a
    // fractional zoom. Bounds without extent (one point) get `maxZoom`; padding that leaves no
    // room is ignored. `viewSize` must not be empty.
    static MapCamera fitted(const GeoBounds &bounds, const QSizeF &viewSize, qreal padding,
                            double minZoom, double maxZoom);

    friend bool operator==(const MapCamera &, const MapCamera &) = default;
};
