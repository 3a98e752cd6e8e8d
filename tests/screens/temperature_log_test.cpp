/*
 * Tests the temperature log's paging, status, formatting and table helpers. logPage turns a
 * reading count, a page size and a stored page index into a LogPage whose start and end are row
 * positions; LogPage::number and readingIndex map those positions to numbers shown newest first.
 * logShowing and logPageLabel build the header texts from the page. initTestCase sets TZ so that
 * local time is two hours ahead of UTC, which the timestamp and table checks rely on.
 */
#include <QTest>

#include "screens/temperature_log.h"
#include "theme/app_theme.h"

#include <cmath>
#include <limits>

namespace {
// NaN in a data row means no threshold; opt turns it into nullopt.
constexpr double kNone = std::numeric_limits<double>::quiet_NaN();
std::optional<double> opt(double v)
{
    return std::isnan(v) ? std::nullopt : std::optional<double>(v);
}
} // namespace

class TemperatureLogTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // In POSIX TZ syntax, "XYZ-2" is UTC plus two hours.
    void initTestCase() { qputenv("TZ", "XYZ-2"); }

    void paging_newestFirst_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("stored");
        QTest::addColumn<int>("firstNumber");
        QTest::addColumn<int>("lastNumber");
        QTest::addColumn<QString>("showing");
        QTest::addColumn<QString>("pageLabel");
        // With 250 readings at 100 per page, page 0 shows numbers 250 to 151 and page 2 shows 50
        // to 1. A stored index of 7 is clamped to the last page. A size of -1 puts everything on
        // one page, whatever the stored index.
        QTest::newRow("one reading") << 1 << 100 << 0 << 1 << 1 << "Showing 1\u20131 of 1"
                                     << "Page 1 / 1";
        QTest::newRow("first of three")
            << 250 << 100 << 0 << 250 << 151 << "Showing 1\u2013100 of 250"
            << "Page 1 / 3";
        QTest::newRow("last of three")
            << 250 << 100 << 2 << 50 << 1 << "Showing 201\u2013250 of 250"
            << "Page 3 / 3";
        QTest::newRow("stored page past the end")
            << 250 << 100 << 7 << 50 << 1 << "Showing 201\u2013250 of 250"
            << "Page 3 / 3";
        QTest::newRow("all on the third page")
            << 250 << -1 << 2 << 250 << 1 << "Showing 1\u2013250 of 250"
            << "Page 1 / 1";
        QTest::newRow("exact pages") << 200 << 100 << 1 << 100 << 1 << "Showing 101\u2013200 of 200"
                                     << "Page 2 / 2";
    }
    void paging_newestFirst()
    {
        QFETCH(int, count);
        QFETCH(int, size);
        QFETCH(int, stored);
        QFETCH(int, firstNumber);
        QFETCH(int, lastNumber);
        QFETCH(QString, showing);
        QFETCH(QString, pageLabel);
        const LogPage page = logPage(count, size, stored);
        // Position 0 of 250 is number 250 and reading index 249: the newest reading comes first.
        QCOMPARE(LogPage::number(count, page.start), firstNumber);
        QCOMPARE(LogPage::number(count, page.end - 1), lastNumber);
        QCOMPARE(LogPage::readingIndex(count, page.start), firstNumber - 1);
        QCOMPARE(logShowing(page, count), showing);
        QCOMPARE(logPageLabel(page), pageLabel);
    }

    void paging_allOfNothingIsOneEmptyPage()
    {
        // Even zero readings make one page, with no rows.
        const LogPage page = logPage(0, -1, 0);
        QCOMPARE(page.pages, 1);
        QCOMPARE(page.end - page.start, 0);
    }

    void status_judgesAgainstTheThresholds_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<double>("lo");
        QTest::addColumn<double>("hi");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QColor>("color");
        // The high threshold is inclusive: 8.0 is in range. When the low threshold is above the
        // high one, 9 is reported as above high although it is also below 10, so the high check
        // comes first.
        QTest::newRow("at the high threshold")
            << 8.0 << 2.0 << 8.0 << "In range" << AppColors::success;
        QTest::newRow("just above") << 8.01 << 2.0 << 8.0 << "Above high" << AppColors::red;
        QTest::newRow("below") << 1.99 << 2.0 << 8.0 << "Below low" << AppColors::violet;
        QTest::newRow("no thresholds")
            << 100.0 << kNone << kNone << "In range" << AppColors::success;
        QTest::newRow("what-if min over the high: 9")
            << 9.0 << 10.0 << 8.0 << "Above high" << AppColors::red;
        QTest::newRow("what-if min over the high: 5")
            << 5.0 << 10.0 << 8.0 << "Below low" << AppColors::violet;
    }
    void status_judgesAgainstTheThresholds()
    {
        QFETCH(double, value);
        QFETCH(double, lo);
        QFETCH(double, hi);
        QFETCH(QString, text);
        QFETCH(QColor, color);
        const ReadingStatus s = readingStatus(value, {opt(lo), opt(hi)});
        QCOMPARE(statusText(s), text);
        QCOMPARE(statusColor(s), color);
    }

    void timestamp_localOrUtc()
    {
        // Without a zone argument, t is local time, so the UTC form is two hours earlier.
        const QDateTime t(QDate(2025, 1, 5), QTime(14, 3, 7));
        QCOMPARE(logTimestamp(t, false), QStringLiteral("2025-01-05 14:03:07"));
        QCOMPARE(logTimestamp(t, true), QStringLiteral("2025-01-05 12:03:07 UTC"));
        QCOMPARE(logValue(8.5, QStringLiteral("\u00b0C")), QStringLiteral("8.50 \u00b0C"));
        // Without a unit, the value keeps its trailing space.
        QCOMPARE(logValue(8.5, std::nullopt), QStringLiteral("8.50 "));
    }

    void table_showsThePageRowsInBothZones()
    {
        QList<TagReading> readings;
        const QDateTime base(QDate(2025, 1, 5), QTime(10, 0));
        // Reading i is i/10 degrees, taken i minutes after 10:00 local.
        for (int i = 0; i < 250; ++i)
            readings.append({double(i) / 10, base.addSecs(60 * i)});
        LogTable table;
        table.resize(800, 100);
        // Page 1 of 250 at 100 per page, thresholds of 2 and 8, local times.
        LogTable::Rows rows{
            readings, logPage(250, 100, 1), QStringLiteral("\u00b0C"), {2.0, 8.0}, false};
        table.setRows(rows);
        QCOMPARE(table.rowCount(), 100);
        // The first row of page 1 is number 150, reading index 149: 14.9 °C at 10:00 plus 149
        // minutes, which is 12:29, and above the high of 8.
        QCOMPARE(table.rowTexts(0),
                 (QStringList{"150", "2025-01-05 12:29:00", "14.90 \u00b0C", "Above high"}));
        rows.useUtc = true;
        table.setRows(rows);
        // The same row in UTC is two hours earlier, and the last of the 100 rows is number 51.
        QCOMPARE(table.rowTexts(0)[1], QStringLiteral("2025-01-05 10:29:00 UTC"));
        QCOMPARE(table.rowTexts(99)[0], QStringLiteral("51"));
        // After setRows, the table's height is expected to match its size hint.
        QCOMPARE(table.height(), table.sizeHint().height());
    }
};

QTEST_MAIN(TemperatureLogTest)
#include "temperature_log_test.moc"
