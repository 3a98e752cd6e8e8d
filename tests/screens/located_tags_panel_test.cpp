/*
 * Tests the tag list panel shown beside the tag map, over a TagMapScreenState fed by a fake server
 * and a FakeCamera standing in for the map. load builds the session, state, camera and panel in
 * that order, routes the state's changed signal to the panel's refresh, and attaches the camera
 * only after the first load. Tests move the camera, tap clusters, type in the search field and
 * click rows. They then check the count text, the scope badge, the reset button and the model's
 * rows. cleanup destroys everything in reverse order between tests.
 */
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>

#include <memory>

#include "screens/located_tags_list.h"
#include "screens/located_tags_panel.h"
#include "support/session_fixture.h"
#include "support/tag_map_fixture.h"
#include "theme/app_theme.h"

class LocatedTagsPanelTest : public QObject
{
    Q_OBJECT

private:
    // Held by pointer so each test can build a fresh set in load and cleanup can tear it down.
    std::unique_ptr<SessionFixture> session;
    std::unique_ptr<TagMapScreenState> state;
    std::unique_ptr<FakeCamera> camera;
    std::unique_ptr<LocatedTagsPanel> panel;

    // A panel over a loaded page state: `rows` of o1, the camera not yet moved.
    void load(const Json &rows)
    {
        // Each load starts from a new session whose o1 map endpoint returns the given rows.
        session = std::make_unique<SessionFixture>();
        session->storeSession();
        session->server.on("GET", "/api/v1/organizations/o1/tags/map",
                           FakeAnswer::jsonValue(200, rows));
        QVERIFY(session->run(session->state->bootstrap()).ok());
        state = std::make_unique<TagMapScreenState>(*session->state);
        camera = std::make_unique<FakeCamera>(*state);
        panel = std::make_unique<LocatedTagsPanel>(*state);
        connect(state.get(), &TagMapScreenState::changed, panel.get(), &LocatedTagsPanel::refresh);
        panel->resize(LocatedTagsPanel::kWidth, 600);
        panel->show();
        // Starts the map load the way the page would; the panel is already shown and connected, so
        // it refreshes as data arrives.
        state->didChangeDependencies();
        QTRY_VERIFY(!state->loading());
        // The camera is attached only after loading, so nothing has moved it when a test begins.
        state->setMapController(camera.get());
    }

    // The on-screen rectangle of a row, used to aim mouse clicks at the list's viewport.
    QRect rowRect(int row) const { return panel->list()->visualRect(panel->model()->index(row)); }

private Q_SLOTS:
    void cleanup()
    {
        // The panel goes first because it refers to the state, then camera and state, then the
        // session they were built from.
        panel.reset();
        camera.reset();
        state.reset();
        session.reset();
    }

    void relative_byWholeMinutesHoursDays_data()
    {
        QTest::addColumn<qint64>("secondsAgo");
        QTest::addColumn<QString>("text");
        // Whole units are floored: 59 s is still "just now" and 49 h is 2 whole days.
        QTest::newRow("59 s") << qint64(59) << "just now";
        QTest::newRow("60 s") << qint64(60) << "1m ago";
        QTest::newRow("59 min 59 s") << qint64(59 * 60 + 59) << "59m ago";
        QTest::newRow("60 min") << qint64(3600) << "1h ago";
        QTest::newRow("23 h 59 min") << qint64(23 * 3600 + 59 * 60) << "23h ago";
        QTest::newRow("24 h") << qint64(24 * 3600) << "1d ago";
        QTest::newRow("49 h") << qint64(49 * 3600) << "2d ago";
        // A time in the future is shown as "just now" rather than a negative age.
        QTest::newRow("in the future") << qint64(-3600) << "just now";
    }

    void relative_byWholeMinutesHoursDays()
    {
        QFETCH(qint64, secondsAgo);
        QFETCH(QString, text);
        // One "now" is passed as both the reference and the base, so the age is exact and does not
        // drift with the clock.
        const QDateTime now = QDateTime::currentDateTime();
        QCOMPARE(TagListRow::relative(now.addSecs(-secondsAgo), now), text);
    }

    void noLocatedTags_allScopeAndNoTags()
    {
        load(Json::array());
        QCOMPARE(panel->countLabel()->text(), QStringLiteral("0 of 0 tags"));
        QCOMPARE(panel->scopeBadge()->label(), QStringLiteral("all"));
        QCOMPARE(panel->scopeBadge()->color(), AppColors::accent);
        QVERIFY(panel->noTagsLabel()->isVisible());
        QCOMPARE(panel->noTagsLabel()->text(), QStringLiteral("No tags"));
        QVERIFY(!panel->resetButton()->isVisible());
    }

    void clusterOfTwoAmongForty_selectionScopeKeepsMembersOutOfView()
    {
        // Two tags at one point plus 38 spread out makes 40 tags in all.
        QString rows = QStringLiteral("p@45.2,-73.2; q@45.2,-73.2");
        for (int i = 0; i < 38; ++i)
            rows += QStringLiteral("; t%1@%2,%3").arg(i).arg(10 + i).arg(20 + i);
        load(mapRows(rows));
        camera->moveTo({45.2, -73.2}, 12);
        int pair = -1;
        // Finds a cluster of exactly two, which at zoom 12 should be p and q; if several match,
        // the last one wins.
        for (int c = 0; c < state->clusters().size(); ++c) {
            if (state->clusters().cells()[size_t(c)].count == 2)
                pair = c;
        }
        QVERIFY(pair >= 0);
        state->onClusterTap(pair);
        // With a selection active, the panel lists its members even when the camera no longer
        // shows them.
        camera->moveTo({-30, 100}, 12); // the members leave the view

        QCOMPARE(panel->countLabel()->text(), QStringLiteral("2 of 40 tags"));
        QCOMPARE(panel->scopeBadge()->label(), QStringLiteral("in selection"));
        QCOMPARE(panel->scopeBadge()->color(), AppColors::violet);
        QVERIFY(panel->resetButton()->isVisible());
        QCOMPARE(panel->model()->rowCount(), 2);
        QCOMPARE(panel->model()->tagAt(0).id, QStringLiteral("p"));
        QCOMPARE(panel->model()->tagAt(1).id, QStringLiteral("q"));
    }

    void searchField_isTheQuery_resetEmptiesIt()
    {
        load(mapRows("a@45,-73; b@45,-73; c@10,10"));
        state->onClusterTap(0);
        // The leading space is kept in the state's query exactly as typed.
        QTest::keyClicks(panel->searchField(), QStringLiteral(" tag A"));
        QCOMPARE(state->query(), QStringLiteral(" tag A"));
        QCOMPARE(panel->model()->rowCount(), 1);
        QCOMPARE(panel->countLabel()->text(), QStringLiteral("1 of 3 tags"));

        QTest::mouseClick(panel->resetButton(), Qt::LeftButton);
        // Reset clears both the typed query and the cluster selection.
        QVERIFY(panel->searchField()->text().isEmpty());
        QVERIFY(state->query().isEmpty());
        QVERIFY(!state->selection());
        QVERIFY(!panel->resetButton()->isVisible());
        // Back to the view of the camera, which the cluster tap moved next to a and b.
        QCOMPARE(panel->scopeBadge()->label(), QStringLiteral("in view"));
        QCOMPARE(panel->model()->rowCount(), 2);
    }

    void blankSearch_filtersNothingAndOffersNoReset()
    {
        load(mapRows("a@45,-73; b@10,10"));
        // A query of spaces only leaves every row in place and does not count as a filter worth
        // resetting.
        QTest::keyClicks(panel->searchField(), QStringLiteral("   "));
        QCOMPARE(panel->model()->rowCount(), 2);
        QVERIFY(!panel->resetButton()->isVisible());
    }

    void rowTap_fliesThere_buttonOpensDetails()
    {
        load(mapRows("a@45,-73; b@10,10"));
        state->setQuery(QStringLiteral("tag"));
        QStringList details;
        connect(panel.get(), &LocatedTagsPanel::detailsRequested, this,
                [&details](const MapTag &tag) { details << tag.id; });

        const QRect second = rowRect(1);
        // A click 20 pixels into the second row lands on the row body rather than its details
        // button.
        QTest::mouseClick(panel->list()->viewport(), Qt::LeftButton, {},
                          second.topLeft() + QPoint(20, 20));
        // Clicking a row flies the camera to the tag at zoom 16 and leaves the query untouched.
        QCOMPARE(camera->calls.last(), QStringLiteral("moveTo 10,10 z16"));
        QCOMPARE(state->query(), QStringLiteral("tag"));
        QVERIFY(details.isEmpty());

        // The camera now shows only b, the one row left.
        QCOMPARE(panel->model()->rowCount(), 1);
        const QRect first = rowRect(0);
        const QRect button = TagListRowDelegate::detailsButtonRect(first);
        // The details button must stay at least 28 by 28 pixels so it is easy to hit.
        QVERIFY(button.width() >= 28 && button.height() >= 28);
        const int movesBefore = int(camera->calls.size());
        QTest::mouseClick(panel->list()->viewport(), Qt::LeftButton, {}, button.center());
        QCOMPARE(details, QStringList{"b"});
        // The details click emits detailsRequested for b and does not move the camera again.
        QCOMPARE(int(camera->calls.size()), movesBefore);
    }
};

QTEST_MAIN(LocatedTagsPanelTest)
#include "located_tags_panel_test.moc"
