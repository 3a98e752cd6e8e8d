/*
 * Ties the camera, the tile layer and the marker layer into one widget. Every camera change goes
 * through apply, which supplies the widget size and constrains the camera. Only when the centre or
 * zoom actually changed does it fetch tiles, repaint and emit cameraChanged. Wheel, pinch,
 * double-click and drag input become camera operations, each gated by m_gestures. Tile failures
 * start one single-shot retry timer that calls refreshTiles. A fitBounds made while the widget has
 * no size is held until resizeEvent can run it.
 */
#include "widgets/map_view.h"

#include <QApplication>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QPainter>
#include <QTextDocument>
#include <QTimer>
#include <QToolTip>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

#include "widgets/tile_loader.h"

namespace {

constexpr double kZoomPerWheelNotch = 0.5;
constexpr int kAttributionPadX = 6;
constexpr int kAttributionPadY = 2;
constexpr int kAttributionAlpha = 200; // the text box lets the map show through a little

} // namespace

MapView::MapView(QWidget *parent) : QWidget(parent), m_tiles(new MapTileLayer(this))
{
    m_camera.zoom = 2;
    tileLoader()->setDiskCacheDirectory(TileLoader::defaultDiskCacheDirectory());
    connect(m_tiles, &MapTileLayer::tileArrived, this, qOverload<>(&QWidget::update));
    m_retry = new QTimer(this);
    m_retry->setSingleShot(true);
    connect(m_retry, &QTimer::timeout, this, &MapView::refreshTiles);
    // Starts the timer only when it is idle, so a burst of failures leads to one retry.
    connect(m_tiles, &MapTileLayer::tileFailed, this, [this] {
        if (!m_retry->isActive())
            m_retry->start(tileLoader()->firstRetryDelay());
    });
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::WheelFocus);
    // (−1, −1) lies outside the widget, so the initial cursor depends only on the gestures.
    updateCursor(QPointF(-1, -1));
}

MapView::~MapView() = default;

// ---- camera

MapCamera MapView::camera() const
{
    MapCamera c = m_camera;
    // The stored camera's viewSize may be stale; this always uses the widget's current size.
    c.viewSize = size();
    return c;
}

void MapView::apply(MapCamera next)
{
    next.viewSize = size();
    next = next.constrained(m_minZoom, m_maxZoom);
    // A change in size alone does not count, so a resize that leaves the camera in place emits
    // nothing.
    const bool changed = next.centre != m_camera.centre || next.zoom != m_camera.zoom;
    // Stored even when unchanged, so m_camera always holds the constrained values.
    m_camera = next;
    if (!changed)
        return;
    refreshTiles();
    update();
    Q_EMIT cameraChanged(m_camera.centre, m_camera.zoom);
}

void MapView::moveTo(const GeoPosition &position, double zoom)
{
    // An explicit move cancels a deferred fit, so a later resize cannot override it.
    m_pendingFit.reset();
    MapCamera next = m_camera;
    next.centre = position;
    next.zoom = zoom;
    apply(next);
}

void MapView::fitBounds(const GeoBounds &bounds, qreal padding)
{
    if (width() <= 0 || height() <= 0) {
        // MapCamera::fitted needs a non-empty view, so the fit is stored and run by resizeEvent.
        m_pendingFit = PendingFit{bounds, padding};
        return;
    }
    m_pendingFit.reset();
    apply(MapCamera::fitted(bounds, size(), padding, m_minZoom, m_maxZoom));
}

GeoPosition MapView::positionAt(const QPointF &screenPoint) const
{
    return camera().positionAt(screenPoint);
}

QPointF MapView::screenPointOf(const GeoPosition &position) const
{
    return camera().screenPointOf(position);
}

GeoBounds MapView::boundsOf(const QRectF &screenRect) const
{
    return camera().boundsOf(screenRect);
}

void MapView::setZoomLimits(double minZoom, double maxZoom)
{
    m_minZoom = minZoom;
    // Keeps maxZoom at or above minZoom; reapplying the camera clamps it into the new limits.
    m_maxZoom = std::max(minZoom, maxZoom);
    apply(m_camera);
}

void MapView::zoomAbout(double newZoom, const QPointF &anchor)
{
    // Clamped before zoomedAbout so the anchor stays put at the zoom actually used. If constrained
    // clamped it later, the centre would already be computed for the unclamped zoom and the anchor
    // would shift.
    newZoom = std::clamp(newZoom, m_minZoom, m_maxZoom);
    apply(camera().zoomedAbout(newZoom, anchor));
}

// ---- tiles

void MapView::setTileServer(const QUrl &server)
{
    m_tiles->setServer(server);
    refreshTiles();
    update();
}

void MapView::setMaxNativeTileLevel(int level)
{
    m_tiles->setMaxNativeLevel(level);
    refreshTiles();
    update();
}

void MapView::refreshTiles()
{
    // A map off screen fetches nothing; showing it fetches what it needs.
    if (!isVisible() || width() <= 0 || height() <= 0)
        return;
    // A true result means some tiles wait to be tried again; the timer is started only if it is
    // not already running.
    if (m_tiles->refresh(camera(), devicePixelRatioF()) && !m_retry->isActive())
        m_retry->start(tileLoader()->firstRetryDelay());
}

// ---- markers

void MapView::setMarkerKind(int kind, MapMarkerKind look)
{
    m_markers.setKind(kind, std::move(look));
    update();
}

void MapView::setMarkers(std::vector<MapMarker> markers)
{
    m_markers.setMarkers(std::move(markers));
    update();
}

std::optional<int> MapView::markerAt(const QPointF &screenPoint) const
{
    // The origin comes from camera() so it uses the current widget size.
    return m_markers.markerAt(screenPoint, camera().worldOrigin(), m_camera.zoom);
}

// ---- attribution

void MapView::setAttributionPlacement(Qt::Corner corner, const QPoint &offset)
{
    m_attributionCorner = corner;
    m_attributionOffset = offset;
    update();
}

static QFont attributionFont(const QFont &base)
{
    QFont f = base;
    // Example: a 10-point base gives 8 points, and an 8-point base gives 7.
    f.setPointSizeF(std::max(7.0, base.pointSizeF() * 0.8));
    return f;
}

QRect MapView::attributionRect() const
{
    const QFontMetrics fm(attributionFont(font()));
    const QSize box(fm.horizontalAdvance(mapTexts::attribution) + 2 * kAttributionPadX,
                    fm.height() + 2 * kAttributionPadY);
    const bool right =
        m_attributionCorner == Qt::TopRightCorner || m_attributionCorner == Qt::BottomRightCorner;
    const bool bottom =
        m_attributionCorner == Qt::BottomLeftCorner || m_attributionCorner == Qt::BottomRightCorner;
    // The offset is measured inward from the chosen corner. Example: width 800, box 200 and offset
    // 10 give x 590 for a right corner.
    const int x = right ? width() - box.width() - m_attributionOffset.x() : m_attributionOffset.x();
    const int y =
        bottom ? height() - box.height() - m_attributionOffset.y() : m_attributionOffset.y();
    return {QPoint(x, y), box};
}

void MapView::paintAttribution(QPainter &painter)
{
    const QRect box = attributionRect();
    QColor fill = palette().color(QPalette::Base);
    fill.setAlpha(kAttributionAlpha);
    painter.fillRect(box, fill);
    painter.setFont(attributionFont(font()));
    painter.setPen(palette().color(QPalette::Text));
    painter.drawText(box, Qt::AlignCenter, mapTexts::attribution);
}

// ---- painting and events

void MapView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::AlternateBase));
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (!m_tiles->paint(painter, camera(), devicePixelRatioF()))
        QTimer::singleShot(0, this, &MapView::refreshTiles);

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // save and restore keep antialiasing and the pens and brushes that marker painters set from
    // reaching the attribution.
    m_markers.paint(painter, camera().worldOrigin(), m_camera.zoom, QRectF(rect()));
    painter.restore();

    paintAttribution(painter);
}

void MapView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (m_pendingFit && width() > 0 && height() > 0) {
        // Copied first because fitBounds resets m_pendingFit.
        const PendingFit fit = *m_pendingFit;
        fitBounds(fit.bounds, fit.padding);
    } else {
        apply(m_camera);
    }
    // Needed in both branches because apply fetches only when the camera changed, and a larger
    // view may need more tiles.
    refreshTiles();
}

void MapView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // refreshTiles does nothing while the widget is hidden, so showing it has to fetch.
    refreshTiles();
}

bool MapView::event(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        const std::optional<int> index = markerAt(help->pos());
        const QString text = index ? m_markers.toolTipOf(*index) : QString();
        if (text.isEmpty()) {
            QToolTip::hideText();
            event->ignore();
        } else {
            // Marker texts come from the server: never let the tooltip read them as markup.
            QToolTip::showText(help->globalPos(), Qt::convertFromPlainText(text), this);
        }
        return true;
    }
    if (event->type() == QEvent::NativeGesture) {
        auto *gesture = static_cast<QNativeGestureEvent *>(event);
        if (gesture->gestureType() == Qt::ZoomNativeGesture && m_gestures.testFlag(PinchZoom)) {
            // 1 + value is the scale factor and log2 turns it into zoom steps; for example, value
            // 1 zooms in by one step. The 0.01 floor keeps log2 finite when value is −1 or less.
            zoomAbout(m_camera.zoom + std::log2(std::max(0.01, 1 + gesture->value())),
                      gesture->position());
            return true;
        }
    }
    return QWidget::event(event);
}

void MapView::setGestures(Gestures gestures)
{
    m_gestures = gestures;
    // Turning drag-pan off in the middle of a drag ends the drag.
    if (!m_gestures.testFlag(DragPan))
        m_dragging = false;
    updateCursor(mapFromGlobal(QCursor::pos()));
}

void MapView::updateCursor(const QPointF &pos)
{
    // The checks run in priority order: an active drag, then a marker under the pointer, then the
    // open hand when dragging is allowed.
    if (m_dragging)
        setCursor(Qt::ClosedHandCursor);
    else if (rect().contains(pos.toPoint()) && markerAt(pos))
        setCursor(Qt::PointingHandCursor);
    else if (m_gestures.testFlag(DragPan))
        setCursor(Qt::OpenHandCursor);
    else
        unsetCursor();
}

void MapView::mousePressEvent(QMouseEvent *event)
{
    const QPointF pos = event->position();
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    // A press on a marker is taken even without DragPan, so its release can emit markerClicked.
    m_pressMarker = markerAt(pos);
    if (!m_pressMarker && !m_gestures.testFlag(DragPan)) {
        event->ignore();
        return;
    }
    m_pressAt = pos;
    m_lastPos = pos;
    m_dragging = false;
}

void MapView::mouseMoveEvent(QMouseEvent *event)
{
    const QPointF pos = event->position();
    if (m_pressAt && (event->buttons() & Qt::LeftButton)) {
        if (!m_dragging && m_gestures.testFlag(DragPan) &&
            (pos - *m_pressAt).manhattanLength() >= QApplication::startDragDistance()) {
            m_dragging = true;
            updateCursor(pos);
        }
        if (m_dragging) {
            // Pans by the movement since the previous event, not since the press.
            apply(camera().panned(pos - m_lastPos));
            m_lastPos = pos;
        }
        return;
    }
    updateCursor(pos);
}

void MapView::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_pressAt || event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    const QPointF pos = event->position();
    const bool wasDrag = m_dragging;
    const std::optional<int> pressed = m_pressMarker;
    m_pressAt.reset();
    m_pressMarker.reset();
    m_dragging = false;
    updateCursor(pos);
    // A click is emitted only when no drag happened and the release lands on the same marker that
    // was pressed.
    if (!wasDrag && pressed && markerAt(pos) == pressed)
        Q_EMIT markerClicked(*pressed);
}

void MapView::mouseDoubleClickEvent(QMouseEvent *event)
{
    const QPointF pos = event->position();
    if (event->button() == Qt::LeftButton && markerAt(pos)) {
        mousePressEvent(event); // a marker takes every click, also the second of a pair
        return;
    }
    if (event->button() != Qt::LeftButton || !m_gestures.testFlag(DoubleClickZoom)) {
        event->ignore();
        return;
    }
    // Example: zoom 2.4 goes to 3, and zoom 2.6 goes to 4.
    zoomAbout(std::round(m_camera.zoom) + 1, pos);
}

void MapView::wheelEvent(QWheelEvent *event)
{
    if (!m_gestures.testFlag(WheelZoom) || event->angleDelta().y() == 0) {
        event->ignore();
        return;
    }
    // A standard notch reports 120, so one notch zooms by 0.5; high-resolution wheels give
    // fractions of that.
    zoomAbout(m_camera.zoom + event->angleDelta().y() / 120.0 * kZoomPerWheelNotch,
              event->position());
}
