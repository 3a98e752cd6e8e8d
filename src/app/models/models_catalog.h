#pragma once

#include "models/json.h"

#include <QString>

#include <optional>

// Records of the tag catalog: templates, categories and GS1 SKUs. Built once by fromJson from
// one JSON object and only read afterwards; fromJson throws TypeError when an optional text or
// flag member holds another JSON type.

// A reusable tag configuration with its alert switches.
struct TagTemplate
{
    QString id;
    QString name;
    std::optional<QString> tagType;
    std::optional<double> minThreshold;
    std::optional<double> maxThreshold;
    std::optional<QString> unit;
    bool isDefault = false;
    std::optional<QString> autoDiscoveryNamePrefix;
    // None means the server leaves the switch unset, which is neither on nor off.
    std::optional<bool> alertOnHighTemperature;
    std::optional<bool> alertOnLowTemperature;
    std::optional<bool> alertOnLowBattery;
    std::optional<bool> alertOnTamper;

    static TagTemplate fromJson(const Json &object);
};

// An asset category of the catalog.
struct TagCategory
{
    QString id;
    QString name;
    bool isDefault = false;

    static TagCategory fromJson(const Json &object);
};

// A GS1 SKU of the catalog.
struct TagSku
{
    QString id;
    QString value;
    std::optional<QString> label;
    bool isDefault = false;

    static TagSku fromJson(const Json &object);
};
