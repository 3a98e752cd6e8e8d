/*
 * Keeps markers and their zoom-0 projections in two parallel vectors of the same length. paint and
 * markerAt scale those points by 2^zoom and subtract the view origin to get screen centres. Kinds
 * are looked up in a hash. A marker whose kind was never set is not painted, is hit as a rectangle
 * and has no tooltip.
 */
#include "widgets/map_markers.h"

#include <QPainter>

#include <cmath>

void MapMarkerLayer::setMarkers(std::vector<MapMarker> markers)
{
    m_markers = std::move(markers);
    // Resizing keeps m_unitPoints index-aligned with m_markers.
    m_unitPoints.resize(m_markers.size());
    for (size_t i = 0; i < m_markers.size(); ++i)
        m_unitPoints[i] = mercator::project(m_markers[i].position, 0);
}

QRectF MapMarkerLayer::boxOf(int index, const QPointF &origin, double scale) const
{
    const QSizeF &size = m_markers[size_t(index)].size;
    // Zoom-0 world pixels times 2^zoom give world pixels at the zoom; subtracting origin gives
    // screen pixels.
    const QPointF centre = m_unitPoints[size_t(index)] * scale - origin;
    return {centre.x() - size.width() / 2, centre.y() - size.height() / 2, size.width(),
            size.height()};
}

void MapMarkerLayer::paint(QPainter &painter, const QPointF &origin, double zoom,
                           const QRectF &view) const
{
    const double scale = std::exp2(zoom);
    // Looked up once per run of equal kinds, not once per marker.
    int lastKind = 0;
    const MapMarkerKind *look = nullptr;
    for (int i = 0; i < count(); ++i) {
        const MapMarker &m = m_markers[size_t(i)];
        const QPointF centre = m_unitPoints[size_t(i)] * scale - origin;
        const double hw = m.size.width() / 2;
        const double hh = m.size.height() / 2;
        // Skips only markers whose box lies wholly outside the view; partly visible ones are
        // painted.
        if (centre.x() + hw < view.left() || centre.x() - hw > view.right() ||
            centre.y() + hh < view.top() || centre.y() - hh > view.bottom())
            continue;
        // A null look also forces a lookup, which covers the first marker. It also means a kind
        // with no entry is looked up again for every marker.
        if (!look || m.kind != lastKind) {
            const auto it = m_kinds.constFind(m.kind);
            look = it == m_kinds.cend() ? nullptr : &*it;
            lastKind = m.kind;
        }
        if (look && look->paint)
            look->paint(painter, QRectF(centre.x() - hw, centre.y() - hh, 2 * hw, 2 * hh), i);
    }
}

std::optional<int> MapMarkerLayer::markerAt(const QPointF &screenPoint, const QPointF &origin,
                                            double zoom) const
{
    const double scale = std::exp2(zoom);
    // Walks backwards because later markers are painted on top.
    for (int i = count() - 1; i >= 0; --i) {
        const QRectF box = boxOf(i, origin, scale);
        if (!box.contains(screenPoint))
            continue;
        const auto it = m_kinds.constFind(m_markers[size_t(i)].kind);
        if (it != m_kinds.cend() && it->shape == MapMarkerKind::Shape::Ellipse) {
            // Normalised to the ellipse's half-axes. A point exactly on the edge (dx = 1, dy = 0)
            // still counts as a hit.
            const double dx = (screenPoint.x() - box.center().x()) / (box.width() / 2);
            const double dy = (screenPoint.y() - box.center().y()) / (box.height() / 2);
            if (dx * dx + dy * dy > 1)
                continue;
        }
        return i;
    }
    return std::nullopt;
}

QString MapMarkerLayer::toolTipOf(int index) const
{
    // An out-of-range index gets an empty text.
    if (index < 0 || index >= count())
        return {};
    const auto it = m_kinds.constFind(m_markers[size_t(index)].kind);
    if (it == m_kinds.cend() || !it->toolTip)
        return {};
    return it->toolTip(index);
}
