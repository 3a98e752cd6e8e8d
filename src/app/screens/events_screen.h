#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QWidget>

#include <optional>

#include "models/models_tags.h"
#include "state/pager.h"
#include "state/screen_steps.h"

class AppState;
class QLabel;
class QLineEdit;
class QStackedLayout;
class PagerBar;
class QToolButton;
class RowList;
class StateView;
class VisionCard;

namespace eventsTexts {
inline const QString searchHint = QStringLiteral("Search events by tag name or EPC…");
inline const QString empty = QStringLiteral("No events");
QString count(qint64 total);       // "12 events"
QString page(int page, int pages); // "Page 1 of 3"
} // namespace eventsTexts

// The event log of the current organisation: pages of 50 events in reply order, searched on
// the server by tag name or EPC. Reloads from the first page when the organisation changes;
// only the latest load started applies its reply.
class EventsScreenState : public QObject
{
    Q_OBJECT

public:
    // `session` must outlive the state.
    explicit EventsScreenState(AppState &session, QObject *parent = nullptr);

    // The first display: the organisation watch starts.
    void start();
    void load();

    bool loading() const { return loading_; }
    const std::optional<QString> &error() const { return error_; }
    const QList<TagEvent> &events() const { return events_; }
    qint64 total() const { return total_; }
    int page() const { return page_; }
    const QString &search() const { return search_; }
    const std::optional<QString> &lastOrgId() const { return watch_.lastSeen(); }

    // The total in pages of 50, held between 1 and 9999.
    int pages() const { return Pager::pageCount(total_); }
    bool hasPrevious() const { return Pager::hasPrevious(page_); }
    bool hasNext() const { return Pager::hasNext(page_, total_); }

    // Typing only keeps the text; Enter goes back to the first page and loads with it.
    void setSearch(const QString &text) { search_ = text; }
    void submitSearch();
    void previousPage();
    void nextPage();

    // The line under an event: its data's "tag_name", "name" or "epcid", else "Tag " and the
    // first 8 characters of its tag id.
    static QString subtitle(const TagEvent &event);

Q_SIGNALS:
    void changed();

private:
    void checkOrganisation();

    AppState &session_;
    OrganisationWatch watch_;
    LatestLoad loads_;
    bool started_ = false;
    bool loading_ = true;
    std::optional<QString> error_;
    QList<TagEvent> events_;
    qint64 total_ = 0;
    int page_ = 0;
    QString search_;
};

// The page of the event log: the search row with the count, the events in a card, the pager.
class EventsScreen : public QWidget
{
    Q_OBJECT

public:
    explicit EventsScreen(AppState &session, QWidget *parent = nullptr);

    EventsScreenState *state() const { return state_; }
    QLineEdit *searchField() const { return search_; }
    QLabel *countView() const { return count_; }
    QLabel *pageView() const;
    QToolButton *previousButton() const;
    QToolButton *nextButton() const;
    StateView *stateView() const { return stateView_; }
    RowList *rowList() const { return rows_; }
    VisionCard *card() const { return card_; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void sync();
    QWidget *buildRow(int index);

    EventsScreenState *state_;
    QLineEdit *search_;
    QLabel *count_;
    QStackedLayout *body_;
    StateView *stateView_;
    VisionCard *card_;
    RowList *rows_;
    PagerBar *pager_;
};
