/*
 * Drives TagDetailScreen and its TagDetailScreenState against the fake server. Covered are opening
 * by id or with a carried Tag, page-level and per-card failures, range chips and a stale reply,
 * and alert order and acknowledgement. Edit, box zoom and the pan bar, what-if thresholds, and the
 * temperature log's paging and time zone follow, with the pure helpers behind the fact tiles and
 * info grid. Fixture signs in with o1 current, answers the tag's five endpoints, then empties the
 * request log so requests() lists only what the page sent. settle waits until every loading flag
 * and any pending acknowledgement clear, and most tests call it before asserting.
 */
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include "screens/tag_chart_controls.h"
#include "screens/tag_chart_zoom.h"
#include "screens/tag_detail_cards.h"
#include "screens/tag_detail_screen.h"
#include "screens/tag_detail_texts.h"
#include "screens/tag_readings_card.h"
#include "screens/temperature_log.h"
#include "state/error_words.h"
#include "support/session_fixture.h"
#include "theme/app_theme.h"
#include "theme/theme_controller.h"
#include "widgets/elided_label.h"
#include "widgets/info_grid.h"
#include "widgets/line_chart.h"
#include "widgets/range_chip.h"

namespace texts = TagDetailTexts;

namespace {

// Thresholds 2 and 8 feed the max input's "8.0" placeholder and the legend's low bound, and the
// name differs from carriedTag's so tests can tell which tag is shown.
const QByteArray kTag = R"({"id": "t1", "name": "Cold box", "epcid": "E200-01", "state": "LOGGING",
    "unit": "°C", "min_threshold": 2, "max_threshold": 8, "reading_count": 4312})";
// The tag and its events are addressed under organisation o1; readings and alerts by the tag id
// alone.
const QByteArray kTagPath = "/api/v1/organizations/o1/tags/t1";
const QByteArray kReadingsPath = "/api/v1/tags/t1/readings";
const QByteArray kAlertsPath = "/api/v1/tags/t1/alerts";
const QByteArray kAckPath = "/api/v1/tags/t1/alerts/acknowledge";
const QByteArray kEventsPath = "/api/v1/organizations/o1/tags/t1/events";

// `count` readings a minute apart from Jan 5, 2025 10:00 UTC, listed newest first as a server
// might; values step by `step` from `first`.
Json readingsJson(int count, double first = 5, double step = 0)
{
    Json out = Json::array();
    const QDateTime base(QDate(2025, 1, 5), QTime(10, 0), Qt::UTC);
    // The loop counts down, so the first element is the newest: readingsJson(5, 1, 1) lists values
    // 5, 4, 3, 2, 1 stamped 10:04 back to 10:00.
    for (int i = count - 1; i >= 0; --i)
        out.push_back({{"value", first + step * i},
                       {"timestamp", base.addSecs(60 * i).toString(Qt::ISODate).toStdString()}});
    return out;
}

// Only id, name and epcid are set, so the facts test sees every other field empty and the open
// tests can tell "Carried" from the server's "Cold box".
Tag carriedTag()
{
    Tag tag;
    tag.id = QStringLiteral("t1");
    tag.name = QStringLiteral("Carried");
    tag.epcid = QStringLiteral("E200-01");
    return tag;
}

// A signed-in session at the fake server with o1 current, and the tag's five endpoints.
struct Fixture
{
    SessionFixture session;

    // With signIn false nothing is bootstrapped and no organisation is current; qFatal stops the
    // whole run when sign-in did not make o1 current, since every path here assumes it.
    explicit Fixture(bool signIn = true)
    {
        if (signIn) {
            session.storeSession();
            session.run(session.state->bootstrap());
            if (session.currentId() != QStringLiteral("o1"))
                qFatal("the session did not sign in");
        }
        FakeServer &s = session.server;
        s.on("GET", kTagPath, FakeAnswer::json(200, kTag));
        s.on("GET", kReadingsPath, FakeAnswer::jsonValue(200, readingsJson(12)));
        s.on("GET", kAlertsPath, FakeAnswer::json(200, "[]"));
        s.on("GET", kEventsPath, FakeAnswer::json(200, "[]"));
        s.on("POST", kAckPath, FakeAnswer::json(200, "{}"));
        // clear() drops the recorded traffic but keeps the routes, which later tests rely on after
        // their own clear().
        s.clear();
    }
    // Sign-in requests are left out.
    QStringList requests() const
    {
        QStringList out;
        for (const RecordedRequest &r : session.server.requests())
            out << QString::fromLatin1(r.method + " " + r.target);
        return out;
    }
    // Spins until the page has no load running.
    static bool settle(TagDetailScreenState &s)
    {
        // qWaitFor gives up after its default five seconds, and the false result then fails the
        // caller's QVERIFY.
        return QTest::qWaitFor([&] {
            return !s.loading() && !s.readingsLoading() && !s.alertsLoading() &&
                   !s.eventsLoading() && !s.acknowledgingId();
        });
    }
};

} // namespace

class TagDetailScreenTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // In POSIX TZ form "XYZ-2" puts local time two hours ahead of UTC, so 12:29 UTC shows as 14:29
    // in the log test.
    void initTestCase() { qputenv("TZ", "XYZ-2"); }

    void open_byPath_showsLoadingThenTheContentAndLoadsAllFour()
    {
        Fixture f;
        TagDetailScreen page(*f.session.state, nullptr, QStringLiteral("t1"), std::nullopt);
        // Without a carried tag the page starts in the loading view.
        QCOMPARE(page.view(), TagDetailScreen::View::loading);
        QVERIFY(Fixture::settle(page.state()));
        QCOMPARE(page.view(), TagDetailScreen::View::content);
        // The tag first; then the three side by side, so in any order.
        QStringList requests = f.requests();
        QCOMPARE(requests.takeFirst(), "GET " + kTagPath);
        // Sorting the rest makes the three concurrent loads compare in any arrival order;
        // limit=4096 is the range selected on open.
        requests.sort();
        QCOMPARE(requests,
                 (QStringList{"GET " + kEventsPath + "?skip=0&limit=50", "GET " + kAlertsPath,
                              "GET " + kReadingsPath + "?skip=0&limit=4096"}));
        QCOMPARE(page.titleLabel()->text(), QStringLiteral("Cold box"));
        QCOMPARE(page.stateBadge()->label(), QStringLiteral("LOGGING"));
        QCOMPARE(page.state().readings().size(), 12);
    }

    void open_withACarriedTag_showsItAtOnce()
    {
        Fixture f;
        TagDetailScreen page(*f.session.state, nullptr, QStringLiteral("t1"), carriedTag());
        // A carried tag skips the loading view; after settling, the fetched tag's name replaces
        // it.
        QCOMPARE(page.view(), TagDetailScreen::View::content);
        QCOMPARE(page.titleLabel()->text(), QStringLiteral("Carried"));
        // Readings start only after the fetch: the empty views show meanwhile.
        QCOMPARE(page.readingsCard()->chartArea()->shown(), ReadingsChartArea::Show::tooFew);
        QVERIFY(Fixture::settle(page.state()));
        QCOMPARE(page.titleLabel()->text(), QStringLiteral("Cold box"));
    }

    void load_withoutOrganisation_isThePageError()
    {
        Fixture f(false);
        TagDetailScreen page(*f.session.state, nullptr, QStringLiteral("t1"), carriedTag());
        QTRY_COMPARE(page.view(), TagDetailScreen::View::error);
        QCOMPARE(page.state().error(), std::optional<QString>(PatternTexts::noOrganisation));
        QVERIFY(page.pageStateView()->retryButton()->isVisibleTo(page.pageStateView()));
        // With no current organisation not a single request reaches the server.
        QVERIFY(f.session.server.requests().isEmpty());
    }

    void load_failure_showsLoadWordsAndStartsNothingElse_data()
    {
        QTest::addColumn<FakeAnswer>("answer");
        QTest::addColumn<QString>("words");
        // Both rows expect the server's detail text as the page error, whatever the status.
        QTest::newRow("403 by its detail")
            << FakeAnswer::json(403, R"({"detail": "Demo visitors cannot see this"})")
            << "Demo visitors cannot see this";
        QTest::newRow("404") << FakeAnswer::json(404, R"({"detail": "Tag not found"})")
                             << "Tag not found";
    }
    void load_failure_showsLoadWordsAndStartsNothingElse()
    {
        QFETCH(FakeAnswer, answer);
        QFETCH(QString, words);
        Fixture f;
        f.session.server.on("GET", kTagPath, answer);
        TagDetailScreen page(*f.session.state, nullptr, QStringLiteral("t1"), carriedTag());
        QTRY_COMPARE(page.view(), TagDetailScreen::View::error);
        QCOMPARE(*page.state().error(), words);
        // After the wait only the tag request is logged, so readings, alerts and events never
        // start once the tag fails.
        QTest::qWait(50);
        QCOMPARE(f.requests(), QStringList{"GET " + kTagPath});
    }

    void readings_areSortedOldestFirst_andAFailureEmptiesThemSilently()
    {
        Fixture f;
        f.session.server.on("GET", kReadingsPath,
                            FakeAnswer::jsonValue(200, readingsJson(5, 1, 1)));
        TagDetailScreen page(*f.session.state, nullptr, QStringLiteral("t1"), std::nullopt);
        TagDetailScreenState &s = page.state();
        QVERIFY(Fixture::settle(s));
        // The server sent 5 down to 1, so 1 first and 5 last shows the readings were reordered
        // oldest first.
        QCOMPARE(s.readings().first().value, 1.0);
        QCOMPARE(s.readings().last().value, 5.0);

        // On an 840 px chart over five readings, x 100 and 700 map to readings 0 and 3, giving a
        // window.
        s.startDrag(100);
        s.updateDrag(700);
        s.applyDragZoom(840);
        QVERIFY(s.hasWindow());
        // The failure is routed before selectRange so the reload meets it.
        f.session.server.on("GET", kReadingsPath, FakeAnswer::json(500, R"({"detail": "x"})"));
        s.selectRange(1);
        QVERIFY(s.readingsLoading());
        QVERIFY(s.hasWindow()); // the pill stays while the new readings load
        QVERIFY(Fixture::settle(s));
        // A failed readings load empties the list and the zoom window without setting the page
        // error; the card falls back to "0 points", the too-few chart view and hidden log
        // controls.
        QVERIFY(s.readings().isEmpty());
        QVERIFY(!s.hasWindow());
        QVERIFY(!s.error());
        QCOMPARE(page.readingsCard()->countLabel()->text(), QStringLiteral("0 points"));
        QCOMPARE(page.readingsCard()->chartArea()->shown(), ReadingsChartArea::Show::tooFew);
        QVERIFY(!page.logCard()->controls()->isVisibleTo(page.logCard()));
    }

    void readings_aStaleReplyAfterAQuickChipChangeIsDropped()
    {
        Fixture f;
        // "All" answers late with 40 readings, "Last 100" at once with 3.
        f.session.server.on("GET", kReadingsPath, [](const RecordedRequest &r) {
            const bool all = r.query.contains("limit=4096");
            return FakeAnswer::jsonValue(200, readingsJson(all ? 40 : 3)).delayedBy(all ? 400 : 0);
        });
        TagDetailScreen page(*f.session.state, nullptr, QStringLiteral("t1"), std::nullopt);
        TagDetailScreenState &s = page.state();
        // Waiting for the first load to be in flight makes the chip change supersede a pending
        // request.
        QTRY_VERIFY(s.readingsLoading());
        s.selectRange(0);
        QTRY_VERIFY(!s.readingsLoading());
        QCOMPARE(s.readings().size(), 3);
        QTest::qWait(600); // the late reply to "All" has arrived by now
        // Still 3 readings after the late reply shows it was dropped; the chip and the count label
        // agree with range 0.
        QCOMPARE(s.readings().size(), 3);
        QCOMPARE(s.rangeIndex(), 0);
        QVERIFY(page.readingsCard()->chips()[0]->isSelected());
        QCOMPARE(page.readingsCard()->countLabel()->text(), QStringLiteral("3 points"));
    }

    void readings_tappingTheChosenChipSendsNothing()
    {
        Fixture f;
        TagDetailScreen page(*f.session.state, nullptr, QStringLiteral("t1"), std::nullopt);
        QVERIFY(Fixture::settle(page.state()));
        f.session.server.clear();
        // Chip 3 is the range chosen on open, so clicking it sends nothing; chip 1 asks for 500;
        // clicking chip 1 again sends nothing, leaving one logged request.
        page.readingsCard()->chips()[3]->click();
        page.readingsCard()->chips()[1]->click();
        QVERIFY(Fixture::settle(page.state()));
        page.readingsCard()->chips()[1]->click();
        QTest::qWait(50);
        QCOMPARE(f.requests(), QStringList{"GET " + kReadingsPath + "?skip=0&limit=500"});
    }

    void alerts_newestTriggerFirst_thenThoseWithout()
    {
        Fixture f;
        // Alert c, triggered Jan 7, precedes a, triggered Jan 5; b, with no trigger time, comes
        // last.
        f.session.server.on("GET", kAlertsPath, FakeAnswer::json(200, R"([
            {"id": "a", "triggered_at": "2025-01-05T10:00:00Z"},
            {"id": "b"},
            {"id": "c", "triggered_at": "2025-01-07T10:00:00Z", "resolved_at": "2025-01-07T11:00:00Z"}])"));
        TagDetailScreen page(*f.session.state, nullptr, QStringLiteral("t1"), std::nullopt);
        QVERIFY(Fixture::settle(page.state()));
        QStringList order;
        for (const TagAlert &a : page.state().alerts())
            order << a.id;
        QCOMPARE(order, (QStringList{"c", "a", "b"}));
        QCOMPARE(page.alertsCard()->trailing(), QStringLiteral("3"));
        // b, last after sorting, has no subtitle and shows the dash.
        QCOMPARE(tagdetail::alertSubtitle(page.state().alerts()[2]), texts::noValue);
        // Only unresolved alerts get an acknowledge button, and c carries resolved_at.
        QVERIFY(page.alertsCard()->acknowledgeButton("a"));
        QVERIFY(!page.alertsCard()->acknowledgeButton("c")); // resolved
    }

    void acknowledge_reloadsOrSaysWhy_data()
    {
        QTest::addColumn<FakeAnswer>("answer");
        QTest::addColumn<QString>("message"); // empty: success
        QTest::newRow("accepted") << FakeAnswer::json(200, "{}") << QString();
        QTest::newRow("demo visitor")
            << FakeAnswer::json(403, R"({"detail": "read-only"})") << PatternTexts::permission;
        QTest::newRow("server refusal")
            << FakeAnswer::json(409, R"({"detail": "Already acknowledged"})")
            << "Already acknowledged";
        // "<own text>" marks any non-empty message in the page's own words, since the HTML reply
        // has no detail; the 403 row likewise expects the fixed permission text rather than its
        // detail.
        QTest::newRow("malformed reply")
            << FakeAnswer::text(502, "text/html", "<html>bad gateway</html>") << "<own text>";
    }
    void acknowledge_reloadsOrSaysWhy()
    {
        QFETCH(FakeAnswer, answer);
        QFETCH(QString, message);
        Fixture f;
        f.session.server.on("GET", kAlertsPath, FakeAnswer::json(200, R"([{"id": "a"}])"));
        // The 100 ms delay keeps the acknowledgement pending long enough to observe
        // acknowledgingId and the disabled button.
        f.session.server.on("POST", kAckPath, answer.delayedBy(100));
        TagDetailScreen page(*f.session.state, nullptr, QStringLiteral("t1"), std::nullopt);
        TagDetailScreenState &s = page.state();
        QVERIFY(Fixture::settle(s));
        QSignalSpy messages(&s, &TagDetailScreenState::message);
        // Cleared after settling so the request log starts with the POST.
        f.session.server.clear();

        page.alertsCard()->acknowledgeButton("a")->click();
        QTRY_COMPARE(s.acknowledgingId(), std::optional<QString>(QStringLiteral("a")));
        QVERIFY(!page.alertsCard()->acknowledgeButton("a")->isEnabled());
        QVERIFY(Fixture::settle(s));
        QTest::qWait(50);

        // The POST body is an empty JSON object.
        QCOMPARE(f.session.server.requests().first().body, QByteArray("{}"));
        QVERIFY(page.alertsCard()->acknowledgeButton("a")->isEnabled());
        // Success reloads alerts without a message; any failure skips the reload and emits exactly
        // one message.
        if (message.isEmpty()) {
            QCOMPARE(f.requests(), (QStringList{"POST " + kAckPath, "GET " + kAlertsPath}));
            QCOMPARE(messages.size(), 0);
        } else {
            QCOMPARE(f.requests(), QStringList{"POST " + kAckPath});
            QCOMPARE(messages.size(), 1);
            if (message != "<own text>")
                QCOMPARE(messages.first().first().toString(), message);
            else
                QVERIFY(!messages.first().first().toString().isEmpty());
        }
    }

    void events_failureStaysInTheirCard()
    {
        Fixture f;
        f.session.server.on("GET", kEventsPath, FakeAnswer::json(500, R"({"detail": "boom"})"));
        TagDetailScreen page(*f.session.state, nullptr, QStringLiteral("t1"), std::nullopt);
        QVERIFY(Fixture::settle(page.state()));
        // An events failure leaves the page in content view; only the events card shows the error,
        // with the server's detail, while the alerts card shows its empty state.
        QCOMPARE(page.view(), TagDetailScreen::View::content);
        QCOMPARE(page.eventsCard()->stateView()->view(), StateView::View::error);
        QCOMPARE(page.eventsCard()->stateView()->errorLabel()->text(), QStringLiteral("boom"));
        QCOMPARE(page.alertsCard()->stateView()->view(), StateView::View::empty);

        f.session.server.on("GET", kEventsPath,
                            FakeAnswer::json(200, R"([{"event": "seen", "lon": 5.25}])"));
        f.session.server.clear();
        // retryButton hands back a const pointer, hence the cast; the retry refetches only events,
        // with the same skip and limit.
        const_cast<QPushButton *>(page.eventsCard()->stateView()->retryButton())->click();
        QVERIFY(Fixture::settle(page.state()));
        QCOMPARE(f.requests(), QStringList{"GET " + kEventsPath + "?skip=0&limit=50"});
        QCOMPARE(page.eventsCard()->rowCount(), 1);
        // The event has only lon, so the latitude prints as 0 and both use five decimals.
        QCOMPARE(tagdetail::eventCoordinates(page.state().events().first()),
                 std::optional<QString>(QStringLiteral("0.00000, 5.25000")));
    }

    void edit_savedReloadsEverythingAndKeepsTheChoices()
    {
        Fixture f;
        TagDetailScreen page(*f.session.state, nullptr, QStringLiteral("t1"), std::nullopt);
        TagDetailScreenState &s = page.state();
        QVERIFY(Fixture::settle(s));
        // Range 2, UTC and a 200-row log page are the choices a saved edit must keep.
        s.selectRange(2);
        s.setUseUtc(true);
        s.setLogPageSize(200);
        QVERIFY(Fixture::settle(s));
        bool answer = false;
        // The editor resolves at once with whatever answer holds when called; it is captured by
        // reference, so flipping it to true turns the next edit into a save.
        page.setEditor([&answer](QWidget *, const Tag &) {
            Promise<bool> p;
            p.resolve(answer);
            return p.future();
        });
        f.session.server.clear();
        page.edit(); // cancelled
        QTest::qWait(50);
        QVERIFY(f.requests().isEmpty());
        answer = true;
        page.assetCard()->editButton()->click();
        QTRY_VERIFY(!f.requests().isEmpty());
        QVERIFY(Fixture::settle(s));
        // A save refetches the tag, readings, alerts and events; the readings reload asks
        // limit=1000, the size behind range 2.
        QCOMPARE(f.requests().size(), 4);
        QVERIFY(f.requests().contains("GET " + kReadingsPath + "?skip=0&limit=1000"));
        QCOMPARE(s.rangeIndex(), 2);
        QVERIFY(s.useUtc());
        QCOMPARE(s.logPageSize(), 200);
    }

    void zoom_boxPillAndPanBarFollowTheState()
    {
        Fixture f;
        f.session.server.on("GET", kReadingsPath, FakeAnswer::jsonValue(200, readingsJson(100)));
        TagDetailScreen page(*f.session.state, nullptr, QStringLiteral("t1"), std::nullopt);
        page.resize(1000, 900);
        page.show();
        TagDetailScreenState &s = page.state();
        QVERIFY(Fixture::settle(s));
        TagReadingsCard *card = page.readingsCard();
        QCOMPARE(card->hintLabel()->text(), texts::hintWhole);
        QVERIFY(!card->zoomPill()->isVisibleTo(card));

        card->boxSelectToggle()->click();
        // While box select is armed the chart's touch handling is off.
        QVERIFY(s.boxSelectArmed());
        QVERIFY(!card->chart()->config().touch.enabled);
        QCOMPARE(card->hintLabel()->text(), texts::hintArmed);
        // As in the dragWindow test, 240 to 640 on 840 px over 0–99 gives 25–74, a 50-reading
        // window, and the drag start is cleared afterwards.
        s.startDrag(240);
        s.updateDrag(640);
        s.applyDragZoom(840);
        QCOMPARE(s.zoomStart(), std::optional<int>(25));
        QCOMPARE(s.zoomEnd(), std::optional<int>(74));
        QVERIFY(!s.dragStartX());
        QVERIFY(s.boxSelectArmed()); // a zoom does not disarm
        QVERIFY(card->zoomPill()->isVisibleTo(card));
        QCOMPARE(card->zoomPill()->text(), QStringLiteral("Viewing 50 of 100"));
        QVERIFY(card->panBar()->isVisibleTo(card));
        // The chart's x range starts at the window start.
        QCOMPARE(card->chart()->config().minX, 25.0);

        // Panning keeps the window width: start 30 gives end 79.
        s.panTo(30);
        QCOMPARE(s.zoomEnd(), std::optional<int>(79));
        card->boxSelectToggle()->click();
        // Disarmed while zoomed, the hint becomes hintZoomed; clicking the pill then clears the
        // window and hides the pan bar with it.
        QCOMPARE(card->hintLabel()->text(), texts::hintZoomed);
        card->zoomPill()->click();
        QVERIFY(!s.hasWindow());
        QVERIFY(!card->panBar()->isVisibleTo(card));

        // A box over the whole plot: the window covers the list, so no pan bar.
        s.startDrag(0);
        s.updateDrag(900);
        s.applyDragZoom(840);
        QCOMPARE(card->zoomPill()->text(), QStringLiteral("Viewing 100 of 100"));
        QVERIFY(!card->panBar()->isVisibleTo(card));
    }

    void whatIf_inputsRejudgeTheChartAndTheLog()
    {
        Fixture f;
        // Three readings of 7 sit inside the tag's 2 to 8 range until the max is overridden.
        f.session.server.on("GET", kReadingsPath, FakeAnswer::jsonValue(200, readingsJson(3, 7)));
        TagDetailScreen page(*f.session.state, nullptr, QStringLiteral("t1"), std::nullopt);
        TagDetailScreenState &s = page.state();
        QVERIFY(Fixture::settle(s));
        TagReadingsCard *card = page.readingsCard();
        QCOMPARE(card->maxInput()->field()->placeholderText(), QStringLiteral("8.0"));
        QCOMPARE(page.logCard()->table()->rowTexts(0)[3], QStringLiteral("In range"));

        // The surrounding spaces do not stop the parse, so 6.5 becomes the override and 7 is
        // judged above high; the legend pairs the override with the tag's own min.
        QTest::keyClicks(card->maxInput()->field(), " 6.5 ");
        QCOMPARE(s.maxOverride(), std::optional<double>(6.5));
        QCOMPARE(page.logCard()->table()->rowTexts(0)[3], QStringLiteral("Above high"));
        QCOMPARE(card->legendTexts(),
                 (QStringList{"In range", "Above high (6.5\u00b0C)", "Below low (2.0\u00b0C)"}));
        QCOMPARE(card->chart()->config().series.size(), 3);

        card->maxInput()->field()->clear();
        // Unparsable text clears the override but stays in the field, and the first row is judged
        // against the tag's own bounds again.
        QTest::keyClicks(card->maxInput()->field(), "abc");
        QVERIFY(!s.maxOverride());
        QCOMPARE(card->maxInput()->field()->text(), QStringLiteral("abc"));
        QCOMPARE(page.logCard()->table()->rowTexts(0)[3], QStringLiteral("In range"));
    }

    void log_pagesAndZonesThroughItsControls()
    {
        Fixture f;
        f.session.server.on("GET", kReadingsPath, FakeAnswer::jsonValue(200, readingsJson(250)));
        TagDetailScreen page(*f.session.state, nullptr, QStringLiteral("t1"), std::nullopt);
        TagDetailScreenState &s = page.state();
        QVERIFY(Fixture::settle(s));
        TemperatureLogCard *log = page.logCard();
        // 250 entries at 100 rows a page make three pages; the first row is numbered 250, so the
        // log runs newest first, and button 0 starts disabled on the first page.
        QCOMPARE(log->countLabel()->text(), QStringLiteral("250 entries"));
        QCOMPARE(log->table()->rowTexts(0)[0], QStringLiteral("250"));
        QVERIFY(!log->pageButtons()[0]->isEnabled());

        log->pageButtons()[1 + 2]->click(); // last
        QCOMPARE(log->pageLabel()->text(), QStringLiteral("Page 3 / 3"));
        QCOMPARE(log->showingLabel()->text(), QStringLiteral("Showing 201\u2013250 of 250"));
        log->pageButtons()[1]->click(); // previous
        // logPage counts from 0, so 1 is the second page, whose first row is reading 150, stamped
        // 10:00 plus 149 minutes, 12:29 UTC.
        QCOMPARE(s.logPage(), 1);
        const QString local = log->table()->rowTexts(0)[1];
        // Switching to UTC keeps the page.
        log->utcChip()->click();
        QCOMPARE(s.logPage(), 1);
        QCOMPARE(log->table()->rowTexts(0)[1], QStringLiteral("2025-01-05 12:29:00 UTC"));
        QCOMPARE(local, QStringLiteral("2025-01-05 14:29:00"));

        // The last size chip shows every row on one page, resetting to page 0 and disabling every
        // page button.
        log->sizeChips().last()->click(); // All
        QCOMPARE(s.logPage(), 0);
        QCOMPARE(log->table()->rowCount(), 250);
        QCOMPARE(log->pageLabel()->text(), QStringLiteral("Page 1 / 1"));
        for (QAbstractButton *b : log->pageButtons())
            QVERIFY(!b->isEnabled());
    }

    void facts_showDashesAndFormats()
    {
        Tag bare = carriedTag();
        // A bare tag gives eight facts, all dashes except the reading count, 0.
        QList<InfoFact> facts = tagdetail::tagFacts(bare);
        QCOMPARE(facts.size(), 8);
        for (int i : {0, 1, 2, 4, 5, 6, 7})
            QCOMPARE(facts[i].second, texts::noValue);
        QCOMPARE(facts[3], InfoFact(texts::readings, QStringLiteral("0")));

        // 2800 reads as "2.80 V"; the range ends with a space when unit is empty and shows an en
        // dash for a missing bound; lastSeenAt prints in the local time it was built with.
        bare.batteryStatus = 2800;
        bare.minThreshold = 2;
        bare.maxThreshold = 8;
        bare.lastSeenAt = QDateTime(QDate(2025, 1, 5), QTime(14, 3));
        facts = tagdetail::tagFacts(bare);
        QCOMPARE(facts[2].second, QStringLiteral("2.80 V"));
        QCOMPARE(facts[4].second, QStringLiteral("2.0 \u2026 8.0 "));
        QCOMPARE(facts[7].second, QStringLiteral("Jan 5, 2025 14:03"));
        bare.maxThreshold.reset();
        bare.unit = QStringLiteral("\u00b0C");
        QCOMPARE(tagdetail::tagFacts(bare)[4].second, QStringLiteral("2.0 \u2026 \u2013 \u00b0C"));

        // A tag with no asset fields gives no rows; a whitespace-only building is left out, and
        // the expected rows hold an empty description beside location "2".
        QVERIFY(tagdetail::assetRows(bare).isEmpty());
        bare.locationBuilding = QStringLiteral("  ");
        bare.locationFloor = QStringLiteral("2");
        bare.description = QString();
        const QList<InfoFact> rows = tagdetail::assetRows(bare);
        QCOMPARE(rows, (QList<InfoFact>{{texts::description, QString()},
                                        {texts::location, QStringLiteral("2")}}));
    }

    void infoGrid_columnsFollowTheWidth_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("columns");
        QTest::newRow("narrow") << 100 << 1;
        QTest::newRow("439") << 439 << 1;
        QTest::newRow("440") << 440 << 2;
        QTest::newRow("wide") << 2000 << 4;
    }
    void infoGrid_columnsFollowTheWidth()
    {
        QFETCH(int, width);
        QFETCH(int, columns);
        QCOMPARE(infogrid::columns(width), columns);
        const QList<QRect> tiles = infogrid::tiles(width, 8, 60);
        // The last tile of the first row ends exactly at the width, and the second row starts 16
        // px below the 60 px tile height.
        QCOMPARE(tiles[columns - 1].right() + 1, width);
        if (columns < 8)
            QCOMPARE(tiles[columns].top(), 60 + 16);
    }

    void screenshot_ofTheWholePage_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<bool>("zoomed");
        QTest::addColumn<QString>("name");
        QTest::newRow("dark") << true << false << "tag_detail_screen_dark";
        QTest::newRow("light, zoomed") << false << true << "tag_detail_screen_light";
    }
    void screenshot_ofTheWholePage()
    {
        QFETCH(bool, dark);
        QFETCH(bool, zoomed);
        QFETCH(QString, name);
        Fixture f;
        // 300 readings from 0.5 rising 0.03 each reach 9.47, so the values run from below 2 to
        // above 8.
        f.session.server.on("GET", kReadingsPath,
                            FakeAnswer::jsonValue(200, readingsJson(300, 0.5, 0.03)));
        f.session.server.on("GET", kAlertsPath, FakeAnswer::json(200, R"([
            {"id": "a", "alert_type": "HIGH_TEMP", "severity": "HIGH",
             "triggered_at": "2025-01-05T14:00:00Z", "trigger_value": 8.6, "threshold_value": 8}])"));
        ThemeController theme;
        // The theme is applied before the page is built.
        theme.apply(dark ? ThemeMode::dark : ThemeMode::light, false);
        TagDetailScreen page(*f.session.state, nullptr, QStringLiteral("t1"), std::nullopt);
        page.resize(1280, 2400);
        page.show();
        QVERIFY(Fixture::settle(page.state()));
        if (zoomed) {
            TagDetailScreenState &s = page.state();
            s.toggleBoxSelect();
            s.startDrag(300);
            s.updateDrag(900);
            // The zoom uses the chart area's real width, and the second drag is left unapplied so
            // a band shows in the shot.
            s.applyDragZoom(page.readingsCard()->chartArea()->width());
            QVERIFY(s.hasWindow());
            s.startDrag(500); // a band being drawn
            s.updateDrag(700);
        }
        // The 300 ms wait gives layout and painting time to finish before rendering.
        QTest::qWait(300);
        // On the palette's background, as the window shell shows the page.
        QWidget *content = page.scrollArea()->widget();
        QImage shot(content->size(), QImage::Format_ARGB32_Premultiplied);
        shot.fill(VisionColors::of(dark ? ThemeMode::dark : ThemeMode::light).background);
        content->render(&shot);
        // Files land in VELT_TEST_BINARY_DIR as the full page plus a _top copy holding its first
        // 1250 rows.
        const QString base = QStringLiteral(VELT_TEST_BINARY_DIR "/") + name;
        QVERIFY(shot.save(base + QStringLiteral(".png")));
        QVERIFY(shot.copy(0, 0, shot.width(), 1250).save(base + QStringLiteral("_top.png")));
    }
};

QTEST_MAIN(TagDetailScreenTest)
#include "tag_detail_screen_test.moc"
