/*
 * Builds one organisation's sample data from a seed, so the same arguments always give the same
 * records. generateOrg starts from an empty OrgData, fills its context, then draws from one Rng in
 * a fixed order: readers, catalog (templates, categories, SKUs), passports, tag ids and EPCs,
 * events, command history. Because every step shares that generator, adding, removing or
 * reordering a draw shifts all later values. Later steps read what earlier ones stored: passports
 * use ctx.skuValues and the manufacturer and representative rows, events pick reader rows by
 * profile index, and command history uses liveReaders. Tag records are not stored here; only their
 * ids, index and EPC map are.
 */
#include "kit.h"
#include "org_data.h"
#include "reader_replies.h"

#include <algorithm>

namespace {

// A GTIN-14 with its check digit, as GS1 SKUs are written.
std::string gtin(std::uint64_t body13)
{
    // The modulo keeps at most 13 digits and the insert left-pads with zeros. Weights run 3,1,3,…
    // from the left. For example, body 1 gives "0000000000001", whose only nonzero digit sits at
    // even index 12, so the sum is 3 and the check digit is 7, giving "00000000000017".
    std::string digits = std::to_string(body13 % 10000000000000ull);
    digits.insert(0, 13 - digits.size(), '0');
    int sum = 0;
    for (int i = 0; i < 13; ++i)
        sum += (digits[size_t(i)] - '0') * (i % 2 == 0 ? 3 : 1);
    // The outer % 10 turns a sum that is already a multiple of 10 into check digit 0 rather than
    // 10.
    return digits + char('0' + (10 - sum % 10) % 10);
}

// Creates 20 readers. Each group of four consecutive readers shares a place name, number and map
// offset, while the city cycles with every reader.
void addReaders(OrgData &org, Rng &rng)
{
    static const std::vector<std::string> kPlaces = {"Dock door", "Cold room gate", "Dispatch arch",
                                                     "Receiving", "Freezer portal"};
    const OrgContext &ctx = org.ctx;
    for (int i = 0; i < 20; ++i) {
        const City &city = ctx.theme->cities[size_t(i % int(ctx.theme->cities.size()))];
        const std::string name =
            city.name + " " + kPlaces[size_t(i / 4 % 5)] + " " + std::to_string(i / 4 + 1);
        org.ctx.readerNames.push_back(name);
        // A reader is offline when i % 5 == 3 or i % 7 == 6. For example, reader 13 matches both
        // tests.
        const bool online = i % 5 != 3 && i % 7 != 6; // 13 of 20
        // The desired-state index is 0 when i % 3 == 0, 3 when i % 3 == 1 and 1 when i % 3 == 2.
        const std::string desired = kReaderStates[size_t(i % 3 == 0 ? 0 : (i % 3 == 1 ? 3 : 1))];
        Json r;
        r["id"] = uuidFrom(rng);
        r["name"] = name;
        r["device_model"] = kDeviceModels[size_t(i % 3)];
        r["desired_state"] = desired;
        // Offline readers report DISCONNECTED. Reader 4 is online but reports ERROR instead of its
        // desired state.
        r["observed_state"] = online ? (i == 4 ? "ERROR" : desired) : "DISCONNECTED";
        r["role"] = kReaderRoles[size_t(i % 4)];
        r["mac_address"] = i == 7 ? Json(nullptr)
                                  : Json("00:1A:2B:" + hexText(rng.next(), 2) + ":" +
                                         hexText(rng.next(), 2) + ":" + hexText(rng.next(), 2));
        // The offset i / 4 - 2 runs from -2 to 2, spreading the five groups around the city, with
        // a small random jitter on top.
        r["lat"] = city.lat + (i / 4 - 2) * 0.03 + rng.uniform(-0.003, 0.003);
        r["lon"] = city.lon + (i / 4 - 2) * 0.05 + rng.uniform(-0.003, 0.003);
        // Online readers were last seen under 100 s before the anchor, and reader 13 never. Other
        // offline readers were last seen between 6 minutes and about 40 days plus 6 minutes
        // earlier. Only the taken branch draws from rng, so the draw count depends on i.
        if (online)
            r["mqtt_last_seen"] = isoTime(ctx.anchorMs - rng.below(100) * 1000);
        else if (i == 13)
            r["mqtt_last_seen"] = nullptr;
        else
            r["mqtt_last_seen"] = isoTime(ctx.anchorMs - (6 * 60 + rng.below(40 * 86400)) * 1000ll);
        r["organisation_id"] = ctx.orgId;
        // Only online readers enter liveReaders, which the live feed and the command history both
        // consult.
        if (online)
            org.liveReaders.insert(r["id"].get<std::string>());
        org.readers.insert(std::move(r));
    }
}

void addCatalog(OrgData &org, Rng &rng)
{
    OrgContext &ctx = org.ctx;
    struct T
    {
        const char *name;
        int type;
        Json min, max;
        const char *unit;
        const char *prefix;
    };
    const std::vector<T> templates = {
        {"Cold chain 2–8 °C", 0, 2.0, 8.0, "°C", "CC-"},
        {"Data logger 2–8 °C", 1, 2.0, 8.0, "°C", "LOG-"},
        {"Multi-sensor", 2, 0.0, 30.0, "°C", "MS-"},
        {"Humidity 30–70 %", 3, 30.0, 70.0, "%RH", "HUM-"},
        {"Asset tracking", 4, nullptr, nullptr, nullptr, "ASSET-"},
        {"NFC seal", 5, nullptr, nullptr, nullptr, nullptr},
        {"Frozen −25 to −15 °C", 1, -25.0, -15.0, "°C", "FRZ-"},
        {"Controlled room 15–25 °C", 0, 15.0, 25.0, "°C", nullptr},
    };
    // Only the first template of each type is recorded. Types 0 and 1 each appear twice, so the
    // later frozen and controlled-room templates never become the type's template.
    ctx.templateIdByType.assign(kTagTypes.size(), std::string());
    for (size_t i = 0; i < templates.size(); ++i) {
        const T &t = templates[i];
        // Types 0 to 3 are the measuring ones. Non-measuring templates get null thresholds and
        // null temperature alerts.
        const bool measuring = t.type <= 3;
        Json r;
        r["id"] = uuidFrom(rng);
        r["name"] = t.name;
        r["tag_type"] = kTagTypes[size_t(t.type)];
        r["min_threshold"] = t.min;
        r["max_threshold"] = t.max;
        r["unit"] = t.unit ? Json(t.unit) : Json(nullptr);
        r["is_default"] = i == 0;
        r["auto_discovery_name_prefix"] = t.prefix ? Json(t.prefix) : Json(nullptr);
        r["alert_on_high_temperature"] = measuring ? Json(true) : Json(nullptr);
        // Type 3 (humidity) alerts on high values but not on low ones.
        r["alert_on_low_temperature"] = measuring ? Json(t.type != 3) : Json(nullptr);
        r["alert_on_low_battery"] = t.type == 5 ? Json(nullptr) : Json(true);
        // Type 5 always alerts on tamper and has no low-battery setting. Other templates alert on
        // tamper at even positions.
        r["alert_on_tamper"] = t.type == 5 ? Json(true) : Json(i % 2 == 0);
        r["warning_margin"] = measuring ? Json(0.5) : Json(nullptr);
        r["organisation_id"] = ctx.orgId;
        if (ctx.templateIdByType[size_t(t.type)].empty())
            ctx.templateIdByType[size_t(t.type)] = r["id"].get<std::string>();
        org.tagTemplates.insert(std::move(r));
    }
    const std::vector<std::string> categories = {
        "Pharmaceuticals", "Fresh produce", "Frozen goods", "Returnable transport items",
        "Lab samples",     "Spare parts",   "IT equipment", "Uncategorised"};
    for (size_t i = 0; i < categories.size(); ++i) {
        org.categories.insert({{"id", uuidFrom(rng)},
                               {"name", categories[i]},
                               {"is_default", i + 1 == categories.size()},
                               {"enabled", true},
                               {"organisation_id", ctx.orgId}});
        ctx.categoryNames.push_back(categories[i]);
    }
    for (int i = 0; i < 12; ++i) {
        // Each organisation's SKUs fall in its own block of 100000 above the base. Nothing stops
        // two SKUs of one organisation from drawing the same offset.
        const std::string value = gtin(7350000000000ull + std::uint64_t(ctx.orgIndex) * 100000 +
                                       std::uint64_t(rng.below(99999)));
        const std::string &good = ctx.theme->goods[size_t(i % int(ctx.theme->goods.size()))];
        org.skus.insert(
            {{"id", uuidFrom(rng)},
             {"value", value},
             {"label", i == 11 ? Json(nullptr) : Json(good + " (" + std::to_string(i + 1) + ")")},
             {"is_default", i == 0},
             {"enabled", true},
             {"organisation_id", ctx.orgId}});
        // addPassports reads the first ten of these values, so at least ten SKUs must exist before
        // it runs.
        ctx.skuValues.push_back(value);
    }
}

void addPassports(OrgData &org, Rng &rng)
{
    const OrgContext &ctx = org.ctx;
    const std::vector<std::string> makers = {"Polar Packaging AS", "ThermoSafe GmbH",
                                             "Iberia Crates S.A.", "Nordic Sensor Labs"};
    for (size_t i = 0; i < makers.size(); ++i) {
        const City &city = ctx.theme->cities[i % ctx.theme->cities.size()];
        org.manufacturers.insert(
            {{"id", uuidFrom(rng)},
             {"name", makers[i]},
             {"address", std::to_string(10 + i * 7) + " Industrial Road, " + city.name},
             {"email", i == 3 ? Json(nullptr)
                              : Json("compliance@maker" + std::to_string(i + 1) + ".example")},
             {"phone", "+47 22 00 0" + std::to_string(100 + i)},
             {"website", "https://maker" + std::to_string(i + 1) + ".example"},
             {"is_default", i == 0},
             {"organisation_id", ctx.orgId}});
    }
    const std::vector<std::string> reps = {
        "EU Compliance Partners B.V.", "Authorised Rep Services GmbH", "Conformité Europe SARL"};
    for (size_t i = 0; i < reps.size(); ++i) {
        org.representatives.insert(
            {{"id", uuidFrom(rng)},
             {"name", reps[i]},
             {"address",
              i == 2 ? Json(nullptr) : Json(std::to_string(1 + i) + " Rue de la Loi, Brussels")},
             {"email", "eu-rep" + std::to_string(i + 1) + "@reps.example"},
             {"phone", i == 1 ? Json(nullptr) : Json("+32 2 000 00 0" + std::to_string(i))},
             {"website", "https://reps.example/" + std::to_string(i + 1)},
             {"is_default", i == 0},
             {"organisation_id", ctx.orgId}});
    }
    static const std::vector<std::string> kMethods = {"ISO 14067", "GHG Protocol Product Standard",
                                                      "PEF 3.1"};
    for (size_t i = 0; i < 10; ++i) {
        // Uses the row positions of the four manufacturers and three representatives inserted just
        // above, in insertion order.
        const auto &maker = org.manufacturers.all()[i % 4];
        const auto &rep = org.representatives.all()[i % 3];
        org.dppRecords.insert(
            {{"id", uuidFrom(rng)},
             {"gs1_sku", ctx.skuValues[i]},
             {"product_description",
              "Reusable insulated " + ctx.theme->goods[i % ctx.theme->goods.size()]},
             {"product_manufacturer_id", maker["id"]},
             {"product_representative_id", i == 9 ? Json(nullptr) : rep["id"]},
             {"co2e_kg",
              i == 8 ? Json(nullptr) : Json(std::round(rng.uniform(0.4, 42) * 100) / 100)},
             {"co2e_methodology", i == 8 ? Json(nullptr) : Json(kMethods[i % 3])},
             {"repairability_score", i == 7 ? Json(nullptr) : Json(3 + rng.below(8))},
             {"repairability_notes",
              i % 3 == 0 ? Json("Replaceable lid seal and hinges") : Json(nullptr)},
             {"organisation_id", ctx.orgId}});
    }
    const std::vector<std::pair<std::string, std::string>> styles = {
        {"Standard passport", "#34A1DD"},
        {"Pharma GDP", "#2E7D32"},
        {"Seasonal campaign", "#C2185B"}};
    for (size_t i = 0; i < styles.size(); ++i) {
        org.passportTemplates.insert(
            {{"id", uuidFrom(rng)},
             {"name", styles[i].first},
             {"logo_url",
              "https://" + ctx.theme->dppHost + "/logo-" + std::to_string(i + 1) + ".png"},
             {"primary_color", styles[i].second},
             {"accent_color", i == 2 ? Json(nullptr) : Json("#FB923C")},
             {"font_family", i == 1 ? Json("IBM Plex Sans") : Json("Inter")},
             {"is_default", i == 0},
             {"auto_bind_tag_type", i == 1 ? Json("TEMPERATURE_DATALOGGER") : Json(nullptr)},
             {"auto_bind_chip_manufacturer", i == 1 ? Json("Impinj") : Json(nullptr)},
             {"organisation_id", ctx.orgId}});
    }
}

void addEvents(OrgData &org, Rng &rng)
{
    const OrgContext &ctx = org.ctx;
    const auto &readers = org.readers.all();
    // Events are built from each tag's regenerated profile. Tags with a negative lastSeenMs were
    // never seen and get no events.
    for (int i = 0; i < ctx.totalTags; ++i) {
        const TagProfile p = makeProfile(ctx, i);
        if (p.lastSeenMs < 0)
            continue;
        const std::string &readerId =
            readers[size_t(p.readerIndex)]["id"].get_ref<const std::string &>();
        auto add = [&](std::string text, qint64 ms, Json data) {
            // Tags without a real position get coordinates 0, 0.
            org.events.push_back({uuidFrom(rng), p.id, readerId, std::move(text),
                                  p.located ? p.lat : 0, p.located ? p.lon : 0, ms,
                                  std::move(data)});
        };
        add("Tag detected", p.lastSeenMs,
            {{"rssi", -40 - rng.below(35)}, {"antenna", 1 + rng.below(4)}});
        // Half of the tags get a second detection 1 to 48 hours before the last one.
        if (rng.chance(0.5))
            add("Tag detected", p.lastSeenMs - 3600'000 * (1 + rng.below(48)),
                {{"rssi", -40 - rng.below(35)}, {"antenna", 1 + rng.below(4)}});
        // Each excursion yields one event at its first reading, labelled by the sign of its delta.
        for (const Excursion &x : p.excursions) {
            add(x.delta > 0 ? "Temperature above threshold" : "Temperature below threshold",
                readingTime(p, x.start), {{"value", readingValue(p, x.start)}});
        }
        if (p.state != "NEW" && rng.chance(0.4))
            add("State changed to " + p.state, p.lastSeenMs - 86400'000 * (1 + rng.below(10)),
                nullptr);
        if (p.lowBatteryAlert)
            add("Battery low", p.lastSeenMs - 3 * 86400'000, {{"battery_mv", *p.battery}});
    }
    // A stable sort orders events oldest first while keeping generation order among equal
    // timestamps.
    std::stable_sort(org.events.begin(), org.events.end(),
                     [](const TagEventRow &a, const TagEventRow &b) { return a.ms < b.ms; });
}

void addCommandHistory(OrgData &org, Rng &rng)
{
    static const std::vector<std::string> kTypes = {"inventory", "status", "config", "reboot"};
    for (const Json &reader : org.readers.all()) {
        const std::string id = reader["id"].get<std::string>();
        const bool online = org.liveReaders.count(id) > 0;
        std::vector<Json> &history = org.readerCommands[id];
        // Each reader gets between 40 and 79 commands.
        const int n = 40 + rng.below(40);
        for (int k = 0; k < n; ++k) {
            // About 60% of commands are inventories, and the rest are spread evenly over the other
            // three types.
            const std::string &type = kTypes[size_t(rng.below(10) < 6 ? 0 : 1 + rng.below(3))];
            // Command k lies (n - k) × 3 hours before the anchor, minus up to an hour of jitter,
            // so the history runs oldest first and ends about 3 hours before the anchor.
            const qint64 at =
                org.ctx.anchorMs - qint64(n - k) * 3 * 3600'000 - rng.below(3600) * 1000;
            const int roll = rng.below(20);
            // Rolls 0 and 1 of 20 give FAILED and TIMEOUT, and anything else gives COMPLETED. An
            // offline reader's newest command becomes PENDING, and its roll is still drawn.
            std::string status = roll == 0 ? "FAILED" : (roll == 1 ? "TIMEOUT" : "COMPLETED");
            if (!online && k == n - 1)
                status = "PENDING";
            Json c;
            c["id"] = uuidFrom(rng);
            c["command_id"] = "cmd-" + hexText(rng.next(), 10);
            c["command_type"] = type;
            c["status"] = status;
            c["created_at"] = isoTime(at);
            // Finished commands complete 0.4 to 4.4 s after creation.
            c["completed_at"] =
                status == "PENDING" ? Json(nullptr) : Json(isoTime(at + 400 + rng.below(4000)));
            if (status == "COMPLETED")
                c["result"] = sampleCommandResult(org, reader, type, rng);
            else if (status == "PENDING")
                c["result"] = nullptr;
            else
                c["result"] = {{"error", status == "TIMEOUT" ? "Reader did not answer within 30 s"
                                                             : "Antenna 3 reported a VSWR fault"}};
            history.push_back(std::move(c));
        }
    }
}

} // namespace

std::unique_ptr<OrgData> generateOrg(std::uint64_t seed, int orgIndex, const std::string &orgId,
                                     qint64 anchorMs, int locatedTags)
{
    auto org = emptyOrg(orgId);
    OrgContext &ctx = org->ctx;
    ctx.seed = seed;
    ctx.orgIndex = orgIndex;
    ctx.anchorMs = anchorMs;
    // Themes cycle by organisation index.
    ctx.theme = &orgThemes()[size_t(orgIndex % int(orgThemes().size()))];
    ctx.locatedTags = locatedTags;
    // The generated set holds 300 more tags than are located.
    ctx.totalTags = locatedTags + 300;
    Rng rng(mixSeed(seed, std::uint64_t(orgIndex), 424242));
    addReaders(*org, rng);
    addCatalog(*org, rng);
    addPassports(*org, rng);

    org->generatedIds.reserve(size_t(ctx.totalTags));
    // Every generated tag starts not deleted, with one flag per index.
    org->deleted.assign(size_t(ctx.totalTags), 0);
    for (int i = 0; i < ctx.totalTags; ++i) {
        org->generatedIds.push_back(tagIdFor(ctx, i));
        org->generatedIndex.emplace(org->generatedIds.back(), i);
        // emplace keeps the first tag for a repeated EPC and leaves the existing entry in place.
        org->epcIndex.emplace(epcFor(ctx, i), org->generatedIds.back());
    }
    addEvents(*org, rng);
    addCommandHistory(*org, rng);
    // The live feed starts advancing from the anchor time.
    org->lastTickMs = anchorMs;
    return org;
}
