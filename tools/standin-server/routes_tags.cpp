// Tags of an organisation: pages, single tags, writes, the map and recent detections.

#include "kit.h"
#include "router.h"
#include "schemas.h"
#include "store.h"

#include <cmath>
#include <set>

namespace {

OrgData &orgOf(Call &c, int perm)
{
    // Resolves the `{org}` path parameter and checks the caller's `perm` on the `tag` resource.
    return c.store.org(c.who, c.param("org"), "tag", perm);
}

// Returns the same id it was given, so a caller can check and use it in one expression.
const std::string &requireTag(OrgData &org, const std::string &id)
{
    if (!org.hasTag(id))
        notFound("Tag");
    return id;
}

Reply tagPage(Call &c)
{
    OrgData &org = orgOf(c, kRead);
    const qint64 skip = queryInt(c.req, "skip", 0);
    const qint64 limit = queryInt(c.req, "limit", 100, 0, 200000);
    Json data = Json::array();
    qint64 at = 0;
    // Returning false stops the tag walk once the page holds `limit` tags. `count` is the total
    // number of tags in the org, not the page size.
    org.forEachTagId([&](const std::string &id) {
        if (at++ >= skip)
            data.push_back(org.tag(id));
        return qint64(data.size()) < limit;
    });
    return Reply::json({{"data", data}, {"count", org.tagCount()}});
}

void checkTemplate(OrgData &org, const Json &body)
{
    auto it = body.find("tag_template_id");
    // The template is checked only when a string id is given, so a null `tag_template_id` passes.
    if (it != body.end() && it->is_string() && !org.tagTemplates.find(*it))
        notFound("Tag template");
}

void checkEpc(OrgData &org, const Json &body, const std::string &selfId)
{
    auto it = body.find("epcid");
    if (it == body.end())
        return;
    // An EPC already held by a different tag is rejected. Keeping the tag's own EPC on update is
    // allowed. Create passes an empty `selfId`, so any existing owner is a conflict.
    const std::string owner = org.epcOwner(*it);
    if (!owner.empty() && owner != selfId)
        fail(400, "A tag with this EPC already exists in this organisation");
}

Reply createTag(Call &c)
{
    OrgData &org = orgOf(c, kCreate);
    const Json body = c.req.objectBody();
    validateBody(schemas::tagCreate(), body, true);
    checkTemplate(org, body);
    checkEpc(org, body, {});
    // The template was already checked to exist, so `tpl` is null only when no template id was
    // given.
    const Json *tpl = body.value("tag_template_id", Json(nullptr)).is_string()
                          ? org.tagTemplates.find(body["tag_template_id"])
                          : nullptr;
    auto fromTemplate = [&](const char *key) { return tpl ? (*tpl)[key] : Json(nullptr); };
    Json t;
    t["id"] = freshId();
    t["name"] = body["name"];
    t["epcid"] = body["epcid"];
    // A template supplies the type, unit and thresholds. Without one, the type is GENERIC and the
    // other values are null.
    t["tag_type"] = tpl ? (*tpl)["tag_type"] : Json("GENERIC");
    t["state"] = "NEW";
    t["unit"] = fromTemplate("unit");
    t["battery_status"] = nullptr;
    t["min_threshold"] = fromTemplate("min_threshold");
    t["max_threshold"] = fromTemplate("max_threshold");
    t["alert_active"] = false;
    t["alert_type"] = nullptr;
    t["reading_count"] = 0;
    for (const char *key :
         {"last_seen_at", "last_seen_by_reader_name", "chip_type", "sku", "category"})
        t[key] = nullptr;
    t["enabled"] = body.value("enabled", true);
    for (const char *key : {"description", "serial_number", "location_building", "location_floor",
                            "location_zone", "location_room", "assigned_to", "acquisition_date",
                            "asset_value", "asset_status", "notes", "last_lat", "last_lon"})
        t[key] = nullptr;
    t["tag_template_id"] = body.value("tag_template_id", Json(nullptr));
    t["organisation_id"] = org.ctx.orgId;
    t["created_at"] = isoTime(c.now);
    // Records a `Tag created` event with zero coordinates and no reader or data.
    org.events.push_back({freshId(), t["id"], {}, "Tag created", 0, 0, c.now, nullptr});
    org.addTag(t);
    return Reply::json(t);
}

Reply updateTag(Call &c)
{
    OrgData &org = orgOf(c, kUpdate);
    const std::string &id = requireTag(org, c.param("id"));
    const Json body = c.req.objectBody();
    validateBody(schemas::tagUpdate(), body, false);
    checkTemplate(org, body);
    checkEpc(org, body, id);
    Json &t = org.editableTag(id);
    // The EPC and state are captured before the update so they can be compared afterwards.
    const std::string oldEpc = textOf(t, "epcid");
    const std::string oldState = textOf(t, "state");
    applyUpdate(schemas::tagUpdate(), t, body);
    // A changed EPC must also be moved in the org's EPC index, which is given both the old and the
    // new value.
    if (textOf(t, "epcid") != oldEpc)
        org.setEpc(id, oldEpc, textOf(t, "epcid"));
    // Only a real change of state is logged as an event; writing the same state adds nothing.
    if (textOf(t, "state") != oldState)
        org.events.push_back(
            {freshId(), id, {}, "State changed to " + textOf(t, "state"), 0, 0, c.now, nullptr});
    return Reply::json(t);
}

Reply deleteTag(Call &c)
{
    OrgData &org = orgOf(c, kDelete);
    org.removeTag(requireTag(org, c.param("id")));
    return Reply::json({{"message", "Tag deleted successfully"}});
}

Reply bulkDelete(Call &c)
{
    OrgData &org = orgOf(c, kDelete);
    // Read as raw JSON because this body is a list, not an object.
    const Json body = c.req.jsonBody();
    Problems p;
    if (!body.is_array())
        p.add(Json::array({"body"}), "Input should be a valid list", "list_type");
    else
        for (size_t i = 0; i < body.size(); ++i) {
            if (!body[i].is_string())
                p.add(Json::array({"body", i}), "Input should be a valid string", "string_type");
        }
    p.throwIfAny();
    Json missing = Json::array();
    int deleted = 0;
    // A repeated id is deleted once and then reported as not found. For example, `["a","a","z"]`
    // with only `a` present gives deleted 1 and not_found `["a","z"]`.
    for (const Json &id : body) {
        if (org.hasTag(id)) {
            org.removeTag(id);
            ++deleted;
        } else {
            missing.push_back(id);
        }
    }
    return Reply::json({{"deleted", deleted}, {"not_found", missing}});
}

// The map's reply can hold 120,000 rows: it is written as text directly rather than built as
// JSON values first, which takes a fraction of the time.
Reply tagMap(Call &c)
{
    OrgData &org = orgOf(c, kRead);
    // The limit caps the number of rows written; tags without a position are skipped and do not
    // count toward it.
    const qint64 limit = queryInt(c.req, "limit", 120000, 0, 500000);
    std::string out = "{\"data\":[";
    qint64 rows = 0;
    auto text = [](const std::string &s) {
        // Invalid UTF-8 is replaced instead of making the dump throw.
        return Json(s).dump(-1, ' ', false, Json::error_handler_t::replace);
    };
    // Rounds coordinates to 6 decimal places, so 51.50735119 becomes 51.507351.
    auto number = [](double v) { return Json(std::round(v * 1e6) / 1e6).dump(); };
    org.forEachTagId([&](const std::string &id) {
        if (rows >= limit)
            return false;
        std::string row;
        // Tags outside the overlay are rebuilt from their generated profile. Tags in the overlay
        // are read from their stored JSON, and only if the org has a position for them.
        if (!org.overlay.count(id)) {
            const TagProfile p = makeProfile(org.ctx, org.generatedIndex.at(id));
            if (!p.located)
                return true;
            row = "{\"id\":" + text(p.id) + ",\"name\":" + text(p.name) +
                  ",\"epcid\":" + text(p.epc) + ",\"state\":" + text(p.state) +
                  ",\"last_lat\":" + number(p.lat) + ",\"last_lon\":" + number(p.lon) +
                  ",\"last_seen_at\":" +
                  (p.lastSeenMs >= 0 ? text(isoTime(p.lastSeenMs)) : std::string("null")) + "}";
        } else if (org.position(id)) {
            const Json &t = org.overlay.at(id);
            row = Json({{"id", t["id"]},
                        {"name", t["name"]},
                        {"epcid", t["epcid"]},
                        {"state", t["state"]},
                        {"last_lat", t["last_lat"]},
                        {"last_lon", t["last_lon"]},
                        {"last_seen_at", t["last_seen_at"]}})
                      .dump(-1, ' ', false, Json::error_handler_t::replace);
        } else {
            return true;
        }
        // A comma goes before every row except the first.
        out += rows++ ? "," : "";
        out += row;
        return true;
    });
    // `count` is the number of rows written, not the number of tags in the org.
    out += "],\"count\":" + std::to_string(rows) + "}";
    Reply r;
    // Marked as raw so the prebuilt text is sent as it is.
    r.raw = true;
    r.bytes = QByteArray::fromStdString(out);
    return r;
}

Reply recentActivity(Call &c)
{
    OrgData &org = orgOf(c, kRead);
    const qint64 minutes = queryInt(c.req, "minutes", 60, 1, 100000);
    const qint64 limit = queryInt(c.req, "limit", 10, 0, 1000);
    // For example, 60 minutes gives a cutoff 3,600,000 ms before now.
    const qint64 since = c.now - minutes * 60'000;
    Json rows = Json::array();
    std::set<std::string> seen;
    for (auto it = org.events.rbegin(); it != org.events.rend() && qint64(rows.size()) < limit;
         ++it) {
        // Stops at the first event older than the cutoff, which assumes the events are stored in
        // time order.
        if (it->ms < since)
            break;
        // Only `Tag detected` events count, one row per tag. The tag is marked as seen before
        // checking that it exists, so a deleted tag's later detections are skipped as well.
        if (it->text != "Tag detected" || !seen.insert(it->tagId).second || !org.hasTag(it->tagId))
            continue;
        const Json t = org.tag(it->tagId);
        const Json *reader = org.readers.find(it->readerId);
        rows.push_back({{"tag_id", it->tagId},
                        {"tag_name", t["name"]},
                        {"epcid", t["epcid"]},
                        {"timestamp", isoTime(it->ms)},
                        {"value", it->data.is_object() ? it->data.value("value", Json(nullptr))
                                                       : Json(nullptr)},
                        {"reader_name", reader ? (*reader)["name"] : Json(nullptr)}});
    }
    return Reply::json(rows);
}

Reply passportBinding(Call &c)
{
    OrgData &org = orgOf(c, kUpdate);
    const std::string &id = requireTag(org, c.param("id"));
    const Json body = c.req.objectBody();
    // `locked` is required. `template_id` may be null, which records a binding with no template.
    Schema s{{Field{"template_id", Kind::OptText}, Field{"locked", Kind::Flag, true}}};
    validateBody(s, body, true);
    const Json templateId = body.value("template_id", Json(nullptr));
    if (templateId.is_string() && !org.passportTemplates.find(templateId))
        notFound("Passport template");
    Json binding = {{"tag_id", id},
                    {"template_id", templateId},
                    {"locked", body["locked"]},
                    {"updated_at", isoTime(c.now)}};
    // Replaces any earlier binding for the tag.
    org.bindings[id] = binding;
    return Reply::json(binding);
}

} // namespace

void addTagRoutes(Router &r)
{
    // Every path below is built on this org-scoped base.
    const std::string base = "/organizations/{org}/tags";
    r.add("GET", base + "/paginated", Access::SignedIn, tagPage);
    r.add("GET", base + "/map", Access::SignedIn, tagMap);
    r.add("GET", base + "/recent-activity", Access::SignedIn, recentActivity);
    r.add("POST", base + "/bulk-delete", Access::SignedIn, bulkDelete);
    r.add("POST", base, Access::SignedIn, createTag);
    r.add("GET", base + "/{id}", Access::SignedIn, [](Call &c) {
        OrgData &org = orgOf(c, kRead);
        return Reply::json(org.tag(requireTag(org, c.param("id"))));
    });
    r.add("PUT", base + "/{id}", Access::SignedIn, updateTag);
    r.add("DELETE", base + "/{id}", Access::SignedIn, deleteTag);
    r.add("POST", base + "/{id}/passport-binding", Access::SignedIn, passportBinding);
}
