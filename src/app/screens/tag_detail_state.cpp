/*
 * Holds everything the tag page shows and changes: the tag, its readings, alerts and events,
 * threshold inputs, chart zoom and drag, and the log's paging and time zone. Each mutation emits
 * changed with the aspects it touched, so listeners can redraw only those parts. Each request
 * records a run counter bumped when it starts, and a reply whose counter is no longer current is
 * dropped, so only the latest load of each kind lands. load fetches the tag first, and only a
 * successful fetch starts the readings, alerts and events loads.
 */
#include "screens/tag_detail_state.h"

#include <algorithm>
#include <limits>

#include "screens/tag_chart_zoom.h"
#include "state/app_state.h"
#include "state/error_words.h"

// selectRange indexes into this list, and the chosen limit is sent with the readings request, so
// "All" asks for at most 4096 readings.
const QList<ReadingsRange> &readingsRanges()
{
    static const QList<ReadingsRange> ranges{{QStringLiteral("Last 100"), 100},
                                             {QStringLiteral("Last 500"), 500},
                                             {QStringLiteral("Last 1k"), 1000},
                                             {QStringLiteral("All"), 4096}};
    return ranges;
}

namespace {

using Aspect = TagDetailScreenState::Aspect;

// An alert without a trigger time sorts as the earliest moment there is.
qint64 triggerKey(const TagAlert &alert)
{
    // Sorted descending by this key, an alert without a trigger time falls after every timed one.
    return alert.triggeredAt ? alert.triggeredAt->toMSecsSinceEpoch()
                             : std::numeric_limits<qint64>::min();
}

} // namespace

// m_loading starts true only when no tag was carried, so the page opens on the spinner in that
// case and on content otherwise.
TagDetailScreenState::TagDetailScreenState(AppState &session, QString id, std::optional<Tag> tag,
                                           QObject *parent)
    : QObject(parent), m_session(session), m_id(std::move(id)), m_loading(!tag),
      m_tag(std::move(tag))
{
}

Thresholds TagDetailScreenState::thresholds() const
{
    // Combines the tag's thresholds with any overrides parsed from the min and max inputs.
    return effectiveThresholds(m_tag, m_minOverride, m_maxOverride);
}

ReadingsWindow TagDetailScreenState::window() const
{
    return readingsWindow(int(m_readings.size()), m_zoomStart, m_zoomEnd);
}

// The end is inclusive. With 10 readings and no window the count is 10, a window 2..5 gives 5 - 2
// + 1 = 4, and a start of 3 with no end gives 10 - 3 = 7.
int TagDetailScreenState::visiblePointCount() const
{
    const int start = m_zoomStart.value_or(0);
    return m_zoomEnd ? *m_zoomEnd - start + 1 : int(m_readings.size()) - start;
}

// ---- loads ----

void TagDetailScreenState::load()
{
    const Organisation *organisation = m_session.currentOrganisation();
    // Without an organisation no request is made and the page ends in an error at once.
    if (!organisation) {
        m_loading = false;
        m_error = PatternTexts::noOrganisation;
        Q_EMIT changed(Aspect::page);
        return;
    }
    m_error.reset();
    if (!m_tag)
        m_loading = true; // a tag on screen stays while it is fetched again
    Q_EMIT changed(Aspect::page);

    // If load is called again before this reply, the counter moves on and this reply is ignored.
    const quint64 run = ++m_tagRun;
    m_session.api().tag(organisation->id, m_id).then(this, [this, run](const Result<Tag> &r) {
        if (run != m_tagRun)
            return;
        m_loading = false;
        if (!r.ok()) {
            m_error = errorWords(ErrorWords::load, r.error());
            Q_EMIT changed(Aspect::page);
            return;
        }
        // Chart and log are notified too because the thresholds depend on the tag, and each
        // successful fetch reloads all three lists.
        m_tag = r.value();
        Q_EMIT changed(Aspect::page | Aspect::chart | Aspect::log);
        loadReadings();
        loadAlerts();
        loadEvents();
    });
}

void TagDetailScreenState::loadReadings()
{
    m_readingsLoading = true;
    Q_EMIT changed(Aspect::readings);

    const quint64 run = ++m_readingsRun;
    // m_rangeIndex stays valid because selectRange rejects out-of-range indexes.
    const int limit = readingsRanges().at(m_rangeIndex).limit;
    m_session.api()
        .tagReadings(m_id, limit)
        .then(this, [this, run](const Result<QList<TagReading>> &r) {
            // A reply to a range the user has since left would show readings the chosen chip
            // does not name.
            if (run != m_readingsRun)
                return;
            m_readingsLoading = false;
            // The revision is bumped on every accepted reply, failed ones included.
            ++m_readingsRevision;
            // A window never outlives the list it was made for, a failed load's empty one included.
            clearWindow();
            if (!r.ok()) {
                m_readings.clear();
                Q_EMIT changed(Aspect::readings | Aspect::chart | Aspect::log);
                return;
            }
            // Readings are sorted oldest first, and the stable sort keeps readings with equal
            // timestamps in the server's order. The log goes back to its first page only after a
            // successful load.
            QList<TagReading> sorted = r.value();
            std::stable_sort(
                sorted.begin(), sorted.end(),
                [](const TagReading &a, const TagReading &b) { return a.timestamp < b.timestamp; });
            m_readings = std::move(sorted);
            m_logPage = 0;
            Q_EMIT changed(Aspect::readings | Aspect::chart | Aspect::log);
        });
}

void TagDetailScreenState::loadAlerts()
{
    m_alertsLoading = true;
    m_alertsError.reset();
    Q_EMIT changed(Aspect::alerts);

    const quint64 run = ++m_alertsRun;
    m_session.api().tagAlerts(m_id).then(this, [this, run](const Result<QList<TagAlert>> &r) {
        if (run != m_alertsRun)
            return;
        m_alertsLoading = false;
        // A failed load keeps the previous alerts and only sets the error.
        if (!r.ok()) {
            m_alertsError = errorWords(ErrorWords::load, r.error());
        } else {
            QList<TagAlert> sorted = r.value();
            std::stable_sort(
                sorted.begin(), sorted.end(),
                [](const TagAlert &a, const TagAlert &b) { return triggerKey(a) > triggerKey(b); });
            m_alerts = std::move(sorted);
        }
        Q_EMIT changed(Aspect::alerts);
    });
}

void TagDetailScreenState::loadEvents()
{
    const Organisation *organisation = m_session.currentOrganisation();
    // Without an organisation this returns silently, leaving the events' loading flag and error as
    // they were.
    if (!organisation)
        return;
    m_eventsLoading = true;
    m_eventsError.reset();
    Q_EMIT changed(Aspect::events);

    const quint64 run = ++m_eventsRun;
    m_session.api()
        .tagEvents(organisation->id, m_id)
        .then(this, [this, run](const Result<QList<TagEvent>> &r) {
            if (run != m_eventsRun)
                return;
            m_eventsLoading = false;
            if (!r.ok())
                m_eventsError = errorWords(ErrorWords::load, r.error());
            else
                m_events = r.value();
            Q_EMIT changed(Aspect::events);
        });
}

void TagDetailScreenState::acknowledge(const TagAlert &alert)
{
    // m_acknowledgingId marks the alert whose request is in flight, and it is cleared when the
    // reply comes back, whatever the outcome.
    m_acknowledgingId = alert.id;
    Q_EMIT changed(Aspect::alerts);
    // The request names the tag only: the server acknowledges the tag's open alerts.
    m_session.api().acknowledgeAlert(m_id).then(this, [this](const Result<Reply> &r) {
        m_acknowledgingId.reset();
        Q_EMIT changed(Aspect::alerts);
        // Success reloads the alerts to show their new status, and failure is reported through
        // message, which the screen shows as a snack bar.
        if (r.ok())
            loadAlerts();
        else
            Q_EMIT message(errorWords(ErrorWords::action, r.error()));
    });
}

// ---- the readings card ----

void TagDetailScreenState::selectRange(int index)
{
    // Choosing the current range or an index outside the list does nothing, so no reload starts.
    if (index == m_rangeIndex || index < 0 || index >= readingsRanges().size())
        return;
    m_rangeIndex = index;
    Q_EMIT changed(Aspect::readings);
    loadReadings();
}

void TagDetailScreenState::setMinInput(const QString &text)
{
    // The text is kept exactly as typed, while the override holds whatever parseThreshold makes of
    // it.
    m_minInput = text;
    m_minOverride = parseThreshold(text);
    Q_EMIT changed(Aspect::chart | Aspect::log);
}

void TagDetailScreenState::setMaxInput(const QString &text)
{
    m_maxInput = text;
    m_maxOverride = parseThreshold(text);
    Q_EMIT changed(Aspect::chart | Aspect::log);
}

// ---- zoom and pan ----

void TagDetailScreenState::clearWindow()
{
    m_zoomStart.reset();
    m_zoomEnd.reset();
}

void TagDetailScreenState::toggleBoxSelect()
{
    m_boxSelectArmed = !m_boxSelectArmed;
    Q_EMIT changed(Aspect::chart);
}

void TagDetailScreenState::startDrag(double x)
{
    m_dragStartX = x;
    m_dragEndX = x;
    Q_EMIT changed(Aspect::drag);
}

void TagDetailScreenState::updateDrag(double x)
{
    // Moves made before startDrag are ignored.
    if (!m_dragStartX)
        return;
    m_dragEndX = x;
    Q_EMIT changed(Aspect::drag);
}

void TagDetailScreenState::applyDragZoom(double width)
{
    Aspects touched = Aspect::drag;
    // A zoom needs a drag start and end, at least two readings, and a window that dragWindow
    // accepts. The drag is cleared in every case, but chart is only reported when the window
    // changed.
    if (m_dragStartX && m_dragEndX && m_readings.size() >= 2) {
        if (const auto w = chartzoom::dragWindow(*m_dragStartX, *m_dragEndX, width, window())) {
            m_zoomStart = w->first;
            m_zoomEnd = w->second;
            touched |= Aspect::chart;
        }
    }
    m_dragStartX.reset();
    m_dragEndX.reset();
    Q_EMIT changed(touched);
}

void TagDetailScreenState::cancelDrag()
{
    m_dragStartX.reset();
    m_dragEndX.reset();
    Q_EMIT changed(Aspect::drag);
}

void TagDetailScreenState::resetZoom()
{
    clearWindow();
    Q_EMIT changed(Aspect::chart);
}

void TagDetailScreenState::panTo(int start)
{
    // Does nothing unless hasWindow reports a window.
    if (!hasWindow())
        return;
    const ReadingsWindow w = window();
    const int span = w.end - w.start;
    const int last = int(m_readings.size()) - 1;
    // The span is kept and the start clamped. With 100 readings and window 10..29, the span is 19
    // and the last index is 99, so panTo(95) becomes 80..99, and a negative start becomes 0.
    start = std::clamp(start, 0, std::max(0, last - span));
    if (start == w.start)
        return;
    m_zoomStart = start;
    m_zoomEnd = start + span;
    Q_EMIT changed(Aspect::chart);
}

// ---- the temperature log ----

void TagDetailScreenState::setUseUtc(bool useUtc)
{
    if (useUtc == m_useUtc)
        return;
    // Both the chart and the log show times, so both are redrawn.
    m_useUtc = useUtc;
    Q_EMIT changed(Aspect::chart | Aspect::log);
}

void TagDetailScreenState::setLogPageSize(int size)
{
    if (size == m_logPageSize)
        return;
    m_logPageSize = size;
    // A new page size starts the log again from its first page.
    m_logPage = 0;
    Q_EMIT changed(Aspect::log);
}

void TagDetailScreenState::setLogPage(int page)
{
    // Choosing the page already shown emits nothing.
    if (page == m_logPage)
        return;
    m_logPage = page;
    Q_EMIT changed(Aspect::log);
}
