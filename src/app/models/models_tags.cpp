/*
 * Reads tags, readers, events, alerts, readings, map positions and recent activity from JSON
 * objects. Each record has a file-local enum whose values number the names of its KeyTable in
 * order; fromJson builds one RecordReader, which visits every object member once, then pulls each
 * field by number with the conversion its field needs. Some keys are read only to check their
 * type. Two helpers supply a current-time fallback and the first present of several alternative
 * keys.
 */
#include "models/models_tags.h"

#include "models/record_reader.h"

namespace {

namespace tag {
// KeyCount follows the last real key so the static_assert in Tag::fromJson can check the table
// fits; the enumerators must match the name order in tag::keys.
enum Key {
    Id,
    Name,
    Epcid,
    TagType,
    State,
    Unit,
    BatteryStatus,
    MinThreshold,
    MaxThreshold,
    AlertActive,
    ReadingCount,
    LastSeenAt,
    LastSeenByReaderName,
    ChipType,
    Sku,
    Category,
    Enabled,
    Description,
    SerialNumber,
    LocationBuilding,
    LocationFloor,
    LocationZone,
    LocationRoom,
    AssignedTo,
    AcquisitionDate,
    AssetValue,
    AssetStatus,
    Notes,
    AlertType,
    KeyCount
};
const KeyTable keys("Tag", {"id",
                            "name",
                            "epcid",
                            "tag_type",
                            "state",
                            "unit",
                            "battery_status",
                            "min_threshold",
                            "max_threshold",
                            "alert_active",
                            "reading_count",
                            "last_seen_at",
                            "last_seen_by_reader_name",
                            "chip_type",
                            "sku",
                            "category",
                            "enabled",
                            "description",
                            "serial_number",
                            "location_building",
                            "location_floor",
                            "location_zone",
                            "location_room",
                            "assigned_to",
                            "acquisition_date",
                            "asset_value",
                            "asset_status",
                            "notes",
                            "alert_type"});
} // namespace tag

namespace reader {
enum Key {
    Id,
    Name,
    DeviceModel,
    DesiredState,
    ObservedState,
    Role,
    MacAddress,
    Lat,
    Lon,
    MqttLastSeen,
    KeyCount
};
const KeyTable keys("Reader", {"id", "name", "device_model", "desired_state", "observed_state",
                               "role", "mac_address", "lat", "lon", "mqtt_last_seen"});
} // namespace reader

namespace event {
enum Key { TagId, Event, Lat, Lon, Timestamp, Data, ReaderId, KeyCount };
const KeyTable keys("TagEvent",
                    {"tag_id", "event", "lat", "lon", "timestamp", "data", "reader_id"});
} // namespace event

namespace alert {
enum Key {
    Id,
    AlertType,
    TriggeredAt,
    ResolvedAt,
    AcknowledgedAt,
    TriggerValue,
    ThresholdValue,
    Severity,
    Notes,
    KeyCount
};
const KeyTable keys("TagAlert",
                    {"id", "alert_type", "triggered_at", "resolved_at", "acknowledged_at",
                     "trigger_value", "threshold_value", "severity", "notes"});
} // namespace alert

namespace reading {
enum Key { Value, Timestamp, KeyCount };
const KeyTable keys("TagReading", {"value", "timestamp"});
} // namespace reading

namespace maptag {
enum Key { Id, Name, Epcid, State, LastLat, LastLon, LastSeenAt, KeyCount };
const KeyTable keys("MapTag",
                    {"id", "name", "epcid", "state", "last_lat", "last_lon", "last_seen_at"});
} // namespace maptag

namespace activity {
enum Key { TagName, Name, Epcid, Timestamp, LastSeenAt, Time, Value, Temperature, KeyCount };
const KeyTable keys("RecentActivity", {"tag_name", "name", "epcid", "timestamp", "last_seen_at",
                                       "time", "value", "temperature"});
} // namespace activity

// Falls back to the current local time whenever time yields none, so the result depends on when
// the reply is parsed.
QDateTime timeOrNow(const RecordReader &r, int key)
{
    const auto t = r.time(key);
    return t ? *t : QDateTime::currentDateTime();
}

// Gives the member of the first key that is neither missing nor null, or nullptr, which the to*
// conversions take as absent.
const Json *firstPresentValue(const RecordReader &r, std::initializer_list<int> keys)
{
    const int key = r.firstPresent(keys);
    return key >= 0 ? r.value(key) : nullptr;
}

} // namespace

Tag Tag::fromJson(const Json &object)
{
    using namespace tag;
    // Fails at compile time once the key list outgrows KeyTable::kMaxKeys.
    static_assert(KeyCount <= KeyTable::kMaxKeys);
    const RecordReader r(object, keys);
    r.optionalText(AlertType); // not kept, but a wrong type still rejects the reply
    // The name defaults to "Tag" but the EPC to an empty text; a missing reading count reads as 0,
    // and enabled is true unless the server sends false.
    return Tag{
        r.text(Id),
        r.text(Name, QStringLiteral("Tag")),
        r.text(Epcid, QString()),
        r.optionalText(TagType),
        r.optionalText(State),
        r.optionalText(Unit),
        r.integer(BatteryStatus),
        r.decimal(MinThreshold),
        r.decimal(MaxThreshold),
        r.flag(AlertActive),
        r.integer(ReadingCount).value_or(0),
        r.time(LastSeenAt),
        r.optionalText(LastSeenByReaderName),
        r.optionalText(ChipType),
        r.optionalText(Sku),
        r.optionalText(Category),
        r.flagUnlessFalse(Enabled),
        r.optionalText(Description),
        r.optionalText(SerialNumber),
        r.optionalText(LocationBuilding),
        r.optionalText(LocationFloor),
        r.optionalText(LocationZone),
        r.optionalText(LocationRoom),
        r.optionalText(AssignedTo),
        r.time(AcquisitionDate),
        r.decimal(AssetValue),
        r.optionalText(AssetStatus),
        r.optionalText(Notes),
    };
}

bool Reader::isOnline(const QDateTime &now) const
{
    // A reader never heard from over MQTT is offline.
    if (!mqttLastSeen)
        return false;
    // Whole minutes, truncated toward zero: 4:59 ago counts as 4, a future contact as 0 or less.
    const qint64 minutes = mqttLastSeen->msecsTo(now) / 60'000;
    // Example: a contact 299 999 ms before now gives 4 minutes, online; 300 000 ms gives 5,
    // offline.
    return minutes < 5;
}

Reader Reader::fromJson(const Json &object)
{
    using namespace reader;
    const RecordReader r(object, keys);
    // Missing coordinates become 0, so a reader without a position sits at 0,0.
    return Reader{
        r.text(Id),
        r.text(Name, QStringLiteral("Reader")),
        r.text(DeviceModel, QString()),
        r.text(DesiredState, QString()),
        r.text(ObservedState, QString()),
        r.text(Role, QString()),
        r.optionalText(MacAddress),
        r.decimal(Lat).value_or(0),
        r.decimal(Lon).value_or(0),
        r.time(MqttLastSeen),
    };
}

TagEvent TagEvent::fromJson(const Json &object)
{
    using namespace event;
    const RecordReader r(object, keys);
    r.optionalText(ReaderId); // not kept, but a wrong type still rejects the reply
    // Kept only when it is a JSON object; an array, text or number under data is dropped without
    // rejecting the event.
    const Json *data = r.value(Data);
    return TagEvent{
        r.text(TagId),
        r.text(Event, QString()),
        r.decimal(Lat).value_or(0),
        r.decimal(Lon).value_or(0),
        timeOrNow(r, Timestamp),
        data && data->is_object() ? std::optional<Json>(*data) : std::nullopt,
    };
}

TagAlert TagAlert::fromJson(const Json &object)
{
    using namespace alert;
    const RecordReader r(object, keys);
    r.optionalText(Notes); // not kept, but a wrong type still rejects the reply
    return TagAlert{
        r.text(Id),
        r.optionalText(AlertType),
        r.time(TriggeredAt),
        r.time(ResolvedAt),
        r.time(AcknowledgedAt),
        r.decimal(TriggerValue),
        r.decimal(ThresholdValue),
        r.optionalText(Severity),
    };
}

TagReading TagReading::fromJson(const Json &object)
{
    using namespace reading;
    const RecordReader r(object, keys);
    // Whenever decimal yields none the value becomes 0, which looks the same as a real reading of
    // 0.
    return TagReading{r.decimal(Value).value_or(0), timeOrNow(r, Timestamp)};
}

std::optional<MapTag> MapTag::fromJson(const Json &object)
{
    using namespace maptag;
    const RecordReader r(object, keys);
    const auto lat = r.decimal(LastLat);
    const auto lon = r.decimal(LastLon);
    // Both coordinates are checked before any text member is converted, so an object without a
    // position returns none even if its text members have wrong types.
    if (!lat || !lon)
        return std::nullopt;
    // 0,0 counts as no position; latitude 0 with longitude 12 is still kept.
    if (*lat == 0 && *lon == 0)
        return std::nullopt;
    return MapTag{
        r.text(Id),
        r.text(Name, QStringLiteral("Tag")),
        r.text(Epcid, QString()),
        r.optionalText(State),
        *lat,
        *lon,
        r.time(LastSeenAt),
    };
}

RecentActivity RecentActivity::fromJson(const Json &object)
{
    using namespace activity;
    const RecordReader r(object, keys);
    // Name, time and value each take the first present of their keys in the order listed; e.g.
    // with tag_name null and name "A" the name is "A". When none is present the name is "Tag".
    const Json *name = firstPresentValue(r, {TagName, Name, Epcid});
    return RecentActivity{
        name ? textForm(*name) : QStringLiteral("Tag"),
        r.optionalText(Epcid),
        toDate(firstPresentValue(r, {Timestamp, LastSeenAt, Time})),
        toDouble(firstPresentValue(r, {Value, Temperature})),
    };
}
