// Renders the home page and the settings page (with the two-step card enrolling and then
// holding its recovery codes) inside the window shell in both themes, checks the pixels that
// must not follow the theme, and keeps the pictures under the build folder for a look by eye.
#include <QDir>
#include <QTest>

#include "main/router.h"
#include "main/routes.h"
#include "screens/dashboard_screen.h"
#include "screens/dashboard_screen_state.h"
#include "screens/settings_screen.h"
#include "screens/two_sv_section.h"
#include "screens/two_sv_section_state.h"
#include "support/pixels.h"
#include "support/session_fixture.h"
#include "theme/app_theme.h"
#include "theme/theme_controller.h"
#include "widgets/app_shell.h"
#include "widgets/qr_code_widget.h"

namespace {

// The default window size for the shots; the stat-grid check below relies on its 1280 width.
constexpr QSize kWindow(1280, 820);

// Not a raw literal: moc takes the "//" of a URI inside one for a comment.
const QByteArray kSetupReply = "{\"secret\": \"JBFHX9CSUMMI2IFV\", \"otpauth_uri\": "
                               "\"otpauth://totp/VELT:ann%40example.com"
                               "?secret=JBFHX9CSUMMI2IFV&issuer=VELT\"}";

// Three detections: a complete one, one whose long name must be cut by eliding, and one carrying
// only a name with no EPC, value or time.
const QByteArray kDetections =
    R"([{"tag_name": "Cold room 4", "epcid": "E28011700000020F1A2B3C4D", "value": 4.26,)"
    R"( "timestamp": "2026-03-05T14:03:09"},)"
    R"( {"tag_name": "Pallet 18 — a name long enough to be cut with an ellipsis at the end",)"
    R"( "epcid": "E28011700000020F1A2B3C4E", "timestamp": "2026-03-05T13:58:41"},)"
    R"( {"tag_name": "Dock door"}])";

// Answers every request that the home and settings pages make, stores a session whose theme_mode
// matches the mode, bootstraps, then applies the theme.
struct ShotFixture : SessionFixture
{
    explicit ShotFixture(ThemeMode mode)
    {
        const QByteArray org = "/api/v1/organizations/o1";
        server.on("GET", org + "/tags/paginated", FakeAnswer::json(200, R"({"count": 1234})"));
        server.on("GET", org + "/readers/paginated", FakeAnswer::json(200, R"({"count": 7})"));
        server.on("GET", org + "/tags/recent-activity", FakeAnswer::json(200, kDetections));
        server.on("GET", "/api/v1/2sv/status", FakeAnswer::json(200, R"({"enabled": false})"));
        server.on("POST", "/api/v1/2sv/setup", FakeAnswer::json(200, kSetupReply));
        server.on("POST", "/api/v1/2sv/enable",
                  FakeAnswer::json(200, R"({"recovery_codes": ["a1b2-c3d4", "e5f6-a7b8"]})"));
        storeSession(QStringLiteral("tok"),
                     Json{{"theme_mode", mode == ThemeMode::light ? "light" : "dark"}});
        run(state->bootstrap());
        theme.apply(mode, false);
    }

    // Members are initialised before the constructor body runs, so theme is ready when apply is
    // called.
    ThemeController theme;
};

// Creates the screenshots folder under the test build folder if it is missing and appends a suffix
// per theme, for example "home_dark.png".
QString shotPath(const QString &name, ThemeMode mode)
{
    const QString dir = QStringLiteral(VELT_TEST_BINARY_DIR "/screenshots");
    QDir().mkpath(dir);
    return dir + QLatin1Char('/') + name +
           (mode == ThemeMode::dark ? QStringLiteral("_dark.png") : QStringLiteral("_light.png"));
}

} // namespace

class HomeScreenshotTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void home_bothThemes_data()
    {
        QTest::addColumn<ThemeMode>("mode");
        QTest::newRow("dark") << ThemeMode::dark;
        QTest::newRow("light") << ThemeMode::light;
    }
    void home_bothThemes()
    {
        QFETCH(ThemeMode, mode);
        ShotFixture f(mode);
        PageContext context{f.state.get(), nullptr};
        auto *page = new DashboardScreen(context);
        // The router's only route returns the page built above, so the shell shows that exact
        // instance.
        Router router({{QStringLiteral("/"), [page](const NavigationState &) { return page; }}},
                      nullptr);
        router.go(QStringLiteral("/"));
        AppShell shell(*f.state, router, page);
        shell.resize(kWindow);
        shell.show();
        QVERIFY(QTest::qWaitForWindowExposed(&shell));
        QTRY_VERIFY(!page->state()->loading());
        // A short extra wait after loading ends lets layout and painting settle before the grab.
        QTest::qWait(200);

        const QImage shot = shell.grab().toImage();
        QVERIFY(shot.save(shotPath(QStringLiteral("home"), mode)));
        // The grab is of the whole shell, so its size must equal the size set on it.
        QCOMPARE(shot.size(), kWindow);
        // 1280 less the sidebar and the padding leaves over 900 points: one row of four.
        QVERIFY(page->statGrid()->width() >= StatGrid::kWideFrom);
        // The fourth card sitting at the same height as the first shows all four fit in one row.
        QCOMPARE(page->statGrid()->cards().at(3)->y(), page->statGrid()->cards().at(0)->y());
    }

    void settings_bothThemes_data() { home_bothThemes_data(); }
    void settings_bothThemes()
    {
        QFETCH(ThemeMode, mode);
        ShotFixture f(mode);
        PageContext context{f.state.get(), nullptr};
        auto *page = new SettingsScreen(context);
        Router router(
            {{QStringLiteral("/settings"), [page](const NavigationState &) { return page; }}},
            nullptr);
        router.go(QStringLiteral("/settings"));
        AppShell shell(*f.state, router, page);
        // A taller shell than kWindow, so more of the settings page falls inside each grab.
        shell.resize(kWindow.width(), 1400);
        shell.show();
        QVERIFY(QTest::qWaitForWindowExposed(&shell));
        TwoStepVerificationSection *card = page->twoStepSection();
        TwoStepVerificationSectionState *s = card->state();
        QTRY_VERIFY(!s->loading());
        QVERIFY(shell.grab().save(shotPath(QStringLiteral("settings_off"), mode)));

        // setup posts to the setup endpoint; the enrolment view appears once its reply is in.
        s->setup();
        QTRY_VERIFY(card->enrolmentView()->isVisible());
        QTest::qWait(50);
        const QImage enrolling = shell.grab().toImage();
        QVERIFY(enrolling.save(shotPath(QStringLiteral("settings_enrolling"), mode)));
        // The code's panel is white whatever the theme, with dark modules on it.
        const QrCodeWidget *qr = card->qrCode();
        // A point at the QR widget's horizontal middle, 4 pixels below its top, mapped into shell
        // coordinates because the image is a grab of the shell.
        const QPoint panel = qr->mapTo(&shell, QPoint(qr->width() / 2, 4));
        QVERIFY(near(enrolling.pixelColor(panel), AppColors::qrLight));
        // One pixel inside the top-left corner of the code area, where the first module is
        // expected to be dark.
        const QPoint finder = qr->mapTo(&shell, qr->codeRect().topLeft() + QPoint(1, 1));
        QVERIFY(near(enrolling.pixelColor(finder), AppColors::qrDark));

        // Any six digits work here, since the fake server answers the enable call with two
        // recovery codes regardless.
        s->setEnableCode(QStringLiteral("123456"));
        s->enable();
        QTRY_VERIFY(card->codesView()->isVisible());
        QTest::qWait(50);
        QVERIFY(shell.grab().save(shotPath(QStringLiteral("settings_codes"), mode)));
    }

    void settingsOn_bothThemes_data() { home_bothThemes_data(); }
    void settingsOn_bothThemes()
    {
        QFETCH(ThemeMode, mode);
        ShotFixture f(mode);
        // Replaces the fixture's disabled status before the page exists, so the card opens
        // straight into its enabled view.
        f.server.on("GET", "/api/v1/2sv/status",
                    FakeAnswer::json(200, R"({"enabled": true, "recovery_codes_remaining": 8})"));
        PageContext context{f.state.get(), nullptr};
        auto *page = new SettingsScreen(context);
        Router router(
            {{QStringLiteral("/settings"), [page](const NavigationState &) { return page; }}},
            nullptr);
        router.go(QStringLiteral("/settings"));
        AppShell shell(*f.state, router, page);
        shell.resize(kWindow);
        shell.show();
        QVERIFY(QTest::qWaitForWindowExposed(&shell));
        QTRY_VERIFY(page->twoStepSection()->onView()->isVisible());
        QVERIFY(shell.grab().save(shotPath(QStringLiteral("settings_on"), mode)));
    }
};

QTEST_MAIN(HomeScreenshotTest)
#include "home_screenshot_test.moc"
