// Renders a small page of the shared components in both themes, checks a few pixels against
// the palette and keeps the pictures under the build folder for a look by eye.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QToolTip>

#include "support/pixels.h"
#include "theme/app_theme.h"
#include "theme/glyphs.h"
#include "theme/style_roles.h"
#include "theme/theme_controller.h"
#include "widgets/elided_label.h"
#include "widgets/vision_widgets.h"

namespace {

// Colour of `over` drawn at its alpha on an opaque `under`.
QString describe(const QColor &c)
{
    // Formats as #AARRGGBB, alpha included, so a failing pixel check prints the colour it actually
    // found.
    return c.name(QColor::HexArgb);
}

// The 1x grab must match this size, and the 2x render uses twice it, 1920 by 1520.
constexpr QSize kPageSize(960, 760);

// Holds the page root and the few children whose geometry or state the checks read back; build
// sets the pointers, and the children belong to root through its layouts.
struct Page
{
    QWidget root;
    VisionCard *card = nullptr;
    QPushButton *primary = nullptr;
    StatCard *stat = nullptr;
    QLineEdit *focused = nullptr;
};

// Fills a two-column grid: two stat cards on row 0, a VisionCard spanning both columns with title,
// badges, fields, buttons, checks and tabs on row 1, and a card of three state views on row 2,
// which takes the spare height.
void build(Page &page)
{
    page.root.setAutoFillBackground(true);
    // A fixed size makes the grab exactly kPageSize whatever the style's size hints.
    page.root.setFixedSize(kPageSize);
    auto *grid = new QGridLayout(&page.root);
    grid->setContentsMargins(24, 24, 24, 24);
    grid->setSpacing(16);

    page.stat = new StatCard(QStringLiteral("Total Tags"), QStringLiteral("1,284"),
                             QStringLiteral("38 logging right now"), QStringLiteral("memory"));
    grid->addWidget(page.stat, 0, 0);
    // This value is too long on purpose, so the picture shows the two-line cut of a stat card.
    grid->addWidget(new StatCard(QStringLiteral("Readers online"),
                                 QStringLiteral("A value far too long to fit on two lines of "
                                                "this card, so it is cut"),
                                 QStringLiteral("of 14"), QStringLiteral("wifi_tethering")),
                    0, 1);

    auto *body = new QWidget;
    auto *form = new QVBoxLayout(body);
    form->setContentsMargins(0, 0, 0, 0);
    form->setSpacing(12);
    // The title holds markup, and plain-text format draws it literally, brackets and all.
    auto *title = new QLabel(QStringLiteral("Reader <b>x</b>"));
    title->setTextFormat(Qt::PlainText);
    setTextTone(title, Tone::textStrong);
    form->addWidget(title);
    auto *badges = new QHBoxLayout;
    badges->addWidget(new StatusBadge(QStringLiteral("ONLINE"), AppColors::success));
    badges->addWidget(new StatusBadge(QStringLiteral("ALERT"), AppColors::danger));
    badges->addWidget(new StatusBadge(QStringLiteral("FINISHED"), AppColors::info));
    // One box shows the gradient fill, the other a plain fill with an accent-tinted icon.
    auto *gradientBox = new IconBox(QStringLiteral("category_outlined"), 40);
    gradientBox->setGradient(true);
    badges->addWidget(gradientBox);
    auto *plainBox = new IconBox(QStringLiteral("settings"), 40);
    plainBox->setIconColor(AppColors::accent);
    badges->addWidget(plainBox);
    badges->addStretch(1);
    form->addLayout(badges);
    page.focused = new QLineEdit;
    page.focused->setPlaceholderText(QStringLiteral("Focused field"));
    auto *field = new QLineEdit(QStringLiteral("Typed text"));
    auto *fields = new QHBoxLayout;
    fields->addWidget(page.focused);
    fields->addWidget(field);
    auto *combo = new QComboBox;
    combo->addItems({QStringLiteral("Acme Logistics"), QStringLiteral("Other")});
    fields->addWidget(combo);
    form->addLayout(fields);
    auto *buttons = new QHBoxLayout;
    page.primary = new QPushButton(QStringLiteral("Create reader"));
    setButtonStyle(page.primary, ButtonVariant::primary);
    auto *outlined = new QPushButton(QStringLiteral("Select"));
    setButtonStyle(outlined, ButtonVariant::outlined);
    auto *danger = new QPushButton(QStringLiteral("Delete"));
    setButtonStyle(danger, ButtonVariant::outlined, Tone::danger);
    auto *cancel = new QPushButton(QStringLiteral("Cancel"));
    setButtonStyle(cancel, ButtonVariant::text, Tone::textMuted);
    auto *gradient = new QPushButton(QStringLiteral("Sign in"));
    setButtonStyle(gradient, ButtonVariant::gradient);
    auto *chip = new QPushButton(QStringLiteral("LOGGING"));
    setButtonStyle(chip, ButtonVariant::chip);
    chip->setChecked(true);
    for (QPushButton *b : {page.primary, outlined, danger, cancel, gradient, chip})
        buttons->addWidget(b);
    buttons->addStretch(1);
    form->addLayout(buttons);
    auto *checks = new QHBoxLayout;
    auto *check = new QCheckBox(QStringLiteral("Checked"));
    check->setChecked(true);
    checks->addWidget(check);
    checks->addWidget(new QCheckBox(QStringLiteral("Unchecked")));
    auto *on = new QCheckBox(QStringLiteral("Switch on"));
    makeSwitch(on);
    on->setChecked(true);
    checks->addWidget(on);
    auto *off = new QCheckBox(QStringLiteral("Switch off"));
    makeSwitch(off);
    checks->addWidget(off);
    auto *tabs = new QTabBar;
    tabs->addTab(QStringLiteral("Readings"));
    tabs->addTab(QStringLiteral("Alerts"));
    checks->addWidget(tabs);
    checks->addStretch(1);
    form->addLayout(checks);
    // The form goes inside this card, whose geometry the fill and corner checks sample.
    page.card = new VisionCard(body);
    grid->addWidget(page.card, 1, 0, 1, 2);

    auto *states = new QHBoxLayout;
    // One state view per state: error with retry, empty, loading.
    states->addWidget(
        new StateView({.error = QStringLiteral("Request failed (500)"), .offerRetry = true}));
    states->addWidget(new StateView({.empty = true}));
    states->addWidget(new StateView({.loading = true}));
    auto *statesCard = new VisionCard;
    // Zero padding lets the state views run to the card's edges.
    statesCard->setPadding(0);
    statesCard->contentLayout()->addLayout(states);
    grid->addWidget(statesCard, 2, 0, 1, 2);
    // Row 2 absorbs the remaining height and the equal column stretches split the width in half.
    grid->setRowStretch(2, 1);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
}

} // namespace

class VisionWidgetsScreenshotTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each row runs the test once per theme.
    void components_bothThemes_matchPalette_data()
    {
        QTest::addColumn<ThemeMode>("mode");
        QTest::newRow("dark") << ThemeMode::dark;
        QTest::newRow("light") << ThemeMode::light;
    }
    void components_bothThemes_matchPalette()
    {
        QFETCH(ThemeMode, mode);
        // The theme is applied before the page is built, so every widget is created under the
        // palette being checked.
        ThemeController controller;
        controller.apply(mode, false);
        Page page;
        build(page);
        page.root.show();
        // Focus is given once the window is shown, so the focused field draws its focus state in
        // the picture.
        page.focused->setFocus();
        QVERIFY(QTest::qWaitForWindowExposed(&page.root));
        const QImage shot = page.root.grab().toImage();

        // VELT_TEST_BINARY_DIR is a compile-time string literal joined to the suffix; mkpath also
        // succeeds when the folder already exists.
        const QString dir = QStringLiteral(VELT_TEST_BINARY_DIR "/screenshots");
        QDir().mkpath(dir);
        // Each theme writes its own file, so both pictures are kept.
        const QString name = mode == ThemeMode::dark ? QStringLiteral("components_dark.png")
                                                     : QStringLiteral("components_light.png");
        QVERIFY(shot.save(dir + QLatin1Char('/') + name));

        // The grab comes out at one device pixel per logical pixel, so coordinates below are page
        // coordinates.
        QCOMPARE(shot.size(), kPageSize);
        // The same page on a high-density display: twice the pixels, nothing blurred by eye.
        QImage retina(kPageSize * 2, QImage::Format_ARGB32_Premultiplied);
        // With a device pixel ratio of 2 the 1920 by 1520 image counts as 960 by 760 logical, so
        // render fills each logical pixel with a 2 by 2 block.
        retina.setDevicePixelRatio(2);
        page.root.render(&retina);
        QVERIFY(retina.save(dir + QStringLiteral("/2x_") + name));
        // Device pixel (8, 8) is logical (4, 4), the same page corner the 1x shot is checked at
        // next.
        QVERIFY2(near(retina.pixelColor(8, 8), VisionColors::of(mode).background),
                 qPrintable(describe(retina.pixelColor(8, 8))));
        const VisionColors &p = VisionColors::of(mode);
        QVERIFY2(near(shot.pixelColor(4, 4), p.background),
                 qPrintable(describe(shot.pixelColor(4, 4))));

        // The card's plain fill shows inside its rounded edge, over the page and its shadow.
        const QRect card = page.card->geometry();
        // The sample sits 30 pixels in from the card's right edge and 6 below its top, in the
        // card's top margin above the content.
        const QColor fill = shot.pixelColor(card.right() - 30, card.top() + 6);
        // In dark mode the expected colour is blend(d.fill, p.background), the card fill laid over
        // the page, within 6, and no redder than surface; in light mode it is surface itself.
        const CardDecoration d = glassCardDecoration(p);
        if (p.isDark)
            QVERIFY2(fill.red() <= p.surface.red() && near(fill, blend(d.fill, p.background), 6),
                     qPrintable(describe(fill)));
        else
            QVERIFY2(near(fill, p.surface), qPrintable(describe(fill)));
        // Outside its corner the card leaves the page colour (or a faint shadow) showing.
        QVERIFY2(near(shot.pixelColor(card.topLeft()), p.background, 8),
                 qPrintable(describe(shot.pixelColor(card.topLeft()))));

        // x is the primary button's centre, y lies 4 pixels below its top, both mapped into page
        // coordinates, where its fill should be the accent colour.
        const QPoint button = page.primary->mapTo(&page.root, page.primary->rect().center());
        const QColor accentPixel =
            shot.pixelColor(button.x(), page.primary->mapTo(&page.root, QPoint(0, 4)).y());
        QVERIFY2(near(accentPixel, AppColors::accent), qPrintable(describe(accentPixel)));
    }

    // Reuses the dark and light rows of the first test.
    void popups_bothThemes_onSurface_data() { components_bothThemes_matchPalette_data(); }
    void popups_bothThemes_onSurface()
    {
        QFETCH(ThemeMode, mode);
        ThemeController controller;
        controller.apply(mode, false);
        const VisionColors &p = VisionColors::of(mode);
        const QString dir = QStringLiteral(VELT_TEST_BINARY_DIR "/screenshots");
        const QString suffix =
            mode == ThemeMode::dark ? QStringLiteral("_dark.png") : QStringLiteral("_light.png");

        QMenu menu;
        menu.addAction(Glyphs::icon(QStringLiteral("edit"), Tone::textMuted),
                       QStringLiteral("Edit"));
        menu.addAction(Glyphs::icon(QStringLiteral("delete"), AppColors::danger),
                       QStringLiteral("Delete"));
        menu.addSeparator();
        menu.addAction(QStringLiteral("Disabled"))->setEnabled(false);
        // The popup is placed at a fixed global point; the exposure wait holds until its window is
        // mapped.
        menu.popup(QPoint(100, 100));
        QVERIFY(QTest::qWaitForWindowExposed(&menu));
        const QImage menuShot = menu.grab().toImage();
        QVERIFY(menuShot.save(dir + QStringLiteral("/menu") + suffix));
        // Sampled at mid-width, 3 pixels down, where the menu's background should be the surface
        // colour.
        const QColor inside = menuShot.pixelColor(menuShot.width() / 2, 3);
        QVERIFY2(near(inside, p.surface), qPrintable(describe(inside)));
        menu.close();

        QWidget anchor;
        anchor.resize(200, 100);
        anchor.show();
        QVERIFY(QTest::qWaitForWindowExposed(&anchor));
        // Qt's tooltip window is not exposed by QToolTip, so it is found among top-level widgets
        // by its class name QTipLabel.
        QToolTip::showText(anchor.mapToGlobal(QPoint(10, 10)),
                           QStringLiteral("Switch to light mode"), &anchor);
        QWidget *tip = nullptr;
        // QTRY_VERIFY repeats the lambda until a visible tip turns up, and the assignment keeps
        // the pointer it found.
        QTRY_VERIFY((tip = [] {
            for (QWidget *w : QApplication::topLevelWidgets())
                if (w->inherits("QTipLabel") && w->isVisible())
                    return w;
            // The cast gives both returns the same type, which the lambda's return type deduction
            // needs.
            return static_cast<QWidget *>(nullptr);
        }()));
        const QImage tipShot = tip->grab().toImage();
        QVERIFY(tipShot.save(dir + QStringLiteral("/tooltip") + suffix));
        // Sampled at mid-width, 3 pixels above the bottom, where the tooltip fill should be
        // fieldFill.
        const QColor tipFill = tipShot.pixelColor(tipShot.width() / 2, tipShot.height() - 3);
        QVERIFY2(near(tipFill, p.fieldFill), qPrintable(describe(tipFill)));
        // Hiding the tip keeps it from lingering into the next data row.
        QToolTip::hideText();
    }
};

QTEST_MAIN(VisionWidgetsScreenshotTest)
#include "vision_widgets_screenshot_test.moc"
