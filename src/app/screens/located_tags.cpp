/*
 * Fetches an organisation's mapped tags and computes, once per load, each tag's position and
 * lower-cased name and EPC in vectors parallel to the tag list. Map redraws and filtering then
 * read these by index instead of recomputing them.
 */
#include "screens/located_tags.h"

#include "api/api_client.h"
#include "api/worker_step.h"
#include "models/tag_text_match.h"

LocatedTags LocatedTags::prepare(QList<MapTag> tags)
{
    LocatedTags out;
    const size_t n = size_t(tags.size());
    out.positions.reserve(n);
    out.lowerNames.reserve(n);
    out.lowerEpcs.reserve(n);
    for (const MapTag &t : tags) {
        out.positions.push_back({t.lat, t.lon});
        out.lowerNames.push_back(t.name.toLower());
        out.lowerEpcs.push_back(t.epcid.toLower());
    }
    out.tags = std::move(tags);
    return out;
}

bool LocatedTags::matches(int index, const QString &lowerQuery) const
{
    // The index must be below size(); all three vectors line up with tags by index.
    return lowerTagTextMatches(lowerNames[size_t(index)], lowerEpcs[size_t(index)], lowerQuery);
}

Future<LocatedTagsPtr> fetchLocatedTags(const ApiClient &client, const QString &organisationId)
{
    // The conversion runs in the worker step.
    return inWorker(client.tagsMap(organisationId), [](const QList<MapTag> &tags) {
        return LocatedTagsPtr(std::make_shared<const LocatedTags>(LocatedTags::prepare(tags)));
    });
}
