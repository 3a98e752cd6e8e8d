/*
 * Tests the two-step verification section against a fake server: its state object through status
 * loads, set-up, enabling and disabling, and its widget card for showing each view and copying
 * text. A fixture signs a session in, then routes status answers so that each load takes the next
 * queued answer and the last one repeats. It also collects the section's transient messages in
 * order and replaces the disable confirmation with an answer the test picks. The data-driven state
 * machine test loads, then runs each step in turn, waiting after each until nothing is loading or
 * busy. It then compares the final view, the messages, every POST path and body, and the recovery
 * codes held.
 */
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include "screens/two_sv_section.h"
#include "screens/two_sv_section_state.h"
#include "state/error_words.h"
#include "support/session_fixture.h"
#include "widgets/busy_button.h"
#include "widgets/qr_code_widget.h"

using View = TwoStepVerificationSectionState::View;

namespace {

// Paths the fake server routes by; each POST path reappears at the start of the "path body"
// strings the state machine rows expect.
const QByteArray kStatus = "/api/v1/2sv/status";
const QByteArray kSetup = "/api/v1/2sv/setup";
const QByteArray kEnable = "/api/v1/2sv/enable";
const QByteArray kDisable = "/api/v1/2sv/disable";

// Status body for the case where the server reports the feature switched off.
const QByteArray kOff = R"({"enabled": false})";
// Status body for the case where it is on; its remaining count is what the "integer" row expects
// to see as "8 recovery codes remaining".
const QByteArray kOn = R"({"enabled": true, "recovery_codes_remaining": 8})";
// Not a raw literal: moc takes the "//" of a URI inside one for a comment.
const QByteArray kSetupReply = "{\"secret\": \"JBFHX9CSUMMI2IFV\", \"otpauth_uri\": "
                               "\"otpauth://totp/VELT:ann?secret=JBFHX9CSUMMI2IFV&issuer=VELT\"}";

// Maps each view to a word so that a failing QCOMPARE prints something readable; the empty string
// after the switch is reached only by a value none of the cases names.
QString viewName(View view)
{
    switch (view) {
    case View::loading:
        return QStringLiteral("loading");
    case View::codes:
        return QStringLiteral("codes");
    case View::failed:
        return QStringLiteral("failed");
    case View::on:
        return QStringLiteral("on");
    case View::enrolling:
        return QStringLiteral("enrolling");
    case View::off:
        return QStringLiteral("off");
    }
    return {};
}

using Answers = QList<FakeAnswer>;

// Shorthand so the data rows stay short; it forwards unchanged.
FakeAnswer json(int status, const QByteArray &body)
{
    return FakeAnswer::json(status, body);
}

// Builds an error answer whose JSON "detail" is the given text, pasted in as is, so the text must
// hold no quote or backslash; refusal(409, "Already pending") gives status 409 with body
// {"detail": "Already pending"}.
FakeAnswer refusal(int status, const QByteArray &text)
{
    return FakeAnswer::json(status, R"({"detail": ")" + text + R"("})");
}

// A signed-in session at the fake server and one section state over it; the confirmation
// answers as the test says and every transient message is kept.
struct TwoSvFixture : SessionFixture
{
    // Built last in the constructor, after the session is signed in, and held by pointer so a test
    // can destroy it early while the fixture lives on.
    std::unique_ptr<TwoStepVerificationSectionState> section;
    // Every message the section emits, in order; tests compare the whole list, so an extra or
    // missing message fails.
    QStringList messages;
    // What the fake confirmation does: true runs the continuation, false drops it as if the user
    // cancelled; step() sets it for "disable" and "cancel".
    bool confirmAnswer = true;
    // Number of times the confirmation hook was asked.
    int confirmations = 0;

    // The answers are for status GETs in the order they are asked, and the last one keeps
    // answering every later load.
    explicit TwoSvFixture(const QList<FakeAnswer> &statuses)
    {
        // A stored token makes the bootstrap restore a signed-in session, which the section then
        // works in.
        storeSession();
        // run() waits for the bootstrap to finish before the section exists.
        run(state->bootstrap());
        // Done after the restore, so what the section sends is not mixed with the restore's
        // traffic or routes.
        server.clear();
        // A lasting route added later would go before the once-routes: add it first.
        server.on("GET", kStatus, statuses.last());
        // The loop stops one short of the end: with {off, on}, off is added once and on stays as
        // the lasting answer, so the first load reads off and every reload reads on.
        for (qsizetype i = 0; i + 1 < statuses.size(); ++i)
            server.once("GET", kStatus, statuses[i]);
        section = std::make_unique<TwoStepVerificationSectionState>(*state);
        // Messages land in the fixture's list in emission order.
        QObject::connect(section.get(), &TwoStepVerificationSectionState::message,
                         [this](const QString &m) { messages << m; });
        // Any confirmation other than the disable one fails the test on the two QCOMPAREs, and the
        // continuation runs only when confirmAnswer is true.
        section->setConfirm([this](const QString &title, const QString &question,
                                   std::function<void()> onConfirmed) {
            ++confirmations;
            QCOMPARE(title, TwoSvTexts::disableTitle);
            QCOMPARE(question, TwoSvTexts::disableQuestion);
            if (confirmAnswer)
                onConfirmed();
        });
    }

    // Polls for up to 5000 ms, processing events, until neither a load nor an action runs; it
    // returns false on timeout, and callers wrap it in QVERIFY.
    bool settle()
    {
        return QTest::qWaitFor([this] { return !section->loading() && !section->busy(); }, 5000);
    }

    // Keeps only the POSTs, in the order they reached the server, so status GETs don't disturb the
    // comparison.
    QList<RecordedRequest> posts() const
    {
        QList<RecordedRequest> out;
        for (const RecordedRequest &r : server.requests())
            if (r.method == "POST")
                out << r;
        return out;
    }

    // Counts requests to the status path whatever their method.
    int statusLoads() const
    {
        int n = 0;
        for (const RecordedRequest &r : server.requests())
            n += r.path == kStatus ? 1 : 0;
        return n;
    }

    // "setup", "enable:<typed code>", "disable:<typed code>", "cancel:<typed code>", "retry".
    void step(const QString &command)
    {
        // The verb is the text before the first colon; a command without a colon is all verb with
        // nothing typed.
        const QString verb = command.section(QLatin1Char(':'), 0, 0);
        // Everything after the first colon, spaces kept: "enable: 000000 " gives " 000000 ", so
        // trimming is left to the section under test.
        const QString typed = command.section(QLatin1Char(':'), 1);
        if (verb == QLatin1String("setup")) {
            section->setup();
        } else if (verb == QLatin1String("enable")) {
            section->setEnableCode(typed);
            section->enable();
        } else if (verb == QLatin1String("disable") || verb == QLatin1String("cancel")) {
            // "cancel" goes through the same disable path with the confirmation answering no, so
            // the question is asked but nothing is sent.
            confirmAnswer = verb == QLatin1String("disable");
            section->setDisableCode(typed);
            section->disable();
        } else if (verb == QLatin1String("retry")) {
            // A retry is simply another status load.
            section->load();
        } else {
            // QFAIL returns only from this helper; the failure is still recorded for the current
            // row.
            QFAIL(qPrintable("unknown step " + command));
        }
    }
};

} // namespace

// Each slot builds its own fixture, so no server route or section state carries over between tests
// or rows.
class TwoSvSectionTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void stateMachine_data()
    {
        QTest::addColumn<QList<FakeAnswer>>("statuses"); // in order; the last one repeats
        QTest::addColumn<FakeAnswer>("setupAnswer");
        QTest::addColumn<FakeAnswer>("enableAnswer");
        QTest::addColumn<FakeAnswer>("disableAnswer");
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QString>("view");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<QByteArrayList>("posts"); // "path body" of each POST
        QTest::addColumn<QStringList>("codes");    // "<none>" when no codes are held

        // A set-up reply with both a secret and an otpauth URI, which opens enrolment.
        const FakeAnswer setup = json(200, kSetupReply);
        // The third code is a JSON number; the rows that expect codes list it as "42", so a number
        // is read as its text.
        const FakeAnswer codes = json(200, R"({"recovery_codes": ["a1b2-c3d4", "e5f6-a7b8", 42]})");
        // A 204 with no body is enough for a successful disable.
        const FakeAnswer ok = FakeAnswer::empty(204);
        // recoveryCodes() is optional; value_or turns "none held" into this single word, so it
        // stays distinct from an empty list.
        const QStringList none{QStringLiteral("<none>")};
        // The set-up POST carries the body "null".
        const QByteArray setupPost = "/api/v1/2sv/setup null";
        // A 403 shows this fixed text instead of the server's detail: in "set-up refused" the
        // detail "no" never appears.
        const QString permission = PatternTexts::permission;

        // No steps: only the first load runs, and nothing is posted or said.
        QTest::newRow("not enrolled")
            << Answers{json(200, kOff)} << setup << codes << ok << QStringList() << "off"
            << QStringList() << QByteArrayList() << none;
        // Only a JSON true counts as on; the string "true" reads as off.
        QTest::newRow("enabled is text, not true")
            << Answers{json(200, R"({"enabled": "true"})")} << setup << codes << ok << QStringList()
            << "off" << QStringList() << QByteArrayList() << none;
        // The plain on case, with no messages and no codes held.
        QTest::newRow("enabled") << Answers{json(200, kOn)} << setup << codes << ok << QStringList()
                                 << "on" << QStringList() << QByteArrayList() << none;
        // A refused first load ends in the failed view and adds no message.
        QTest::newRow("status refused as a demo visitor")
            << Answers{refusal(403, "demo")} << setup << codes << ok << QStringList() << "failed"
            << QStringList() << QByteArrayList() << none;
        // Set-up alone moves to enrolling without any message.
        QTest::newRow("setting up")
            << Answers{json(200, kOff)} << setup << codes << ok << QStringList{"setup"}
            << "enrolling" << QStringList() << QByteArrayList{setupPost} << none;
        // A refused set-up stays off and says the permission text.
        QTest::newRow("set-up refused")
            << Answers{json(200, kOff)} << refusal(403, "no") << codes << ok << QStringList{"setup"}
            << "off" << QStringList{permission} << QByteArrayList{setupPost} << none;
        // Any other refusal stays off and says the server's detail word for word.
        QTest::newRow("set-up fails with its detail")
            << Answers{json(200, kOff)} << refusal(409, "Already pending") << codes << ok
            << QStringList{"setup"} << "off" << QStringList{"Already pending"}
            << QByteArrayList{setupPost} << none;
        // Two typed spaces trim to nothing: no enable POST is sent, the prompt to enter a code is
        // said, and enrolment stays open.
        QTest::newRow("blank code sends nothing")
            << Answers{json(200, kOff)} << setup << codes << ok << QStringList{"setup", "enable:  "}
            << "enrolling" << QStringList{TwoSvTexts::enterCode} << QByteArrayList{setupPost}
            << none;
        // The code " 000000 " is trimmed before it is sent, and a 400 reads as an invalid code.
        QTest::newRow("wrong code 400")
            << Answers{json(200, kOff)} << setup << refusal(400, "Invalid code") << ok
            << QStringList{"setup", "enable: 000000 "} << "enrolling"
            << QStringList{TwoSvTexts::invalidCode}
            << QByteArrayList{setupPost, R"(/api/v1/2sv/enable {"code":"000000"})"} << none;
        // A 401 is read as an invalid code too, the same as a 400.
        QTest::newRow("wrong code 401")
            << Answers{json(200, kOff)} << setup << refusal(401, "Invalid code") << ok
            << QStringList{"setup", "enable:000000"} << "enrolling"
            << QStringList{TwoSvTexts::invalidCode}
            << QByteArrayList{setupPost, R"(/api/v1/2sv/enable {"code":"000000"})"} << none;
        // A 403 on enabling says the permission text and keeps enrolment open.
        QTest::newRow("enabling refused")
            << Answers{json(200, kOff)} << setup << refusal(403, "no") << ok
            << QStringList{"setup", "enable:123456"} << "enrolling" << QStringList{permission}
            << QByteArrayList{setupPost, R"(/api/v1/2sv/enable {"code":"123456"})"} << none;
        // Two status answers: the first load reads off, the reload after enabling reads on, yet
        // the view is "codes" while the new codes are held.
        QTest::newRow("enabled with codes shown")
            << Answers{json(200, kOff), json(200, kOn)} << setup << codes << ok
            << QStringList{"setup", "enable:123456"} << "codes" << QStringList()
            << QByteArrayList{setupPost, R"(/api/v1/2sv/enable {"code":"123456"})"}
            << QStringList{"a1b2-c3d4", "e5f6-a7b8", "42"};
        // A reply with no "recovery_codes" still opens the codes view, with an empty list held
        // rather than none.
        QTest::newRow("enabled without codes in the reply")
            << Answers{json(200, kOff), json(200, kOn)} << setup << json(200, R"({"ok": true})")
            << ok << QStringList{"setup", "enable:123456"} << "codes" << QStringList()
            << QByteArrayList{setupPost, R"(/api/v1/2sv/enable {"code":"123456"})"}
            << QStringList();
        // The codes are shown once: a failed status reload must not hide them.
        QTest::newRow("codes stay when the reload fails")
            << Answers{json(200, kOff), refusal(500, "Status down")} << setup << codes << ok
            << QStringList{"setup", "enable:123456"} << "codes" << QStringList()
            << QByteArrayList{setupPost, R"(/api/v1/2sv/enable {"code":"123456"})"}
            << QStringList{"a1b2-c3d4", "e5f6-a7b8", "42"};
        // The server has switched it on: the status is read again even without readable codes.
        QTest::newRow("unreadable codes still reload the status")
            << Answers{json(200, kOff), json(200, kOn)} << setup
            << json(200, R"({"recovery_codes": "a1b2"})") << ok
            << QStringList{"setup", "enable:123456"} << "on"
            << QStringList{"The server's reply has an unexpected shape: \"recovery_codes\" must "
                           "be a JSON array."}
            << QByteArrayList{setupPost, R"(/api/v1/2sv/enable {"code":"123456"})"} << none;
        // An empty disable code is sent as JSON null; the confirmed disable reloads the status,
        // which now reads off.
        QTest::newRow("disable with an empty code sends null")
            << Answers{json(200, kOn), json(200, kOff)} << setup << codes << ok
            << QStringList{"disable:"} << "off" << QStringList{TwoSvTexts::disabled}
            << QByteArrayList{R"(/api/v1/2sv/disable {"code":null})"} << none;
        // The typed " a1b2-c3d4 " is trimmed before it is sent, so a recovery code is accepted in
        // the code field.
        QTest::newRow("disable with a trimmed recovery code")
            << Answers{json(200, kOn), json(200, kOff)} << setup << codes << ok
            << QStringList{"disable: a1b2-c3d4 "} << "off" << QStringList{TwoSvTexts::disabled}
            << QByteArrayList{R"(/api/v1/2sv/disable {"code":"a1b2-c3d4"})"} << none;
        // Cancelling at the confirmation sends nothing and leaves the view on.
        QTest::newRow("disable cancelled sends nothing")
            << Answers{json(200, kOn)} << setup << codes << ok << QStringList{"cancel:123456"}
            << "on" << QStringList() << QByteArrayList() << none;
        // A 401 on disabling says the invalid-code text and leaves the view on.
        QTest::newRow("disable with a wrong code")
            << Answers{json(200, kOn)} << setup << codes << refusal(401, "Bad code")
            << QStringList{"disable:999999"} << "on" << QStringList{TwoSvTexts::invalidCode}
            << QByteArrayList{R"(/api/v1/2sv/disable {"code":"999999"})"} << none;
        // A 403 on disabling says the permission text instead of the detail "demo".
        QTest::newRow("disable refused as a demo visitor")
            << Answers{json(200, kOn)} << setup << codes << refusal(403, "demo")
            << QStringList{"disable:123456"} << "on" << QStringList{permission}
            << QByteArrayList{R"(/api/v1/2sv/disable {"code":"123456"})"} << none;
        // The first load fails with a 500, then the retry gets the lasting on answer; a failed
        // load shows in the view, not as a message.
        QTest::newRow("retry after a failed status")
            << Answers{refusal(500, "Busy"), json(200, kOn)} << setup << codes << ok
            << QStringList{"retry"} << "on" << QStringList() << QByteArrayList() << none;
    }
    // Each row's POST answers are lasting routes, so a repeated action would get the same reply.
    void stateMachine()
    {
        QFETCH(QList<FakeAnswer>, statuses);
        QFETCH(FakeAnswer, setupAnswer);
        QFETCH(FakeAnswer, enableAnswer);
        QFETCH(FakeAnswer, disableAnswer);
        QFETCH(QStringList, steps);
        QFETCH(QString, view);
        QFETCH(QStringList, messages);
        QFETCH(QByteArrayList, posts);
        QFETCH(QStringList, codes);

        TwoSvFixture f(statuses);
        f.server.on("POST", kSetup, setupAnswer);
        f.server.on("POST", kEnable, enableAnswer);
        f.server.on("POST", kDisable, disableAnswer);
        // The state starts in the loading view before anything is sent.
        QCOMPARE(viewName(f.section->view()), QStringLiteral("loading"));
        // load() sends the first status request.
        f.section->load();
        QVERIFY(f.settle());
        for (const QString &s : steps) {
            f.step(s);
            QVERIFY2(f.settle(), qPrintable("step did not end: " + s));
        }

        QCOMPARE(viewName(f.section->view()), view);
        QCOMPARE(f.messages, messages);
        // Each POST is reduced to "path body", e.g. "/api/v1/2sv/setup null".
        QByteArrayList sent;
        for (const RecordedRequest &r : f.posts())
            sent << r.path + ' ' + r.body;
        QCOMPARE(sent, posts);
        QCOMPARE(f.section->recoveryCodes().value_or(QStringList{"<none>"}), codes);
    }

    // A 403 shows the permission text, other statuses show their detail, and an answer without a
    // detail falls back to "Request failed (502)".
    void failedStatus_showsItsWords_data()
    {
        QTest::addColumn<FakeAnswer>("answer");
        QTest::addColumn<QString>("error");
        QTest::newRow("403 as the permission text")
            << refusal(403, "Demo visitors may not") << PatternTexts::permission;
        QTest::newRow("404 by its detail") << refusal(404, "Not Found") << "Not Found";
        QTest::newRow("500 by its detail") << refusal(500, "Boom") << "Boom";
        QTest::newRow("no detail") << FakeAnswer::empty(502) << "Request failed (502)";
    }
    // The error is optional; value_or turns "no error" into an empty string, which never matches a
    // row.
    void failedStatus_showsItsWords()
    {
        QFETCH(FakeAnswer, answer);
        QFETCH(QString, error);
        TwoSvFixture f(Answers{answer});
        f.section->load();
        QVERIFY(f.settle());
        QCOMPARE(viewName(f.section->view()), QStringLiteral("failed"));
        QCOMPARE(f.section->error().value_or(QString()), error);
    }

    // An integer is shown as is, a missing or null count shows 0, and the string "3" is read as
    // the number 3.
    void remaining_asTheServerWroteIt_data()
    {
        QTest::addColumn<QByteArray>("status");
        QTest::addColumn<QString>("line");
        QTest::newRow("integer") << QByteArray(kOn) << "8 recovery codes remaining";
        QTest::newRow("absent") << QByteArray(R"({"enabled": true})")
                                << "0 recovery codes remaining";
        QTest::newRow("null") << QByteArray(
                                     R"({"enabled": true, "recovery_codes_remaining": null})")
                              << "0 recovery codes remaining";
        QTest::newRow("text") << QByteArray(R"({"enabled": true, "recovery_codes_remaining": "3"})")
                              << "3 recovery codes remaining";
    }
    void remaining_asTheServerWroteIt()
    {
        QFETCH(QByteArray, status);
        QFETCH(QString, line);
        TwoSvFixture f(Answers{json(200, status)});
        f.section->load();
        QVERIFY(f.settle());
        QCOMPARE(f.section->remainingText(), line);
    }

    // A set-up reply with a null secret and no URI still opens enrolment, holding empty strings
    // rather than no value.
    void setupWithoutValues_opensEnrolmentWithEmptyTexts()
    {
        TwoSvFixture f(Answers{json(200, kOff)});
        f.server.on("POST", kSetup, json(200, R"({"secret": null})"));
        f.section->load();
        QVERIFY(f.settle());
        // Typed before set-up, so the test can see the new enrolment clear it.
        f.section->setEnableCode(QStringLiteral("111"));
        f.step(QStringLiteral("setup"));
        QVERIFY(f.settle());
        QCOMPARE(viewName(f.section->view()), QStringLiteral("enrolling"));
        QCOMPARE(f.section->secret(), std::optional<QString>(QString()));
        QCOMPARE(f.section->otpauthUri(), std::optional<QString>(QString()));
        QCOMPARE(f.section->enableCode(), QString()); // a new enrolment starts with a clear field
    }

    // A rejected code keeps the secret, the URI and the typed code, so the user can correct the
    // code without starting over.
    void failedEnabling_keepsTheEnrolmentAndTheCode()
    {
        TwoSvFixture f(Answers{json(200, kOff)});
        f.server.on("POST", kSetup, json(200, kSetupReply));
        f.server.on("POST", kEnable, refusal(400, "Invalid code"));
        f.section->load();
        QVERIFY(f.settle());
        f.step(QStringLiteral("setup"));
        QVERIFY(f.settle());
        const auto uri = f.section->otpauthUri();
        f.step(QStringLiteral("enable:654321"));
        QVERIFY(f.settle());
        QCOMPARE(f.section->otpauthUri(), uri);
        QCOMPARE(f.section->secret(), std::optional<QString>("JBFHX9CSUMMI2IFV"));
        QCOMPARE(f.section->enableCode(), QStringLiteral("654321"));
    }

    // After success the secret, the URI and the typed code are all dropped.
    void successfulEnabling_forgetsTheSecret()
    {
        TwoSvFixture f(Answers{json(200, kOff), json(200, kOn)});
        f.server.on("POST", kSetup, json(200, kSetupReply));
        f.server.on("POST", kEnable, json(200, R"({"recovery_codes": ["x"]})"));
        f.section->load();
        QVERIFY(f.settle());
        f.step(QStringLiteral("setup"));
        QVERIFY(f.settle());
        f.step(QStringLiteral("enable:123456"));
        QVERIFY(f.settle());
        QVERIFY(!f.section->secret());
        QVERIFY(!f.section->otpauthUri());
        QCOMPARE(f.section->enableCode(), QString());
        // Two loads: the first one, plus the reload after enabling, which reads on.
        QCOMPARE(f.statusLoads(), 2);
        QVERIFY(f.section->isEnabled());
    }

    // The enable reply is held back 200 ms, so the second enable() comes while busy() still
    // reports enable.
    void secondEnable_whileOneRuns_sendsNothing()
    {
        TwoSvFixture f(Answers{json(200, kOff), json(200, kOn)});
        f.server.on("POST", kSetup, json(200, kSetupReply));
        f.server.on("POST", kEnable, json(200, R"({"recovery_codes": []})").delayedBy(200));
        f.section->load();
        QVERIFY(f.settle());
        f.step(QStringLiteral("setup"));
        QVERIFY(f.settle());
        f.step(QStringLiteral("enable:123456"));
        QVERIFY(f.section->busy() == TwoStepVerificationSectionState::Action::enable);
        f.section->enable(); // Enter pressed again
        QVERIFY(f.settle());
        // Two POSTs, set-up and a single enable, so the repeat was refused while busy.
        QCOMPARE(f.posts().size(), 2);
    }

    // The status reply is held back 150 ms, and the section is destroyed before it comes.
    void closedSection_ignoresLateReplies()
    {
        TwoSvFixture f(Answers{json(200, kOff).delayedBy(150)});
        f.section->load();
        f.section.reset();
        // Confirms the request went out before the section was destroyed.
        QVERIFY(f.server.waitForRequests(1));
        // 300 ms covers the 150 ms delay; the test passes if the late reply is handled without
        // reaching the destroyed section.
        QTest::qWait(300); // the reply arrives and must reach nobody
    }

    // Codes are joined with "\n" and no newline after the last; an empty list copies an empty
    // string.
    void copy_putsTheTextOnTheClipboard_data()
    {
        QTest::addColumn<QStringList>("codes");
        QTest::addColumn<QString>("clipboard");
        QTest::newRow("codes one per line, none after the last")
            << QStringList{"a1b2", "c3d4", "e5f6"} << "a1b2\nc3d4\ne5f6";
        QTest::newRow("no codes") << QStringList() << "";
    }
    void copy_putsTheTextOnTheClipboard()
    {
        QFETCH(QStringList, codes);
        QFETCH(QString, clipboard);
        // Status reads off for the first load and on for the reload after enabling.
        TwoSvFixture f(Answers{json(200, kOff), json(200, kOn)});
        f.server.on("POST", kSetup, json(200, kSetupReply));
        // The enable reply is built from the row's codes, so an empty row gives "recovery_codes":
        // [].
        Json reply = Json::object();
        reply["recovery_codes"] = Json::array();
        for (const QString &c : codes)
            reply["recovery_codes"].push_back(toStd(c));
        f.server.on("POST", kEnable, FakeAnswer::jsonValue(200, reply));

        // The card builds and owns its own state over the shared application state, separate from
        // the fixture's section.
        TwoStepVerificationSection card(*f.state);
        // The card's own state: its copy buttons read the codes held there.
        card.show();
        // Showing the card starts its first load; this waits for that load to end.
        QVERIFY(QTest::qWaitFor([&] { return !card.state()->loading(); }, 5000));
        card.state()->setup();
        QVERIFY(QTest::qWaitFor([&] { return card.enrolmentView()->isVisible(); }, 5000));
        // Seeded with other text, so a click that copied nothing would leave "before" and fail.
        QGuiApplication::clipboard()->setText(QStringLiteral("before"));
        QTest::mouseClick(static_cast<QWidget *>(card.copySecretButton()), Qt::LeftButton);
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("JBFHX9CSUMMI2IFV"));

        // The code goes into the field and into the state before the enable button is clicked.
        card.enableField()->setText(QStringLiteral("123456"));
        card.state()->setEnableCode(QStringLiteral("123456"));
        QTest::mouseClick(card.enableButton(), Qt::LeftButton);
        QVERIFY(QTest::qWaitFor([&] { return card.codesView()->isVisible(); }, 5000));
        // Created after enabling, so it counts only the copy button's message.
        QSignalSpy said(card.state(), &TwoStepVerificationSectionState::message);
        QTest::mouseClick(static_cast<QWidget *>(card.copyAllButton()), Qt::LeftButton);
        QCOMPARE(QGuiApplication::clipboard()->text(), clipboard);
        QCOMPARE(said.size(), 1);
        QCOMPARE(said.first().first().toString(),
                 QStringLiteral("Recovery codes copied to clipboard."));
    }

    // Set-up is held back 100 ms so the button's busy, disabled state can be seen right after the
    // click.
    void card_showsTheViewOfItsState()
    {
        TwoSvFixture f(Answers{json(200, kOff), json(200, kOn)});
        f.server.on("POST", kSetup, json(200, kSetupReply).delayedBy(100));
        TwoStepVerificationSection card(*f.state);
        card.resize(640, 900);
        card.show();
        // The loading view shows before the first status reply arrives.
        QVERIFY(card.stateView()->isVisible()); // loading before the first reply
        QVERIFY(QTest::qWaitFor([&] { return card.offView()->isVisible(); }, 5000));
        QVERIFY(!card.onView()->isVisible());

        QTest::mouseClick(card.setupButton(), Qt::LeftButton);
        QVERIFY(card.setupButton()->isBusy());
        QVERIFY(!card.setupButton()->isEnabled());
        QVERIFY(QTest::qWaitFor([&] { return card.enrolmentView()->isVisible(); }, 5000));
        QVERIFY(!card.offView()->isVisible());
        QCOMPARE(card.secretView()->text(), QStringLiteral("JBFHX9CSUMMI2IFV"));
        QCOMPARE(card.qrCode()->text(),
                 QStringLiteral("otpauth://totp/VELT:ann?secret=JBFHX9CSUMMI2IFV&issuer=VELT"));
        // Plain text keeps the secret from ever being read as markup.
        QCOMPARE(card.secretView()->textFormat(), Qt::PlainText);
        QCOMPARE(card.enableField()->placeholderText(), QStringLiteral("123456"));
    }
};

// A widget test: QTEST_MAIN creates the application object the card and the clipboard need.
QTEST_MAIN(TwoSvSectionTest)
#include "two_sv_section_test.moc"
