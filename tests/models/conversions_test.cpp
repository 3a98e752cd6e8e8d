#include <QTest>

#include "models/conversions.h"

#include <ctime>

// Local time is Newfoundland here: a half-hour offset with summer time shows any slip in the
// zone arithmetic. Set before main so that Qt reads it first.
static const bool kZoneSet = [] {
    // Setting TZ alone leaves the C library's cached zone unchanged; tzset reloads it from the
    // variable.
    qputenv("TZ", "America/St_Johns");
    tzset();
    // The value only exists so that the lambda runs during static initialisation.
    return true;
}();

namespace {

Json parsed(const QString &json)
{
    // Parses the row text into the Json form the helpers take.
    return Json::parse(json.toStdString());
}

QDateTime utc(int y, int mo, int d, int h, int mi, int s = 0, int ms = 0)
{
    // Expected instant in UTC; the defaulted seconds and milliseconds let rows give only the
    // fields they need.
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms), Qt::UTC);
}

QDateTime local(int y, int mo, int d, int h, int mi, int s = 0, int ms = 0)
{
    // Wall-clock time in the process zone set above, for strings that carry no zone.
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms), Qt::LocalTime);
}

} // namespace

class ConversionsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void toInt_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<bool>("present");
        QTest::addColumn<qlonglong>("expected");
        // When present is false the helper must return no value, and the expected column is
        // ignored.
        QTest::newRow("null") << "null" << false << 0LL;
        QTest::newRow("integer") << "42" << true << 42LL;
        QTest::newRow("negative integer") << "-7" << true << -7LL;
        // Fractional numbers truncate toward zero: 2.9 gives 2 and -2.9 gives -2, not -3.
        QTest::newRow("fraction truncated") << "2.9" << true << 2LL;
        QTest::newRow("negative fraction toward zero") << "-2.9" << true << -2LL;
        QTest::newRow("battery millivolts") << "295.7" << true << 295LL;
        QTest::newRow("exponent number") << "1e3" << true << 1000LL;
        // Text is accepted only as a whole, optionally signed integer with surrounding blanks;
        // fractions, exponents, letters and empty text give no value.
        QTest::newRow("text digits") << R"("42")" << true << 42LL;
        QTest::newRow("text with blanks") << R"(" 12 ")" << true << 12LL;
        QTest::newRow("text with plus") << R"("+5")" << true << 5LL;
        QTest::newRow("text negative") << R"("-12")" << true << -12LL;
        QTest::newRow("text fraction") << R"("4.2")" << false << 0LL;
        QTest::newRow("text 12.5") << R"("12.5")" << false << 0LL;
        QTest::newRow("text letters") << R"("abc")" << false << 0LL;
        QTest::newRow("text empty") << R"("")" << false << 0LL;
        QTest::newRow("text exponent") << R"("1e3")" << false << 0LL;
        QTest::newRow("true") << "true" << false << 0LL;
        QTest::newRow("list") << "[1]" << false << 0LL;
        QTest::newRow("object") << R"({"a":1})" << false << 0LL;
        // The range is that of a signed 64-bit integer: 2^63-1 passes, while a larger number, or
        // text of 2^63, gives no value rather than wrapping.
        QTest::newRow("largest") << "9223372036854775807" << true << 9223372036854775807LL;
        QTest::newRow("beyond 64 bits") << "18446744073709551615" << false << 0LL;
        QTest::newRow("text beyond 64 bits") << R"("9223372036854775808")" << false << 0LL;
        // A float outside the 64-bit range also gives no value instead of being clamped.
        QTest::newRow("huge float") << "1e30" << false << 0LL;
    }
    void toInt()
    {
        QFETCH(QString, json);
        QFETCH(bool, present);
        QFETCH(qlonglong, expected);
        const auto result = ::toInt(parsed(json));
        QCOMPARE(result.has_value(), present);
        if (present)
            QCOMPARE(*result, expected);
    }

    void toDouble_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<bool>("present");
        QTest::addColumn<double>("expected");
        QTest::newRow("null") << "null" << false << 0.0;
        QTest::newRow("integer") << "7" << true << 7.0;
        QTest::newRow("fraction") << "-73.5" << true << -73.5;
        QTest::newRow("text") << R"("21.5")" << true << 21.5;
        QTest::newRow("text exponent") << R"("1e3")" << true << 1000.0;
        // The row is a JSON string whose escapes decode to a tab and a newline around the number,
        // which must be trimmed.
        QTest::newRow("text with blanks") << "\"\\t 45.5 \\n\"" << true << 45.5;
        QTest::newRow("text leading dot") << R"(".5")" << true << 0.5;
        QTest::newRow("text plus") << R"("+2")" << true << 2.0;
        QTest::newRow("text letters") << R"("abc")" << false << 0.0;
        QTest::newRow("text trailing junk") << R"("1.5kg")" << false << 0.0;
        QTest::newRow("text empty") << R"("")" << false << 0.0;
        // Text naming non-finite values, and text that overflows a double, give no value.
        QTest::newRow("text nan") << R"("nan")" << false << 0.0;
        QTest::newRow("text infinity") << R"("inf")" << false << 0.0;
        QTest::newRow("text too large") << R"("1e400")" << false << 0.0;
        QTest::newRow("true") << "true" << false << 0.0;
        QTest::newRow("list") << "[1.5]" << false << 0.0;
    }
    void toDouble()
    {
        QFETCH(QString, json);
        QFETCH(bool, present);
        QFETCH(double, expected);
        const auto result = ::toDouble(parsed(json));
        QCOMPARE(result.has_value(), present);
        if (present)
            QCOMPARE(*result, expected);
    }

    void missingValue_givesNone()
    {
        // A null Json built from nullptr gives no value for each of the three helpers.
        QVERIFY(!::toInt(nullptr));
        QVERIFY(!::toDouble(nullptr));
        QVERIFY(!::toDate(nullptr));
    }

    void toDate_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QDateTime>("expected"); // invalid: none
        QTest::newRow("zulu") << R"("2024-01-15T12:00:00Z")" << utc(2024, 1, 15, 12, 0);
        QTest::newRow("zulu lower case") << R"("2024-01-15t12:00:00z")" << utc(2024, 1, 15, 12, 0);
        QTest::newRow("zulu in summer") << R"("2024-07-15T12:00:00Z")" << utc(2024, 7, 15, 12, 0);
        QTest::newRow("milliseconds")
            << R"("2024-01-15T12:00:00.250Z")" << utc(2024, 1, 15, 12, 0, 0, 250);
        // Fractions are cut to milliseconds, not rounded: .123987 gives 123 ms, and the single
        // digit .5 gives 500 ms.
        QTest::newRow("microseconds cut")
            << R"("2024-01-15T12:00:00.123987Z")" << utc(2024, 1, 15, 12, 0, 0, 123);
        QTest::newRow("one fraction digit")
            << R"("2024-01-15T12:00:00.5Z")" << utc(2024, 1, 15, 12, 0, 0, 500);
        // The offset is subtracted to reach UTC: 14:30 at +02:00 is 12:30Z, and 08:00 at -03:30 is
        // 11:30Z.
        QTest::newRow("plus offset")
            << R"("2024-01-15T14:30:00+02:00")" << utc(2024, 1, 15, 12, 30);
        QTest::newRow("minus offset")
            << R"("2024-01-15T08:00:00-03:30")" << utc(2024, 1, 15, 11, 30);
        QTest::newRow("offset without colon")
            << R"("2024-01-15T17:30:00+0530")" << utc(2024, 1, 15, 12, 0);
        // 01:00 on 1 March at +05:00 is 20:00Z on 29 February 2024, so the date rolls back across
        // the end of a leap month.
        QTest::newRow("offset crosses the day")
            << R"("2024-03-01T01:00:00+05:00")" << utc(2024, 2, 29, 20, 0);
        QTest::newRow("python zero offset")
            << R"("2024-01-15T12:00:00.000001+00:00")" << utc(2024, 1, 15, 12, 0);
        // Without a zone the text is local wall time in the zone set above.
        QTest::newRow("no zone is local")
            << R"("2024-01-15T12:00:00")" << local(2024, 1, 15, 12, 0);
        QTest::newRow("no zone with fraction")
            << R"("2024-07-01T09:05:07.042")" << local(2024, 7, 1, 9, 5, 7, 42);
        QTest::newRow("no seconds") << R"("2024-01-15T12:34")" << local(2024, 1, 15, 12, 34);
        QTest::newRow("space separator") << R"("2024-01-15 12:00:00Z")" << utc(2024, 1, 15, 12, 0);
        // A date alone becomes local midnight, not UTC midnight.
        QTest::newRow("date only is local midnight")
            << R"("2024-01-15")" << local(2024, 1, 15, 0, 0);
        QTest::newRow("leap day") << R"("2024-02-29T00:00:00Z")" << utc(2024, 2, 29, 0, 0);
        QTest::newRow("before 1970")
            << R"("1969-12-31T23:59:59Z")" << utc(1969, 12, 31, 23, 59, 59);
        // Rows expecting an invalid QDateTime require no value: wrong field order, impossible
        // dates, hour 24, named zones, trailing text, a bare dot and non-string JSON.
        QTest::newRow("month/day/year") << R"("01/15/2024")" << QDateTime();
        QTest::newRow("no leap day") << R"("2023-02-29T00:00:00Z")" << QDateTime();
        QTest::newRow("month 13") << R"("2024-13-01")" << QDateTime();
        QTest::newRow("hour 24") << R"("2024-01-15T24:00:00Z")" << QDateTime();
        QTest::newRow("bad zone") << R"("2024-01-15T12:00:00EST")" << QDateTime();
        QTest::newRow("trailing junk") << R"("2024-01-15T12:00:00Zx")" << QDateTime();
        QTest::newRow("empty fraction") << R"("2024-01-15T12:00:00.Z")" << QDateTime();
        QTest::newRow("words") << R"("yesterday")" << QDateTime();
        QTest::newRow("empty") << R"("")" << QDateTime();
        // Epoch seconds given as a JSON number are not read as a date.
        QTest::newRow("number") << "1705320000" << QDateTime();
        QTest::newRow("null") << "null" << QDateTime();
        QTest::newRow("true") << "true" << QDateTime();
    }
    void toDate()
    {
        QFETCH(QString, json);
        QFETCH(QDateTime, expected);
        const auto result = ::toDate(parsed(json));
        // A value must be present exactly when the row's expectation is valid.
        QCOMPARE(result.has_value(), expected.isValid());
        if (!result)
            return;
        // Every result comes back in local time, while the instant comparison lets UTC and local
        // expectations share one check.
        QCOMPARE(result->timeSpec(), Qt::LocalTime);
        QCOMPARE(result->toMSecsSinceEpoch(), expected.toMSecsSinceEpoch());
    }

    // Guards against a conversion that only keeps the instant right: the wall-clock time shown
    // is the one of the local zone (Newfoundland: -3:30 in winter, -2:30 in summer).
    void toDate_zuluShownAsLocalWallClock()
    {
        const auto winter = ::toDate(Json("2024-01-15T12:00:00Z"));
        QVERIFY(winter);
        QCOMPARE(winter->date(), QDate(2024, 1, 15));
        // 12:00Z in January shows as 08:30 at the winter offset of -3:30.
        QCOMPARE(winter->time(), QTime(8, 30));
        const auto summer = ::toDate(Json("2024-07-15T12:00:00Z"));
        QVERIFY(summer);
        // In July the summer offset of -2:30 gives 09:30.
        QCOMPARE(summer->time(), QTime(9, 30));
        const auto unzoned = ::toDate(Json("2024-01-15T12:00:00"));
        QVERIFY(unzoned);
        // Zoneless text keeps its wall time unchanged.
        QCOMPARE(unzoned->time(), QTime(12, 0));
    }
};

QTEST_GUILESS_MAIN(ConversionsTest)
#include "conversions_test.moc"
