// The asset catalog of an organisation: tag templates, categories and GS1 SKUs.
#include "api/api_client.h"
#include "api/endpoint_support.h"
#include "models/models_catalog.h"

namespace {

// Each path helper ends in "/", so appending segment(id) gives the path of one record in that
// collection.
QString templatesPath(const QString &org)
{
    return organizationPath(org) + QStringLiteral("/tag-templates/");
}

QString categoriesPath(const QString &org)
{
    return organizationPath(org) + QStringLiteral("/tag-categories/");
}

QString skusPath(const QString &org)
{
    // The SKU collection lives under "tag-skus-catalog".
    return organizationPath(org) + QStringLiteral("/tag-skus-catalog/");
}

} // namespace

Future<QList<TagTemplate>> ApiClient::tagTemplates(const QString &org, int limit) const
{
    // Skip is always 0, so only the first `limit` templates are fetched.
    return get(templatesPath(org), {{"skip", 0}, {"limit", limit}})
        .map(replyShape::list<TagTemplate>);
}

Future<TagTemplate> ApiClient::createTagTemplate(const QString &org, const JsonMap &body) const
{
    // withOrganisation receives the caller's body, held by const reference, together with the org.
    // The update below sends its body unchanged.
    return post(templatesPath(org), withOrganisation(body, org))
        .map(replyShape::record<TagTemplate>);
}

Future<TagTemplate> ApiClient::updateTagTemplate(const QString &org, const QString &id,
                                                 const JsonMap &body) const
{
    return put(templatesPath(org) + segment(id), body).map(replyShape::record<TagTemplate>);
}

Future<void> ApiClient::deleteTagTemplate(const QString &org, const QString &id) const
{
    return deleteRequest(templatesPath(org) + segment(id)).map(replyShape::nothing);
}

Future<QList<TagCategory>> ApiClient::tagCategories(const QString &org) const
{
    // Up to 500 categories, with no skip and so no further page.
    return get(categoriesPath(org), {{"limit", 500}}).map(replyShape::list<TagCategory>);
}

Future<TagCategory> ApiClient::createTagCategory(const QString &org, const QString &name) const
{
    Json body = Json::object();
    // Creation names the organisation both in the path and in the body's "organisation_id".
    body["organisation_id"] = toStd(org);
    body["name"] = toStd(name);
    return post(categoriesPath(org), body).map(replyShape::record<TagCategory>);
}

Future<TagCategory> ApiClient::updateTagCategory(const QString &org, const QString &id,
                                                 const QString &name) const
{
    Json body = Json::object();
    // The update body carries only the name. The organisation stays in the path alone.
    body["name"] = toStd(name);
    return put(categoriesPath(org) + segment(id), body).map(replyShape::record<TagCategory>);
}

Future<void> ApiClient::deleteTagCategory(const QString &org, const QString &id) const
{
    return deleteRequest(categoriesPath(org) + segment(id)).map(replyShape::nothing);
}

Future<QList<TagSku>> ApiClient::tagSkus(const QString &org) const
{
    return get(skusPath(org), {{"limit", 500}}).map(replyShape::list<TagSku>);
}

Future<TagSku> ApiClient::createTagSku(const QString &org, const QString &value,
                                       const std::optional<QString> &label) const
{
    Json body = Json::object();
    body["organisation_id"] = toStd(org);
    body["value"] = toStd(value);
    // With no label the member is left out, rather than sent as null as textOrNull would do.
    if (label)
        body["label"] = toStd(*label);
    return post(skusPath(org), body).map(replyShape::record<TagSku>);
}

Future<TagSku> ApiClient::updateTagSku(const QString &org, const QString &id,
                                       const std::optional<QString> &value,
                                       const std::optional<QString> &label) const
{
    Json body = Json::object();
    // Each member is sent only when given. Value alone gives {"value": "X"}, and neither gives {}.
    if (value)
        body["value"] = toStd(*value);
    if (label)
        body["label"] = toStd(*label);
    // The body goes by PUT even when it holds only some members.
    return put(skusPath(org) + segment(id), body).map(replyShape::record<TagSku>);
}

Future<void> ApiClient::deleteTagSku(const QString &org, const QString &id) const
{
    return deleteRequest(skusPath(org) + segment(id)).map(replyShape::nothing);
}
