#pragma once

#include "models/json.h"

#include <QDateTime>
#include <QString>

#include <optional>

// Records of tags, readers and what they report. Each is built once by its fromJson from one
// JSON object of a reply and only read afterwards; fromJson throws TypeError when an optional
// text or flag member holds another JSON type, which rejects the whole reply.

// A sensor tag with its thresholds, last detection and asset details.
struct Tag
{
    QString id;
    QString name;
    QString epcid;
    std::optional<QString> tagType;
    std::optional<QString> state;
    std::optional<QString> unit;
    std::optional<qint64> batteryStatus; // millivolts
    std::optional<double> minThreshold;
    std::optional<double> maxThreshold;
    bool alertActive = false;
    qint64 readingCount = 0;
    std::optional<QDateTime> lastSeenAt;
    std::optional<QString> lastSeenByReaderName;
    std::optional<QString> chipType;
    std::optional<QString> sku;
    std::optional<QString> category;
    bool enabled = true;
    std::optional<QString> description;
    std::optional<QString> serialNumber;
    std::optional<QString> locationBuilding;
    std::optional<QString> locationFloor;
    std::optional<QString> locationZone;
    std::optional<QString> locationRoom;
    std::optional<QString> assignedTo;
    std::optional<QDateTime> acquisitionDate;
    std::optional<double> assetValue;
    std::optional<QString> assetStatus;
    std::optional<QString> notes;

    static Tag fromJson(const Json &object);
};

// An RFID reader with its desired and observed state and last MQTT contact.
struct Reader
{
    QString id;
    QString name;
    QString deviceModel;
    QString desiredState;
    QString observedState;
    QString role;
    std::optional<QString> macAddress;
    double lat = 0;
    double lon = 0;
    std::optional<QDateTime> mqttLastSeen;

    // Online while the last MQTT contact is less than five whole minutes before `now`
    // (a contact in the future counts as online). Evaluated afresh at every call.
    bool isOnline(const QDateTime &now = QDateTime::currentDateTime()) const;

    static Reader fromJson(const Json &object);
};

// One event of a tag.
struct TagEvent
{
    QString tagId;
    QString event;
    double lat = 0;
    double lon = 0;
    QDateTime timestamp;      // the time of reading the reply when the server gives none
    std::optional<Json> data; // always a JSON object when present

    static TagEvent fromJson(const Json &object);
};

// An alert raised on a tag.
struct TagAlert
{
    QString id;
    std::optional<QString> alertType;
    std::optional<QDateTime> triggeredAt;
    std::optional<QDateTime> resolvedAt;
    std::optional<QDateTime> acknowledgedAt;
    std::optional<double> triggerValue;   // the reading that raised it
    std::optional<double> thresholdValue; // the threshold it crossed
    std::optional<QString> severity;

    static TagAlert fromJson(const Json &object);
};

// One measurement of a tag.
struct TagReading
{
    double value = 0;
    QDateTime timestamp; // the time of reading the reply when the server gives none

    static TagReading fromJson(const Json &object);
};

// A tag with a known map position.
struct MapTag
{
    QString id;
    QString name;
    QString epcid;
    std::optional<QString> state;
    double lat = 0;
    double lon = 0;
    std::optional<QDateTime> lastSeenAt;

    // None when the object has no usable position: a coordinate missing or unreadable, or
    // both exactly 0.
    static std::optional<MapTag> fromJson(const Json &object);
};

// A recent detection on the home screen; the server names its members in several ways.
struct RecentActivity
{
    QString name;
    std::optional<QString> epcid;
    std::optional<QDateTime> time;
    std::optional<double> value;

    static RecentActivity fromJson(const Json &object);
};
