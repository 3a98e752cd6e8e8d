/*
 * Tests ReadersScreen and its state against a fake server. It covers loading readers for the
 * selected organisation, the card and list views, ticking and select mode, single and bulk
 * deletion behind a confirm dialog, reloads on an organisation switch or a pull past the top, the
 * online badge and the grid's column thresholds. ReadersFixture signs in with canned answers and
 * builds a Router whose detail route captures the Reader passed along. It then shows the screen
 * and waits for the first load. Every test builds its own fixture and checks the requests the fake
 * server recorded.
 */
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QWheelEvent>

#include "main/router.h"
#include "screens/reader_cards.h"
#include "screens/readers_screen.h"
#include "state/error_words.h"
#include "support/plain_text.h"
#include "support/session_fixture.h"
#include "theme/glyphs.h"
#include "theme/theme_controller.h"
#include "widgets/card_grid.h"
#include "widgets/confirm_dialog.h"
#include "widgets/row_list.h"
#include "widgets/snack_bar.h"
#include "widgets/vision_widgets.h"

namespace {

// List endpoints for organisations o1 and o2; the fake server answers each differently.
const QByteArray kReadersO1 = "/api/v1/organizations/o1/readers/paginated";
const QByteArray kReadersO2 = "/api/v1/organizations/o2/readers/paginated";

// o1 lists r1 "Dock 1", r2 "Gate" (no MAC, no role, never seen) and r3 "Yard"; o2 answers with
// a bare array of r2 and r9.
struct ReadersFixture
{
    SessionFixture session;
    // "/readers" is visited first, so opening a reader pushes onto it. The detail route stores the
    // Reader handed over as extra in opened, letting tests check the record that travelled with
    // the tap.
    Router router{
        {{QStringLiteral("/readers"), [](const NavigationState &) { return new QWidget; }},
         {QStringLiteral("/readers/:id"),
          [this](const NavigationState &s) {
              opened = s.extraAs<Reader>();
              return new QWidget;
          }}},
        {}};
    std::optional<Reader> opened;
    // Owned by the fixture and deleted in its destructor.
    ReadersScreen *screen = nullptr;

    ReadersFixture()
    {
        // Answers are registered before bootstrap and before the screen exists, so the screen's
        // first load already finds them.
        session.server.on("GET", kReadersO1, FakeAnswer::json(200, R"({"data": [
            {"id": "r1", "name": "Dock 1", "device_model": "FX9600", "role": "INVENTORY",
             "mac_address": "00:11:22:33:44:55", "mqtt_last_seen": "2026-12-14T09:57:00"},
            {"id": "r2", "name": "Gate", "device_model": "AR", "role": ""},
            {"id": "r3", "name": "Yard", "device_model": "FX7500", "role": "MONITOR"}],
            "count": 3})"));
        // A bare array rather than a data envelope, so the state's parser must accept both shapes.
        session.server.on("GET", kReadersO2, FakeAnswer::json(200, R"([
            {"id": "r2", "name": "Gate"}, {"id": "r9", "name": "Far"}])"));
        // Any reader id is deleted with 204 unless a test registers a more specific answer for one
        // path.
        session.server.onPrefix("DELETE", "/api/v1/readers/", FakeAnswer::empty(204));
        session.storeSession();
        // A failed bootstrap stops the whole run, since nothing below can work without a session.
        if (!session.run(session.state->bootstrap()).ok())
            qFatal("bootstrap failed");
        router.go(QStringLiteral("/readers"));
        screen = new ReadersScreen(*session.state, &router);
        screen->resize(1100, 760);
        screen->show();
        // Loading is asynchronous; this waits until the first list has arrived.
        QTRY_VERIFY(!screen->state()->loading());
    }
    ~ReadersFixture() { delete screen; }

    ReadersScreenState &state() const { return *screen->state(); }
    ReaderCard *card(int index) const
    {
        return qobject_cast<ReaderCard *>(screen->grid()->cardAt(index));
    }
    ReaderRow *row(int index) const
    {
        return qobject_cast<ReaderRow *>(screen->rows()->rowAt(index));
    }
    // Keeps only requests of the given method whose path mentions readers, and appends "?query"
    // when one was sent. The first load therefore reads ".../paginated?skip=0&limit=200".
    QStringList requests(const QByteArray &method) const
    {
        QStringList out;
        for (const RecordedRequest &r : session.server.requests())
            if (r.method == method && r.path.contains("readers"))
                out << QString::fromLatin1(r.path + (r.hasQuery ? "?" + r.query : ""));
        return out;
    }
    ConfirmDialog *question() const { return screen->findChild<ConfirmDialog *>(); }
    // Looks the organisation up by display name and runs the switch to completion; an unknown name
    // ends the run.
    void select(const QString &name)
    {
        for (const Organisation &o : session.state->organisations())
            if (o.name == name) {
                session.run(session.state->selectOrganisation(o));
                return;
            }
        qFatal("no such organisation");
    }
    QString snackText() const { return SnackBar::of(screen)->currentMessage(); }
};

// Builds a Reader last seen the given number of seconds before now; a negative count puts the
// sighting in the future.
Reader seenAgo(const QDateTime &now, qint64 seconds)
{
    Reader r;
    r.mqttLastSeen = now.addSecs(-seconds);
    return r;
}

} // namespace

class ReadersScreenTest : public QObject
{
    Q_OBJECT

    ThemeController theme_;

private Q_SLOTS:
    void initTestCase()
    {
        // A 60-second display time keeps a snack message current long enough for the tests to read
        // it after asynchronous work.
        theme_.apply(ThemeMode::dark, false);
        SnackBar::setDisplayTime(60000);
    }

    void online_data()
    {
        QTest::addColumn<qint64>("secondsAgo");
        QTest::addColumn<bool>("online");
        // 299 seconds is still online and 300 is not, so the cutoff lies strictly below five
        // minutes.
        QTest::newRow("4:59") << qint64(4 * 60 + 59) << true;
        QTest::newRow("5:00") << qint64(5 * 60) << false;
        QTest::newRow("just now") << qint64(0) << true;
        QTest::newRow("a day") << qint64(86400) << false;
        // A sighting two minutes in the future counts as online rather than being rejected.
        QTest::newRow("a clock ahead of ours") << qint64(-120) << true;
    }
    void online()
    {
        QFETCH(qint64, secondsAgo);
        QFETCH(bool, online);
        const QDateTime now = QDateTime::currentDateTime();
        QCOMPARE(seenAgo(now, secondsAgo).isOnline(now), online);
        OnlineBadge badge(online);
        QCOMPARE(badge.label(), online ? QStringLiteral("ONLINE") : QStringLiteral("OFFLINE"));
        // Online uses the success colour; offline uses the current palette's faint text colour.
        QCOMPARE(badge.color(), online ? AppColors::success : VisionColors::current().textFaint);
    }

    // A Reader with no last-seen time is offline.
    void neverSeen_isOffline() { QVERIFY(!Reader().isOnline()); }

    void firstDisplay_asksForTwoHundred_countsWhatArrived()
    {
        ReadersFixture f;
        // A single request pages from zero with a limit of 200.
        QCOMPARE(f.requests("GET"), QStringList{kReadersO1 + "?skip=0&limit=200"});
        QCOMPARE(f.screen->countView()->text(), QStringLiteral("3 reader(s)"));
        QCOMPARE(f.state().lastOrgId(), std::optional<QString>(QStringLiteral("o1")));
        QVERIFY(f.card(0));
    }

    void noReaders_emptyView_selectStillOffered()
    {
        ReadersFixture f;
        // Replacing the answer and calling load fetches again with the new body.
        f.session.server.on("GET", kReadersO1,
                            FakeAnswer::json(200, R"({"data": [], "count": 0})"));
        f.state().load();
        QTRY_VERIFY(!f.state().loading());
        QCOMPARE(f.screen->stateView()->view(), StateView::View::empty);
        QCOMPARE(f.screen->stateView()->emptyLabel()->text(),
                 QStringLiteral("No readers configured"));
        QCOMPARE(f.screen->countView()->text(), QStringLiteral("0 reader(s)"));
        QVERIFY(f.screen->selectButton()->isVisible());
        QVERIFY(!f.state().allSelected());
    }

    void noOrganisation_noRequest()
    {
        SessionFixture bare;
        // The organisation list answers empty, so bootstrap leaves no organisation selected.
        bare.server.on("GET", "/api/v1/organisations/", FakeAnswer::json(200, "[]"));
        bare.storeSession();
        QVERIFY(bare.run(bare.state->bootstrap()).ok());
        ReadersScreen screen(*bare.state, nullptr);
        screen.show();
        // With no organisation the screen shows an error with a retry button instead of loading.
        QCOMPARE(screen.state()->error(), std::optional<QString>(PatternTexts::noOrganisation));
        QVERIFY(screen.stateView()->retryButton()->isVisible());
        // Exactly three recorded requests pins the count, so any readers request the screen added
        // would fail here.
        QCOMPARE(bare.server.requests().size(), 3);
        // Deletion without an organisation does nothing at all.
        screen.askDelete(Reader{});
        QVERIFY(!screen.findChild<ConfirmDialog *>());
    }

    void toolbar_followsSelectionAndLayout()
    {
        ReadersFixture f;
        ReadersScreen &s = *f.screen;
        // Select shows until something is ticked; then Clear and Delete selected take its place.
        QVERIFY(s.selectButton()->isVisible());
        QVERIFY(!s.clearButton()->isVisible());
        // In the card view, Select turns on cardsSelecting, which swaps each card's edit button
        // for a checkbox.
        s.selectButton()->click();
        // Select mode with nothing ticked: still "Select", no "Clear".
        QVERIFY(f.state().cardsSelecting());
        QVERIFY(s.selectButton()->isVisible());
        QVERIFY(!s.clearButton()->isVisible());
        QVERIFY(f.card(0)->checkBox()->isVisible());
        QVERIFY(!f.card(0)->editButton()->isVisible());

        f.card(1)->checkBox()->click();
        QCOMPARE(s.selectedView()->text(), QStringLiteral("1 selected"));
        QVERIFY(s.deleteSelectedButton()->isVisible());
        QVERIFY(s.clearButton()->isVisible());
        QVERIFY(!s.selectButton()->isVisible());

        // The list view has no "Select"; the selection bar stays.
        s.listButton()->click();
        QCOMPARE(f.state().view(), ReadersScreenState::View::list);
        QVERIFY(s.deleteSelectedButton()->isVisible());
        QVERIFY(f.row(1)->checkBox()->isChecked());
        // Clear empties the selection and leaves select mode. In the list view Select stays hidden
        // afterwards.
        s.clearButton()->click();
        QVERIFY(!s.selectButton()->isVisible());
        QVERIFY(!f.state().selectMode());
        QVERIFY(f.state().selectedIds().isEmpty());
        QCOMPARE(s.cardsButton()->toolTip(), QStringLiteral("Card grid"));
        QCOMPARE(s.listButton()->toolTip(), QStringLiteral("List view"));
    }

    void selectAll_thenNone()
    {
        ReadersFixture f;
        f.screen->listButton()->click();
        // One row is ticked first, so the select-all click moves from a partial selection to all
        // three ids in list order.
        f.row(2)->checkBox()->click();
        f.screen->selectAllBox()->click();
        QCOMPARE(f.state().selectedIds(), (QStringList{"r1", "r2", "r3"}));
        QVERIFY(f.screen->selectAllBox()->isChecked());
        // A second click on the box clears every tick.
        f.screen->selectAllBox()->click();
        QVERIFY(f.state().selectedIds().isEmpty());
        QVERIFY(!f.screen->selectAllBox()->isChecked());
    }

    void listSelection_turnsCardsIntoSelectingCards()
    {
        ReadersFixture f;
        f.screen->listButton()->click();
        // A tick made in the list view sets no select mode.
        f.row(0)->checkBox()->click();
        // A row tap opens the reader, also while readers are selected.
        QTest::mouseClick(f.row(1), Qt::LeftButton, {}, QPoint(200, 20));
        QCOMPARE(f.router.path(), QStringLiteral("/readers/r2"));
        // Back on "/readers", so the card tap below can show that it no longer navigates.
        f.router.go(QStringLiteral("/readers"));
        f.screen->cardsButton()->click();
        QVERIFY(!f.state().selectMode());
        // Cards show checkboxes because ids are selected, even though select mode is off.
        QVERIFY(f.state().cardsSelecting());
        QVERIFY(f.card(0)->checkBox()->isChecked());
        // A card tap now toggles rather than opens.
        QTest::mouseClick(f.card(2), Qt::LeftButton, {}, QPoint(150, 100));
        // Card 2 is r3; the tap adds it to the r1 ticked in the list.
        QCOMPARE(f.state().selectedIds(), (QStringList{"r1", "r3"}));
        QCOMPARE(f.router.path(), QStringLiteral("/readers"));
    }

    void cardTap_pushesDetailWithRecord()
    {
        ReadersFixture f;
        // Tapping card 0 pushes "/readers/r1" above "/readers", so the router can pop. The detail
        // route receives the full "Dock 1" record.
        QTest::mouseClick(f.card(0), Qt::LeftButton, {}, QPoint(150, 100));
        QCOMPARE(f.router.path(), QStringLiteral("/readers/r1"));
        QVERIFY(f.router.canPop());
        QVERIFY(f.opened);
        QCOMPARE(f.opened->name, QStringLiteral("Dock 1"));
    }

    void cardsAndRows_showFacts()
    {
        ReadersFixture f;
        // A card shows MAC, role and last seen. A missing MAC and an empty role both show an em
        // dash, and a missing last-seen shows "Never seen".
        QCOMPARE(f.card(0)->facts(),
                 (QStringList{"00:11:22:33:44:55", "INVENTORY", "Seen Dec 14 09:57"}));
        QCOMPARE(f.card(1)->facts(), (QStringList{"—", "—", "Never seen"}));
        f.screen->listButton()->click();
        // A row shows name, model, MAC and last seen, with "Never" when there is no last-seen
        // time.
        QCOMPARE(f.row(0)->cells(),
                 (QStringList{"Dock 1", "FX9600", "00:11:22:33:44:55", "Dec 14 09:57"}));
        QCOMPARE(f.row(1)->cells(), (QStringList{"Gate", "AR", "—", "Never"}));
    }

    // Reader names and MAC addresses are the server's words: shown as they stand.
    void serverText_shownAsPlainText()
    {
        // Markup in every server field checks that cards, rows and the confirm dialog show it
        // literally. An empty result from labelsNotPlain is the check applied to each.
        ReadersFixture f;
        f.session.server.on("GET", kReadersO1, FakeAnswer::json(200, R"({"data": [
            {"id": "r1", "name": "<b>Dock</b>", "device_model": "<i>FX</i>",
             "mac_address": "<a href='x'>y</a>"}], "count": 1})"));
        f.state().load();
        QTRY_VERIFY(!f.state().loading());
        QCOMPARE(f.card(0)->facts().first(), QStringLiteral("<a href='x'>y</a>"));
        QCOMPARE(labelsNotPlain(f.screen), QStringList());
        f.screen->listButton()->click();
        // The list view is built separately, so its labels are checked again after switching.
        QCOMPARE(f.row(0)->cells().mid(0, 2), (QStringList{"<b>Dock</b>", "<i>FX</i>"}));
        QCOMPARE(labelsNotPlain(f.screen), QStringList());
        f.row(0)->deleteButton()->click();
        QVERIFY(f.question());
        QCOMPARE(f.question()->questionView()->text(),
                 QStringLiteral("Delete \"<b>Dock</b>\"? This cannot be undone."));
        QCOMPARE(labelsNotPlain(f.question()), QStringList());
        f.question()->cancelButton()->click();
    }

    void gridColumns_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("columns");
        // These rows allow one column per 320 px, at least one and at most four: 639 gives 1, 640
        // gives 2 and 2000 gives 4.
        QTest::newRow("200") << 200 << 1;
        QTest::newRow("639") << 639 << 1;
        QTest::newRow("640") << 640 << 2;
        QTest::newRow("960") << 960 << 3;
        QTest::newRow("1280") << 1280 << 4;
        QTest::newRow("2000") << 2000 << 4;
    }
    void gridColumns()
    {
        QFETCH(int, width);
        QFETCH(int, columns);
        QCOMPARE(CardGrid::columnsFor(width, {}), columns);
    }

    void deleteOne_asksThenDeletesAndReloads()
    {
        ReadersFixture f;
        f.card(0)->deleteButton()->click();
        ConfirmDialog *q = f.question();
        QVERIFY(q);
        QCOMPARE(q->titleView()->text(), QStringLiteral("Delete reader"));
        QCOMPARE(q->questionView()->text(),
                 QStringLiteral("Delete \"Dock 1\"? This cannot be undone."));
        // Confirming sends DELETE for r1 and then a second GET of the list as the reload.
        q->actionButton()->click();
        QTRY_COMPARE(f.requests("GET").size(), 2);
        QCOMPARE(f.requests("DELETE"), QStringList{"/api/v1/readers/r1"});
    }

    void deleteOne_refused_showsPermissionText_noReload()
    {
        ReadersFixture f;
        // The more specific answer for r1 overrides the catch-all 204 set up by the fixture.
        f.session.server.on("DELETE", "/api/v1/readers/r1",
                            FakeAnswer::json(403, R"({"detail": "Demo"})"));
        f.card(0)->deleteButton()->click();
        f.question()->actionButton()->click();
        QTRY_COMPARE(f.snackText(), PatternTexts::permission);
        // The short wait gives any reload a chance to start, so a GET count of one shows a refusal
        // does not reload.
        QTest::qWait(50);
        QCOMPARE(f.requests("GET").size(), 1);
    }

    void deleteOne_cancelled_sendsNothing()
    {
        ReadersFixture f;
        f.card(0)->deleteButton()->click();
        // Cancelling closes the dialog; the wait lets any stray request reach the server before
        // the check.
        f.question()->cancelButton()->click();
        QTest::qWait(50);
        QVERIFY(f.requests("DELETE").isEmpty());
    }

    void bulkDelete_data()
    {
        QTest::addColumn<int>("r1");
        QTest::addColumn<int>("r2");
        QTest::addColumn<int>("r3");
        QTest::addColumn<QString>("message");
        // All successes leave no message. When one failure is a 403, the permission text wins over
        // the failure count. With only 500s, the snack counts the failures.
        QTest::newRow("all succeed") << 204 << 204 << 204 << "";
        QTest::newRow("a 403 and a 500") << 204 << 403 << 500 << PatternTexts::permission;
        QTest::newRow("two 500s") << 500 << 204 << 500 << "Failed to delete 2 reader(s).";
    }
    void bulkDelete()
    {
        QFETCH(int, r1);
        QFETCH(int, r2);
        QFETCH(int, r3);
        QFETCH(QString, message);
        ReadersFixture f;
        const QList<QPair<QByteArray, int>> answers = {{"r1", r1}, {"r2", r2}, {"r3", r3}};
        for (const auto &[id, status] : answers)
            f.session.server.on("DELETE", "/api/v1/readers/" + id,
                                status == 204 ? FakeAnswer::empty(204)
                                              : FakeAnswer::json(status, R"({"detail": "x"})"));
        f.screen->selectButton()->click();
        // Ticks go in the order r3, r1, r2, and the DELETE requests follow that order rather than
        // the list order.
        for (int i : {2, 0, 1})
            f.card(i)->checkBox()->click();
        f.screen->deleteSelectedButton()->click();
        ConfirmDialog *q = f.question();
        QCOMPARE(q->titleView()->text(), QStringLiteral("Delete 3 reader(s)"));
        QCOMPARE(q->questionView()->text(),
                 QStringLiteral("Delete the 3 selected reader(s)? This cannot be undone."));
        q->actionButton()->click();
        // While deletes run, Delete selected and Clear are disabled so the selection cannot change
        // mid-run.
        QTRY_VERIFY(f.state().deleting());
        QVERIFY(!f.screen->deleteSelectedButton()->isEnabled());
        QVERIFY(!f.screen->clearButton()->isEnabled());
        QTRY_VERIFY(!f.state().deleting());
        // Every request, in the order of selection, one after the other.
        QCOMPARE(f.requests("DELETE"),
                 (QStringList{"/api/v1/readers/r3", "/api/v1/readers/r1", "/api/v1/readers/r2"}));
        // The selection is cleared and select mode left after the run, whether or not deletes
        // failed, and the list reloads in every case.
        QVERIFY(f.state().selectedIds().isEmpty());
        QVERIFY(!f.state().selectMode());
        QTRY_COMPARE(f.requests("GET").size(), 2);
        QCOMPARE(f.snackText(), message);
    }

    void organisationSwitch_reloads_keepsTicksOfListedReaders()
    {
        ReadersFixture f;
        f.screen->selectButton()->click();
        // r1 and r2 are ticked in o1; o2 lists r2 and r9, so only r2 can keep its tick.
        f.card(0)->checkBox()->click();
        f.card(1)->checkBox()->click();
        f.select(QStringLiteral("Two"));
        QTRY_VERIFY(!f.state().loading());
        // The switch reloads from o2's endpoint with the same paging.
        QCOMPARE(f.requests("GET").last(), QString(kReadersO2 + "?skip=0&limit=200"));
        QCOMPARE(f.screen->countView()->text(), QStringLiteral("2 reader(s)"));
        QCOMPARE(f.state().selectedIds(), QStringList{"r2"});
        // Select mode survives the switch along with the surviving tick.
        QVERIFY(f.state().selectMode());
        // The same organisation again, or a theme switch, loads nothing.
        f.select(QStringLiteral("Twin"));
        QTest::qWait(50);
        // A GET count still at two means the second switch did not reload.
        QCOMPARE(f.requests("GET").size(), 2);
    }

    void pullPastTheTop_reloads()
    {
        ReadersFixture f;
        QWidget *viewport = f.screen->grid()->viewport();
        const QPointF at(100, 100);
        for (int i = 0; i < 3; ++i) {
            // Each event carries no pixel delta and an angle delta of one upward notch (120) over
            // a list already at the top. The third sends the screen into loading at once.
            QWheelEvent wheel(at, viewport->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton,
                              Qt::NoModifier, Qt::NoScrollPhase, false);
            QCoreApplication::sendEvent(viewport, &wheel);
        }
        QVERIFY(f.state().loading());
        QTRY_VERIFY(!f.state().loading());
        // The pull produces exactly one extra GET.
        QCOMPARE(f.requests("GET").size(), 2);
    }

    void glyphs_exist()
    {
        // Each icon name the screen uses must be present in Glyphs; the failure message names the
        // missing one.
        for (const char *name : {"wifi_tethering", "lan", "badge", "schedule", "edit", "delete",
                                 "checklist", "grid_view", "view_list", "add"})
            QVERIFY2(Glyphs::exists(QString::fromLatin1(name)), name);
    }
};

QTEST_MAIN(ReadersScreenTest)
#include "readers_screen_test.moc"
