/*
 * Derives a synthetic tag's whole history from the seed, the organisation index and the tag index.
 * makeProfile draws the type, position, name, reader, battery, thresholds, gaps and excursions.
 * The other functions compute reading times, values, alert state and alert records from that
 * profile on demand. Nothing is stored per reading, and noise is seeded per index, so the same
 * inputs always give the same series. Ids and EPCs come from separately salted streams and can be
 * computed without building the profile.
 */
#include "tag_profile.h"

#include "kit.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kPi = 3.14159265358979323846;

// Holds a type's drawing weight, its range of reading counts and the seconds between readings.
struct TypeTraits
{
    double weight;
    int minReadings;
    int maxReadings;
    int intervalS;
};

// Parallel to kTagTypes.
const TypeTraits kTraits[] = {
    {0.30, 20, 400, 900},   // TEMPERATURE: one reading per detection
    {0.25, 500, 6000, 300}, // TEMPERATURE_DATALOGGER
    {0.10, 100, 1500, 600}, // SENSOR_TAG
    {0.10, 100, 2000, 600}, // HUMIDITY
    {0.15, 0, 0, 0},        // GENERIC
    {0.10, 0, 0, 0},        // NFC
};

// Subtracts weights until x goes negative. For x = 0.62: after 0.30 it is 0.32, after 0.25 it is
// 0.07, after 0.10 it is −0.03, giving index 2. The final return covers rounding when x is near 1.
int drawType(Rng &rng)
{
    double x = rng.uniform(0, 1);
    for (int i = 0; i < 6; ++i) {
        x -= kTraits[i].weight;
        if (x < 0)
            return i;
    }
    return 0;
}

bool measures(int typeIndex)
{
    return typeIndex <= 3;
}

} // namespace

std::string tagIdFor(const OrgContext &ctx, int index)
{
    // Salts of +1000 for ids and +2000 for EPCs keep these streams apart from the profile stream,
    // which uses the bare organisation index.
    Rng rng(mixSeed(ctx.seed, std::uint64_t(ctx.orgIndex) + 1000, std::uint64_t(index)));
    return uuidFrom(rng);
}

std::string epcFor(const OrgContext &ctx, int index)
{
    Rng rng(mixSeed(ctx.seed, std::uint64_t(ctx.orgIndex) + 2000, std::uint64_t(index)));
    // Prefix, a serial that keeps every EPC of the organisation distinct, then random digits.
    return ctx.theme->epcPrefix + hexText(std::uint64_t(index), 6) + hexText(rng.next(), 12);
}

TagProfile makeProfile(const OrgContext &ctx, int index)
{
    TagProfile p;
    p.index = index;
    p.seed = mixSeed(ctx.seed, std::uint64_t(ctx.orgIndex), std::uint64_t(index));
    Rng rng(p.seed);
    p.id = tagIdFor(ctx, index);
    p.epc = epcFor(ctx, index);
    // Every value below comes from one stream, so changing the order or number of draws changes
    // all later values for the tag.
    p.typeIndex = drawType(rng);
    const TypeTraits &t = kTraits[p.typeIndex];

    // Only the first locatedTags indices get coordinates.
    p.located = index < ctx.locatedTags;
    const int cityIndex = rng.below(int(ctx.theme->cities.size()));
    const City &city = ctx.theme->cities[size_t(cityIndex)];
    if (p.located) {
        // Most tags sit in a few sites per city; the rest are spread over the metro area.
        const bool atSite = rng.chance(0.6);
        const double spread = atSite ? 0.004 : 0.06;
        // A site is offset by −1, 0 or +1 steps of 0.03° latitude and 0.05° longitude, then tags
        // scatter with a deviation of 0.004°. Metro-area tags scatter by 0.06°. Longitude spread
        // is 1.6 times larger in both cases.
        const double siteLat = city.lat + (atSite ? (rng.below(3) - 1) * 0.03 : 0);
        const double siteLon = city.lon + (atSite ? (rng.below(3) - 1) * 0.05 : 0);
        p.lat = siteLat + rng.normal() * spread;
        p.lon = siteLon + rng.normal() * spread * 1.6;
    } else {
        p.zeroPosition = rng.chance(0.3);
    }

    const std::string &good = rng.pick(ctx.theme->goods);
    // Index 7 in a theme city, for example, gives "Oslo vaccine crate 1007".
    p.name = city.name + " " + good + " " + std::to_string(1000 + index);
    // Readers are laid out city by city in turn: pick one of this tag's city.
    const int cities = int(ctx.theme->cities.size());
    // Reader k belongs to city k mod cities. With 4 cities and 10 readers, perCity is 2, so a tag
    // in city 1 gets reader 1 or 5. min clamps the index when there are fewer readers than cities.
    const int perCity = std::max(1, int(ctx.readerNames.size()) / cities);
    p.readerIndex =
        std::min(int(ctx.readerNames.size()) - 1, cityIndex + cities * rng.below(perCity));
    p.enabled = !rng.chance(0.05);
    // 90% of tags are seen. Cubing a uniform draw skews toward recent times: u = 0.5 gives 0.125 ×
    // 30 = 3.75 days back, minus up to an hour. Unseen tags keep the default lastSeenMs, which
    // readingCount treats as unseen when it is negative.
    if (rng.chance(0.9))
        p.lastSeenMs = ctx.anchorMs - qint64(std::pow(rng.uniform(0, 1), 3) * 30 * 86400e3) -
                       rng.below(3600) * 1000;
    // Type 5 never gets a battery. Other types get one 92% of the time, between 2300 and 3299.
    // Values below 2450 raise the low-battery alert.
    if (p.typeIndex != 5 && rng.chance(0.92))
        p.battery = 2300 + rng.below(1000);
    p.lowBatteryAlert = p.battery && *p.battery < 2450;
    p.lowBatteryAcknowledged = rng.chance(0.5);

    if (measures(p.typeIndex)) {
        p.intervalS = t.intervalS;
        p.readingCount =
            p.lastSeenMs < 0 ? 0 : t.minReadings + rng.below(t.maxReadings - t.minReadings);
        // Humidity uses a base of 45 ± 5 with thresholds of 30 to 70. Other measuring types are
        // frozen 20% of the time (around −20, limits −25 to −15) and chilled otherwise (around 5,
        // limits 2 to 8).
        if (p.typeIndex == 3) {
            p.base = 45 + rng.uniform(-5, 5);
            p.amplitude = 6;
            p.minThreshold = 30;
            p.maxThreshold = 70;
        } else {
            const bool frozen = rng.chance(0.2);
            p.base = frozen ? -20 + rng.uniform(-2, 2) : 5 + rng.uniform(-1, 1);
            p.amplitude = rng.uniform(0.3, 1.5);
            p.minThreshold = frozen ? -25.0 : 2.0;
            p.maxThreshold = frozen ? -15.0 : 8.0;
        }
        if (p.readingCount > 20 && rng.chance(0.3)) {
            const int n = 1 + rng.below(2);
            for (int g = 0; g < n; ++g)
                p.gaps.emplace_back(rng.below(p.readingCount - 1), 7200 + rng.below(36000));
        }
        if (p.readingCount > 20 && rng.chance(0.35)) {
            const int n = 1 + rng.below(3);
            for (int e = 0; e < n; ++e) {
                Excursion x;
                // With 400 readings the length is 3 plus below(20), so 3 to 22. The start keeps
                // the excursion inside the series.
                x.length = 3 + rng.below(std::max(4, p.readingCount / 20));
                x.start = rng.below(std::max(1, p.readingCount - x.length));
                x.delta = (rng.chance(0.75) ? 1 : -1) * (p.amplitude + rng.uniform(3, 9));
                x.acknowledged = rng.chance(0.6);
                p.excursions.push_back(x);
            }
            if (rng.chance(0.25)) {
                // The last excursion is still going on: the tag is in alert.
                Excursion &last = p.excursions.back();
                // Extending the last excursion to the final reading makes start + length equal
                // readingCount, which alertActive and profileAlerts treat as ongoing.
                last.start = std::max(0, p.readingCount - last.length);
                last.length = p.readingCount - last.start;
                last.acknowledged = rng.chance(0.3);
            }
        }
    }

    if (alertActive(p)) {
        p.state = "ALERT";
    } else {
        static const std::vector<std::string> kMeasuring = {"LOGGING", "LOGGING",  "ARMED",
                                                            "READY",   "FINISHED", "BAP_MODE"};
        static const std::vector<std::string> kOthers = {"NEW",   "SLEEP",   "STANDBY",
                                                         "READY", "INVALID", "FINISHED"};
        // LOGGING appears twice in kMeasuring, so it is drawn twice as often. Tags without
        // readings draw from kOthers.
        p.state =
            measures(p.typeIndex) && p.readingCount > 0 ? rng.pick(kMeasuring) : rng.pick(kOthers);
    }
    return p;
}

const std::string &typeOf(const TagProfile &p)
{
    return kTagTypes[size_t(p.typeIndex)];
}

std::optional<std::string> unitOf(const TagProfile &p)
{
    if (p.typeIndex == 3)
        return "%RH";
    if (measures(p.typeIndex))
        return "°C";
    return std::nullopt;
}

bool alertActive(const TagProfile &p)
{
    for (const Excursion &x : p.excursions) {
        // An ongoing excursion raises an alert only while unacknowledged. An unacknowledged low
        // battery counts as well.
        if (x.start + x.length >= p.readingCount && !x.acknowledged)
            return true;
    }
    return p.lowBatteryAlert && !p.lowBatteryAcknowledged;
}

std::optional<std::string> alertTypeOf(const TagProfile &p)
{
    for (const Excursion &x : p.excursions) {
        // Unlike alertActive, acknowledgement is ignored here. The first ongoing excursion takes
        // precedence over a low battery.
        if (x.start + x.length >= p.readingCount)
            return x.delta > 0 ? "TEMPERATURE_HIGH" : "TEMPERATURE_LOW";
    }
    if (p.lowBatteryAlert)
        return "LOW_BATTERY";
    return std::nullopt;
}

qint64 readingTime(const TagProfile &p, int i)
{
    qint64 extra = 0;
    for (const auto &[after, seconds] : p.gaps) {
        if (i > after)
            extra += seconds;
    }
    qint64 totalExtra = 0;
    for (const auto &gap : p.gaps)
        totalExtra += gap.second;
    // Every gap sits after a reading below the last, so the last reading gets all of totalExtra
    // and lands exactly on lastSeenMs. For example, with 3 readings, 300 s apart and one 7200 s
    // gap after reading 0, reading 1 falls at lastSeen − 300 s and reading 2 at lastSeen.
    const qint64 first =
        p.lastSeenMs - (qint64(p.readingCount - 1) * p.intervalS + totalExtra) * 1000;
    return first + (qint64(i) * p.intervalS + extra) * 1000;
}

double readingValue(const TagProfile &p, int i)
{
    const double t = double(readingTime(p, i)) / 1000.0;
    Rng noise(mixSeed(p.seed, 77, std::uint64_t(i)));
    // A daily sine (period 86400 s) plus noise with 0.15 deviation, seeded by the reading index so
    // that a value is the same on every call.
    double v = p.base + p.amplitude * std::sin(2 * kPi * t / 86400.0) + noise.normal() * 0.15;
    for (const Excursion &x : p.excursions) {
        if (i >= x.start && i < x.start + x.length) {
            // Rise into the excursion and fall back out of it rather than jump.
            const int into = std::min(i - x.start + 1, x.start + x.length - i);
            v += x.delta * std::min(1.0, into / 2.0);
        }
    }
    return std::round(v * 100.0) / 100.0;
}

Json profileAlerts(const TagProfile &p)
{
    Json out = Json::array();
    // Alert ids have their own salted stream, so they stay the same however often the alerts are
    // listed.
    Rng ids(mixSeed(p.seed, 99));
    for (const Excursion &x : p.excursions) {
        const bool ongoing = x.start + x.length >= p.readingCount;
        // The peak is the second reading of the excursion, or its only one when the length is 1.
        const int peak = x.start + std::min(x.length - 1, 1);
        const qint64 raised = readingTime(p, x.start);
        Json a;
        a["id"] = uuidFrom(ids);
        a["tag_id"] = p.id;
        a["alert_type"] = x.delta > 0 ? "TEMPERATURE_HIGH" : "TEMPERATURE_LOW";
        a["severity"] = std::abs(x.delta) > 6 ? "critical" : "warning";
        a["triggered_at"] = isoTime(raised);
        // An excursion counts as resolved at the reading after its end, and an acknowledgement is
        // dated 15 minutes after the alert was raised.
        a["resolved_at"] =
            ongoing ? Json(nullptr) : Json(isoTime(readingTime(p, x.start + x.length)));
        a["acknowledged_at"] = x.acknowledged ? Json(isoTime(raised + 900'000)) : Json(nullptr);
        a["trigger_value"] = readingValue(p, peak);
        a["threshold_value"] =
            x.delta > 0 ? Json(p.maxThreshold.value_or(0)) : Json(p.minThreshold.value_or(0));
        a["notes"] = x.acknowledged ? Json("Checked by the site operator") : Json(nullptr);
        out.push_back(std::move(a));
    }
    if (p.lowBatteryAlert) {
        // The battery alert is dated 3 days before the last sighting, or 3 days before time zero
        // when the tag was never seen. It is never resolved. lowBatteryAlert is set only when a
        // battery value exists.
        const qint64 raised = (p.lastSeenMs > 0 ? p.lastSeenMs : qint64(0)) - 3 * 86400e3;
        Json a;
        a["id"] = uuidFrom(ids);
        a["tag_id"] = p.id;
        a["alert_type"] = "LOW_BATTERY";
        a["severity"] = "info";
        a["triggered_at"] = isoTime(raised);
        a["resolved_at"] = nullptr;
        a["acknowledged_at"] =
            p.lowBatteryAcknowledged ? Json(isoTime(raised + 3600'000)) : Json(nullptr);
        a["trigger_value"] = *p.battery;
        a["threshold_value"] = 2450;
        a["notes"] = nullptr;
        out.push_back(std::move(a));
    }
    return out;
}
