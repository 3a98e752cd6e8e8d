#pragma once

#include "auth.h"
#include "http_types.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

class Store;

// What a handler works with: the request, the path's named values and the caller.
struct Call
{
    const Request &req;
    std::map<std::string, std::string> params;
    Principal who;
    Store &store;
    qint64 now;

    const std::string &param(const std::string &name) const { return params.at(name); }
};

using Handler = std::function<Reply(Call &)>;

enum class Access {
    Public,   // no token needed (sign-in, banner, version)
    SignedIn, // a valid bearer token; demo visitors may only read
};

// Matches "/organizations/{org}/tags/{id}"-style patterns against the decoded path segments.
class Router
{
public:
    explicit Router(Store &store) : m_store(store) {}
    void add(const std::string &method, const std::string &pattern, Access access, Handler handler);
    Reply dispatch(const Request &req);

private:
    struct Route
    {
        std::string method;
        std::vector<std::string> segments;
        Access access;
        Handler handler;
    };
    Store &m_store;
    std::vector<Route> m_routes;
};

// Registers the endpoint families.
void addSessionRoutes(Router &r);
void addOrganisationRoutes(Router &r);
void addTagRoutes(Router &r);
void addTagDataRoutes(Router &r);
void addReaderRoutes(Router &r);
void addCatalogRoutes(Router &r);
void addSystemRoutes(Router &r);
void addToolRoutes(Router &r);
