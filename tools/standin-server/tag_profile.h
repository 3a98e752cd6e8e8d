#pragma once

#include "http_types.h"
#include "sample_pools.h"

#include <optional>
#include <string>
#include <vector>

// What every generated record of one organisation shares: its seed, its clock anchor and the
// names its tags refer to.
struct OrgContext
{
    std::uint64_t seed = 0;
    int orgIndex = 0;
    std::string orgId;
    qint64 anchorMs = 0;
    const OrgTheme *theme = nullptr;
    int locatedTags = 0;
    int totalTags = 0;
    std::vector<std::string> readerNames;
    std::vector<std::string> templateIdByType; // parallel to kTagTypes
    std::vector<std::string> skuValues;
    std::vector<std::string> categoryNames;
};

// A temperature excursion over readings [start, start + length).
struct Excursion
{
    int start = 0;
    int length = 0;
    double delta = 0;
    bool acknowledged = false;
};

// Everything about one generated tag, drawn from its own seed: the record, its readings series
// and its alerts are all derived from this, so nothing has to be stored until it changes.
struct TagProfile
{
    int index = 0;
    std::uint64_t seed = 0;
    std::string id;
    std::string name;
    std::string epc;
    int typeIndex = 0;
    std::string state;
    std::optional<int> battery;
    std::optional<double> minThreshold;
    std::optional<double> maxThreshold;
    bool located = false;
    bool zeroPosition = false; // unlocated tags that report 0/0 instead of null
    double lat = 0;
    double lon = 0;
    qint64 lastSeenMs = -1;
    int readerIndex = 0;
    bool enabled = true;
    // Readings: `count` values every `intervalS` seconds ending at `lastSeenMs`, with gaps.
    int readingCount = 0;
    int intervalS = 300;
    double base = 4;
    double amplitude = 1;
    std::vector<std::pair<int, int>> gaps; // (after reading index, extra seconds)
    std::vector<Excursion> excursions;
    bool lowBatteryAlert = false;
    bool lowBatteryAcknowledged = false;
};

TagProfile makeProfile(const OrgContext &ctx, int index);
std::string tagIdFor(const OrgContext &ctx, int index);
std::string epcFor(const OrgContext &ctx, int index);

const std::string &typeOf(const TagProfile &p);
std::optional<std::string> unitOf(const TagProfile &p);
bool alertActive(const TagProfile &p);
std::optional<std::string> alertTypeOf(const TagProfile &p);

// The full tag record as the tag endpoints answer it.
Json tagJson(const OrgContext &ctx, const TagProfile &p);

// Reading i (0 the oldest): its time and value.
qint64 readingTime(const TagProfile &p, int i);
double readingValue(const TagProfile &p, int i);

// The alerts the series raised, in trigger order.
Json profileAlerts(const TagProfile &p);
