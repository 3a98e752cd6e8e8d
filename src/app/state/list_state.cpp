/*
 * Runs the shared flow of a record list screen, while subclasses supply request() and
 * deleteCall(). start() loads a global list once, or ties an organisation list to the session's
 * changed signal and loads whenever the organisation really changes. Each load takes a ticket from
 * LatestLoad, sets the loading and error fields, emits changed and hands the ticket to request().
 * The subclass then reports back through finishLoad() or failLoad(). The selection is an ordered
 * id list, trimmed after each load, and single and bulk deletions both end in a reload.
 */
#include "state/list_state.h"

#include <QSet>

#include "state/app_state.h"
#include "state/error_words.h"

ListScreenState::ListScreenState(AppState &session, Scope scope, ListTexts texts, QObject *parent)
    : QObject(parent), session_(session), scope_(scope), texts_(std::move(texts))
{
}

void ListScreenState::start()
{
    // The guard makes start() idempotent, so the changed connection below is never made twice.
    if (started_)
        return;
    started_ = true;
    if (scope_ == Scope::global) {
        load();
        return;
    }
    connect(&session_, &AppState::changed, this, &ListScreenState::checkOrganisation);
    checkOrganisation();
}

void ListScreenState::checkOrganisation()
{
    // The first call is always a change, which gives organisation lists their first load. Later
    // session notifications that keep the same organisation are ignored.
    if (!watch_.changed(currentOrganisationId(session_)))
        return;
    // Ticks name records of the organisation they were made in; none may be deleted in another
    // (identifiers can repeat across organisations), unless the identifier alone names it.
    if (!keepSelection_)
        selected_.clear();
    load();
}

void ListScreenState::load()
{
    // The ticket is taken before the no-organisation early return, so a reply to any earlier load
    // becomes stale even when this load sends no request.
    const quint64 ticket = loads_.start();
    QString org;
    if (scope_ == Scope::organisation) {
        // Without a current organisation this sets loading_ false and sets the no-organisation
        // error. The emit below then shows that error at once.
        const std::optional<QString> current = beginOrganisationLoad(session_, loading_, error_);
        Q_EMIT changed();
        if (!current)
            return;
        org = *current;
    } else {
        loading_ = true;
        error_.reset();
        Q_EMIT changed();
    }
    // Global lists pass an empty organisation string.
    request(session_.api(), org, ticket);
}

void ListScreenState::finishLoad()
{
    loading_ = false;
    QSet<QString> listed;
    for (int i = 0; i < recordCount(); ++i)
        listed.insert(recordId(i));
    // Ticks on ids that the new records no longer hold are dropped, and the order of the rest is
    // kept. For example, [a, b, c] with a reply listing a and c becomes [a, c].
    selected_.removeIf([&listed](const QString &id) { return !listed.contains(id); });
    Q_EMIT changed();
}

void ListScreenState::failLoad(const std::exception_ptr &failure)
{
    loading_ = false;
    error_ = errorWords(ErrorWords::load, failure);
    Q_EMIT changed();
}

void ListScreenState::toggleSelect(const QString &id)
{
    // removeOne reports whether the id was present. An absent id is appended at the end, which
    // keeps the tick order.
    if (!selected_.removeOne(id))
        selected_.append(id);
    Q_EMIT changed();
}

void ListScreenState::replaceSelection(const QStringList &ids)
{
    selected_ = ids;
    Q_EMIT changed();
}

void ListScreenState::enterSelectMode()
{
    selectMode_ = true;
    Q_EMIT changed();
}

void ListScreenState::leaveSelectMode()
{
    selectMode_ = false;
    selected_.clear();
    Q_EMIT changed();
}

std::optional<QString> ListScreenState::deletionScope() const
{
    if (scope_ == Scope::global)
        return QString();
    return currentOrganisationId(session_);
}

void ListScreenState::deleteRecord(const QString &org, const QString &id)
{
    // Only a success reloads. A failure leaves the list as it is and emits the error in action
    // words.
    deleteCall()(session_.api(), org, id).then(this, [this](const Result<void> &r) {
        if (r.ok()) {
            load();
            return;
        }
        Q_EMIT message(errorWords(ErrorWords::action, r.error()));
    });
}

void ListScreenState::bulkDelete(const QString &org, const QStringList &ids)
{
    // With nothing to delete, or while a bulk run is still going, the call does nothing.
    if (ids.isEmpty() || deleting_)
        return;
    deleting_ = true;
    Q_EMIT changed();
    deleteOneByOne(session_, org, ids, deleteCall())
        .then(this, [this](const Result<DeletionSummary> &r) {
            // If the run's future fails, an empty summary is used: there is no failure message,
            // but the state still resets and the list reloads.
            const DeletionSummary summary = r.ok() ? r.value() : DeletionSummary{};
            deleting_ = false;
            selectMode_ = false;
            selected_.clear();
            Q_EMIT changed();
            // If any deletion was refused with 403, the permission text replaces the failure
            // count.
            if (summary.failures > 0)
                Q_EMIT message(summary.refused
                                   ? PatternTexts::permission
                                   : PatternTexts::bulkDeleteFailed(summary.failures, texts_.noun));
            load();
        });
}
