/*
 * Declares the City and OrgTheme records and the shared word pools. orgThemes() hands out a static
 * list built on first use, while the other pools are extern constants defined in sample_pools.cpp.
 */
#pragma once

#include <string>
#include <vector>

// The fixed word pools the sample data draws from.
struct City
{
    std::string name;
    double lat;
    double lon;
};

struct OrgTheme
{
    std::string name;
    std::string description;
    std::string dppHost;
    // epcFor prepends this text verbatim to every generated EPC, ahead of the tag's serial and
    // random hex text.
    std::string epcPrefix;
    std::vector<City> cities;
    std::vector<std::string> goods;
};

const std::vector<OrgTheme> &orgThemes();

extern const std::vector<std::string> kTagTypes;
extern const std::vector<std::string> kTagStates;
extern const std::vector<std::string> kDeviceModels;
extern const std::vector<std::string> kReaderRoles;
extern const std::vector<std::string> kReaderStates;
extern const std::vector<std::string> kChipTypes;
extern const std::vector<std::string> kPeople;
extern const std::vector<std::string> kBuildings;
extern const std::vector<std::string> kZones;
extern const std::vector<std::string> kAssetStatuses;
extern const std::vector<std::string> kResourceTypes;
