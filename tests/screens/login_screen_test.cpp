// The sign-in page inside the root view: what it sends, where a sign-in lands, what it shows
// and how it takes a theme switch. Pictures of it in both themes go under the build folder.
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTest>
#include <QToolButton>

#include "main/router.h"
#include "main/velt_app.h"
#include "screens/login_parts.h"
#include "screens/login_screen.h"
#include "support/session_fixture.h"
#include "theme/app_theme.h"
#include "theme/theme_controller.h"
#include "widgets/spinner.h"

namespace {

const QByteArray kBanner = "/api/v1/demo/banner";
const QByteArray kLogin = "/api/v1/login/access-token";
const QByteArray kVerify = "/api/v1/login/2sv-verify";
const QByteArray kVisitor = "/api/v1/demo/visitor-session";
// The 6 here is what sections_showTheirParts_andTakeTheFocus reads as "every 6h".
const FakeAnswer kDemoOn = FakeAnswer::json(200, R"({"enabled": true, "purge_interval_hours": 6})");

// The root view over a signed-out session whose address is the fake server.
struct App
{
    // Declared before app, so the view is destroyed first; it is built over *session.state.
    SessionFixture session;
    std::unique_ptr<VeltApp> app;

    // The settings point at the fake server before any view exists; a test may overwrite them
    // before start().
    App() { session.writeSettings(session.serverSettings()); }

    // Starts, waits for the sign-in page and its first demo answer.
    LoginScreen *start()
    {
        app = std::make_unique<VeltApp>(*session.state);
        app->resize(1280, 820);
        app->show();
        app->activateWindow();
        // Activation matters for the focus checks; a failure only warns, so unrelated checks still
        // run.
        if (!QTest::qWaitForWindowActive(app.get()))
            qWarning("the window did not become active");
        // Bootstrap runs after the view is shown, so the router picks the page for the signed-out
        // session.
        session.run(session.state->bootstrap());
        auto *page = qobject_cast<LoginScreen *>(app->router().currentPage());
        if (!page)
            qFatal("the sign-in page is not shown");
        // Returns only after the first demo lookup has answered (or 5 s pass), so tests see a
        // decided section.
        settle(page);
        return page;
    }
    // Unlike the state test's settle, this returns quietly at the deadline and leaves the
    // judgement to the checks that follow.
    static void settle(LoginScreen *page)
    {
        const LoginScreenState &s = page->state();
        QDeadlineTimer deadline(5000);
        while ((s.demoLookupPending() || s.attemptRunning()) && !deadline.hasExpired())
            QTest::qWait(5);
    }
    QString path() const { return app->router().path(); }
    // Polls the router for up to 5 s, because landing on "/" follows the restore requests after
    // sign-in.
    bool landedHome() const
    {
        QDeadlineTimer deadline(5000);
        while (path() != "/" && !deadline.hasExpired())
            QTest::qWait(5);
        return path() == "/";
    }
    // Returns the first matching request, or a default one whose empty path the tests read as
    // "never sent".
    RecordedRequest request(const QByteArray &path) const
    {
        for (const RecordedRequest &r : session.server.requests())
            if (r.path == path)
                return r;
        return {};
    }
};

void type(QLineEdit *edit, const QString &text)
{
    // Select-all plus Backspace clears earlier text through key events, so the page sees each
    // change as typing.
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, text);
}

void save(QWidget *widget, const QString &name)
{
    // Pictures go to a screenshots folder under the test binary directory; mkpath creates it when
    // missing, and the save result is not checked.
    const QString dir = QStringLiteral(VELT_TEST_BINARY_DIR "/screenshots");
    QDir().mkpath(dir);
    widget->grab().save(dir + "/" + name + ".png");
}

// Pixels of `image` within a small distance of `colour`.
int pixelsNear(const QImage &image, const QColor &colour)
{
    // Each of red, green and blue must differ by less than 12; alpha is ignored. For example, 250
    // against 255 counts (5 < 12), while 240 does not (15).
    int n = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            n += std::abs(c.red() - colour.red()) < 12 &&
                 std::abs(c.green() - colour.green()) < 12 &&
                 std::abs(c.blue() - colour.blue()) < 12;
        }
    }
    return n;
}

} // namespace

class LoginScreenTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Resets deadlines after each test, as in the state tests.
    void cleanup() { ApiClient::setDeadlines({}); }

    // --- On the wire, and the landing --------------------------------------------------

    void signIn_sendsTheForm_restores_andLandsHome()
    {
        App a;
        a.session.server.on("POST", kLogin, FakeAnswer::json(200, R"({"access_token": "t1"})"));
        LoginScreen *page = a.start();
        // Blanks around the e-mail are trimmed, while the password keeps its spaces: the body
        // below has "ann%40example.com" but "+p+w%2B+", with each space as "+" and the plus sign
        // as %2B.
        type(page->emailEdit(), QStringLiteral("  ann@example.com "));
        type(page->passwordEdit(), QStringLiteral(" p w+ "));
        QTest::mouseClick(page->signInButton(), Qt::LeftButton);

        QVERIFY(a.landedHome());
        // Exact order: the banner lookup, one sign-in, then the session's restore requests.
        QCOMPARE(a.session.requestedPaths(), (QStringList{"GET " + kBanner, "POST " + kLogin} +
                                              SessionFixture::kRestoreRequests));
        const RecordedRequest form = a.request(kLogin);
        QCOMPARE(form.body,
                 QByteArray("username=ann%40example.com&password=+p+w%2B+&grant_type=password"));
        QCOMPARE(form.header("content-type"), QByteArray("application/x-www-form-urlencoded"));
        QVERIFY2(!form.hasHeader("accept"), form.header("accept").constData());
        QVERIFY2(!form.hasHeader("authorization"), form.header("authorization").constData());
        // The restore uses the token from the sign-in answer as its bearer.
        QCOMPARE(a.request("/api/v1/users/me").header("authorization"), QByteArray("Bearer t1"));
        QCOMPARE(a.session.state->status(), AuthStatus::signedIn);
    }

    void secondStep_sendsTokenAndTrimmedCode_retriesWithTheSameToken_andLandsHome()
    {
        App a;
        a.session.server.on("POST", kLogin,
                            FakeAnswer::json(200, R"({"mfa_required": true, "mfa_token": "m1"})"));
        a.session.server.on("POST", kVerify, FakeAnswer::json(200, R"({"access_token": "t2"})"));
        // The one-time 401 is served to the first check, and the standing t2 answer to the retry.
        a.session.server.once("POST", kVerify, FakeAnswer::json(401, R"({"detail": "bad"})"));
        LoginScreen *page = a.start();
        type(page->emailEdit(), QStringLiteral("ann@example.com"));
        type(page->passwordEdit(), QStringLiteral("pw"));
        // Return in the password field submits the form.
        QTest::keyClick(page->passwordEdit(), Qt::Key_Return);
        App::settle(page);
        QVERIFY(page->codeStep()->isVisible());
        QCOMPARE(page->subtitleView()->text(), LoginTexts::codeSubtitle);

        // The blanks around the code are trimmed, so the first body carries "12345".
        type(page->codeEdit(), QStringLiteral(" 12345 "));
        QTest::mouseClick(page->verifyButton(), Qt::LeftButton);
        App::settle(page);
        // A 401 on the check shows the wrong-code text and keeps the code step open.
        QCOMPARE(page->errorTextView()->text(), LoginTexts::wrongCode);
        QVERIFY(page->codeStep()->isVisible());
        type(page->codeEdit(), QStringLiteral("123456"));
        QTest::keyClick(page->codeEdit(), Qt::Key_Return);

        QVERIFY(a.landedHome());
        QList<QByteArray> bodies;
        for (const RecordedRequest &r : a.session.server.requests())
            if (r.path == kVerify)
                bodies << r.body;
        // Both checks carry the same token, m1.
        QCOMPARE(bodies, (QList<QByteArray>{R"({"mfa_token":"m1","code":"12345"})",
                                            R"({"mfa_token":"m1","code":"123456"})"}));
        QCOMPARE(a.request(kVerify).header("content-type"), QByteArray("application/json"));
        QVERIFY(!a.request(kVerify).hasHeader("authorization"));
        // The first four requests are the banner, the sign-in and the two checks; everything after
        // them is the restore.
        QCOMPARE(a.session.requestedPaths().mid(4), SessionFixture::kRestoreRequests);
    }

    void demoVisitor_postsNoBody_restores_andLandsHome()
    {
        App a;
        a.session.server.on("GET", kBanner, kDemoOn);
        a.session.server.on("POST", kVisitor, FakeAnswer::json(200, R"({"access_token": "v"})"));
        LoginScreen *page = a.start();
        QVERIFY(page->demoBox()->isVisible());
        QTest::mouseClick(page->openDemoButton(), Qt::LeftButton);

        QVERIFY(a.landedHome());
        QCOMPARE(a.session.requestedPaths(), (QStringList{"GET " + kBanner, "POST " + kVisitor} +
                                              SessionFixture::kRestoreRequests));
        const RecordedRequest visitor = a.request(kVisitor);
        // The visitor session is posted with no body and no content type.
        QCOMPARE(visitor.body, QByteArray());
        QVERIFY(!visitor.hasHeader("content-type"));
        QVERIFY(!visitor.hasHeader("authorization"));
        QCOMPARE(a.request("/api/v1/users/me").header("authorization"), QByteArray("Bearer v"));
    }

    // --- What the page shows ------------------------------------------------------------

    void sections_showTheirParts_andTakeTheFocus()
    {
        App a;
        // An empty address leaves the page checking, and nothing is asked until one is typed.
        a.session.writeSettings(Json::parse(R"({"base_url": ""})"));
        a.session.server.on("GET", kBanner, kDemoOn);
        a.session.server.on("POST", kLogin,
                            FakeAnswer::json(200, R"({"mfa_required": true, "mfa_token": "m"})"));
        LoginScreen *page = a.start();
        // Nothing to ask yet: the spinner, with the rest of the card already there.
        QVERIFY(page->checkingSpinner()->isVisible());
        QVERIFY(!page->adminForm()->isVisible() && !page->demoBox()->isVisible());
        QCOMPARE(page->subtitleView()->text(), LoginTexts::signInSubtitle);
        // The toggle's tooltip names the switch to light.
        QCOMPARE(page->themeToggle()->toolTip(), LoginTexts::toLight);

        QTest::mouseClick(page->serverLink(), Qt::LeftButton);
        QCOMPARE(page->serverLink()->text(), LoginTexts::hideServer);
        QVERIFY(page->serverSection()->isVisible());
        QCOMPARE(page->serverEdit()->placeholderText(), AppState::defaultServerUrl());
        // Typed one key at a time, so each key restarts the pause; no request exists right after
        // the last key.
        QTest::keyClicks(page->serverEdit(), a.session.server.url());
        QCOMPARE(a.session.server.requests().size(), 0);
        QVERIFY(a.session.server.waitForRequests(1));
        App::settle(page);
        // Exactly one lookup follows the whole URL.
        QCOMPARE(a.session.server.requests().size(), 1);

        QVERIFY(!page->checkingSpinner()->isVisible());
        QVERIFY(page->demoBox()->isVisible());
        QCOMPARE(page->demoTextView()->text(), "No signup required. Data resets every 6h.");
        QVERIFY(page->adminLink()->isVisible());
        QVERIFY(!page->adminForm()->isVisible());
        QCOMPARE(page->subtitleView()->text(), LoginTexts::demoSubtitle);

        QTest::mouseClick(page->adminLink(), Qt::LeftButton);
        QVERIFY(page->adminForm()->isVisible() && page->backToDemoLink()->isVisible());
        QVERIFY(page->demoBox()->isVisible());
        // On a demo server the admin form does not steal the focus for the e-mail.
        QVERIFY2(!page->emailEdit()->hasFocus(), "the e-mail took the focus on a demo server");

        // The fields are empty, but the server answers with the second step, so the code step
        // opens and takes the focus.
        QTest::mouseClick(page->signInButton(), Qt::LeftButton);
        App::settle(page);
        QVERIFY(page->codeStep()->isVisible());
        QVERIFY(!page->adminForm()->isVisible() && !page->demoBox()->isVisible());
        QVERIFY(page->codeEdit()->hasFocus());

        // Back returns to administrator mode with the demo box, and the back-to-demo link then
        // leaves it.
        QTest::mouseClick(page->backButton(), Qt::LeftButton);
        QVERIFY(page->adminForm()->isVisible() && page->demoBox()->isVisible());
        QTest::mouseClick(page->backToDemoLink(), Qt::LeftButton);
        QVERIFY(page->adminLink()->isVisible() && !page->adminForm()->isVisible());
    }

    void notDemoServer_focusesTheEmail()
    {
        // No banner answer is registered here; the page still settles on the admin form alone,
        // with the e-mail focused.
        App a;
        LoginScreen *page = a.start();
        QVERIFY(page->adminForm()->isVisible());
        QVERIFY(!page->backToDemoLink()->isVisible());
        QVERIFY(!page->demoBox()->isVisible());
        QVERIFY(page->emailEdit()->hasFocus());
    }

    void runningAttempt_disablesEveryGradientButton_andIgnoresEnter()
    {
        App a;
        a.session.server.on("GET", kBanner, kDemoOn);
        // The 300 ms delay keeps the attempt running through the checks below.
        a.session.server.on("POST", kLogin,
                            FakeAnswer::json(401, R"({"detail": "x"})").delayedBy(300));
        LoginScreen *page = a.start();
        QTest::mouseClick(page->adminLink(), Qt::LeftButton);
        QTest::keyClick(page->passwordEdit(), Qt::Key_Return);
        QVERIFY(page->signInButton()->spinning());
        QVERIFY(page->signInButton()->spinner()->isVisible());
        // While spinning, the button's text is empty and its spinner is shown.
        QCOMPARE(page->signInButton()->text(), QString());
        QVERIFY(!page->signInButton()->isEnabled());
        QVERIFY(!page->openDemoButton()->isEnabled());
        QVERIFY(!page->openDemoButton()->spinning());
        // Both the second Return and the demo click are ignored while the attempt runs.
        QTest::keyClick(page->passwordEdit(), Qt::Key_Return);
        QTest::mouseClick(page->openDemoButton(), Qt::LeftButton);

        App::settle(page);
        int logins = 0;
        for (const RecordedRequest &r : a.session.server.requests())
            logins += r.path == kLogin ? 1 : 0;
        QCOMPARE(logins, 1);
        // An empty path means no visitor request was recorded.
        QVERIFY(a.request(kVisitor).path.isEmpty());
        QVERIFY(page->signInButton()->isEnabled() && page->openDemoButton()->isEnabled());
        QCOMPARE(page->signInButton()->text(), LoginTexts::signIn);
        QVERIFY(!page->signInButton()->spinner()->isVisible());
        QCOMPARE(page->errorTextView()->text(), LoginTexts::wrongPassword);
    }

    void passwordToggle_showsAndHidesTheText()
    {
        App a;
        LoginScreen *page = a.start();
        QCOMPARE(page->passwordEdit()->echoMode(), QLineEdit::Password);
        // Eight bullet characters (U+2022), the same character the style uses below for masked
        // text.
        QCOMPARE(page->passwordEdit()->placeholderText(), QString(8, QChar(0x2022)));
        page->passwordToggle()->trigger();
        QCOMPARE(page->passwordEdit()->echoMode(), QLineEdit::Normal);
        QCOMPARE(page->passwordToggle()->text(), LoginTexts::hidePassword);
        page->passwordToggle()->trigger();
        QCOMPARE(page->passwordEdit()->echoMode(), QLineEdit::Password);
        QCOMPARE(page->passwordEdit()->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter,
                                                          nullptr, page->passwordEdit()),
                 0x2022);
    }

    void errorBox_showsServerTextAsPlainText()
    {
        App a;
        // Markup and a newline in the server's detail must reach the box unchanged.
        const QString detail = QStringLiteral("<b>Locked</b>\nask <a href=\"x\">admin</a>");
        a.session.server.on("POST", kLogin,
                            FakeAnswer::jsonValue(500, Json{{"detail", toStd(detail)}}));
        LoginScreen *page = a.start();
        QVERIFY(!page->errorBox()->isVisible());
        QTest::mouseClick(page->signInButton(), Qt::LeftButton);
        App::settle(page);
        QVERIFY(page->errorBox()->isVisible());
        // Plain text, so the tags are shown literally, not rendered or made clickable.
        QCOMPARE(page->errorTextView()->textFormat(), Qt::PlainText);
        QCOMPARE(page->errorTextView()->text(), detail);
    }

    void themeToggle_keepsEverythingTyped()
    {
        App a;
        LoginScreen *page = a.start();
        QTest::mouseClick(page->serverLink(), Qt::LeftButton);
        type(page->emailEdit(), QStringLiteral("ann@example.com"));
        type(page->passwordEdit(), QStringLiteral("secret"));
        page->passwordToggle()->trigger();
        type(page->serverEdit(), a.session.server.url() + QStringLiteral("/x"));
        QWidget *shown = a.app->router().currentPage();
        // The recorder is cleared so wait() below sees the change the toggle makes.
        a.session.changes->clear();

        QTest::mouseClick(page->themeToggle(), Qt::LeftButton);
        QVERIFY(a.session.changes->wait(3000));

        QCOMPARE(AppTheme::current(), ThemeMode::light);
        // The same page widget stays shown, which is why every field, the echo mode and the open
        // server section survive.
        QCOMPARE(a.app->router().currentPage(), shown);
        QCOMPARE(page->emailEdit()->text(), QStringLiteral("ann@example.com"));
        QCOMPARE(page->passwordEdit()->text(), QStringLiteral("secret"));
        QCOMPARE(page->passwordEdit()->echoMode(), QLineEdit::Normal);
        QCOMPARE(page->serverEdit()->text(), a.session.server.url() + "/x");
        QVERIFY(page->serverSection()->isVisible());
        QCOMPARE(page->themeToggle()->toolTip(), LoginTexts::toDark);
        // The choice is written to settings as "light".
        QCOMPARE(a.session.setting("theme_mode"), QStringLiteral("light"));
        QTest::mouseClick(page->themeToggle(), Qt::LeftButton);
        QVERIFY(a.session.changes->wait(3000));
        QCOMPARE(AppTheme::current(), ThemeMode::dark);
    }

    // --- Pictures -------------------------------------------------------------------------

    void screenshots_bothThemes_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("dark") << true;
        QTest::newRow("light") << false;
    }
    void screenshots_bothThemes()
    {
        QFETCH(bool, dark);
        const ThemeMode mode = dark ? ThemeMode::dark : ThemeMode::light;
        App a;
        a.session.server.on("GET", kBanner, kDemoOn);
        a.session.server.on("POST", kLogin,
                            FakeAnswer::json(200, R"({"mfa_required": true, "mfa_token": "m"})"));
        a.session.server.on("POST", kVerify, FakeAnswer::json(400, R"({"detail": "x"})"));
        LoginScreen *page = a.start();
        // The view starts in dark, so only the light row toggles.
        if (mode == ThemeMode::light)
            a.session.run(a.session.state->toggleTheme());
        // Waits for the theme fade to finish so the picture shows settled colours.
        QTRY_VERIFY(!a.app->theme()->fading());
        const QString name = mode == ThemeMode::dark ? "dark" : "light";
        save(a.app.get(), "login_demo_" + name);

        // The brand word is drawn in a colour that stands out from the card.
        auto *logo = page->card()->findChild<BrandLogo *>();
        QVERIFY(logo);
        // The word is expected in onAccent on dark and in the light palette's textStrong on light.
        const QColor word =
            mode == ThemeMode::dark ? AppColors::onAccent : VisionColors::light().textStrong;
        // More than 40 matching pixels count as the word being drawn.
        QVERIFY2(pixelsNear(logo->grab().toImage(), word) > 40, "the brand word is not drawn");

        QTest::mouseClick(page->adminLink(), Qt::LeftButton);
        QTest::mouseClick(page->serverLink(), Qt::LeftButton);
        type(page->emailEdit(), QStringLiteral("ann@example.com"));
        type(page->passwordEdit(), QStringLiteral("secret"));
        // A short wait lets the typed text and the shown section repaint before the grab.
        QTest::qWait(50);
        save(a.app.get(), "login_admin_" + name);

        QTest::mouseClick(page->signInButton(), Qt::LeftButton);
        App::settle(page);
        type(page->codeEdit(), QStringLiteral("000000"));
        QTest::mouseClick(page->verifyButton(), Qt::LeftButton);
        // The 400 answer to the check leaves the error box visible in the code-step picture.
        App::settle(page);
        save(a.app.get(), "login_code_" + name);
        QVERIFY(page->errorBox()->isVisible());
        // Puts the global theme back to dark before the view goes, so later rows and tests start
        // from dark.
        a.app->theme()->apply(ThemeMode::dark, false);
        a.app.reset();
    }
};

// Creates a full widget application, which the shown windows and key and mouse events need.
QTEST_MAIN(LoginScreenTest)
#include "login_screen_test.moc"
