/*
 * Keeps the in-memory sign-in audit log and address bans. record appends authentication events.
 * noteFailure counts failures per address in a sliding window and calls ban once the threshold is
 * reached. checkAllowed throws 403 for an address with a live ban. Bans without an expiry last
 * until unban removes them by id, and activeBans lists the unexpired ones newest first. The
 * thresholds are read from settings on every failure, so a change to settings applies from the
 * next failure on.
 */
#include "guard.h"

#include "kit.h"
#include "records.h"

#include <algorithm>

Guard::Guard()
{
    settings = {{"attempts_threshold", 5}, {"window_seconds", 300}, {"ban_seconds", 3600}};
}

void Guard::record(const std::string &type, const std::string &email, const Json &userId,
                   const std::string &ip, const std::string &agent, bool success, qint64 at)
{
    events.push_back({{"id", freshId()},
                      {"event_type", type},
                      {"email", email.empty() ? Json(nullptr) : Json(email)},
                      {"user_id", userId},
                      {"ip", ip},
                      {"user_agent", agent},
                      {"success", success},
                      {"created_at", isoTime(at)}});
}

void Guard::noteFailure(const std::string &ip, qint64 now)
{
    // The window is converted to milliseconds to match now; with the defaults, failures older than
    // now minus 300000 ms are dropped before counting.
    const qint64 window = settings.value("window_seconds", 300) * 1000ll;
    const qint64 threshold = settings.value("attempts_threshold", 5);
    std::deque<qint64> &times = m_failures[ip];
    times.push_back(now);
    while (!times.empty() && times.front() < now - window)
        times.pop_front();
    // With threshold 5, the fifth failure inside the window bans the address for ban_seconds.
    // Clearing the list means five more failures are needed before the next ban. A threshold of
    // zero or less never bans.
    if (threshold > 0 && qint64(times.size()) >= threshold) {
        times.clear();
        ban(ip, "Too many failed sign-in attempts", settings.value("ban_seconds", 3600), "auto",
            now);
    }
}

void Guard::checkAllowed(const std::string &ip, qint64 now) const
{
    for (const Json &b : bans) {
        if (textOf(b, "ip") != ip)
            continue;
        const qint64 until =
            b["expires_at"].is_string() ? parseIso(b["expires_at"].get<std::string>()) : -1;
        // A ban whose expires_at is not a string never expires.
        if (!b["expires_at"].is_string() || until > now)
            fail(403, "This address is banned after repeated failed sign-ins. Try again later.");
    }
}

Json Guard::ban(const std::string &ip, const Json &reason, std::optional<qint64> seconds,
                const std::string &source, qint64 now)
{
    Json b = {{"id", freshId()},
              {"ip", ip},
              {"reason", reason},
              {"source", source},
              {"created_at", isoTime(now)},
              {"expires_at", seconds ? Json(isoTime(now + *seconds * 1000)) : Json(nullptr)}};
    bans.push_back(b);
    return b;
}

void Guard::unban(const std::string &id)
{
    auto it = std::find_if(bans.begin(), bans.end(),
                           [&](const Json &b) { return textOf(b, "id") == id; });
    if (it == bans.end())
        notFound("Ban");
    bans.erase(it);
}

Json Guard::activeBans(qint64 now, size_t limit) const
{
    Json out = Json::array();
    // Walks from the end so the newest bans come first, and stops once limit entries are
    // collected.
    for (auto it = bans.rbegin(); it != bans.rend() && out.size() < limit; ++it) {
        const Json &end = (*it)["expires_at"];
        if (end.is_string() && parseIso(end.get<std::string>()) <= now)
            continue;
        out.push_back(*it);
    }
    return out;
}
