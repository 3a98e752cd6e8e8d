// The server's system tools: audit log and sessions, demo mode, IP bans, the two-step
// verification policy, API tokens, the database browser and a reader's command history.
#include "api/api_client.h"
#include "api/endpoint_support.h"

namespace {

// The member `name` when it is an array; nullptr when missing or null.
const Json *arrayMember(const Json &object, const char *name)
{
    // A member set to null counts as absent. So {"tables": null, "data": [...]} falls through to
    // "data".
    const auto it = object.find(name);
    if (it == object.end() || it->is_null())
        return nullptr;
    // Any other type, such as text, number or object, goes to replyShape::unexpected rather than
    // being read as no list.
    if (!it->is_array())
        replyShape::unexpected("the table list must be a JSON array");
    return &*it;
}

// Accepts a bare array of names, or an object holding them. For example ["a","b"] and {"data":
// ["a","b"]} both give a and b, while {} gives an empty list.
QStringList tableNames(const Reply &reply)
{
    // A reply with no body, or a scalar such as 5, is reported as unexpected before any member is
    // looked up.
    if (!reply || !(reply->is_array() || reply->is_object()))
        replyShape::unexpected("expected a JSON array or object");
    const Json *names = &*reply;
    if (reply->is_object()) {
        // "tables" is tried first. When both members hold arrays, "data" is never read.
        names = arrayMember(*reply, "tables");
        if (!names)
            names = arrayMember(*reply, "data");
        // An object with neither usable member is an empty list, not an error.
        if (!names)
            return {};
    }
    QStringList out;
    // The array's size is known up front, so the output is sized once before the names are
    // appended.
    out.reserve(qsizetype(names->size()));
    for (const Json &name : *names)
        out.append(textForm(name)); // a name sent as a number becomes its digits
    return out;
}

} // namespace

Future<QList<JsonMap>> ApiClient::authEvents(int skip) const
{
    // The page is fixed at 50. After two full pages the caller passes skip 100 to get the third.
    return get(QStringLiteral("/admin/auth-events"), {{"skip", skip}, {"limit", 50}})
        .map(replyShape::list<JsonMap>);
}

Future<QList<JsonMap>> ApiClient::adminSessions(bool activeOnly, int skip) const
{
    // The flag reaches the URL through QueryValue's bool form, for example
    // skip=0&limit=50&active_only=true.
    return get(QStringLiteral("/admin/sessions"),
               {{"skip", skip}, {"limit", 50}, {"active_only", activeOnly}})
        .map(replyShape::list<JsonMap>);
}

Future<void> ApiClient::revokeSession(const QString &id) const
{
    // Revocation is a POST with no body to a sub-path of the encoded session id.
    return post(QStringLiteral("/admin/sessions/") + segment(id) + QStringLiteral("/revoke"))
        .map(replyShape::nothing);
}

Future<JsonMap> ApiClient::demoSettings() const
{
    return get(QStringLiteral("/admin/demo")).map(replyShape::map);
}

Future<JsonMap> ApiClient::updateDemoSettings(const JsonMap &changes) const
{
    return put(QStringLiteral("/admin/demo"), changes).map(replyShape::map);
}

Future<QList<JsonMap>> ApiClient::demoPurgeLog() const
{
    // Capped at 50 entries with no skip, so this call cannot page further.
    return get(QStringLiteral("/admin/demo/purge-log"), {{"limit", 50}})
        .map(replyShape::list<JsonMap>);
}

Future<void> ApiClient::demoPurgeNow() const
{
    return post(QStringLiteral("/admin/demo/purge-now")).map(replyShape::nothing);
}

Future<void> ApiClient::demoEnable() const
{
    return post(QStringLiteral("/admin/demo/enable")).map(replyShape::nothing);
}

Future<void> ApiClient::demoDisable() const
{
    return post(QStringLiteral("/admin/demo/disable")).map(replyShape::nothing);
}

Future<JsonMap> ApiClient::ipBanSettings() const
{
    return get(QStringLiteral("/admin/ip-bans/settings")).map(replyShape::map);
}

Future<JsonMap> ApiClient::updateIpBanSettings(const JsonMap &changes) const
{
    return put(QStringLiteral("/admin/ip-bans/settings"), changes).map(replyShape::map);
}

Future<QList<JsonMap>> ApiClient::ipBans() const
{
    // Capped at 100 bans, with no skip.
    return get(QStringLiteral("/admin/ip-bans"), {{"limit", 100}}).map(replyShape::list<JsonMap>);
}

Future<JsonMap> ApiClient::banIp(const JsonMap &body) const
{
    return post(QStringLiteral("/admin/ip-bans"), body).map(replyShape::map);
}

Future<void> ApiClient::unbanIp(const QString &banId) const
{
    // The ban id is encoded as one segment, like every identifier here.
    return deleteRequest(QStringLiteral("/admin/ip-bans/") + segment(banId))
        .map(replyShape::nothing);
}

Future<JsonMap> ApiClient::twoSvSettings() const
{
    return get(QStringLiteral("/admin/2sv/settings")).map(replyShape::map);
}

Future<JsonMap> ApiClient::updateTwoSvSettings(bool enabled, const QString &enforcement) const
{
    Json body = Json::object();
    // The body always holds both members: a JSON boolean and the enforcement text as given.
    body["enabled"] = enabled;
    body["enforcement"] = toStd(enforcement);
    return put(QStringLiteral("/admin/2sv/settings"), body).map(replyShape::map);
}

Future<QList<JsonMap>> ApiClient::twoSvUsers() const
{
    return get(QStringLiteral("/admin/2sv/users")).map(replyShape::list<JsonMap>);
}

Future<void> ApiClient::resetUserTwoSv(const QString &userId) const
{
    // The reset is a POST with no body under the encoded user id.
    return post(QStringLiteral("/admin/2sv/users/") + segment(userId) + QStringLiteral("/reset"))
        .map(replyShape::nothing);
}

Future<QList<JsonMap>> ApiClient::apiTokens() const
{
    return get(QStringLiteral("/api-tokens/")).map(replyShape::list<JsonMap>);
}

Future<JsonMap> ApiClient::createApiToken(const JsonMap &body) const
{
    return post(QStringLiteral("/api-tokens/"), body).map(replyShape::map);
}

Future<void> ApiClient::revokeApiToken(const QString &id) const
{
    return deleteRequest(QStringLiteral("/api-tokens/") + segment(id)).map(replyShape::nothing);
}

Future<QStringList> ApiClient::dataBrowserTables() const
{
    // tableNames stands in for a generic reply shape, because the list may come as an array or as
    // an object.
    return get(QStringLiteral("/admin/data-browser/tables")).map(tableNames);
}

Future<Reply> ApiClient::dataBrowserRows(const QString &table, int offset,
                                         const std::optional<QString> &org) const
{
    // This endpoint pages by "offset", not "skip", with a fixed limit of 50.
    Query query{{"limit", 50}, {"offset", offset}};
    // The organisation filter is added only when given. With org "7" and offset 100 the query is
    // limit=50&offset=100&organisation_id=7.
    if (org)
        query.append({QStringLiteral("organisation_id"), *org});
    // The table name is encoded as one segment. The rows reach the caller as the reply itself,
    // with no record type applied.
    return get(QStringLiteral("/admin/data-browser/tables/") + segment(table), query)
        .map(replyShape::raw);
}

Future<QList<JsonMap>> ApiClient::readerCommands(const QString &org, const QString &readerId,
                                                 int skip) const
{
    // The reader id is encoded as its own segment between the organisation path and "/commands",
    // and the page size is fixed at 50.
    return get(organizationPath(org) + QStringLiteral("/readers/") + segment(readerId) +
                   QStringLiteral("/commands"),
               {{"skip", skip}, {"limit", 50}})
        .map(replyShape::list<JsonMap>);
}
