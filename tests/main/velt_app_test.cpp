/*
 * Drives the root window through startup, routing guards and session changes, using a fixture
 * session and a fake server, and checks which page and stack the router ends on. The App helper
 * owns the fixture and builds the VeltApp only in start(). Each test can therefore store a session
 * token, stub server replies or write settings before the window exists. The test then runs the
 * state's bootstrap, login, logout or switch operation through session.run. Finally it reads the
 * router path, the stack size and whether the shell or a full-window page is shown.
 */
#include <QTest>

#include "main/pending_page.h"
#include "main/router.h"
#include "main/router_view.h"
#include "main/velt_app.h"
#include "models/models.h"
#include "screens/splash_screen.h"
#include "support/session_fixture.h"
#include "theme/app_theme.h"
#include "theme/theme_controller.h"

namespace {

// The root view over a fixture session, bootstrapped as the test arranges.
struct App
{
    // Declared before app, so the language destroys the app first and the fixture state it was
    // built on outlives it.
    SessionFixture session;
    // Empty until start(), so a test can arrange the fixture before the window reads it.
    std::unique_ptr<VeltApp> app;

    void start()
    {
        app = std::make_unique<VeltApp>(*session.state);
        app->resize(1280, 820);
        // Shown so that visibility checks such as detail->isVisible() in the switch test are
        // meaningful.
        app->show();
    }
    Router &router() const { return app->router(); }
    QString path() const { return router().path(); }
    // The widget the window shows now: the shell, or a full-window page.
    bool showsShell() const { return app->view()->currentWidget() == app->view()->shell(); }
};

} // namespace

class VeltAppTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void start_showsSplashUntilTheSessionIsKnown_data()
    {
        QTest::addColumn<int>("stored"); // 0 no token, 1 a valid one, 2 a rejected one
        QTest::addColumn<QString>("landing");
        // Each row pairs the stored session with the path expected once bootstrap ends: only a
        // restored token that the server accepts lands on home.
        QTest::newRow("no token") << 0 << "/login";
        QTest::newRow("restored") << 1 << "/";
        QTest::newRow("rejected") << 2 << "/login";
    }
    void start_showsSplashUntilTheSessionIsKnown()
    {
        QFETCH(int, stored);
        QFETCH(QString, landing);
        App a;
        // Rows 1 and 2 both store a token before the window starts.
        if (stored > 0)
            a.session.storeSession();
        // Only the rejected row answers the user lookup with 401, so the stored token fails
        // validation and bootstrap falls back to login.
        if (stored == 2)
            a.session.server.on("GET", "/api/v1/users/me",
                                FakeAnswer::json(401, R"({"detail": "expired"})"));
        a.start();
        QCOMPARE(a.app->windowTitle(), QStringLiteral("VELT Dashboard"));
        // Before bootstrap the session is unknown, so the router holds the splash page full-window
        // rather than inside the shell.
        QCOMPARE(a.path(), QStringLiteral("/splash"));
        QVERIFY(qobject_cast<SplashScreen *>(a.router().currentPage()));
        QVERIFY(!a.showsShell());

        QVERIFY(a.session.run(a.session.state->bootstrap()).ok());

        // Bootstrap replaces the splash instead of stacking on it: one entry remains, and only the
        // home path shows the shell.
        QCOMPARE(a.path(), landing);
        QCOMPARE(a.router().stack().size(), 1);
        QCOMPARE(a.showsShell(), landing == "/");
        // With no stored token, bootstrap must not send a single request.
        if (stored == 0)
            QCOMPARE(a.session.server.requests().size(), 0);
    }

    void storedLightTheme_takesEffectAtTheEndOfBootstrap()
    {
        App a;
        a.session.writeSettings(Json::parse(R"({"theme_mode": "light"})"));
        a.start();
        // The stored light mode is not applied at start: the window begins dark while the splash
        // is up.
        QCOMPARE(AppTheme::current(), ThemeMode::dark);
        QWidget *splash = a.router().currentPage();
        a.session.run(a.session.state->bootstrap());
        // Bootstrap applies the stored mode as it ends, with the theme controller fading the
        // change, and leaves the splash page.
        QCOMPARE(AppTheme::current(), ThemeMode::light);
        QVERIFY(a.app->theme()->fading());
        QVERIFY(a.router().currentPage() != splash);
    }

    void whileUnknown_everyNavigationShowsSplash()
    {
        App a;
        a.start();
        // While the session is unknown, both go and push are redirected to splash, even when the
        // target is the login page.
        a.router().go(QStringLiteral("/login"));
        QCOMPARE(a.path(), QStringLiteral("/splash"));
        a.router().push(QStringLiteral("/tags/42"), Tag{});
        QCOMPARE(a.path(), QStringLiteral("/splash"));
    }

    void signedIn_loginOrSplash_goHome()
    {
        App a;
        a.session.storeSession();
        a.start();
        a.session.run(a.session.state->bootstrap());
        // Leave home first so the redirect back to it is observed from another page.
        a.router().go(QStringLiteral("/tags"));
        a.router().go(QStringLiteral("/login"));
        QCOMPARE(a.path(), QStringLiteral("/"));
        // A query string does not get past the guard: any splash path counts as splash.
        a.router().go(QStringLiteral("/splash?x=1"));
        QCOMPARE(a.path(), QStringLiteral("/"));
    }

    void signOutFromDetail_landsOnLogin_nextSignInOnHome()
    {
        App a;
        a.session.storeSession();
        // The later login call gets a fresh token from the fake server.
        a.session.server.on("POST", "/api/v1/login/access-token",
                            FakeAnswer::json(200, R"({"access_token": "again"})"));
        a.start();
        a.session.run(a.session.state->bootstrap());
        a.router().go(QStringLiteral("/tags"));
        a.router().push(QStringLiteral("/tags/42"), Tag{});
        // A two-entry stack with the list below and the detail on top, which logout must clear.
        QCOMPARE(a.router().stack().size(), 2);

        QVERIFY(a.session.run(a.session.state->logout()).ok());

        // Logout resets the stack to the single login page, shown full-window.
        QCOMPARE(a.path(), QStringLiteral("/login"));
        QCOMPARE(a.router().stack().size(), 1);
        QVERIFY(!a.showsShell());

        QVERIFY(a.session.run(a.session.state->login("ann", "pw", a.session.server.url())).ok());

        // The next sign-in lands on home with one entry, not on the detail page that was open
        // before logout.
        QCOMPARE(a.path(), QStringLiteral("/"));
        QCOMPARE(a.router().stack().size(), 1);
        QVERIFY(a.showsShell());
    }

    // Theme and organisation switches notify; the page and the stack beneath it stay.
    void switches_keepTheCurrentPage_data()
    {
        QTest::addColumn<bool>("theme");
        QTest::newRow("theme") << true;
        QTest::newRow("organisation") << false;
    }
    void switches_keepTheCurrentPage()
    {
        QFETCH(bool, theme);
        App a;
        a.session.storeSession();
        a.start();
        a.session.run(a.session.state->bootstrap());
        a.router().go(QStringLiteral("/tags"));
        QWidget *list = a.router().currentPage();
        a.router().push(QStringLiteral("/tags/42"));
        QWidget *detail = a.router().currentPage();
        QWidget *shell = a.app->view()->shell();
        // Cleared so that only the notifications of the switch itself are counted.
        a.session.changes->clear();

        if (theme)
            QVERIFY(a.session.run(a.session.state->toggleTheme()).ok());
        else
            QVERIFY(a.session
                        .run(a.session.state->selectOrganisation(
                            a.session.state->organisations().at(1)))
                        .ok());

        // Exactly one notification per switch; the mode starts dark, so a toggle gives light while
        // an organisation switch leaves it dark.
        QCOMPARE(a.session.changes->count(), 1);
        QCOMPARE(AppTheme::current(), theme ? ThemeMode::light : ThemeMode::dark);
        QCOMPARE(a.router().currentPage(), detail);
        QCOMPARE(a.router().stack().size(), 2);
        // The same widget objects survive: the list page stays beneath the detail, and the shell
        // is not rebuilt.
        QCOMPARE(a.router().stack().first().page.data(), list);
        QCOMPARE(a.app->view()->shell(), shell);
        QVERIFY(detail->isVisible());
    }
};

QTEST_MAIN(VeltAppTest)
#include "velt_app_test.moc"
