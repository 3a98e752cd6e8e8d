/*
 * Lists the expected wire traffic for the client's catalog, passport, manufacturer and
 * representative operations. Each entry gives an operation name, the HTTP method, the exact
 * percent-encoded path, the query, and the content-type and body patterns the fake server must
 * see. It also gives a call that runs the operation and renders its result as text, and canned
 * replies with the text or failure name each must produce. The endpoint test runs every reply of
 * every entry against a fresh fake server. The organisation id appears in bodies as "o/1" and in
 * paths as o%2F1, and the record id "i?2" as i%3F2, so the paths check that both ids are escaped
 * as single segments.
 */
#pragma once

// The asset catalog and the Digital Product Passport data of an organisation.

#include "api/endpoint_case.h"
#include "models/models_catalog.h"
#include "models/models_passports.h"

// The entries end up in a static list that outlives this call, which is why calls using the local
// formatters copy them with [=]; capturing by reference would leave them dangling. Calls that use
// only done and the shared ids capture nothing.
inline QList<EndpointCase> catalogAndPassportCases()
{
    // Each formatter renders the listed members in order, separated by spaces. The expected texts
    // show an absent or null optional member as "none", an absent text member as empty, and an
    // absent template name as "Template", so {"id":2} gives "2 Template none". List outcomes join
    // the rendered records with "|".
    const auto tagTemplate =
        fields(&TagTemplate::id, &TagTemplate::name, &TagTemplate::alertOnTamper);
    // A "data" member holding an object instead of an array fails as TypeError, while a null
    // "data" counts as an empty list.
    const auto category = fields(&TagCategory::id, &TagCategory::name);
    // A null label and an absent one both render as "none", while an absent value renders as empty
    // text, which is why "1 0123 none|2  Box" has two spaces.
    const auto sku = fields(&TagSku::id, &TagSku::value, &TagSku::label);
    // product_manufacturer_id renders as "none" whether it is null or absent, so both replies give
    // the same text.
    const auto record =
        fields(&DppRecord::id, &DppRecord::gs1Sku, &DppRecord::productManufacturerId);
    // primary_color must be text: a numeric colour in a reply fails the whole list as TypeError.
    const auto passport =
        fields(&PassportTemplate::id, &PassportTemplate::name, &PassportTemplate::primaryColor);
    // A 200 reply with no body is not an empty list; list calls fail with TypeError for it.
    const auto manufacturer = fields(&Manufacturer::id, &Manufacturer::name, &Manufacturer::email);
    const auto representative =
        fields(&Representative::id, &Representative::name, &Representative::email);
    // The form the caller hands to createTagTemplate; it carries no organisation id.
    const char *templateForm =
        R"({"name":"Cold","tag_type":"TEMPERATURE","min_threshold":2.0,"max_threshold":8.0,)"
        R"("alert_on_high_temperature":true,"alert_on_low_temperature":true,)"
        R"("alert_on_low_battery":false,"alert_on_tamper":false})";
    // The body the server must see: the form unchanged, in the same member order, with
    // "organisation_id" appended last. Bodies without "*" are compared byte for byte, so spacing,
    // key order and number spelling such as 2.0 all matter.
    const char *templateSent =
        R"({"name":"Cold","tag_type":"TEMPERATURE","min_threshold":2.0,"max_threshold":8.0,)"
        R"("alert_on_high_temperature":true,"alert_on_low_temperature":true,)"
        R"("alert_on_low_battery":false,"alert_on_tamper":false,"organisation_id":"o/1"})";
    // Queries are compared exactly, and an empty query means the request must carry no "?" at all.
    // An empty content-type or body pattern accepts only an empty header or body. Deletes expect
    // the JSON content type with an empty body.
    return {
        // --- Tag templates -------------------------------------------------------------
        {"tagTemplates",
         "GET",
         "/api/v1/organizations/o%2F1/tag-templates/",
         "skip=0&limit=200",
         "",
         "",
         [=](const ApiClient &c) { return c.tagTemplates(kOrg, 200).map(listOf(tagTemplate)); },
         {{"bare array", ok(R"([{"id":1,"name":"Cold","alert_on_tamper":true},{"id":2}])"),
           "1 Cold true|2 Template none"},
          {"data member", ok(R"({"data":[{"id":1,"name":"Cold","alert_on_tamper":true}]})"),
           "1 Cold true"},
          {"null data is empty", ok(R"({"data":null})"), ""},
          {"flag as text", ok(R"([{"id":1,"alert_on_tamper":"yes"}])"), "TypeError"},
          {"empty body", FakeAnswer::empty(200), "TypeError"}}},
        {"createTagTemplate",
         "POST",
         "/api/v1/organizations/o%2F1/tag-templates/",
         "",
         kJson,
         templateSent,
         [=](const ApiClient &c) {
             // The sent body must keep the member order of templateForm as written above.
             return c.createTagTemplate(kOrg, Json::parse(templateForm)).map(tagTemplate);
         },
         {{"record", ok(R"({"id":4,"name":"Cold","alert_on_tamper":false})"), "4 Cold false"}}},
        {"updateTagTemplate",
         "PUT",
         "/api/v1/organizations/o%2F1/tag-templates/i%3F2",
         "",
         kJson,
         "{}",
         [=](const ApiClient &c) {
             // An empty object is still sent as "{}". The string id "i?2" in the reply renders as
             // it is, and the absent alert flag renders as "none".
             return c.updateTagTemplate(kOrg, kId, Json::object()).map(tagTemplate);
         },
         {{"record", ok(R"({"id":"i?2","name":"Cold"})"), "i?2 Cold none"}}},
        {"deleteTagTemplate",
         "DELETE",
         "/api/v1/organizations/o%2F1/tag-templates/i%3F2",
         "",
         kJson,
         "",
         [](const ApiClient &c) { return c.deleteTagTemplate(kOrg, kId).map(done); },
         {{"empty", FakeAnswer::empty(204), "done"}}},

        // --- Categories and SKUs -----------------------------------------------------
        {"tagCategories",
         "GET",
         "/api/v1/organizations/o%2F1/tag-categories/",
         "limit=500",
         "",
         "",
         [=](const ApiClient &c) { return c.tagCategories(kOrg).map(listOf(category)); },
         {{"array", ok(R"([{"id":1,"name":"Cold chain"},{"id":2}])"), "1 Cold chain|2 "},
          {"data of another type", ok(R"({"data":{}})"), "TypeError"}}},
        {"createTagCategory",
         "POST",
         "/api/v1/organizations/o%2F1/tag-categories/",
         "",
         kJson,
         R"({"organisation_id":"o/1","name":"Cold chain"})",
         [=](const ApiClient &c) { return c.createTagCategory(kOrg, "Cold chain").map(category); },
         {{"record", ok(R"({"id":3,"name":"Cold chain"})"), "3 Cold chain"}}},
        {"updateTagCategory",
         "PUT",
         "/api/v1/organizations/o%2F1/tag-categories/i%3F2",
         "",
         kJson,
         R"({"name":"Frozen"})",
         [=](const ApiClient &c) { return c.updateTagCategory(kOrg, kId, "Frozen").map(category); },
         {{"record", ok(R"({"id":"i?2","name":"Frozen"})"), "i?2 Frozen"}}},
        {"deleteTagCategory",
         "DELETE",
         "/api/v1/organizations/o%2F1/tag-categories/i%3F2",
         "",
         kJson,
         "",
         [](const ApiClient &c) { return c.deleteTagCategory(kOrg, kId).map(done); },
         {{"empty", FakeAnswer::empty(204), "done"}}},
        {"tagSkus",
         "GET",
         "/api/v1/organizations/o%2F1/tag-skus-catalog/",
         "limit=500",
         "",
         "",
         [=](const ApiClient &c) { return c.tagSkus(kOrg).map(listOf(sku)); },
         {{"array", ok(R"([{"id":1,"value":"0123","label":null},{"id":2,"label":"Box"}])"),
           "1 0123 none|2  Box"},
          {"label of another type", ok(R"([{"id":1,"label":5}])"), "TypeError"}}},
        {"createTagSku without a label",
         "POST",
         "/api/v1/organizations/o%2F1/tag-skus-catalog/",
         "",
         kJson,
         R"({"organisation_id":"o/1","value":"0123"})",
         [=](const ApiClient &c) { return c.createTagSku(kOrg, "0123", std::nullopt).map(sku); },
         {{"record", ok(R"({"id":5,"value":"0123"})"), "5 0123 none"}}},
        {"createTagSku with a label",
         "POST",
         "/api/v1/organizations/o%2F1/tag-skus-catalog/",
         "",
         kJson,
         R"({"organisation_id":"o/1","value":"0123","label":"Box"})",
         [=](const ApiClient &c) {
             // A given label is sent after value. In the case above, std::nullopt leaves "label"
             // out of the body entirely.
             return c.createTagSku(kOrg, "0123", QStringLiteral("Box")).map(sku);
         },
         {{"record", ok(R"({"id":5,"value":"0123","label":"Box"})"), "5 0123 Box"}}},
        {"updateTagSku with nothing",
         "PUT",
         "/api/v1/organizations/o%2F1/tag-skus-catalog/i%3F2",
         "",
         kJson,
         "{}",
         [=](const ApiClient &c) {
             // With both members std::nullopt, only the empty object is sent.
             return c.updateTagSku(kOrg, kId, std::nullopt, std::nullopt).map(sku);
         },
         {{"record", ok(R"({"id":"i?2","value":"0123"})"), "i?2 0123 none"}}},
        {"updateTagSku with both",
         "PUT",
         "/api/v1/organizations/o%2F1/tag-skus-catalog/i%3F2",
         "",
         kJson,
         R"({"value":"0456","label":""})",
         [=](const ApiClient &c) {
             // An empty but present QString is sent as "label":"" and not dropped; only
             // std::nullopt omits a member. The rendered text ends in a space for the empty label.
             return c.updateTagSku(kOrg, kId, QStringLiteral("0456"), QString()).map(sku);
         },
         {{"record", ok(R"({"id":"i?2","value":"0456","label":""})"), "i?2 0456 "}}},
        {"deleteTagSku",
         "DELETE",
         "/api/v1/organizations/o%2F1/tag-skus-catalog/i%3F2",
         "",
         kJson,
         "",
         [](const ApiClient &c) { return c.deleteTagSku(kOrg, kId).map(done); },
         {{"empty", FakeAnswer::empty(204), "done"}}},

        // --- Passport records and templates ------------------------------------------
        {"dppRecords",
         "GET",
         "/api/v1/organizations/o%2F1/dpp-records/",
         "",
         "",
         "",
         [=](const ApiClient &c) { return c.dppRecords(kOrg).map(listOf(record)); },
         {{"array", ok(R"([{"id":1,"gs1_sku":"0123","product_manufacturer_id":17}])"), "1 0123 17"},
          {"null manufacturer", ok(R"({"data":[{"id":1,"product_manufacturer_id":null}]})"),
           "1  none"}}},
        {"createDppRecord over the caller's organisation",
         "POST",
         "/api/v1/organizations/o%2F1/dpp-records/",
         "",
         kJson,
         R"({"organisation_id":"o/1","gs1_sku":"0123"})",
         [=](const ApiClient &c) {
             // The caller's own "organisation_id" of "other" is replaced by the organisation of
             // the path and keeps its first place in the body.
             return c.createDppRecord(kOrg, {{"organisation_id", "other"}, {"gs1_sku", "0123"}})
                 .map(record);
         },
         {{"record", ok(R"({"id":2,"gs1_sku":"0123"})"), "2 0123 none"}}},
        {"updateDppRecord",
         "PUT",
         "/api/v1/organizations/o%2F1/dpp-records/i%3F2",
         "",
         kJson,
         R"({"co2e_kg":null})",
         [=](const ApiClient &c) {
             // A nullptr member is sent as JSON null, not removed from the body.
             return c.updateDppRecord(kOrg, kId, {{"co2e_kg", nullptr}}).map(record);
         },
         {{"record", ok(R"({"id":"i?2","gs1_sku":"0123"})"), "i?2 0123 none"}}},
        {"deleteDppRecord",
         "DELETE",
         "/api/v1/organizations/o%2F1/dpp-records/i%3F2",
         "",
         kJson,
         "",
         [](const ApiClient &c) { return c.deleteDppRecord(kOrg, kId).map(done); },
         {{"empty", FakeAnswer::empty(204), "done"}}},
        {"passportTemplates",
         "GET",
         "/api/v1/organizations/o%2F1/passport-templates/",
         "",
         "",
         "",
         [=](const ApiClient &c) { return c.passportTemplates(kOrg).map(listOf(passport)); },
         {{"array", ok(R"([{"id":1,"name":"Brand","primary_color":"#34A1DD"}])"),
           "1 Brand #34A1DD"},
          {"colour of another type", ok(R"([{"id":1,"primary_color":255}])"), "TypeError"}}},
        {"createPassportTemplate",
         "POST",
         "/api/v1/organizations/o%2F1/passport-templates/",
         "",
         kJson,
         R"({"name":"Brand","is_default":false,"organisation_id":"o/1"})",
         [=](const ApiClient &c) {
             // Here the organisation id is appended after the caller's members. In createDppRecord
             // the caller's member already held that place.
             return c.createPassportTemplate(kOrg, {{"name", "Brand"}, {"is_default", false}})
                 .map(passport);
         },
         {{"record", ok(R"({"id":3,"name":"Brand"})"), "3 Brand none"}}},
        {"updatePassportTemplate",
         "PUT",
         "/api/v1/organizations/o%2F1/passport-templates/i%3F2",
         "",
         kJson,
         R"({"primary_color":"#000000"})",
         [=](const ApiClient &c) {
             // The update body carries only the changed member, with no organisation id added.
             return c.updatePassportTemplate(kOrg, kId, {{"primary_color", "#000000"}})
                 .map(passport);
         },
         {{"record", ok(R"({"id":"i?2","name":"Brand","primary_color":"#000000"})"),
           "i?2 Brand #000000"}}},
        {"deletePassportTemplate",
         "DELETE",
         "/api/v1/organizations/o%2F1/passport-templates/i%3F2",
         "",
         kJson,
         "",
         [](const ApiClient &c) { return c.deletePassportTemplate(kOrg, kId).map(done); },
         {{"empty", FakeAnswer::empty(204), "done"}}},
        {"setTagPassportBinding without a template",
         "POST",
         "/api/v1/organizations/o%2F1/tags/i%3F2/passport-binding",
         "",
         kJson,
         R"({"template_id":null,"locked":true})",
         [](const ApiClient &c) {
             // Without a template, "template_id" is sent as null instead of being left out. The
             // done mapping accepts a JSON object reply, but a text/plain reply fails as
             // FormatError.
             return c.setTagPassportBinding(kOrg, kId, true, std::nullopt).map(done);
         },
         {{"object", ok(R"({"tag_id":"i?2"})"), "done"},
          {"not JSON", FakeAnswer::text(200, "text/plain", "bound"), "FormatError"}}},
        {"setTagPassportBinding with a template",
         "POST",
         "/api/v1/organizations/o%2F1/tags/i%3F2/passport-binding",
         "",
         kJson,
         R"({"template_id":"t1","locked":false})",
         [](const ApiClient &c) {
             // With a template the id is sent as text; a 204 with no body also counts as done.
             return c.setTagPassportBinding(kOrg, kId, false, QStringLiteral("t1")).map(done);
         },
         {{"empty", FakeAnswer::empty(204), "done"}}},

        // --- Manufacturers and representatives ---------------------------------------
        {"manufacturers",
         "GET",
         "/api/v1/organizations/o%2F1/manufacturers/",
         "",
         "",
         "",
         [=](const ApiClient &c) { return c.manufacturers(kOrg).map(listOf(manufacturer)); },
         {{"array", ok(R"([{"id":1,"name":"Acme","email":"a@acme.eu"}])"), "1 Acme a@acme.eu"},
          {"empty body", FakeAnswer::empty(200), "TypeError"}}},
        {"createManufacturer",
         "POST",
         "/api/v1/organizations/o%2F1/manufacturers/",
         "",
         kJson,
         R"({"name":"Acme","email":"a@acme.eu","organisation_id":"o/1"})",
         [=](const ApiClient &c) {
             // A single-record call needs an object reply, so an empty array fails as TypeError.
             return c.createManufacturer(kOrg, {{"name", "Acme"}, {"email", "a@acme.eu"}})
                 .map(manufacturer);
         },
         {{"record", ok(R"({"id":2,"name":"Acme","email":"a@acme.eu"})"), "2 Acme a@acme.eu"},
          {"array", ok("[]"), "TypeError"}}},
        {"updateManufacturer",
         "PUT",
         "/api/v1/organizations/o%2F1/manufacturers/i%3F2",
         "",
         kJson,
         R"({"email":null})",
         [=](const ApiClient &c) {
             // Clearing email sends it as null; the reply lacks email, which renders as "none".
             return c.updateManufacturer(kOrg, kId, {{"email", nullptr}}).map(manufacturer);
         },
         {{"record", ok(R"({"id":"i?2","name":"Acme"})"), "i?2 Acme none"}}},
        {"deleteManufacturer",
         "DELETE",
         "/api/v1/organizations/o%2F1/manufacturers/i%3F2",
         "",
         kJson,
         "",
         [](const ApiClient &c) { return c.deleteManufacturer(kOrg, kId).map(done); },
         {{"empty", FakeAnswer::empty(204), "done"}}},
        {"representatives",
         "GET",
         "/api/v1/organizations/o%2F1/representatives/",
         "",
         "",
         "",
         [=](const ApiClient &c) { return c.representatives(kOrg).map(listOf(representative)); },
         {{"data member", ok(R"({"data":[{"id":1,"name":"EU Rep"}]})"), "1 EU Rep none"}}},
        {"createRepresentative",
         "POST",
         "/api/v1/organizations/o%2F1/representatives/",
         "",
         kJson,
         R"({"name":"EU Rep","organisation_id":"o/1"})",
         [=](const ApiClient &c) {
             // Only the name is given; organisation_id is appended after it.
             return c.createRepresentative(kOrg, {{"name", "EU Rep"}}).map(representative);
         },
         {{"record", ok(R"({"id":2,"name":"EU Rep"})"), "2 EU Rep none"}}},
        {"updateRepresentative",
         "PUT",
         "/api/v1/organizations/o%2F1/representatives/i%3F2",
         "",
         kJson,
         R"({"name":"Rep"})",
         [=](const ApiClient &c) {
             // Like every update here, the body holds just the changed member and no organisation
             // id.
             return c.updateRepresentative(kOrg, kId, {{"name", "Rep"}}).map(representative);
         },
         {{"record", ok(R"({"id":"i?2","name":"Rep"})"), "i?2 Rep none"}}},
        {"deleteRepresentative",
         "DELETE",
         "/api/v1/organizations/o%2F1/representatives/i%3F2",
         "",
         kJson,
         "",
         [](const ApiClient &c) { return c.deleteRepresentative(kOrg, kId).map(done); },
         {{"empty", FakeAnswer::empty(204), "done"}}},
    };
}
