/*
 * Tests the events screen and its state object against a fake server that answers each events
 * request with one event named after the organisation and the raw query, so a test can read back
 * exactly what was asked. EventsFixture signs in on o1, registers answers for o1 and o2 and builds
 * an EventsScreenState only after bootstrap succeeds. Tests then drive the state directly or click
 * the EventsScreen widgets. They compare the recorded queries, the page and count texts, the empty
 * and error views and the subtitle fallbacks. Each step that loads must be followed by waiting
 * until loading ends before the next step or check.
 */
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QUrlQuery>

#include "screens/events_screen.h"
#include "state/error_words.h"
#include "support/plain_text.h"
#include "support/session_fixture.h"
#include "theme/glyphs.h"
#include "widgets/elided_label.h"
#include "widgets/row_list.h"
#include "widgets/vision_widgets.h"

namespace {

// Event-log paths of the two organisations; queries() picks requests out by their
// "/events/paginated" ending rather than by these.
const QByteArray kEventsO1 = "/api/v1/organizations/o1/tags/events/paginated";
const QByteArray kEventsO2 = "/api/v1/organizations/o2/tags/events/paginated";

// A page of `count` in total, holding one event named after the organisation and the query.
FakeAnswer pageFor(const RecordedRequest &r, qint64 count)
{
    // Splitting "/api/v1/organizations/o1/..." on '/' gives "", "api", "v1", "organizations",
    // "o1", so index 4 is the organisation id. The name reads like "o1 skip=0&limit=50", which is
    // the same shape queries() produces.
    const std::string name = r.path.split('/').at(4).toStdString() + " " + r.query.toStdString();
    Json page = {{"data", Json::array({{{"tag_id", "t1"}, {"event", name}}})}, {"count", count}};
    return FakeAnswer::jsonValue(200, page);
}

// A signed-in session on organisation o1 whose event log counts `total` events.
struct EventsFixture
{
    // Declared before state so it outlives it: state is built from session.state and members are
    // destroyed in reverse order.
    SessionFixture session;
    std::unique_ptr<EventsScreenState> state;

    // 120 events by default makes three pages of 50 on o1, while o2 always reports 3 events.
    explicit EventsFixture(qint64 total = 120)
    {
        session.server.on("GET", kEventsO1,
                          [total](const RecordedRequest &r) { return pageFor(r, total); });
        session.server.on("GET", kEventsO2, [](const RecordedRequest &r) { return pageFor(r, 3); });
        session.storeSession();
        // A failed bootstrap aborts the whole test run rather than just this test, because no
        // state could be built.
        if (!session.run(session.state->bootstrap()).ok())
            qFatal("bootstrap failed");
        state = std::make_unique<EventsScreenState>(*session.state);
    }

    // The queries of the event requests so far, as sent.
    QStringList queries() const
    {
        QStringList out;
        // Events requests are listed in the order the server recorded them, so repeated identical
        // queries appear each time.
        for (const RecordedRequest &r : session.server.requests())
            if (r.path.endsWith("/events/paginated"))
                out << QString::fromLatin1(r.path.split('/').at(4) + " " + r.query);
        return out;
    }

    // QTRY_VERIFY polls while running the event loop; inside a helper a timeout records the
    // failure and returns only from this helper.
    void waitLoaded() const { QTRY_VERIFY(!state->loading()); }

    void select(const QString &name)
    {
        // Selects the first organisation whose name matches and waits for the selection task to
        // finish before returning.
        for (const Organisation &o : session.state->organisations())
            if (o.name == name) {
                session.run(session.state->selectOrganisation(o));
                return;
            }
        // An unknown name is a mistake in the test itself, so it stops the run.
        qFatal("no such organisation");
    }
};

// Builds a TagEvent from JSON text, so the subtitle rows can be written as literal JSON.
TagEvent eventFrom(const char *json)
{
    return TagEvent::fromJson(Json::parse(json));
}

} // namespace

// Each slot builds its own fixture, so no server answers or state carry over between tests or data
// rows.
class EventsScreenTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Steps: "type:<text>" (typing only), "enter", "next", "previous", "retry".
    void query_data()
    {
        // Steps are applied in order, and the expected list holds every events query sent,
        // including the one from the first display.
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QStringList>("queries");
        QTest::newRow("first display") << QStringList{} << QStringList{"o1 skip=0&limit=50"};
        QTest::newRow("typing alone sends nothing")
            << QStringList{"type:abc"} << QStringList{"o1 skip=0&limit=50"};
        QTest::newRow("next uses the typed text, Enter goes back to the first page")
            << QStringList{"type:abc", "next", "enter"}
            << QStringList{"o1 skip=0&limit=50", "o1 skip=50&limit=50&search=abc",
                           "o1 skip=0&limit=50&search=abc"};
        // Two typed spaces are form-encoded as "++" and are not trimmed before sending.
        QTest::newRow("blanks are sent as typed")
            << QStringList{"type:  ", "enter"}
            << QStringList{"o1 skip=0&limit=50", "o1 skip=0&limit=50&search=++"};
        // After "x" is searched, clearing the field and retrying sends no search parameter at all,
        // not an empty one.
        QTest::newRow("cleared search is not sent")
            << QStringList{"type:x", "enter", "type:", "retry"}
            << QStringList{"o1 skip=0&limit=50", "o1 skip=0&limit=50&search=x",
                           "o1 skip=0&limit=50"};
        QTest::newRow("next, next, previous")
            << QStringList{"next", "next", "previous"}
            << QStringList{"o1 skip=0&limit=50", "o1 skip=50&limit=50", "o1 skip=100&limit=50",
                           "o1 skip=50&limit=50"};
        // With 120 events there are pages at skip 0, 50 and 100. Previous on the first page and a
        // third next on the last page add no request.
        QTest::newRow("no next past the last page, no previous before the first")
            << QStringList{"previous", "next", "next", "next"}
            << QStringList{"o1 skip=0&limit=50", "o1 skip=50&limit=50", "o1 skip=100&limit=50"};
    }
    void query()
    {
        QFETCH(QStringList, steps);
        QFETCH(QStringList, queries);
        EventsFixture f(120);
        f.state->start();
        f.waitLoaded();
        for (const QString &step : steps) {
            // Any step that is not "type:", "enter", "next" or "previous" falls through to load(),
            // which is how "retry" is run.
            if (step.startsWith(QLatin1String("type:")))
                f.state->setSearch(step.mid(5));
            else if (step == QLatin1String("enter"))
                f.state->submitSearch();
            else if (step == QLatin1String("next"))
                f.state->nextPage();
            else if (step == QLatin1String("previous"))
                f.state->previousPage();
            else
                f.state->load();
            // Waiting after steps that send nothing returns at once, since loading never started.
            f.waitLoaded();
        }
        QCOMPARE(f.queries(), queries);
    }

    void pager_data()
    {
        QTest::addColumn<qint64>("total");
        QTest::addColumn<int>("nexts");
        QTest::addColumn<QString>("page");
        QTest::addColumn<bool>("previous");
        QTest::addColumn<bool>("next");
        // Zero events still shows one page, and neither button is enabled.
        QTest::newRow("no events") << qint64(0) << 0 << "Page 1 of 1" << false << false;
        QTest::newRow("50 events") << qint64(50) << 0 << "Page 1 of 1" << false << false;
        // 51 events is one past a full page of 50, so a second page exists and next is enabled.
        QTest::newRow("51 events") << qint64(51) << 0 << "Page 1 of 2" << false << true;
        QTest::newRow("51 events, second page")
            << qint64(51) << 1 << "Page 2 of 2" << true << false;
        // A million events is 20000 pages of 50, and the label is expected to read 9999 as the
        // page count.
        QTest::newRow("a million") << qint64(1000000) << 0 << "Page 1 of 9999" << false << true;
    }
    void pager()
    {
        QFETCH(qint64, total);
        QFETCH(int, nexts);
        QFETCH(QString, page);
        QFETCH(bool, previous);
        QFETCH(bool, next);
        EventsFixture f(total);
        EventsScreen screen(*f.session.state);
        Q_UNUSED(f.state);
        screen.show();
        QTRY_VERIFY(!screen.state()->loading());
        for (int i = 0; i < nexts; ++i) {
            screen.nextButton()->click();
            QTRY_VERIFY(!screen.state()->loading());
        }
        // The texts are checked only after every requested next click has finished loading.
        QCOMPARE(screen.pageView()->text(), page);
        QCOMPARE(screen.previousButton()->isEnabled(), previous);
        QCOMPARE(screen.nextButton()->isEnabled(), next);
        // The count uses QString::number, so large totals show without digit grouping, for example
        // "1000000 events".
        QCOMPARE(screen.countView()->text(), QString::number(total) + " events");
    }

    void noEvents_showsEmptyView()
    {
        EventsFixture f;
        // Replacing the o1 answer before the screen shows means the screen's first request already
        // gets the empty page.
        f.session.server.on("GET", kEventsO1, FakeAnswer::json(200, R"({"data": [], "count": 0})"));
        EventsScreen screen(*f.session.state);
        screen.show();
        QTRY_VERIFY(!screen.state()->loading());
        QCOMPARE(screen.stateView()->view(), StateView::View::empty);
        QCOMPARE(screen.stateView()->emptyLabel()->text(), QStringLiteral("No events"));
        QCOMPARE(screen.countView()->text(), QStringLiteral("0 events"));
    }

    void searchField_typingKeepsText_enterSearches()
    {
        EventsFixture f;
        EventsScreen screen(*f.session.state);
        screen.show();
        QTRY_VERIFY(!screen.state()->loading());
        QCOMPARE(screen.searchField()->placeholderText(),
                 QStringLiteral("Search events by tag name or EPC…"));
        // Typing only updates the state's search text; the next line checks that no load began.
        QTest::keyClicks(screen.searchField(), QStringLiteral("E28"));
        QCOMPARE(screen.state()->search(), QStringLiteral("E28"));
        QVERIFY(!screen.state()->loading());
        QTest::keyClick(screen.searchField(), Qt::Key_Return);
        // Return starts loading synchronously, so loading is already true before the event loop
        // runs.
        QVERIFY(screen.state()->loading());
        QTRY_VERIFY(!screen.state()->loading());
        QCOMPARE(f.queries().last(), QStringLiteral("o1 skip=0&limit=50&search=E28"));
    }

    void organisationSwitch_firstPage_searchKept_sameIdentifierNoReload()
    {
        EventsFixture f;
        f.state->start();
        f.waitLoaded();
        f.state->setSearch(QStringLiteral("abc"));
        // Moving to page 1 with "abc" set shows that the switch below resets the page but keeps
        // the search.
        f.state->nextPage();
        f.waitLoaded();
        f.select(QStringLiteral("Two"));
        // Selecting another organisation starts a reload immediately.
        QVERIFY(f.state->loading());
        f.waitLoaded();
        QCOMPARE(f.state->page(), 0);
        // The total comes from o2's answer of 3, replacing o1's 120.
        QCOMPARE(f.state->total(), 3);
        QCOMPARE(f.queries().last(), QStringLiteral("o2 skip=0&limit=50&search=abc"));
        QCOMPARE(f.state->lastOrgId(), std::optional<QString>(QStringLiteral("o2")));
        // From here on, selecting Twin and toggling the theme must leave the number of events
        // requests unchanged.
        const qsizetype sent = f.queries().size();
        f.select(QStringLiteral("Twin"));
        f.session.run(f.session.state->toggleTheme());
        QTest::qWait(50);
        QCOMPARE(f.queries().size(), sent);
    }

    void staleReply_isDropped()
    {
        EventsFixture f;
        // The o1 answer arrives 300 ms late, so the o2 request sent after selecting Two is
        // answered first.
        f.session.server.on(
            "GET", kEventsO1,
            FakeAnswer::json(200, R"({"data": [{"event": "late"}], "count": 9})").delayedBy(300));
        f.state->start();
        f.select(QStringLiteral("Two"));
        f.waitLoaded();
        QCOMPARE(f.state->total(), 3);
        QSignalSpy changes(f.state.get(), &EventsScreenState::changed);
        // 450 ms is past the 300 ms delay, so the stale o1 reply has arrived by the end of the
        // wait. It must emit no change and leave the o2 data in place.
        QTest::qWait(450);
        QCOMPARE(changes.size(), 0);
        QCOMPARE(f.state->total(), 3);
        QCOMPARE(f.state->events().first().event, QStringLiteral("o2 skip=0&limit=50"));
    }

    void failedLoad_showsDetail_keepsTotal()
    {
        EventsFixture f(120);
        EventsScreen screen(*f.session.state);
        screen.show();
        QTRY_VERIFY(!screen.state()->loading());
        // Only the request for page 2 fails: the first page already loaded with a total of 120.
        f.session.server.on("GET", kEventsO1,
                            FakeAnswer::json(403, R"({"detail": "Not enough privileges"})"));
        screen.nextButton()->click();
        QTRY_VERIFY(!screen.state()->loading());
        QCOMPARE(screen.state()->error(),
                 std::optional<QString>(QStringLiteral("Not enough privileges")));
        QCOMPARE(screen.stateView()->view(), StateView::View::error);
        QVERIFY(screen.stateView()->retryButton()->isVisible());
        // The total from the last good reply is kept, and the page label has still moved on to
        // page 2 of 3 despite the failure.
        QCOMPARE(screen.countView()->text(), QStringLiteral("120 events"));
        QCOMPARE(screen.pageView()->text(), QStringLiteral("Page 2 of 3"));
    }

    void noOrganisation_asksNothing()
    {
        SessionFixture bare;
        // This path is spelled "organisations", unlike the events paths, and answers with an empty
        // list, so bootstrap leaves no organisation selected.
        bare.server.on("GET", "/api/v1/organisations/", FakeAnswer::json(200, "[]"));
        bare.storeSession();
        QVERIFY(bare.run(bare.state->bootstrap()).ok());
        EventsScreenState state(*bare.state);
        state.start();
        // With no organisation, start reports the error without ever entering loading.
        QVERIFY(!state.loading());
        QCOMPARE(state.error(), std::optional<QString>(PatternTexts::noOrganisation));
        // Three recorded requests in all: the test expects start to add none to those made by
        // bootstrap.
        QCOMPARE(bare.server.requests().size(), 3);
    }

    void rows_showEventSubtitleAndTime()
    {
        EventsFixture f;
        f.session.server.on("GET", kEventsO1, FakeAnswer::json(200, R"({"data": [
            {"tag_id": "t1", "event": "Detected", "timestamp": "2026-12-14T09:56:44",
             "data": {"tag_name": "Pallet 7"}}], "count": 1})"));
        EventsScreen screen(*f.session.state);
        screen.resize(900, 600);
        screen.show();
        QTRY_VERIFY(!screen.state()->loading());
        QTRY_VERIFY(screen.rowList()->rowAt(0));
        QStringList texts;
        // The row's only QLabel is the time, shown as month, day and clock time without the year.
        for (const QLabel *l : screen.rowList()->rowAt(0)->findChildren<QLabel *>())
            texts << l->text();
        QCOMPARE(texts, QStringList{"Dec 14 09:56:44"});
    }

    // Event texts and tag names are the server's words: shown as they stand.
    void serverText_shownAsPlainText()
    {
        EventsFixture f;
        f.session.server.on("GET", kEventsO1, FakeAnswer::json(200, R"({"data": [
            {"tag_id": "t1", "event": "<b>Hot</b>", "data": {"tag_name": "<a href='x'>y</a>"}}],
            "count": 1})"));
        EventsScreen screen(*f.session.state);
        screen.resize(900, 600);
        screen.show();
        QTRY_VERIFY(!screen.state()->loading());
        QTRY_VERIFY(screen.rowList()->rowAt(0));
        QStringList texts;
        for (const ElidedLabel *l : screen.rowList()->rowAt(0)->findChildren<ElidedLabel *>())
            texts << l->text();
        // Markup in the event text and tag name comes back character for character.
        QCOMPARE(texts, (QStringList{"<b>Hot</b>", "<a href='x'>y</a>"}));
        // Expects labelsNotPlain to report no label anywhere on the screen.
        QCOMPARE(labelsNotPlain(&screen), QStringList());
    }

    void subtitle_data()
    {
        QTest::addColumn<QString>("event");
        QTest::addColumn<QString>("subtitle");
        // The subtitle prefers tag_name, then name, then epcid. Without any of them it is "Tag "
        // followed by the first 8 characters of tag_id, for example "abcdefghij" gives "Tag
        // abcdefgh".
        QTest::newRow("tag name") << R"({"tag_id": "abcdefghij", "data": {"tag_name": "Box"}})"
                                  << "Box";
        QTest::newRow("EPC only") << R"({"tag_id": "abcdefghij", "data": {"epcid": "E2801"}})"
                                  << "E2801";
        // A null tag_name counts as absent, so name is used next.
        QTest::newRow("null tag name, then name")
            << R"({"tag_id": "t", "data": {"tag_name": null, "name": "Crate", "epcid": "E"}})"
            << "Crate";
        // A numeric epcid is converted to its text form.
        QTest::newRow("number in text form") << R"({"tag_id": "t", "data": {"epcid": 42}})"
                                             << "42";
        QTest::newRow("no data") << R"({"tag_id": "abcdefghij"})"
                                 << "Tag abcdefgh";
        QTest::newRow("data without the keys") << R"({"tag_id": "abc", "data": {"rssi": 1}})"
                                               << "Tag abc";
        // An id shorter than 8 characters is shown whole.
        QTest::newRow("short tag id") << R"({"tag_id": "12345"})"
                                      << "Tag 12345";
    }
    void subtitle()
    {
        QFETCH(QString, event);
        QFETCH(QString, subtitle);
        QCOMPARE(EventsScreenState::subtitle(eventFrom(event.toUtf8().constData())), subtitle);
    }

    void glyphs_exist()
    {
        // The four glyph names are ones the screen draws by name, checked here so a missing glyph
        // fails loudly.
        for (const char *name : {"bolt", "search", "chevron_left", "chevron_right"})
            QVERIFY2(Glyphs::exists(QString::fromLatin1(name)), name);
    }
};

QTEST_MAIN(EventsScreenTest)
#include "events_screen_test.moc"
