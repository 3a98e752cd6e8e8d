/*
 * Checks that RowList builds row widgets lazily through the factory given to setRowFactory, only
 * for rows near the viewport, and places them by a fixed pitch of row height plus one separator
 * pixel. Each test sets the factory and size, shows the list, then calls reset(count). It then
 * drives the vertical scroll bar and reads results back through rowAt and builtRows. The count of
 * built rows depends on the viewport height, so sizing comes before reset.
 */
#include <QScrollBar>
#include <QTest>

#include "theme/theme_controller.h"
#include "widgets/row_list.h"

class RowListTest : public QObject
{
    Q_OBJECT

    ThemeController theme_;

private Q_SLOTS:
    void initTestCase() { theme_.apply(ThemeMode::dark, false); }

    void rows_areBuiltOnlyInView()
    {
        // Rows come out 50 tall on a 51-pixel step (row 3 at y 153), so the argument sets the row
        // height.
        RowList list(50);
        int built = 0;
        list.setRowFactory([&built](int index) {
            ++built;
            auto *row = new QWidget;
            row->setObjectName(QString::number(index));
            return row;
        });
        list.resize(400, 510); // ten rows of 50 and their separators
        list.show();
        list.reset(500);
        // A 510-pixel view holds exactly ten 51-pixel rows, so 14 leaves slack for a few built
        // past the edges; a value near 500 would mean every row was built.
        QVERIFY2(built <= 14, qPrintable(QString::number(built)));
        QVERIFY(list.rowAt(0));
        QVERIFY(!list.rowAt(100));
        QCOMPARE(list.rowAt(3)->geometry(), QRect(0, 3 * 51, list.viewport()->width(), 50));

        // 100 * 51 = 5100 puts row 100 at the top, so its y is 0 and row 0 has been dropped.
        list.verticalScrollBar()->setValue(100 * 51);
        QVERIFY(list.rowAt(100));
        QCOMPARE(list.rowAt(100)->y(), 0);
        QVERIFY(!list.rowAt(0));
        // Rows scrolled past are released, so the total stays bounded instead of growing with the
        // distance scrolled.
        QVERIFY(list.builtRows() <= 16);
        // The last row ends at the bottom of the view when scrolled to the end.
        list.verticalScrollBar()->setValue(list.verticalScrollBar()->maximum());
        // bottom() is y + height - 1, hence the comparison with height - 1.
        QCOMPARE(list.rowAt(499)->geometry().bottom(), list.viewport()->height() - 1);
    }

    void reset_rebuildsRowsAndKeepsTheScrollPosition()
    {
        RowList list(40);
        int generation = 0;
        list.setRowFactory([&generation](int) {
            auto *row = new QWidget;
            row->setProperty("generation", generation);
            return row;
        });
        list.resize(300, 205);
        list.show();
        list.reset(100);
        // The pitch here is 41, so 41 * 20 = 820 puts row 20 at the top.
        list.verticalScrollBar()->setValue(41 * 20);
        generation = 1;
        // A reset with the same count rebuilds rows through the factory, so row 20 now carries
        // generation 1, while the scroll value of 820 is kept because it still fits.
        list.reset(100);
        QCOMPARE(list.verticalScrollBar()->value(), 41 * 20);
        QCOMPARE(list.rowAt(20)->property("generation").toInt(), 1);
        // Three 41-pixel rows (123) fit in a 205-pixel view, so the scroll range collapses to 0
        // and all three rows are built.
        list.reset(3);
        QCOMPARE(list.verticalScrollBar()->value(), 0);
        QCOMPARE(list.builtRows(), 3);
        list.reset(0);
        QCOMPARE(list.builtRows(), 0);
    }
};

QTEST_MAIN(RowListTest)
#include "row_list_test.moc"
