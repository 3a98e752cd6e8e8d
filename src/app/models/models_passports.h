#pragma once

#include "models/json.h"

#include <QString>

#include <optional>

// Records of the Digital Product Passport area. Built once by fromJson from one JSON object and
// only read afterwards; fromJson throws TypeError when an optional text member holds another
// JSON type.

// A Digital Product Passport record keyed by GS1 SKU.
struct DppRecord
{
    QString id;
    QString gs1Sku;
    std::optional<QString> productDescription;
    // Identifiers: a number from the server is kept as its text.
    std::optional<QString> productManufacturerId;
    std::optional<QString> productRepresentativeId;
    std::optional<double> co2eKg; // carbon footprint in kg CO2e
    std::optional<QString> co2eMethodology;
    std::optional<qint64> repairabilityScore; // 0 to 10 as the forms enter it
    std::optional<QString> repairabilityNotes;

    static DppRecord fromJson(const Json &object);
};

// The branding and layout of public passports and the rules that bind it to tags.
struct PassportTemplate
{
    QString id;
    QString name;
    std::optional<QString> logoUrl;
    std::optional<QString> primaryColor; // as the server writes it
    std::optional<QString> accentColor;  // as the server writes it
    std::optional<QString> fontFamily;
    bool isDefault = false;
    std::optional<QString> autoBindTagType;
    std::optional<QString> autoBindChipManufacturer;

    static PassportTemplate fromJson(const Json &object);
};

// The members that manufacturers and representatives share; each is its own record type.
struct PassportCompany
{
    QString id;
    QString name;
    std::optional<QString> address;
    std::optional<QString> email;
    std::optional<QString> phone;
    std::optional<QString> website;
    bool isDefault = false;
};

// A company that produces tracked products, named in passports.
struct Manufacturer : PassportCompany
{
    static Manufacturer fromJson(const Json &object);
};

// An authorised EU representative named in passports.
struct Representative : PassportCompany
{
    static Representative fromJson(const Json &object);
};
