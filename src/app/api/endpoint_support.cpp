/*
 * Builds the organisation-scoped path prefix and the JSON body pieces that several endpoint
 * families share.
 */
#include "api/endpoint_support.h"

#include "api/api_client.h"

QString organizationPath(const QString &org)
{
    return QStringLiteral("/organizations/") + ApiClient::segment(org);
}

Json withOrganisation(const Json &body, const QString &org)
{
    // A body that is not an object is replaced by an empty one, so a null body yields only
    // organisation_id.
    Json copy = body.is_object() ? body : Json::object();
    copy["organisation_id"] = toStd(org);
    return copy;
}

Json textOrNull(const std::optional<QString> &text)
{
    return text ? Json(toStd(*text)) : Json(nullptr);
}
