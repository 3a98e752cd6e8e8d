/*
 * Checks the shared vision widgets through their accessors and through pixels. Most tests build a
 * widget, show it and read back which child is visible, its text, font, tone or size. Pixel tests
 * grab images and compare colours with near against VisionColors for the theme in force. init
 * reapplies the dark theme before every test function, so one that switched to light leaves no
 * trace. The shadow tests read the window's on-screen pixels with grabWindow rather than grab,
 * because grab paints afresh and would hide stale repaints.
 */
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>

#include "support/pixels.h"
#include "theme/app_theme.h"
#include "theme/theme_controller.h"
#include "widgets/elided_label.h"
#include "widgets/spinner.h"
#include "widgets/vision_widgets.h"

// Registers StateView::View so it can serve as a QTest data column.
Q_DECLARE_METATYPE(StateView::View)

class VisionWidgetsTest : public QObject
{
    Q_OBJECT

    ThemeController theme_;

private Q_SLOTS:
    void init() { theme_.apply(ThemeMode::dark, false); }

    void stateView_showsOneViewInOrder_data()
    {
        QTest::addColumn<bool>("loading");
        QTest::addColumn<bool>("error");
        QTest::addColumn<bool>("empty");
        QTest::addColumn<StateView::View>("expected");
        // The rows fix a priority: loading wins over error and error over empty; with all three
        // off the view shows none.
        QTest::newRow("nothing") << false << false << false << StateView::View::none;
        QTest::newRow("loading") << true << false << false << StateView::View::loading;
        QTest::newRow("loading beats error") << true << true << true << StateView::View::loading;
        QTest::newRow("error") << false << true << false << StateView::View::error;
        QTest::newRow("error beats empty") << false << true << true << StateView::View::error;
        QTest::newRow("empty") << false << false << true << StateView::View::empty;
    }
    void stateView_showsOneViewInOrder()
    {
        QFETCH(bool, loading);
        QFETCH(bool, error);
        QFETCH(bool, empty);
        QFETCH(StateView::View, expected);
        // An empty optional means no error; offerRetry is true on every row, so the retry button's
        // visibility follows the error view alone.
        StateView view(
            {.loading = loading,
             .error = error ? std::optional(QStringLiteral("Request failed (500)")) : std::nullopt,
             .empty = empty,
             .offerRetry = true});
        view.show();
        QCOMPARE(view.view(), expected);
        QCOMPARE(view.spinner()->isVisible(), expected == StateView::View::loading);
        // The spinner animates only in the loading view, not merely whenever it exists.
        QCOMPARE(view.spinner()->isAnimating(), expected == StateView::View::loading);
        QCOMPARE(view.errorLabel()->isVisible(), expected == StateView::View::error);
        QCOMPARE(view.retryButton()->isVisible(), expected == StateView::View::error);
        QCOMPARE(view.emptyLabel()->isVisible(), expected == StateView::View::empty);
        if (expected == StateView::View::none)
            QCOMPARE(view.sizeHint(), QSize(0, 0));
        if (expected == StateView::View::error)
            QCOMPARE(view.errorLabel()->text(), QStringLiteral("Request failed (500)"));
    }

    void stateView_retry_onlyWhenOffered()
    {
        // offerRetry is left at its default, so the error shows without a retry button.
        StateView view({.error = QStringLiteral("Offline")});
        view.show();
        QVERIFY(view.errorLabel()->isVisible());
        QVERIFY(!view.retryButton()->isVisible());
    }

    void stateView_retry_emitsOncePerPress_viewUnchanged()
    {
        StateView view({.error = QStringLiteral("Offline"), .offerRetry = true});
        view.show();
        QSignalSpy retry(&view, &StateView::retryRequested);
        QCOMPARE(view.retryButton()->text(), QStringLiteral("Retry"));
        // retryButton hands out a const pointer, cast away here only so the click can be sent.
        auto *button = const_cast<QPushButton *>(view.retryButton());
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(retry.count(), 1);
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(retry.count(), 2);
        // Pressing retry only emits; the view stays on the error until new params arrive.
        QCOMPARE(view.view(), StateView::View::error);
    }

    void stateView_emptyText_defaultAndGiven()
    {
        StateView view({.empty = true});
        // Without emptyText the default text is shown; setParams replaces the params after
        // construction.
        QCOMPARE(view.emptyLabel()->text(), QStringLiteral("Nothing here yet"));
        view.setParams({.empty = true, .emptyText = QStringLiteral("No readers yet")});
        QCOMPARE(view.emptyLabel()->text(), QStringLiteral("No readers yet"));
    }

    void serverText_isShownLiterally()
    {
        const QString name = QStringLiteral("<b>x</b>");
        StateView view({.error = name});
        QCOMPARE(view.errorLabel()->textFormat(), Qt::PlainText);
        QCOMPARE(view.errorLabel()->text(), name);
        view.setParams({.empty = true, .emptyText = name});
        QCOMPARE(view.emptyLabel()->textFormat(), Qt::PlainText);

        StatCard card(name, name, name, QStringLiteral("memory"));
        card.resize(600, 200);
        // The value shows the markup as one literal line; the label is upper-cased to <B>X</B>,
        // proving it is transformed but not parsed.
        QCOMPARE(card.valueView()->visibleLines(), QStringList{name});
        QCOMPARE(card.labelView()->text(), QStringLiteral("<B>X</B>"));
        QCOMPARE(StatusBadge(name, AppColors::success).label(), name);
    }

    void statusBadge_keepsLabel_widthFollowsIt()
    {
        StatusBadge shortBadge(QStringLiteral("online"), AppColors::success);
        StatusBadge longBadge(QStringLiteral("ENROLLED AND ACTIVE"), AppColors::success);
        QCOMPARE(shortBadge.label(), QStringLiteral("online"));
        QCOMPARE(shortBadge.color(), QColor(AppColors::success));
        // The width grows with the label while the height stays fixed.
        QVERIFY(longBadge.sizeHint().width() > shortBadge.sizeHint().width());
        QCOMPARE(longBadge.sizeHint().height(), shortBadge.sizeHint().height());
    }

    void statusBadge_looksTheSameInBothThemes()
    {
        StatusBadge badge(QStringLiteral("ONLINE"), AppColors::success);
        // Sizing to the hint first gives both images the same size, which the image comparison
        // needs.
        badge.resize(badge.sizeHint());
        // Drawn on a clear image, without the window background, which does follow the theme.
        auto draw = [&badge] {
            QImage img(badge.size(), QImage::Format_ARGB32_Premultiplied);
            img.fill(Qt::transparent);
            // DrawChildren alone omits DrawWindowBackground, so only the badge's own painting
            // lands on the clear image.
            badge.render(&img, QPoint(), QRegion(), QWidget::DrawChildren);
            return img;
        };
        theme_.apply(ThemeMode::dark, false);
        const QImage dark = draw();
        theme_.apply(ThemeMode::light, false);
        const QImage light = draw();
        QCOMPARE(dark, light);
        // The top-centre pixel must stay within 60 of the success colour in either theme.
        QVERIFY(near(dark.pixelColor(dark.width() / 2, 0).toRgb(), AppColors::success, 60));
    }

    void statCard_layout()
    {
        StatCard card(QStringLiteral("Total Tags"), QStringLiteral("1,284"),
                      QStringLiteral("38 logging"), QStringLiteral("memory_outlined"));
        QCOMPARE(card.labelView()->text(), QStringLiteral("TOTAL TAGS"));
        QCOMPARE(card.labelView()->maxLines(), 1);
        QCOMPARE(card.labelView()->tone(), Tone::textMuted);
        QCOMPARE(card.valueView()->text(), QStringLiteral("1,284"));
        QCOMPARE(card.valueView()->maxLines(), 2);
        QCOMPARE(card.valueView()->tone(), Tone::textStrong);
        QCOMPARE(card.valueView()->font().pixelSize(), 26);
        QCOMPARE(card.captionView()->text(), QStringLiteral("38 logging"));
        QCOMPARE(card.captionView()->maxLines(), 2);
        QVERIFY(card.isStrong());
        // The icon is half the box, 26 in 52, as in the 44-pixel box below with its 22-pixel icon.
        QCOMPARE(card.iconBox()->boxSize(), 52);
        QVERIFY(card.iconBox()->hasGradient());
        QCOMPARE(card.iconBox()->iconSize(), 26);
        QCOMPARE(card.iconBox()->icon(), QStringLiteral("memory_outlined"));
    }

    void statCard_longValue_endsInEllipsisOnTwoLines()
    {
        StatCard card(QStringLiteral("Readers"),
                      QStringLiteral("A figure far too long to fit on two lines of a card this "
                                     "narrow, so its end is cut"),
                      QStringLiteral("of 14"), QStringLiteral("wifi_tethering"));
        card.resize(360, 220);
        card.show();
        QVERIFY(QTest::qWaitForWindowExposed(&card));
        const QStringList lines = card.valueView()->visibleLines();
        QCOMPARE(lines.size(), 2);
        // U+2026 is the horizontal ellipsis, so the second line is cut, not the text wrapped onto
        // a third.
        QVERIFY2(lines.last().endsWith(QChar(0x2026)), qPrintable(lines.last()));
    }

    void iconBox_defaults()
    {
        IconBox box(QStringLiteral("memory"), 44);
        QCOMPARE(box.size(), QSize(44, 44));
        QCOMPARE(box.iconSize(), 22);
        QCOMPARE(box.iconColor(), QColor(AppColors::onAccent));
        QCOMPARE(box.fillColor(), VisionColors::dark().fieldFill);
        theme_.apply(ThemeMode::light, false);
        // The same box reports the light fill without being rebuilt, so the fill follows the theme
        // in force.
        QCOMPARE(box.fillColor(), VisionColors::light().fieldFill);
    }

    void iconBox_gradient_ignoresBackground()
    {
        IconBox box(QStringLiteral("memory"), 44);
        box.setBackground(AppColors::danger);
        box.setGradient(true);
        const QImage img = box.grab().toImage();
        // Near the top-left corner, clear of the symbol, the gradient's first colour shows.
        QVERIFY2(near(img.pixelColor(12, 6), AppColors::accent, 8),
                 qPrintable(img.pixelColor(12, 6).name()));
        box.setGradient(false);
        // With the gradient off, the background set earlier shows.
        QVERIFY(near(box.grab().toImage().pixelColor(12, 6), AppColors::danger));
    }

    void visionCard_withoutTap_ignoresClicksAndCursor()
    {
        VisionCard card(new QLabel(QStringLiteral("x")));
        // The default padding is 22 on every side.
        QCOMPARE(card.padding(), QMargins(22, 22, 22, 22));
        card.resize(200, 100);
        card.show();
        QSignalSpy tapped(&card, &VisionCard::tapped);
        QTest::mouseClick(&card, Qt::LeftButton, {}, QPoint(5, 5));
        QCOMPARE(tapped.count(), 0);
        // WA_SetCursor unset means no cursor was ever set on the card.
        QVERIFY(!card.testAttribute(Qt::WA_SetCursor));
    }

    void visionCard_tappable_tapsOnClickInside()
    {
        VisionCard card(new QLabel(QStringLiteral("x")));
        card.setTappable(true);
        card.resize(200, 100);
        card.show();
        QCOMPARE(card.cursor().shape(), Qt::PointingHandCursor);
        QSignalSpy tapped(&card, &VisionCard::tapped);
        QTest::mouseClick(&card, Qt::LeftButton, {}, QPoint(50, 50));
        QCOMPARE(tapped.count(), 1);
        // A press that is dragged out and released elsewhere is no tap.
        QTest::mousePress(&card, Qt::LeftButton, {}, QPoint(50, 50));
        // x 300 lies outside the 200-pixel-wide card.
        QTest::mouseRelease(&card, Qt::LeftButton, {}, QPoint(300, 50));
        QCOMPARE(tapped.count(), 1);
        // A click on the content counts as a click on the card.
        QTest::mouseClick(card.findChild<QLabel *>(), Qt::LeftButton);
        QCOMPARE(tapped.count(), 2);
    }

    void visionCard_paintsThePaletteInForce_data()
    {
        QTest::addColumn<ThemeMode>("mode");
        QTest::newRow("dark") << ThemeMode::dark;
        QTest::newRow("light") << ThemeMode::light;
    }
    void visionCard_paintsThePaletteInForce()
    {
        QFETCH(ThemeMode, mode);
        QWidget page;
        page.setAutoFillBackground(true);
        page.resize(400, 300);
        // No content widget, only the page as parent.
        auto *card = new VisionCard(nullptr, &page);
        card->setGeometry(50, 50, 300, 120);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        // The theme changes after the page is shown, so the card must repaint in the new palette.
        theme_.apply(mode, false);
        const VisionColors &p = VisionColors::current();
        const QImage img = page.grab().toImage();
        QVERIFY(near(img.pixelColor(2, 2), p.background));
        // Below the card lies its shadow, painted into the page: darker than the page.
        const QColor below = img.pixelColor(200, 175);
        QVERIFY2(below.lightness() < p.background.lightness(), qPrintable(below.name()));
        // Only in light mode is the card's centre compared with the surface colour.
        if (!p.isDark)
            QVERIFY(near(img.pixelColor(200, 100), p.surface));
    }

    void visionCard_moved_leavesNoShadowBehind()
    {
        theme_.apply(ThemeMode::light, false);
        QWidget page;
        page.setAutoFillBackground(true);
        page.resize(600, 400);
        auto *card = new VisionCard(nullptr, &page);
        card->setGeometry(40, 40, 200, 100);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        // Pending paints are settled first, so the move starts from a painted window.
        QApplication::processEvents();
        card->move(340, 240);
        // What the user sees is the window's backing store, repainted only where asked; a
        // stale shadow would remain there (grab() would paint afresh and not show it).
        auto seen = [&page](int x, int y) {
            QApplication::processEvents();
            return page.screen()->grabWindow(page.winId(), x, y, 1, 1).toImage().pixelColor(0, 0);
        };
        // The old card spanned y 40 to 140, so (140, 150) sat in its shadow and must return to the
        // page colour; (440, 350) lies 10 below the new bottom at 340.
        QTRY_VERIFY(near(seen(140, 150), VisionColors::light().background));
        QVERIFY(!near(seen(440, 350), VisionColors::light().background));
        card->hide();
        // Hiding the card must clear its shadow from the screen as well.
        QTRY_VERIFY(near(seen(440, 350), VisionColors::light().background));
    }

    // A grid of tiles is a container as tall as its cards: their shadows must reach the page
    // below it, whether the container had its place before the cards were made or after.
    void visionCard_inContainerLettingShadowsThrough_shadowFallsOnPage_data()
    {
        QTest::addColumn<bool>("placedLater");
        QTest::newRow("container placed first") << false;
        QTest::newRow("container placed after its cards") << true;
    }
    void visionCard_inContainerLettingShadowsThrough_shadowFallsOnPage()
    {
        QFETCH(bool, placedLater);
        theme_.apply(ThemeMode::light, false);
        const QColor background = VisionColors::light().background;
        QWidget page;
        page.setAutoFillBackground(true);
        page.resize(600, 400);
        auto *container = new QWidget(placedLater ? nullptr : &page);
        // The container lets shadows through before any card exists in it.
        VisionCard::letShadowsThrough(container);
        auto *card = new VisionCard(nullptr, container);
        card->setGeometry(0, 0, 200, 100);
        // Reparenting after the card was made is the case where the shadow setup must still reach
        // the page.
        if (placedLater)
            container->setParent(&page);
        container->setGeometry(40, 40, 200, 100);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        auto seen = [&page](int x, int y) {
            QApplication::processEvents();
            return page.screen()->grabWindow(page.winId(), x, y, 1, 1).toImage().pixelColor(0, 0);
        };
        // Just below the container's bottom edge.
        QTRY_VERIFY2(seen(140, 146).lightness() < background.lightness(),
                     qPrintable(seen(140, 146).name()));
        // The container ends at y 140, so y 146 is 6 pixels below it; after the move its bottom is
        // 340, so y 346 is 6 pixels below the new bottom.
        container->move(340, 240);
        QTRY_VERIFY(near(seen(140, 146), background));
        QVERIFY(!near(seen(440, 346), background));
        container->hide();
        QTRY_VERIFY(near(seen(440, 346), background));
    }

    void spinner_animatesOnlyWhileShown()
    {
        Spinner spinner;
        // Animation tracks visibility: off before show, on while shown, off again once hidden.
        QVERIFY(!spinner.isAnimating());
        spinner.show();
        QVERIFY(spinner.isAnimating());
        spinner.hide();
        QVERIFY(!spinner.isAnimating());
    }
};

QTEST_MAIN(VisionWidgetsTest)
#include "vision_widgets_test.moc"
