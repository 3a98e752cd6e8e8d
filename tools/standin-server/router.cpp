/*
 * Routes are kept in the order they were added, and dispatch tries them in that order, so the
 * first route whose segments and method both fit handles the request. A route that matches on path
 * but not on method marks the path as known, which turns the final answer from 404 into 405. For a
 * full match, dispatch runs the store's schedule, builds the Call, and authenticates the caller on
 * signed-in routes. Thrown HttpError values become {"detail": …} replies with their own status,
 * and any other exception becomes a logged 500.
 */
#include "router.h"

#include "kit.h"
#include "store.h"

#include <QDebug>

namespace {
const char kVisitorReadOnly[] =
    "Demo visitors are read-only. Sign in with an account to make changes.";

// Starts at index 1 to skip the leading slash and drops empty pieces, so "/a//b/" gives {"a", "b"}
// and "/" gives an empty list.
std::vector<std::string> split(const std::string &pattern)
{
    std::vector<std::string> out;
    size_t start = 1;
    while (start <= pattern.size()) {
        const size_t end = pattern.find('/', start);
        const std::string part =
            pattern.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!part.empty())
            out.push_back(part);
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return out;
}

bool matches(const std::vector<std::string> &pattern, const std::vector<std::string> &path,
             std::map<std::string, std::string> &params)
{
    if (pattern.size() != path.size())
        return false;
    params.clear();
    for (size_t i = 0; i < pattern.size(); ++i) {
        const std::string &p = pattern[i];
        // A placeholder needs at least one character between the braces, so a literal "{}" segment
        // has to match exactly.
        if (p.size() > 2 && p.front() == '{' && p.back() == '}')
            params[p.substr(1, p.size() - 2)] = path[i];
        else if (p != path[i])
            return false;
    }
    return true;
}
} // namespace

void Router::add(const std::string &method, const std::string &pattern, Access access,
                 Handler handler)
{
    m_routes.push_back({method, split(pattern), access, std::move(handler)});
}

Reply Router::dispatch(const Request &req)
{
    try {
        const qint64 now = nowMs();
        bool pathKnown = false;
        for (const Route &route : m_routes) {
            std::map<std::string, std::string> params;
            if (!matches(route.segments, req.segments, params))
                continue;
            pathKnown = true;
            if (route.method != req.method)
                continue;
            // The schedule runs only after a route has matched on both path and method, so unknown
            // paths and 405 answers leave the store untouched.
            m_store.runSchedule(now);
            Call call{req, std::move(params), Principal{}, m_store, now};
            if (route.access == Access::SignedIn) {
                call.who = m_store.auth.authenticate(req, now);
                // A visitor session gets through only on GET; any other method throws 403 before
                // the handler runs.
                if (call.who.visitor() && req.method != "GET")
                    fail(403, kVisitorReadOnly);
            }
            return route.handler(call);
        }
        return pathKnown ? Reply::json({{"detail", "Method Not Allowed"}}, 405)
                         : Reply::json({{"detail", "Not Found"}}, 404);
    } catch (const HttpError &e) {
        Reply r = Reply::json({{"detail", e.detail}}, e.status);
        // Only 401 answers carry the Bearer challenge header.
        if (e.status == 401)
            r.headers.emplace_back("WWW-Authenticate", "Bearer");
        return r;
    } catch (const std::exception &e) {
        qWarning().noquote() << "request failed:" << QString::fromStdString(req.method) << e.what();
        return Reply::json({{"detail", "Internal Server Error"}}, 500);
    }
}
