/*
 * Builds the tag map page and keeps it in step with TagMapScreenState. The constructor stacks a
 * state view over the map page and wires the map's camera reports, marker clicks, buttons and
 * box-zoom steps into the state. It also gives the state a Camera that wraps the map. Each changed
 * signal runs build, which shows either the loading or error view or one marker per cluster, a pin
 * for a single tag and a bubble otherwise, and refreshes the labels and overlays. Marker index
 * equals cluster index, and the paint and tool-tip callbacks and onMarkerClicked rely on that.
 */
#include "screens/tag_map_screen.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <algorithm>

#include "main/router.h"
#include "screens/located_tags_panel.h"
#include "screens/tag_map_markers.h"
#include "screens/tag_map_overlays.h"
#include "screens/tag_state_color.h"
#include "theme/style_roles.h"
#include "widgets/map_view.h"
#include "widgets/vision_widgets.h"

namespace {

constexpr int kButtonGap = 8;
constexpr int kAttributionGap = 8;

// The label is created without a parent; plain text keeps names and counts from being read as
// markup.
QLabel *overlayLabel(const QFont &font, Tone tone)
{
    auto *label = new QLabel;
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    setTextTone(label, tone);
    return label;
}

} // namespace

// The map widget as the state's camera.
class TagMapScreen::Camera : public TagMapCameraControl
{
public:
    // Forwards each camera call to the MapView unchanged.
    explicit Camera(MapView *map) : m_map(map) {}
    GeoPosition centre() const override { return m_map->centre(); }
    double zoom() const override { return m_map->zoom(); }
    GeoBounds visibleBounds() const override { return m_map->visibleBounds(); }
    GeoPosition positionAt(const QPointF &p) const override { return m_map->positionAt(p); }
    void moveTo(const GeoPosition &p, double zoom) override { m_map->moveTo(p, zoom); }
    void fitBounds(const GeoBounds &b, qreal padding) override { m_map->fitBounds(b, padding); }

private:
    MapView *m_map;
};

TagMapScreen::TagMapScreen(AppState &session, Router &router, QWidget *parent)
    : QWidget(parent), m_router(router), m_state(new TagMapScreenState(session, this)),
      m_markerPainter(std::make_unique<TagMarkerPainter>()), m_pages(new QStackedWidget),
      m_stateView(new StateView)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_pages);
    // The state view is added first and the map page second; build switches between them.
    m_pages->addWidget(m_stateView);
    m_pages->addWidget(buildMapStack());

    // The camera must come after buildMapStack, which creates m_map, and setUpMarkers needs m_map
    // too.
    m_camera = std::make_unique<Camera>(m_map);
    m_state->setMapController(m_camera.get());
    setUpMarkers();

    connect(m_stateView, &StateView::retryRequested, m_state, &TagMapScreenState::load);
    connect(m_state, &TagMapScreenState::changed, this, &TagMapScreen::build);
    // A moving box corner updates only the box layer instead of running a whole build.
    connect(m_state, &TagMapScreenState::boxChanged, this, [this] {
        m_boxLayer->setBox({m_state->boxStart(), m_state->boxEnd()});
    });
    connect(m_panel, &LocatedTagsPanel::detailsRequested, this, &TagMapScreen::openTag);
    // The first build shows the state view, because the state starts out loading.
    build();
}

TagMapScreen::~TagMapScreen()
{
    // The map outlives this body (children go last); nothing may reach the camera or the
    // marker painter from here on.
    m_state->setMapController(nullptr);
    // Clearing the markers leaves the map nothing to paint through the callbacks that capture this
    // page.
    m_map->setMarkers({});
}

QWidget *TagMapScreen::buildMapStack()
{
    m_mapPage = new QWidget;
    auto *row = new QHBoxLayout(m_mapPage);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(kPanelGap);
    m_mapArea = new QWidget;
    row->addWidget(m_mapArea, 1);
    m_panel = new LocatedTagsPanel(*m_state);
    row->addWidget(m_panel);

    // Bottom to top: the map, the box layer, the overlays, the corners.
    m_map = new MapView(m_mapArea);
    m_map->setZoomLimits(0, TagMapScreenState::kMaxZoom);
    m_map->moveTo(TagMapScreenState::kStartCentre, TagMapScreenState::kStartZoom);
    m_map->setAttributionPlacement(Qt::BottomRightCorner);
    connect(m_map, &MapView::cameraChanged, m_state, &TagMapScreenState::onCameraChanged);
    connect(m_map, &MapView::markerClicked, this, &TagMapScreen::onMarkerClicked);

    m_boxLayer = new BoxZoomLayer({[this](const QPointF &p) { m_state->onBoxPanStart(p); },
                                   [this](const QPointF &p) { m_state->onBoxPanUpdate(p); },
                                   [this] { m_state->onBoxPanEnd(); }},
                                  m_mapArea);
    // The box layer stays hidden until build sees box mode.
    m_boxLayer->hide();

    m_resolution = overlayLabel(appFont(13, 600), Tone::text);
    m_count = overlayLabel(appFont(12), Tone::textMuted);
    auto *infoColumn = new QWidget;
    auto *infoLayout = new QVBoxLayout(infoColumn);
    infoLayout->setContentsMargins(0, 0, 0, 0);
    infoLayout->setSpacing(2);
    infoLayout->addWidget(m_resolution);
    infoLayout->addWidget(m_count);
    m_info = new VisionCard(infoColumn, m_mapArea);
    m_info->setPadding(QMargins(14, 10, 14, 10));

    m_boxButton = new MapButton(QStringLiteral("crop_free"), tagMapTexts::drawBox, m_mapArea);
    m_zoomIn = new MapButton(QStringLiteral("add"), tagMapTexts::zoomIn, m_mapArea);
    m_zoomOut = new MapButton(QStringLiteral("remove"), tagMapTexts::zoomOut, m_mapArea);
    connect(m_boxButton, &MapButton::clicked, m_state, &TagMapScreenState::toggleBoxMode);
    connect(m_zoomIn, &MapButton::clicked, m_state, [this] { m_state->zoomBy(1); });
    connect(m_zoomOut, &MapButton::clicked, m_state, [this] { m_state->zoomBy(-1); });

    m_empty = overlayLabel(appFont(14), Tone::textMuted);
    m_empty->setText(tagMapTexts::noKnownLocation);
    m_empty->setAlignment(Qt::AlignCenter);
    // The empty-state message lets clicks and drags through to the map.
    m_empty->setAttribute(Qt::WA_TransparentForMouseEvents);

    m_corners = new RoundedCorners(kCornerRadius, m_mapArea);
    // Resizes of the map area reach eventFilter, which lays out the overlays.
    m_mapArea->installEventFilter(this);
    return m_mapPage;
}

void TagMapScreen::setUpMarkers()
{
    // Marker i is cluster i of the state's clusters, set by build() on every change.
    MapMarkerKind pin;
    pin.shape = MapMarkerKind::Shape::Ellipse;
    // A pin's cluster has exactly one member, so members(i)[0] is its tag's index in tags(), and
    // the tag's state picks the colour.
    pin.paint = [this](QPainter &painter, const QRectF &box, int i) {
        const MapTag &tag = m_state->tags()[m_state->clusters().members(i)[0]];
        m_markerPainter->paintPin(painter, box, stateColor(tag.state));
    };
    pin.toolTip = [this](int i) {
        const MapTag &tag = m_state->tags()[m_state->clusters().members(i)[0]];
        return tag.name + u'\n' + tag.epcid;
    };
    m_map->setMarkerKind(tagMapMarkers::pinKind, std::move(pin));

    MapMarkerKind bubble;
    bubble.shape = MapMarkerKind::Shape::Ellipse;
    bubble.paint = [this](QPainter &painter, const QRectF &box, int i) {
        // The bubble shows the cluster's member count; bubbles are given no tool tip.
        m_markerPainter->paintBubble(painter, box, m_state->clusters().cells()[size_t(i)].count);
    };
    m_map->setMarkerKind(tagMapMarkers::bubbleKind, std::move(bubble));
}

bool TagMapScreen::showsMap() const
{
    return m_pages->currentWidget() == m_mapPage;
}

void TagMapScreen::build()
{
    const TagMapScreenState &s = *m_state;
    // The map branch below reads located() and clusters(), so it runs only when the state is
    // neither loading nor in error.
    if (s.loading() || s.error()) {
        StateView::Params params;
        params.loading = s.loading();
        params.error = s.error();
        params.offerRetry = true;
        m_stateView->setParams(params);
        m_pages->setCurrentWidget(m_stateView);
        return;
    }
    m_pages->setCurrentWidget(m_mapPage);

    const ClusterIndex &clusters = s.clusters();
    const LocatedTags &located = *s.located();
    std::vector<MapMarker> markers;
    markers.reserve(size_t(clusters.size()));
    for (int c = 0; c < clusters.size(); ++c) {
        const ClusterCell &cell = clusters.cells()[size_t(c)];
        // A single tag gets a pin at its own stored position, which for one member is also the
        // cell's mean.
        if (cell.count == 1) {
            const GeoPosition at = located.positions[size_t(clusters.members(c)[0])];
            markers.push_back({at, tagMapMarkers::pinSize, tagMapMarkers::pinKind});
        } else {
            // Larger clusters get a bubble at the members' mean position, sized by count: for
            // example, 12 tags give a 40-point bubble.
            const qreal side = tagMapMarkers::bubbleSize(cell.count);
            markers.push_back({cell.center(), QSizeF(side, side), tagMapMarkers::bubbleKind});
        }
    }
    // Pushing in cluster order keeps each marker's index equal to its cluster's index.
    m_map->setMarkers(std::move(markers));

    m_resolution->setText(s.resolutionText());
    m_count->setText(s.locatedCountText());
    m_info->adjustSize();
    m_boxButton->setActive(s.boxMode());
    // In box mode the map's own gestures are off and the box layer takes the pointer.
    m_map->setGesturesEnabled(!s.boxMode());
    m_boxLayer->setVisible(s.boxMode());
    m_boxLayer->setBox({s.boxStart(), s.boxEnd()});
    m_empty->setVisible(s.tags().isEmpty());
    // Raising the corner mask keeps it above the other overlays.
    m_corners->raise();
    m_panel->refresh();
}

void TagMapScreen::placeOverlays()
{
    const QRect area = m_mapArea->rect();
    for (QWidget *w : {static_cast<QWidget *>(m_map), static_cast<QWidget *>(m_boxLayer),
                       static_cast<QWidget *>(m_empty), static_cast<QWidget *>(m_corners)})
        w->setGeometry(area);
    // The left edge of the button column: one margin plus one button width in from the right.
    const int right = area.width() - kOverlayMargin - MapButton::kSide;
    m_info->adjustSize();
    m_info->move(kOverlayMargin, kOverlayMargin);
    m_boxButton->move(right, kOverlayMargin);
    // The attribution keeps the corner; the zoom buttons stand above it.
    const int bottom =
        std::min(area.height() - kOverlayMargin, m_map->attributionRect().top() - kAttributionGap);
    m_zoomOut->move(right, bottom - MapButton::kSide);
    m_zoomIn->move(right, bottom - 2 * MapButton::kSide - kButtonGap);
}

bool TagMapScreen::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_mapArea && event->type() == QEvent::Resize) {
        placeOverlays();
        // The view's size changed, so the state is told that what is in view may have changed too.
        m_state->onViewResized();
    }
    // The event is passed on rather than consumed, so the map area still handles its resize.
    return QWidget::eventFilter(watched, event);
}

void TagMapScreen::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The organisation watch starts only on the first show; later shows leave it alone.
    if (!m_shown) {
        m_shown = true;
        m_state->didChangeDependencies();
    }
}

void TagMapScreen::openTag(const MapTag &tag)
{
    m_router.go(TagMapScreenState::tagPath(tag));
}

void TagMapScreen::onMarkerClicked(int index)
{
    const ClusterIndex &clusters = m_state->clusters();
    // An index outside the current clusters is ignored.
    if (index < 0 || index >= clusters.size())
        return;
    // A single-tag marker opens that tag's details through the router; any other cluster is passed
    // to the state's onClusterTap.
    if (clusters.cells()[size_t(index)].count == 1)
        openTag(m_state->tags()[clusters.members(index)[0]]);
    else
        m_state->onClusterTap(index);
}
