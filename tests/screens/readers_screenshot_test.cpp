// Renders the reader list (cards and rows), the reader detail page with a result, the event
// log and the reader form inside the window shell in both themes, checks a few pixels against
// the palette and keeps the pictures under the build folder for a look by eye.
#include <QDir>
#include <QPushButton>
#include <QTest>

#include "main/router.h"
#include "main/router_view.h"
#include "main/routes.h"
#include "screens/events_screen.h"
#include "screens/reader_cards.h"
#include "screens/reader_detail_screen.h"
#include "screens/reader_form_screen.h"
#include "screens/readers_screen.h"
#include "support/pixels.h"
#include "support/session_fixture.h"
#include "theme/app_theme.h"
#include "theme/theme_controller.h"
#include "widgets/app_shell.h"
#include "widgets/row_list.h"

namespace {

// Window size for every shot; the card shot's size is compared against it.
constexpr QSize kWindow(1280, 820);

// Five readers covering the display cases. Readers 1 and 2 were seen a minute ago and so show
// online. Reader 4 has a fixed old date, and readers 3 and 5 were never seen. Reader 3 has no MAC
// and an empty role, and reader 5's name carries markup. Only reader 1's observed state matches
// its desired one.
QByteArray readersReply()
{
    const QString recent = QDateTime::currentDateTime().addSecs(-60).toString(Qt::ISODate);
    Json readers = Json::array();
    const char *names[] = {"Dock door 1", "Cold room gate", "Yard portal", "Returns bench",
                           "Mezzanine <b>west</b>"};
    const char *models[] = {"FX9600", "FX7500", "AR", "FX7500", "FX9600"};
    const char *roles[] = {"INVENTORY", "COLLECTOR", "", "MONITOR", "INITIALIZER"};
    for (int i = 0; i < 5; ++i) {
        Json r = {
            {"id", "r" + std::to_string(i + 1)}, {"name", names[i]},
            {"device_model", models[i]},         {"role", roles[i]},
            {"desired_state", "INVENTORY"},      {"observed_state", i == 0 ? "INVENTORY" : ""},
            {"lat", 45.5017 + i / 100.0},        {"lon", -73.5673}};
        if (i != 2)
            r["mac_address"] = "84:24:8D:F0:0" + std::to_string(i) + ":1C";
        if (i < 2)
            r["mqtt_last_seen"] = toStd(recent);
        else if (i == 3)
            r["mqtt_last_seen"] = "2026-12-14T09:57:00";
        readers.push_back(r);
    }
    // Wrapped in the data and count envelope of the paginated endpoint.
    return QByteArray::fromStdString(compactJson({{"data", readers}, {"count", 5}}));
}

// A signed-in session in the real route table, shown in the window shell.
struct Scene
{
    SessionFixture session;
    PageContext context;
    std::unique_ptr<Router> router;
    std::unique_ptr<RouterView> view;
    // Pictures go under the test build folder and are kept for viewing after the run.
    QString dir = QStringLiteral(VELT_TEST_BINARY_DIR "/screenshots");

    explicit Scene(ThemeMode mode)
    {
        session.server.on("GET", "/api/v1/organizations/o1/readers/paginated",
                          FakeAnswer::json(200, readersReply()));
        // The inventory answer mixes an epc, an epcid and an element with neither, so the detail
        // result shows all three forms.
        session.server.on("POST", "/api/v1/organizations/o1/readers/r1/inventory",
                          FakeAnswer::json(200, R"({"data": [{"epc": "E28011606000020D6A8B2F41"},
                              {"epcid": "E28011606000020D6A8B3001"}, {"rssi": -61, "antenna": 2}],
                              "count": 3})"));
        // count is 137 while only three rows arrive, so the total and the list length differ in
        // the picture.
        session.server.on("GET", "/api/v1/organizations/o1/tags/events/paginated",
                          FakeAnswer::json(200, R"({"data": [
            {"tag_id": "7f3a9c21-55", "event": "Detected at dock door 1",
             "timestamp": "2026-12-14T09:56:44", "data": {"tag_name": "Pallet 0042"}},
            {"tag_id": "7f3a9c21-55", "event": "Temperature above threshold",
             "timestamp": "2026-12-14T09:41:02", "data": {"epcid": "E28011606000020D6A8B2F41"}},
            {"tag_id": "b81e", "event": "Battery low", "timestamp": "2026-12-14T08:03:10"}],
            "count": 137})"));
        session.storeSession();
        if (!session.run(session.state->bootstrap()).ok())
            qFatal("bootstrap failed");
        // The light scene starts from a dark session and toggles once after bootstrap.
        if (mode == ThemeMode::light)
            session.run(session.state->toggleTheme());
        QDir().mkpath(dir);

        // The routes are built from context, so the state goes in first. The router pointer is
        // filled in once the router exists.
        context.state = session.state.get();
        router = std::make_unique<Router>(appRoutes(context), nullptr);
        context.router = router.get();
        view = std::make_unique<RouterView>(router.get());
        // Every page is wrapped in AppShell, so the shots include the window chrome.
        view->setShellFactory(
            [this](QWidget *content) { return new AppShell(*session.state, *router, content); });
        view->resize(kWindow);
        view->show();
        // grab needs an exposed window; without one the run stops.
        if (!QTest::qWaitForWindowExposed(view.get()))
            qFatal("window not exposed");
    }
    // The view is dropped before the router it was built from, and both before the session.
    ~Scene()
    {
        view.reset();
        router.reset();
    }

    // Returns null when the current page is not of the requested type.
    template<class Page> Page *page() const { return qobject_cast<Page *>(router->currentPage()); }

    // Gives the event loop 250 ms before grabbing, then saves the shot as "<name>.png" in dir.
    QImage shoot(const QString &name)
    {
        QTest::qWait(250);
        const QImage shot = view->grab().toImage();
        shot.save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
        return shot;
    }
};

} // namespace

class ReadersScreenshotTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void screens_data()
    {
        QTest::addColumn<ThemeMode>("mode");
        QTest::newRow("dark") << ThemeMode::dark;
        QTest::newRow("light") << ThemeMode::light;
    }
    void screens()
    {
        QFETCH(ThemeMode, mode);
        ThemeController theme;
        theme.apply(mode, false);
        // The palette for this mode is what the pixel checks compare against.
        const VisionColors &p = VisionColors::of(mode);
        const QString suffix =
            mode == ThemeMode::dark ? QStringLiteral("_dark") : QStringLiteral("_light");
        Scene scene(mode);

        // The card grid, opened from the route table.
        scene.router->go(QStringLiteral("/readers"));
        auto *readers = scene.page<ReadersScreen>();
        QVERIFY(readers);
        QTRY_VERIFY(!readers->state()->loading());
        const QImage cards = scene.shoot(QStringLiteral("readers_cards") + suffix);
        QCOMPARE(cards.size(), kWindow);
        // A point near the bottom right of the card grid must show bare page background.
        QCOMPARE(cards.pixelColor(1200, 760), p.background);

        // The list with one reader ticked: its row washed in the accent at 10 %.
        readers->state()->setView(ReadersScreenState::View::list);
        readers->state()->toggleSelect(QStringLiteral("r2"));
        scene.shoot(QStringLiteral("readers_list") + suffix);
        // Row 1 is the ticked r2; row 2 is unticked and provides the fill the wash is laid over.
        auto *row = qobject_cast<ReaderRow *>(readers->rows()->rowAt(1));
        auto *plain = qobject_cast<ReaderRow *>(readers->rows()->rowAt(2));
        QVERIFY(row && plain);
        // Sampled mid-width two pixels down, inside the row fill.
        const QColor cardFill = plain->grab().toImage().pixelColor(plain->width() / 2, 2);
        const QColor washed = row->grab().toImage().pixelColor(row->width() / 2, 2);
        QColor wash = AppColors::accent;
        wash.setAlphaF(0.10f);
        // The ticked row must match the accent at 10 % alpha blended over the plain row's fill,
        // within a tolerance of 6. describe supplies the failure text.
        QVERIFY2(near(washed, blend(wash, cardFill), 6), describe(washed, blend(wash, cardFill)));

        // The detail page, pushed with its record, with an inventory result.
        const Reader first = readers->state()->records()[0];
        // open pushes the detail page along with the record.
        readers->open(first);
        auto *detail = scene.page<ReaderDetailScreen>();
        QVERIFY(detail);
        // Checked without waiting, so the detail page is not loading at this point.
        QVERIFY(!detail->state()->loading());
        // The inventory button posts to r1's inventory answer registered in Scene.
        detail->commandButton(QStringLiteral("inventory"))->click();
        QTRY_VERIFY(detail->state()->output());
        scene.shoot(QStringLiteral("reader_detail") + suffix);

        // The event log.
        scene.router->go(QStringLiteral("/events"));
        auto *events = scene.page<EventsScreen>();
        QVERIFY(events);
        QTRY_VERIFY(!events->state()->loading());
        scene.shoot(QStringLiteral("events") + suffix);

        // The reader form on an existing reader.
        ReaderFormDialog form(*scene.session.state, first);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QTest::qWait(100);
        QVERIFY(form.grab().toImage().save(scene.dir + QStringLiteral("/reader_form") + suffix +
                                           QStringLiteral(".png")));
    }
};

QTEST_MAIN(ReadersScreenshotTest)
#include "readers_screenshot_test.moc"
