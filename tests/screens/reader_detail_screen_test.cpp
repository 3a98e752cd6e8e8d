/*
 * Drives the reader detail screen against a fake server. It checks when the screen fetches, how it
 * formats a reader's facts, which request each command sends and how the reply is shown, and how
 * failures, reboot confirmation, a missing organisation and editing behave. Each test builds a
 * DetailFixture, which bootstraps a signed-in session and then clears the server's recorded
 * requests, so only requests made by the screen are counted. open() builds the screen with or
 * without a reader already in hand. requests() flattens what the server saw into 'METHOD
 * path?query' strings for exact comparison.
 */
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTextEdit>
#include <QToolButton>

#include "screens/reader_detail_layouts.h"
#include "screens/reader_detail_screen.h"
#include "screens/reader_form_screen.h"
#include "state/error_words.h"
#include "support/plain_text.h"
#include "support/session_fixture.h"
#include "theme/glyphs.h"
#include "theme/theme_controller.h"
#include "widgets/confirm_dialog.h"
#include "widgets/snack_bar.h"
#include "widgets/spinner.h"
#include "widgets/vision_widgets.h"

namespace {

// Path of the one reader every test works on; command routes append '/' and the command key, for
// example kReader + "/status".
const QByteArray kReader = "/api/v1/organizations/o1/readers/r1";

// Full reader JSON, used both as the handed-in reader and as the server's GET answer;
// observed_state is empty, so facts() shows the dash placeholder for it.
const char *kDock = R"({"id": "r1", "name": "Dock 1", "device_model": "FX9600",
    "desired_state": "INVENTORY", "observed_state": "", "role": "INVENTORY",
    "mac_address": "00:11:22:33:44:55", "lat": 45.5017, "lon": -73.5673,
    "mqtt_last_seen": "2026-12-14T09:57:00"})";

// Parses kDock afresh on each call, so a test that changes the returned Reader, as
// serverText_shownAsPlainText does with its name, cannot affect another.
Reader dock()
{
    return Reader::fromJson(Json::parse(kDock));
}

// One session and one screen per test. screen is declared after session, so it is destroyed first,
// before the state it holds a reference to.
struct DetailFixture
{
    SessionFixture session;
    std::unique_ptr<ReaderDetailScreen> screen;

    // Passing false adds an organisations route answering an empty list before bootstrap runs, so
    // the session ends up with no organisation and commands must refuse to run.
    explicit DetailFixture(bool withOrganisation = true)
    {
        // This route still answers after clear(): noHandedReader_spinnerFirst_thenFetched
        // registers nothing of its own and still gets "Dock 1". A later on() for the same method
        // and path replaces the answer.
        session.server.on("GET", kReader, FakeAnswer::json(200, kDock));
        if (!withOrganisation)
            session.server.on("GET", "/api/v1/organisations/", FakeAnswer::json(200, "[]"));
        session.storeSession();
        // bootstrap() is run to completion; a failure aborts the whole binary with qFatal, because
        // every test assumes a signed-in state.
        if (!session.run(session.state->bootstrap()).ok())
            qFatal("bootstrap failed");
        // Forgets the requests bootstrap made, so requests() starts empty while the registered
        // routes stay answerable.
        session.server.clear();
    }

    // std::nullopt makes the screen start in its loading view and fetch the reader itself; a
    // Reader is shown at once with no request. The size and show() matter because several checks
    // use isVisible(), which is false inside a hidden window.
    void open(std::optional<Reader> reader = dock())
    {
        screen = std::make_unique<ReaderDetailScreen>(*session.state, nullptr, QStringLiteral("r1"),
                                                      std::move(reader));
        screen->resize(1000, 900);
        screen->show();
    }
    ReaderDetailScreenState &state() const { return *screen->state(); }
    // Adds '?query' only when the request had one, giving strings such as 'POST
    // …/inventory?details=true&timeout=30' or 'GET …/status'.
    QStringList requests() const
    {
        QStringList out;
        for (const RecordedRequest &r : session.server.requests())
            out << QString::fromLatin1(r.method + " " + r.path + (r.hasQuery ? "?" + r.query : ""));
        return out;
    }
    // Reads the message currently on the screen's snack bar; initTestCase keeps messages up for
    // 60000 ms, so it is still there when read.
    QString snackText() const { return SnackBar::of(screen.get())->currentMessage(); }
    // Returns the screen's ConfirmDialog child, or null when no question has been opened.
    ConfirmDialog *question() const { return screen->findChild<ConfirmDialog *>(); }
};

} // namespace

// The controller lives for the whole run, so the theme applied in initTestCase stays in force for
// every test.
class ReaderDetailScreenTest : public QObject
{
    Q_OBJECT

    ThemeController theme_;

private Q_SLOTS:
    // Runs once before all tests: dark theme, and a snack bar display time long enough that
    // snackText() never races the bar hiding its message.
    void initTestCase()
    {
        theme_.apply(ThemeMode::dark, false);
        SnackBar::setDisplayTime(60000);
    }

    // A handed-in reader needs no fetch, so loading is false at once. The 50 ms wait gives any
    // stray request time to arrive before asserting none did. The output card starts hidden and
    // the details switch starts checked.
    void handedReader_shownAtOnce_nothingFetched()
    {
        DetailFixture f;
        f.open();
        QVERIFY(!f.state().loading());
        QCOMPARE(f.screen->nameView()->text(), QStringLiteral("Dock 1"));
        QTest::qWait(50);
        QVERIFY(f.requests().isEmpty());
        QVERIFY(!f.screen->outputCard()->isVisible());
        QVERIFY(f.screen->detailsSwitch()->isChecked());
    }

    // With no reader the spinner view shows immediately, but the fetch goes out only once the
    // event loop runs: requests() is still empty right after open. QTRY then waits for the reader
    // to arrive.
    void noHandedReader_spinnerFirst_thenFetched()
    {
        DetailFixture f;
        f.open(std::nullopt);
        QCOMPARE(f.screen->stateView()->view(), StateView::View::loading);
        QVERIFY(f.requests().isEmpty());
        QTRY_VERIFY(f.state().reader());
        QVERIFY(!f.state().loading());
        QCOMPARE(f.requests(), QStringList{"GET " + kReader});
        QCOMPARE(f.screen->nameView()->text(), QStringLiteral("Dock 1"));
    }

    // A 403 answer's detail text becomes the state's error, and the state view offers a retry
    // button.
    void fetchRefused_showsDetailWithRetry()
    {
        DetailFixture f;
        f.session.server.on("GET", kReader, FakeAnswer::json(403, R"({"detail": "No access"})"));
        f.open(std::nullopt);
        QTRY_VERIFY(!f.state().loading());
        QCOMPARE(f.state().error(), std::optional<QString>(QStringLiteral("No access")));
        QVERIFY(f.screen->stateView()->retryButton()->isVisible());
    }

    // Two overlapping loads. The first answer is delayed 300 ms; the second replaces the route and
    // answers at once. Only the newest load may apply its answer, so the name stays 'New' even
    // after waiting 450 ms, past the moment the 'Old' answer lands.
    void staleFetch_isDropped()
    {
        DetailFixture f;
        f.session.server.on("GET", kReader,
                            FakeAnswer::json(200, R"({"id": "r1", "name": "Old"})").delayedBy(300));
        f.open();
        f.state().load();
        f.session.server.on("GET", kReader,
                            FakeAnswer::json(200, R"({"id": "r1", "name": "New"})"));
        f.state().load();
        QTRY_VERIFY(!f.state().loading());
        QCOMPARE(f.state().reader()->name, QStringLiteral("New"));
        QTest::qWait(450);
        QCOMPARE(f.state().reader()->name, QStringLiteral("New"));
    }

    // facts() gives seven label/value pairs in a fixed order. Empty text shows as '—', coordinates
    // get five decimals and the last-seen time is reformatted. A default Reader checks the
    // fallbacks at index 0 (MAC '—'), 4 (latitude 0 as '0.00000') and 6 ('Never').
    void facts()
    {
        QCOMPARE(ReaderDetailScreenState::facts(dock()),
                 (QList<QPair<QString, QString>>{{"MAC address", "00:11:22:33:44:55"},
                                                 {"Role", "INVENTORY"},
                                                 {"Desired state", "INVENTORY"},
                                                 {"Observed state", "—"},
                                                 {"Latitude", "45.50170"},
                                                 {"Longitude", "-73.56730"},
                                                 {"MQTT last seen", "Dec 14, 2026 09:57"}}));
        const auto bare = ReaderDetailScreenState::facts(Reader{});
        QCOMPARE(bare[0].second, QStringLiteral("—"));
        QCOMPARE(bare[4].second, QStringLiteral("0.00000"));
        QCOMPARE(bare[6].second, QStringLiteral("Never"));
    }

    // Widths around the grid's steps: 439 gives 1 column and 440 gives 2, so 440 is the first
    // two-column width. 880 gives 4, and 2000 stays at 4.
    void factsGrid_columns_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("columns");
        QTest::newRow("100") << 100 << 1;
        QTest::newRow("439") << 439 << 1;
        QTest::newRow("440") << 440 << 2;
        QTest::newRow("880") << 880 << 4;
        QTest::newRow("2000") << 2000 << 4;
    }
    void factsGrid_columns()
    {
        QFETCH(int, width);
        QFETCH(int, columns);
        QCOMPARE(FactsGrid::columnsFor(width), columns);
    }

    // The request each command sends and how its reply is shown.
    void command_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("details");
        QTest::addColumn<QString>("request");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("shown");
        const QString path = QString::fromLatin1(kReader);
        // With details on, the query says details=true and the body is the JSON null. A 'data'
        // list is summarised as a count line, a blank line, then one EPC per line: 3 tags give '3
        // tag(s) found' followed by A1, B2, C3.
        QTest::newRow("inventory with details")
            << "inventory" << true << "POST " + path + "/inventory?details=true&timeout=30"
            << QByteArray("null")
            << QByteArray(R"({"data": [{"epc": "A1"}, {"epc": "B2"}, {"epc": "C3"}]})")
            << "3 tag(s) found\n\nA1\nB2\nC3";
        // With details off, the query says false and the reply is not summarised: the whole JSON
        // is shown pretty-printed with a two-space indent.
        QTest::newRow("inventory without details")
            << "inventory" << false << "POST " + path + "/inventory?details=false&timeout=30"
            << QByteArray("null") << QByteArray(R"({"data": {"epc": "A1"}})")
            << "{\n  \"data\": {\n    \"epc\": \"A1\"\n  }\n}";
        // Status keeps the server's key order (zone, antennas, alive) rather than sorting keys,
        // and a GET sends an empty body.
        QTest::newRow("status, order kept")
            << "status" << true << "GET " + path + "/status" << QByteArray()
            << QByteArray(R"({"zone": "B", "antennas": [1, 2], "alive": true})")
            << "{\n  \"zone\": \"B\",\n  \"antennas\": [\n    1,\n    2\n  ],\n"
               "  \"alive\": true\n}";
        // An empty reply body is shown as the word null.
        QTest::newRow("config, empty body") << "config" << true << "GET " + path + "/config"
                                            << QByteArray() << QByteArray() << "null";
    }
    // The route accepts any method ('*'), so the recorded request shows which method the screen
    // really used. The 150 ms delay leaves time to observe the busy state before the reply lands.
    void command()
    {
        QFETCH(QString, key);
        QFETCH(bool, details);
        QFETCH(QString, request);
        QFETCH(QByteArray, body);
        QFETCH(QByteArray, reply);
        QFETCH(QString, shown);
        DetailFixture f;
        const QByteArray route = kReader + "/" + key.toLatin1();
        f.session.server.on(
            "*", route,
            (reply.isEmpty() ? FakeAnswer::empty(200) : FakeAnswer::json(200, reply))
                .delayedBy(150));
        f.open();
        // Unchecking the switch is what makes inventory ask details=false; the state's flag must
        // follow the switch.
        if (!details)
            f.screen->detailsSwitch()->click();
        QCOMPARE(f.state().inventoryDetails(), details);
        f.screen->commandButton(key)->click();
        // While it runs: its spinner, every command and the switch disabled.
        QVERIFY(f.state().busy());
        QVERIFY(f.screen->commandSpinner(key)->isVisible());
        // All four command buttons, the clicked one included, are disabled while any command runs,
        // so a second command cannot start alongside it.
        for (const char *other : {"inventory", "status", "config", "reboot"})
            QVERIFY(!f.screen->commandButton(QString::fromLatin1(other))->isEnabled());
        QVERIFY(!f.screen->detailsSwitch()->isEnabled());
        QTRY_VERIFY(!f.state().busy());
        QCOMPARE(f.requests(), QStringList{request});
        // A GET carries an empty body; the inventory POST carries the literal JSON null.
        QCOMPARE(f.session.server.lastRequest().body, body);
        QCOMPARE(f.state().output(), std::optional<QString>(shown));
        QVERIFY(f.screen->outputCard()->isVisible());
        QCOMPARE(f.screen->outputText()->toPlainText(), shown);
        QVERIFY(!f.screen->commandSpinner(key)->isVisible());
        QVERIFY(f.screen->commandButton(key)->isEnabled());
    }

    // A reader's name and a command's reply are the server's words: shown as they stand.
    void serverText_shownAsPlainText()
    {
        // Markup in the name and in the reply must appear as literal characters. labelsNotPlain
        // must find nothing, both on the screen and in the reboot question, which quotes the name.
        DetailFixture f;
        f.session.server.on("GET", kReader + "/status",
                            FakeAnswer::json(200, R"({"note": "<b>hot</b> <a href='x'>y</a>"})"));
        Reader marked = dock();
        marked.name = QStringLiteral("<i>Dock</i> 1");
        f.open(marked);
        f.screen->commandButton("status")->click();
        QTRY_VERIFY(f.state().output());
        QCOMPARE(f.screen->nameView()->text(), QStringLiteral("<i>Dock</i> 1"));
        QCOMPARE(f.screen->outputText()->toPlainText(),
                 QStringLiteral("{\n  \"note\": \"<b>hot</b> <a href='x'>y</a>\"\n}"));
        QCOMPARE(labelsNotPlain(f.screen.get()), QStringList());
        f.screen->commandButton("reboot")->click();
        QVERIFY(f.question());
        QCOMPARE(labelsNotPlain(f.question()), QStringList());
        f.question()->cancelButton()->click();
    }

    // Starting a command clears the previous output at once: the card hides on the click and shows
    // again only when the 200 ms-delayed config reply arrives. Dismiss hides the card and resets
    // output() to nullopt.
    void nextCommand_hidesPreviousResult_dismissHidesCard()
    {
        DetailFixture f;
        f.session.server.on("GET", kReader + "/status", FakeAnswer::json(200, R"({"a": 1})"));
        f.session.server.on("GET", kReader + "/config",
                            FakeAnswer::json(200, R"({"b": 2})").delayedBy(200));
        f.open();
        f.screen->commandButton("status")->click();
        QTRY_VERIFY(f.screen->outputCard()->isVisible());
        f.screen->commandButton("config")->click();
        QVERIFY(!f.screen->outputCard()->isVisible());
        QTRY_VERIFY(f.screen->outputCard()->isVisible());
        QCOMPARE(f.screen->dismissButton()->toolTip(), QStringLiteral("Dismiss"));
        f.screen->dismissButton()->click();
        QVERIFY(!f.screen->outputCard()->isVisible());
        QVERIFY(!f.state().output());
    }

    // A 403 shows the shared permission text whatever its detail says, while a 409's detail is
    // shown as sent.
    void commandFailure_message_cardStaysHidden_data()
    {
        QTest::addColumn<FakeAnswer>("answer");
        QTest::addColumn<QString>("message");
        QTest::newRow("403") << FakeAnswer::json(403, R"({"detail": "Forbidden"})")
                             << PatternTexts::permission;
        QTest::newRow("409 detail")
            << FakeAnswer::json(409, R"({"detail": "Reader offline"})") << "Reader offline";
    }
    // A successful status first fills the output; then the same route is switched to the failing
    // answer. The failure must clear that earlier output rather than leave it visible under the
    // snack message.
    void commandFailure_message_cardStaysHidden()
    {
        QFETCH(FakeAnswer, answer);
        QFETCH(QString, message);
        DetailFixture f;
        f.session.server.on("GET", kReader + "/status", FakeAnswer::json(200, R"({"a": 1})"));
        f.open();
        f.screen->commandButton("status")->click();
        QTRY_VERIFY(f.state().output());
        f.session.server.on("GET", kReader + "/status", answer);
        f.screen->commandButton("status")->click();
        QTRY_VERIFY(!f.state().busy());
        QCOMPARE(f.snackText(), message);
        QVERIFY(!f.state().output());
        QVERIFY(!f.screen->outputCard()->isVisible());
    }

    // Reboot asks first, with a title, a question quoting the reader's name, a 'Reboot' action and
    // the warning tone. Cancelling sends nothing and never enters busy.
    void reboot_asksInOrange_cancelSendsNothing()
    {
        DetailFixture f;
        f.open();
        f.screen->commandButton("reboot")->click();
        ConfirmDialog *q = f.question();
        QVERIFY(q);
        QCOMPARE(q->titleView()->text(), QStringLiteral("Reboot reader"));
        QCOMPARE(
            q->questionView()->text(),
            QStringLiteral("Send a reboot command to \"Dock 1\"? It will disconnect briefly."));
        QCOMPARE(q->actionButton()->text(), QStringLiteral("Reboot"));
        QCOMPARE(q->actionButton()->property("tone").toString(), toneName(Tone::warning));
        q->cancelButton()->click();
        QTest::qWait(50);
        QVERIFY(f.requests().isEmpty());
        QVERIFY(!f.state().busy());
    }

    // Only the snack bar reports a confirmed reboot: 'Reboot command sent.' on success, the
    // permission text on 403.
    void reboot_confirmed_data()
    {
        QTest::addColumn<FakeAnswer>("answer");
        QTest::addColumn<QString>("message");
        QTest::newRow("sent") << FakeAnswer::json(200, R"({"ok": true})") << "Reboot command sent.";
        QTest::newRow("refused") << FakeAnswer::json(403, R"({"detail": "no"})")
                                 << PatternTexts::permission;
    }
    // Unlike the other commands, a confirmed reboot leaves the earlier status output untouched
    // whether it succeeds or is refused.
    void reboot_confirmed()
    {
        QFETCH(FakeAnswer, answer);
        QFETCH(QString, message);
        DetailFixture f;
        f.session.server.on("GET", kReader + "/status", FakeAnswer::json(200, R"({"a": 1})"));
        f.session.server.on("POST", kReader + "/reboot", answer);
        f.open();
        f.screen->commandButton("status")->click();
        QTRY_VERIFY(f.state().output());
        const QString before = *f.state().output();
        f.screen->commandButton("reboot")->click();
        f.question()->actionButton()->click();
        // Waiting for busy to turn on and then off shows the confirmed reboot went through the
        // same busy path as other commands.
        QTRY_VERIFY(f.state().busy());
        QTRY_VERIFY(!f.state().busy());
        QCOMPARE(f.requests().last(), "POST " + kReader + "/reboot");
        QCOMPARE(f.session.server.lastRequest().body, QByteArray("null"));
        QCOMPARE(f.snackText(), message);
        QCOMPARE(f.state().output(), std::optional<QString>(before));
    }

    // With no organisation, canRun() is false and clicks do nothing: no busy state, no reboot
    // question, and no request even after 50 ms.
    void noOrganisation_commandsDoNothing()
    {
        DetailFixture f(false);
        f.open();
        QVERIFY(!f.state().canRun());
        f.screen->commandButton("status")->click();
        f.screen->commandButton("reboot")->click();
        QVERIFY(!f.state().busy());
        QVERIFY(!f.question());
        QTest::qWait(50);
        QVERIFY(f.requests().isEmpty());
        // A load shows the no-organisation text.
        f.state().load();
        // The error is set without waiting, so the refusal happens before any request would be
        // sent.
        QCOMPARE(f.state().error(), std::optional<QString>(PatternTexts::noOrganisation));
    }

    // Saving the edit dialog PUTs to /api/v1/readers/r1, outside the organisation path, then
    // fetches the reader again. That gives three requests in order: status, PUT, GET. The earlier
    // command output survives the reload.
    void edit_saved_fetchesAgain_keepsOutput()
    {
        DetailFixture f;
        f.session.server.on("GET", kReader + "/status", FakeAnswer::json(200, R"({"a": 1})"));
        f.session.server.on("PUT", "/api/v1/readers/r1", FakeAnswer::json(200, kDock));
        f.open();
        f.screen->commandButton("status")->click();
        QTRY_VERIFY(f.state().output());
        QCOMPARE(f.screen->editButton()->toolTip(), QStringLiteral("Edit reader"));
        f.screen->editButton()->click();
        auto *dialog = f.screen->findChild<ReaderFormDialog *>();
        QVERIFY(dialog);
        dialog->submitButton()->click();
        QTRY_COMPARE(f.requests().size(), 3);
        QCOMPARE(f.requests()[1], QStringLiteral("PUT /api/v1/readers/r1"));
        QCOMPARE(f.requests()[2], "GET " + kReader);
        QTRY_VERIFY(!f.state().loading());
        QVERIFY(f.state().output());
    }

    // Each glyph name the screen uses must exist; the name is passed to QVERIFY2, so a failure
    // says which one is missing.
    void glyphs_exist()
    {
        for (const char *name : {"arrow_back", "edit", "radar", "monitor_heart", "tune",
                                 "restart_alt", "close", "wifi_tethering"})
            QVERIFY2(Glyphs::exists(QString::fromLatin1(name)), name);
    }
};

// QTEST_MAIN creates the application the widgets need, and the moc include compiles the Q_OBJECT
// code of a class declared only in this .cpp.
QTEST_MAIN(ReaderDetailScreenTest)
#include "reader_detail_screen_test.moc"
