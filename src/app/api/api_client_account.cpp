// The user's own two-step verification, organisations with their permissions, and users.
#include "api/api_client.h"
#include "api/endpoint_support.h"
#include "models/models_admin.h"

namespace {

// Builds the path of one organisation. The identifier goes through segment(), so an id such as
// "a/b" stays one path segment and cannot reach a nested endpoint.
QString organisationPath(const QString &id)
{
    return QStringLiteral("/organisations/") + ApiClient::segment(id);
}

} // namespace

Future<JsonMap> ApiClient::twoSvStatus() const
{
    return get(QStringLiteral("/2sv/status")).map(replyShape::map);
}

Future<JsonMap> ApiClient::twoSvSetup() const
{
    // Sent with no body, which post() puts on the wire as the JSON text null. The setup details
    // come back as a map.
    return post(QStringLiteral("/2sv/setup")).map(replyShape::map);
}

Future<JsonMap> ApiClient::twoSvEnable(const QString &code) const
{
    Json body = Json::object();
    // The user's code is the only member of a fresh object, for example {"code": "123456"}.
    body["code"] = toStd(code);
    return post(QStringLiteral("/2sv/enable"), body).map(replyShape::map);
}

Future<void> ApiClient::twoSvDisable(const std::optional<QString> &code) const
{
    Json body = Json::object();
    // The "code" member is always present. Only its value changes between the caller's text and
    // null.
    body["code"] = textOrNull(code);
    // replyShape::nothing passes no reply content on. The future only completes or fails.
    return post(QStringLiteral("/2sv/disable"), body).map(replyShape::nothing);
}

Future<Organisation> ApiClient::createOrganisation(const JsonMap &body) const
{
    // Creation posts to the collection path with its trailing slash. The single-record paths below
    // end at the encoded id instead.
    return post(QStringLiteral("/organisations/"), body).map(replyShape::record<Organisation>);
}

Future<Organisation> ApiClient::updateOrganisation(const QString &id, const JsonMap &body) const
{
    return put(organisationPath(id), body).map(replyShape::record<Organisation>);
}

Future<void> ApiClient::deleteOrganisation(const QString &id) const
{
    return deleteRequest(organisationPath(id)).map(replyShape::nothing);
}

Future<QList<JsonMap>> ApiClient::orgPermissions(const QString &org) const
{
    // The permissions path goes through organisationPath, so the org identifier is encoded once,
    // as one segment.
    return get(organisationPath(org) + QStringLiteral("/permissions"))
        .map(replyShape::list<JsonMap>);
}

Future<void> ApiClient::setupUserPermissions(const QString &org, const QString &userId,
                                             const QString &role) const
{
    // Both members go as texts, for example {"user_id": "12", "role": "admin"}.
    Json body = Json::object();
    body["user_id"] = toStd(userId);
    body["role"] = toStd(role);
    return post(organisationPath(org) + QStringLiteral("/setup-user-permissions"), body)
        .map(replyShape::nothing);
}

Future<Paginated<UserPublic>> ApiClient::users() const
{
    // Always skip 0 and limit 200. No later page is asked for, so the caller sees at most what
    // this one reply holds.
    return get(QStringLiteral("/users/"), {{"skip", 0}, {"limit", 200}})
        .map(replyShape::page<UserPublic>);
}

Future<UserPublic> ApiClient::createUser(const JsonMap &body) const
{
    return post(QStringLiteral("/users/"), body).map(replyShape::record<UserPublic>);
}

Future<UserPublic> ApiClient::updateUser(const QString &id, const JsonMap &body) const
{
    // The users path is written inline but still puts the id through segment().
    return put(QStringLiteral("/users/") + segment(id), body).map(replyShape::record<UserPublic>);
}

Future<void> ApiClient::deleteUser(const QString &id) const
{
    return deleteRequest(QStringLiteral("/users/") + segment(id)).map(replyShape::nothing);
}
