#pragma once

#include "models/json.h"

#include <QString>

#include <optional>

// Records of users, organisations and the server's demo mode. Built once by fromJson from one
// JSON object and only read afterwards; fromJson throws TypeError when an optional member holds
// a JSON type it does not take.

// A user account.
struct UserPublic
{
    QString id;
    QString email; // "null" when the server sends none
    std::optional<QString> fullName;
    bool isSuperuser = false;
    bool isActive = true;

    // The full name, untrimmed, when it holds anything but white space; else the e-mail.
    QString displayName() const;

    static UserPublic fromJson(const Json &object);
};

// A tenant organisation.
struct Organisation
{
    QString id;
    QString name; // "null" when the server sends none
    std::optional<QString> description;
    std::optional<QString> logoUrl;
    std::optional<QString> dppHost; // host name of the organisation's public passports

    static Organisation fromJson(const Json &object);
};

// Whether a server runs in demo mode and how often it purges the demo data.
struct DemoBanner
{
    bool enabled = false;
    std::optional<qint64> purgeIntervalHours;

    // Stands for every server whose banner cannot be read.
    static DemoBanner disabled() { return DemoBanner{}; }

    // Also throws TypeError when purge_interval_hours is neither a number nor null.
    static DemoBanner fromJson(const Json &object);
};
