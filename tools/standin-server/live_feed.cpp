#include "kit.h"
#include "org_data.h"

#include <algorithm>

namespace {
constexpr qint64 kTickMs = 20'000;
constexpr qint64 kMaxTicks = 180; // an hour of catching up at most
} // namespace

// The feed is computed when the data is next read, not by a timer: each 20-second step since
// the last read is played in order, drawn from a seed of its own time, so the result does not
// depend on when clients happen to ask.
void advanceLiveFeed(OrgData &org, qint64 now)
{
    if (org.liveReaders.empty() || org.generatedIds.empty()) {
        org.lastTickMs = now;
        return;
    }
    qint64 step = org.lastTickMs / kTickMs + 1;
    const qint64 last = now / kTickMs;
    step = std::max(step, last - kMaxTicks + 1);
    std::vector<const Json *> online;
    for (const Json &r : org.readers.all()) {
        if (org.liveReaders.count(textOf(r, "id")))
            online.push_back(&r);
    }
    for (; step <= last; ++step) {
        const qint64 at = step * kTickMs;
        Rng rng(mixSeed(org.ctx.seed, std::uint64_t(org.ctx.orgIndex) + 5000, std::uint64_t(step)));
        for (Json &r : org.readers.all()) {
            if (org.liveReaders.count(textOf(r, "id")))
                r["mqtt_last_seen"] = isoTime(at - rng.below(8000));
        }
        if (online.empty())
            continue;
        const int detections = 1 + rng.below(3);
        for (int d = 0; d < detections; ++d) {
            const int index = rng.below(std::max(1, org.ctx.locatedTags));
            if (size_t(index) >= org.generatedIds.size() || org.deleted[size_t(index)])
                continue;
            const std::string &id = org.generatedIds[size_t(index)];
            const Json &reader = *online[size_t(rng.below(int(online.size())))];
            Json &tag = org.editableTag(id);
            if (!tag["enabled"].is_boolean() || !tag["enabled"].get<bool>())
                continue;
            tag["last_seen_at"] = isoTime(at);
            tag["last_seen_by_reader_name"] = reader["name"];
            Json data = {{"rssi", -40 - rng.below(35)}, {"antenna", 1 + rng.below(4)}};
            const int n = org.readingCount(id);
            if (n > 0) {
                const double value = org.reading(id, n - 1).second + rng.normal() * 0.2;
                org.appendReading(id, at, std::round(value * 100) / 100);
                data["value"] = std::round(value * 100) / 100;
            }
            const auto pos = org.position(id);
            org.events.push_back({freshId(), id, textOf(reader, "id"), "Tag detected",
                                  pos ? pos->first : 0, pos ? pos->second : 0, at,
                                  std::move(data)});
        }
    }
    org.lastTickMs = now;
}
