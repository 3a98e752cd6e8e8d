/*
 * Tests the dashboard's state object and screen against a fake HTTP server. HomeFixture signs in,
 * bootstraps with o1 "One" current among o1 and o2, then clears the server so request counts start
 * from each test's own. A load, started by didChangeDependencies or load(), asks for tags, then
 * readers, then recent activity, and settle() waits for loading to end. Data rows check totals,
 * error text and request order. Single cases cover a failed reload, organisation and theme
 * switches, stale replies, no organisation, a state destroyed mid-load, the text helpers, the
 * grid's column breakpoint and the rendered widgets.
 */
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QTest>

#include "main/routes.h"
#include "models/models_admin.h"
#include "screens/dashboard_screen.h"
#include "screens/dashboard_screen_state.h"
#include "support/session_fixture.h"
#include "widgets/elided_label.h"

namespace {

// The o1 endpoints without query strings; recorded targets carry the query, so comparisons append
// it.
const QByteArray kTags = "/api/v1/organizations/o1/tags/paginated";
const QByteArray kReaders = "/api/v1/organizations/o1/readers/paginated";
const QByteArray kRecent = "/api/v1/organizations/o1/tags/recent-activity";

// Builds a readers page with rows but no "count"; n = 2 gives {"data": [{"id": "r0"},{"id":
// "r1"}]}. Only rows after the first get a leading comma.
QByteArray readersWithoutTotal(int n)
{
    QByteArray rows;
    for (int i = 0; i < n; ++i)
        rows += (i ? "," : "") + QByteArray(R"({"id": "r)") + QByteArray::number(i) + "\"}";
    return R"({"data": [)" + rows + "]}";
}

// Builds a bare JSON array of n detections; n = 2 gives [{"tag_name": "T0"},{"tag_name": "T1"}].
QByteArray detections(int n)
{
    QByteArray rows;
    for (int i = 0; i < n; ++i)
        rows += (i ? "," : "") + QByteArray(R"({"tag_name": "T)") + QByteArray::number(i) + "\"}";
    return "[" + rows + "]";
}

FakeAnswer json(int status, const QByteArray &body)
{
    return FakeAnswer::json(status, body);
}

// A signed-in session at the fake server, current organisation o1 "One" of o1, o2.
struct HomeFixture : SessionFixture
{
    explicit HomeFixture(const QByteArray &organisations = kOrganisations)
    {
        server.on("GET", "/api/v1/organisations/", FakeAnswer::json(200, organisations));
        storeSession();
        run(state->bootstrap());
        // Recorded bootstrap traffic is dropped, so each test counts only the dashboard's
        // requests.
        server.clear();
    }

    void answer(const QByteArray &org, const FakeAnswer &tags, const FakeAnswer &readers,
                const FakeAnswer &recent)
    {
        // Routes are keyed by organisation id, so o1 and o2 can answer differently in the same
        // test.
        const QByteArray base = "/api/v1/organizations/" + org;
        server.on("GET", base + "/tags/paginated", tags);
        server.on("GET", base + "/readers/paginated", readers);
        server.on("GET", base + "/tags/recent-activity", recent);
    }

    static bool settle(const DashboardScreenState &s)
    {
        // qWaitFor keeps the event loop running so fake replies are delivered. It gives false if
        // the state is still loading after 5000 ms, and callers turn that into a failure with
        // QVERIFY.
        return QTest::qWaitFor([&s] { return !s.loading(); }, 5000);
    }

    const Organisation &organisation(const QString &id) const
    {
        for (const Organisation &o : state->organisations())
            if (o.id == id)
                return o;
        // qFatal ends the run, so an unknown id never falls off the end without a returned
        // reference.
        qFatal("no such organisation");
    }
};

QStringList values(const StatGrid &grid)
{
    QStringList out;
    // Collects the texts in the grid's card order, matching the order of the figures.
    for (const StatCard *card : grid.cards())
        out << card->valueView()->text();
    return out;
}

// The texts of the activity card's body, in reading order.
QStringList bodyTexts(const QWidget *body)
{
    QStringList out;
    for (const QObject *o : body->findChildren<QObject *>()) {
        // Only the two label types are collected; other children of the body are skipped.
        if (auto *l = qobject_cast<const QLabel *>(o))
            out << l->text();
        else if (auto *e = qobject_cast<const ElidedLabel *>(o))
            out << e->text();
    }
    return out;
}

} // namespace

class DashboardScreenTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void figures_fromTheReplies_data()
    {
        QTest::addColumn<FakeAnswer>("tags");
        QTest::addColumn<FakeAnswer>("readers");
        QTest::addColumn<FakeAnswer>("recent");
        QTest::addColumn<QString>("error"); // "" for none
        QTest::addColumn<qint64>("tagTotal");
        QTest::addColumn<qint64>("readerTotal");
        QTest::addColumn<int>("recentRows");

        // Shared by most rows: the total comes from "count" (1234), not from the single data row.
        const FakeAnswer tags = json(200, R"({"data": [{"id": "t1"}], "count": 1234})");
        const FakeAnswer readers = json(200, R"({"data": [], "count": 7})");
        QTest::newRow("totals from the counts")
            << tags << readers << json(200, detections(3)) << "" << 1234LL << 7LL << 3;
        // With no "count", the reader total falls back to the number of rows on the page, here
        // 100.
        QTest::newRow("reader page without a total counts its rows")
            << tags << json(200, readersWithoutTotal(100)) << json(200, "[]") << "" << 1234LL
            << 100LL << 0;
        // Twelve detections are sent but only ten are kept.
        QTest::newRow("never more than ten detections")
            << tags << readers << json(200, detections(12)) << "" << 1234LL << 7LL << 10;
        // A failed or unreadable recent-activity reply sets no error and leaves both totals in
        // place.
        QTest::newRow("detections refused are no detections")
            << tags << readers << json(500, R"({"detail": "down"})") << "" << 1234LL << 7LL << 0;
        QTest::newRow("detections unreadable are no detections")
            << tags << readers << FakeAnswer::text(200, "text/html", "<html>") << "" << 1234LL
            << 7LL << 0;
        // A refused total shows the reply's "detail" and leaves both totals at 0. In the readers
        // row, the tags reply succeeded but its 1234 is still not kept.
        QTest::newRow("tags refused with 403 show the detail")
            << json(403, R"({"detail": "Not a member of this organisation"})") << readers
            << json(200, "[]") << "Not a member of this organisation" << 0LL << 0LL << 0;
        QTest::newRow("readers refused show the detail")
            << tags << json(500, R"({"detail": "Reader store offline"})") << json(200, "[]")
            << "Reader store offline" << 0LL << 0LL << 0;
    }
    void figures_fromTheReplies()
    {
        QFETCH(FakeAnswer, tags);
        QFETCH(FakeAnswer, readers);
        QFETCH(FakeAnswer, recent);
        QFETCH(QString, error);
        QFETCH(qint64, tagTotal);
        QFETCH(qint64, readerTotal);
        QFETCH(int, recentRows);

        HomeFixture f;
        f.answer("o1", tags, readers, recent);
        // The state reports loading from construction, but no request goes out until
        // didChangeDependencies.
        DashboardScreenState s(*f.state);
        QVERIFY(s.loading());
        s.didChangeDependencies();
        QVERIFY(f.settle(s));
        // An absent error is compared as "" to match the column.
        QCOMPARE(s.error().value_or(QString()), error);
        QCOMPARE(s.tagTotal(), tagTotal);
        QCOMPARE(s.readerTotal(), readerTotal);
        QCOMPARE(s.recent().size(), recentRows);
        QCOMPARE(s.lastOrgId(), std::optional<QString>("o1"));

        // The requests of a load, one after another; a failed total stops it.
        QStringList expected{"GET " + kTags + "?skip=0&limit=1"};
        // A tags refusal stops before readers, and any error stops before recent activity. For
        // "Reader store offline" the expected list is tags and readers only.
        if (!error.startsWith("Not a member"))
            expected << "GET " + kReaders + "?skip=0&limit=100";
        if (error.isEmpty())
            expected << "GET " + kRecent + "?minutes=60&limit=10";
        QStringList sent;
        for (const RecordedRequest &r : f.server.requests())
            sent << QString::fromLatin1(r.method + ' ' + r.target);
        QCOMPARE(sent, expected);
    }

    void failedReload_keepsThePreviousFigures()
    {
        HomeFixture f;
        f.answer("o1", json(200, R"({"data": [], "count": 5})"),
                 json(200, R"({"data": [], "count": 2})"), json(200, detections(1)));
        DashboardScreenState s(*f.state);
        s.didChangeDependencies();
        QVERIFY(f.settle(s));
        // Registering the same path again makes the next tags reply fail.
        f.server.on("GET", kTags, json(500, R"({"detail": "Boom"})"));
        s.load();
        // load() clears the shown error and sets loading at once, before any reply.
        QVERIFY(s.loading());
        QVERIFY(!s.error());
        QVERIFY(f.settle(s));
        QCOMPARE(s.error(), std::optional<QString>("Boom"));
        // The failed reload keeps the figures from the first load.
        QCOMPARE(s.tagTotal(), 5);
        QCOMPARE(s.readerTotal(), 2);
        QCOMPARE(s.recent().size(), 1);
    }

    void organisationSwitch_reloads_themeSwitchDoesNot()
    {
        HomeFixture f;
        f.answer("o1", json(200, R"({"count": 1})"), json(200, R"({"count": 1})"), json(200, "[]"));
        f.answer("o2", json(200, R"({"count": 2})"), json(200, R"({"count": 3})"),
                 json(200, detections(4)));
        DashboardScreenState s(*f.state);
        // Wires AppState::changed to didChangeDependencies, so selecting an organisation is what
        // triggers a load.
        QObject::connect(f.state.get(), &AppState::changed, &s,
                         &DashboardScreenState::didChangeDependencies);
        s.didChangeDependencies();
        QVERIFY(f.settle(s));
        // One full load is three requests.
        QCOMPARE(f.server.requests().size(), 3);

        f.run(f.state->selectOrganisation(f.organisation("o2")));
        QVERIFY(s.loading());
        QVERIFY(f.settle(s));
        QCOMPARE(s.lastOrgId(), std::optional<QString>("o2"));
        QCOMPARE(s.tagTotal(), 2);
        QCOMPARE(s.readerTotal(), 3);
        QCOMPARE(s.recent().size(), 4);
        QCOMPARE(f.server.requests().size(), 6);

        // Neither toggling the theme nor reselecting o2 changes the organisation id, so no load
        // starts and the count stays at 6.
        f.run(f.state->toggleTheme());
        f.run(f.state->selectOrganisation(f.organisation("o2")));
        QTest::qWait(50);
        QVERIFY(!s.loading());
        QCOMPARE(f.server.requests().size(), 6);
    }

    // A quick switch: the first organisation's late reply must not land under the second.
    void latestStartedLoad_wins()
    {
        HomeFixture f;
        // o1's tags reply is held back 300 ms, so o2's load can start and finish first.
        f.answer("o1", json(200, R"({"count": 111})").delayedBy(300), json(200, R"({"count": 1})"),
                 json(200, "[]"));
        f.answer("o2", json(200, R"({"count": 222})"), json(200, R"({"count": 2})"),
                 json(200, "[]"));
        DashboardScreenState s(*f.state);
        QObject::connect(f.state.get(), &AppState::changed, &s,
                         &DashboardScreenState::didChangeDependencies);
        s.didChangeDependencies();
        // The switch happens only once o1's tags request is on its way.
        QVERIFY(f.server.waitForRequests(1));
        f.run(f.state->selectOrganisation(f.organisation("o2")));
        QVERIFY(f.settle(s));
        QCOMPARE(s.tagTotal(), 222);
        // By now o1's 300 ms reply has arrived; it leaves 222 in place and does not go on to
        // request o1's readers.
        QTest::qWait(450); // o1's tags arrive now
        QCOMPARE(s.tagTotal(), 222);
        QVERIFY(!s.loading());
        QVERIFY(!f.requestedPaths().contains("GET /api/v1/organizations/o1/readers/paginated"));
    }

    void noOrganisation_showsItsText_retryToo()
    {
        // With no organisations, the error is set at once and no request is made, even on retry.
        HomeFixture f("[]");
        DashboardScreenState s(*f.state);
        s.didChangeDependencies();
        QVERIFY(!s.loading());
        QCOMPARE(s.error(), std::optional<QString>(DashboardTexts::noOrganisation));
        s.load();
        QCOMPARE(s.error(), std::optional<QString>(DashboardTexts::noOrganisation));
        // A short wait lets any queued request go out before the check that none did.
        QTest::qWait(20);
        QVERIFY(f.server.requests().isEmpty());
    }

    void closedScreen_ignoresTheReply()
    {
        HomeFixture f;
        f.answer("o1", json(200, R"({"count": 1})").delayedBy(100), json(200, R"({"count": 1})"),
                 json(200, "[]"));
        auto s = std::make_unique<DashboardScreenState>(*f.state);
        s->didChangeDependencies();
        // The state is destroyed while o1's 100 ms tags reply is pending; the 250 ms wait lets
        // that reply arrive.
        s.reset();
        QTest::qWait(250);
        QCOMPARE(f.server.requests().size(), 1); // the chain stopped with its screen
    }

    void texts_data()
    {
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("expected");
        UserPublic named;
        named.email = QStringLiteral("ann@example.com");
        named.fullName = QStringLiteral("Ann Lee");
        UserPublic blank = named;
        // A name of only spaces counts as blank, so the greeting falls back to the e-mail.
        blank.fullName = QStringLiteral("   ");
        QTest::newRow("greeting by name")
            << DashboardTexts::greeting(named) << "Welcome back, Ann Lee";
        QTest::newRow("greeting by e-mail")
            << DashboardTexts::greeting(blank) << "Welcome back, ann@example.com";
        QTest::newRow("greeting without a user")
            << DashboardTexts::greeting(std::nullopt) << "Welcome back, ";
        QTest::newRow("subtitle without organisation")
            << DashboardTexts::subtitle(nullptr) << "Select an organisation to get started";
        // One decimal is always kept: 21.46 gives 21.5, and -3.04 gives -3.0 rather than -3.
        QTest::newRow("value rounded to one decimal") << DashboardTexts::reading(21.46) << "21.5°";
        QTest::newRow("negative value") << DashboardTexts::reading(-3.04) << "-3.0°";
        QTest::newRow("24-hour clock")
            << DashboardTexts::clockTime(QDateTime(QDate(2026, 3, 5), QTime(14, 3, 9)))
            << "14:03:09";
        QTest::newRow("no time") << DashboardTexts::clockTime(std::nullopt) << "";
    }
    void texts()
    {
        QFETCH(QString, shown);
        QFETCH(QString, expected);
        QCOMPARE(shown, expected);
    }

    void statGrid_twoColumnsBelow900_fourFrom900_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("rows");
        // 899 gives two rows of two columns; 900 gives one row of four.
        QTest::newRow("899") << 899 << 2;
        QTest::newRow("900") << 900 << 1;
    }
    void statGrid_twoColumnsBelow900_fourFrom900()
    {
        QFETCH(int, width);
        QFETCH(int, rows);
        StatGrid grid;
        grid.setFigures({{"A", "1", "a", "memory"},
                         {"B", "2", "b", "memory"},
                         {"C", "3", "c", "memory"},
                         {"D", "4", "d", "memory"}});
        grid.resize(width, 400);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        // activate() applies the layout's geometry now, so the card sizes read below are current.
        grid.layout()->activate();
        QSet<int> tops;
        // Expected card width with a 16 px gap: 900 wide over 4 columns gives (900 − 48) / 4 =
        // 213; 899 over 2 gives (899 − 16) / 2 = 441.
        const int columns = 4 / rows;
        for (const StatCard *card : grid.cards()) {
            tops.insert(card->y());
            // (width − (columns − 1) × 16) / columns, give or take the layout's rounding
            QVERIFY2(qAbs(card->width() - (width - (columns - 1) * 16) / columns) <= 1,
                     qPrintable(QString::number(card->width())));
        }
        QCOMPARE(tops.size(), rows);
    }

    void screen_showsDashesWhileLoading_thenTheFigures()
    {
        HomeFixture f;
        // Tags are held back 100 ms so the loading state can be checked first. The second
        // detection has only a "name".
        f.answer("o1", json(200, R"({"count": 1234})").delayedBy(100), json(200, R"({"count": 7})"),
                 json(200, R"([{"tag_name": "Cold room", "epcid": "E200", "value": 21.46, )"
                           R"("timestamp": "2026-03-05T14:03:09"}, {"name": "Dock"}])"));
        PageContext context{f.state.get(), nullptr};
        DashboardScreen screen(context);
        screen.resize(1100, 800);
        screen.show();
        QCOMPARE(screen.greetingView()->text(), QStringLiteral("Welcome back, Ann"));
        QCOMPARE(screen.subtitleView()->text(), QStringLiteral("Overview of One"));
        // The three fetched figures show dashes while loading; the fourth card, the organisation
        // name, is known without a request.
        QCOMPARE(values(*screen.statGrid()), QStringList({"—", "—", "—", "One"}));
        QVERIFY(screen.state()->loading());

        QVERIFY(f.settle(*screen.state()));
        // The third figure is the number of recent detections, here 2.
        QCOMPARE(values(*screen.statGrid()), QStringList({"1234", "7", "2", "One"}));
        QCOMPARE(screen.statGrid()->cards().first()->labelView()->text(),
                 QStringLiteral("TOTAL TAGS"));
        const QStringList body = bodyTexts(screen.activityBody());
        // The first detection gives name, EPC, rounded reading and clock time; the second gives
        // "Dock" and an empty text.
        QCOMPARE(body, QStringList({"Cold room", "E200", "21.5°", "14:03:09", "Dock", ""}));
    }

    void screen_errorReplacesTheFigures_retryLoadsAgain()
    {
        HomeFixture f;
        f.answer("o1", json(403, R"({"detail": "Forbidden here"})"), json(200, R"({"count": 7})"),
                 json(200, "[]"));
        PageContext context{f.state.get(), nullptr};
        DashboardScreen screen(context);
        screen.resize(1100, 800);
        screen.show();
        QVERIFY(f.settle(*screen.state()));
        QCOMPARE(screen.errorView()->view(), StateView::View::error);
        QCOMPARE(screen.errorView()->errorLabel()->text(), QStringLiteral("Forbidden here"));
        // The error view takes the grid's place.
        QVERIFY(!screen.statGrid()->isVisible());

        f.server.on("GET", kTags, json(200, R"({"count": 3})"));
        // retryButton() hands out a const pointer, while mouseClick needs a non-const one.
        QTest::mouseClick(const_cast<QPushButton *>(screen.errorView()->retryButton()),
                          Qt::LeftButton);
        QVERIFY(f.settle(*screen.state()));
        QVERIFY(screen.statGrid()->isVisible());
        QCOMPARE(values(*screen.statGrid()).first(), QStringLiteral("3"));
    }

    void screen_noDetections_saysSo()
    {
        HomeFixture f;
        // The recent-activity reply fails, yet no error is shown; the body shows the no-detections
        // text and the third figure is 0.
        f.answer("o1", json(200, R"({"count": 0})"), json(200, R"({"count": 0})"),
                 json(500, R"({"detail": "x"})"));
        PageContext context{f.state.get(), nullptr};
        DashboardScreen screen(context);
        // The screen is never shown, yet its load still runs to completion.
        QVERIFY(f.settle(*screen.state()));
        QCOMPARE(bodyTexts(screen.activityBody()), QStringList{DashboardTexts::noDetections});
        QCOMPARE(values(*screen.statGrid()), QStringList({"0", "0", "0", "One"}));
    }
};

// Widgets are shown and exposed, so this test needs a full GUI application.
QTEST_MAIN(DashboardScreenTest)
#include "dashboard_screen_test.moc"
