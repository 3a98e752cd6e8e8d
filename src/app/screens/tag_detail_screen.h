#pragma once

#include <QWidget>

#include <functional>
#include <optional>

#include "models/models_tags.h"
#include "screens/tag_detail_state.h"

template<class T> class Future;
class AlertsCard;
class AppState;
class AssetCard;
class ElidedLabel;
class EventsCard;
class InfoGrid;
class QScrollArea;
class QStackedLayout;
class QToolButton;
class Router;
class StateView;
class StatusBadge;
class TagReadingsCard;
class TemperatureLogCard;

// Opens the tag form on a tag as a modal dialog; true once the form saved it.
using TagEditor = std::function<Future<bool>(QWidget *parent, const Tag &tag)>;

// The page of one sensor tag (`/tags/:id`): header, facts, readings chart, alerts, asset
// details, events and the temperature log, all drawn from its TagDetailScreenState. A carried
// record shows at once; the tag is fetched in every case, after the first frame.
class TagDetailScreen : public QWidget
{
    Q_OBJECT

public:
    TagDetailScreen(AppState &session, Router *router, QString id, std::optional<Tag> tag,
                    QWidget *parent = nullptr);

    TagDetailScreenState &state() { return *m_state; }
    // The tag form that `edit` opens: the tag form dialog unless replaced.
    void setEditor(TagEditor editor) { m_editor = std::move(editor); }
    void edit();

    enum class View { loading, error, content };
    View view() const;

    // The parts, for checks.
    StateView *pageStateView() const { return m_pageState; }
    QToolButton *backButton() const { return m_back; }
    QToolButton *editButton() const { return m_editButton; }
    ElidedLabel *titleLabel() const { return m_title; }
    ElidedLabel *epcLabel() const { return m_epc; }
    StatusBadge *stateBadge() const { return m_badge; }
    InfoGrid *facts() const { return m_facts; }
    TagReadingsCard *readingsCard() const { return m_readings; }
    AlertsCard *alertsCard() const { return m_alerts; }
    AssetCard *assetCard() const { return m_asset; }
    EventsCard *eventsCard() const { return m_events; }
    TemperatureLogCard *logCard() const { return m_log; }
    QScrollArea *scrollArea() const { return m_scroll; }

protected:
    void changeEvent(QEvent *event) override;

private:
    QWidget *buildHeader();
    void refreshPage();

    TagDetailScreenState *m_state;
    Router *m_router;
    TagEditor m_editor;
    QStackedLayout *m_stack;
    StateView *m_pageState;
    QScrollArea *m_scroll;
    QToolButton *m_back = nullptr;
    QToolButton *m_editButton = nullptr;
    ElidedLabel *m_title = nullptr;
    ElidedLabel *m_epc = nullptr;
    StatusBadge *m_badge = nullptr;
    InfoGrid *m_facts;
    TagReadingsCard *m_readings;
    AlertsCard *m_alerts;
    AssetCard *m_asset;
    EventsCard *m_events;
    TemperatureLogCard *m_log;
};
