/*
 * Checks the tag map screen at two levels: the page state, driven through a FakeCamera that stands
 * in for the map, and the full TagMapScreen widget inside a Router. Most cases call signIn first.
 * It builds a fresh SessionFixture with the map reply, bootstraps it into organisation o1, creates
 * the page state and attaches the camera. cleanup tears these down after every case, camera first.
 * showAndLoad starts the first load and waits for it. quietPage keeps tile requests on the fake
 * server.
 */
#include <QDir>
#include <QLabel>
#include <QStandardPaths>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

#include "main/router.h"
#include "screens/located_tags_panel.h"
#include "screens/tag_map_markers.h"
#include "screens/tag_map_overlays.h"
#include "screens/tag_map_screen.h"
#include "support/session_fixture.h"
#include "support/tag_map_fixture.h"
#include "theme/theme_controller.h"
#include "widgets/map_camera.h"
#include "widgets/map_view.h"
#include "widgets/tile_loader.h"

namespace {
// mapRequests counts only exact matches of this path, so loads for o2 are not counted.
const QByteArray kMapPath = "/api/v1/organizations/o1/tags/map";
} // namespace

class TagMapScreenTest : public QObject
{
    Q_OBJECT

private:
    // Declared session, state, camera; cleanup resets them in reverse, so neither the camera nor
    // the state outlives what it refers to.
    std::unique_ptr<SessionFixture> session;
    std::unique_ptr<TagMapScreenState> state;
    std::unique_ptr<FakeCamera> camera;

    // A signed-in session at o1 with the map reply `rows`, and a page state on it.
    void signIn(const Json &rows = Json::array())
    {
        // Without storeSession, bootstrap leaves the session signed out, as the no-organisation
        // case shows.
        session = std::make_unique<SessionFixture>();
        session->storeSession();
        session->server.on("GET", kMapPath, FakeAnswer::jsonValue(200, rows));
        // Bootstrap alone does not request the map; the first load starts in
        // didChangeDependencies.
        QVERIFY(session->run(session->state->bootstrap()).ok());
        QCOMPARE(session->currentId(), QStringLiteral("o1"));
        state = std::make_unique<TagMapScreenState>(*session->state);
        // The camera is built over the state and set as its map controller, so the fit after a
        // load goes through the fake camera and lands in its calls list.
        camera = std::make_unique<FakeCamera>(*state);
        state->setMapController(camera.get());
    }

    // The first display, waiting for the load and the fit after it.
    void showAndLoad()
    {
        // After the wait for the load to end, one more event-loop pass lets the fit that follows
        // it reach the camera.
        state->didChangeDependencies();
        QTRY_VERIFY(!state->loading());
        QTest::qWait(1);
    }

    // A page whose map asks the fake server for tiles, with no disk cache.
    TagMapScreen *quietPage(Router &router)
    {
        // The caller takes ownership of the returned page: the router, a layout or a unique_ptr in
        // the cases below.
        auto *page = new TagMapScreen(*session->state, router);
        page->map()->setTileServer(QUrl(session->server.url() + QStringLiteral("/tiles")));
        page->map()->tileLoader()->setDiskCacheDirectory(QString());
        return page;
    }

    int mapRequests() const
    {
        int n = 0;
        // Adds one for each request whose path equals the map path.
        for (const RecordedRequest &r : session->server.requests())
            n += r.path == kMapPath;
        return n;
    }

private Q_SLOTS:
    // Redirects Qt's standard locations to test directories, so nothing is written to the user's
    // real ones.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void cleanup()
    {
        camera.reset();
        state.reset();
        session.reset();
    }

    void load_noOrganisation_showsErrorWithoutRequest()
    {
        session = std::make_unique<SessionFixture>();
        QVERIFY(session->run(session->state->bootstrap()).ok()); // signed out: no organisation
        TagMapScreenState s(*session->state);
        // The state counts as loading from construction, before any load has started.
        QVERIFY(s.loading());
        s.didChangeDependencies();
        // With no organisation, the load ends at once with a message and sends no request.
        QVERIFY(!s.loading());
        QCOMPARE(s.error(), std::optional<QString>(QStringLiteral("No organisation selected.")));
        QVERIFY(session->server.requests().isEmpty());
    }

    void load_asksForTheLimitAndKeepsPositionedRowsInOrder()
    {
        Json rows = mapRows("a@45.5,-73.5; b@0,5; c@10,10");
        // A row at exactly 0,0 and a row with a null latitude are both treated as having no
        // position and are left out; the rest keep their reply order.
        rows.insert(rows.begin() + 1, Json{{"id", "zero"}, {"last_lat", 0}, {"last_lon", 0}});
        rows.push_back({{"id", "none"}, {"last_lat", nullptr}, {"last_lon", 3}});
        signIn(rows);
        showAndLoad();
        // The map is requested with a limit of 120000 rows.
        QCOMPARE(session->server.lastRequest().query, QByteArray("limit=120000"));
        QCOMPARE(idsOf(*state, state->listed()), (QStringList{"a", "b", "c"}));
        QVERIFY(!state->error());
    }

    void fit_afterLoad_data()
    {
        QTest::addColumn<QString>("tags");
        QTest::addColumn<QStringList>("calls");
        QTest::addColumn<double>("zoom");
        QTest::addColumn<bool>("moved");

        // A zoom of -1 means the row does not check the final zoom. With no tags there is no
        // camera call and the scope stays "all".
        QTest::newRow("none: the camera stays at the start")
            << "" << QStringList() << TagMapScreenState::kStartZoom << false;
        QTest::newRow("one: centred at zoom 13")
            << "a@50,10" << QStringList{"moveTo 50,10 z13"} << 13.0 << true;
        QTest::newRow("two: fitted with 48 points")
            << "a@50,10; b@51,12" << QStringList{"fit 50,10,51,12 p48"} << -1.0 << true;
        // Two tags at one spot give zero-size bounds, and the fit then ends at the highest zoom,
        // 19.
        QTest::newRow("two at one spot: zero-size bounds give the highest zoom")
            << "a@50,10; b@50,10" << QStringList{"fit 50,10,50,10 p48"} << 19.0 << true;
    }

    void fit_afterLoad()
    {
        QFETCH(QString, tags);
        QFETCH(QStringList, calls);
        QFETCH(double, zoom);
        QFETCH(bool, moved);
        signIn(mapRows(tags));
        showAndLoad();
        QCOMPARE(camera->calls, calls);
        if (zoom > 0)
            QCOMPARE(camera->camera.zoom, zoom);
        QVERIFY(std::isfinite(camera->camera.centre.latitude));
        // Any fit marks the camera as moved, which switches the scope from all tags to those in
        // view.
        QCOMPARE(state->cameraMoved(), moved);
        QCOMPARE(state->scope(),
                 moved ? TagMapScreenState::Scope::view : TagMapScreenState::Scope::all);
    }

    void load_failure_showsLoadWords_data()
    {
        QTest::addColumn<FakeAnswer>("answer");
        QTest::addColumn<QString>("error");

        // The load error shows the server's detail, the status, a JSON parse message or a
        // row-shape message; it is matched with contains, so more text may surround it.
        QTest::newRow("403 by its detail")
            << FakeAnswer::json(403, R"({"detail": "Not allowed here"})") << "Not allowed here";
        QTest::newRow("500 without detail") << FakeAnswer::empty(500) << "Request failed (500)";
        QTest::newRow("malformed reply")
            << FakeAnswer::json(200, "[{") << "The server's reply is not valid JSON.";
        QTest::newRow("a row that is not an object")
            << FakeAnswer::json(200, "[1]") << "every element must be a JSON object";
    }

    void load_failure_showsLoadWords()
    {
        QFETCH(FakeAnswer, answer);
        QFETCH(QString, error);
        signIn();
        // Replaces the map reply from signIn before the first load starts.
        session->server.on("GET", kMapPath, answer);
        showAndLoad();
        QVERIFY(state->error());
        QVERIFY2(state->error()->contains(error), qPrintable(*state->error()));

        // "Retry" loads again and clears the error.
        session->server.on("GET", kMapPath, FakeAnswer::jsonValue(200, mapRows("a@1,1")));
        // load sets loading and clears the old error synchronously, before its reply arrives.
        state->load();
        QVERIFY(state->loading());
        QVERIFY(!state->error());
        QTRY_VERIFY(!state->loading());
        QVERIFY(!state->error());
        QCOMPARE(state->tags().size(), 1);
    }

    void organisationSwitch_reloadsOnlyForAnotherOrganisation()
    {
        signIn(mapRows("a@1,1"));
        session->server.on("GET", "/api/v1/organizations/o2/tags/map",
                           FakeAnswer::jsonValue(200, mapRows("x@2,2; y@3,3")));
        showAndLoad();
        QCOMPARE(mapRequests(), 1);
        QCOMPARE(state->lastOrgId(), std::optional<QString>(QStringLiteral("o1")));

        // Toggling the theme and choosing the current organisation again trigger no load; only a
        // different organisation does.
        QVERIFY(session->run(session->state->toggleTheme()).ok());
        QVERIFY(session->run(session->state->selectOrganisation(session->state->organisations()[0]))
                    .ok());
        QVERIFY(!state->loading());
        QCOMPARE(mapRequests(), 1);

        QVERIFY(session->run(session->state->selectOrganisation(session->state->organisations()[1]))
                    .ok());
        // Choosing o2 starts the load at once; the wait lets it finish against o2's path.
        QVERIFY(state->loading());
        QTRY_VERIFY(!state->loading());
        QCOMPARE(session->server.lastRequest().path,
                 QByteArray("/api/v1/organizations/o2/tags/map"));
        QCOMPARE(idsOf(*state, state->listed()).size(), 2);
        QCOMPARE(state->lastOrgId(), std::optional<QString>(QStringLiteral("o2")));
    }

    void overlappingLoads_latestStartedWins_data()
    {
        QTest::addColumn<bool>("earlierAnswersLast");
        QTest::newRow("earlier reply arrives last") << true;
        QTest::newRow("earlier reply arrives first") << false;
    }

    void overlappingLoads_latestStartedWins()
    {
        QFETCH(bool, earlierAnswersLast);
        signIn();
        QList<Promise<LocatedTagsPtr>> pending;
        // The fetch is replaced with one that hands back a pending promise for each call, so the
        // case decides when each load answers and in what order.
        state->setFetch([&pending](const ApiClient &, const QString &) {
            pending.append(Promise<LocatedTagsPtr>());
            return pending.last().future();
        });
        auto answer = [](const QString &ids) {
            QList<MapTag> tags;
            for (const QString &id : ids.split(u','))
                tags.append(MapTag{id, id, id, std::nullopt, 1, 1, std::nullopt});
            return LocatedTagsPtr(std::make_shared<const LocatedTags>(LocatedTags::prepare(tags)));
        };
        state->didChangeDependencies();
        // Both loads now wait, and pending[0] belongs to the earlier one.
        state->load(); // "Retry" while the first load still waits
        QCOMPARE(pending.size(), 2);

        // In either order only the later load's tags ("late", "start") are listed. An earlier
        // reply that arrives first must not end the later load's loading state.
        if (earlierAnswersLast) {
            pending[1].resolve(answer("late,start"));
            QTRY_VERIFY(!state->loading());
            pending[0].resolve(answer("early"));
        } else {
            pending[0].resolve(answer("early"));
            QTest::qWait(20);
            QVERIFY2(state->loading(), "an earlier load ended the later one's loading view");
            pending[1].resolve(answer("late,start"));
            QTRY_VERIFY(!state->loading());
        }
        QTest::qWait(20);
        QCOMPARE(idsOf(*state, state->listed()), (QStringList{"late", "start"}));

        // A failure of the earlier load is dropped as well.
        state->load();
        state->load();
        pending[3].resolve(answer("last"));
        QTRY_VERIFY(!state->loading());
        pending[2].failWith(TimeoutError(QStringLiteral("timed out")));
        QTest::qWait(20);
        QVERIFY(!state->error());
        QCOMPARE(state->tags().size(), 1);
    }

    void scopes_andSearch_data()
    {
        QTest::addColumn<bool>("moveCamera");
        QTest::addColumn<bool>("tapCluster");
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("listed");
        QTest::addColumn<QString>("badge");
        QTest::addColumn<bool>("reset");

        // Tags: a and b share a spot in view, c in view 27 km away, d far out of view; the camera
        // centres on c at zoom 10.
        QTest::newRow("before a camera report: all")
            << false << false << "" << QStringList{"a", "b", "c", "d"} << "all" << false;
        // The badge reads "in view" only after the camera has reported a position; before that it
        // reads "all".
        QTest::newRow("after a camera report: in view")
            << true << false << "" << QStringList{"a", "b", "c"} << "in view" << false;
        // A tapped cluster limits the list to its members, and the reset-filter control is
        // offered.
        QTest::newRow("a tapped cluster: its members")
            << true << true << "" << QStringList{"a", "b"} << "in selection" << true;
        QTest::newRow("blanks filter nothing and offer no reset")
            << true << false << "   " << QStringList{"a", "b", "c"} << "in view" << false;
        QTest::newRow("name match, trimmed and lower-cased")
            << true << false << "  TAG C " << QStringList{"c"} << "in view" << true;
        QTest::newRow("EPC match")
            << true << false << "eb" << QStringList{"b"} << "in view" << true;
        QTest::newRow("search within the selection")
            << true << true << "tag a" << QStringList{"a"} << "in selection" << true;
        // A query that matches nothing offers the reset even in the "all" scope.
        QTest::newRow("no match") << false << false << "zzz" << QStringList{} << "all" << true;
    }

    void scopes_andSearch()
    {
        QFETCH(bool, moveCamera);
        QFETCH(bool, tapCluster);
        QFETCH(QString, query);
        QFETCH(QStringList, listed);
        QFETCH(QString, badge);
        QFETCH(bool, reset);
        signIn(mapRows("a@45.2,-73.2; b@45.2,-73.2; c@45,-73; d@10,10"));
        // With no controller the load does not fit, so the camera stays where the case puts it; it
        // is attached again to report moves.
        state->setMapController(nullptr); // no fit: the test moves the camera itself
        showAndLoad();
        state->setMapController(camera.get());
        if (moveCamera)
            camera->moveTo({45, -73}, 10);
        if (tapCluster) {
            int pair = -1;
            // Picks the cluster holding two tags, which are a and b at their shared spot.
            for (int c = 0; c < state->clusters().size(); ++c) {
                if (state->clusters().cells()[size_t(c)].count == 2)
                    pair = c;
            }
            QVERIFY(pair >= 0);
            state->onClusterTap(pair);
            // The camera leaves the members, but the selection scope still lists them.
            camera->moveTo({10, 10}, 10); // members leave the view; the selection stays
        }
        state->setQuery(query);
        QCOMPARE(idsOf(*state, state->listed()), listed);
        QCOMPARE(TagMapScreenState::scopeLabel(state->scope()), badge);
        QCOMPARE(state->showsResetFilter(), reset);
        // The count compares the listed tags with all four, while the located count always reports
        // all four.
        QCOMPARE(state->countText(), QStringLiteral("%1 of 4 tags").arg(listed.size()));
        QCOMPARE(state->locatedCountText(), QStringLiteral("4 located tags"));
    }

    void clusterTap_selectsAndZooms_data()
    {
        QTest::addColumn<QString>("tags");
        QTest::addColumn<double>("zoomBefore");
        QTest::addColumn<QString>("call");

        // A cluster at one spot is zoomed two levels in, capped at 19, so 10 becomes 12 and 18.5
        // becomes 19; a spread cluster is fitted with 48 points of padding.
        QTest::newRow("one spot: two levels in")
            << "a@45,-73; b@45,-73" << 10.0 << "moveTo 45,-73 z12";
        QTest::newRow("one spot at 18.5: held at 19")
            << "a@45,-73; b@45,-73" << 18.5 << "moveTo 45,-73 z19";
        QTest::newRow("spread: fitted with 48 points")
            << "a@45,-73; b@45.5,-72.5" << 4.0 << "fit 45,-73,45.5,-72.5 p48";
    }

    void clusterTap_selectsAndZooms()
    {
        QFETCH(QString, tags);
        QFETCH(double, zoomBefore);
        QFETCH(QString, call);
        signIn(mapRows(tags));
        showAndLoad();
        camera->moveTo({45, -73}, zoomBefore);
        // Clears the calls from the fit and the move, so only the tap's own call is checked.
        camera->calls.clear();
        QCOMPARE(state->clusters().size(), 1);
        state->onClusterTap(0);
        QCOMPARE(state->selection(), std::optional<QSet<QString>>(QSet<QString>{"a", "b"}));
        QCOMPARE(camera->calls, QStringList{call});

        // The next load clears the selection.
        state->load();
        QTRY_VERIFY(!state->loading());
        QVERIFY(!state->selection());
    }

    void zoomButtons_heldBetween1And19_data()
    {
        QTest::addColumn<double>("from");
        QTest::addColumn<double>("by");
        QTest::addColumn<double>("to");
        QTest::newRow("in") << 4.0 << 1.0 << 5.0;
        // zoomBy clamps the result to between 1 and 19: 18.6 + 1 gives 19 and 1.4 - 1 gives 1.
        QTest::newRow("in at 18.6") << 18.6 << 1.0 << 19.0;
        QTest::newRow("out") << 4.5 << -1.0 << 3.5;
        QTest::newRow("out at 1.4") << 1.4 << -1.0 << 1.0;
    }

    void zoomButtons_heldBetween1And19()
    {
        QFETCH(double, from);
        QFETCH(double, by);
        QFETCH(double, to);
        signIn();
        camera->moveTo({45, -73}, from);
        state->zoomBy(by);
        QCOMPARE(camera->camera.zoom, to);
        QCOMPARE(state->zoom(), to);
        if (to >= 2) // below, the world is narrower than the view and the map centres it
            QCOMPARE(camera->camera.centre, (GeoPosition{45, -73}));
    }

    void boxZoom_shortestDragThatZooms_data()
    {
        QTest::addColumn<QPointF>("end");
        QTest::addColumn<bool>("zooms");
        // A drag of 11 points does not zoom but 12 does; the 9 by 9 diagonal, about 12.7 points,
        // also zooms, so the length along the drag is what counts.
        QTest::newRow("11 points: nothing") << QPointF(111, 100) << false;
        QTest::newRow("12 points: fits the box") << QPointF(100, 112) << true;
        QTest::newRow("a diagonal of 12.7") << QPointF(109, 109) << true;
    }

    void boxZoom_shortestDragThatZooms()
    {
        QFETCH(QPointF, end);
        QFETCH(bool, zooms);
        signIn();
        state->toggleBoxMode();
        QVERIFY(state->boxMode());
        state->onBoxPanStart(QPointF(100, 100));
        state->onBoxPanUpdate(end);
        QCOMPARE(state->boxEnd(), std::optional<QPointF>(end));
        const GeoBounds expected =
            GeoBounds::spanning(camera->positionAt(QPointF(100, 100)), camera->positionAt(end));
        camera->calls.clear();
        // Releasing always leaves box mode and clears both corners, whether or not it zooms.
        state->onBoxPanEnd();
        QVERIFY(!state->boxMode());
        QVERIFY(!state->boxStart() && !state->boxEnd());
        QCOMPARE(camera->calls.size(), zooms ? 1 : 0);
        // A box zoom fits the bounds spanning the two dragged corners, with 20 points of padding.
        if (zooms)
            QCOMPARE(camera->calls[0], QStringLiteral("fit %1,%2,%3,%4 p20")
                                           .arg(expected.south)
                                           .arg(expected.west)
                                           .arg(expected.north)
                                           .arg(expected.east));
    }

    void boxButton_pressedAgain_disarmsWithoutDrag()
    {
        signIn();
        state->toggleBoxMode();
        // Pressing the box button a second time disarms it without any drag.
        state->toggleBoxMode();
        QVERIFY(!state->boxMode());
        state->onBoxPanEnd(); // a release without a start zooms nothing
        QVERIFY(camera->calls.isEmpty());
    }

    void flyTo_keepsSelectionAndQuery_resetClearsBoth()
    {
        signIn(mapRows("a@45,-73; b@45,-73; c@10,10"));
        showAndLoad();
        state->onClusterTap(0);
        state->setQuery(QStringLiteral("tag"));
        // tags()[2] is c at 10,10. flyTo moves to it at zoom 16 and keeps both the selection and
        // the query.
        state->flyTo(state->tags()[2]);
        QCOMPARE(camera->calls.last(), QStringLiteral("moveTo 10,10 z16"));
        QVERIFY(state->selection());
        QCOMPARE(state->query(), QStringLiteral("tag"));

        state->resetFilter();
        QVERIFY(!state->selection());
        QVERIFY(state->query().isEmpty());
        // After the reset the scope is "in view", because the camera has moved since the load.
        QCOMPARE(state->scope(), TagMapScreenState::Scope::view);
    }

    void infoTexts_countAllLocatedTags_data()
    {
        QTest::addColumn<QString>("tags");
        QTest::addColumn<QString>("count");
        QTest::newRow("none") << ""
                              << "0 located tags";
        QTest::newRow("one") << "a@1,1"
                             << "1 located tag";
        // The count covers every located tag, whatever the camera shows.
        QTest::newRow("three, one in view") << "a@1,1; b@40,40; c@-40,-40"
                                            << "3 located tags";
    }

    void infoTexts_countAllLocatedTags()
    {
        QFETCH(QString, tags);
        QFETCH(QString, count);
        signIn(mapRows(tags));
        showAndLoad();
        camera->moveTo({1, 1}, 12);
        QCOMPARE(state->locatedCountText(), count);
        // The resolution text uses the current zoom and latitude: 12 and 1 here.
        QCOMPARE(state->resolutionText(),
                 QStringLiteral("Cluster resolution: ") + fmtRadius(clusterRadiusKm(12, 1)));
    }

    // ---- the page

    void page_pinGoesToTheTagsDetailPath()
    {
        // Two tags, t1 and t2, far apart, so the pin at 10,10 is t2 alone.
        signIn(mapRows("t1@45,-73; t2@10,10"));
        QWidget *detail = nullptr;
        QString openedId;
        bool carriedRecord = false;
        std::unique_ptr<Router> router;
        // The route lambdas use the router only once navigation starts, and it is created just
        // below, before go.
        QList<Route> routes{{QStringLiteral("/tag-map"),
                             [&](const NavigationState &) { return quietPage(*router); }},
                            {QStringLiteral("/tags/:id"), [&](const NavigationState &s) {
                                 openedId = s.params.value(QStringLiteral("id"));
                                 carriedRecord = s.extra.has_value();
                                 // The detail route records the id it received and whether the
                                 // navigation carried an extra record.
                                 return detail = new QLabel;
                             }}};
        router = std::make_unique<Router>(routes, [](const QString &) { return std::nullopt; });
        router->go(QStringLiteral("/tag-map"));
        auto *page = qobject_cast<TagMapScreen *>(router->currentPage());
        QVERIFY(page);
        page->resize(1000, 700);
        page->show();
        QTRY_VERIFY(page->showsMap());
        // Detaching the controller keeps a fit from moving the map after the case has placed it.
        page->state().setMapController(nullptr); // keep the camera where the test puts it
        page->map()->moveTo({10, 10}, 12);

        // The pin of t2 at the centre of the map.
        const int pin = page->map()->markerAt(page->map()->screenPointOf({10, 10})).value_or(-1);
        QVERIFY(pin >= 0);
        QCOMPARE(page->map()->markerLayer().markers()[size_t(pin)].kind,
                 int(tagMapMarkers::pinKind));
        QCOMPARE(page->map()->markerLayer().toolTipOf(pin), QStringLiteral("Tag t2\nET2"));
        const QPoint at = page->map()->screenPointOf({10, 10}).toPoint();
        // A click on the pin navigates to that tag's detail path by id alone; the router's stack
        // holds one entry afterwards.
        QTest::mouseClick(page->map(), Qt::LeftButton, {}, at);
        QCOMPARE(router->location(), QStringLiteral("/tags/t2"));
        QCOMPARE(router->stack().size(), 1);
        QCOMPARE(openedId, QStringLiteral("t2"));
        QVERIFY(detail);
        QVERIFY2(!carriedRecord, "a pin carries no record");
    }

    void page_screenshot_data()
    {
        QTest::addColumn<ThemeMode>("mode");
        QTest::newRow("dark") << ThemeMode::dark;
        QTest::newRow("light") << ThemeMode::light;
    }

    // Not a pixel check: a picture of the page to look at, in both themes.
    void page_screenshot()
    {
        QFETCH(ThemeMode, mode);
        ThemeController controller;
        controller.apply(mode, false);
        const char *states[] = {"LOGGING", "ALERT", "FINISHED", "NEW", "SLEEP", "READY"};
        Json rows = Json::array();
        // Sixty rows in clumps, so clusters and single pins both appear. Rows with i divisible by
        // 7, 0 included, have no state, and rows with i divisible by 5 have no last-seen time.
        for (int i = 0; i < 60; ++i) {
            Json row = {{"id", std::to_string(i)},
                        {"name", "Cold room " + std::to_string(i)},
                        {"epcid", "E28011606000020" + std::to_string(1000 + i)},
                        {"last_lat", 45.3 + (i % 12) * 0.03 + (i < 20 ? 0 : 0.4)},
                        {"last_lon", -73.9 + (i / 12) * 0.09 + (i % 3) * 0.004}};
            if (i % 7)
                row["state"] = states[i % 6];
            if (i % 5)
                row["last_seen_at"] =
                    toStd(QDateTime::currentDateTimeUtc().addSecs(-i * 1700).toString(Qt::ISODate));
            rows.push_back(row);
        }
        signIn(rows);
        std::unique_ptr<Router> router =
            std::make_unique<Router>(QList<Route>{}, [](const QString &) { return std::nullopt; });
        QWidget root;
        root.setAutoFillBackground(true);
        auto *layout = new QVBoxLayout(&root);
        layout->setContentsMargins(24, 24, 24, 24);
        layout->addWidget(quietPage(*router));
        root.resize(1240, 760);
        root.show();
        auto *page = root.findChild<TagMapScreen *>();
        QTRY_VERIFY(page->showsMap());
        // Waits until the fit after the load has moved the camera, so the picture shows the tags.
        QTRY_VERIFY(page->state().cameraMoved());
        QTest::qWait(50);
        const QImage shot = root.grab().toImage();
        const QString dir = QStringLiteral(VELT_TEST_BINARY_DIR "/screenshots");
        QDir().mkpath(dir);
        QVERIFY(shot.save(dir + (mode == ThemeMode::dark ? QStringLiteral("/tag_map_dark.png")
                                                         : QStringLiteral("/tag_map_light.png"))));
        // Switches the theme back to dark for the cases that follow.
        controller.apply(ThemeMode::dark, false);
    }

    void page_layersAndOverlays()
    {
        signIn();
        std::unique_ptr<Router> router =
            std::make_unique<Router>(QList<Route>{}, [](const QString &) { return std::nullopt; });
        std::unique_ptr<TagMapScreen> owned(quietPage(*router));
        TagMapScreen &page = *owned;
        page.resize(1100, 700);
        page.show();
        QTRY_VERIFY(page.showsMap());
        // With no tags, the empty label shows and lets mouse events through to the map below.
        QVERIFY(page.emptyLabel()->isVisible());
        QCOMPARE(page.emptyLabel()->text(), QStringLiteral("No tags have a known location"));
        QVERIFY(page.emptyLabel()->testAttribute(Qt::WA_TransparentForMouseEvents));
        QCOMPARE(page.countLabel()->text(), QStringLiteral("0 located tags"));
        // The start camera at zoom 4 gives the same 439 km as the start-camera row of the clusters
        // test.
        QCOMPARE(page.resolutionLabel()->text(), QStringLiteral("Cluster resolution: 439 km"));
        QCOMPARE(page.map()->zoom(), 4.0);
        QCOMPARE(page.panel()->width(), 300);

        // The zoom buttons stand clear of the attribution in the same corner.
        const QRect attribution = page.map()->attributionRect();
        QVERIFY(!page.zoomOutButton()->geometry().intersects(attribution));
        QVERIFY(!page.zoomInButton()->geometry().intersects(page.zoomOutButton()->geometry()));
        // The zoom buttons sit 17 pixels from the map's right edge, and the box button sits 16
        // pixels from the top.
        QCOMPARE(page.zoomOutButton()->geometry().right(), page.map()->width() - 17);
        QCOMPARE(page.boxButton()->geometry().topRight(), QPoint(page.map()->width() - 17, 16));

        // Box mode: the layer takes the pointer and the map's gestures are off.
        QTest::mouseClick(page.boxButton(), Qt::LeftButton);
        QVERIFY(page.boxButton()->isActive());
        QVERIFY(page.boxLayer()->isVisible());
        // In box mode the map's gestures are all off, so a drag draws a box instead of panning.
        QCOMPARE(page.map()->gestures(), MapView::Gestures());
        const GeoPosition before = page.map()->centre();
        QTest::mousePress(page.boxLayer(), Qt::LeftButton, {}, QPoint(100, 100));
        QTest::mouseMove(page.boxLayer(), QPoint(300, 250));
        QTest::mouseRelease(page.boxLayer(), Qt::LeftButton, {}, QPoint(300, 250));
        QVERIFY(!page.boxButton()->isActive());
        QVERIFY(!page.boxLayer()->isVisible());
        // After the drag the gestures are back, and the map has zoomed into the box and moved its
        // centre.
        QCOMPARE(page.map()->gestures(), MapView::Gestures(MapView::AllGestures));
        QVERIFY(page.map()->zoom() > 4.0);
        QVERIFY(page.map()->centre() != before);
    }
};

QTEST_MAIN(TagMapScreenTest)
#include "tag_map_screen_test.moc"
