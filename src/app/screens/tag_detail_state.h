#pragma once

#include <QFlags>
#include <QList>
#include <QObject>
#include <QString>

#include <optional>

#include "models/models_tags.h"
#include "screens/tag_readings_chart.h"

class AppState;

// One entry of the readings range chips: the chip text and the limit sent with the request.
struct ReadingsRange
{
    QString label;
    int limit = 0;
};
const QList<ReadingsRange> &readingsRanges();

// The one state of the tag detail page: the tag, its readings with the range, zoom window,
// what-if thresholds and log paging that the readings card and the temperature log read and
// set, its alerts and its events. The page owns it; results that arrive after it is gone are
// dropped. Of two runs of the same load, only the one started last is applied.
class TagDetailScreenState : public QObject
{
    Q_OBJECT

public:
    // What a change touched, so each part of the page redraws only for its own.
    enum class Aspect {
        page = 0x1,     // loading, error, the tag
        readings = 0x2, // the list, its loading flag, the range
        chart = 0x4,    // window, box select, what-if thresholds, time zone
        drag = 0x8,     // the box-select drag positions alone
        log = 0x10,     // the log's paging and time zone
        alerts = 0x20,
        events = 0x40,
    };
    Q_DECLARE_FLAGS(Aspects, Aspect)
    static constexpr int kDefaultRange = 3;

    // `session` must outlive the state; `tag` is the record carried by the navigation.
    TagDetailScreenState(AppState &session, QString id, std::optional<Tag> tag,
                         QObject *parent = nullptr);

    const QString &id() const { return m_id; }
    bool loading() const { return m_loading; }
    const std::optional<QString> &error() const { return m_error; }
    const std::optional<Tag> &tag() const { return m_tag; }
    const QList<TagReading> &readings() const { return m_readings; }
    // Changes whenever the list is replaced.
    quint64 readingsRevision() const { return m_readingsRevision; }
    bool readingsLoading() const { return m_readingsLoading; }
    int rangeIndex() const { return m_rangeIndex; }
    std::optional<int> zoomStart() const { return m_zoomStart; }
    std::optional<int> zoomEnd() const { return m_zoomEnd; }
    std::optional<double> dragStartX() const { return m_dragStartX; }
    std::optional<double> dragEndX() const { return m_dragEndX; }
    bool boxSelectArmed() const { return m_boxSelectArmed; }
    std::optional<double> minOverride() const { return m_minOverride; }
    std::optional<double> maxOverride() const { return m_maxOverride; }
    const QString &minInput() const { return m_minInput; }
    const QString &maxInput() const { return m_maxInput; }
    bool useUtc() const { return m_useUtc; }
    int logPageSize() const { return m_logPageSize; }
    int logPage() const { return m_logPage; }
    const QList<TagAlert> &alerts() const { return m_alerts; }
    bool alertsLoading() const { return m_alertsLoading; }
    const std::optional<QString> &alertsError() const { return m_alertsError; }
    const std::optional<QString> &acknowledgingId() const { return m_acknowledgingId; }
    const QList<TagEvent> &events() const { return m_events; }
    bool eventsLoading() const { return m_eventsLoading; }
    const std::optional<QString> &eventsError() const { return m_eventsError; }

    // Derived from the fields above.
    Thresholds thresholds() const;
    ReadingsWindow window() const;
    bool hasWindow() const { return m_zoomStart || m_zoomEnd; }
    int visiblePointCount() const;
    // No readings load runs and there are at least two readings to chart.
    bool chartReady() const { return !m_readingsLoading && m_readings.size() >= 2; }

    // Loads; each reports through changed() and never throws.
    void load();
    void loadReadings();
    void loadAlerts();
    void loadEvents();
    void acknowledge(const TagAlert &alert);

    // The readings card.
    void selectRange(int index);
    void setMinInput(const QString &text);
    void setMaxInput(const QString &text);

    // Zoom and pan.
    void toggleBoxSelect();
    void startDrag(double x);
    void updateDrag(double x);
    void applyDragZoom(double width);
    void cancelDrag();
    void resetZoom();
    void panTo(int start);

    // The temperature log.
    void setUseUtc(bool useUtc);
    void setLogPageSize(int size);
    void setLogPage(int page);

Q_SIGNALS:
    void changed(TagDetailScreenState::Aspects aspects);
    // A message for the transient bar: the words of a failed acknowledgement.
    void message(const QString &text);

private:
    void clearWindow();

    AppState &m_session;
    QString m_id;

    bool m_loading;
    std::optional<QString> m_error;
    std::optional<Tag> m_tag;
    QList<TagReading> m_readings;
    quint64 m_readingsRevision = 0;
    bool m_readingsLoading = false;
    int m_rangeIndex = kDefaultRange;
    std::optional<int> m_zoomStart;
    std::optional<int> m_zoomEnd;
    std::optional<double> m_dragStartX;
    std::optional<double> m_dragEndX;
    bool m_boxSelectArmed = false;
    std::optional<double> m_minOverride;
    std::optional<double> m_maxOverride;
    QString m_minInput;
    QString m_maxInput;
    bool m_useUtc = false;
    int m_logPageSize = 100;
    int m_logPage = 0;
    QList<TagAlert> m_alerts;
    bool m_alertsLoading = true;
    std::optional<QString> m_alertsError;
    std::optional<QString> m_acknowledgingId;
    QList<TagEvent> m_events;
    bool m_eventsLoading = true;
    std::optional<QString> m_eventsError;

    // The number of the latest run of each load; a reply of an earlier run is dropped.
    quint64 m_tagRun = 0;
    quint64 m_readingsRun = 0;
    quint64 m_alertsRun = 0;
    quint64 m_eventsRun = 0;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(TagDetailScreenState::Aspects)
