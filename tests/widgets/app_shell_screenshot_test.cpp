// Renders the window shell around a record list in both themes, checks its size and a few
// pixels against the palette, and keeps the pictures under the build folder for a look by eye.
#include <QDir>
#include <QTest>
#include <QVBoxLayout>

#include "main/router.h"
#include "support/list_fixture.h"
#include "support/pixels.h"
#include "theme/app_theme.h"
#include "theme/theme_controller.h"
#include "widgets/app_shell.h"
#include "widgets/record_list_view.h"
#include "widgets/record_row.h"
#include "widgets/snack_bar.h"

namespace {

// The shell is resized to this size, and the grabbed image must match it. The bottom-edge probe
// for the message bar is also measured from this height.
constexpr QSize kWindow(1280, 820);

} // namespace

class AppShellScreenshotTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each row runs the whole test once, so the dark and light themes are checked with the same
    // probes.
    void shell_bothThemes_matchPalette_data()
    {
        QTest::addColumn<ThemeMode>("mode");
        QTest::newRow("dark") << ThemeMode::dark;
        QTest::newRow("light") << ThemeMode::light;
    }
    void shell_bothThemes_matchPalette()
    {
        QFETCH(ThemeMode, mode);
        ThemeController theme;
        theme.apply(mode, false);
        // p holds the palette the probes compare against, taken for the row's mode and not read
        // back from the widgets.
        const VisionColors &p = VisionColors::of(mode);

        ListFixture f;
        // The session's theme is toggled only for the light row, so the fixture's session is
        // expected to start dark. This keeps the session's mode in line with the palette applied
        // above.
        if (mode == ThemeMode::light)
            f.session.run(f.session.state->toggleTheme());
        // The router's page builder captures the page and returns this same view, so the test
        // keeps a pointer to the widget that is really on screen.
        auto *view = new RecordListView(new ItemListState(*f.session.state));
        QWidget *page = view;
        view->setRows(
            [view](int index) {
                const auto &items = static_cast<ItemListState *>(view->listState())->records();
                auto *row = new RecordRow(QStringLiteral("qr_code_2"));
                row->setTexts(items[index].name, QStringLiteral("Item ") + items[index].id);
                row->setDefault(index == 0);
                return row;
            },
            {});
        Router router(
            {{QStringLiteral("/catalog/skus"), [page](const NavigationState &) { return page; }}},
            nullptr);
        // Navigating before the shell is built makes the catalog tile the active one, which the
        // probes at the fourth tile depend on.
        router.go(QStringLiteral("/catalog/skus"));
        AppShell shell(*f.session.state, router, page);
        shell.resize(kWindow);
        shell.show();
        QVERIFY(QTest::qWaitForWindowExposed(&shell));
        QTRY_VERIFY(!view->listState()->loading());
        // The fixed wait runs after the window is exposed and loading has ended, so any animation
        // started by showing the list has also finished.
        QTest::qWait(200); // the active entry's 150 ms change has settled

        const QImage shot = shell.grab().toImage();
        const QString dir = QStringLiteral(VELT_TEST_BINARY_DIR "/screenshots");
        QDir().mkpath(dir);
        QVERIFY(shot.save(dir + (mode == ThemeMode::dark ? QStringLiteral("/shell_dark.png")
                                                         : QStringLiteral("/shell_light.png"))));
        QCOMPARE(shot.size(), kWindow);

        auto check = [&shot](QPoint at, const QColor &wanted, int tolerance = 3) {
            const QColor seen = shot.pixelColor(at);
            QVERIFY2(near(seen, wanted, tolerance), describe(seen, wanted).constData());
        };
        // The probes check, in order: the sidebar body, its last column where the border is
        // blended over the sidebar, the top bar's last row with the border over the background,
        // and the plain background above it.
        const int sidebar = ShellSidebar::kWidth;
        check({120, 560}, p.sidebar);
        check({sidebar - 1, 560}, blend(p.border, p.sidebar));
        check({800, AppShell::kTopBarHeight - 1}, blend(p.border, p.background));
        check({800, 20}, p.background);

        // The active entry: its square in the brand gradient, its box tinted in the light theme
        // only.
        const SidebarTile *catalog = shell.tiles().at(3);
        QVERIFY(catalog->isActive());
        // grab() renders from the shell's own origin, so mapping the tile's origin to shell
        // coordinates gives its position in the image.
        const QPoint tile = catalog->mapTo(&shell, QPoint(0, 0));
        const QColor square = shot.pixelColor(tile + QPoint(13, catalog->height() / 2));
        // The gradient square gets a wider tolerance of 12 than the default of 3, because its
        // colour varies across the square.
        QVERIFY2(near(square, AppColors::accent, 12), describe(square, AppColors::accent));
        QColor tint = AppColors::deepAccent;
        tint.setAlphaF(0.12f);
        // The point near the tile's right edge lies outside the square. In dark it must be plain
        // sidebar; in light it must be the deep accent at 12% alpha blended over the sidebar.
        check(tile + QPoint(catalog->width() - 8, catalog->height() / 2),
              p.isDark ? p.sidebar : blend(tint, p.sidebar));
        // An inactive entry's square is the field fill.
        const SidebarTile *tags = shell.tiles().at(2);
        check(tags->mapTo(&shell, QPoint(13, tags->height() / 2)), p.fieldFill);

        // Select mode with a deletion running and a message in the window's bar.
        view->listState()->enterSelectMode();
        view->listState()->toggleSelect(QStringLiteral("b"));
        // The DELETE is answered with silence, so the bulk delete stays in flight while the
        // screenshot is taken.
        f.session.server.onPrefix("DELETE", "/api/v1/organizations/", FakeAnswer::silence());
        view->listState()->bulkDelete(QStringLiteral("o1"), {QStringLiteral("b")});
        snack(view, QStringLiteral("Failed to delete 1 item(s)."));
        QTest::qWait(50);
        const QImage selecting = shell.grab().toImage();
        QVERIFY(selecting.save(dir + (mode == ThemeMode::dark
                                          ? QStringLiteral("/shell_select_dark.png")
                                          : QStringLiteral("/shell_select_light.png"))));
        // The probe sits 6 px above the window's bottom edge at x = 600, inside the message bar,
        // and uses near()'s default tolerance.
        const QColor bar = selecting.pixelColor(600, kWindow.height() - 6);
        QVERIFY2(near(bar, p.fieldFill), describe(bar, p.fieldFill).constData());

        const QWidget *avatar = shell.sidebar()->avatarView();
        check(avatar->mapTo(&shell, QPoint(18, 6)), AppColors::deepAccent);
    }
};

QTEST_MAIN(AppShellScreenshotTest)
#include "app_shell_screenshot_test.moc"
