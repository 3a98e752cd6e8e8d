/*
 * Builds the JSON tag record the tag endpoints answer from a TagProfile and its OrgContext. Core
 * fields are copied from the profile or derived through typeOf, unitOf, alertActive and
 * alertTypeOf, while asset details come from a separate Rng seeded from the tag's own seed, so the
 * same tag always yields the same record. Any absent value becomes JSON null.
 */
#include "kit.h"
#include "tag_profile.h"

#include <cmath>

namespace {

// Present strings become JSON strings; absent ones become null.
Json opt(const std::optional<std::string> &v)
{
    return v ? Json(*v) : Json(nullptr);
}

// Rounds to six decimal places, so 51.5074123 becomes 51.507412.
double round6(double v)
{
    return std::round(v * 1e6) / 1e6;
}

} // namespace

Json tagJson(const OrgContext &ctx, const TagProfile &p)
{
    // Asset details draw from their own stream so the core profile stays stable.
    Rng rng(mixSeed(p.seed, 55));
    // Every later draw depends on this one and on call order. Because && short-circuits, the
    // chance calls below only consume draws when hasAsset holds, so adding or reordering a draw
    // changes every field after it.
    const bool hasAsset = rng.chance(0.7);
    Json t;
    t["id"] = p.id;
    t["name"] = p.name;
    t["epcid"] = p.epc;
    t["tag_type"] = typeOf(p);
    t["state"] = p.state;
    t["unit"] = opt(unitOf(p));
    t["battery_status"] = p.battery ? Json(*p.battery) : Json(nullptr);
    t["min_threshold"] = p.minThreshold ? Json(*p.minThreshold) : Json(nullptr);
    t["max_threshold"] = p.maxThreshold ? Json(*p.maxThreshold) : Json(nullptr);
    t["alert_active"] = alertActive(p);
    t["alert_type"] = opt(alertTypeOf(p));
    t["reading_count"] = p.readingCount;
    // A lastSeenMs of -1 means never seen, so the time and the reader name are both null;
    // otherwise readerIndex must index readerNames.
    t["last_seen_at"] = p.lastSeenMs >= 0 ? Json(isoTime(p.lastSeenMs)) : Json(nullptr);
    t["last_seen_by_reader_name"] =
        p.lastSeenMs >= 0 ? Json(ctx.readerNames[size_t(p.readerIndex)]) : Json(nullptr);
    t["chip_type"] = rng.chance(0.9) ? Json(rng.pick(kChipTypes)) : Json(nullptr);
    // The emptiness checks mean pick is never called on an empty list.
    t["sku"] = hasAsset && !ctx.skuValues.empty() ? Json(rng.pick(ctx.skuValues)) : Json(nullptr);
    t["category"] =
        hasAsset && !ctx.categoryNames.empty() ? Json(rng.pick(ctx.categoryNames)) : Json(nullptr);
    t["enabled"] = p.enabled;
    t["description"] = hasAsset ? Json("Tracked " + rng.pick(ctx.theme->goods)) : Json(nullptr);
    // The serial is 100000 plus below(900000), so a draw of 42 gives SN-100042.
    t["serial_number"] =
        hasAsset ? Json("SN-" + std::to_string(100000 + rng.below(900000))) : Json(nullptr);
    t["location_building"] = hasAsset ? Json(rng.pick(kBuildings)) : Json(nullptr);
    t["location_floor"] =
        hasAsset && rng.chance(0.7) ? Json(std::to_string(rng.below(4))) : Json(nullptr);
    t["location_zone"] = hasAsset ? Json(rng.pick(kZones)) : Json(nullptr);
    t["location_room"] = hasAsset && rng.chance(0.4)
                             ? Json("R" + std::to_string(100 + rng.below(300)))
                             : Json(nullptr);
    t["assigned_to"] = hasAsset && rng.chance(0.6) ? Json(rng.pick(kPeople)) : Json(nullptr);
    // The date is a whole number of days before the anchor, at 86400'000 milliseconds per day.
    t["acquisition_date"] = hasAsset
                                ? Json(isoTime(ctx.anchorMs - qint64(rng.below(1500)) * 86400'000))
                                : Json(nullptr);
    t["asset_value"] =
        hasAsset ? Json(std::round(rng.uniform(80, 25000) * 100) / 100) : Json(nullptr);
    t["asset_status"] = hasAsset ? Json(rng.pick(kAssetStatuses)) : Json(nullptr);
    t["notes"] =
        hasAsset && rng.chance(0.2) ? Json("Handle with care; keep upright") : Json(nullptr);
    if (p.located) {
        t["last_lat"] = round6(p.lat);
        t["last_lon"] = round6(p.lon);
    } else {
        // Unlocated tags report 0/0 when zeroPosition is set, and null otherwise.
        t["last_lat"] = p.zeroPosition ? Json(0.0) : Json(nullptr);
        t["last_lon"] = p.zeroPosition ? Json(0.0) : Json(nullptr);
    }
    const std::string &templateId = ctx.templateIdByType[size_t(p.typeIndex)];
    // An empty template id for the tag's type is reported as null.
    t["tag_template_id"] = templateId.empty() ? Json(nullptr) : Json(templateId);
    t["organisation_id"] = ctx.orgId;
    return t;
}
