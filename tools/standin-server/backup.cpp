// The backup archive's content: every organisation with its data, and the grants.

#include "kit.h"
#include "store.h"

namespace {

constexpr const char *kFormat = "velt-standin-backup";
// Only the newest 500 readings of each tag go into a backup.
constexpr int kReadingsPerTag = 500;

struct SetRef
{
    const char *key;
    RecordSet OrgData::*set;
};
// Maps JSON keys to OrgData record sets so snapshot and restore walk one list; a set added here is
// saved and restored with no other change.
const SetRef kSets[] = {{"readers", &OrgData::readers},
                        {"tag_templates", &OrgData::tagTemplates},
                        {"tag_categories", &OrgData::categories},
                        {"tag_skus", &OrgData::skus},
                        {"dpp_records", &OrgData::dppRecords},
                        {"passport_templates", &OrgData::passportTemplates},
                        {"manufacturers", &OrgData::manufacturers},
                        {"representatives", &OrgData::representatives}};

Json orgSnapshot(OrgData &org, bool withReadings)
{
    Json out;
    Json tags = Json::array();
    Json readings = Json::object();
    org.forEachTagId([&](const std::string &id) {
        tags.push_back(org.tag(id));
        const int n = org.readingCount(id);
        if (withReadings && n > 0) {
            Json series = Json::array();
            // Takes the last kReadingsPerTag readings, so with 1200 readings the range is 700 to
            // 1200, each stored as a [ms, value] pair.
            for (const auto &[ms, value] : org.readings(id, std::max(0, n - kReadingsPerTag), n))
                series.push_back({ms, value});
            readings[id] = std::move(series);
        }
        return true;
    });
    out["tags"] = std::move(tags);
    if (withReadings)
        out["readings"] = std::move(readings);
    Json events = Json::array();
    for (const TagEventRow &e : org.events)
        events.push_back({e.id, e.tagId, e.readerId, e.text, e.lat, e.lon, e.ms, e.data});
    out["events"] = std::move(events);
    for (const SetRef &s : kSets)
        out[s.key] = (org.*s.set).all();
    Json alerts = Json::object();
    org.forEachTagId([&](const std::string &id) {
        Json a = org.alerts(id);
        // Tags without alerts are left out.
        if (!a.empty())
            alerts[id] = std::move(a);
        return true;
    });
    out["alerts"] = std::move(alerts);
    out["bindings"] = Json::object();
    // Bindings and reader commands are saved as objects keyed by id, live readers as a plain list
    // of ids.
    for (const auto &[id, b] : org.bindings)
        out["bindings"][id] = b;
    out["reader_commands"] = Json::object();
    for (const auto &[id, list] : org.readerCommands)
        out["reader_commands"][id] = list;
    out["live_readers"] = Json::array();
    for (const std::string &id : org.liveReaders)
        out["live_readers"].push_back(id);
    return out;
}

std::unique_ptr<OrgData> orgFromSnapshot(const std::string &orgId, const Json &in, qint64 now)
{
    auto org = emptyOrg(orgId);
    // A missing key makes Json::at throw, which restoreSnapshot reports as a 400.
    const Json &tags = in.at("tags");
    for (auto it = tags.rbegin(); it != tags.rend(); ++it)
        org->addTag(*it);
    if (in.contains("readings")) {
        for (auto it = in["readings"].begin(); it != in["readings"].end(); ++it) {
            for (const Json &r : it.value())
                org->extraReadings[it.key()].emplace_back(r.at(0).get<qint64>(),
                                                          r.at(1).get<double>());
        }
    }
    // Reading counts are set after the readings above are loaded, so they include the restored
    // series.
    for (const auto &[id, tag] : org->overlay)
        org->overlay[id]["reading_count"] = org->readingCount(id);
    for (const Json &e : in.at("events"))
        org->events.push_back(
            {e.at(0), e.at(1), e.at(2), e.at(3), e.at(4), e.at(5), e.at(6), e.at(7)});
    for (const SetRef &s : kSets) {
        for (const Json &row : in.at(s.key))
            (org.get()->*s.set).insert(row);
    }
    for (auto it = in.at("alerts").begin(); it != in.at("alerts").end(); ++it)
        org->alertOverlay[it.key()] = it.value();
    for (auto it = in.at("bindings").begin(); it != in.at("bindings").end(); ++it)
        org->bindings[it.key()] = it.value();
    for (auto it = in.at("reader_commands").begin(); it != in.at("reader_commands").end(); ++it)
        org->readerCommands[it.key()] = it.value().get<std::vector<Json>>();
    for (const Json &id : in.at("live_readers"))
        org->liveReaders.insert(id.get<std::string>());
    org->lastTickMs = now;
    return org;
}

} // namespace

Json Store::snapshot(bool withReadings, qint64 now)
{
    // format and version are what restoreSnapshot checks before reading anything else.
    Json out = {{"format", kFormat},
                {"version", 1},
                {"created_at", isoTime(now)},
                {"include_readings", withReadings},
                {"organisations", organisations.all()},
                {"grants", grants},
                {"data", Json::object()}};
    for (const Json &o : organisations.all()) {
        OrgData *org = dataOf(o["id"]);
        // Each organisation's live feed is advanced to now first, so the snapshot holds data up to
        // the moment it is taken.
        advanceLiveFeed(*org, now);
        out["data"][o["id"].get<std::string>()] = orgSnapshot(*org, withReadings);
    }
    return out;
}

void Store::restoreSnapshot(const Json &in)
{
    if (!in.is_object() || in.value("format", "") != kFormat || in.value("version", 0) != 1)
        fail(400, "The file is not a VELT backup archive");
    // Organisations and their data are parsed into locals and assigned to the store only after the
    // loop finishes, and any Json exception on the way is reported as a 400.
    std::map<std::string, std::unique_ptr<OrgData>> restored;
    RecordSet orgs(organisations.schema());
    try {
        for (const Json &o : in.at("organisations")) {
            const std::string id = o.at("id");
            orgs.insert(o);
            // Every listed organisation needs an entry under data, and its restored feed clock
            // starts at the current time.
            restored[id] = orgFromSnapshot(id, in.at("data").at(id), nowMs());
        }
    } catch (const Json::exception &) {
        fail(400, "The backup archive is damaged or incomplete");
    }
    organisations = std::move(orgs);
    m_data = std::move(restored);
    m_sampleIndex.clear();
    grants.clear();
    // Grants are kept only if they name an existing account and a restored organisation; others
    // are dropped without error.
    for (const Json &g : in.value("grants", Json::array())) {
        if (g.is_object() && auth.byId(textOf(g, "user_id")) &&
            organisations.find(textOf(g, "organisation_id")))
            grants.push_back(g);
    }
    // If the demo organisation was not restored, the first restored one takes its place; with none
    // restored, demoOrgId is left as it was.
    if (!organisations.find(demoOrgId) && !organisations.all().empty())
        demoOrgId = organisations.all().front()["id"];
}
