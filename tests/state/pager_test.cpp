/*
 * Checks Pager's static page arithmetic: a page count from a record total at 50 records per page,
 * held between 1 and 9999, whether a zero-based page has a previous or a next one, and the steps
 * and skip offset. Table rows feed the count and neighbour checks; a plain test covers stepping.
 */
#include <QTest>

#include "state/pager.h"

class PagerTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void pages_heldBetweenOneAndTheCap_data()
    {
        QTest::addColumn<qint64>("total");
        QTest::addColumn<int>("page");
        QTest::addColumn<int>("pages");
        QTest::addColumn<bool>("previous");
        QTest::addColumn<bool>("next");
        QTest::newRow("empty") << qint64(0) << 0 << 1 << false << false;
        QTest::newRow("one full page") << qint64(50) << 0 << 1 << false << false;
        // 51 records need two pages of 50, so page 0 has a next one.
        QTest::newRow("one more") << qint64(51) << 0 << 2 << false << true;
        QTest::newRow("second of two") << qint64(51) << 1 << 2 << true << false;
        QTest::newRow("cap reached") << qint64(9999 * 50) << 9997 << 9999 << true << true;
        // 9999 × 50 + 1 records would need 10000 pages, but the count stays at the 9999 cap.
        QTest::newRow("past the cap") << qint64(9999 * 50 + 1) << 0 << 9999 << false << true;
        // 600000 / 50 would give 12000 pages; with the cap, zero-based page 9998 is the last one
        // offered, so there is no next.
        QTest::newRow("last offered page") << qint64(600000) << 9998 << 9999 << true << false;
        // The page comes from the user, the count from the last reply: an emptied last page
        // shows "Page 3 of 2" and can still go back.
        QTest::newRow("past the count") << qint64(100) << 2 << 2 << true << false;
    }
    void pages_heldBetweenOneAndTheCap()
    {
        QFETCH(qint64, total);
        QFETCH(int, page);
        QFETCH(int, pages);
        QFETCH(bool, previous);
        QFETCH(bool, next);
        QCOMPARE(Pager::pageCount(total), pages);
        QCOMPARE(Pager::hasPrevious(page), previous);
        QCOMPARE(Pager::hasNext(page, total), next);
    }

    void steps_moveByOnePage()
    {
        QCOMPARE(Pager::nextPage(2), 3);
        QCOMPARE(Pager::previousPage(2), 1);
        // Pages are zero-based, so page 3 skips 3 × 50 = 150 records.
        QCOMPARE(Pager::skipOf(3), 150);
    }
};

QTEST_GUILESS_MAIN(PagerTest)
#include "pager_test.moc"
