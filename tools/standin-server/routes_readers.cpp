// RFID readers: pages, single readers, writes and the remote commands with their history.

#include "kit.h"
#include "reader_replies.h"
#include "router.h"
#include "schemas.h"
#include "store.h"

namespace {

// Five minutes in milliseconds (300000): the online window for readers.
constexpr qint64 kOnlineMs = 5 * 60'000;

bool isOnline(const Json &reader, qint64 now)
{
    const Json &seen = reader["mqtt_last_seen"];
    // A missing or null last-seen time counts as offline. Seen 4 minutes ago, the gap is 240000,
    // which is below 300000, so the reader is online.
    return seen.is_string() && now - parseIso(seen.get<std::string>()) < kOnlineMs;
}

Reply page(const std::vector<const Json *> &rows, Call &c)
{
    return Reply::json(
        pageOf(rows, queryInt(c.req, "skip", 0), queryInt(c.req, "limit", 100, 0, 100000)));
}

Reply orgReaders(Call &c)
{
    OrgData &org = c.store.org(c.who, c.param("org"), "reader", kRead);
    std::vector<const Json *> rows;
    for (const Json &r : org.readers.all())
        rows.push_back(&r);
    return page(rows, c);
}

// Collects the readers of every visible organisation, one organisation after another. The lookup
// passes no resource and a permission of 0.
Reply allReaders(Call &c)
{
    std::vector<const Json *> rows;
    for (const Json *o : c.store.visibleOrganisations(c.who)) {
        OrgData &org = c.store.org(c.who, (*o)["id"], {}, 0);
        for (const Json &r : org.readers.all())
            rows.push_back(&r);
    }
    return page(rows, c);
}

Reply createReader(Call &c)
{
    Json body = c.req.objectBody();
    // A copy of the reader schema with a required organisation_id, because this route takes the
    // organisation from the body rather than the path.
    Schema withOrg = schemas::reader();
    withOrg.fields.push_back(Field{"organisation_id", Kind::Text, true});
    validateBody(withOrg, body, true);
    // Access is checked only after validation, since the organisation id comes from the checked
    // body.
    OrgData &org = c.store.org(c.who, body["organisation_id"], "reader", kCreate);
    // An empty mac_address text is stored as null; this applies on both create and update.
    if (body.value("mac_address", Json(nullptr)) == Json(""))
        body["mac_address"] = nullptr;
    Json fixed = {{"observed_state", "UNKNOWN"},
                  {"mqtt_last_seen", nullptr},
                  {"organisation_id", org.ctx.orgId}};
    // When a key is missing or null, the defaults are device_model "FX7500", role "INITIALIZER"
    // and desired_state "STANDBY". Coordinates default to 0.0.
    for (const char *key : {"device_model", "role", "desired_state"}) {
        if (!body.contains(key) || body[key].is_null())
            fixed[key] = key == std::string("device_model") ? "FX7500"
                         : key == std::string("role")       ? "INITIALIZER"
                                                            : "STANDBY";
    }
    for (const char *key : {"lat", "lon"}) {
        if (!body.contains(key) || body[key].is_null())
            fixed[key] = 0.0;
    }
    Json &r = org.readers.create(body, fixed);
    // operator[] creates an empty command history for the new reader's id.
    org.readerCommands[r["id"]];
    return Reply::json(r);
}

Reply updateReader(Call &c)
{
    auto [org, reader] = c.store.findReader(c.who, c.param("id"), kUpdate);
    Json body = c.req.objectBody();
    if (body.value("mac_address", Json(nullptr)) == Json(""))
        body["mac_address"] = nullptr;
    return Reply::json(org->readers.update(c.param("id"), body, "Reader"));
}

Reply deleteReader(Call &c)
{
    auto [org, reader] = c.store.findReader(c.who, c.param("id"), kDelete);
    org->readers.remove(c.param("id"), "Reader");
    // Deleting a reader also drops its command history and its entry in liveReaders.
    org->readerCommands.erase(c.param("id"));
    org->liveReaders.erase(c.param("id"));
    return Reply::json({{"message", "Reader deleted successfully"}});
}

// Runs one remote command: logged in the history, refused with a time-out when the reader
// has not reported in over MQTT for five minutes.
Reply command(Call &c, const std::string &type, int perm)
{
    // Reboot needs update permission; config, status and inventory need only read.
    OrgData &org = c.store.org(c.who, c.param("org"), "reader", perm);
    const Json &reader = org.readers.get(c.param("id"), "Reader");
    const bool online = isOnline(reader, c.now);
    // The generator is seeded from the organisation's seed and the current millisecond, so the
    // same organisation and time give the same command_id and inventory.
    Rng rng(mixSeed(org.ctx.seed, std::uint64_t(c.now)));
    Json result;
    if (online) {
        // Any type other than status, config or inventory takes the reboot reply; addReaderRoutes
        // registers only these four types.
        if (type == "status")
            result = readerStatusReply(org, reader, c.now);
        else if (type == "config")
            result = readerConfigReply(reader);
        else if (type == "inventory")
            result = readerInventoryReply(org, reader, queryFlag(c.req, "details", false), rng);
        else
            result = {
                {"reader_id", reader["id"]},
                {"status", "accepted"},
                {"message", "Reboot command sent; the reader will be back in about a minute"}};
    }
    // An offline reader gives TIMEOUT, a reboot gives PENDING and everything else gives COMPLETED.
    // completed_at stays null for reboots and time-outs.
    Json entry = {
        {"id", freshId()},
        {"command_id", "cmd-" + hexText(rng.next(), 10)},
        {"command_type", type},
        {"status", online ? (type == "reboot" ? "PENDING" : "COMPLETED") : "TIMEOUT"},
        {"created_at", isoTime(c.now)},
        {"completed_at", online && type != "reboot" ? Json(isoTime(c.now)) : Json(nullptr)},
        {"result", online ? result : Json({{"error", "Reader did not answer"}})}};
    // The entry is stored before the 504 is thrown, so the history keeps commands that timed out.
    org.readerCommands[c.param("id")].push_back(entry);
    if (!online)
        fail(504,
             "Reader \"" + textOf(reader, "name") +
                 "\" did not answer: it has not reported in over MQTT for more than 5 minutes");
    return Reply::json(result);
}

Reply history(Call &c)
{
    OrgData &org = c.store.org(c.who, c.param("org"), "reader", kRead);
    // Called only so that an unknown reader answers 404.
    org.readers.get(c.param("id"), "Reader");
    const qint64 skip = queryInt(c.req, "skip", 0);
    const qint64 limit = queryInt(c.req, "limit", 50, 0, 1000);
    const auto &all = org.readerCommands[c.param("id")];
    Json data = Json::array();
    // Newest first: it starts skip entries back from the end and walks down. With 5 entries, skip
    // 1 and limit 2, it returns indexes 3 and 2.
    for (qint64 i = qint64(all.size()) - 1 - skip; i >= 0 && qint64(data.size()) < limit; --i)
        data.push_back(all[size_t(i)]);
    return Reply::json({{"data", data}, {"count", all.size()}});
}

} // namespace

void addReaderRoutes(Router &r)
{
    const std::string one = "/organizations/{org}/readers/{id}";
    // Added before the {id} route below, which has the same segment count. Because dispatch takes
    // the first match, "paginated" is never read as a reader id.
    r.add("GET", "/organizations/{org}/readers/paginated", Access::SignedIn, orgReaders);
    r.add("GET", "/readers/paginated", Access::SignedIn, allReaders);
    r.add("POST", "/readers", Access::SignedIn, createReader);
    r.add("PUT", "/readers/{id}", Access::SignedIn, updateReader);
    r.add("DELETE", "/readers/{id}", Access::SignedIn, deleteReader);
    r.add("GET", one, Access::SignedIn, [](Call &c) {
        OrgData &org = c.store.org(c.who, c.param("org"), "reader", kRead);
        return Reply::json(org.readers.get(c.param("id"), "Reader"));
    });
    r.add("POST", one + "/reboot", Access::SignedIn,
          [](Call &c) { return command(c, "reboot", kUpdate); });
    r.add("GET", one + "/config", Access::SignedIn,
          [](Call &c) { return command(c, "config", kRead); });
    r.add("GET", one + "/status", Access::SignedIn,
          [](Call &c) { return command(c, "status", kRead); });
    r.add("POST", one + "/inventory", Access::SignedIn,
          [](Call &c) { return command(c, "inventory", kRead); });
    r.add("GET", one + "/commands", Access::SignedIn, history);
}
