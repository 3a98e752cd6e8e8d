/*
 * Keeps the tag map page's state: it loads the current organisation's located tags, tracks the
 * camera, a cluster selection, the search query and a box-zoom drag, and derives the visible,
 * clustered and listed tag indices. didChangeDependencies starts a load whenever the organisation
 * changes. Each load carries a generation number, so only the newest reply is applied. Input
 * handlers change the raw state, call invalidate and emit changed. visible(), clusters() and
 * listed() then rebuild their caches on the next read, and clusters() and listed() both read
 * visible(). Camera commands go through m_control and are skipped when it is null.
 */
#include <QTimer>

#include <algorithm>
#include <cmath>

#include "api/api_client.h"
#include "api/worker_step.h"
#include "screens/tag_map_screen.h"
#include "state/app_state.h"
#include "theme/app_theme.h"

namespace {

// Gives no value when the session has no current organisation, which load() turns into an error
// text.
std::optional<QString> currentOrganisationId(const AppState &session)
{
    const Organisation *org = session.currentOrganisation();
    return org ? std::optional<QString>(org->id) : std::nullopt;
}

// Zoom for button and tap moves, held between kMinButtonZoom and kMaxZoom, so repeated steps stop
// at the top limit.
double buttonZoom(double zoom)
{
    return std::clamp(zoom, TagMapScreenState::kMinButtonZoom, TagMapScreenState::kMaxZoom);
}

} // namespace

// Starts with an empty shared tag set, so size() is 0 and every derived list is empty until the
// first load succeeds.
TagMapScreenState::TagMapScreenState(AppState &session, QObject *parent)
    : QObject(parent), m_session(session), m_fetch(fetchLocatedTags),
      m_located(std::make_shared<const LocatedTags>())
{
    // Session changes are ignored until didChangeDependencies has run once; after that each one
    // re-checks the organisation.
    connect(&m_session, &AppState::changed, this, [this] {
        if (m_watching)
            didChangeDependencies();
    });
}

// ---- loading

void TagMapScreenState::didChangeDependencies()
{
    const std::optional<QString> id = currentOrganisationId(m_session);
    // The first call always loads. Later calls load only when the organisation id differs, so
    // unrelated session changes cost nothing. Going from an organisation to none also counts as a
    // change.
    if (m_watching && id == m_lastOrgId)
        return;
    m_watching = true;
    m_lastOrgId = id;
    load();
}

void TagMapScreenState::load()
{
    // Every load counts as the latest, also one that stops for want of an organisation: a
    // reply of an earlier load must not replace what a later one shows.
    const quint64 generation = ++m_generation;
    const std::optional<QString> org = currentOrganisationId(m_session);
    if (!org) {
        m_loading = false;
        m_error = tagMapTexts::noOrganisation;
        Q_EMIT changed();
        return;
    }
    m_loading = true;
    m_error.reset();
    Q_EMIT changed();

    // The reply is handled in this object's context. The generation check drops replies of loads
    // that a later load() call has replaced.
    m_fetch(m_session.api(), *org).then(this, [this, generation](const Result<LocatedTagsPtr> &r) {
        if (generation != m_generation)
            return;
        m_loading = false;
        if (!r.ok()) {
            // Load words: every ApiException by its detail (a 403 too), any other failure by
            // its own text.
            m_error = failureText(r.error());
            Q_EMIT changed();
            return;
        }
        // The new records replace the old ones before changed is emitted. The selection and the
        // camera-moved flag are cleared because indices into the old set no longer apply.
        LocatedTagsPtr previous = std::exchange(m_located, r.value());
        m_cameraMoved = false;
        m_selection.reset();
        m_selected.clear();
        invalidate(true);
        Q_EMIT changed();
        // The page has let go of the previous records by now; freeing 120,000 of them is
        // work for a pool thread.
        releaseInWorker(std::move(previous));
        fitToTags();
    });
}

void TagMapScreenState::fitToTags()
{
    const LocatedTags &located = *m_located;
    // With no tags there is nothing to fit, and the camera stays where it is.
    if (located.size() == 0)
        return;
    // Bounds start at the first position, so extending them by every position gives the exact span
    // of the tags.
    GeoBounds bounds{located.positions[0].latitude, located.positions[0].longitude,
                     located.positions[0].latitude, located.positions[0].longitude};
    for (const GeoPosition &p : located.positions)
        bounds.extend(p);
    const bool single = located.size() == 1;
    // After the next frame: the map built by this change is on screen by then.
    QTimer::singleShot(0, this, [this, bounds, single] {
        if (!m_control)
            return;
        // A single tag gives zero-size bounds, so it is centred at a fixed zoom instead of fitted.
        if (single)
            m_control->moveTo(bounds.centre(), kSingleTagZoom);
        else
            m_control->fitBounds(bounds, kFitPadding);
    });
}

// ---- camera and gestures

void TagMapScreenState::onCameraChanged(const GeoPosition &center, double zoom)
{
    m_center = center;
    m_zoom = zoom;
    // From here on, visible() follows the view rather than listing every tag, and scope() reports
    // the view.
    m_cameraMoved = true;
    invalidate(true);
    Q_EMIT changed();
}

void TagMapScreenState::onViewResized()
{
    // Before the camera has moved, visible() lists every tag whatever the view size, so a resize
    // changes nothing.
    if (!m_cameraMoved)
        return;
    invalidate(true);
    Q_EMIT changed();
}

void TagMapScreenState::onClusterTap(int cluster)
{
    const ClusterIndex &index = clusters();
    // Indices out of range are ignored.
    if (cluster < 0 || cluster >= index.size())
        return;
    const std::span<const int> members = index.members(cluster);
    QSet<QString> ids;
    // Starts inverted, with south above north and west east of east, so extending it by the
    // members' positions leaves just their span.
    GeoBounds bounds{90, 180, -90, -180};
    for (const int m : members) {
        ids.insert(m_located->tags[m].id);
        bounds.extend(m_located->positions[size_t(m)]);
    }
    const GeoPosition centre = index.cells()[size_t(cluster)].center();

    // Selection is by tag id: every located tag whose id matches a member is selected, including
    // tags outside the tapped cluster that share an id.
    m_selected.clear();
    for (int i = 0; i < m_located->size(); ++i) {
        if (ids.contains(m_located->tags[i].id))
            m_selected.push_back(i);
    }
    m_selection = std::move(ids);
    // Only the list depends on the selection, so the visible and cluster caches are kept.
    invalidate(false);
    Q_EMIT changed();

    if (!m_control)
        return;
    // Members that all sit at one point cannot be fitted, so the map zooms in two levels around
    // the cluster centre instead, for example from 12 to 14, limited by buttonZoom.
    if (bounds.south == bounds.north && bounds.west == bounds.east)
        m_control->moveTo(centre, buttonZoom(m_control->zoom() + 2));
    else
        m_control->fitBounds(bounds, kFitPadding);
}

void TagMapScreenState::zoomBy(double levels)
{
    if (m_control)
        m_control->moveTo(m_control->centre(), buttonZoom(m_control->zoom() + levels));
}

void TagMapScreenState::toggleBoxMode()
{
    m_boxMode = !m_boxMode;
    // A half-drawn box is dropped whether the mode turns on or off.
    m_boxStart.reset();
    m_boxEnd.reset();
    Q_EMIT changed();
}

void TagMapScreenState::onBoxPanStart(const QPointF &point)
{
    m_boxStart = point;
    m_boxEnd = point;
    // boxChanged only redraws the drag rectangle; changed waits for the end of the drag.
    Q_EMIT boxChanged();
}

void TagMapScreenState::onBoxPanUpdate(const QPointF &point)
{
    m_boxEnd = point;
    Q_EMIT boxChanged();
}

void TagMapScreenState::onBoxPanEnd()
{
    const std::optional<QPointF> a = m_boxStart;
    const std::optional<QPointF> b = m_boxEnd;
    m_boxStart.reset();
    m_boxEnd.reset();
    m_boxMode = false;
    Q_EMIT boxChanged();
    Q_EMIT changed();
    // A drag shorter than kMinBoxDrag in screen units, such as a tap, only leaves box mode and
    // does not zoom.
    if (!a || !b || std::hypot(b->x() - a->x(), b->y() - a->y()) < kMinBoxDrag || !m_control)
        return;
    // The two screen corners are turned into map positions, and the view fits the box they span.
    m_control->fitBounds(GeoBounds::spanning(m_control->positionAt(*a), m_control->positionAt(*b)),
                         kBoxPadding);
}

void TagMapScreenState::flyTo(const MapTag &tag)
{
    if (m_control)
        m_control->moveTo({tag.lat, tag.lon}, kFlyToZoom);
}

void TagMapScreenState::resetFilter()
{
    // The camera is untouched, so scope falls back to view or all.
    m_selection.reset();
    m_selected.clear();
    m_query.clear();
    invalidate(false);
    Q_EMIT changed();
}

void TagMapScreenState::setQuery(const QString &query)
{
    // The same text would leave the list unchanged, so there is no recompute and no signal.
    if (query == m_query)
        return;
    m_query = query;
    invalidate(false);
    Q_EMIT changed();
}

// ---- derived

void TagMapScreenState::invalidate(bool camera)
{
    // A camera change alters what is in view and the cluster radius. Every change alters the list,
    // which is built from the visible tags or from the selection.
    if (camera) {
        m_visibleValid = false;
        m_clustersValid = false;
    }
    m_listedValid = false;
}

double TagMapScreenState::radiusKm() const
{
    // Uses the last zoom and centre latitude reported through onCameraChanged.
    return clusterRadiusKm(m_zoom, m_center.latitude);
}

QString TagMapScreenState::resolutionText() const
{
    return tagMapTexts::clusterResolution + fmtRadius(radiusKm());
}

QString TagMapScreenState::locatedCountText() const
{
    const int n = m_located->size();
    // Plural for every count except 1: 0 gives "0" + locatedTag + "s".
    return QString::number(n) + tagMapTexts::locatedTag +
           (n == 1 ? QString() : QStringLiteral("s"));
}

const std::vector<int> &TagMapScreenState::visible() const
{
    if (!m_visibleValid) {
        // If the camera has not moved or there is no map control, every tag counts as visible, as
        // indices 0 to n-1.
        if (m_cameraMoved && m_control) {
            visibleIndices(m_located->positions, m_control->visibleBounds(), m_visible);
        } else {
            m_visible.resize(size_t(m_located->size()));
            for (size_t i = 0; i < m_visible.size(); ++i)
                m_visible[i] = int(i);
        }
        m_visibleValid = true;
    }
    return m_visible;
}

const ClusterIndex &TagMapScreenState::clusters() const
{
    if (!m_clustersValid) {
        // Clusters cover only the visible tags, so this call may first rebuild visible().
        m_clusters.build(m_located->positions, &visible(), radiusKm());
        m_clustersValid = true;
    }
    return m_clusters;
}

TagMapScreenState::Scope TagMapScreenState::scope() const
{
    // A selection outranks the camera state.
    if (m_selection)
        return Scope::selection;
    return m_cameraMoved ? Scope::view : Scope::all;
}

const std::vector<int> &TagMapScreenState::listed() const
{
    if (m_listedValid)
        return m_listed;
    const std::vector<int> &scoped = scope() == Scope::selection ? m_selected : visible();
    const QString q = trimmedQuery().toLower();
    // A blank query keeps the scoped list as it is. Otherwise each tag stays only if matches()
    // accepts the lowercased, trimmed query.
    if (q.isEmpty()) {
        m_listed = scoped;
    } else {
        m_listed.clear();
        for (const int i : scoped) {
            if (m_located->matches(i, q))
                m_listed.push_back(i);
        }
    }
    m_listedValid = true;
    return m_listed;
}

QString TagMapScreenState::countText() const
{
    // Compares the listed count with the total, for example "12" + of + "340" + tags.
    return QString::number(listed().size()) + tagMapTexts::of + QString::number(m_located->size()) +
           tagMapTexts::tags;
}

QString TagMapScreenState::scopeLabel(Scope scope)
{
    switch (scope) {
    case Scope::selection:
        return tagMapTexts::inSelection;
    case Scope::view:
        return tagMapTexts::inView;
    case Scope::all:
        break;
    }
    return tagMapTexts::all;
}

QColor TagMapScreenState::scopeColor(Scope scope)
{
    // Only the selection scope gets violet.
    return scope == Scope::selection ? AppColors::violet : AppColors::accent;
}
