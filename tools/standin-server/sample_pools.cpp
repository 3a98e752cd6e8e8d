/*
 * Defines the fixed pools declared in sample_pools.h: three organisation themes, each with its
 * cities, coordinates and goods, and flat string lists for tag types and states, device models,
 * reader roles and states, chip types, people, buildings, zones, asset statuses and resource
 * types. Other code picks from these lists by index or at random. Their order and length therefore
 * matter wherever another table or an index is kept in parallel with them.
 */
#include "sample_pools.h"

const std::vector<OrgTheme> &orgThemes()
{
    // The function-local static is built once, on the first call, and the returned reference stays
    // valid for the rest of the process. Store's constructor reads indices 0 to 2, so this list
    // must keep at least three themes.
    static const std::vector<OrgTheme> themes = {
        {"Nordic Cold Chain",
         "Temperature-controlled storage and transport across Scandinavia",
         "passport.nordic-cold.example",
         "E28011",
         {{"Oslo", 59.9139, 10.7522},
          {"Stockholm", 59.3293, 18.0686},
          {"Copenhagen", 55.6761, 12.5683},
          {"Helsinki", 60.1699, 24.9384}},
         {"vaccine crate", "insulin pallet", "plasma box", "seafood tote", "dairy cage"}},
        {"Rhine Pharma Logistics",
         "GDP-certified pharmaceutical distribution along the Rhine",
         "dpp.rhine-pharma.example",
         "E28068",
         {{"Rotterdam", 51.9244, 4.4777},
          {"Cologne", 50.9375, 6.9603},
          {"Basel", 47.5596, 7.5886},
          {"Frankfurt", 50.1109, 8.6821}},
         {"biologics shipper", "reagent kit", "API drum", "blood sample rack",
          "clinical trial kit"}},
        {"Atlantic Fresh Foods",
         "Fresh produce sourcing and cold storage on the Iberian Atlantic coast",
         "passport.atlantic-fresh.example",
         "E2801A",
         {{"Lisbon", 38.7223, -9.1393},
          {"Porto", 41.1579, -8.6291},
          {"Madrid", 40.4168, -3.7038},
          {"Bordeaux", 44.8378, -0.5792}},
         {"berry tray", "fish box", "cheese wheel", "wine case", "herb crate"}},
    };
    return themes;
}

// The order is relied on elsewhere. tag_profile.cpp keeps a traits table parallel to this list,
// treats indices 0 to 3 as measuring types, index 3 as humidity and index 5 as a type drawn
// without a battery. Adding or reordering entries shifts those meanings. These pools are
// namespace-scope globals, unlike orgThemes, so code running during another file's static
// initialisation cannot rely on them being constructed yet.
const std::vector<std::string> kTagTypes = {
    "TEMPERATURE", "TEMPERATURE_DATALOGGER", "SENSOR_TAG", "HUMIDITY", "GENERIC", "NFC"};
// Every state string that makeProfile assigns appears in this list, and the tagUpdate schema uses
// it as the allowed values for "state".
const std::vector<std::string> kTagStates = {"NEW",      "SLEEP",   "STANDBY",  "READY",   "ARMED",
                                             "BAP_MODE", "LOGGING", "FINISHED", "INVALID", "ALERT"};
const std::vector<std::string> kDeviceModels = {"FX7500", "FX9600", "AR"};
const std::vector<std::string> kReaderRoles = {"INITIALIZER", "INVENTORY", "COLLECTOR", "MONITOR"};
const std::vector<std::string> kReaderStates = {"INVENTORY", "CONFIGURATION", "DATADUMP",
                                                "STANDBY",   "ERROR",         "MAINTENANCE"};
const std::vector<std::string> kChipTypes = {"Impinj M730",     "NXP UCODE 9",  "EM4325",
                                             "Axzon Magnus S3", "NXP NTAG 424", "Impinj M780"};
const std::vector<std::string> kPeople = {"Ingrid Berg",   "Lars Nilsen",   "Mette Holm",
                                          "Jonas Weber",   "Sofia Almeida", "Pieter de Vries",
                                          "Ana Ferreira",  "Eva Lindqvist", "Marco Rossi",
                                          "Clara Schmitt", "Tomas Novak",   "Nora Jensen"};
const std::vector<std::string> kBuildings = {"Warehouse A", "Warehouse B", "Cross-dock 1",
                                             "Distribution Centre", "Depot North"};
const std::vector<std::string> kZones = {"Cold room 1", "Cold room 2", "Freezer",
                                         "Ambient",     "Dispatch",    "Quarantine"};
const std::vector<std::string> kAssetStatuses = {"in_service", "in_transit", "in_storage",
                                                 "maintenance", "retired"};
// Store::applyRole grants permissions on seven of these types and leaves out "user" and "session".
const std::vector<std::string> kResourceTypes = {"organisation", "user",         "reader",
                                                 "tag",          "tag_template", "tag_reading",
                                                 "tag_event",    "session",      "item"};
