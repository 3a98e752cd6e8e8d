/*
 * Provides the event log's texts and state. start connects to the session once; checkOrganisation
 * goes back to the first page and loads whenever the organisation changes. load requests one page
 * at Pager's skip with the current search, and only the newest reply applies. Search submission
 * and paging all end in load.
 */
#include "screens/events_screen.h"

#include "state/app_state.h"
#include "state/error_words.h"

namespace eventsTexts {

QString count(qint64 total)
{
    return QString::number(total) + QStringLiteral(" events");
}

QString page(int page, int pages)
{
    return QStringLiteral("Page %1 of %2").arg(page).arg(pages);
}

} // namespace eventsTexts

EventsScreenState::EventsScreenState(AppState &session, QObject *parent)
    : QObject(parent), session_(session)
{
}

void EventsScreenState::start()
{
    // Repeated calls would add duplicate session connections.
    if (started_)
        return;
    started_ = true;
    // Connects first, then checks at once, so the current organisation loads without waiting for a
    // session change.
    connect(&session_, &AppState::changed, this, &EventsScreenState::checkOrganisation);
    checkOrganisation();
}

void EventsScreenState::checkOrganisation()
{
    if (!watch_.changed(currentOrganisationId(session_)))
        return;
    // The search text stays: the user may want the same search in the other organisation.
    page_ = 0;
    load();
}

void EventsScreenState::load()
{
    // Taken before the organisation check, so a load that finds no organisation still outdates
    // earlier replies.
    const quint64 ticket = loads_.start();
    // loading_ and error_ are handed over to be set for this load; an empty result means there is
    // no organisation and no request is sent.
    const std::optional<QString> org = beginOrganisationLoad(session_, loading_, error_);
    Q_EMIT changed();
    if (!org)
        return;
    session_.api()
        .events(*org, search_, Pager::skipOf(page_))
        .then(this, [this, ticket](const Result<Paginated<TagEvent>> &r) {
            if (!loads_.isLatest(ticket))
                return;
            loading_ = false;
            // On success, the events and total are replaced together; on error, the previous
            // events stay, hidden behind the error view.
            if (r.ok()) {
                events_ = r.value().data;
                total_ = r.value().count;
            } else {
                // The count and the pager keep the last total the server gave.
                error_ = errorWords(ErrorWords::load, r.error());
            }
            Q_EMIT changed();
        });
}

void EventsScreenState::submitSearch()
{
    page_ = 0;
    load();
}

void EventsScreenState::previousPage()
{
    // At the first page nothing happens, so no load starts.
    if (!hasPrevious())
        return;
    page_ = Pager::previousPage(page_);
    load();
}

void EventsScreenState::nextPage()
{
    if (!hasNext())
        return;
    page_ = Pager::nextPage(page_);
    load();
}

QString EventsScreenState::subtitle(const TagEvent &event)
{
    // The first key present with a non-null value wins: data holding only "name" and "epcid" gives
    // the name.
    if (event.data) {
        for (const char *key : {"tag_name", "name", "epcid"}) {
            const auto it = event.data->find(key);
            if (it != event.data->end() && !it->is_null())
                return textForm(*it);
        }
    }
    // Takes fewer than 8 characters when the id is shorter.
    return QStringLiteral("Tag ") + event.tagId.left(8);
}
