#pragma once

#include "http_types.h"

#include <deque>
#include <map>
#include <optional>
#include <string>
#include <vector>

// The sign-in guard: the audit log of authentication events, failed attempts per address and
// the automatic and manual address bans that follow from them.
class Guard
{
public:
    Guard();

    void record(const std::string &type, const std::string &email, const Json &userId,
                const std::string &ip, const std::string &agent, bool success, qint64 at);
    // Counts a failed sign-in; enough of them within the window ban the address.
    void noteFailure(const std::string &ip, qint64 now);
    // 403 when the address is banned now.
    void checkAllowed(const std::string &ip, qint64 now) const;

    Json ban(const std::string &ip, const Json &reason, std::optional<qint64> seconds,
             const std::string &source, qint64 now);
    void unban(const std::string &id);
    Json activeBans(qint64 now, size_t limit) const;

    Json settings;            // attempts_threshold, window_seconds, ban_seconds
    std::vector<Json> events; // oldest first
    std::vector<Json> bans;

private:
    std::map<std::string, std::deque<qint64>> m_failures;
};
