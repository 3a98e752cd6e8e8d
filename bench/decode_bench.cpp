// Reading tag replies: bare JSON parsing against parsing plus decoding into Tag records, for one
// list page and for the tag map's bulk reply.
#include <benchmark/benchmark.h>

#include "models/models.h"

#include <QList>

#include <cstdio>
#include <string>

namespace {

// A realistic tag object: all 28 members the record reads, in the server's order, the asset
// details filled on one tag in four (null on the others), and the keys the record ignores.
std::string tagJson(int i)
{
    // Ten states, picked per tag by (h >> 3) % 10; kTypes below has six, picked by h % 6.
    static const char *kStates[] = {"NEW",      "SLEEP",   "STANDBY",  "READY",   "ARMED",
                                    "BAP_MODE", "LOGGING", "FINISHED", "INVALID", "ALERT"};
    static const char *kTypes[] = {
        "TEMPERATURE", "TEMPERATURE_DATALOGGER", "SENSOR_TAG", "HUMIDITY", "GENERIC", "NFC"};
    // Unsigned multiplication wraps modulo 2^32, so h is a fixed scramble of i: the same i always
    // yields the same fields, while neighbouring tags differ.
    const unsigned h = unsigned(i) * 2654435761u;
    char buf[2048];
    // The first part ends with a comma and no closing brace; n, the count of characters written,
    // is where one of the two tails below starts and closes the object.
    int n = std::snprintf(
        buf, sizeof buf,
        R"({"id":"%u","organisation_id":"7","name":"Cold room %u","epcid":"E2801160600002%010X",)"
        R"("tag_type":"%s","state":"%s","unit":"°C","battery_status":%u,"min_threshold":%d.5,)"
        R"("max_threshold":%d.0,"alert_active":%s,"reading_count":%u,)"
        R"("last_seen_at":"2024-05-%02uT%02u:%02u:%02u.%06uZ","last_lat":%u.%04u,)"
        R"("last_lon":-%u.%04u,"last_seen_by_reader_name":"Dock %u","chip_type":"EM4325",)",
        unsigned(i), unsigned(i), unsigned(i), kTypes[h % 6], kStates[(h >> 3) % 10],
        2500 + h % 700, -30 + int(h % 10), int(h % 8), (h & 16) ? "true" : "false", h % 100000,
        1 + h % 28, h % 24, h % 60, (h >> 7) % 60, h % 1000000, 40 + h % 10, h % 10000, 70 + h % 10,
        (h >> 5) % 10000, h % 12);
    // Tags 0, 4, 8 and so on carry asset details, so tag 0 is always among them.
    if (i % 4 == 0) {
        std::snprintf(
            buf + n, sizeof buf - size_t(n),
            R"("sku":"0401234500%04u","category":"Cold chain","enabled":%s,)"
            R"("description":"Pallet sensor, aisle %u","serial_number":"SN-%07u",)"
            R"("location_building":"B%u","location_floor":"%u","location_zone":"North",)"
            R"("location_room":"R%03u","assigned_to":"Operations","acquisition_date":"2023-%02u-%02u",)"
            R"("asset_value":%u.%02u,"asset_status":"in use","notes":"Seal checked"})",
            h % 10000, (h & 32) ? "true" : "false", h % 40, unsigned(i), h % 6, h % 5, h % 400,
            1 + h % 12, 1 + h % 28, h % 500, h % 100);
    } else {
        // Every asset key is null here except "enabled", which stays true.
        std::snprintf(
            buf + n, sizeof buf - size_t(n),
            R"("sku":null,"category":null,"enabled":true,"description":null,)"
            R"("serial_number":null,"location_building":null,"location_floor":null,)"
            R"("location_zone":null,"location_room":null,"assigned_to":null,)"
            R"("acquisition_date":null,"asset_value":null,"asset_status":null,"notes":null})");
    }
    // The NUL-terminated buffer becomes a std::string copy on return.
    return buf;
}

// Shape of the reply: for count 2, {"data":[tag0,tag1],"count":2}, with a comma before every
// element but the first.
std::string tagReply(int count)
{
    std::string out = "{\"data\":[";
    for (int i = 0; i < count; ++i) {
        if (i)
            out += ',';
        out += tagJson(i);
    }
    out += "],\"count\":" + std::to_string(count) + "}";
    return out;
}

// Both replies are built on the first call, whichever count is asked for, so their generation
// never falls inside a timed loop; any count other than 50 gets the bulk reply.
const std::string &reply(int count)
{
    static const std::string page = tagReply(50);
    static const std::string bulk = tagReply(120'000);
    return count == 50 ? page : bulk;
}

QList<Tag> decodeTags(const Json &reply)
{
    const Json &data = reply.at("data");
    QList<Tag> tags;
    // Reserving the array's size keeps the list from regrowing during decoding.
    tags.reserve(qsizetype(data.size()));
    for (const Json &element : data)
        tags.append(Tag::fromJson(element));
    return tags;
}

// Times the parse alone; DoNotOptimize keeps the result from being discarded, and
// SetBytesProcessed turns the reply size into a throughput figure.
void BM_Parse(benchmark::State &state)
{
    const std::string &bytes = reply(int(state.range(0)));
    for (auto _ : state) {
        Json j = Json::parse(bytes);
        benchmark::DoNotOptimize(j);
    }
    state.SetBytesProcessed(qint64(state.iterations()) * qint64(bytes.size()));
    state.counters["MB"] = double(bytes.size()) / 1e6;
}

void BM_ParseAndDecode(benchmark::State &state)
{
    const std::string &bytes = reply(int(state.range(0)));
    for (auto _ : state) {
        // The parsed Json is a temporary that lives until the end of this statement, so freeing it
        // is timed along with parsing and decoding.
        QList<Tag> tags = decodeTags(Json::parse(bytes));
        benchmark::DoNotOptimize(tags);
    }
    state.SetBytesProcessed(qint64(state.iterations()) * qint64(bytes.size()));
}

// Decoding alone, on an already parsed reply.
void BM_Decode(benchmark::State &state)
{
    // The reply is parsed once before the loop, so only decoding and freeing the list are timed.
    const Json parsed = Json::parse(reply(int(state.range(0))));
    for (auto _ : state) {
        QList<Tag> tags = decodeTags(parsed);
        benchmark::DoNotOptimize(tags);
    }
}

} // namespace

// Each benchmark runs once on the 50-tag page and once on the 120,000-tag reply, chosen through
// reply().
BENCHMARK(BM_Parse)->Arg(50)->Arg(120'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseAndDecode)->Arg(50)->Arg(120'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Decode)->Arg(50)->Arg(120'000)->Unit(benchmark::kMillisecond);
