// System tools: audit log and sessions, demo mode, IP bans, the 2SV policy and API tokens.

#include "kit.h"
#include "router.h"
#include "sample_pools.h"
#include "store.h"

#include <QHostAddress>

namespace {

// Returns one page of `rows`, walking from the last element back to the first. `skip` counts only
// rows that pass `keep`, and the walk stops once `limit` rows are collected. For example, with 10
// rows, no filter, skip 2 and limit 3, it returns the rows at indices 7, 6 and 5. A limit of 0
// gives an empty array.
Json newestFirst(const std::vector<Json> &rows, qint64 skip, qint64 limit,
                 const std::function<bool(const Json &)> &keep = {})
{
    Json data = Json::array();
    qint64 at = 0;
    for (auto it = rows.rbegin(); it != rows.rend() && qint64(data.size()) < limit; ++it) {
        // `at++` runs only when `keep` accepts the row, because `&&` short-circuits, so rows that
        // are filtered out never use up the skip.
        if ((!keep || keep(*it)) && at++ >= skip)
            data.push_back(*it);
    }
    return data;
}

Reply authEvents(Call &c)
{
    c.store.requireSuperuser(c.who);
    const auto &events = c.store.auth.guard.events;
    // `count` is the size of the whole event list, not of the page, so a client can page through
    // it.
    return Reply::json({{"data", newestFirst(events, queryInt(c.req, "skip", 0),
                                             queryInt(c.req, "limit", 50, 0, 1000))},
                        {"count", events.size()}});
}

Reply sessions(Call &c)
{
    c.store.requireSuperuser(c.who);
    // With `active_only`, a session counts only if it has not ended (`endedMs` is negative) and
    // its expiry is still after the request time.
    const bool activeOnly = queryFlag(c.req, "active_only", false);
    std::vector<Json> rows;
    for (const auto &s : c.store.auth.sessions) {
        if (!activeOnly || (s->endedMs < 0 && s->expiresMs > c.now))
            rows.push_back(Auth::sessionJson(*s, c.store.auth));
    }
    // `count` is the number of rows after the active filter, taken before paging.
    return Reply::json({{"data", newestFirst(rows, queryInt(c.req, "skip", 0),
                                             queryInt(c.req, "limit", 50, 0, 1000))},
                        {"count", rows.size()}});
}

Reply revokeSession(Call &c)
{
    c.store.requireSuperuser(c.who);
    for (auto &s : c.store.auth.sessions) {
        if (s->id != c.param("id"))
            continue;
        // Revoking a session that has already ended changes nothing, so its original end time and
        // reason survive a repeated revoke.
        if (s->endedMs < 0) {
            s->endedMs = c.now;
            s->endReason = "revoked";
        }
        return Reply::json(Auth::sessionJson(*s, c.store.auth));
    }
    // Reached only when no session has the requested id.
    notFound("Session");
}

// Copies the demo settings and attaches live stats. `visitor_sessions_total` counts every session
// with a non-null visitor, ended or not. `demo_organisation` is null when `demoOrgId` names no
// stored organisation.
Json demoSettings(Store &s, qint64 now)
{
    Json out = s.demo;
    int total = 0;
    for (const auto &session : s.auth.sessions)
        total += session->visitor.is_null() ? 0 : 1;
    const Json *org = s.organisations.find(s.demoOrgId);
    out["stats"] = {{"active_visitors", s.auth.activeVisitors(now)},
                    {"visitor_sessions_total", total},
                    {"demo_organisation", org ? (*org)["name"] : Json(nullptr)},
                    {"purges_total", s.purgeLog.size()}};
    return out;
}

Reply updateDemo(Call &c)
{
    c.store.requireSuperuser(c.who);
    const Json body = c.req.objectBody();
    // Both fields are optional, but any field that is given is range-checked: 1 to 720 hours and 1
    // to 10000 visitors.
    validateBody(Schema{{Field{"purge_interval_hours", Kind::OptInt, false, true, {}, 1, 720},
                         Field{"visitor_cap", Kind::OptInt, false, true, {}, 1, 10000}}},
                 body, false);
    Json &demo = c.store.demo;
    if (body.value("visitor_cap", Json(nullptr)).is_number())
        demo["visitor_cap"] = body["visitor_cap"].get<qint64>();
    // Only a new interval reschedules the next purge; changing just the cap leaves `next_purge_at`
    // alone.
    if (body.value("purge_interval_hours", Json(nullptr)).is_number()) {
        demo["purge_interval_hours"] = body["purge_interval_hours"].get<qint64>();
        // The demo object must already hold `last_purge_at` as a string for this read to succeed.
        const qint64 last = parseIso(demo["last_purge_at"].get<std::string>());
        // The next purge is counted from the later of now and the last purge. A last purge in the
        // past therefore gives now plus the interval, for example 6 hours adds 21,600,000 ms.
        demo["next_purge_at"] =
            isoTime(std::max(c.now, last) + demo["purge_interval_hours"].get<qint64>() * 3600'000);
    }
    return Reply::json(demoSettings(c.store, c.now));
}

Reply setDemo(Call &c, bool on)
{
    c.store.requireSuperuser(c.who);
    c.store.demo["enabled"] = on;
    // Disabling ends every session that has a visitor, with reason `demo_disabled`. Enabling
    // leaves existing sessions as they are.
    if (!on)
        c.store.auth.endSessions([](const Session &s) { return !s.visitor.is_null(); },
                                 "demo_disabled", c.now);
    return Reply::json(demoSettings(c.store, c.now));
}

Reply banIp(Call &c)
{
    c.store.requireSuperuser(c.who);
    const Json body = c.req.objectBody();
    // `ip` is required and at most 64 characters long. `ban_seconds`, if given, runs from 1 second
    // to ten years.
    validateBody(
        Schema{{Field{"ip", Kind::Text, true, true, {}, 0, 0, 64}, Field{"reason", Kind::OptText},
                Field{"ban_seconds", Kind::OptInt, false, true, {}, 1, 10 * 365 * 86400.0}}},
        body, true);
    // Schema validation only checks length, so the address is parsed here as well. An unparsable
    // value is reported in the same problem format as schema errors.
    if (QHostAddress(QString::fromStdString(body["ip"])).isNull()) {
        Problems p;
        p.add(Json::array({"body", "ip"}), "value is not a valid IPv4 or IPv6 address",
              "ip_any_address");
        p.throwIfAny();
    }
    // A missing or null `ban_seconds` becomes `std::nullopt`; what that means for the ban's
    // duration is decided inside `guard.ban`.
    const Json seconds = body.value("ban_seconds", Json(nullptr));
    return Reply::json(c.store.auth.guard.ban(
        body["ip"], body.value("reason", Json(nullptr)),
        seconds.is_number() ? std::optional<qint64>(seconds.get<qint64>()) : std::nullopt, "manual",
        c.now));
}

Reply updateBanSettings(Call &c)
{
    c.store.requireSuperuser(c.who);
    const Json body = c.req.objectBody();
    validateBody(Schema{{Field{"attempts_threshold", Kind::OptInt, false, true, {}, 1, 1000},
                         Field{"window_seconds", Kind::OptInt, false, true, {}, 1, 7 * 86400.0},
                         Field{"ban_seconds", Kind::OptInt, false, true, {}, 1, 365 * 86400.0}}},
                 body, false);
    Json &settings = c.store.auth.guard.settings;
    // Only keys present with a numeric value overwrite the stored setting; the others keep their
    // current values. The full settings object is returned.
    for (const char *key : {"attempts_threshold", "window_seconds", "ban_seconds"}) {
        if (body.value(key, Json(nullptr)).is_number())
            settings[key] = body[key].get<qint64>();
    }
    return Reply::json(settings);
}

Reply updateTwoSv(Call &c)
{
    c.store.requireSuperuser(c.who);
    const Json body = c.req.objectBody();
    // Both fields are required, and `enforcement` must be one of the three listed values.
    validateBody(Schema{{Field{"enabled", Kind::Flag, true},
                         Field{"enforcement",
                               Kind::Text,
                               true,
                               true,
                               {"optional", "required_superusers", "required_all"}}}},
                 body, true);
    // The policy object is replaced as a whole rather than merged.
    c.store.auth.twoSvPolicy = {{"enabled", body["enabled"]}, {"enforcement", body["enforcement"]}};
    return Reply::json(c.store.auth.twoSvPolicy);
}

Reply twoSvUsers(Call &c)
{
    c.store.requireSuperuser(c.who);
    Json data = Json::array();
    // Lists every account without paging. `totp_enabled` is true when the account holds a TOTP
    // secret.
    for (const auto &a : c.store.auth.accounts) {
        data.push_back({{"id", a->id()},
                        {"email", a->email()},
                        {"full_name", a->user["full_name"]},
                        {"is_superuser", a->superuser()},
                        {"totp_enabled", !a->totpSecret.isEmpty()},
                        {"recovery_codes_remaining", a->recoveryHashes.size()}});
    }
    return Reply::json(data);
}

Reply resetTwoSv(Call &c)
{
    c.store.requireSuperuser(c.who);
    Account *a = c.store.auth.byId(c.param("id"));
    if (!a)
        notFound("User");
    // The pending secret and the recovery hashes are cleared together with the active secret. This
    // also removes any setup still in progress and any recovery codes left from the old secret.
    a->totpSecret.clear();
    a->pendingSecret.clear();
    a->recoveryHashes.clear();
    return Reply::json({{"id", a->id()}, {"totp_enabled", false}});
}

// There is no superuser check here, so any signed-in caller can create a token; the body is passed
// to `createApiToken` together with the caller's account.
Reply createToken(Call &c)
{
    const Json body = c.req.objectBody();
    validateBody(Schema{{Field{"name", Kind::Text, true, true, {}, 0, 0, 100},
                         Field{"organisation_id", Kind::OptText},
                         Field{"expires_in_days", Kind::OptInt, false, true, {}, 1, 3650},
                         Field{"scopes", Kind::Any}}},
                 body, true);
    Problems p;
    // A missing `scopes` field defaults to an empty list, and a non-list is reported as a problem.
    // Every scope is then checked, and all problems are gathered before anything is thrown.
    const Json scopes = body.value("scopes", Json::array());
    if (!scopes.is_array())
        p.add(Json::array({"body", "scopes"}), "Input should be a valid list", "list_type");
    for (size_t i = 0; scopes.is_array() && i < scopes.size(); ++i) {
        const Json &s = scopes[i];
        const Json type = s.is_object() ? s.value("resource_type", Json(nullptr)) : Json(nullptr);
        const Json perm = s.is_object() ? s.value("permission", Json(nullptr)) : Json(nullptr);
        if (!type.is_string() || std::find(kResourceTypes.begin(), kResourceTypes.end(),
                                           type.get<std::string>()) == kResourceTypes.end())
            p.add(Json::array({"body", "scopes", i, "resource_type"}),
                  "Input should be a known resource type", "enum");
        // `permission` must be an integer from 1 to 15 inclusive, so 0, 16 and a float such as 2.0
        // are all rejected.
        if (!perm.is_number_integer() || perm.get<int>() < 1 || perm.get<int>() > 15)
            p.add(Json::array({"body", "scopes", i, "permission"}),
                  "Input should be an integer from 1 to 15", "int_range");
    }
    p.throwIfAny();
    const Json org = body.value("organisation_id", Json(nullptr));
    // The organisation is looked up through `store.org` before the token is made. The result is
    // discarded, so the call is kept only for its own checks.
    if (org.is_string())
        c.store.org(c.who, org, {}, 0);
    // `createApiToken` returns a pair, and only `.first` is sent back.
    return Reply::json(c.store.auth.createApiToken(*c.who.account, body, c.now).first);
}

Reply revokeToken(Call &c)
{
    auto &tokens = c.store.auth.apiTokens;
    // A non-superuser matches only their own tokens, so another user's token id gives the same
    // not-found reply as an unknown id. The account is dereferenced only when the caller is not a
    // superuser.
    auto it = std::find_if(tokens.begin(), tokens.end(), [&](const ApiToken &t) {
        return t.id == c.param("id") && (c.who.superuser() || t.userId == c.who.account->id());
    });
    if (it == tokens.end())
        notFound("API token");
    tokens.erase(it);
    return Reply::json({{"message", "API token revoked"}});
}

} // namespace

// Every route is registered as `SignedIn`. The superuser check is made inside each admin handler,
// while the API-token routes are scoped to the caller instead.
void addSystemRoutes(Router &r)
{
    r.add("GET", "/admin/auth-events", Access::SignedIn, authEvents);
    r.add("GET", "/admin/sessions", Access::SignedIn, sessions);
    r.add("POST", "/admin/sessions/{id}/revoke", Access::SignedIn, revokeSession);

    r.add("GET", "/admin/demo", Access::SignedIn, [](Call &c) {
        c.store.requireSuperuser(c.who);
        return Reply::json(demoSettings(c.store, c.now));
    });
    r.add("PUT", "/admin/demo", Access::SignedIn, updateDemo);
    r.add("GET", "/admin/demo/purge-log", Access::SignedIn, [](Call &c) {
        c.store.requireSuperuser(c.who);
        // Returns the purge log with the last entry first. There is no `skip` here, only a limit.
        return Reply::json(newestFirst(c.store.purgeLog, 0, queryInt(c.req, "limit", 50, 0, 1000)));
    });
    r.add("POST", "/admin/demo/purge-now", Access::SignedIn, [](Call &c) {
        c.store.requireSuperuser(c.who);
        c.store.purgeDemo("manual", c.now);
        // Replies with the last entry in the purge log, read after `purgeDemo` has run.
        return Reply::json(c.store.purgeLog.back());
    });
    r.add("POST", "/admin/demo/enable", Access::SignedIn, [](Call &c) { return setDemo(c, true); });
    r.add("POST", "/admin/demo/disable", Access::SignedIn,
          [](Call &c) { return setDemo(c, false); });

    r.add("GET", "/admin/ip-bans/settings", Access::SignedIn, [](Call &c) {
        c.store.requireSuperuser(c.who);
        return Reply::json(c.store.auth.guard.settings);
    });
    r.add("PUT", "/admin/ip-bans/settings", Access::SignedIn, updateBanSettings);
    r.add("GET", "/admin/ip-bans", Access::SignedIn, [](Call &c) {
        c.store.requireSuperuser(c.who);
        return Reply::json(
            c.store.auth.guard.activeBans(c.now, size_t(queryInt(c.req, "limit", 100, 0, 1000))));
    });
    r.add("POST", "/admin/ip-bans", Access::SignedIn, banIp);
    r.add("DELETE", "/admin/ip-bans/{id}", Access::SignedIn, [](Call &c) {
        c.store.requireSuperuser(c.who);
        c.store.auth.guard.unban(c.param("id"));
        return Reply::json({{"message", "Ban lifted"}});
    });

    r.add("GET", "/admin/2sv/settings", Access::SignedIn, [](Call &c) {
        c.store.requireSuperuser(c.who);
        return Reply::json(c.store.auth.twoSvPolicy);
    });
    r.add("PUT", "/admin/2sv/settings", Access::SignedIn, updateTwoSv);
    r.add("GET", "/admin/2sv/users", Access::SignedIn, twoSvUsers);
    r.add("POST", "/admin/2sv/users/{id}/reset", Access::SignedIn, resetTwoSv);

    r.add("GET", "/api-tokens", Access::SignedIn, [](Call &c) {
        Json data = Json::array();
        for (const ApiToken &t : c.store.auth.apiTokens) {
            // Lists only the caller's own tokens, even for a superuser. A caller without an
            // account gets an empty list.
            if (c.who.account && t.userId == c.who.account->id())
                data.push_back(Auth::tokenJson(t));
        }
        return Reply::json(data);
    });
    r.add("POST", "/api-tokens", Access::SignedIn, createToken);
    r.add("DELETE", "/api-tokens/{id}", Access::SignedIn, revokeToken);
}
