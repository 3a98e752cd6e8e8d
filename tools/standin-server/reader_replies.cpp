/*
 * Builds the JSON a reader returns for remote commands. The status reply reseeds its own Rng from
 * the organisation seed, a hash of the reader id and the current minute, so calls within one
 * minute repeat the same figures. The config reply depends only on reader fields. The inventory
 * reply scans tags through forEachTagId and draws from the caller's generator. sampleCommandResult
 * supplies the stored results used when generating command history.
 */
#include "reader_replies.h"

#include "kit.h"
#include "org_data.h"

Json readerStatusReply(const OrgData &org, const Json &reader, qint64 now)
{
    // std::hash results are fixed within one build but may differ between standard libraries, so
    // the figures can change across builds.
    Rng rng(mixSeed(org.ctx.seed, std::hash<std::string>{}(textOf(reader, "id")),
                    std::uint64_t(now / 60000)));
    return {{"reader_id", reader["id"]},
            {"name", reader["name"]},
            {"online", true},
            {"observed_state", reader["observed_state"]},
            {"desired_state", reader["desired_state"]},
            {"firmware", "3.21." + std::to_string(rng.below(20))},
            {"uptime_seconds", 3600 * (5 + rng.below(400))},
            {"cpu_percent", std::round(rng.uniform(3, 60) * 10) / 10},
            {"memory_free_mb", 80 + rng.below(300)},
            {"temperature_c", std::round(rng.uniform(31, 52) * 10) / 10},
            {"antennas",
             {{{"port", 1}, {"connected", true}},
              {{"port", 2}, {"connected", true}},
              {{"port", 3}, {"connected", rng.chance(0.8)}},
              {{"port", 4}, {"connected", false}}}},
            {"mqtt_last_seen", reader["mqtt_last_seen"]},
            {"checked_at", isoTime(now)}};
}

Json readerConfigReply(const Json &reader)
{
    // Falls back to the default model when the field is missing or not a string.
    const std::string model = textOf(reader, "device_model", "FX7500");
    // That model gets 8 ports and every other model gets 4. Ports 1 to 3 are enabled, and power
    // drops 1 dBm per port, for example 26 dBm on port 4.
    const int ports = model == "FX9600" ? 8 : 4;
    Json antennas = Json::array();
    for (int i = 1; i <= ports; ++i)
        antennas.push_back({{"port", i}, {"enabled", i <= 3}, {"transmit_power_dbm", 30.0 - i}});
    return {{"reader_id", reader["id"]},
            {"device_model", model},
            {"role", reader["role"]},
            {"desired_state", reader["desired_state"]},
            {"region", "ETSI EN 302 208"},
            {"session", 1},
            {"target", "A"},
            {"tari_us", 25},
            {"antennas", antennas},
            {"mqtt",
             {{"broker", "mqtts://broker.velt.local:8883"},
              {"topic", "velt/readers/" + textOf(reader, "id")},
              {"qos", 1}}}};
}

Json readerInventoryReply(const OrgData &org, const Json &reader, bool details, Rng &rng)
{
    const std::string name = textOf(reader, "name");
    Json data = Json::array();
    org.forEachTagId([&](const std::string &id) {
        const Json tag = org.tag(id);
        // Tags are matched to the reader by the name of the reader that last saw them, not by id.
        if (textOf(tag, "last_seen_by_reader_name") != name)
            return true;
        Json row = {
            {"epc", tag["epcid"]}, {"rssi", -38 - rng.below(40)}, {"antenna", 1 + rng.below(3)}};
        if (details) {
            row["name"] = tag["name"];
            row["temperature"] = nullptr;
            const int n = org.readingCount(id);
            // The newest reading is the last index, because readings are stored oldest first.
            if (n > 0)
                row["temperature"] = org.reading(id, n - 1).second;
            row["state"] = tag["state"];
            row["battery_mv"] = tag["battery_status"];
        }
        data.push_back(std::move(row));
        // Returning false stops the scan, so a reply holds at most 200 tags, taken in forEachTagId
        // order.
        return data.size() < 200;
    });
    // The count is taken before data is moved into the reply.
    const size_t n = data.size();
    return {{"reader_id", reader["id"]},
            {"data", std::move(data)},
            {"count", n},
            {"duration_ms", 900 + rng.below(2500)}};
}

Json sampleCommandResult(const OrgData &, const Json &reader, const std::string &type, Rng &rng)
{
    if (type == "inventory")
        return {{"tags_found", rng.below(60)}, {"duration_ms", 800 + rng.below(3000)}};
    if (type == "status")
        return {{"observed_state", reader["observed_state"]},
                {"cpu_percent", rng.below(70)},
                {"uptime_seconds", 3600 * rng.below(300)}};
    if (type == "config")
        return {{"device_model", reader["device_model"]}, {"session", 1}, {"antennas_enabled", 3}};
    // Any type other than the three above, not only reboot, gets this result.
    return {{"message", "Reboot scheduled"}};
}
