/*
 * Checks ReaderFormFields, the plain value set behind the reader form, without any widgets. It
 * covers how of() fills the fields from an existing reader or from none, how body() turns the
 * texts into the JSON sent to the server, and what numberValidator accepts. Bodies are compared as
 * compact JSON strings, so key order and number formatting are part of each expectation.
 */
#include <QTest>

#include "models/models_tags.h"
#include "screens/reader_form_fields.h"

namespace {

Reader readerFrom(const char *json)
{
    return Reader::fromJson(Json::parse(json));
}

// Compact JSON converted to QString, so it compares directly against the raw-string expectations.
QString compact(const Json &body)
{
    return toQString(compactJson(body));
}

} // namespace

class ReaderFormFieldsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // With no reader, the texts are empty, both coordinates are the text '0', and model, role and
    // state take their defaults.
    void newReader_defaults()
    {
        const ReaderFormFields f = ReaderFormFields::of(std::nullopt);
        QCOMPARE(f.name, QString());
        QCOMPARE(f.mac, QString());
        QCOMPARE(f.lat, QStringLiteral("0"));
        QCOMPARE(f.lon, QStringLiteral("0"));
        QCOMPARE(f.model, QStringLiteral("FX7500"));
        QCOMPARE(f.role, QStringLiteral("INITIALIZER"));
        QCOMPARE(f.state, QStringLiteral("STANDBY"));
    }

    // Coordinates are written from the parsed double, so 0 becomes '0.0' and 3 becomes '3.0'. A
    // model outside the list, and an empty role or state, fall back to the defaults, while 'AR' is
    // kept because it is a listed model. Choices match case-sensitively, so 'standby' is replaced
    // by 'STANDBY'.
    void editedReader_fields_data()
    {
        QTest::addColumn<QString>("reader");
        QTest::addColumn<QStringList>("fields"); // name, mac, lat, lon, model, role, state
        QTest::newRow("known values")
            << R"({"id": "r1", "name": "Dock 1", "device_model": "FX9600", "role": "MONITOR",
                   "desired_state": "INVENTORY", "mac_address": "00:11", "lat": 45.5017,
                   "lon": -73.5673})"
            << QStringList{"Dock 1", "00:11",   "45.5017",  "-73.5673",
                           "FX9600", "MONITOR", "INVENTORY"};
        QTest::newRow("unknown model, empty role and state give the defaults")
            << R"({"id": "r2", "name": "X", "device_model": "ZX-1", "role": "",
                   "desired_state": "", "lat": 0, "lon": 3})"
            << QStringList{"X", "", "0.0", "3.0", "FX7500", "INITIALIZER", "STANDBY"};
        QTest::newRow("lower-case state is not one of the list")
            << R"({"id": "r3", "name": "Y", "device_model": "AR", "role": "COLLECTOR",
                   "desired_state": "standby"})"
            << QStringList{"Y", "", "0.0", "0.0", "AR", "COLLECTOR", "STANDBY"};
    }
    void editedReader_fields()
    {
        QFETCH(QString, reader);
        QFETCH(QStringList, fields);
        const ReaderFormFields f = ReaderFormFields::of(readerFrom(reader.toUtf8().constData()));
        QCOMPARE((QStringList{f.name, f.mac, f.lat, f.lon, f.model, f.role, f.state}), fields);
    }

    // Rows leave model, role and state at their defaults. Texts are trimmed first, and a MAC that
    // is empty after trimming is sent as null. Coordinates are parsed and always written with a
    // decimal: '-3' becomes -3.0, '1e1' becomes 10.0, and a leading '+' is accepted.
    void body_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("mac");
        QTest::addColumn<QString>("lat");
        QTest::addColumn<QString>("lon");
        QTest::addColumn<QString>("body");
        QTest::newRow("new reader") << "Gate"
                                    << ""
                                    << "0"
                                    << "0"
                                    << R"({"name":"Gate","device_model":"FX7500",)"
                                       R"("role":"INITIALIZER","desired_state":"STANDBY",)"
                                       R"("mac_address":null,"lat":0.0,"lon":0.0})";
        QTest::newRow("trimmed texts and numbers")
            << "  Gate 2 "
            << " 00:11:22:33:44:55 "
            << " 12.5 "
            << "-3"
            << R"({"name":"Gate 2","device_model":"FX7500","role":"INITIALIZER",)"
               R"("desired_state":"STANDBY","mac_address":"00:11:22:33:44:55",)"
               R"("lat":12.5,"lon":-3.0})";
        QTest::newRow("blank MAC is null, exponent read")
            << "G"
            << "   "
            << "1e1"
            << "+0.5"
            << R"({"name":"G","device_model":"FX7500","role":"INITIALIZER",)"
               R"("desired_state":"STANDBY","mac_address":null,"lat":10.0,"lon":0.5})";
    }
    void body()
    {
        QFETCH(QString, name);
        QFETCH(QString, mac);
        QFETCH(QString, lat);
        QFETCH(QString, lon);
        QFETCH(QString, body);
        ReaderFormFields f;
        f.name = name;
        f.mac = mac;
        f.lat = lat;
        f.lon = lon;
        QCOMPARE(compact(f.body()), body);
    }

    // An edit that changes nothing still sends every key, the replaced default included.
    void unchangedEdit_sendsWholeBodyWithDefaults()
    {
        // 'MX' is not a listed model, so of() holds the default and the body sends it in place of
        // 'MX'. MONITOR and ERROR are listed, so they pass through unchanged, and lon 2 is written
        // as 2.0.
        const ReaderFormFields f = ReaderFormFields::of(readerFrom(
            R"({"id": "r", "name": "Old", "device_model": "MX", "role": "MONITOR",
                "desired_state": "ERROR", "mac_address": "AA", "lat": 1.25, "lon": 2})"));
        QCOMPARE(compact(f.body()),
                 QStringLiteral(R"({"name":"Old","device_model":"FX7500","role":"MONITOR",)"
                                R"("desired_state":"ERROR","mac_address":"AA",)"
                                R"("lat":1.25,"lon":2.0})"));
    }

    // A valid entry yields no message, which value_or maps to an empty string. Blank text means
    // 'Required' and a comma decimal is rejected. Surrounding spaces and an exponent are accepted,
    // and no range is checked, so 400 passes.
    void numberValidator_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        QTest::newRow("empty") << ""
                               << "Required";
        QTest::newRow("blanks") << "   "
                                << "Required";
        QTest::newRow("letters") << "abc"
                                 << "Invalid number";
        QTest::newRow("decimal comma") << "12,5"
                                       << "Invalid number";
        QTest::newRow("padded number") << " 12.5 "
                                       << "";
        QTest::newRow("sign and exponent") << "-1.5e2"
                                           << "";
        QTest::newRow("out of range is not checked") << "400"
                                                     << "";
    }
    void numberValidator()
    {
        QFETCH(QString, text);
        QFETCH(QString, message);
        QCOMPARE(::numberValidator(text).value_or(QString()), message);
    }
};

// The GUI-less main is enough because nothing in these tests creates a widget.
QTEST_GUILESS_MAIN(ReaderFormFieldsTest)
#include "reader_form_fields_test.moc"
