#pragma once

#include <QPoint>
#include <QPointer>
#include <QWidget>

#include <optional>
#include <vector>

#include "widgets/map_camera.h"
#include "widgets/map_markers.h"
#include "widgets/map_tile_layer.h"
#include "widgets/web_mercator.h"

namespace mapTexts {
inline const QString attribution = QStringLiteral("© OpenStreetMap contributors");
}

// A slippy map: raster tiles in Web Mercator under a camera (centre, fractional zoom), markers
// painted by a marker layer, the tile attribution in a corner, and pointer gestures. It is its
// own controller: screens move the camera and read it back through the methods below, and hear
// of every change through `cameraChanged`. The map shows one copy of the world and keeps the
// view inside it.
class QTimer;

class MapView : public QWidget
{
    Q_OBJECT

public:
    enum Gesture {
        DragPan = 0x1,
        WheelZoom = 0x2,
        DoubleClickZoom = 0x4,
        PinchZoom = 0x8,
        AllGestures = DragPan | WheelZoom | DoubleClickZoom | PinchZoom,
    };
    Q_DECLARE_FLAGS(Gestures, Gesture)

    explicit MapView(QWidget *parent = nullptr);
    ~MapView() override;

    // Camera.
    GeoPosition centre() const { return m_camera.centre; }
    double zoom() const { return m_camera.zoom; }
    void moveTo(const GeoPosition &position, double zoom);
    // Shows `bounds` whole with `padding` pixels free on every side. Before the map has a size
    // the fit waits for its first one.
    void fitBounds(const GeoBounds &bounds, qreal padding);
    GeoBounds visibleBounds() const { return camera().visibleBounds(); }
    GeoPosition positionAt(const QPointF &screenPoint) const;
    QPointF screenPointOf(const GeoPosition &position) const;
    // The geographic rectangle under a screen rectangle (a box drawn on the map).
    GeoBounds boundsOf(const QRectF &screenRect) const;
    double minZoom() const { return m_minZoom; }
    double maxZoom() const { return m_maxZoom; }
    void setZoomLimits(double minZoom, double maxZoom);

    // Gestures. With a gesture off its events pass on to the parent, so a screen can draw a
    // box over the map with gestures off.
    Gestures gestures() const { return m_gestures; }
    void setGestures(Gestures gestures);
    void setGesturesEnabled(bool on) { setGestures(on ? AllGestures : Gestures()); }

    // Tiles.
    TileLoader *tileLoader() const { return m_tiles->loader(); }
    const TileCache &tileCache() const { return m_tiles->cache(); }
    // Drops the tiles of the previous server.
    void setTileServer(const QUrl &server);
    int maxNativeTileLevel() const { return m_tiles->maxNativeLevel(); }
    void setMaxNativeTileLevel(int level);

    // Markers.
    void setMarkerKind(int kind, MapMarkerKind look);
    void setMarkers(std::vector<MapMarker> markers);
    const MapMarkerLayer &markerLayer() const { return m_markers; }
    std::optional<int> markerAt(const QPointF &screenPoint) const;

    // Attribution: its corner and its distance from the edges, and where it is drawn, so
    // controls in the same corner can stand clear of it.
    void setAttributionPlacement(Qt::Corner corner, const QPoint &offset = QPoint());
    QRect attributionRect() const;

Q_SIGNALS:
    void cameraChanged(const GeoPosition &centre, double zoom);
    void markerClicked(int index);

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    struct PendingFit
    {
        GeoBounds bounds;
        qreal padding;
    };
    MapCamera camera() const;
    void apply(MapCamera next);
    void zoomAbout(double newZoom, const QPointF &anchor);
    void refreshTiles();
    void paintAttribution(QPainter &painter);
    void updateCursor(const QPointF &pos);

    MapCamera m_camera;
    double m_minZoom = 0;
    double m_maxZoom = 19;
    std::optional<PendingFit> m_pendingFit;
    Gestures m_gestures = AllGestures;

    MapTileLayer *m_tiles;
    QTimer *m_retry; // tries failed tiles again while they are in view
    MapMarkerLayer m_markers;

    Qt::Corner m_attributionCorner = Qt::BottomRightCorner;
    QPoint m_attributionOffset;

    // The press in progress.
    std::optional<QPointF> m_pressAt;
    QPointF m_lastPos;
    std::optional<int> m_pressMarker;
    bool m_dragging = false;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(MapView::Gestures)
