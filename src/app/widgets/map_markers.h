#pragma once

#include <QHash>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

#include "widgets/web_mercator.h"

class QPainter;

// One marker: a box of `size` pixels centred on `position`, drawn by the painter of its kind.
struct MapMarker
{
    GeoPosition position;
    QSizeF size;
    int kind = 0;
};

// How the markers of one kind are drawn and hit. `paint` gets the marker's index in the list
// given to the layer and its screen box; the painter's pen, brush and font are left as the
// previous marker set them. `toolTip` gives plain text (or nothing) for a marker's index.
struct MapMarkerKind
{
    enum class Shape { Rectangle, Ellipse };

    std::function<void(QPainter &painter, const QRectF &box, int index)> paint;
    Shape shape = Shape::Rectangle;
    std::function<QString(int index)> toolTip;
};

// The markers of a map, painted in one pass instead of one widget each. Positions are
// projected once when the markers are set; a paint only scales them to the zoom and skips the
// markers outside the view, so a frame allocates nothing per marker.
class MapMarkerLayer
{
public:
    void setKind(int kind, MapMarkerKind look) { m_kinds.insert(kind, std::move(look)); }
    void setMarkers(std::vector<MapMarker> markers);
    const std::vector<MapMarker> &markers() const { return m_markers; }
    int count() const { return int(m_markers.size()); }

    // Paints the markers in list order (later ones on top). `origin` is the world pixel under
    // the view's top-left corner at `zoom`; `view` the screen rectangle to fill.
    void paint(QPainter &painter, const QPointF &origin, double zoom, const QRectF &view) const;
    // The topmost marker whose shape holds the screen point.
    std::optional<int> markerAt(const QPointF &screenPoint, const QPointF &origin,
                                double zoom) const;
    QString toolTipOf(int index) const;

private:
    QRectF boxOf(int index, const QPointF &origin, double scale) const;

    std::vector<MapMarker> m_markers;
    std::vector<QPointF> m_unitPoints; // world pixels at zoom 0
    QHash<int, MapMarkerKind> m_kinds;
};
