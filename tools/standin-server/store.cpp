/*
 * Holds the whole in-memory server state: organisations, grants, demo settings, purge log and the
 * auth layer, and decides who may touch what. The constructor seeds three sample organisations,
 * accounts and a sign-in history from seeds mixed out of options.seed, so the same seed gives the
 * same ids. Per-organisation data is built lazily by dataOf, generated from the sample theme or
 * started empty, and cached in m_data. Purging or dropping erases the cache entry, so the next
 * access rebuilds it. Request paths go through org, findTag or findReader, which check visibility
 * (404) before permission (403) and advance the live feed before handing data back.
 */
#include "store.h"

#include "kit.h"
#include "schemas.h"
#include "totp.h"

namespace {
// This is the shared 403 message for the permission failures raised here.
const char kNoPermission[] = "Not enough permissions";
}

Store::Store(const Options &o)
    : options(o), startedMs(nowMs()), organisations(schemas::organisation())
{
    // Each seeding step uses its own mixSeed salt: 1 for organisations, 2 for accounts and 3 for
    // history. Extra draws in one step therefore do not shift the ids produced by another.
    Rng rng(mixSeed(o.seed, 1));
    for (int i = 0; i < 3; ++i) {
        const OrgTheme &t = orgThemes()[size_t(i)];
        const std::string id = uuidFrom(rng);
        organisations.insert(
            {{"id", id},
             {"name", t.name},
             {"description", t.description},
             {"logo_url",
              i == 2 ? Json(nullptr) : Json("https://" + t.dppHost + "/brand/logo.png")},
             {"dpp_host", t.dppHost},
             {"parent_id", nullptr}});
        // Records which theme each sample organisation came from. dataOf uses this to generate the
        // organisation's data instead of starting it empty.
        m_sampleIndex[id] = i;
    }
    // The demo organisation is whichever record all() returns first.
    demoOrgId = organisations.all().front()["id"].get<std::string>();
    // The order matters. seedAccounts reads the organisation ids to apply roles, and seedHistory
    // picks from the accounts that seedAccounts added.
    seedAccounts();
    seedHistory();
    // The last purge is set 3 hours before start and the next 21 hours after it, which together
    // span the 24-hour interval.
    demo = {{"enabled", o.demo},
            {"purge_interval_hours", 24},
            {"visitor_cap", 50},
            {"last_purge_at", isoTime(startedMs - 3 * 3600'000)},
            {"next_purge_at", isoTime(startedMs + 21 * 3600'000)}};
}

void Store::seedAccounts()
{
    Rng rng(mixSeed(options.seed, 2));
    // Only these two accounts get passwords. The first is created as superuser and the second as
    // an ordinary active user.
    Account &admin = auth.addAccount(uuidFrom(rng), "admin@velt.local", "Ada Admin", true, true);
    auth.setPassword(admin, options.adminPassword);
    Account &op =
        auth.addAccount(uuidFrom(rng), "operator@velt.local", "Olav Operator", false, true);
    auth.setPassword(op, options.userPassword);
    // The TOTP secret comes from secureRandom rather than the seeded Rng, so it changes on every
    // start even with the same seed. Its base32 form and the returned recovery codes are kept on
    // the store.
    const QByteArray secret = secureRandom(20);
    operatorSecretBase32 = totp::base32Encode(secret).toStdString();
    operatorRecoveryCodes = auth.enableTotp(op, secret);

    // Accounts that fill the lists; they have no password and cannot sign in.
    struct U
    {
        const char *email;
        Json name;
        bool super;
        bool active;
    };
    // The list includes a null name, a blank name, an inactive account and a superuser.
    const std::vector<U> others = {
        {"ingrid.berg@nordic-cold.example", "Ingrid Berg", false, true},
        {"lars.nilsen@nordic-cold.example", "Lars Nilsen", false, true},
        {"pieter@rhine-pharma.example", "Pieter de Vries", false, true},
        {"ana.ferreira@atlantic-fresh.example", "Ana Ferreira", false, true},
        {"ops-bot@velt.local", nullptr, false, true},
        {"former.employee@velt.local", "Former Employee", false, false},
        {"security@velt.local", "   ", true, true}};
    std::vector<Account *> made;
    for (const U &u : others)
        made.push_back(&auth.addAccount(uuidFrom(rng), u.email, u.name, u.super, u.active));
    // The second listed account gets a TOTP secret set directly on the account, without going
    // through auth.enableTotp.
    made[1]->totpSecret = secureRandom(20);

    const auto &orgs = organisations.all();
    const std::string o1 = orgs[0]["id"], o2 = orgs[1]["id"], o3 = orgs[2]["id"];
    // The operator account is operator in the first organisation and read-only in the second. The
    // last two listed accounts get no grants; allowed() already passes superusers without any
    // grant.
    applyRole(o1, op.id(), "operator");
    applyRole(o2, op.id(), "readonly");
    applyRole(o1, made[0]->id(), "admin");
    applyRole(o1, made[1]->id(), "readonly");
    applyRole(o2, made[2]->id(), "admin");
    applyRole(o3, made[3]->id(), "operator");
    applyRole(o3, made[4]->id(), "readonly");
}

void Store::seedHistory()
{
    Rng rng(mixSeed(options.seed, 3));
    static const std::vector<std::string> kAgents = {
        "VeltDashboard/0.1 (Macintosh; macOS 14.5)",
        "Mozilla/5.0 (X11; Linux x86_64) Firefox/126.0", "python-requests/2.31",
        "VeltDashboard/0.1 (Linux)"};
    static const std::vector<std::string> kIps = {"10.20.1.15",   "10.20.1.23",   "192.0.2.44",
                                                  "198.51.100.7", "203.0.113.80", "172.16.4.2"};
    // Two weeks of sign-ins, oldest first.
    for (int i = 0; i < 240; ++i) {
        // Events are 5000 s apart, so 240 of them reach back 1,200,000 s, about 13.9 days. Event
        // i=0 lands 1,200,000 s before start and i=239 lands 5000 s before, each minus up to 599 s
        // of jitter.
        const qint64 at = startedMs - qint64(240 - i) * 5000'000 - rng.below(600) * 1000;
        // Picks among the first six entries of auth.accounts, so at least six accounts must exist
        // by now.
        Account &a = *auth.accounts[size_t(rng.below(6))];
        // Rolls 0 to 5 become login_success (60%), 6 to 7 login_failed, 8 2sv_success and 9
        // 2sv_failed. Roll 7 is recorded against an unknown email with a null user id.
        const int roll = rng.below(10);
        const std::string type = roll < 6   ? "login_success"
                                 : roll < 8 ? "login_failed"
                                 : roll < 9 ? "2sv_success"
                                            : "2sv_failed";
        const bool ok = type == "login_success" || type == "2sv_success";
        const std::string ip = rng.pick(kIps);
        auth.guard.record(type, roll == 7 ? "unknown@example.com" : a.email(),
                          roll == 7 ? Json(nullptr) : Json(a.id()), ip, rng.pick(kAgents), ok, at);
        if (type == "login_success" && rng.chance(0.5)) {
            auto s = std::make_unique<Session>();
            s->id = uuidFrom(rng);
            s->userId = a.id();
            s->visitor = nullptr;
            s->kind = "password";
            s->ip = ip;
            // Takes the user agent from the last guard event, which is the one record just
            // appended, so that the session matches its sign-in.
            s->agent = auth.guard.events.back()["user_agent"];
            s->createdMs = at;
            s->lastSeenMs = at + rng.below(7200) * 1000;
            // Sessions expire 8 days after they are created.
            s->expiresMs = at + 8 * 86400'000ll;
            // Sessions from the first 200 events are always ended. Only the last 40 events,
            // roughly the final 55 hours, can leave a session open, each with a 70% chance.
            if (i < 200 || rng.chance(0.3)) {
                s->endedMs = s->lastSeenMs;
                s->endReason = rng.chance(0.2) ? "revoked" : "signed_out";
            }
            auth.sessions.push_back(std::move(s));
        }
    }
    const qint64 h = 3600'000;
    // Sets up four bans: a one-hour automatic ban from 15 minutes ago, a week-long manual ban, a
    // manual ban with neither reason nor duration, and a one-hour automatic ban from 5 hours ago.
    auth.guard.ban("203.0.113.45", "Too many failed sign-in attempts", 3600, "auto",
                   startedMs - h / 4);
    auth.guard.ban("198.51.100.23", "Credential stuffing from a hosting range", 7 * 24 * 3600,
                   "manual", startedMs - 30 * h);
    auth.guard.ban("192.0.2.200", nullptr, std::nullopt, "manual", startedMs - 300 * h);
    auth.guard.ban("203.0.113.9", "Too many failed sign-in attempts", 3600, "auto",
                   startedMs - 5 * h);
    // Entry i is dated (12 − i) days plus 3 hours before start, so the newest is 27 hours back.
    // Entry 4 is failed, entries 2 and 7 are manual, and each deleted between 40 and 939 records.
    for (int i = 0; i < 12; ++i) {
        purgeLog.push_back({{"id", uuidFrom(rng)},
                            {"purged_at", isoTime(startedMs - qint64(12 - i) * 24 * h - 3 * h)},
                            {"records_deleted", 40 + rng.below(900)},
                            {"status", i == 4 ? "failed" : "completed"},
                            {"trigger", i % 5 == 2 ? "manual" : "scheduled"}});
    }
}

// Returns null when the record is not in organisations, even if data is cached.
OrgData *Store::dataOf(const std::string &orgId)
{
    if (!organisations.find(orgId))
        return nullptr;
    auto it = m_data.find(orgId);
    if (it != m_data.end())
        return it->second.get();
    auto sample = m_sampleIndex.find(orgId);
    // generateOrg is anchored at startedMs rather than the current time, so a sample organisation
    // rebuilt after a purge comes back with the same data it started with.
    auto data = sample == m_sampleIndex.end() ? emptyOrg(orgId)
                                              : generateOrg(options.seed, sample->second, orgId,
                                                            startedMs, options.locatedTags);
    return (m_data[orgId] = std::move(data)).get();
}

// Replaces any cached data with an empty set. dataOf still returns null until the organisation's
// record is also in organisations.
OrgData &Store::addOrganisation(const std::string &orgId)
{
    return *(m_data[orgId] = emptyOrg(orgId));
}

// The organisations record itself is left for the caller to remove. Once the sample index entry is
// gone, a re-added organisation with this id would start empty.
void Store::dropOrganisation(const std::string &orgId)
{
    m_data.erase(orgId);
    m_sampleIndex.erase(orgId);
    std::erase_if(grants, [&](const Json &g) { return textOf(g, "organisation_id") == orgId; });
}

// Visitors see only the demo organisation, whatever the resource or permission. An API token can
// only narrow access. It must match the organisation when bound to one and hold a scope with every
// requested bit; the account behind it still needs superuser status or its own grant. For example,
// perm 4 (kUpdate) passes a scope of 7 because 7 & 4 == 4, but fails a scope of 1.
bool Store::allowed(const Principal &who, const std::string &orgId, const std::string &resource,
                    int perm) const
{
    if (who.visitor())
        return orgId == demoOrgId;
    if (who.apiToken) {
        const Json &tokenOrg = who.apiToken->organisationId;
        if (tokenOrg.is_string() && tokenOrg.get<std::string>() != orgId)
            return false;
        // An empty resource is a visibility check, which any token passes without a matching
        // scope.
        bool scoped = resource.empty();
        for (const Json &s : who.apiToken->scopes) {
            if (s.is_object() && textOf(s, "resource_type") == resource &&
                s["permission"].is_number() && (s["permission"].get<int>() & perm) == perm)
                scoped = true;
        }
        if (!scoped)
            return false;
    }
    if (who.superuser())
        return true;
    const std::string userId = who.account->id();
    // With perm 0 and an empty resource, any grant in the organisation matches, so the call asks
    // whether the user has anything there at all.
    for (const Json &g : grants) {
        if (textOf(g, "organisation_id") == orgId && textOf(g, "user_id") == userId &&
            (resource.empty() || textOf(g, "resource_type") == resource) &&
            (g["permission"].get<int>() & perm) == perm)
            return true;
    }
    return false;
}

std::vector<const Json *> Store::visibleOrganisations(const Principal &who)
{
    std::vector<const Json *> out;
    for (const Json &o : organisations.all()) {
        const std::string id = o["id"];
        // Uses the same visibility test as org(): any grant in an organisation makes it visible.
        if (who.superuser() || allowed(who, id, {}, 0))
            out.push_back(&o);
    }
    return out;
}

OrgData &Store::org(const Principal &who, const std::string &orgId, const std::string &resource,
                    int perm)
{
    OrgData *data = dataOf(orgId);
    // Unknown and invisible organisations get the same 404. The caller learns whether the
    // organisation exists only after passing the visibility check; then a missing permission gives
    // 403.
    if (!data || !allowed(who, orgId, {}, 0))
        notFound("Organisation");
    if (!allowed(who, orgId, resource, perm))
        fail(403, kNoPermission);
    // The live feed is brought up to the current time on every access rather than on a timer.
    advanceLiveFeed(*data, nowMs());
    return *data;
}

std::pair<OrgData *, std::string> Store::findTag(const Principal &who, const std::string &tagId,
                                                 const std::string &resource, int perm)
{
    // Calls dataOf on each organisation in turn, so data is generated for organisations the caller
    // cannot see too. The first visible one holding the tag wins, and org() may still refuse it
    // with 403.
    for (const Json &o : organisations.all()) {
        OrgData *data = dataOf(o["id"]);
        if (data && data->hasTag(tagId) && allowed(who, o["id"], {}, 0)) {
            org(who, o["id"], resource, perm);
            return {data, tagId};
        }
    }
    // notFound must end the call, because the function has no return after it.
    notFound("Tag");
}

std::pair<OrgData *, Json *> Store::findReader(const Principal &who, const std::string &readerId,
                                               int perm)
{
    for (const Json &o : organisations.all()) {
        OrgData *data = dataOf(o["id"]);
        Json *reader = data ? data->readers.find(readerId) : nullptr;
        if (reader && allowed(who, o["id"], {}, 0)) {
            // The permission is always checked against the "reader" resource, whatever the caller
            // wants to do.
            org(who, o["id"], "reader", perm);
            return {data, reader};
        }
    }
    notFound("Reader");
}

void Store::requireSuperuser(const Principal &who) const
{
    // Visitors also pass this check.
    if (!who.superuser() && !who.visitor())
        fail(403, "The user doesn't have enough privileges");
}

void Store::applyRole(const std::string &orgId, const std::string &userId, const std::string &role)
{
    static const std::vector<std::string> kScoped = {
        "organisation", "reader", "tag", "tag_template", "tag_reading", "tag_event", "item"};
    // admin is 15 (all four bits), operator is 7 (read, create, update), and any other role name
    // is 1 (read only).
    const int bits = role == "admin" ? 15 : role == "operator" ? 7 : 1;
    // Existing grants for this user in this organisation are removed first, so applying a role
    // replaces rather than adds.
    std::erase_if(grants, [&](const Json &g) {
        return textOf(g, "organisation_id") == orgId && textOf(g, "user_id") == userId;
    });
    // Grant ids come from the seed mixed with a hash of the organisation and user ids instead of
    // fresh randomness.
    Rng rng(mixSeed(options.seed, std::hash<std::string>{}(orgId + userId)));
    for (const std::string &type : kScoped) {
        grants.push_back({{"id", uuidFrom(rng)},
                          {"user_id", userId},
                          {"organisation_id", orgId},
                          {"resource_type", type},
                          {"resource_id", nullptr},
                          {"permission", bits},
                          {"role", role}});
    }
}

void Store::purgeDemo(const std::string &trigger, qint64 now)
{
    OrgData *data = dataOf(demoOrgId);
    // Counts created and overlay entries plus deletedCount. Because dataOf is called just before
    // this, an organisation with no cached data is generated at this point only to be counted.
    const qint64 removed =
        data ? qint64(data->created.size() + data->overlay.size()) + data->deletedCount : 0;
    m_data.erase(demoOrgId);
    // Every session with a non-null visitor is ended with reason "purged". Account sessions are
    // kept.
    auth.endSessions([](const Session &s) { return !s.visitor.is_null(); }, "purged", now);
    purgeLog.push_back({{"id", freshId()},
                        {"purged_at", isoTime(now)},
                        {"records_deleted", removed},
                        {"status", "completed"},
                        {"trigger", trigger}});
    demo["last_purge_at"] = isoTime(now);
    // With the default of 24 hours, the next purge is set 86,400,000 ms after this one.
    demo["next_purge_at"] = isoTime(now + demo["purge_interval_hours"].get<qint64>() * 3600'000);
}

void Store::runSchedule(qint64 now)
{
    if (!demo["enabled"].get<bool>())
        return;
    // A negative result from parseIso is skipped, so an unreadable next_purge_at does not trigger
    // a purge.
    const qint64 due = parseIso(demo["next_purge_at"].get<std::string>());
    if (due >= 0 && due <= now)
        purgeDemo("scheduled", now);
}
