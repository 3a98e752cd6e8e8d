/*
 * Exercises the item-list screen state against the fake HTTP server through ListFixture: the
 * spinner before the first load, loading per organisation, dropping stale replies, error wording,
 * selection ticks across reloads, and deleting one record or many. Each test builds its own
 * fixture and calls start() for the first load, then waits with QTRY until loading() turns false
 * before acting. Later loads come from load(), from an organisation switch through select(), or
 * after a deletion. Traffic is checked through itemRequests() as short lines such as "GET o1" or
 * "DELETE o1/c".
 */
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>

#include <chrono>

#include "state/error_words.h"
#include "support/list_fixture.h"

using namespace std::chrono_literals;

namespace {
// Collects the record names in their order, so a whole list compares as one QStringList.
QStringList names(const ItemListState &list)
{
    QStringList out;
    for (const Item &item : list.records())
        out << item.name;
    return out;
}
} // namespace

class ListStateTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs after every test function and passes an empty set of deadlines, so the 300 ms ones that
    // loadFailure_inLoadWords sets do not carry into later tests.
    void cleanup() { ApiClient::setDeadlines({}); }

    // Even before start(), a fresh list reports loading with no error and no organisation, so the
    // screen opens on a spinner rather than on an empty list.
    void created_showsTheSpinnerBeforeItsFirstLoad()
    {
        ListFixture f;
        QVERIFY(f.list->loading());
        QVERIFY(!f.list->error());
        QVERIFY(!f.list->lastOrgId());
    }

    void firstDisplay_loadsTheCurrentOrganisation()
    {
        ListFixture f;
        f.list->start();
        QTRY_VERIFY(!f.list->loading());
        QCOMPARE(names(*f.list), (QStringList{"A", "B", "C"}));
        // lastOrgId names the organisation whose records are now shown.
        QCOMPARE(f.list->lastOrgId(), std::optional<QString>(QStringLiteral("o1")));
        QCOMPARE(f.itemRequests(), QStringList{"GET o1"});
    }

    void firstDisplay_withoutOrganisation_asksNothing()
    {
        // A session whose organisation list comes back empty, so no organisation is selected once
        // bootstrap has run.
        SessionFixture bare;
        bare.server.on("GET", "/api/v1/organisations/", FakeAnswer::json(200, "[]"));
        bare.storeSession();
        QVERIFY(bare.run(bare.state->bootstrap()).ok());
        ItemListState list(*bare.state);
        list.start();
        QVERIFY(!list.loading());
        QCOMPARE(list.error(), std::optional<QString>(QStringLiteral("No organisation selected.")));
        // The count stays at what bootstrap sent; comparing it again after load() shows that the
        // retry sent nothing either.
        QCOMPARE(bare.server.requests().size(), 3); // the restore only
        // Retry does the same, still without a request.
        list.load();
        QCOMPARE(list.error(), std::optional<QString>(PatternTexts::noOrganisation));
        QCOMPARE(bare.server.requests().size(), 3);
    }

    void organisationSwitch_reloads_sameIdentifierDoesNot()
    {
        ListFixture f;
        f.list->start();
        QTRY_VERIFY(!f.list->loading());
        f.select(QStringLiteral("Two"));
        // select() turns the spinner on synchronously, before any reply has arrived.
        QVERIFY(f.list->loading()); // the spinner again, at once
        QTRY_VERIFY(!f.list->loading());
        QCOMPARE(names(*f.list), QStringList{"X"});
        // "Twin" shares Two's identifier; a theme switch leaves the organisation as it was.
        f.select(QStringLiteral("Twin"));
        f.session.run(f.session.state->toggleTheme());
        QTest::qWait(50);
        // Still two item requests: neither the same identifier under another name nor the theme
        // toggle loads again.
        QCOMPARE(f.itemRequests(), (QStringList{"GET o1", "GET o2"}));
        QVERIFY(!f.list->loading());
    }

    void staleReply_isDropped()
    {
        ListFixture f;
        // One's reply is held for 300 ms, so the switch to Two is made while it is pending and
        // Two's reply lands first.
        f.session.server.on(
            "GET", "/api/v1/organizations/o1/items/",
            FakeAnswer::json(200, R"([{"id": "a", "name": "Late"}])").delayedBy(300));
        f.list->start();
        f.select(QStringLiteral("Two"));
        QTRY_VERIFY(!f.list->loading());
        QCOMPARE(names(*f.list), QStringList{"X"});
        // The first organisation's reply arrives later still, and changes nothing.
        QSignalSpy changes(f.list.get(), &ListScreenState::changed);
        // Long enough for the delayed reply to arrive; the spy shows that it emitted no change.
        QTest::qWait(450);
        QCOMPARE(names(*f.list), QStringList{"X"});
        QCOMPARE(changes.size(), 0);
    }

    void loadFailure_inLoadWords_data()
    {
        // The error column is the text the list shows; the 403 row takes the server's detail, the
        // 500 row falls back to the status code.
        QTest::addColumn<FakeAnswer>("answer");
        QTest::addColumn<QString>("error");
        QTest::newRow("403 shows its detail")
            << FakeAnswer::json(403, R"({"detail": "Not enough privileges"})")
            << "Not enough privileges";
        QTest::newRow("500 without detail")
            << FakeAnswer::json(500, "{}") << "Request failed (500)";
        // The 0.3 seconds in this text follows from the 300 ms deadlines that the test sets.
        QTest::newRow("time-out") << FakeAnswer::silence()
                                  << "The server did not answer within 0.3 seconds.";
    }
    void loadFailure_inLoadWords()
    {
        QFETCH(FakeAnswer, answer);
        QFETCH(QString, error);
        // Short deadlines make the silent answer fail in a third of a second instead of waiting on
        // the default ones.
        ApiClient::setDeadlines({300ms, 300ms});
        ListFixture f;
        f.list->start();
        QTRY_VERIFY(!f.list->loading());
        // The failing route is installed only after a good first load, so recordCount() can be
        // checked against those three records.
        f.session.server.on("GET", "/api/v1/organizations/o1/items/", answer);
        f.list->load();
        QTRY_VERIFY(!f.list->loading());
        QCOMPARE(f.list->error(), std::optional<QString>(error));
        // What was shown before stays behind the error, for the toolbar's count.
        QCOMPARE(f.list->recordCount(), 3);
    }

    void reload_dropsTicksOfRecordsThatAreGone()
    {
        ListFixture f;
        f.list->start();
        QTRY_VERIFY(!f.list->loading());
        f.list->enterSelectMode();
        // Ticks keep their order: c, a, b, then b again removes b, leaving c and a.
        f.list->toggleSelect(QStringLiteral("c"));
        f.list->toggleSelect(QStringLiteral("a"));
        f.list->toggleSelect(QStringLiteral("b"));
        f.list->toggleSelect(QStringLiteral("b"));
        QCOMPARE(f.list->selectedIds(), (QStringList{"c", "a"}));
        // The reload returns only record a, so the tick on c must go while a's stays and select
        // mode remains.
        f.session.server.on("GET", "/api/v1/organizations/o1/items/",
                            FakeAnswer::json(200, R"([{"id": "a", "name": "A"}])"));
        f.list->load();
        QTRY_VERIFY(!f.list->loading());
        QCOMPARE(f.list->selectedIds(), QStringList{"a"});
        QVERIFY(f.list->selectMode());
    }

    void organisationSwitch_keepsSelectModeButNoTicks()
    {
        ListFixture f;
        // Two's list holds an identifier that One's has too.
        f.session.server.on("GET", "/api/v1/organizations/o2/items/",
                            FakeAnswer::json(200, R"([{"id": "a", "name": "Other A"}])"));
        f.list->start();
        QTRY_VERIFY(!f.list->loading());
        f.list->enterSelectMode();
        f.list->toggleSelect(QStringLiteral("a"));
        f.select(QStringLiteral("Two"));
        // Cleared at once, before Two's reply has arrived.
        QVERIFY(f.list->selectedIds().isEmpty());
        QTRY_VERIFY(!f.list->loading());
        QVERIFY(f.list->selectMode());
        QVERIFY(f.list->selectedIds().isEmpty());
    }

    void bulkDelete_oneAtATime_countsFailures_data()
    {
        // second and third are the statuses for deleting a and b; c always succeeds. One 403
        // anywhere gives the permission text; otherwise the failures are counted, so 204 then 500
        // reads "Failed to delete 1 item(s)."; no failure emits no message.
        QTest::addColumn<int>("second");
        QTest::addColumn<int>("third");
        QTest::addColumn<QString>("message");
        QTest::newRow("403 among them") << 403 << 500 << PatternTexts::permission;
        QTest::newRow("two server errors") << 500 << 500 << "Failed to delete 2 item(s).";
        QTest::newRow("one failure") << 204 << 500 << "Failed to delete 1 item(s).";
        QTest::newRow("all deleted") << 204 << 204 << "";
    }
    void bulkDelete_oneAtATime_countsFailures()
    {
        QFETCH(int, second);
        QFETCH(int, third);
        QFETCH(QString, message);
        ListFixture f;
        f.list->start();
        QTRY_VERIFY(!f.list->loading());
        QElapsedTimer clock;
        clock.start();
        QList<qint64> arrivals;
        // Each handler notes when its request came in and answers 80 ms later; if the deletions
        // overlapped, the arrivals would sit closer together than that.
        auto answer = [&arrivals, &clock](int status) {
            return [&arrivals, &clock, status](const RecordedRequest &) {
                arrivals.append(clock.elapsed());
                return (status == 204 ? FakeAnswer::empty(204)
                                      : FakeAnswer::json(status, R"({"detail": "no"})"))
                    .delayedBy(80);
            };
        };
        f.session.server.on("DELETE", "/api/v1/organizations/o1/items/c", answer(204));
        f.session.server.on("DELETE", "/api/v1/organizations/o1/items/a", answer(second));
        f.session.server.on("DELETE", "/api/v1/organizations/o1/items/b", answer(third));
        f.list->enterSelectMode();
        for (const char *id : {"c", "a", "b"})
            f.list->toggleSelect(QString::fromLatin1(id));
        QSignalSpy messages(f.list.get(), &ListScreenState::message);

        // The tick order c, a, b becomes the order of the DELETE requests.
        f.list->bulkDelete(*f.list->deletionScope(), f.list->selectedIds());
        QVERIFY(f.list->deleting());
        QTRY_VERIFY_WITH_TIMEOUT(!f.list->deleting(), 5000);

        // Skips the first load's GET and takes the three deletions.
        QCOMPARE(f.itemRequests().mid(1, 3),
                 (QStringList{"DELETE o1/c", "DELETE o1/a", "DELETE o1/b"}));
        // Each request waited for the previous reply.
        QCOMPARE(arrivals.size(), 3);
        // 75 rather than 80 leaves a little slack for timer accuracy; the message prints the three
        // arrival times.
        QVERIFY2(
            arrivals[1] - arrivals[0] >= 75 && arrivals[2] - arrivals[1] >= 75,
            qPrintable(
                QStringLiteral("%1 %2 %3").arg(arrivals[0]).arg(arrivals[1]).arg(arrivals[2])));
        QVERIFY(!f.list->selectMode());
        QVERIFY(f.list->selectedIds().isEmpty());
        if (message.isEmpty()) {
            QCOMPARE(messages.size(), 0);
        } else {
            QCOMPARE(messages.size(), 1);
            QCOMPARE(messages.first().first().toString(), message);
        }
        // The list loads again, whatever the outcome.
        QTRY_COMPARE(f.itemRequests().size(), 5);
        QCOMPARE(f.itemRequests().last(), "GET o1");
    }

    void bulkDelete_goesOnAfterTheScreenClosed()
    {
        ListFixture f;
        f.list->start();
        QTRY_VERIFY(!f.list->loading());
        f.session.server.onPrefix("DELETE", "/api/v1/organizations/",
                                  FakeAnswer::empty(204).delayedBy(50));
        // The state is destroyed just after the deletion starts; both requests must still go out,
        // one after the other.
        f.list->bulkDelete(QStringLiteral("o1"), {QStringLiteral("a"), QStringLiteral("b")});
        f.list.reset();
        QTRY_COMPARE(f.itemRequests().size(), 3);
        QTest::qWait(150);
        // After waiting past the second reply, there is no reload GET, since no list state
        // remains.
        QCOMPARE(f.itemRequests(), (QStringList{"GET o1", "DELETE o1/a", "DELETE o1/b"}));
    }

    void singleDelete_reloadsOnSuccess_reportsFailureInActionWords()
    {
        ListFixture f;
        f.list->start();
        QTRY_VERIFY(!f.list->loading());
        QSignalSpy messages(f.list.get(), &ListScreenState::message);
        f.list->deleteRecord(QStringLiteral("o1"), QStringLiteral("b"));
        // A successful deletion of b is followed by a GET that reloads the list.
        QTRY_COMPARE(f.itemRequests().size(), 3);
        QCOMPARE(f.itemRequests().last(), "GET o1");
        QTRY_VERIFY(!f.list->loading());

        f.session.server.on("DELETE", "/api/v1/organizations/o1/items/a",
                            FakeAnswer::json(403, R"({"detail": "Forbidden"})"));
        f.list->deleteRecord(QStringLiteral("o1"), QStringLiteral("a"));
        QTRY_COMPARE(messages.size(), 1);
        QCOMPARE(messages.first().first().toString(), PatternTexts::permission);
        QTest::qWait(50);
        // GET, DELETE b, GET, DELETE a: the failed deletion triggered no fourth GET.
        QCOMPARE(f.itemRequests().size(), 4); // no reload after a failure
    }

    void closedScreen_loadLeavesNoTrace()
    {
        ListFixture f;
        // The failing reply is delayed past the moment the state is destroyed.
        f.session.server.on("GET", "/api/v1/organizations/o1/items/",
                            FakeAnswer::json(500, "{}").delayedBy(100));
        f.list->start();
        f.list.reset();
        QTest::qWait(200); // the reply arrives for nobody, and nothing breaks
        QCOMPARE(f.itemRequests(), QStringList{"GET o1"});
    }

    void globalList_loadsOnceAndIgnoresSwitches()
    {
        ListFixture f;
        // A global list asks with an empty organisation segment, hence the double slash in this
        // route.
        f.session.server.on("GET", "/api/v1/organizations//items/",
                            FakeAnswer::json(200, R"([{"id": "u", "name": "U"}])"));
        ItemListState users(*f.session.state, ListScreenState::Scope::global);
        users.start();
        QTRY_VERIFY(!users.loading());
        f.select(QStringLiteral("Two"));
        QTest::qWait(50);
        // The one request is the global list's own load; the fixture's list was never started and
        // the switch caused no reload.
        QCOMPARE(f.itemRequests().size(), 1);
        // An empty string rather than no value: deletion is allowed but has no organisation.
        QCOMPARE(users.deletionScope(), std::optional<QString>(QString()));
    }
};

QTEST_GUILESS_MAIN(ListStateTest)
#include "list_state_test.moc"
