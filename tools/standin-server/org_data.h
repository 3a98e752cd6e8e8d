#pragma once

#include "records.h"
#include "tag_profile.h"

#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

struct TagEventRow
{
    std::string id;
    std::string tagId;
    std::string readerId;
    std::string text;
    double lat = 0;
    double lon = 0;
    qint64 ms = 0;
    Json data;
};

// One organisation's data. Generated tags stay virtual (rebuilt from their profile on every
// read) until a write or the live feed touches them; then their record lives in `overlay`.
// That keeps 120,000 tags per organisation to a few megabytes.
class OrgData
{
public:
    OrgContext ctx;

    // Tags.
    int tagCount() const;
    bool hasTag(const std::string &id) const;
    Json tag(const std::string &id) const;
    std::optional<TagProfile> profileOf(const std::string &id) const;
    // Newest created first, then the generated ones in their order; stop by returning false.
    void forEachTagId(const std::function<bool(const std::string &)> &visit) const;
    // The record of a tag made editable (kept from now on).
    Json &editableTag(const std::string &id);
    void addTag(Json record);
    void removeTag(const std::string &id);
    // The owner of an EPC, or empty.
    std::string epcOwner(const std::string &epc) const;
    void setEpc(const std::string &id, const std::string &oldEpc, const std::string &newEpc);
    // Latitude and longitude of a tag for the map, when it has a real position.
    std::optional<std::pair<double, double>> position(const std::string &id) const;

    // Readings (oldest first): the generated series followed by those the live feed added.
    int readingCount(const std::string &id) const;
    std::pair<qint64, double> reading(const std::string &id, int i) const;
    // Readings [begin, end) at once: the profile is built once, not per reading.
    std::vector<std::pair<qint64, double>> readings(const std::string &id, int begin,
                                                    int end) const;
    void appendReading(const std::string &id, qint64 ms, double value);

    Json alerts(const std::string &id) const;
    Json &editableAlerts(const std::string &id);

    std::vector<TagEventRow> events; // oldest first
    std::unordered_map<std::string, Json> bindings;

    RecordSet readers;
    RecordSet tagTemplates;
    RecordSet categories;
    RecordSet skus;
    RecordSet dppRecords;
    RecordSet passportTemplates;
    RecordSet manufacturers;
    RecordSet representatives;
    std::unordered_map<std::string, std::vector<Json>> readerCommands; // oldest first
    std::unordered_set<std::string> liveReaders; // readers the live feed keeps online
    qint64 lastTickMs = 0;

    // Generated tag storage.
    std::vector<std::string> generatedIds;
    std::unordered_map<std::string, int> generatedIndex;
    std::vector<char> deleted;
    int deletedCount = 0;
    std::vector<std::string> created; // oldest first
    std::unordered_map<std::string, Json> overlay;
    std::unordered_map<std::string, std::string> epcIndex;
    std::unordered_map<std::string, std::vector<std::pair<qint64, double>>> extraReadings;
    std::unordered_map<std::string, Json> alertOverlay;
};

// An organisation's sample data, generated from the seed. An organisation created at run time
// gets `OrgData` with no records instead.
std::unique_ptr<OrgData> generateOrg(std::uint64_t seed, int orgIndex, const std::string &orgId,
                                     qint64 anchorMs, int locatedTags);
std::unique_ptr<OrgData> emptyOrg(const std::string &orgId);

// Moves the live feed on to `now`: online readers report in and detect a few tags.
void advanceLiveFeed(OrgData &org, qint64 now);
