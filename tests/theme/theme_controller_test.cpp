/*
 * Checks ThemeController, which puts a light or dark theme in force for the whole application
 * (style sheet, palette, style metrics, font and the global colour tables) and can animate the
 * change. For an animated switch it lays a child widget named "veltThemeFade" over each shown
 * window, showing the old look, and removes it when the fade ends; fading() reports whether a fade
 * is running. Most tests build a Window, show it, switch themes and sample the pixel at (2,2) of a
 * grab to see which look is visible. Each test first applies dark without animation, so the
 * starting state does not depend on test order.
 */
#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include "theme/app_style.h"
#include "theme/app_theme.h"
#include "theme/theme_controller.h"
#include "widgets/vision_widgets.h"

namespace {

// A window with a long scrolled list of cards and a field with typed text.
struct Window
{
    // Top-level widget that owns everything else. It fills its own background, so a grab shows the
    // palette's window colour.
    QWidget root;
    // Created without a parent. The constructor's layouts reparent this and the field under root,
    // which then frees them.
    QScrollArea *scroll = new QScrollArea;
    QLineEdit *field = new QLineEdit(QStringLiteral("typed, not saved"));
    // Keeps pointers to the cards, which the layout, not this list, owns.
    QList<VisionCard *> cards;

    Window()
    {
        root.setAutoFillBackground(true);
        root.resize(640, 480);
        auto *layout = new QVBoxLayout(&root);
        layout->addWidget(field);
        auto *content = new QWidget;
        auto *column = new QVBoxLayout(content);
        column->setSpacing(16);
        // Forty cards spaced 16 apart make the content tall enough for the scroll bar to hold the
        // value 700 used below.
        for (int i = 0; i < 40; ++i) {
            auto *card = new VisionCard(new QLabel(QStringLiteral("Row %1").arg(i)));
            cards << card;
            column->addWidget(card);
        }
        scroll->setWidget(content);
        // The content follows the viewport width, so only vertical scrolling is exercised.
        scroll->setWidgetResizable(true);
        layout->addWidget(scroll);
    }
};

QWidget *fadeOf(QWidget *window)
{
    // Searches all descendants; returns null when no fade overlay is present.
    return window->findChild<QWidget *>(QStringLiteral("veltThemeFade"));
}

// Per-channel RGB match within 2, with alpha ignored.
bool near(const QColor &a, const QColor &b)
{
    return qAbs(a.red() - b.red()) <= 2 && qAbs(a.green() - b.green()) <= 2 &&
           qAbs(a.blue() - b.blue()) <= 2;
}

} // namespace

class ThemeControllerTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void apply_putsThemeInForce_data()
    {
        QTest::addColumn<ThemeMode>("mode");
        QTest::newRow("dark") << ThemeMode::dark;
        QTest::newRow("light") << ThemeMode::light;
    }
    // Checks every global effect of a non-animated apply.
    void apply_putsThemeInForce()
    {
        QFETCH(ThemeMode, mode);
        ThemeController controller;
        controller.apply(mode, false);
        QCOMPARE(controller.mode(), mode);
        QCOMPARE(AppTheme::current(), mode);
        // Compares addresses: current() must return the very table that of(mode) returns.
        QCOMPARE(&VisionColors::current(), &VisionColors::of(mode));
        QCOMPARE(qApp->styleSheet(), AppTheme::of(mode).styleSheet);
        QCOMPARE(QApplication::palette().color(QPalette::Window),
                 VisionColors::of(mode).background);
        // Under the style sheet the application's style draws check boxes our way.
        QCOMPARE(QApplication::style()->pixelMetric(QStyle::PM_IndicatorWidth),
                 AppStyle::kCheckBoxSize);
        // The application font is set in pixels, 14 of them.
        QCOMPARE(QApplication::font().pixelSize(), 14);
    }

    // Applying the mode already in force, even with animation asked for, must neither emit
    // themeChanged nor start a fade.
    void apply_sameTheme_doesNothing()
    {
        ThemeController controller;
        controller.apply(ThemeMode::dark, false);
        QSignalSpy changed(&controller, &ThemeController::themeChanged);
        controller.apply(ThemeMode::dark, true);
        QCOMPARE(changed.count(), 0);
        QVERIFY(!controller.fading());
    }

    // Alternates three animated switches. After each one the scroll offset, typed text, cursor,
    // focus and content widget must survive, so the controller must restyle widgets in place
    // rather than rebuild them.
    void switch_keepsWidgetsScrollAndText()
    {
        ThemeController controller;
        controller.apply(ThemeMode::dark, false);
        Window w;
        w.root.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w.root));
        w.scroll->verticalScrollBar()->setValue(700);
        w.field->setFocus();
        w.field->setCursorPosition(5);
        QWidget *content = w.scroll->widget();

        for (ThemeMode mode : {ThemeMode::light, ThemeMode::dark, ThemeMode::light}) {
            controller.apply(mode, true);
            // Polls for the end of the fade, giving up after 2000 ms.
            QTRY_VERIFY_WITH_TIMEOUT(!controller.fading(), 2000);
            QCOMPARE(w.scroll->verticalScrollBar()->value(), 700);
            QCOMPARE(w.field->text(), QStringLiteral("typed, not saved"));
            QCOMPARE(w.field->cursorPosition(), 5);
            QVERIFY(w.field->hasFocus());
            QCOMPARE(w.scroll->widget(), content);
        }
    }

    void animatedSwitch_fadesFromOldLookToNewIn200ms()
    {
        ThemeController controller;
        controller.apply(ThemeMode::dark, false);
        Window w;
        w.root.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w.root));
        QSignalSpy changed(&controller, &ThemeController::themeChanged);

        QElapsedTimer clock;
        clock.start();
        // The clock starts just before the switch, so the elapsed time covers the whole fade.
        controller.apply(ThemeMode::light, true);
        // The palette is in force at once; the window still shows its old look on top.
        QCOMPARE(changed.count(), 1);
        QCOMPARE(&VisionColors::current(), &VisionColors::light());
        QVERIFY(controller.fading());
        QWidget *fade = fadeOf(&w.root);
        QVERIFY(fade);
        // The overlay must cover the whole window and let mouse events pass to the widgets below.
        QCOMPARE(fade->geometry(), w.root.rect());
        QVERIFY(fade->testAttribute(Qt::WA_TransparentForMouseEvents));
        // The palette is already light, yet the overlay's snapshot still shows the dark background
        // at (2,2).
        const QColor start = w.root.grab().toImage().pixelColor(2, 2);
        QVERIFY2(near(start, VisionColors::dark().background), qPrintable(start.name()));

        QTRY_VERIFY_WITH_TIMEOUT(!controller.fading(), 2000);
        // The fade may not end early: at least kFadeMs, with 20 ms of slack.
        QVERIFY(clock.elapsed() >= ThemeController::kFadeMs - 20);
        QVERIFY(!fadeOf(&w.root));
        const QColor end = w.root.grab().toImage().pixelColor(2, 2);
        QVERIFY2(near(end, VisionColors::light().background), qPrintable(end.name()));
    }

    void fade_midway_isBetweenTheLooks()
    {
        ThemeController controller;
        controller.apply(ThemeMode::dark, false);
        Window w;
        w.root.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w.root));
        controller.apply(ThemeMode::light, true);
        // Waits half the fade. If it is already over, the slot skips rather than fails.
        QTest::qWait(ThemeController::kFadeMs / 2);
        if (!controller.fading())
            QSKIP("the machine was too slow to look at the middle of the fade");
        const QColor mid = w.root.grab().toImage().pixelColor(2, 2);
        const QColor a = VisionColors::dark().background, b = VisionColors::light().background;
        // Only red is checked: it must lie at least 20 above the dark background's red and 20
        // below the light one's.
        QVERIFY2(mid.red() > a.red() + 20 && mid.red() < b.red() - 20, qPrintable(mid.name()));
    }

    void switchDuringFade_endsTheFirstFade()
    {
        ThemeController controller;
        controller.apply(ThemeMode::dark, false);
        Window w;
        w.root.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w.root));
        controller.apply(ThemeMode::light, true);
        // A second switch during the first fade must replace its overlay rather than stack a
        // second one, and end on dark.
        controller.apply(ThemeMode::dark, true);
        QCOMPARE(w.root.findChildren<QWidget *>(QStringLiteral("veltThemeFade")).size(), 1);
        QTRY_VERIFY_WITH_TIMEOUT(!controller.fading(), 2000);
        QCOMPARE(AppTheme::current(), ThemeMode::dark);
        QVERIFY(w.root.findChildren<QWidget *>(QStringLiteral("veltThemeFade")).isEmpty());
    }

    void resizeDuringFade_showsTheLiveWindow()
    {
        ThemeController controller;
        controller.apply(ThemeMode::dark, false);
        Window w;
        w.root.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w.root));
        controller.apply(ThemeMode::light, true);
        QVERIFY(controller.fading());
        w.root.resize(700, 500);
        // A resize during the fade must end it within 200 ms and remove the overlay.
        QTRY_VERIFY_WITH_TIMEOUT(!controller.fading(), 200);
        QVERIFY(!fadeOf(&w.root));
    }

    void hiddenWindows_areNotSnapshotted()
    {
        ThemeController controller;
        controller.apply(ThemeMode::dark, false);
        // Never shown, so an animated switch finds nothing to snapshot and starts no fade.
        Window w; // never shown
        controller.apply(ThemeMode::light, true);
        QVERIFY(!fadeOf(&w.root));
        QVERIFY(!controller.fading());
    }
};

QTEST_MAIN(ThemeControllerTest)
#include "theme_controller_test.moc"
