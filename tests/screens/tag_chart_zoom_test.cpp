/*
 * Checks the chart zoom arithmetic in chartzoom against numbers worked by hand, then the
 * PanScrollbar widget built on it. The chart is 840 px wide in every case, and the plot starts at
 * x = 40 and spans 800 px. dxToIndex maps an x onto a reading of the current window, and
 * dragWindow turns a box drag into a new window. panBar lays out the scrollbar thumb for a window,
 * and moveToLeft turns a thumb position back into a window start.
 */
#include <QTest>

#include "screens/tag_chart_zoom.h"

using namespace chartzoom;

class TagChartZoomTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void dxToIndex_mapsFromTheFixedPlotEdge_data()
    {
        QTest::addColumn<double>("x");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("end");
        QTest::addColumn<int>("index");
        // The index is start + (x - 40) / 800 × (end - start), rounded and clamped: 440 gives 49.5
        // and so 50, and in window 25–74 x = 240 gives 25 + 12.25, so 37.
        QTest::newRow("plot edge") << 40.0 << 0 << 99 << 0;
        QTest::newRow("right edge") << 840.0 << 0 << 99 << 99;
        QTest::newRow("middle rounds away from zero") << 440.0 << 0 << 99 << 50;
        QTest::newRow("left of the plot edge") << 20.0 << 0 << 99 << 0;
        QTest::newRow("past the right edge") << 900.0 << 0 << 99 << 99;
        QTest::newRow("inside a window") << 240.0 << 25 << 74 << 37;
        QTest::newRow("single reading window") << 440.0 << 7 << 7 << 7;
    }
    void dxToIndex_mapsFromTheFixedPlotEdge()
    {
        QFETCH(double, x);
        QFETCH(int, start);
        QFETCH(int, end);
        QFETCH(int, index);
        QCOMPARE(dxToIndex(x, 840, {start, end}), index);
    }

    void dxToIndex_onANarrowChartIsTheStart()
    {
        // With a width of 40 or less the plot has no width, so any x yields the window start.
        QCOMPARE(dxToIndex(30, 40, {5, 50}), 5);
        QCOMPARE(dxToIndex(30, 20, {5, 50}), 5);
    }

    void dragWindow_picksTheReadingsUnderTheBox_data()
    {
        QTest::addColumn<double>("from");
        QTest::addColumn<double>("to");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("end");
        QTest::addColumn<int>("newStart"); // -1: ignored
        QTest::addColumn<int>("newEnd");
        // Over 0–99, x = 240 and 640 give 24.75 and 74.25, so 25 and 74, and inside 25–74 they
        // give 37 and 62; a box must span more than 8 px, and over 0–9 both 240 and 248.5 round to
        // reading 2, while 0 and 30 both clamp to 0, so those rows give no window.
        QTest::newRow("first box") << 240.0 << 640.0 << 0 << 99 << 25 << 74;
        QTest::newRow("right to left") << 640.0 << 240.0 << 0 << 99 << 25 << 74;
        QTest::newRow("second box inside") << 240.0 << 640.0 << 25 << 74 << 37 << 62;
        QTest::newRow("whole plot") << 0.0 << 900.0 << 0 << 99 << 0 << 99;
        QTest::newRow("exactly 8") << 240.0 << 248.0 << 0 << 99 << -1 << -1;
        QTest::newRow("8.5 over two readings") << 240.0 << 248.5 << 0 << 99 << 25 << 26;
        QTest::newRow("8.5 over one reading") << 240.0 << 248.5 << 0 << 9 << -1 << -1;
        QTest::newRow("both ends left of the plot") << 0.0 << 30.0 << 0 << 99 << -1 << -1;
    }
    void dragWindow_picksTheReadingsUnderTheBox()
    {
        QFETCH(double, from);
        QFETCH(double, to);
        QFETCH(int, start);
        QFETCH(int, end);
        QFETCH(int, newStart);
        QFETCH(int, newEnd);
        const auto w = dragWindow(from, to, 840, {start, end});
        // A -1 in newStart stands for no window at all, so has_value must agree with it.
        QCOMPARE(w.has_value(), newStart >= 0);
        if (w) {
            QCOMPARE(w->first, newStart);
            QCOMPARE(w->second, newEnd);
        }
    }

    void panBar_geometryFollowsTheWindow()
    {
        // The thumb spans (end - start) / (count - 1) of 800 px, 395.96; travel is the rest,
        // 404.04; maxStart is 100 - 50 = 50; and thumbLeft is 25 / 50 of the travel, 202.02.
        const PanBar bar = panBar(100, {25, 74}, 800);
        QVERIFY(bar.shown);
        QVERIFY(qAbs(bar.thumbWidth - 49.0 / 99 * 800) < 1e-9);
        QVERIFY(qAbs(bar.thumbWidth - 395.96) < 0.01);
        QVERIFY(qAbs(bar.travel - 404.04) < 0.01);
        QCOMPARE(bar.maxStart, 50);
        QVERIFY(qAbs(bar.thumbLeft - 202.02) < 0.01);
        // A narrow window still has a thumb one can grab.
        QCOMPARE(panBar(4000, {0, 9}, 800).thumbWidth, 36.0);
    }

    void panBar_hiddenWhenTheWindowCoversTheList_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("end");
        // The bar hides whenever the window already spans every reading, down to a one-reading
        // list.
        QTest::newRow("two readings") << 2 << 0 << 1;
        QTest::newRow("whole list") << 100 << 0 << 99;
        QTest::newRow("one reading") << 1 << 0 << 0;
    }
    void panBar_hiddenWhenTheWindowCoversTheList()
    {
        QFETCH(int, count);
        QFETCH(int, start);
        QFETCH(int, end);
        QVERIFY(!panBar(count, {start, end}, 800).shown);
    }

    void moveToLeft_stepsTheWindow_data()
    {
        QTest::addColumn<double>("left");
        QTest::addColumn<int>("newStart"); // -1: no move
        const PanBar bar = panBar(100, {25, 74}, 800);
        // A start is left / travel × maxStart, rounded and clamped, one start being about 8.08 px:
        // centring on 100 puts left near -98, so 0; near the right end it passes 50 and clamps; +3
        // gives 25.37, which rounds back to the current 25, so no move; +5 gives 25.62, so 26.
        QTest::newRow("press at 100 centres the thumb") << 100 - bar.thumbWidth / 2 << 0;
        QTest::newRow("press near the right end") << 795 - bar.thumbWidth / 2 << 50;
        QTest::newRow("drag update of +3") << bar.thumbLeft + 3 << -1;
        QTest::newRow("drag update of +5") << bar.thumbLeft + 5 << 26;
        QTest::newRow("far left") << -1000.0 << 0;
    }
    void moveToLeft_stepsTheWindow()
    {
        QFETCH(double, left);
        QFETCH(int, newStart);
        const PanBar bar = panBar(100, {25, 74}, 800);
        // The third argument is the current start; a result equal to it comes back empty, which
        // value_or(-1) turns into the -1 of the table.
        QCOMPARE(moveToLeft(bar, left, 25).value_or(-1), newStart);
    }

    void moveToLeft_needsRoomToMove()
    {
        PanBar bar = panBar(100, {25, 74}, 800);
        // With zero travel no position maps onto a start, so nothing comes back.
        bar.travel = 0;
        QVERIFY(!moveToLeft(bar, 10, 25));
        // A bar narrower than its thumb has no travel.
        QVERIFY(!moveToLeft(panBar(100, {25, 74}, 30), 10, 25));
    }

    void panScrollbar_dragUpdatesStartFromTheDrawnThumb()
    {
        PanScrollbar bar;
        bar.resize(800, PanScrollbar::kHeight);
        bar.setWindow(100, {25, 74});
        QList<int> starts;
        // The slot feeds each requested start back through setWindow as a screen would, so the
        // thumb is redrawn where the request put it.
        connect(&bar, &PanScrollbar::startRequested, this, [&](int s) {
            starts.append(s);
            bar.setWindow(100, {s, s + 49});
        });
        const double y = PanScrollbar::kHeight / 2.0;
        QTest::mousePress(&bar, Qt::LeftButton, {}, QPoint(300, int(y)));
        QTest::mouseMove(&bar, QPoint(310, int(y))); // past the slop: the drag begins
        QTest::mouseMove(&bar, QPoint(313, int(y))); // +3: too little for one reading
        QTest::mouseMove(&bar, QPoint(318, int(y))); // +5 from the unchanged thumb
        QTest::mouseRelease(&bar, Qt::LeftButton, {}, QPoint(318, int(y)));
        // Exactly one request arrives, 26, matching the "+5" row of moveToLeft_stepsTheWindow; the
        // move to 310 only begins the drag.
        QCOMPARE(starts, QList<int>{26});

        starts.clear();
        // A click at 100 lies left of the thumb at about 202 to 598, so the thumb is centred there
        // and the start clamps to 0.
        QTest::mouseClick(&bar, Qt::LeftButton, {}, QPoint(100, int(y)));
        QCOMPARE(starts, QList<int>{0});
    }
};

QTEST_MAIN(TagChartZoomTest)
#include "tag_chart_zoom_test.moc"
