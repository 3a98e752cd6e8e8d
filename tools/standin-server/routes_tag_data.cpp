// What tags record over time: events, alerts and readings.

#include "kit.h"
#include "router.h"
#include "store.h"

#include <set>

namespace {

// An empty `readerId` is sent as null. When `tag` is null, for example after the tag was deleted,
// `tag_name` and `epcid` are null too.
Json eventJson(const OrgData &org, const TagEventRow &e, const Json *tag)
{
    return {{"id", e.id},
            {"tag_id", e.tagId},
            {"reader_id", e.readerId.empty() ? Json(nullptr) : Json(e.readerId)},
            {"event", e.text},
            {"lat", e.lat},
            {"lon", e.lon},
            {"timestamp", isoTime(e.ms)},
            {"data", e.data},
            {"tag_name", tag ? (*tag)["name"] : Json(nullptr)},
            {"epcid", tag ? (*tag)["epcid"] : Json(nullptr)},
            {"organisation_id", org.ctx.orgId}};
}

// Only `text` is lowercased here, so the caller must pass a needle that is already lowercased.
bool contains(const std::string &text, const std::string &loweredNeedle)
{
    return lowered(text).find(loweredNeedle) != std::string::npos;
}

// An event matches the search when its tag's name or EPC contains the needle, or when its own text
// does. All events are walked so that `count` is the total number of matches. Only those with an
// index in the range skip to skip+limit are built; for example, skip 50 and limit 50 give matches
// 50 to 99.
Reply eventPage(Call &c)
{
    OrgData &org = c.store.org(c.who, c.param("org"), "tag_event", kRead);
    const qint64 skip = queryInt(c.req, "skip", 0);
    const qint64 limit = queryInt(c.req, "limit", 50, 0, 10000);
    const std::string *search = c.req.queryValue("search");
    const std::string needle = search ? lowered(*search) : std::string();
    // Tags whose name or EPC match, found once rather than per event.
    std::set<std::string> matchingTags;
    // With no search text, the tag scan is skipped and every event matches.
    if (!needle.empty()) {
        org.forEachTagId([&](const std::string &id) {
            const Json t = org.tag(id);
            if (contains(textOf(t, "name"), needle) || contains(textOf(t, "epcid"), needle))
                matchingTags.insert(id);
            // Returning true keeps the tag walk going through every tag.
            return true;
        });
    }
    Json data = Json::array();
    qint64 count = 0;
    for (auto it = org.events.rbegin(); it != org.events.rend(); ++it) {
        if (!needle.empty() && !matchingTags.count(it->tagId) && !contains(it->text, needle))
            continue;
        if (count >= skip && count < skip + limit) {
            // An event can outlive its tag, so the tag is read only if it still exists.
            const Json tag = org.hasTag(it->tagId) ? org.tag(it->tagId) : Json();
            data.push_back(eventJson(org, *it, tag.is_object() ? &tag : nullptr));
        }
        ++count;
    }
    return Reply::json({{"data", data}, {"count", count}});
}

// Unlike the paginated list, this stops as soon as the page is full and returns a bare array with
// no total count.
Reply tagEvents(Call &c)
{
    OrgData &org = c.store.org(c.who, c.param("org"), "tag_event", kRead);
    if (!org.hasTag(c.param("id")))
        notFound("Tag");
    const qint64 skip = queryInt(c.req, "skip", 0);
    const qint64 limit = queryInt(c.req, "limit", 50, 0, 10000);
    const Json tag = org.tag(c.param("id"));
    Json data = Json::array();
    qint64 at = 0;
    // Walks the org's events from the back, so the last appended events come first. `at` counts
    // only this tag's events, so the skip is applied per tag.
    for (auto it = org.events.rbegin(); it != org.events.rend() && qint64(data.size()) < limit;
         ++it) {
        if (it->tagId == c.param("id") && at++ >= skip)
            data.push_back(eventJson(org, *it, &tag));
    }
    return Reply::json(data);
}

Reply tagAlerts(Call &c)
{
    auto [org, id] = c.store.findTag(c.who, c.param("id"), "tag_reading", kRead);
    Json alerts = org->alerts(id);
    // Reverses the order of the tag's alerts.
    Json newestFirst = Json::array();
    for (auto it = alerts.rbegin(); it != alerts.rend(); ++it)
        newestFirst.push_back(*it);
    return Reply::json(newestFirst);
}

Reply acknowledge(Call &c)
{
    auto [org, id] = c.store.findTag(c.who, c.param("id"), "tag_reading", kUpdate);
    int acknowledged = 0;
    // Only alerts without an acknowledgement time are stamped, so repeating the call reports 0 and
    // keeps the original times.
    for (Json &a : org->editableAlerts(id)) {
        if (a["acknowledged_at"].is_null()) {
            a["acknowledged_at"] = isoTime(c.now);
            ++acknowledged;
        }
    }
    // `alert_active` is cleared even when there was nothing to acknowledge.
    org->editableTag(id)["alert_active"] = false;
    return Reply::json({{"acknowledged", acknowledged}, {"tag_id", id}});
}

Reply readings(Call &c)
{
    auto [org, id] = c.store.findTag(c.who, c.param("id"), "tag_reading", kRead);
    const qint64 skip = queryInt(c.req, "skip", 0);
    const qint64 limit = queryInt(c.req, "limit", 100, 0, 100000);
    // The latest `limit` readings after skipping the `skip` newest, oldest first.
    const qint64 total = org->readingCount(id);
    // Works out an index window at the end of the series. For example, with total 1000, skip 100
    // and limit 50, end is 900 and begin is 850, so readings 850 to 899 are returned in stored
    // order. A skip of at least the total makes end 0 and returns nothing.
    const qint64 end = std::max<qint64>(0, total - skip);
    const qint64 begin = std::max<qint64>(0, end - limit);
    Json data = Json::array();
    for (const auto &[ms, value] : org->readings(id, int(begin), int(end)))
        data.push_back({{"tag_id", id}, {"value", value}, {"timestamp", isoTime(ms)}});
    return Reply::json(data);
}

} // namespace

void addTagDataRoutes(Router &r)
{
    r.add("GET", "/organizations/{org}/tags/events/paginated", Access::SignedIn, eventPage);
    r.add("GET", "/organizations/{org}/tags/{id}/events", Access::SignedIn, tagEvents);
    r.add("GET", "/tags/{id}/alerts", Access::SignedIn, tagAlerts);
    r.add("POST", "/tags/{id}/alerts/acknowledge", Access::SignedIn, acknowledge);
    r.add("GET", "/tags/{id}/readings", Access::SignedIn, readings);
}
