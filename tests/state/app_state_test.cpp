/*
 * Tests the application state's session life against a fake server: bootstrap from the settings
 * file and the credential store, login with and without a second step, visitor login, organisation
 * choice, theme toggling and logout, plus the API client it exposes. Each test builds a fresh
 * Session fixture that holds the state, the fake server, the settings storage, the credential
 * store and a counter of change notifications. run() waits for an asynchronous operation and
 * returns its result. Most tests compare the counter to show that an operation notifies once when
 * it changes something and not at all when it fails or is cut short.
 */
#include <QTest>

#include "support/failure_names.h"
#include "support/session_fixture.h"

using Session = SessionFixture;

class AppStateTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // Both client deadlines are 2000 ms for every test, which bounds the wait for the
        // unreachable-server row.
        ApiClient::setDeadlines({std::chrono::milliseconds(2000), std::chrono::milliseconds(2000)});
    }

    // Before any bootstrap: status unknown, the default address, dark theme, no token, no
    // organisations and no current one.
    void initialState_isUnknownDarkDefaultAddress()
    {
        Session s;
        QCOMPARE(s.state->status(), AuthStatus::unknown);
        QCOMPARE(s.state->baseUrl(), AppState::defaultServerUrl());
        QCOMPARE(s.state->themeMode(), ThemeMode::dark);
        QCOMPARE(s.state->token(), std::nullopt);
        QVERIFY(s.state->organisations().isEmpty());
        QCOMPARE(s.state->currentOrganisation(), nullptr);
    }

    // With no stored token, the bootstrap signs out at once without a request and notifies exactly
    // once.
    void bootstrap_withoutToken_signsOutWithoutRequest()
    {
        Session s;
        QVERIFY(s.run(s.state->bootstrap()).ok());
        QCOMPARE(s.state->status(), AuthStatus::signedOut);
        QCOMPARE(s.changes->count(), 1);
        QCOMPARE(s.server.requests().size(), 0);
        QCOMPARE(s.state->baseUrl(), AppState::defaultServerUrl());
    }

    // preferred organisation id in the file → the current one after the restore.
    void bootstrap_withToken_restoresSession_data()
    {
        // "o2" is shared by two organisations and the first one wins; "gone" matches none; "O1"
        // differs only in case and is not matched, so both fall back to the first.
        QTest::addColumn<QString>("preferred");
        QTest::addColumn<QString>("currentName");
        QTest::newRow("no preference: first") << QString() << "One";
        QTest::newRow("stored preference, two share it: the first") << "o2"
                                                                    << "Two";
        QTest::newRow("stale preference: first") << "gone"
                                                 << "One";
        QTest::newRow("not matched loosely") << "O1"
                                             << "One";
    }
    void bootstrap_withToken_restoresSession()
    {
        QFETCH(QString, preferred);
        QFETCH(QString, currentName);
        Json extra = Json::object();
        // A null QString means no preference, so no key is written at all, unlike an empty id.
        if (!preferred.isNull())
            extra["current_org_id"] = toStd(preferred);
        Session s;
        s.storeSession(QStringLiteral("tok-1"), extra);

        QVERIFY(s.run(s.state->bootstrap()).ok());

        // The restore makes exactly the fixture's expected requests, each one carrying the stored
        // token.
        QCOMPARE(s.requestedPaths(), Session::kRestoreRequests);
        for (const RecordedRequest &r : s.server.requests())
            QCOMPARE(r.header("authorization"), QByteArray("Bearer tok-1"));
        QCOMPARE(s.state->status(), AuthStatus::signedIn);
        QCOMPARE(s.changes->count(), 1);
        QCOMPARE(s.state->token(), std::optional(QStringLiteral("tok-1")));
        QVERIFY(s.state->user());
        QCOMPARE(s.state->user()->email, QStringLiteral("ann@example.com"));
        QCOMPARE(s.state->serverVersion(), std::optional(QStringLiteral("1.4.2")));
        QCOMPARE(s.state->organisations().size(), 3);
        QCOMPARE(s.currentName(), currentName);
        // The current organisation is one of the list itself, not a copy.
        const Organisation *current = s.state->currentOrganisation();
        QVERIFY(current >= &s.state->organisations().front() &&
                current <= &s.state->organisations().back());
        // A stale preference is not rewritten until the user switches.
        if (!preferred.isNull())
            QCOMPARE(s.setting("current_org_id"), preferred);
    }

    // Any failure during the restore, even a non-JSON user reply or an unreachable server, ends
    // signed out with the token deleted.
    void bootstrap_restoreFails_forgetsToken_data()
    {
        QTest::addColumn<bool>("unreachable");
        QTest::addColumn<QByteArray>("failingPath");
        QTest::addColumn<FakeAnswer>("answer");
        QTest::newRow("token rejected")
            << false << QByteArray("/api/v1/users/me")
            << FakeAnswer::json(401, R"({"detail": "Could not validate credentials"})");
        QTest::newRow("organisations fail")
            << false << QByteArray("/api/v1/organisations/") << FakeAnswer::json(500, "{}");
        QTest::newRow("malformed user") << false << QByteArray("/api/v1/users/me")
                                        << FakeAnswer::text(200, "text/html", "<html>");
        // This row has no route and no answer; its address is changed instead.
        QTest::newRow("server unreachable") << true << QByteArray() << FakeAnswer();
    }
    void bootstrap_restoreFails_forgetsToken()
    {
        QFETCH(bool, unreachable);
        QFETCH(QByteArray, failingPath);
        QFETCH(FakeAnswer, answer);
        Session s;
        if (unreachable) {
            Json settings = Json::object();
            // A port with nothing listening, so the request fails without a reply.
            settings["base_url"] =
                toStd(QStringLiteral("http://127.0.0.1:%1").arg(FakeServer::unusedPort()));
            s.writeSettings(settings);
        } else {
            s.writeSettings(s.serverSettings());
            s.server.on("GET", failingPath, answer);
        }
        s.credentials.setStoredToken(QStringLiteral("stale"));

        // The bootstrap still reports success; the failure shows only as the signed-out status.
        QVERIFY(s.run(s.state->bootstrap()).ok());

        QCOMPARE(s.state->status(), AuthStatus::signedOut);
        QCOMPARE(s.changes->count(), 1);
        QCOMPARE(s.state->token(), std::nullopt);
        QCOMPARE(s.credentials.storedToken(), std::nullopt);
        // The stale token is deleted exactly once.
        QCOMPARE(s.credentials.deleteCount(), 1);
    }

    // A credential store that can't be read counts as no token: signed out, no request sent.
    void bootstrap_unreadableCredentialStore_countsAsNoToken()
    {
        Session s;
        s.storeSession();
        s.credentials.setReadFails(true);
        QVERIFY(s.run(s.state->bootstrap()).ok());
        QCOMPARE(s.state->status(), AuthStatus::signedOut);
        QCOMPARE(s.server.requests().size(), 0);
        QCOMPARE(s.changes->count(), 1);
    }

    // A token left in the settings file is moved to the credential store and removed from the
    // file, while unknown keys such as "unknown" stay.
    void bootstrap_tokenInSettingsFile_movesToCredentialStore()
    {
        Session s;
        Json extra = Json::object();
        extra["access_token"] = "legacy-tok";
        extra["unknown"] = 5;
        s.writeSettings(s.serverSettings(extra));

        QVERIFY(s.run(s.state->bootstrap()).ok());

        QCOMPARE(s.credentials.storedToken(), std::optional(QStringLiteral("legacy-tok")));
        const Json file = s.settingsFile();
        QVERIFY2(!file.contains("access_token"), file.dump().c_str());
        QCOMPARE(file.value("unknown", 0), 5);
        QCOMPARE(s.state->status(), AuthStatus::signedIn);
        QCOMPARE(s.server.lastRequest().header("authorization"), QByteArray("Bearer legacy-tok"));
        QCOMPARE(s.changes->count(), 1);
    }

    void bootstrap_storedValues_data()
    {
        QTest::addColumn<QByteArray>("settings");
        QTest::addColumn<QString>("baseUrl");
        QTest::addColumn<ThemeMode>("theme");
        const QString fallback = AppState::defaultServerUrl();
        QTest::newRow("no file") << QByteArray() << fallback << ThemeMode::dark;
        // An empty address is kept as is, not replaced by the default.
        QTest::newRow("empty address kept")
            << QByteArray(R"({"base_url": ""})") << QString("") << ThemeMode::dark;
        // The address is kept with its spaces; only login trims.
        QTest::newRow("address not trimmed")
            << QByteArray("{\"base_url\": \" http://h \"}") << " http://h " << ThemeMode::dark;
        // A non-text address falls back to the default.
        QTest::newRow("address not text")
            << QByteArray(R"({"base_url": 8000})") << fallback << ThemeMode::dark;
        QTest::newRow("light") << QByteArray(R"({"theme_mode": "light"})") << fallback
                               << ThemeMode::light;
        // Only the exact "light" gives the light theme; "Light" stays dark.
        QTest::newRow("Light is dark")
            << QByteArray(R"({"theme_mode": "Light"})") << fallback << ThemeMode::dark;
        QTest::newRow("theme not text")
            << QByteArray(R"({"theme_mode": true})") << fallback << ThemeMode::dark;
        // A file that isn't JSON gives defaults and still one notification.
        QTest::newRow("damaged file") << QByteArray("{not json") << fallback << ThemeMode::dark;
    }
    void bootstrap_storedValues()
    {
        QFETCH(QByteArray, settings);
        QFETCH(QString, baseUrl);
        QFETCH(ThemeMode, theme);
        Session s;
        if (!settings.isEmpty())
            s.writeSettingsBytes(settings);
        QVERIFY(s.run(s.state->bootstrap()).ok());
        QCOMPARE(s.state->baseUrl(), baseUrl);
        QCOMPARE(s.state->themeMode(), theme);
        QCOMPARE(s.changes->count(), 1);
    }

    // Anything other than exactly "light", including no value, reads as dark.
    void parseThemeMode_onlyExactLight()
    {
        QCOMPARE(AppState::parseThemeMode(QStringLiteral("light")), ThemeMode::light);
        QCOMPARE(AppState::parseThemeMode(QStringLiteral("LIGHT")), ThemeMode::dark);
        QCOMPARE(AppState::parseThemeMode(QStringLiteral("light ")), ThemeMode::dark);
        QCOMPARE(AppState::parseThemeMode(std::nullopt), ThemeMode::dark);
    }

    // The address is trimmed of spaces and a tab before it is kept and saved, while the password
    // is sent untouched.
    void login_success_savesThenSignsIn()
    {
        Session s;
        s.server.on("POST", "/api/v1/login/access-token",
                    FakeAnswer::json(200, R"({"access_token": "new-tok"})"));
        s.run(s.state->bootstrap());
        s.changes->clear();

        auto r =
            s.run(s.state->login(QStringLiteral("ann@example.com"), QStringLiteral(" pw "),
                                 QStringLiteral("  ") + s.server.url() + QStringLiteral("\t")));

        // failureName gives "no failure" when there is no error.
        QCOMPARE(failureName(r.error()), QStringLiteral("no failure"));
        // No value means no second step was needed.
        QCOMPARE(r.value(), std::nullopt);
        QCOMPARE(s.state->status(), AuthStatus::signedIn);
        QCOMPARE(s.changes->count(), 1);
        QCOMPARE(s.state->baseUrl(), s.server.url());
        QCOMPARE(s.setting("base_url"), s.server.url());
        QCOMPARE(s.credentials.storedToken(), std::optional(QStringLiteral("new-tok")));
        // The password goes as typed.
        QVERIFY(s.server.requests().front().body.contains("password=+pw+"));
        QCOMPARE(s.server.lastRequest().header("authorization"), QByteArray("Bearer new-tok"));
    }

    // After switching to the second organisation and logging out, a new login still picks the
    // first.
    void login_afterSwitch_prefersFirstOrganisation()
    {
        Session s;
        s.storeSession();
        s.server.on("POST", "/api/v1/login/access-token",
                    FakeAnswer::json(200, R"({"access_token": "tok-2"})"));
        s.run(s.state->bootstrap());
        s.run(s.state->selectOrganisation(s.state->organisations().at(1)));
        s.run(s.state->logout());

        QVERIFY(s.run(s.state->login("a", "b", s.server.url())).ok());

        // "o1" is the first organisation's id.
        QCOMPARE(s.currentId(), QStringLiteral("o1"));
        // The stored choice still decides the next start.
        QCOMPARE(s.setting("current_org_id"), QStringLiteral("o2"));
    }

    // When a second step is required, login returns its token and keeps the trimmed address in
    // memory only: no notification, no credential write, no saved address.
    void login_needsSecondStep_recordsAddressOnly()
    {
        Session s;
        s.server.on("POST", "/api/v1/login/access-token",
                    FakeAnswer::json(200, R"({"mfa_required": true, "mfa_token": "once"})"));
        s.server.on("POST", "/api/v1/login/2sv-verify",
                    FakeAnswer::json(200, R"({"access_token": "after-2sv"})"));
        s.run(s.state->bootstrap());
        s.changes->clear();

        auto r = s.run(s.state->login("ann", "pw", QStringLiteral(" ") + s.server.url()));

        QVERIFY(r.ok());
        QVERIFY(r.value());
        QCOMPARE(r.value()->mfaToken, QStringLiteral("once"));
        QCOMPARE(s.changes->count(), 0);
        QCOMPARE(s.state->status(), AuthStatus::signedOut);
        QCOMPARE(s.state->baseUrl(), s.server.url());
        QCOMPARE(s.credentials.writeCount(), 0);
        // "<absent>" is what the fixture reports for a key not in the file.
        QCOMPARE(s.setting("base_url"), QStringLiteral("<absent>"));

        QVERIFY(s.run(s.state->verifyTwoSv(QStringLiteral("once"), QStringLiteral("123456"))).ok());

        // Index 1 because the login POST is the only earlier request; the bootstrap had no token
        // and sent nothing.
        const RecordedRequest verify = s.server.requests().at(1);
        QCOMPARE(verify.path, QByteArray("/api/v1/login/2sv-verify"));
        QCOMPARE(verify.body, QByteArray(R"({"mfa_token":"once","code":"123456"})"));
        QCOMPARE(s.credentials.storedToken(), std::optional(QStringLiteral("after-2sv")));
        QCOMPARE(s.setting("base_url"), s.server.url());
        QCOMPARE(s.state->status(), AuthStatus::signedIn);
        QCOMPARE(s.changes->count(), 1);
    }

    // A rejected login reaches the caller as status and detail, and leaves the address and
    // notifications untouched.
    void login_rejected_reachesCallerUnchanged()
    {
        Session s;
        s.server.on("POST", "/api/v1/login/access-token",
                    FakeAnswer::json(400, R"({"detail": "Incorrect email or password"})"));
        s.run(s.state->bootstrap());
        s.changes->clear();
        auto r = s.run(s.state->login("ann", "bad", s.server.url()));
        QCOMPARE(failureName(r.error()),
                 QStringLiteral("ApiException 400 Incorrect email or password"));
        QCOMPARE(s.changes->count(), 0);
        QCOMPARE(s.state->baseUrl(), AppState::defaultServerUrl());
    }

    // A token was obtained but the session cannot be set up: saved, not signed in.
    void completeSignIn_userFails_keepsSavedTokenNoNotification()
    {
        // The token and address are saved before the user fetch fails, so the state keeps the
        // token yet stays signed out and never notifies.
        Session s;
        s.server.on("POST", "/api/v1/demo/visitor-session",
                    FakeAnswer::json(200, R"({"access_token": "visitor"})"));
        s.server.on("GET", "/api/v1/users/me", FakeAnswer::json(500, R"({"detail": "boom"})"));
        s.run(s.state->bootstrap());
        s.changes->clear();

        auto r = s.run(s.state->loginAsVisitor(s.server.url()));

        QCOMPARE(failureName(r.error()), QStringLiteral("ApiException 500 boom"));
        QCOMPARE(s.changes->count(), 0);
        QCOMPARE(s.state->status(), AuthStatus::signedOut);
        QCOMPARE(s.state->token(), std::optional(QStringLiteral("visitor")));
        QCOMPARE(s.credentials.storedToken(), std::optional(QStringLiteral("visitor")));
        QCOMPARE(s.setting("base_url"), s.server.url());
    }

    // The visitor session POST has an empty body.
    void loginAsVisitor_signsIn()
    {
        Session s;
        s.server.on("POST", "/api/v1/demo/visitor-session",
                    FakeAnswer::json(200, R"({"access_token": "visitor"})"));
        s.server.on("GET", "/api/v1/utils/version", FakeAnswer::json(200, R"({"version": 3})"));
        s.run(s.state->bootstrap());
        QVERIFY(s.run(s.state->loginAsVisitor(s.server.url())).ok());
        QCOMPARE(s.state->status(), AuthStatus::signedIn);
        // A version sent as the number 3 rather than text leaves the server version unset without
        // failing the login.
        QCOMPARE(s.state->serverVersion(), std::nullopt);
        QCOMPARE(s.server.requests().front().body, QByteArray());
    }

    // The banner query trims its address; an unusable address gives a disabled banner instead of
    // an error, and neither call notifies.
    void demoBanner_neverFailsNorNotifies()
    {
        Session s;
        s.server.on("GET", "/api/v1/demo/banner",
                    FakeAnswer::json(200, R"({"enabled": true, "purge_interval_hours": 6})"));
        auto on = s.run(s.state->demoBanner(QStringLiteral(" ") + s.server.url()));
        QVERIFY(on.value().enabled);
        auto off = s.run(s.state->demoBanner(QStringLiteral("not an address")));
        QVERIFY(!off.value().enabled);
        QCOMPARE(s.changes->count(), 0);
    }

    // Selecting the organisation that is already current still rewrites the stored id and
    // notifies.
    void selectOrganisation_current_rewritesAndNotifies()
    {
        Session s;
        Json extra = Json::object();
        extra["current_org_id"] = "o2";
        s.storeSession(QStringLiteral("tok"), extra);
        s.run(s.state->bootstrap());
        s.changes->clear();
        // Written by someone else since the start: a rewrite shows in the file.
        s.storage->setString(QStringLiteral("current_org_id"), QStringLiteral("elsewhere"));

        // The file was changed to "elsewhere" after the bootstrap, so the rewrite to "o2" shows in
        // it.
        QVERIFY(s.run(s.state->selectOrganisation(*s.state->currentOrganisation())).ok());

        QCOMPARE(s.changes->count(), 1);
        QCOMPARE(s.setting("current_org_id"), QStringLiteral("o2"));
        QCOMPARE(s.currentName(), QStringLiteral("Two"));

        // The twin with the same identifier is a different organisation.
        QVERIFY(s.run(s.state->selectOrganisation(s.state->organisations().at(2))).ok());
        // The organisation at index 2 shares the id "o2" with the current one, yet selecting it
        // moves to "Twin" and notifies again.
        QCOMPARE(s.currentName(), QStringLiteral("Twin"));
        QCOMPARE(s.changes->count(), 2);
    }

    // Selection goes by the object in the session's own list, not by id: an equal copy is refused
    // with a warning and changes nothing.
    void selectOrganisation_notOfTheSession_isIgnored()
    {
        Session s;
        s.storeSession();
        s.run(s.state->bootstrap());
        s.changes->clear();
        const Organisation copy = s.state->organisations().at(1);
        QTest::ignoreMessage(QtWarningMsg,
                             "selectOrganisation: the organisation is not one of the session's");
        QVERIFY(s.run(s.state->selectOrganisation(copy)).ok());
        QCOMPARE(s.currentId(), QStringLiteral("o1"));
        QCOMPARE(s.changes->count(), 0);
    }

    // Each toggle flips the theme, rewrites only the theme key while keeping the other keys in
    // place, and notifies, even while signed out.
    void toggleTheme_writesAndNotifiesEachTime()
    {
        Session s;
        s.writeSettings(Json::parse(R"({"theme_mode": "dark", "other": [1]})"));
        s.run(s.state->bootstrap());
        s.changes->clear();
        QVERIFY(s.run(s.state->toggleTheme()).ok());
        QCOMPARE(s.state->themeMode(), ThemeMode::light);
        QCOMPARE(s.settingsFile().dump(), R"({"theme_mode":"light","other":[1]})");
        QVERIFY(s.run(s.state->toggleTheme()).ok());
        QCOMPARE(s.state->themeMode(), ThemeMode::dark);
        QCOMPARE(s.settingsFile().dump(), R"({"theme_mode":"dark","other":[1]})");
        QCOMPARE(s.changes->count(), 2);
        QCOMPARE(s.state->status(), AuthStatus::signedOut);
    }

    // Logout sends no request and clears the token, user and organisations, but keeps the address,
    // the server version and the stored organisation choice.
    void logout_forgetsLocallyKeepsSettings()
    {
        Session s;
        Json extra = Json::object();
        extra["current_org_id"] = "o2";
        s.storeSession(QStringLiteral("tok"), extra);
        s.run(s.state->bootstrap());
        s.changes->clear();
        const int requests = int(s.server.requests().size());

        QVERIFY(s.run(s.state->logout()).ok());

        QCOMPARE(s.state->status(), AuthStatus::signedOut);
        QCOMPARE(s.changes->count(), 1);
        QCOMPARE(s.server.requests().size(), requests);
        QCOMPARE(s.state->token(), std::nullopt);
        QCOMPARE(s.state->user(), std::nullopt);
        QVERIFY(s.state->organisations().isEmpty());
        QCOMPARE(s.state->currentOrganisation(), nullptr);
        QCOMPARE(s.credentials.storedToken(), std::nullopt);
        QCOMPARE(s.state->baseUrl(), s.server.url());
        QCOMPARE(s.state->serverVersion(), std::optional(QStringLiteral("1.4.2")));
        QCOMPARE(s.setting("base_url"), s.server.url());
        QCOMPARE(s.setting("current_org_id"), QStringLiteral("o2"));
    }

    // A credential store that fails to write still leaves the state signed out with no token.
    void logout_credentialStoreFails_stillSignsOut()
    {
        Session s;
        s.storeSession();
        s.run(s.state->bootstrap());
        s.credentials.setWriteFails(true);
        QVERIFY(s.run(s.state->logout()).ok());
        QCOMPARE(s.state->status(), AuthStatus::signedOut);
        QCOMPARE(s.state->token(), std::nullopt);
    }

    // The client returned by api() carries the state's current address and token, before and after
    // the restore.
    void api_followsAddressAndToken()
    {
        Session s;
        QCOMPARE(s.state->api().baseUrl(), AppState::defaultServerUrl());
        QCOMPARE(s.state->api().token(), std::nullopt);
        s.storeSession();
        s.run(s.state->bootstrap());
        QCOMPARE(s.state->api().baseUrl(), s.server.url());
        QCOMPARE(s.state->api().token(), std::optional(QStringLiteral("tok")));
    }

    // The user reply is held back 200 ms; the state is destroyed after the first request leaves,
    // and the 400 ms wait lets the late reply arrive.
    void destroyedMidRestore_dropsTheRest()
    {
        Session s;
        s.storeSession();
        s.server.on("GET", "/api/v1/users/me", FakeAnswer::json(200, Session::kMe).delayedBy(200));
        s.state->bootstrap();
        QVERIFY(s.server.waitForRequests(1));
        s.state.reset();
        QTest::qWait(400);
        // No further restore request follows, and the token stays stored because no failure
        // handling ran.
        QCOMPARE(s.server.requests().size(), 1);
        QCOMPARE(s.credentials.storedToken(), std::optional(QStringLiteral("tok")));
    }
};

// QTEST_GUILESS_MAIN is enough here, since nothing in these tests shows a widget.
QTEST_GUILESS_MAIN(AppStateTest)
#include "app_state_test.moc"
