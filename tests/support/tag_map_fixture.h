/*
 * Helpers for the tag map screen tests. mapRows turns a short "id@lat,lon; ..." text into the JSON
 * rows a map reply carries. idsOf reads tag ids back from the screen state by index. FakeCamera
 * stands in for the map widget's camera control over a plain MapCamera value of 800 by 600 points.
 * It logs each moveTo and fitBounds as text and tells the state through onCameraChanged only when
 * the centre or zoom really changes.
 */
#pragma once

#include <QPointF>
#include <QStringList>

#include "models/json.h"
#include "screens/tag_map_screen.h"
#include "widgets/map_camera.h"

// Helpers of the tag map's tests.

// "a@45.5,-73.5; b@0,5" as the rows of a map reply; each tag's name is "Tag <id>", its EPC
// "E<id>" upper-cased, its state LOGGING.
inline Json mapRows(const QString &text)
{
    Json rows = Json::array();
    for (const QString &item : text.split(u';', Qt::SkipEmptyParts)) {
        // trimmed() removes the space after each ";", so " b@0,5" yields id "b".
        const QStringList idAndPlace = item.trimmed().split(u'@');
        const QStringList latLon = idAndPlace[1].split(u',');
        const std::string id = toStd(idAndPlace[0]);
        rows.push_back({{"id", id},
                        {"name", "Tag " + id},
                        {"epcid", "E" + toStd(idAndPlace[0].toUpper())},
                        {"state", "LOGGING"},
                        {"last_lat", latLon[0].toDouble()},
                        {"last_lon", latLon[1].toDouble()}});
    }
    return rows;
}

inline QStringList idsOf(const TagMapScreenState &state, const std::vector<int> &indices)
{
    QStringList out;
    for (const int i : indices)
        out << state.tags()[i].id;
    return out;
}

// A map camera without a widget: 800 × 600 points, reporting every change as the map does.
class FakeCamera : public TagMapCameraControl
{
public:
    explicit FakeCamera(TagMapScreenState &state) : m_state(state)
    {
        // The camera starts where the screen state starts, so the first real move is the first
        // change it reports.
        camera.centre = TagMapScreenState::kStartCentre;
        camera.zoom = TagMapScreenState::kStartZoom;
        camera.viewSize = QSizeF(800, 600);
    }

    GeoPosition centre() const override { return camera.centre; }
    double zoom() const override { return camera.zoom; }
    GeoBounds visibleBounds() const override { return camera.visibleBounds(); }
    GeoPosition positionAt(const QPointF &p) const override { return camera.positionAt(p); }
    void moveTo(const GeoPosition &p, double zoom) override
    {
        // Each call is logged before it is applied, so calls that change nothing still appear in
        // `calls`.
        calls << QStringLiteral("moveTo %1,%2 z%3").arg(p.latitude).arg(p.longitude).arg(zoom);
        MapCamera next = camera;
        next.centre = p;
        next.zoom = zoom;
        // The state is told about the constrained camera, not the requested one.
        apply(next.constrained(0, 19));
    }
    void fitBounds(const GeoBounds &b, qreal padding) override
    {
        calls << QStringLiteral("fit %1,%2,%3,%4 p%5")
                     .arg(b.south)
                     .arg(b.west)
                     .arg(b.north)
                     .arg(b.east)
                     .arg(padding);
        // The fit uses the fake view size of 800 by 600 and the same 0 and 19 limits as moveTo.
        apply(MapCamera::fitted(b, camera.viewSize, padding, 0, 19));
    }

    MapCamera camera;
    QStringList calls;

private:
    void apply(const MapCamera &next)
    {
        // Change is judged against the old camera before it is replaced; comparing after
        // assignment would always find no change.
        const bool changed = next.centre != camera.centre || next.zoom != camera.zoom;
        camera = next;
        if (changed)
            m_state.onCameraChanged(camera.centre, camera.zoom);
    }
    TagMapScreenState &m_state;
};
