#pragma once

#include <QColor>
#include <QList>
#include <QObject>
#include <QPointF>
#include <QSet>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "api/future.h"
#include "screens/located_tags.h"
#include "screens/tag_map_clusters.h"
#include "widgets/web_mercator.h"

class AppState;
class ApiClient;

namespace tagMapTexts {
inline const QString noOrganisation = QStringLiteral("No organisation selected.");
inline const QString clusterResolution = QStringLiteral("Cluster resolution: ");
inline const QString locatedTag = QStringLiteral(" located tag");
inline const QString noKnownLocation = QStringLiteral("No tags have a known location");
inline const QString drawBox = QStringLiteral("Draw a box to zoom");
inline const QString zoomIn = QStringLiteral("Zoom in");
inline const QString zoomOut = QStringLiteral("Zoom out");
inline const QString locatedTags = QStringLiteral("Located tags");
inline const QString resetFilter = QStringLiteral("Reset filter");
inline const QString searchHint = QStringLiteral("Search name or EPC…");
inline const QString of = QStringLiteral(" of ");
inline const QString tags = QStringLiteral(" tags");
inline const QString noTags = QStringLiteral("No tags");
inline const QString inSelection = QStringLiteral("in selection");
inline const QString inView = QStringLiteral("in view");
inline const QString all = QStringLiteral("all");
} // namespace tagMapTexts

// What the map page needs of the map's camera. The page's map widget gives it; tests give a
// camera of their own.
class TagMapCameraControl
{
public:
    virtual ~TagMapCameraControl() = default;
    virtual GeoPosition centre() const = 0;
    virtual double zoom() const = 0;
    virtual GeoBounds visibleBounds() const = 0;
    virtual GeoPosition positionAt(const QPointF &mapPoint) const = 0;
    virtual void moveTo(const GeoPosition &position, double zoom) = 0;
    virtual void fitBounds(const GeoBounds &bounds, qreal padding) = 0;
};

// The state of the tag map page: the organisation's located tags, the camera as the map last
// reported it, box zoom, the cluster selection and the side panel's search. What the page
// shows (visible tags, clusters, the panel's rows) is derived from these fields and rebuilt
// only when one of them changes.
class TagMapScreenState : public QObject
{
    Q_OBJECT

public:
    static constexpr GeoPosition kStartCentre{45.5017, -73.5673};
    static constexpr double kStartZoom = 4;
    static constexpr double kMaxZoom = 19;
    static constexpr double kMinButtonZoom = 1; // zoom buttons and cluster taps
    static constexpr double kSingleTagZoom = 13;
    static constexpr double kFlyToZoom = 16;
    static constexpr qreal kFitPadding = 48;
    static constexpr qreal kBoxPadding = 20;
    static constexpr qreal kMinBoxDrag = 12;
    static constexpr int kRequestLimit = 120000;

    enum class Scope { selection, view, all };

    using Fetch = std::function<Future<LocatedTagsPtr>(const ApiClient &, const QString &org)>;

    explicit TagMapScreenState(AppState &session, QObject *parent = nullptr);

    // Replaces the server read (tests).
    void setFetch(Fetch fetch) { m_fetch = std::move(fetch); }
    // The camera the operations move; must outlive the state or be reset to null first.
    void setMapController(TagMapCameraControl *control) { m_control = control; }
    TagMapCameraControl *mapController() const { return m_control; }

    bool loading() const { return m_loading; }
    const std::optional<QString> &error() const { return m_error; }
    const QList<MapTag> &tags() const { return m_located->tags; }
    const LocatedTagsPtr &located() const { return m_located; }
    const std::optional<QString> &lastOrgId() const { return m_lastOrgId; }
    double zoom() const { return m_zoom; }
    GeoPosition center() const { return m_center; }
    bool cameraMoved() const { return m_cameraMoved; }
    bool boxMode() const { return m_boxMode; }
    std::optional<QPointF> boxStart() const { return m_boxStart; }
    std::optional<QPointF> boxEnd() const { return m_boxEnd; }
    const QString &query() const { return m_query; }
    const std::optional<QSet<QString>> &selection() const { return m_selection; }

    // The organisation watch: loads at the first call and whenever the current organisation
    // differs from the one last loaded. The page calls it when first shown; afterwards every
    // notification of the session runs it.
    void didChangeDependencies();
    void load();
    void fitToTags();

    // The map's camera report.
    void onCameraChanged(const GeoPosition &center, double zoom);
    // The map's size changed: so did what is in view, though the camera did not move.
    void onViewResized();
    // Selects the members of a cluster of clusters() and zooms to them.
    void onClusterTap(int cluster);
    void zoomBy(double levels);
    void toggleBoxMode();
    void onBoxPanStart(const QPointF &point);
    void onBoxPanUpdate(const QPointF &point);
    void onBoxPanEnd();
    void flyTo(const MapTag &tag);
    void resetFilter();
    void setQuery(const QString &query);

    // Derived.
    double radiusKm() const;
    QString resolutionText() const;   // "Cluster resolution: 439 km"
    QString locatedCountText() const; // "3 located tags"
    // Indices into tags() of the tags that are clustered and get markers.
    const std::vector<int> &visible() const;
    const ClusterIndex &clusters() const;
    Scope scope() const;
    // Indices into tags() of the panel's rows.
    const std::vector<int> &listed() const;
    QString trimmedQuery() const { return m_query.trimmed(); }
    bool showsResetFilter() const { return m_selection || !trimmedQuery().isEmpty(); }
    QString countText() const; // "2 of 40 tags"
    static QString scopeLabel(Scope scope);
    static QColor scopeColor(Scope scope);
    // Where a pin and "Open details" lead.
    static QString tagPath(const MapTag &tag) { return QStringLiteral("/tags/") + tag.id; }

Q_SIGNALS:
    // Anything the page shows changed: redraw.
    void changed();
    // Only the corners of the box being drawn moved.
    void boxChanged();

private:
    void invalidate(bool camera);

    AppState &m_session;
    Fetch m_fetch;
    TagMapCameraControl *m_control = nullptr;

    bool m_loading = true;
    std::optional<QString> m_error;
    LocatedTagsPtr m_located;
    bool m_watching = false;
    std::optional<QString> m_lastOrgId;
    quint64 m_generation = 0; // of the latest load started; only its result is kept
    double m_zoom = kStartZoom;
    GeoPosition m_center = kStartCentre;
    bool m_cameraMoved = false;
    bool m_boxMode = false;
    std::optional<QPointF> m_boxStart;
    std::optional<QPointF> m_boxEnd;
    QString m_query;
    std::optional<QSet<QString>> m_selection;
    std::vector<int> m_selected; // indices of the selection's tags in tags()

    // Derived, rebuilt on first use after a change.
    mutable bool m_visibleValid = false;
    mutable bool m_clustersValid = false;
    mutable bool m_listedValid = false;
    mutable std::vector<int> m_visible;
    mutable ClusterIndex m_clusters;
    mutable std::vector<int> m_listed;
};

class BoxZoomLayer;
class LocatedTagsPanel;
class MapButton;
class MapView;
class QLabel;
class QStackedWidget;
class Router;
class RoundedCorners;
class StateView;
class TagMarkerPainter;
class VisionCard;

// The tag map page of /tag-map: the organisation's located tags on a slippy map, grouped into
// clusters that follow the zoom, with zoom buttons, box zoom and the located-tags panel at its
// right. A function of its state: every change of the state redraws it in place.
class TagMapScreen : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kOverlayMargin = 16;
    static constexpr int kPanelGap = 16;
    static constexpr qreal kCornerRadius = 20;

    TagMapScreen(AppState &session, Router &router, QWidget *parent = nullptr);
    ~TagMapScreen() override;

    TagMapScreenState &state() const { return *m_state; }

    // The parts, for tests.
    MapView *map() const { return m_map; }
    StateView *stateView() const { return m_stateView; }
    LocatedTagsPanel *panel() const { return m_panel; }
    QLabel *resolutionLabel() const { return m_resolution; }
    QLabel *countLabel() const { return m_count; }
    QLabel *emptyLabel() const { return m_empty; }
    MapButton *boxButton() const { return m_boxButton; }
    MapButton *zoomInButton() const { return m_zoomIn; }
    MapButton *zoomOutButton() const { return m_zoomOut; }
    BoxZoomLayer *boxLayer() const { return m_boxLayer; }
    bool showsMap() const;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    class Camera;

    QWidget *buildMapStack();
    void setUpMarkers();
    void build();
    void placeOverlays();
    void openTag(const MapTag &tag);
    void onMarkerClicked(int index);

    Router &m_router;
    TagMapScreenState *m_state;
    std::unique_ptr<Camera> m_camera;
    std::unique_ptr<TagMarkerPainter> m_markerPainter;
    bool m_shown = false;

    QStackedWidget *m_pages;
    StateView *m_stateView;
    QWidget *m_mapPage;
    QWidget *m_mapArea;
    MapView *m_map;
    BoxZoomLayer *m_boxLayer;
    VisionCard *m_info;
    QLabel *m_resolution;
    QLabel *m_count;
    MapButton *m_boxButton;
    MapButton *m_zoomIn;
    MapButton *m_zoomOut;
    QLabel *m_empty;
    RoundedCorners *m_corners;
    LocatedTagsPanel *m_panel;
};
