// The Digital Product Passport data of an organisation: passport records, passport
// templates, manufacturers, representatives and the binding of a template to a tag.
#include "api/api_client.h"
#include "api/endpoint_support.h"
#include "models/models_passports.h"

namespace {

// For example the name "manufacturers" gives organizationPath(org) followed by "/manufacturers/".
// Record ids are appended after segment().
QString collection(const QString &org, const char *name)
{
    return organizationPath(org) + u'/' + QLatin1String(name) + u'/';
}

// The four collection names are each used by exactly four operations: list, create, update and
// delete.
constexpr const char *kRecords = "dpp-records";
constexpr const char *kTemplates = "passport-templates";
constexpr const char *kManufacturers = "manufacturers";
constexpr const char *kRepresentatives = "representatives";

} // namespace

Future<QList<DppRecord>> ApiClient::dppRecords(const QString &org) const
{
    // A GET with no query, so the server returns the whole collection in one reply.
    return get(collection(org, kRecords)).map(replyShape::list<DppRecord>);
}

Future<DppRecord> ApiClient::createDppRecord(const QString &org, const JsonMap &body) const
{
    // Creation goes through withOrganisation with the caller's body and the org, as for the other
    // collections in this file.
    return post(collection(org, kRecords), withOrganisation(body, org))
        .map(replyShape::record<DppRecord>);
}

Future<DppRecord> ApiClient::updateDppRecord(const QString &org, const QString &id,
                                             const JsonMap &body) const
{
    // Updates send the caller's map unchanged, to the encoded record path.
    return put(collection(org, kRecords) + segment(id), body).map(replyShape::record<DppRecord>);
}

Future<void> ApiClient::deleteDppRecord(const QString &org, const QString &id) const
{
    return deleteRequest(collection(org, kRecords) + segment(id)).map(replyShape::nothing);
}

Future<QList<PassportTemplate>> ApiClient::passportTemplates(const QString &org) const
{
    // The same whole-collection GET as the records, read as passport templates.
    return get(collection(org, kTemplates)).map(replyShape::list<PassportTemplate>);
}

Future<PassportTemplate> ApiClient::createPassportTemplate(const QString &org,
                                                           const JsonMap &body) const
{
    return post(collection(org, kTemplates), withOrganisation(body, org))
        .map(replyShape::record<PassportTemplate>);
}

Future<PassportTemplate> ApiClient::updatePassportTemplate(const QString &org, const QString &id,
                                                           const JsonMap &body) const
{
    return put(collection(org, kTemplates) + segment(id), body)
        .map(replyShape::record<PassportTemplate>);
}

Future<void> ApiClient::deletePassportTemplate(const QString &org, const QString &id) const
{
    return deleteRequest(collection(org, kTemplates) + segment(id)).map(replyShape::nothing);
}

Future<void> ApiClient::setTagPassportBinding(const QString &org, const QString &tagId, bool locked,
                                              const std::optional<QString> &templateId) const
{
    Json body = Json::object();
    // "template_id" is always present, as the id text or as null.
    body["template_id"] = textOrNull(templateId);
    // "locked" is sent as a JSON boolean in both cases.
    body["locked"] = locked;
    // The binding sits under the tag's own path, not in a collection. Setting and removing it are
    // the same POST.
    return post(organizationPath(org) + QStringLiteral("/tags/") + segment(tagId) +
                    QStringLiteral("/passport-binding"),
                body)
        .map(replyShape::nothing);
}

Future<QList<Manufacturer>> ApiClient::manufacturers(const QString &org) const
{
    // Manufacturers are listed whole, with no query.
    return get(collection(org, kManufacturers)).map(replyShape::list<Manufacturer>);
}

Future<Manufacturer> ApiClient::createManufacturer(const QString &org, const JsonMap &body) const
{
    return post(collection(org, kManufacturers), withOrganisation(body, org))
        .map(replyShape::record<Manufacturer>);
}

Future<Manufacturer> ApiClient::updateManufacturer(const QString &org, const QString &id,
                                                   const JsonMap &body) const
{
    return put(collection(org, kManufacturers) + segment(id), body)
        .map(replyShape::record<Manufacturer>);
}

Future<void> ApiClient::deleteManufacturer(const QString &org, const QString &id) const
{
    return deleteRequest(collection(org, kManufacturers) + segment(id)).map(replyShape::nothing);
}

Future<QList<Representative>> ApiClient::representatives(const QString &org) const
{
    return get(collection(org, kRepresentatives)).map(replyShape::list<Representative>);
}

Future<Representative> ApiClient::createRepresentative(const QString &org,
                                                       const JsonMap &body) const
{
    // As with the other passport collections, creation passes the body through withOrganisation.
    return post(collection(org, kRepresentatives), withOrganisation(body, org))
        .map(replyShape::record<Representative>);
}

Future<Representative> ApiClient::updateRepresentative(const QString &org, const QString &id,
                                                       const JsonMap &body) const
{
    return put(collection(org, kRepresentatives) + segment(id), body)
        .map(replyShape::record<Representative>);
}

Future<void> ApiClient::deleteRepresentative(const QString &org, const QString &id) const
{
    // Deletion addresses the encoded record id within the representatives collection.
    return deleteRequest(collection(org, kRepresentatives) + segment(id)).map(replyShape::nothing);
}
