// The catalog (tag templates, categories, SKUs) and the passport data (records, templates,
// manufacturers, representatives): one create/read/update/delete pattern for all of them.

#include "router.h"
#include "store.h"

namespace {

// One collection under an organisation. `set` is a member pointer into OrgData, so the same five
// handlers serve every collection.
struct Family
{
    std::string path;     // below /organizations/{org}/
    std::string noun;     // for "… not found"
    std::string resource; // permission resource type
    RecordSet OrgData::*set;
    bool singleDefault; // setting is_default clears it on the others
};

void checkReferences(OrgData &org, const Json &body)
{
    // For each of the two reference keys, a string id that is not in the organisation's matching
    // set throws a 404 naming that set. A missing key, a null or a non-string value is not looked
    // up.
    for (const auto &[key, set, noun] :
         {std::tuple{"product_manufacturer_id", &org.manufacturers, "Manufacturer"},
          std::tuple{"product_representative_id", &org.representatives, "Representative"}}) {
        auto it = body.find(key);
        if (it != body.end() && it->is_string() && !set->find(*it))
            notFound(noun);
    }
}

void keepOneDefault(RecordSet &set, const Json &chosen)
{
    // Runs only when the saved row has is_default true. Every other row in the set then gets
    // false, so after a create or update at most one row is the default.
    if (!chosen.value("is_default", false))
        return;
    for (Json &row : set.all()) {
        if (row["id"] != chosen["id"])
            row["is_default"] = false;
    }
}

void addFamily(Router &r, const Family &f)
{
    const std::string base = "/organizations/{org}/" + f.path;
    // `f` is captured by value because the Family argument is a temporary that dies once
    // addCatalogRoutes returns.
    r.add("GET", base, Access::SignedIn, [f](Call &c) {
        OrgData &org = c.store.org(c.who, c.param("org"), f.resource, kRead);
        std::vector<const Json *> rows;
        for (const Json &row : (org.*f.set).all())
            rows.push_back(&row);
        return Reply::json(
            pageOf(rows, queryInt(c.req, "skip", 0), queryInt(c.req, "limit", 1000, 0, 100000)));
    });
    r.add("POST", base, Access::SignedIn, [f](Call &c) {
        OrgData &org = c.store.org(c.who, c.param("org"), f.resource, kCreate);
        const Json body = c.req.objectBody();
        RecordSet &set = org.*f.set;
        validateBody(set.schema(), body, true);
        checkReferences(org, body);
        // The server always sets organisation_id. It sets "enabled" to true only for schemas that
        // declare that field.
        Json fixed = {{"organisation_id", org.ctx.orgId}};
        if (set.schema().field("enabled"))
            fixed["enabled"] = true;
        Json &row = set.create(body, fixed);
        if (f.singleDefault)
            keepOneDefault(set, row);
        return Reply::json(row);
    });
    r.add("GET", base + "/{id}", Access::SignedIn, [f](Call &c) {
        OrgData &org = c.store.org(c.who, c.param("org"), f.resource, kRead);
        return Reply::json((org.*f.set).get(c.param("id"), f.noun));
    });
    r.add("PUT", base + "/{id}", Access::SignedIn, [f](Call &c) {
        OrgData &org = c.store.org(c.who, c.param("org"), f.resource, kUpdate);
        RecordSet &set = org.*f.set;
        const Json body = c.req.objectBody();
        // Looked up first so that an unknown id answers 404 before the body's validation can
        // answer 422.
        set.get(c.param("id"), f.noun);
        validateBody(set.schema(), body, false);
        checkReferences(org, body);
        Json &row = set.update(c.param("id"), body, f.noun);
        if (f.singleDefault)
            keepOneDefault(set, row);
        return Reply::json(row);
    });
    r.add("DELETE", base + "/{id}", Access::SignedIn, [f](Call &c) {
        OrgData &org = c.store.org(c.who, c.param("org"), f.resource, kDelete);
        (org.*f.set).remove(c.param("id"), f.noun);
        // The message is built from the noun, for example "SKU deleted successfully".
        return Reply::json({{"message", f.noun + " deleted successfully"}});
    });
}

} // namespace

void addCatalogRoutes(Router &r)
{
    // Every family keeps a single default except dpp-records. Tag templates are checked against
    // the "tag_template" resource and all the others against "item".
    addFamily(r, {"tag-templates", "Tag template", "tag_template", &OrgData::tagTemplates, true});
    addFamily(r, {"tag-categories", "Tag category", "item", &OrgData::categories, true});
    addFamily(r, {"tag-skus-catalog", "SKU", "item", &OrgData::skus, true});
    addFamily(r, {"dpp-records", "DPP record", "item", &OrgData::dppRecords, false});
    addFamily(
        r, {"passport-templates", "Passport template", "item", &OrgData::passportTemplates, true});
    addFamily(r, {"manufacturers", "Manufacturer", "item", &OrgData::manufacturers, true});
    addFamily(r, {"representatives", "Representative", "item", &OrgData::representatives, true});
}
