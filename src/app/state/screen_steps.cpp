/*
 * Holds the steps shared by screen states: reading the current organisation, starting an
 * organisation-bound load, detecting organisation changes, and deleting records one by one.
 * deleteOneByOne() packs its inputs into one shared DeletionRun. deleteFrom() handles one index,
 * then chains the next index onto that attempt's future. Each step keeps the run alive through the
 * shared_ptr it captures, so the summary builds up across steps and is resolved after the last id.
 */
#include "state/screen_steps.h"

#include <QPointer>

#include <memory>

#include "api/failures.h"
#include "state/app_state.h"
#include "state/error_words.h"

std::optional<QString> currentOrganisationId(const AppState &session)
{
    if (const Organisation *current = session.currentOrganisation())
        return current->id;
    return std::nullopt;
}

std::optional<QString> beginOrganisationLoad(const AppState &session, bool &loading,
                                             std::optional<QString> &error)
{
    std::optional<QString> org = currentOrganisationId(session);
    // The screen is marked loading only when there is an organisation. The error is cleared then,
    // or set to the no-organisation text otherwise.
    loading = org.has_value();
    error = org ? std::nullopt : std::optional<QString>(PatternTexts::noOrganisation);
    return org;
}

bool OrganisationWatch::changed(const std::optional<QString> &current)
{
    // Because seen_ starts false, the first call returns true even when `current` is none.
    if (seen_ && current == last_)
        return false;
    seen_ = true;
    last_ = current;
    return true;
}

namespace {

struct DeletionRun
{
    // A QPointer becomes null when the session is destroyed, so later steps can see that it is
    // gone.
    QPointer<AppState> session;
    QString org;
    QStringList ids;
    DeleteCall call;
    DeletionSummary summary;
};

Future<DeletionSummary> deleteFrom(const std::shared_ptr<DeletionRun> &run, qsizetype index)
{
    // This is where the recursion stops. An empty id list resolves at once with zero failures.
    if (index >= run->ids.size()) {
        Promise<DeletionSummary> done;
        done.resolve(run->summary);
        return done.future();
    }
    // With the session gone, each remaining id fails with "Signed out" and adds to the failure
    // count, so the run still reaches its end.
    Future<void> attempt = run->session
                               ? run->call(run->session->api(), run->org, run->ids[index])
                               : Future<void>::failedWith(Failure(QStringLiteral("Signed out")));
    // Each outcome becomes a value, so the next step runs after a failure as well.
    return attempt.map([] { return std::exception_ptr(); })
        .recover([](std::exception_ptr e) { return e; })
        .andThen([run, index](const std::exception_ptr &failure) {
            if (failure) {
                ++run->summary.failures;
                // The refused flag is sticky: one 403 anywhere in the run keeps it true. For
                // example, [a, b, c] with only b refused gives failures 1 and refused true.
                run->summary.refused = run->summary.refused || hasStatus(failure, 403);
            }
            // The next request starts only from this continuation, after the previous one has
            // settled, so requests never overlap.
            return deleteFrom(run, index + 1);
        });
}

} // namespace

Future<DeletionSummary> deleteOneByOne(AppState &session, const QString &org,
                                       const QStringList &ids, DeleteCall call)
{
    auto run = std::make_shared<DeletionRun>(
        DeletionRun{QPointer<AppState>(&session), org, ids, std::move(call), {}});
    return deleteFrom(run, 0);
}
