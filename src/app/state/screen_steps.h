#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

#include "api/future.h"

class ApiClient;
class AppState;

// Steps that the screen patterns share.

// The current organisation's identifier; none without a current organisation.
std::optional<QString> currentOrganisationId(const AppState &session);

// The organisation check of organisation-bound screens: changed() is true on the first call
// and whenever the identifier differs from the one seen last, which it then remembers. A
// second notification for the same organisation (a theme switch) is no change.
class OrganisationWatch
{
public:
    bool changed(const std::optional<QString> &current);
    const std::optional<QString> &lastSeen() const { return last_; }

private:
    bool seen_ = false;
    std::optional<QString> last_;
};

// Numbers the loads of one screen so that only the latest started may apply its result: a
// reply that arrives after a later load began is dropped (a quick organisation switch must not
// show the first organisation's records under the second).
class LatestLoad
{
public:
    quint64 start() { return ++latest_; }
    bool isLatest(quint64 ticket) const { return ticket == latest_; }

private:
    quint64 latest_ = 0;
};

// Begins a load of an organisation-bound screen: marks it loading and clears its error, and
// gives the current organisation. Without one the load ends at once with the "no organisation"
// error and the result is none. The caller notifies either way.
std::optional<QString> beginOrganisationLoad(const AppState &session, bool &loading,
                                             std::optional<QString> &error);

// The outcome of deleting several records: how many deletions failed, and whether any was
// refused with 403.
struct DeletionSummary
{
    int failures = 0;
    bool refused = false;
};

using DeleteCall =
    std::function<Future<void>(const ApiClient &api, const QString &org, const QString &id)>;

// Deletes the records one request at a time, in the given order, each awaited before the next
// starts; every request uses a new client from the session as it is then. A failure never
// stops the run. The run needs no screen: it goes on to its end when the screen that started
// it has closed.
Future<DeletionSummary> deleteOneByOne(AppState &session, const QString &org,
                                       const QStringList &ids, DeleteCall call);
