// The sign-in page's state against a fake server: its sections, the demo lookup's pause and
// order, and the words of every failure.
#include <QElapsedTimer>
#include <QTest>

#include "screens/login_screen.h"
#include "support/session_fixture.h"

using namespace std::chrono_literals;
using Section = LoginScreenState::Section;

namespace {

// Each request is matched on these exact byte strings, and requestsTo below compares paths to them
// with the same exact test.
const QByteArray kBanner = "/api/v1/demo/banner";
const QByteArray kLogin = "/api/v1/login/access-token";
const QByteArray kVerify = "/api/v1/login/2sv-verify";
const QByteArray kVisitor = "/api/v1/demo/visitor-session";
// The 6 here is what demoBox_purgeInterval's "given" row reads back as "every 6h"; the state tests
// use this answer wherever a row opens on a demo server.
const FakeAnswer kDemoOn = FakeAnswer::json(200, R"({"enabled": true, "purge_interval_hours": 6})");
const FakeAnswer kDemoOff = FakeAnswer::json(200, R"({"enabled": false})");
// A sign-in answer that asks for the second step. Several tests later compare mfaToken() with "m1"
// to show the token survived a failed check.
const FakeAnswer kMfa = FakeAnswer::json(200, R"({"mfa_required": true, "mfa_token": "m1"})");

// Counts recorded requests by path alone, whatever the method, so a GET and a POST to one path
// would both count.
int requestsTo(const FakeServer &server, const QByteArray &path)
{
    int n = 0;
    for (const RecordedRequest &r : server.requests())
        n += r.path == path ? 1 : 0;
    return n;
}

// The parts the auth section shows, by name, in a fixed order.
QString shownParts(const LoginScreenState &s)
{
    // The list is joined with single spaces, so the table's expected strings such as "box
    // back-link form" compare as plain text. When nothing is shown the result is an empty string.
    QStringList parts;
    // Only spinner and code come from the section; the other four come from show flags. That is
    // how adminSignIn on a demo server yields "box back-link form" and on a plain server only
    // "form".
    if (s.section() == Section::checking)
        parts << "spinner";
    if (s.section() == Section::codeStep)
        parts << "code";
    if (s.showsDemoBox())
        parts << "box";
    if (s.showsAdminLink())
        parts << "admin-link";
    if (s.showsBackToDemo())
        parts << "back-link";
    if (s.showsAdminForm())
        parts << "form";
    return parts.join(' ');
}

// A signed-out session whose address is the fake server (or `address`), and the page's state
// over it, opened once the session is known.
struct Page
{
    // Declared before state, so state is destroyed first; state is built over *session.state and
    // must not outlive it.
    SessionFixture session;
    // Null until open() runs. settle() and signIn() dereference it, so both need open() to have
    // been called.
    std::unique_ptr<LoginScreenState> state;

    // With nullopt the fake server's address is written. An empty QString writes an empty
    // base_url, which the "open empty" row expects to leave the page checking with no request
    // sent.
    explicit Page(const std::optional<QString> &address = std::nullopt)
    {
        Json settings = Json::object();
        settings["base_url"] = toStd(address.value_or(session.server.url()));
        session.writeSettings(settings);
        // The session is bootstrapped before any page state exists, so open() always starts from a
        // known signed-out session.
        session.run(session.state->bootstrap());
    }
    LoginScreenState &open()
    {
        // open() settles before it returns, so callers register the banner answer first; the
        // table's "open on" rows rely on this to read demoAccess at once.
        state = std::make_unique<LoginScreenState>(*session.state);
        settle();
        return *state;
    }
    // Waits until the latest lookup and any attempt have answered.
    void settle() const
    {
        // Polls every 5 ms while processing events, giving up after 5000 ms.
        QDeadlineTimer deadline(5000);
        while ((state->demoLookupPending() || state->attemptRunning()) && !deadline.hasExpired())
            QTest::qWait(5);
        // Re-checked after the loop so that a timeout is fatal, instead of letting a test go on
        // against a half-finished state.
        if (state->demoLookupPending() || state->attemptRunning())
            qFatal("the page did not settle");
    }
    // Later calls replace the answer for later requests, which the "lookup on" and "lookup off"
    // steps depend on after the page has opened.
    void banner(const FakeAnswer &answer) { session.server.on("GET", kBanner, answer); }
    // Fixed credentials, which nextAttempt_clearsTheError_andBackClearsTheStep later expects to
    // survive cancelChallenge().
    void signIn()
    {
        state->setEmailField(QStringLiteral("ann@example.com"));
        state->setPasswordField(QStringLiteral("pw"));
        state->submit();
        settle();
    }
};

} // namespace

class LoginScreenStateTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs after every test, so the 300 ms deadline set by the failure tests does not leak into
    // later ones.
    void cleanup() { ApiClient::setDeadlines({}); }

    // The first step names how the page opens: empty, off, failing or on. The rest are applied in
    // order, and the expected columns describe the page after the last one.
    void sections_followLookupsLinksAndTheSecondStep_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<Section>("section");
        QTest::addColumn<QString>("subtitle");
        QTest::addColumn<QString>("parts");
        QTest::addColumn<bool>("adminMode");

        const QString signIn = LoginTexts::signInSubtitle;
        const QString demo = LoginTexts::demoSubtitle;
        const QString code = LoginTexts::codeSubtitle;
        QTest::newRow("empty address: checking, nothing asked")
            << QStringList{"open empty"} << Section::checking << signIn << "spinner" << false;
        QTest::newRow("not in demo mode")
            << QStringList{"open off"} << Section::adminSignIn << signIn << "form" << false;
        QTest::newRow("lookup fails: not in demo mode")
            << QStringList{"open failing"} << Section::adminSignIn << signIn << "form" << false;
        QTest::newRow("demo mode")
            << QStringList{"open on"} << Section::demoAccess << demo << "box admin-link" << false;
        QTest::newRow("administrator instead")
            << QStringList{"open on", "admin"} << Section::adminSignIn << demo
            << "box back-link form" << true;
        QTest::newRow("back to demo access")
            << QStringList{"open on", "admin", "demo link"} << Section::demoAccess << demo
            << "box admin-link" << false;
        // A lookup that finds no demo mode drops administrator mode, so the next demo answer (the
        // row after) opens on demo access again.
        QTest::newRow("not demo clears administrator mode")
            << QStringList{"open on", "admin", "lookup off"} << Section::adminSignIn << signIn
            << "form" << false;
        QTest::newRow("next demo server opens on demo access")
            << QStringList{"open on", "admin", "lookup off", "lookup on"} << Section::demoAccess
            << demo << "box admin-link" << false;
        // By contrast, a demo answer while already on a demo server keeps administrator mode.
        QTest::newRow("demo server again keeps administrator mode")
            << QStringList{"open on", "admin", "lookup on"} << Section::adminSignIn << demo
            << "box back-link form" << true;
        QTest::newRow("code step")
            << QStringList{"open off", "sign in"} << Section::codeStep << code << "code" << false;
        // A lookup answer does not move the page out of the code step; only "back" does, and it
        // then shows whatever the latest lookup found.
        QTest::newRow("lookup during the code step keeps it")
            << QStringList{"open off", "sign in", "lookup on"} << Section::codeStep << code
            << "code" << false;
        QTest::newRow("back from the code step, server now in demo mode")
            << QStringList{"open off", "sign in", "lookup on", "back"} << Section::demoAccess
            << demo << "box admin-link" << false;
        QTest::newRow("back from the code step keeps administrator mode")
            << QStringList{"open on", "admin", "sign in", "back"} << Section::adminSignIn << demo
            << "box back-link form" << true;
    }
    void sections_followLookupsLinksAndTheSecondStep()
    {
        QFETCH(QStringList, steps);
        QFETCH(Section, section);
        QFETCH(QString, subtitle);
        QFETCH(QString, parts);
        QFETCH(bool, adminMode);

        // takeFirst removes the opening step, so the loop below sees only actions.
        const QString first = steps.takeFirst();
        Page page(first == "open empty" ? std::optional<QString>(QString()) : std::nullopt);
        // A 500 lookup is treated like a server without demo mode (adminSignIn, "form").
        if (first == "open failing")
            page.banner(FakeAnswer::json(500, R"({"detail": "down"})"));
        else if (first != "open empty")
            page.banner(first == "open on" ? kDemoOn : kDemoOff);
        // Sign-in always answers with the second step, so every "sign in" step lands in codeStep.
        page.session.server.on("POST", kLogin, kMfa);
        LoginScreenState &s = page.open();

        for (const QString &step : steps) {
            if (step == "admin")
                s.setAdminMode(true);
            else if (step == "demo link")
                s.setAdminMode(false);
            else if (step == "lookup on" || step == "lookup off") {
                page.banner(step == "lookup on" ? kDemoOn : kDemoOff);
                s.refreshDemo();
                page.settle();
            } else if (step == "sign in")
                page.signIn();
            else if (step == "back")
                s.cancelChallenge();
            else
                QFAIL(qPrintable("unknown step " + step));
        }

        QCOMPARE(s.section(), section);
        QCOMPARE(s.subtitle(), subtitle);
        QCOMPARE(shownParts(s), parts);
        QCOMPARE(s.adminMode(), adminMode);
        // Any answered lookup, even a failed one, counts as checked; only the checking section
        // leaves it false.
        QCOMPARE(s.demoChecked(), section != Section::checking);
        // With an empty address the page must not have sent any request, not even the banner
        // lookup.
        if (first == "open empty")
            QCOMPARE(page.session.server.requests().size(), 0);
    }

    // A missing or null purge_interval_hours falls back to 4h; only a given value replaces it.
    void demoBox_purgeInterval_data()
    {
        QTest::addColumn<QByteArray>("banner");
        QTest::addColumn<QString>("text");
        QTest::newRow("given") << QByteArray(R"({"enabled": true, "purge_interval_hours": 6})")
                               << "No signup required. Data resets every 6h.";
        QTest::newRow("absent") << QByteArray(R"({"enabled": true})")
                                << "No signup required. Data resets every 4h.";
        QTest::newRow("null") << QByteArray(R"({"enabled": true, "purge_interval_hours": null})")
                              << "No signup required. Data resets every 4h.";
    }
    void demoBox_purgeInterval()
    {
        QFETCH(QByteArray, banner);
        QFETCH(QString, text);
        Page page;
        page.banner(FakeAnswer::json(200, banner));
        QCOMPARE(page.open().demoText(), text);
    }

    // --- The lookup's pause ---------------------------------------------------------------

    void typing_asksOnce_600msAfterTheLastChange()
    {
        // With an empty address open() asks nothing, so the only request counted below comes from
        // the typing.
        Page page{QString()};
        page.banner(kDemoOn);
        LoginScreenState &s = page.open();
        const QString url = page.session.server.url();
        QElapsedTimer sinceLast;
        // keep runs 4, 3, 2, 1, 0, giving five edits 100 ms apart, each a shorter chop of the URL.
        // The last edit is the full URL.
        for (int keep = 4; keep >= 0; --keep) {
            s.onBaseUrlChanged(url.chopped(keep));
            // Restarted at each edit, so it measures from the last keystroke.
            sinceLast.start();
            // An edit must only arm the pause, never start a lookup by itself.
            QVERIFY2(!s.demoLookupPending(), "a keystroke asked at once");
            QVERIFY(s.debouncePending());
            QTest::qWait(100);
        }
        QVERIFY(page.session.server.waitForRequests(1));
        // The first request arrives at least kDebounceMs after the last edit. Edits 100 ms apart
        // kept restarting the pause, so none of the partial addresses was asked.
        QVERIFY2(sinceLast.elapsed() >= LoginScreenState::kDebounceMs,
                 qPrintable(QString::number(sinceLast.elapsed())));
        QCOMPARE(page.session.server.lastRequest().path, kBanner);
        page.settle();
        // Waits past another full pause to show no second request follows.
        QTest::qWait(700);
        QCOMPARE(page.session.server.requests().size(), 1);
        QCOMPARE(s.section(), Section::demoAccess);
    }

    void enter_asksAtOnce_andThePendingPauseAsksAgain()
    {
        Page page{QString()};
        page.banner(kDemoOn);
        LoginScreenState &s = page.open();
        // The blanks around the URL must be trimmed, or the lookups below could not reach the
        // server.
        s.onBaseUrlChanged(QStringLiteral("  ") + page.session.server.url() + QStringLiteral(" "));
        // Enter asks at once, while the pause armed by the edit stays pending and later asks a
        // second time, so two banner requests are expected.
        s.refreshDemo();
        QVERIFY2(s.demoLookupPending(), "Enter did not ask at once");
        QVERIFY(s.debouncePending());
        QVERIFY(page.session.server.waitForRequests(2, 3000));
        QCOMPARE(requestsTo(page.session.server, kBanner), 2);
        page.settle();
        QCOMPARE(s.section(), Section::demoAccess);
    }

    void emptyAddress_asksNothing_andKeepsWhatItShows_data()
    {
        QTest::addColumn<bool>("answeredBefore");
        QTest::newRow("spinner stays") << false;
        QTest::newRow("last answer stays") << true;
    }
    void emptyAddress_asksNothing_andKeepsWhatItShows()
    {
        QFETCH(bool, answeredBefore);
        // answeredBefore opens on the fake server, which answers demo on; otherwise the address is
        // empty and the page stays checking.
        Page page(answeredBefore ? std::nullopt : std::optional<QString>(QString()));
        page.banner(kDemoOn);
        LoginScreenState &s = page.open();
        const qsizetype before = page.session.server.requests().size();
        // An address of blanks only counts as empty, so neither Enter nor the pause may ask.
        s.onBaseUrlChanged(QStringLiteral("   "));
        s.refreshDemo();
        // Waits past the pause, so a lookup started by it would already have been recorded.
        QTest::qWait(LoginScreenState::kDebounceMs + 200);
        QCOMPARE(page.session.server.requests().size(), before);
        QCOMPARE(s.section(), answeredBefore ? Section::demoAccess : Section::checking);
    }

    // A slow answer for the address typed first must not overrule the one typed after it.
    void overlappingLookups_onlyTheLatestCounts()
    {
        Page page;
        page.banner(kDemoOff);
        LoginScreenState &s = page.open();
        // A second server whose demo-on answer is held back 400 ms, so it lands after the newer
        // lookup.
        FakeServer slowDemo;
        slowDemo.on("GET", kBanner, kDemoOn.delayedBy(400));

        s.onBaseUrlChanged(slowDemo.url());
        s.refreshDemo();
        // Waits until the slow server has the request, so the two lookups really overlap.
        QVERIFY(slowDemo.waitForRequests(1));
        s.onBaseUrlChanged(page.session.server.url());
        s.refreshDemo();
        // settle() waits for the latest lookup, the demo-off answer from the first server.
        page.settle();
        bool everEnabled = s.demoEnabled();
        // Records whether any later change shows demo mode, which would mean the slow answer had
        // been applied.
        connect(&s, &LoginScreenState::changed, this, [&] { everEnabled |= s.demoEnabled(); });
        QTest::qWait(LoginScreenState::kDebounceMs + 200); // the slow answer and the pause
        // The pause armed by the first edit was replaced by the second edit's pause, so the slow
        // server is asked only once.
        QCOMPARE(requestsTo(slowDemo, kBanner), 1);
        QVERIFY2(!everEnabled, "the older lookup's late answer was applied");
        QCOMPARE(s.section(), Section::adminSignIn);
    }

    // --- Attempts -------------------------------------------------------------------------

    void secondSubmit_whileOneRuns_doesNothing()
    {
        Page page;
        LoginScreenState &s = page.open();
        // The 200 ms delay keeps the first attempt running while the second submit and openDemo
        // arrive.
        page.session.server.on("POST", kLogin,
                               FakeAnswer::json(401, R"({"detail": "no"})").delayedBy(200));
        s.submit();
        s.submit();
        s.openDemo();
        QVERIFY(s.busy());
        // openDemo must not start while a sign-in runs; demoBusy stays false and no visitor
        // request is sent.
        QVERIFY(!s.demoBusy());
        page.settle();
        QCOMPARE(requestsTo(page.session.server, kLogin), 1);
        QCOMPARE(requestsTo(page.session.server, kVisitor), 0);
        // A 401 from sign-in maps to the wrong-password text.
        QCOMPARE(s.error(), std::optional<QString>(LoginTexts::wrongPassword));
    }

    void failures_showTheirWords_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<FakeAnswer>("answer");
        // Rows name the action, the server's answer and the expected words; the action suffix "
        // unreachable" switches to an address where nothing listens.
        QTest::addColumn<QString>("text"); // {url}: the trimmed server field

        const QString reach = "Could not reach {url}.\n";
        // Matches the 300 ms deadline that failures_showTheirWords sets, written as 0.3 seconds.
        const QString timedOut = reach + "The server did not answer within 0.3 seconds.";
        const FakeAnswer detail500 = FakeAnswer::json(500, R"({"detail": "Database down"})");
        // For sign-in, 400 and 401 both read as a wrong password; any other status shows the
        // server's detail or "Request failed (status)".
        QTest::newRow("sign in 400")
            << "sign in" << FakeAnswer::json(400, R"({"detail": "LOGIN_BAD_CREDENTIALS"})")
            << LoginTexts::wrongPassword;
        QTest::newRow("sign in 401")
            << "sign in" << FakeAnswer::empty(401) << LoginTexts::wrongPassword;
        QTest::newRow("sign in 500") << "sign in" << detail500 << "Database down";
        QTest::newRow("sign in 500 without detail")
            << "sign in" << FakeAnswer::empty(500) << "Request failed (500)";
        // silence() never answers, so only the deadline ends the attempt.
        QTest::newRow("sign in time-out") << "sign in" << FakeAnswer::silence() << timedOut;
        // The answer is not used here, because the request goes to a port where no server listens.
        QTest::newRow("sign in unreachable")
            << "sign in unreachable" << FakeAnswer()
            << reach + "Could not connect to the server: Connection refused";
        QTest::newRow("sign in malformed") << "sign in" << FakeAnswer::text(200, "text/html", "<p>")
                                           << reach + "The server's reply is not valid JSON.";
        // A code of blanks is refused locally with the enter-code text, and no verify request is
        // sent.
        QTest::newRow("verify blank") << "verify blank" << FakeAnswer() << LoginTexts::enterCode;
        QTest::newRow("verify 400") << "verify" << FakeAnswer::empty(400) << LoginTexts::wrongCode;
        QTest::newRow("verify 401")
            << "verify" << FakeAnswer::json(401, R"({"detail": "bad"})") << LoginTexts::wrongCode;
        QTest::newRow("verify 500") << "verify" << detail500 << "Database down";
        QTest::newRow("verify time-out") << "verify" << FakeAnswer::silence() << timedOut;
        // The visitor session has its own mappings: 503 reads as full and 404 as not a demo
        // server, while other statuses show the detail.
        QTest::newRow("demo 503") << "demo" << FakeAnswer::json(503, R"({"detail": "full"})")
                                  << LoginTexts::demoFull;
        QTest::newRow("demo 404") << "demo" << FakeAnswer::empty(404) << LoginTexts::notDemo;
        QTest::newRow("demo 500") << "demo" << detail500 << "Database down";
        QTest::newRow("demo 400") << "demo" << FakeAnswer::json(400, R"({"detail": "closed"})")
                                  << "closed";
        QTest::newRow("demo unreachable")
            << "demo unreachable" << FakeAnswer()
            << reach + "Could not connect to the server: Connection refused";
    }
    void failures_showTheirWords()
    {
        QFETCH(QString, action);
        QFETCH(FakeAnswer, answer);
        QFETCH(QString, text);
        // Short deadline so time-out rows end quickly; cleanup() resets it.
        ApiClient::setDeadlines({300ms});
        const bool unreachable = action.endsWith(" unreachable");
        // Unreachable rows point the page at an unused local port; all other rows keep the fake
        // server.
        const QString address =
            unreachable ? QStringLiteral("http://127.0.0.1:%1").arg(FakeServer::unusedPort())
                        : QString();
        Page page;
        LoginScreenState &s = page.open();
        // Surrounding blanks are trimmed for the attempt and the error's words alike.
        if (unreachable)
            s.onBaseUrlChanged(QStringLiteral(" ") + address + QStringLiteral("  "));
        FakeServer &server = page.session.server;

        // Verify rows first sign in against the second-step answer, then register the verify
        // answer and check the code.
        if (action.startsWith("verify")) {
            server.on("POST", kLogin, kMfa);
            page.signIn();
            QCOMPARE(s.section(), Section::codeStep);
            server.on("POST", kVerify, answer);
            s.setCodeField(action == "verify blank" ? QStringLiteral("  ")
                                                    : QStringLiteral("123456"));
            s.verify();
        } else if (action.startsWith("sign in")) {
            server.on("POST", kLogin, answer);
            // The fields are left empty; the mapping of the answer is what is under test, not the
            // form.
            s.submit();
        } else {
            server.on("POST", kVisitor, answer);
            s.openDemo();
        }
        page.settle();

        // Expected words use the trimmed address the attempt actually went to.
        const QString url = unreachable ? address : server.url();
        QCOMPARE(s.error(), std::optional<QString>(QString(text).replace("{url}", url)));
        QVERIFY(!s.busy() && !s.demoBusy());
        // No failure may sign the session in.
        QCOMPARE(page.session.state->status(), AuthStatus::signedOut);
        if (action == "verify blank")
            QCOMPARE(requestsTo(server, kVerify), 0);
        if (action.startsWith("verify"))
            QCOMPARE(s.mfaToken(), std::optional<QString>(QStringLiteral("m1")));
    }

    // The code goes to the server that asked for it; the failure's words name the field.
    void codeStep_afterTheFieldChanged_stillVerifiesAtTheFirstServer()
    {
        ApiClient::setDeadlines({300ms});
        Page page;
        LoginScreenState &s = page.open();
        page.session.server.on("POST", kLogin, kMfa);
        // The verify answer never comes, so with the 300 ms deadline the error names an address.
        page.session.server.on("POST", kVerify, FakeAnswer::silence());
        page.signIn();
        FakeServer other;
        // Changing the server field after the second step began must not move the check.
        s.onBaseUrlChanged(other.url());
        s.setCodeField(QStringLiteral("654321"));
        s.verify();
        page.settle();
        QCOMPARE(requestsTo(page.session.server, kVerify), 1);
        QCOMPARE(requestsTo(other, kVerify), 0);
        // Although the request went to the first server, the words name the address now in the
        // field.
        QVERIFY(s.error()->startsWith("Could not reach " + other.url() + ".\n"));
    }

    void nextAttempt_clearsTheError_andBackClearsTheStep()
    {
        Page page;
        LoginScreenState &s = page.open();
        page.session.server.on("POST", kLogin, kMfa);
        page.signIn();
        // A single blank is refused locally with the enter-code text.
        s.setCodeField(QStringLiteral(" "));
        s.verify();
        QCOMPARE(s.error(), std::optional<QString>(LoginTexts::enterCode));
        // Switching mode does not clear the error; only a new attempt or cancelChallenge does.
        s.setAdminMode(true);
        QVERIFY2(s.error(), "a mode link cleared the error");
        s.setCodeField(QStringLiteral("1"));
        // Delayed, so the error is checked while the new attempt is still running.
        page.session.server.on("POST", kVerify, FakeAnswer::empty(401).delayedBy(100));
        s.verify();
        QVERIFY2(!s.error(), "the new attempt kept the old error");
        page.settle();
        // Leaving the code step clears the token, the error and the code, but keeps the e-mail and
        // password.
        s.cancelChallenge();
        QVERIFY(!s.mfaToken() && !s.error());
        QCOMPARE(s.codeField(), QString());
        QCOMPARE(s.emailField(), QStringLiteral("ann@example.com"));
        QCOMPARE(s.passwordField(), QStringLiteral("pw"));
    }

    void closedPage_dropsLateResults()
    {
        Page page;
        page.open();
        // Both answers are delayed, so they arrive after the page state is gone.
        page.session.server.on("POST", kLogin,
                               FakeAnswer::json(401, R"({"detail": "x"})").delayedBy(100));
        page.banner(kDemoOn.delayedBy(100));
        // Starts a sign-in, arms the pause with an edit and asks at once, all before the state is
        // destroyed.
        page.state->submit();
        page.state->onBaseUrlChanged(page.session.server.url());
        page.state->refreshDemo();
        page.state.reset();
        // Three requests are expected: the lookup from open(), the sign-in and the immediate
        // lookup.
        QVERIFY(page.session.server.waitForRequests(3));
        QTest::qWait(LoginScreenState::kDebounceMs + 200);
        // No fourth request appears after the pause, and the late answers arrive without a page to
        // apply them to.
        QCOMPARE(page.session.server.requests().size(), 3); // the pause died with the page
    }
};

// Runs without a widget application; this test drives the state object only.
QTEST_GUILESS_MAIN(LoginScreenStateTest)
#include "login_screen_state_test.moc"
