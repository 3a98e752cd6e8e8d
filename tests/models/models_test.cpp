/*
 * Tests the fromJson readers of the model records against realistic replies, empty objects and odd
 * value types. Text members take the text form of any JSON value, with a per-record fallback.
 * Number members go through integer or double conversion, and flag members compare only against
 * JSON true or false. Optional text or flag members of the wrong JSON type throw TypeError naming
 * the record and key. The decodeAs table lets one data-driven test reach each record by name, and
 * kFullTag serves both the Tag and the MapTag reader.
 */
#include <QTest>

#include "api/failures.h"
#include "models/models.h"

#include <functional>

namespace {

// Parses row text into Json for the readers.
Json parsed(const QString &json)
{
    return Json::parse(json.toStdString());
}

QDateTime utc(int y, int mo, int d, int h, int mi, int s = 0)
{
    // Expected instants in UTC, compared by epoch milliseconds so that the local zone does not
    // matter.
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s), Qt::UTC);
}

// Reads `object` as the record named `record`, discarding the result.
void decodeAs(const QString &record, const Json &object)
{
    // Static so the table is built once; each entry drops the record because callers only care
    // whether reading throws.
    static const QHash<QString, std::function<void(const Json &)>> readers = {
        {"Tag", [](const Json &j) { Tag::fromJson(j); }},
        {"Reader", [](const Json &j) { Reader::fromJson(j); }},
        {"TagTemplate", [](const Json &j) { TagTemplate::fromJson(j); }},
        {"TagCategory", [](const Json &j) { TagCategory::fromJson(j); }},
        {"TagSku", [](const Json &j) { TagSku::fromJson(j); }},
        {"TagEvent", [](const Json &j) { TagEvent::fromJson(j); }},
        {"TagAlert", [](const Json &j) { TagAlert::fromJson(j); }},
        {"TagReading", [](const Json &j) { TagReading::fromJson(j); }},
        {"MapTag", [](const Json &j) { MapTag::fromJson(j); }},
        {"RecentActivity", [](const Json &j) { RecentActivity::fromJson(j); }},
        {"UserPublic", [](const Json &j) { UserPublic::fromJson(j); }},
        {"Organisation", [](const Json &j) { Organisation::fromJson(j); }},
        {"DppRecord", [](const Json &j) { DppRecord::fromJson(j); }},
        {"PassportTemplate", [](const Json &j) { PassportTemplate::fromJson(j); }},
        {"Manufacturer", [](const Json &j) { Manufacturer::fromJson(j); }},
        {"Representative", [](const Json &j) { Representative::fromJson(j); }},
        {"DemoBanner", [](const Json &j) { DemoBanner::fromJson(j); }},
    };
    // A misspelt record name fails the test here, and QVERIFY2 returns before an empty function
    // could be called.
    QVERIFY2(readers.contains(record), qPrintable(record));
    readers.value(record)(object);
}

// One reply with every Tag key set, including keys Tag does not keep, shared by the Tag and MapTag
// tests.
const char *kFullTag = R"({
    "id": 1042, "name": "Freezer 3", "epcid": "E28011700000020F1A2B3C4D",
    "tag_type": "TEMPERATURE_DATALOGGER", "state": "LOGGING", "unit": "°C",
    "battery_status": 2950, "min_threshold": -25, "max_threshold": -18.5,
    "alert_active": true, "reading_count": 1288, "last_seen_at": "2024-05-02T10:15:30.5Z",
    "last_seen_by_reader_name": "Dock reader", "chip_type": "EM4325", "sku": "04012345000017",
    "category": "Cold chain", "enabled": false, "description": "Left door",
    "serial_number": "SN-88", "location_building": "B2", "location_floor": "1",
    "location_zone": "North", "location_room": "104", "assigned_to": "Kim",
    "acquisition_date": "2023-11-20", "asset_value": 149.9, "asset_status": "in use",
    "notes": "Replaced seal", "organisation_id": 7, "last_lat": 45.5, "last_lon": -73.5,
    "tag_template_id": 3, "alert_type": "HIGH_TEMP"
})";

} // namespace

class ModelsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void tag_allMembersFromRealisticObject()
    {
        const Tag t = Tag::fromJson(parsed(kFullTag));
        // A numeric id comes out as its text form.
        QCOMPARE(t.id, "1042");
        QCOMPARE(t.name, "Freezer 3");
        QCOMPARE(t.epcid, "E28011700000020F1A2B3C4D");
        QCOMPARE(t.tagType, "TEMPERATURE_DATALOGGER");
        QCOMPARE(t.state, "LOGGING");
        QCOMPARE(t.unit, QString::fromUtf8("°C"));
        QCOMPARE(t.batteryStatus, 2950);
        // The integer -25 reads as the double -25.0, and the float -18.5 as given.
        QCOMPARE(t.minThreshold, -25.0);
        QCOMPARE(t.maxThreshold, -18.5);
        QCOMPARE(t.alertActive, true);
        QCOMPARE(t.readingCount, 1288);
        // The .5 second fraction survives as 500 ms on top of the whole-second instant.
        QCOMPARE(t.lastSeenAt->toMSecsSinceEpoch(),
                 utc(2024, 5, 2, 10, 15, 30).toMSecsSinceEpoch() + 500);
        QCOMPARE(t.lastSeenByReaderName, "Dock reader");
        QCOMPARE(t.chipType, "EM4325");
        QCOMPARE(t.sku, "04012345000017");
        QCOMPARE(t.category, "Cold chain");
        // Only a JSON false turns this member off, as the flags test shows.
        QCOMPARE(t.enabled, false);
        QCOMPARE(t.description, "Left door");
        QCOMPARE(t.serialNumber, "SN-88");
        QCOMPARE(t.locationBuilding, "B2");
        QCOMPARE(t.locationFloor, "1");
        QCOMPARE(t.locationZone, "North");
        QCOMPARE(t.locationRoom, "104");
        QCOMPARE(t.assignedTo, "Kim");
        // A date-only value becomes local midnight, hence the local QDateTime on the right.
        QCOMPARE(t.acquisitionDate, QDateTime(QDate(2023, 11, 20), QTime(0, 0)));
        QCOMPARE(t.assetValue, 149.9);
        QCOMPARE(t.assetStatus, "in use");
        QCOMPARE(t.notes, "Replaced seal");
    }

    void tag_emptyObject_fallbacks()
    {
        const Tag t = Tag::fromJson(Json::object());
        // Fallbacks differ per member: a missing id gives the text null, a missing name the word
        // Tag, and a missing epcid empty text.
        QCOMPARE(t.id, "null");
        QCOMPARE(t.name, "Tag");
        QCOMPARE(t.epcid, "");
        // Optional members stay empty rather than taking a default.
        QVERIFY(!t.tagType && !t.state && !t.unit && !t.batteryStatus && !t.minThreshold);
        QCOMPARE(t.alertActive, false);
        QCOMPARE(t.readingCount, 0);
        QVERIFY(!t.lastSeenAt && !t.acquisitionDate && !t.assetValue && !t.notes);
        // enabled is true when its key is absent.
        QCOMPARE(t.enabled, true);
    }

    // The text kinds: the text form of whatever the key holds, a fallback for missing or null.
    void textMembers_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("epcid");
        QTest::newRow("texts") << R"({"id":"a1","name":"N","epcid":"E"})"
                               << "a1"
                               << "N"
                               << "E";
        // Numbers keep their JSON text: 17, 42 and 2.5.
        QTest::newRow("numbers") << R"({"id":17,"name":42,"epcid":2.5})"
                                 << "17"
                                 << "42"
                                 << "2.5";
        // Whole floats keep the .0, so 7.0 and 7 read differently, and 1e3 becomes 1000.0.
        QTest::newRow("whole float keeps .0") << R"({"id":7.0,"name":1e3})"
                                              << "7.0"
                                              << "1000.0"
                                              << "";
        QTest::newRow("flags") << R"({"id":true,"name":false})"
                               << "true"
                               << "false"
                               << "";
        // JSON null takes the same fallback as a missing key.
        QTest::newRow("nulls") << R"({"id":null,"name":null,"epcid":null})"
                               << "null"
                               << "Tag"
                               << "";
        QTest::newRow("missing") << "{}"
                                 << "null"
                                 << "Tag"
                                 << "";
        // Empty text counts as a value, so the name fallback does not replace it.
        QTest::newRow("empty name kept") << R"({"id":"x","name":""})"
                                         << "x"
                                         << ""
                                         << "";
    }
    void textMembers()
    {
        QFETCH(QString, json);
        const Tag t = Tag::fromJson(parsed(json));
        // QTEST compares against the current row's column of the given name.
        QTEST(t.id, "id");
        QTEST(t.name, "name");
        QTEST(t.epcid, "epcid");
    }

    void tag_numberMembers_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<qlonglong>("readingCount");
        QTest::addColumn<QVariant>("battery"); // invalid: none
        QTest::newRow("numbers") << R"({"reading_count":12,"battery_status":3000})" << 12LL
                                 << QVariant(3000LL);
        // Integer text reads like a number: 12 and 2800.
        QTest::newRow("texts") << R"({"reading_count":"12","battery_status":"2800"})" << 12LL
                               << QVariant(2800LL);
        // Fractional text gives no value, so reading_count falls back to 0, while a fractional
        // number truncates: 295.7 gives 295.
        QTest::newRow("fraction text falls back")
            << R"({"reading_count":"12.5"})" << 0LL << QVariant();
        QTest::newRow("fraction number truncated")
            << R"({"battery_status":295.7})" << 0LL << QVariant(295LL);
        QTest::newRow("words") << R"({"reading_count":"many","battery_status":"low"})" << 0LL
                               << QVariant();
        // A JSON true is not a number, so the count falls back to 0.
        QTest::newRow("flag") << R"({"reading_count":true})" << 0LL << QVariant();
    }
    void tag_numberMembers()
    {
        QFETCH(QString, json);
        QFETCH(qlonglong, readingCount);
        QFETCH(QVariant, battery);
        const Tag t = Tag::fromJson(parsed(json));
        QCOMPARE(t.readingCount, readingCount);
        QCOMPARE(t.batteryStatus.has_value(), battery.isValid());
        if (battery.isValid())
            QCOMPARE(*t.batteryStatus, battery.toLongLong());
    }

    // flag: only JSON true is true; flag unless false: only JSON false is false.
    void flags_data()
    {
        QTest::addColumn<QString>("value"); // empty: key missing
        QTest::addColumn<bool>("flag");
        QTest::addColumn<bool>("flagUnlessFalse");
        QTest::newRow("true") << "true" << true << true;
        QTest::newRow("false") << "false" << false << false;
        // Text true or false, 1, 0, null and a missing key are all not JSON true, so the strict
        // flag is false, and all are not JSON false, so the other rule stays true.
        QTest::newRow("text true") << R"("true")" << false << true;
        QTest::newRow("text false") << R"("false")" << false << true;
        QTest::newRow("one") << "1" << false << true;
        QTest::newRow("zero") << "0" << false << true;
        QTest::newRow("null") << "null" << false << true;
        QTest::newRow("missing") << "" << false << true;
    }
    void flags()
    {
        QFETCH(QString, value);
        QFETCH(bool, flag);
        QFETCH(bool, flagUnlessFalse);
        // Builds a one-key object for the record key under test, or an empty object for the
        // missing row.
        auto object = [&](const char *key) {
            return value.isEmpty() ? Json::object()
                                   : parsed(QString("{\"%1\":%2}").arg(key, value));
        };
        // Four records read with the strict rule and two with the unless-false rule, all fed the
        // same row value.
        QCOMPARE(Tag::fromJson(object("alert_active")).alertActive, flag);
        QCOMPARE(TagTemplate::fromJson(object("is_default")).isDefault, flag);
        QCOMPARE(UserPublic::fromJson(object("is_superuser")).isSuperuser, flag);
        QCOMPARE(DemoBanner::fromJson(object("enabled")).enabled, flag);
        QCOMPARE(Tag::fromJson(object("enabled")).enabled, flagUnlessFalse);
        QCOMPARE(UserPublic::fromJson(object("is_active")).isActive, flagUnlessFalse);
    }

    // An optional text or flag member of another JSON type rejects the reply, also for the
    // keys read only for this check.
    void wrongType_isTypeError_data()
    {
        QTest::addColumn<QString>("record");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::newRow("tag type number") << "Tag"
                                         << "tag_type"
                                         << "5";
        QTest::newRow("tag notes flag") << "Tag"
                                        << "notes"
                                        << "true";
        // Keys marked not kept are type-checked even though the record stores nothing for them.
        QTest::newRow("tag alert type (not kept)") << "Tag"
                                                   << "alert_type"
                                                   << "3";
        QTest::newRow("reader mac list") << "Reader"
                                         << "mac_address"
                                         << "[1]";
        QTest::newRow("template unit object") << "TagTemplate"
                                              << "unit"
                                              << R"({"u":1})";
        // Flag members accept only JSON booleans; text or number values throw rather than being
        // coerced.
        QTest::newRow("template tamper text") << "TagTemplate"
                                              << "alert_on_tamper"
                                              << R"("true")";
        QTest::newRow("template battery number") << "TagTemplate"
                                                 << "alert_on_low_battery"
                                                 << "1";
        QTest::newRow("sku label number") << "TagSku"
                                          << "label"
                                          << "12";
        QTest::newRow("event reader id (not kept)") << "TagEvent"
                                                    << "reader_id"
                                                    << "9";
        QTest::newRow("alert severity number") << "TagAlert"
                                               << "severity"
                                               << "2";
        QTest::newRow("alert notes (not kept)") << "TagAlert"
                                                << "notes"
                                                << "false";
        QTest::newRow("map tag state number") << "MapTag"
                                              << "state"
                                              << "1"; // with a position: the row is read
        QTest::newRow("activity epcid number") << "RecentActivity"
                                               << "epcid"
                                               << "77";
        QTest::newRow("user full name flag") << "UserPublic"
                                             << "full_name"
                                             << "true";
        QTest::newRow("organisation logo number") << "Organisation"
                                                  << "logo_url"
                                                  << "1";
        QTest::newRow("dpp description list") << "DppRecord"
                                              << "product_description"
                                              << "[]";
        QTest::newRow("passport colour number") << "PassportTemplate"
                                                << "primary_color"
                                                << "255";
        QTest::newRow("manufacturer email number") << "Manufacturer"
                                                   << "email"
                                                   << "1";
        QTest::newRow("representative phone number") << "Representative"
                                                     << "phone"
                                                     << "5550";
        // A number member of the wrong JSON type throws too, here for text and flag hours.
        QTest::newRow("banner interval text") << "DemoBanner"
                                              << "purge_interval_hours"
                                              << R"("4")";
        QTest::newRow("banner interval flag") << "DemoBanner"
                                              << "purge_interval_hours"
                                              << "true";
    }
    void wrongType_isTypeError()
    {
        QFETCH(QString, record);
        QFETCH(QString, key);
        QFETCH(QString, value);
        // id and a nonzero position are always included so that MapTag keeps the row and reaches
        // the key under test.
        const Json object =
            parsed(QString(R"({"id":1,"last_lat":1,"last_lon":2,"%1":%2})").arg(key, value));
        try {
            decodeAs(record, object);
            // Reaching this line means the reader accepted the wrong type.
            QFAIL("no TypeError");
        } catch (const TypeError &e) {
            // The message must name the record and quote the key in double quotes.
            QVERIFY2(e.text().contains(record) && e.text().contains('"' + key + '"'),
                     qPrintable(e.text()));
        }
    }

    void nullOptionalMembers_areNone()
    {
        // JSON null for an optional member gives none, not a type error.
        const Tag t = Tag::fromJson(parsed(R"({"tag_type":null,"alert_type":null,"notes":null})"));
        QVERIFY(!t.tagType);
        QVERIFY(!t.notes);
        const TagTemplate tt = TagTemplate::fromJson(parsed(R"({"alert_on_tamper":null})"));
        // This optional flag member has three outcomes, and null is neither true nor false.
        QVERIFY(!tt.alertOnTamper);
    }

    void notAnObject_isTypeError_data()
    {
        QTest::addColumn<QString>("record");
        QTest::addColumn<QString>("json");
        // A reply that is not a JSON object throws TypeError for each of these records.
        QTest::newRow("tag list") << "Tag"
                                  << "[]";
        QTest::newRow("user text") << "UserPublic"
                                   << R"("me")";
        QTest::newRow("banner null") << "DemoBanner"
                                     << "null";
    }
    void notAnObject_isTypeError()
    {
        QFETCH(QString, record);
        QFETCH(QString, json);
        QVERIFY_THROWS_EXCEPTION(TypeError, decodeAs(record, parsed(json)));
    }

    void reader_fromRealisticObject()
    {
        // lat given as text and lon as a number both read as doubles, and 10:00 at +02:00 reads as
        // 08:00Z.
        const Reader r = Reader::fromJson(parsed(R"({
            "id": "r-1", "name": "Dock reader", "device_model": "FX9600",
            "desired_state": "RUNNING", "observed_state": "IDLE", "role": "INITIALIZER",
            "mac_address": "84:24:8D:00:11:22", "lat": "45.5", "lon": -73.5,
            "mqtt_last_seen": "2024-05-02T10:00:00+02:00", "organisation_id": 7})"));
        QCOMPARE(r.id, "r-1");
        QCOMPARE(r.name, "Dock reader");
        QCOMPARE(r.deviceModel, "FX9600");
        QCOMPARE(r.desiredState, "RUNNING");
        QCOMPARE(r.observedState, "IDLE");
        QCOMPARE(r.role, "INITIALIZER");
        QCOMPARE(r.macAddress, "84:24:8D:00:11:22");
        QCOMPARE(r.lat, 45.5);
        QCOMPARE(r.lon, -73.5);
        QCOMPARE(r.mqttLastSeen->toMSecsSinceEpoch(), utc(2024, 5, 2, 8, 0).toMSecsSinceEpoch());

        // Bare reader: the name falls back to Reader, other texts to empty, a null lat to 0.0, and
        // the MAC and last-seen stay none.
        const Reader bare = Reader::fromJson(parsed(R"({"id":3,"lat":null})"));
        QCOMPARE(bare.name, "Reader");
        QCOMPARE(bare.deviceModel, "");
        QCOMPARE(bare.role, "");
        QVERIFY(!bare.macAddress);
        QCOMPARE(bare.lat, 0.0);
        QCOMPARE(bare.lon, 0.0);
        QVERIFY(!bare.mqttLastSeen);
    }

    void reader_isOnline_data()
    {
        QTest::addColumn<qint64>("agoMsecs"); // -1: never seen
        QTest::addColumn<bool>("online");
        QTest::newRow("just now") << qint64(0) << true;
        QTest::newRow("299 s") << qint64(299'000) << true;
        QTest::newRow("4:59.999") << qint64(299'999) << true;
        // Online means seen less than 300 s ago: 299.999 s still counts, exactly 300 s does not.
        QTest::newRow("300 s") << qint64(300'000) << false;
        QTest::newRow("an hour") << qint64(3'600'000) << false;
        // A last-seen time ahead of now counts as online, while a reader never seen is offline.
        QTest::newRow("in the future") << qint64(-600'000) << true;
        QTest::newRow("never") << qint64(-1) << false;
    }
    void reader_isOnline()
    {
        QFETCH(qint64, agoMsecs);
        QFETCH(bool, online);
        // A fixed now keeps every row independent of the real clock.
        const QDateTime now = QDateTime(QDate(2024, 5, 2), QTime(12, 0));
        Json object = {{"id", "r"}};
        if (agoMsecs != -1)
            object["mqtt_last_seen"] =
                toStd(now.toUTC().addMSecs(-agoMsecs).toString(Qt::ISODateWithMs));
        // isOnline is handed now instead of reading the clock.
        QCOMPARE(Reader::fromJson(object).isOnline(now), online);
    }

    void tagEvent_fromRealisticObject()
    {
        const TagEvent e = TagEvent::fromJson(parsed(R"({
            "tag_id": 1042, "event": "DETECTED", "lat": 45.5, "lon": "-73.5",
            "timestamp": "2024-05-02T10:15:30Z", "data": {"rssi": -61, "antenna": 2},
            "reader_id": "r-1"})"));
        // The numeric tag_id reads as text, and lon given as text reads as a double.
        QCOMPARE(e.tagId, "1042");
        QCOMPARE(e.event, "DETECTED");
        QCOMPARE(e.lat, 45.5);
        QCOMPARE(e.lon, -73.5);
        QCOMPARE(e.timestamp.toMSecsSinceEpoch(), utc(2024, 5, 2, 10, 15, 30).toMSecsSinceEpoch());
        QVERIFY(e.data);
        // An object in data is kept as JSON and reprints compactly in its key order.
        QCOMPARE(compactJson(*e.data), R"({"rssi":-61,"antenna":2})");
    }

    void tagEvent_fallbacks_data()
    {
        QTest::addColumn<QString>("json");
        // Rows combine a missing, unparsable or null timestamp with data that is a list, text or
        // null.
        QTest::newRow("no timestamp, data list") << R"({"data":[1,2]})";
        QTest::newRow("unparsable timestamp, data text") << R"({"timestamp":"soon","data":"x"})";
        QTest::newRow("null timestamp, null data") << R"({"timestamp":null,"data":null})";
    }
    void tagEvent_fallbacks()
    {
        QFETCH(QString, json);
        // The call is bracketed by clock readings because a bad timestamp falls back to the
        // current local time.
        const QDateTime before = QDateTime::currentDateTime();
        const TagEvent e = TagEvent::fromJson(parsed(json));
        const QDateTime after = QDateTime::currentDateTime();
        QCOMPARE(e.tagId, "null");
        QCOMPARE(e.event, "");
        QCOMPARE(e.lat, 0.0);
        // data that is not an object is dropped.
        QVERIFY(!e.data);
        QCOMPARE(e.timestamp.timeSpec(), Qt::LocalTime);
        QVERIFY(e.timestamp >= before && e.timestamp <= after);
    }

    void tagAlert_fromRealisticObject()
    {
        const TagAlert a = TagAlert::fromJson(parsed(R"({
            "id": 55, "alert_type": "HIGH_TEMP", "triggered_at": "2024-05-02T10:00:00Z",
            "resolved_at": null, "acknowledged_at": "2024-05-02T10:05:00Z",
            "trigger_value": -12.5, "threshold_value": "-18", "severity": "critical",
            "notes": "door open"})"));
        QCOMPARE(a.id, "55");
        QCOMPARE(a.alertType, "HIGH_TEMP");
        QCOMPARE(a.triggeredAt->toMSecsSinceEpoch(), utc(2024, 5, 2, 10, 0).toMSecsSinceEpoch());
        // A null resolved_at gives none, and the threshold text -18 reads as -18.0.
        QVERIFY(!a.resolvedAt);
        QCOMPARE(a.acknowledgedAt->toMSecsSinceEpoch(), utc(2024, 5, 2, 10, 5).toMSecsSinceEpoch());
        QCOMPARE(a.triggerValue, -12.5);
        QCOMPARE(a.thresholdValue, -18.0);
        QCOMPARE(a.severity, "critical");
    }

    void tagReading_valueAndTime()
    {
        const TagReading r =
            TagReading::fromJson(parsed(R"({"value":"-19.25","timestamp":"2024-05-02T10:00:00Z",
                                            "tag_id":1,"lat":1,"lon":2})"));
        // value given as text reads as a double.
        QCOMPARE(r.value, -19.25);
        QCOMPARE(r.timestamp.toMSecsSinceEpoch(), utc(2024, 5, 2, 10, 0).toMSecsSinceEpoch());

        const QDateTime before = QDateTime::currentDateTime();
        // A null value falls back to 0.0, and a missing timestamp to the current time.
        const TagReading bare = TagReading::fromJson(parsed(R"({"value":null})"));
        QCOMPARE(bare.value, 0.0);
        QVERIFY(bare.timestamp >= before && bare.timestamp <= QDateTime::currentDateTime());
    }

    void mapTag_position_data()
    {
        QTest::addColumn<QString>("position");
        QTest::addColumn<bool>("yields");
        QTest::addColumn<double>("lat");
        QTest::addColumn<double>("lon");
        // A row yields a MapTag only when both coordinates parse and are not both zero; otherwise
        // fromJson returns none.
        QTest::newRow("numbers") << R"("last_lat":45.5,"last_lon":-73.5)" << true << 45.5 << -73.5;
        QTest::newRow("texts") << R"("last_lat":"45.5","last_lon":"-73.5")" << true << 45.5
                               << -73.5;
        QTest::newRow("both zero") << R"("last_lat":0,"last_lon":0)" << false << 0.0 << 0.0;
        // Zero written as text, including 0.0, counts as zero as well.
        QTest::newRow("both zero as texts")
            << R"("last_lat":"0","last_lon":"0.0")" << false << 0.0 << 0.0;
        // A single zero coordinate is a real position, so the row is kept.
        QTest::newRow("one zero") << R"("last_lat":0,"last_lon":12.5)" << true << 0.0 << 12.5;
        QTest::newRow("lon missing") << R"("last_lat":45.5)" << false << 0.0 << 0.0;
        QTest::newRow("lat null") << R"("last_lat":null,"last_lon":2)" << false << 0.0 << 0.0;
        QTest::newRow("lat unparsable")
            << R"("last_lat":"north","last_lon":2)" << false << 0.0 << 0.0;
        // A dropped row is not read further, so its odd state does not fail the reply.
        QTest::newRow("dropped row not checked")
            << R"("last_lat":0,"last_lon":0,"state":5)" << false << 0.0 << 0.0;
    }
    void mapTag_position()
    {
        QFETCH(QString, position);
        QFETCH(bool, yields);
        // The row's position keys are spliced after id 9 to form the object.
        const auto m = MapTag::fromJson(parsed("{\"id\":9," + position + "}"));
        QCOMPARE(m.has_value(), yields);
        if (!m)
            return;
        QTEST(m->lat, "lat");
        QTEST(m->lon, "lon");
        QCOMPARE(m->id, "9");
        // Name and epcid take the same fallbacks as Tag.
        QCOMPARE(m->name, "Tag");
        QCOMPARE(m->epcid, "");
    }

    void mapTag_fromRealisticObject()
    {
        // The full Tag reply has a nonzero position, so MapTag keeps it.
        const auto m = MapTag::fromJson(parsed(kFullTag));
        QVERIFY(m);
        QCOMPARE(m->name, "Freezer 3");
        QCOMPARE(m->epcid, "E28011700000020F1A2B3C4D");
        QCOMPARE(m->state, "LOGGING");
        QVERIFY(m->lastSeenAt);
    }

    void recentActivity_firstPresentKey_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QDateTime>("time"); // invalid: none
        QTest::addColumn<QVariant>("value"); // invalid: none
        const QDateTime t = utc(2024, 5, 2, 10, 0);
        // Each field takes the first candidate key present: null counts as absent, but a present
        // value that does not parse ends the search with none.
        QTest::newRow("tag name first")
            << R"({"tag_name":"A","name":"B","epcid":"E","timestamp":"2024-05-02T10:00:00Z",
                   "value":3})"
            << "A" << t << QVariant(3.0);
        QTest::newRow("null tag name falls through")
            << R"({"tag_name":null,"name":"B","last_seen_at":"2024-05-02T10:00:00Z"})"
            << "B" << t << QVariant();
        QTest::newRow("only the EPC") << R"({"epcid":"E200","time":"2024-05-02T10:00:00Z"})"
                                      << "E200" << t << QVariant();
        QTest::newRow("no name at all") << R"({"temperature":"21.4"})"
                                        << "Tag" << QDateTime() << QVariant(21.4);
        // A numeric name takes its text form.
        QTest::newRow("numeric name") << R"({"name":5})"
                                      << "5" << QDateTime() << QVariant();
        // timestamp is tried before last_seen_at, so its unparsable text leaves no time at all.
        QTest::newRow("unparsable first time wins")
            << R"({"timestamp":"later","last_seen_at":"2024-05-02T10:00:00Z"})"
            << "Tag" << QDateTime() << QVariant();
        QTest::newRow("null value, temperature used") << R"({"value":null,"temperature":21.4})"
                                                      << "Tag" << QDateTime() << QVariant(21.4);
        QTest::newRow("unparsable value wins") << R"({"value":"n/a","temperature":21.4})"
                                               << "Tag" << QDateTime() << QVariant();
    }
    void recentActivity_firstPresentKey()
    {
        QFETCH(QString, json);
        QFETCH(QDateTime, time);
        QFETCH(QVariant, value);
        const RecentActivity a = RecentActivity::fromJson(parsed(json));
        QTEST(a.name, "name");
        QCOMPARE(a.time.has_value(), time.isValid());
        if (a.time)
            QCOMPARE(a.time->toMSecsSinceEpoch(), time.toMSecsSinceEpoch());
        QCOMPARE(a.value.has_value(), value.isValid());
        if (a.value)
            QCOMPARE(*a.value, value.toDouble());
    }

    void recentActivity_epcidKept()
    {
        const auto a = RecentActivity::fromJson(parsed(R"({"tag_name":"A","epcid":"E1"})"));
        QCOMPARE(a.epcid, "E1");
        // epcid is kept as its own member and stays none when absent.
        QVERIFY(!RecentActivity::fromJson(parsed(R"({"name":"A"})")).epcid);
    }

    void userPublic_fromRealisticObject()
    {
        const UserPublic u = UserPublic::fromJson(parsed(R"({"id":12,"email":"kim@example.com",
            "full_name":"Kim Lee","is_superuser":true,"is_active":false})"));
        QCOMPARE(u.id, "12");
        QCOMPARE(u.email, "kim@example.com");
        QCOMPARE(u.fullName, "Kim Lee");
        QCOMPARE(u.isSuperuser, true);
        QCOMPARE(u.isActive, false);
        // A missing email falls back to the text null.
        QCOMPARE(UserPublic::fromJson(parsed(R"({"id":1})")).email, "null");
    }

    void userPublic_displayName_data()
    {
        QTest::addColumn<QString>("fullName"); // "<missing>": key absent
        QTest::addColumn<QString>("expected");
        QTest::newRow("name") << "Kim Lee"
                              << "Kim Lee";
        // displayName keeps a name with surrounding blanks as it is, but uses the email when the
        // name is only blanks, empty or missing.
        QTest::newRow("blanks around kept") << " Kim "
                                            << " Kim ";
        QTest::newRow("only blanks") << " \t "
                                     << "kim@example.com";
        QTest::newRow("empty") << ""
                               << "kim@example.com";
        QTest::newRow("missing") << "<missing>"
                                 << "kim@example.com";
    }
    void userPublic_displayName()
    {
        QFETCH(QString, fullName);
        Json object = {{"id", 1}, {"email", "kim@example.com"}};
        if (fullName != "<missing>")
            object["full_name"] = toStd(fullName);
        QTEST(UserPublic::fromJson(object).displayName(), "expected");
    }

    void organisation_fromRealisticObject()
    {
        // Built in code: moc reads raw string literals as plain ones, so "//" or "#" in one
        // hides the class from it.
        const Organisation o =
            Organisation::fromJson(Json{{"id", 7},
                                        {"name", "Acme"},
                                        {"description", "Cold chain"},
                                        {"logo_url", "https://acme.example/logo.png"},
                                        {"dpp_host", "dpp.acme.example"},
                                        {"parent_id", nullptr}});
        QCOMPARE(o.id, "7");
        QCOMPARE(o.name, "Acme");
        QCOMPARE(o.description, "Cold chain");
        QCOMPARE(o.logoUrl, "https://acme.example/logo.png");
        QCOMPARE(o.dppHost, "dpp.acme.example");
        const Organisation bare = Organisation::fromJson(parsed(R"({"id":"o"})"));
        // A missing organisation name becomes the text null, while description, logo and host stay
        // none.
        QCOMPARE(bare.name, "null");
        QVERIFY(!bare.description && !bare.logoUrl && !bare.dppHost);
    }

    void tagTemplate_fromRealisticObject()
    {
        // Thresholds read from a number or from text, a null alert flag gives none, and the text x
        // in warning_margin does not reject the reply.
        const TagTemplate t = TagTemplate::fromJson(parsed(R"({"id":3,"name":"Frozen goods",
            "tag_type":"TEMPERATURE","min_threshold":-25,"max_threshold":"-18.5","unit":"°C",
            "is_default":true,"auto_discovery_name_prefix":"FRZ-","alert_on_high_temperature":true,
            "alert_on_low_temperature":false,"alert_on_low_battery":null,"warning_margin":"x"})"));
        QCOMPARE(t.id, "3");
        QCOMPARE(t.name, "Frozen goods");
        QCOMPARE(t.tagType, "TEMPERATURE");
        QCOMPARE(t.minThreshold, -25.0);
        QCOMPARE(t.maxThreshold, -18.5);
        QCOMPARE(t.unit, QString::fromUtf8("°C"));
        QCOMPARE(t.isDefault, true);
        QCOMPARE(t.autoDiscoveryNamePrefix, "FRZ-");
        QCOMPARE(t.alertOnHighTemperature, true);
        QCOMPARE(t.alertOnLowTemperature, false);
        QVERIFY(!t.alertOnLowBattery);
        QVERIFY(!t.alertOnTamper); // missing: neither true nor false
        // An empty template gets the name Template.
        QCOMPARE(TagTemplate::fromJson(Json::object()).name, "Template");
    }

    void categoryAndSku_fromRealisticObjects()
    {
        // The numeric enabled value does not reject the category reply.
        const TagCategory c = TagCategory::fromJson(parsed(
            R"({"id":4,"name":"Pallets","is_default":true,"organisation_id":7,"enabled":1})"));
        QCOMPARE(c.id, "4");
        QCOMPARE(c.name, "Pallets");
        QCOMPARE(c.isDefault, true);
        // A category without a name reads as empty text.
        QCOMPARE(TagCategory::fromJson(parsed(R"({"id":4})")).name, "");

        const TagSku s = TagSku::fromJson(
            parsed(R"({"id":"s1","value":"04012345000017","label":"Crate","is_default":false})"));
        QCOMPARE(s.id, "s1");
        QCOMPARE(s.value, "04012345000017");
        QCOMPARE(s.label, "Crate");
        QCOMPARE(s.isDefault, false);
        // A null value falls back to empty text, and a missing label stays none.
        const TagSku bare = TagSku::fromJson(parsed(R"({"id":2,"value":null})"));
        QCOMPARE(bare.value, "");
        QVERIFY(!bare.label);
    }

    void dppRecord_fromRealisticObject()
    {
        const DppRecord d = DppRecord::fromJson(parsed(R"({"id":21,"gs1_sku":"04012345000017",
            "product_description":"Insulated crate","product_manufacturer_id":17,
            "product_representative_id":"rep-2","co2e_kg":"12.75","co2e_methodology":"ISO 14067",
            "repairability_score":7.6,"repairability_notes":"Hinges replaceable"})"));
        QCOMPARE(d.id, "21");
        QCOMPARE(d.gs1Sku, "04012345000017");
        QCOMPARE(d.productDescription, "Insulated crate");
        QCOMPARE(d.productManufacturerId, "17");
        QCOMPARE(d.productRepresentativeId, "rep-2");
        // co2e_kg given as text reads as 12.75.
        QCOMPARE(d.co2eKg, 12.75);
        QCOMPARE(d.co2eMethodology, "ISO 14067");
        // The score 7.6 truncates to 7.
        QCOMPARE(d.repairabilityScore, 7);
        QCOMPARE(d.repairabilityNotes, "Hinges replaceable");

        const DppRecord bare = DppRecord::fromJson(parsed(
            R"({"product_manufacturer_id":null,"co2e_kg":"lots","repairability_score":"7"})"));
        // Unparsable co2e_kg text gives none rather than rejecting the reply, and the score text 7
        // reads as 7.
        QCOMPARE(bare.id, "null");
        QCOMPARE(bare.gs1Sku, "");
        QVERIFY(!bare.productManufacturerId);
        QVERIFY(!bare.productRepresentativeId);
        QVERIFY(!bare.co2eKg);
        QCOMPARE(bare.repairabilityScore, 7);
    }

    void passportTemplate_fromRealisticObject()
    {
        // Built in code for the same reason as the organisation object: the colour text holds a #.
        const PassportTemplate p =
            PassportTemplate::fromJson(Json{{"id", 5},
                                            {"name", "Retail"},
                                            {"logo_url", "/static/logo.svg"},
                                            {"primary_color", "#1A2B3C"},
                                            {"accent_color", "rgb(1,2,3)"},
                                            {"font_family", "Inter"},
                                            {"is_default", true},
                                            {"auto_bind_tag_type", "NFC"},
                                            {"auto_bind_chip_manufacturer", "NXP"}});
        QCOMPARE(p.id, "5");
        QCOMPARE(p.name, "Retail");
        QCOMPARE(p.logoUrl, "/static/logo.svg");
        QCOMPARE(p.primaryColor, "#1A2B3C");
        QCOMPARE(p.accentColor, "rgb(1,2,3)");
        QCOMPARE(p.fontFamily, "Inter");
        QCOMPARE(p.isDefault, true);
        QCOMPARE(p.autoBindTagType, "NFC");
        QCOMPARE(p.autoBindChipManufacturer, "NXP");
        // A missing passport template name reads as empty text.
        QCOMPARE(PassportTemplate::fromJson(Json::object()).name, "");
    }

    void manufacturerAndRepresentative_sameReader()
    {
        const Json object = {{"id", 8},
                             {"name", "Coolbox GmbH"},
                             {"address", "Hafenstr. 1"},
                             {"email", "info@coolbox.example"},
                             {"phone", "+49 40 123"},
                             {"website", "https://coolbox.example"},
                             {"is_default", true}};
        const Manufacturer m = Manufacturer::fromJson(object);
        const Representative r = Representative::fromJson(object);
        // Both records derive from PassportCompany, and one object must give the same members
        // through either reader.
        for (const PassportCompany *c :
             {static_cast<const PassportCompany *>(&m), static_cast<const PassportCompany *>(&r)}) {
            QCOMPARE(c->id, "8");
            QCOMPARE(c->name, "Coolbox GmbH");
            QCOMPARE(c->address, "Hafenstr. 1");
            QCOMPARE(c->email, "info@coolbox.example");
            QCOMPARE(c->phone, "+49 40 123");
            QCOMPARE(c->website, "https://coolbox.example");
            QCOMPARE(c->isDefault, true);
        }
        const Manufacturer bare = Manufacturer::fromJson(parsed(R"({"id":1})"));
        QCOMPARE(bare.name, "");
        // Optional contact fields stay none, and the name falls back to empty text.
        QVERIFY(!bare.address && !bare.email && !bare.phone && !bare.website);
    }

    void demoBanner_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<QVariant>("hours"); // invalid: none
        QTest::newRow("whole hours")
            << R"({"enabled":true,"purge_interval_hours":6})" << true << QVariant(6LL);
        // 4.7 hours truncates to 4.
        QTest::newRow("fraction truncated")
            << R"({"enabled":true,"purge_interval_hours":4.7})" << true << QVariant(4LL);
        QTest::newRow("null interval")
            << R"({"enabled":true,"purge_interval_hours":null})" << true << QVariant();
        // An empty object gives a banner that is off and has no interval.
        QTest::newRow("nothing") << "{}" << false << QVariant();
    }
    void demoBanner()
    {
        QFETCH(QString, json);
        QFETCH(QVariant, hours);
        const DemoBanner b = DemoBanner::fromJson(parsed(json));
        QTEST(b.enabled, "enabled");
        QCOMPARE(b.purgeIntervalHours.has_value(), hours.isValid());
        if (hours.isValid())
            QCOMPARE(*b.purgeIntervalHours, hours.toLongLong());
    }

    void demoBanner_disabled()
    {
        // disabled() gives the same members as an empty reply: off and no interval.
        const DemoBanner b = DemoBanner::disabled();
        QCOMPARE(b.enabled, false);
        QVERIFY(!b.purgeIntervalHours);
    }

    // Duplicate keys keep the last value, as the parser does: no stale first value survives.
    void duplicateKey_lastValueWins()
    {
        // The earlier name is replaced by the later one.
        const Tag t = Tag::fromJson(parsed(R"({"name":"old","name":"new"})"));
        QCOMPARE(t.name, "new");
    }
};

QTEST_GUILESS_MAIN(ModelsTest)
#include "models_test.moc"
