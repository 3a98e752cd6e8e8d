/*
 * Checks the timeText formatting helpers. A data table feeds one QDateTime per row and compares
 * all three patterns against fixed English text. Two single cases then check that a UTC time is
 * shown at local wall-clock time, and that month names stay English under a German default locale.
 */
#include <QTest>
#include <QTimeZone>

#include "models/time_text.h"

class TimeTextTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void patterns_data()
    {
        QTest::addColumn<QDateTime>("time");
        QTest::addColumn<QString>("monthDayHm");
        QTest::addColumn<QString>("monthDayHms");
        QTest::addColumn<QString>("yearMonthDayHm");
        QTest::newRow("morning") << QDateTime(QDate(2026, 12, 14), QTime(9, 57, 44))
                                 << "Dec 14 09:57"
                                 << "Dec 14 09:57:44"
                                 << "Dec 14, 2026 09:57";
        QTest::newRow("single-digit day, afternoon")
            << QDateTime(QDate(2025, 1, 5), QTime(14, 3, 7)) << "Jan 5 14:03"
            << "Jan 5 14:03:07"
            << "Jan 5, 2025 14:03";
        // Midnight shows that hours keep two digits ("00:00") while the day does not ("May 1").
        QTest::newRow("midnight") << QDateTime(QDate(2024, 5, 1), QTime(0, 0, 0)) << "May 1 00:00"
                                  << "May 1 00:00:00"
                                  << "May 1, 2024 00:00";
    }
    void patterns()
    {
        QFETCH(QDateTime, time);
        QFETCH(QString, monthDayHm);
        QFETCH(QString, monthDayHms);
        QFETCH(QString, yearMonthDayHm);
        QCOMPARE(timeText::monthDayHm(time), monthDayHm);
        QCOMPARE(timeText::monthDayHms(time), monthDayHms);
        QCOMPARE(timeText::yearMonthDayHm(time), yearMonthDayHm);
    }

    // A time that arrives in UTC is shown at the local wall-clock time of the same instant.
    void utcTime_shownInLocalTime()
    {
        const QDateTime utc(QDate(2026, 7, 1), QTime(12, 0), QTimeZone::utc());
        // The expected text is built from the same instant converted to local time, so the test
        // holds in any machine time zone; in UTC+2, for example, it would read "Jul 1 14:00:00".
        const QDateTime local = utc.toLocalTime();
        QCOMPARE(timeText::monthDayHms(utc),
                 QLocale(QLocale::English, QLocale::UnitedStates)
                     .toString(local, QStringLiteral("MMM d HH:mm:ss")));
    }

    // Month names are English whatever the system's locale.
    void otherSystemLocale_stillEnglishMonths()
    {
        // The default is restored before QCOMPARE, because a failing QCOMPARE returns at once and
        // would leave German as the default for later tests.
        const QLocale saved;
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        const QString text = timeText::monthDayHm(QDateTime(QDate(2026, 3, 2), QTime(8, 5)));
        QLocale::setDefault(saved);
        QCOMPARE(text, QStringLiteral("Mar 2 08:05"));
    }
};

// The helpers need no widgets, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(TimeTextTest)
#include "time_text_test.moc"
