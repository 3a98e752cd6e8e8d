/*
 * Holds the home screen's text helpers and the state that loads an organisation's figures as a
 * chain of three requests. load takes a ticket from loads_, and each reply checks it, so replies
 * from an older chain are dropped. The tag count is carried into the readers request and both
 * counts into the recent-detections request, where all fields are written together and changed is
 * emitted once. A failed tags or readers request ends the chain with an error; a failed detections
 * request only empties the list.
 */
#include "screens/dashboard_screen_state.h"

#include "models/models_admin.h"
#include "state/app_state.h"
#include "state/error_words.h"

namespace DashboardTexts {

QString greeting(const std::optional<UserPublic> &user)
{
    // Without a user the text is the prefix alone, trailing comma and space included.
    return welcomeBack + (user ? user->displayName() : QString());
}

QString subtitle(const Organisation *organisation)
{
    return organisation ? overviewOf + organisation->name : selectOrganisation;
}

QString reading(double value)
{
    return QString::number(value, 'f', 1) + QStringLiteral("°");
}

QString clockTime(const std::optional<QDateTime> &time)
{
    // Formats the time as it is held, without the local-time conversion that timeText applies.
    return time ? time->toString(QStringLiteral("HH:mm:ss")) : QString();
}

} // namespace DashboardTexts

DashboardScreenState::DashboardScreenState(AppState &session, QObject *parent)
    : QObject(parent), session_(session)
{
}

void DashboardScreenState::didChangeDependencies()
{
    // Loads only when the current organisation differs from the one last seen.
    if (watch_.changed(currentOrganisationId(session_)))
        load();
}

void DashboardScreenState::load()
{
    // The ticket is taken before the organisation check, so even the no-organisation case outdates
    // any chain in flight.
    const quint64 ticket = loads_.start();
    const std::optional<QString> org = currentOrganisationId(session_);
    if (!org) {
        loading_ = false;
        error_ = DashboardTexts::noOrganisation;
        Q_EMIT changed();
        return;
    }
    loading_ = true;
    error_.reset();
    Q_EMIT changed();

    // Only the reply's count is used; org is captured by value because load returns before the
    // reply arrives.
    session_.api().tags(*org, 1).then(this, [this, ticket, org](const Result<Paginated<Tag>> &r) {
        if (!loads_.isLatest(ticket))
            return;
        if (!r.ok()) {
            fail(r.error());
            return;
        }
        loadReaders(ticket, *org, r.value().count);
    });
}

void DashboardScreenState::loadReaders(quint64 ticket, const QString &org, qint64 tags)
{
    session_.api().readers(org, 100).then(
        this, [this, ticket, org, tags](const Result<Paginated<Reader>> &r) {
            if (!loads_.isLatest(ticket))
                return;
            if (!r.ok()) {
                fail(r.error());
                return;
            }
            loadRecent(ticket, org, tags, r.value().count);
        });
}

void DashboardScreenState::loadRecent(quint64 ticket, const QString &org, qint64 tags,
                                      qint64 readers)
{
    session_.api().recentActivity(org).then(
        this, [this, ticket, tags, readers](const Result<QList<RecentActivity>> &r) {
            if (!loads_.isLatest(ticket))
                return;
            // Detections are a garnish: without them the figures still stand.
            recent_ = r.ok() ? r.value().mid(0, kRecentLimit) : QList<RecentActivity>();
            // Totals are written only here, so the figures change together at the end of a
            // complete chain.
            tagTotal_ = tags;
            readerTotal_ = readers;
            loading_ = false;
            Q_EMIT changed();
        });
}

// Leaves the earlier totals and detections untouched; the screen hides them while an error is set.
void DashboardScreenState::fail(const std::exception_ptr &failure)
{
    loading_ = false;
    error_ = errorWords(ErrorWords::load, failure);
    Q_EMIT changed();
}
