/*
 * Holds one organisation's tags in two layers. Generated tags are computed on demand from the
 * context and their index in generatedIds. overlay holds JSON records for created tags and for
 * generated tags copied on their first edit. deleted flags removed generated tags but keeps every
 * index in place, and created lists added tags in order. Readings and alerts follow the same
 * layering: a profile's readings come first, extraReadings are appended after them, and alerts are
 * computed until editableAlerts copies them. epcIndex maps each EPC to its tag id and is kept in
 * step by addTag, removeTag and setEpc.
 */
#include "org_data.h"

#include "kit.h"
#include "schemas.h"

#include <algorithm>

int OrgData::tagCount() const
{
    // Generated tags minus deleted ones, plus created ones; for example, 1500 generated, 3 deleted
    // and 2 created give 1499.
    return int(created.size()) + int(generatedIds.size()) - deletedCount;
}

bool OrgData::hasTag(const std::string &id) const
{
    if (overlay.count(id))
        return true;
    auto it = generatedIndex.find(id);
    return it != generatedIndex.end() && !deleted[size_t(it->second)];
}

Json OrgData::tag(const std::string &id) const
{
    auto o = overlay.find(id);
    if (o != overlay.end())
        return o->second;
    // An id found in neither overlay nor generatedIndex makes at() throw std::out_of_range.
    return tagJson(ctx, makeProfile(ctx, generatedIndex.at(id)));
}

std::optional<TagProfile> OrgData::profileOf(const std::string &id) const
{
    auto it = generatedIndex.find(id);
    if (it == generatedIndex.end() || deleted[size_t(it->second)])
        return std::nullopt;
    return makeProfile(ctx, it->second);
}

void OrgData::forEachTagId(const std::function<bool(const std::string &)> &visit) const
{
    // Created tags are visited first, newest first, then generated ones in index order; a false
    // return from visit stops the walk.
    for (auto it = created.rbegin(); it != created.rend(); ++it) {
        if (!visit(*it))
            return;
    }
    for (size_t i = 0; i < generatedIds.size(); ++i) {
        if (!deleted[i] && !visit(generatedIds[i]))
            return;
    }
}

Json &OrgData::editableTag(const std::string &id)
{
    auto o = overlay.find(id);
    if (o != overlay.end())
        return o->second;
    // Copy on write: the first edit stores the computed JSON in overlay, and later reads and edits
    // use that copy.
    return overlay[id] = tag(id);
}

void OrgData::addTag(Json record)
{
    const std::string id = record["id"].get<std::string>();
    epcIndex[textOf(record, "epcid")] = id;
    created.push_back(id);
    overlay[id] = std::move(record);
}

void OrgData::removeTag(const std::string &id)
{
    // The EPC is read before overlay is erased; afterwards tag() would fall back to the generated
    // record or throw.
    epcIndex.erase(textOf(tag(id), "epcid"));
    overlay.erase(id);
    extraReadings.erase(id);
    alertOverlay.erase(id);
    bindings.erase(id);
    auto g = generatedIndex.find(id);
    // A generated tag is only flagged, so every other index stays valid; a created tag is removed
    // from the list instead.
    if (g != generatedIndex.end()) {
        deleted[size_t(g->second)] = 1;
        ++deletedCount;
    } else {
        created.erase(std::remove(created.begin(), created.end(), id), created.end());
    }
    std::erase_if(events, [&](const TagEventRow &e) { return e.tagId == id; });
}

std::string OrgData::epcOwner(const std::string &epc) const
{
    auto it = epcIndex.find(epc);
    return it == epcIndex.end() ? std::string() : it->second;
}

void OrgData::setEpc(const std::string &id, const std::string &oldEpc, const std::string &newEpc)
{
    epcIndex.erase(oldEpc);
    epcIndex[newEpc] = id;
}

std::optional<std::pair<double, double>> OrgData::position(const std::string &id) const
{
    auto o = overlay.find(id);
    if (o == overlay.end()) {
        const TagProfile p = makeProfile(ctx, generatedIndex.at(id));
        if (!p.located)
            return std::nullopt;
        return std::make_pair(p.lat, p.lon);
    }
    const Json &lat = o->second["last_lat"];
    const Json &lon = o->second["last_lon"];
    if (!lat.is_number() || !lon.is_number())
        return std::nullopt;
    // A stored 0, 0 counts as no position, like a missing or non-numeric coordinate.
    if (lat.get<double>() == 0 && lon.get<double>() == 0)
        return std::nullopt;
    return std::make_pair(lat.get<double>(), lon.get<double>());
}

int OrgData::readingCount(const std::string &id) const
{
    auto p = profileOf(id);
    auto extra = extraReadings.find(id);
    return (p ? p->readingCount : 0) +
           (extra == extraReadings.end() ? 0 : int(extra->second.size()));
}

std::pair<qint64, double> OrgData::reading(const std::string &id, int i) const
{
    auto p = profileOf(id);
    const int generated = p ? p->readingCount : 0;
    // Indices below the profile's count are computed, and the rest come from extraReadings: with
    // 10 generated readings and 2 appended, i = 11 reads extraReadings[1]. A created or deleted
    // tag has no generated part.
    if (i < generated)
        return {readingTime(*p, i), readingValue(*p, i)};
    return extraReadings.at(id)[size_t(i - generated)];
}

std::vector<std::pair<qint64, double>> OrgData::readings(const std::string &id, int begin,
                                                         int end) const
{
    auto p = profileOf(id);
    const int generated = p ? p->readingCount : 0;
    std::vector<std::pair<qint64, double>> out;
    out.reserve(size_t(std::max(0, end - begin)));
    for (int i = begin; i < end; ++i) {
        if (i < generated)
            out.emplace_back(readingTime(*p, i), readingValue(*p, i));
        else
            out.push_back(extraReadings.at(id)[size_t(i - generated)]);
    }
    return out;
}

void OrgData::appendReading(const std::string &id, qint64 ms, double value)
{
    extraReadings[id].emplace_back(ms, value);
    // Writing the new count into the editable copy moves a generated tag into overlay.
    editableTag(id)["reading_count"] = readingCount(id);
}

Json OrgData::alerts(const std::string &id) const
{
    auto o = alertOverlay.find(id);
    if (o != alertOverlay.end())
        return o->second;
    auto p = profileOf(id);
    return p ? profileAlerts(*p) : Json::array();
}

Json &OrgData::editableAlerts(const std::string &id)
{
    auto o = alertOverlay.find(id);
    if (o != alertOverlay.end())
        return o->second;
    // Copy on write, as for tags: computed or empty alerts are stored on first edit.
    return alertOverlay[id] = alerts(id);
}

std::unique_ptr<OrgData> emptyOrg(const std::string &orgId)
{
    auto org = std::make_unique<OrgData>();
    org->ctx.orgId = orgId;
    org->ctx.theme = &orgThemes().front();
    // One empty template id per tag type, so lookups by type index stay inside the vector.
    org->ctx.templateIdByType.assign(kTagTypes.size(), std::string());
    org->readers = RecordSet(schemas::reader());
    org->tagTemplates = RecordSet(schemas::tagTemplate());
    org->categories = RecordSet(schemas::category());
    org->skus = RecordSet(schemas::sku());
    org->dppRecords = RecordSet(schemas::dppRecord());
    org->passportTemplates = RecordSet(schemas::passportTemplate());
    org->manufacturers = RecordSet(schemas::party());
    org->representatives = RecordSet(schemas::party());
    // The live feed counts its 20-second steps from this moment on.
    org->lastTickMs = nowMs();
    return org;
}
