#pragma once

#include "auth.h"
#include "options.h"
#include "org_data.h"
#include "records.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

// Permission bits of a grant.
enum Perm { kRead = 1, kCreate = 2, kUpdate = 4, kDelete = 8 };

// Everything the server holds, in memory for the life of the process.
class Store
{
public:
    explicit Store(const Options &options);

    const Options options;
    const qint64 startedMs;
    Auth auth;
    RecordSet organisations;
    std::vector<Json> grants;
    Json demo; // enabled, purge_interval_hours, visitor_cap, last_purge_at, next_purge_at
    std::vector<Json> purgeLog; // oldest first
    std::string demoOrgId;
    std::string operatorSecretBase32;
    std::vector<QString> operatorRecoveryCodes;

    // The organisation's data after the access check: 404 for an unknown organisation (or one
    // the caller cannot see), 403 when the caller lacks the permission on that resource.
    OrgData &org(const Principal &who, const std::string &orgId, const std::string &resource,
                 int perm);
    // The organisations the caller may see.
    std::vector<const Json *> visibleOrganisations(const Principal &who);
    OrgData *dataOf(const std::string &orgId);
    void dropOrganisation(const std::string &orgId);
    OrgData &addOrganisation(const std::string &orgId);

    // A tag, reader or record found in any organisation the caller may see.
    std::pair<OrgData *, std::string> findTag(const Principal &who, const std::string &tagId,
                                              const std::string &resource, int perm);
    std::pair<OrgData *, Json *> findReader(const Principal &who, const std::string &readerId,
                                            int perm);

    void requireSuperuser(const Principal &who) const;
    // Replaces the user's grants in the organisation by the role preset.
    void applyRole(const std::string &orgId, const std::string &userId, const std::string &role);
    // Resets the demo organisation to its sample data and ends visitor sessions.
    void purgeDemo(const std::string &trigger, qint64 now);
    // Runs the scheduled demo purge when it is due.
    void runSchedule(qint64 now);

    // The organisations with all their data, as the backup archive holds them.
    Json snapshot(bool withReadings, qint64 now);
    // Replaces the organisations and their data by a snapshot; 400 when it is not one.
    void restoreSnapshot(const Json &snapshot);

private:
    void seedAccounts();
    void seedHistory();
    bool allowed(const Principal &who, const std::string &orgId, const std::string &resource,
                 int perm) const;
    std::map<std::string, std::unique_ptr<OrgData>> m_data;
    std::map<std::string, int> m_sampleIndex; // organisations generated from the seed
};
