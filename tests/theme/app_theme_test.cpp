/*
 * Checks the theme module against fixed expected values. It covers the dark and light palettes
 * role by role, the fixed brand colours and gradient, and blending between palettes with lerp. It
 * also checks the glass card decoration derived from a palette, the QPalette and style sheet that
 * AppTheme builds per mode, and toneColor. Colours are compared as "0xAARRGGBB" strings, so a
 * failure shows both values and alpha mismatches count, while css() gives the "#rrggbb" form the
 * style sheet contains.
 */
#include <QApplication>
#include <QFile>
#include <QTest>

#include <limits>

#include "theme/app_theme.h"

// The declaration lets ColorRole be used as a QTest data column and fetched with QFETCH.
Q_DECLARE_METATYPE(ColorRole)

namespace {

QString hex(const QColor &c)
{
    // rgba() puts alpha in the top byte, so 8 hex digits with zero padding keep a transparent
    // colour such as 0x14FFFFFF distinct from its opaque form.
    return QStringLiteral("0x") +
           QStringLiteral("%1").arg(c.rgba(), 8, 16, QLatin1Char('0')).toUpper();
}

QString css(const QColor &c)
{
    // HexRgb drops alpha; it matches how colours are written into the style sheet.
    return c.name(QColor::HexRgb);
}

} // namespace

class AppThemeTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void palettes_data()
    {
        QTest::addColumn<ColorRole>("role");
        QTest::addColumn<quint32>("dark");
        QTest::addColumn<quint32>("light");
        QTest::newRow("background") << ColorRole::background << 0xFF0E1228u << 0xFFF7F8FCu;
        QTest::newRow("surface") << ColorRole::surface << 0xFF111634u << 0xFFFFFFFFu;
        QTest::newRow("sidebar") << ColorRole::sidebar << 0xFF0B0E20u << 0xFFFFFFFFu;
        QTest::newRow("border") << ColorRole::border << 0x14FFFFFFu << 0xFFE2E8F0u;
        QTest::newRow("separator") << ColorRole::separator << 0x0FFFFFFFu << 0xFFEDF2F7u;
        QTest::newRow("fieldFill") << ColorRole::fieldFill << 0xFF151B37u << 0xFFF0F2F8u;
        QTest::newRow("textStrong") << ColorRole::textStrong << 0xFFFFFFFFu << 0xFF0F152Cu;
        QTest::newRow("text") << ColorRole::text << 0xFFD8E0F4u << 0xFF1A202Cu;
        QTest::newRow("textMuted") << ColorRole::textMuted << 0xFFA0AEC0u << 0xFF4A5568u;
        QTest::newRow("textFaint") << ColorRole::textFaint << 0xFF718096u << 0xFF718096u;
    }
    void palettes()
    {
        QFETCH(ColorRole, role);
        QFETCH(quint32, dark);
        QFETCH(quint32, light);
        // Each role is checked on the raw palettes and on the palettes held by AppTheme, so the
        // two cannot drift apart.
        QCOMPARE(hex(VisionColors::dark().color(role)), hex(QColor::fromRgba(dark)));
        QCOMPARE(hex(VisionColors::light().color(role)), hex(QColor::fromRgba(light)));
        QCOMPARE(hex(AppTheme::dark().colors.color(role)), hex(QColor::fromRgba(dark)));
        QCOMPARE(hex(AppTheme::light().colors.color(role)), hex(QColor::fromRgba(light)));
    }

    void palettes_darkFlag()
    {
        QVERIFY(VisionColors::dark().isDark);
        QVERIFY(!VisionColors::light().isDark);
        // The addresses are compared, so of() must return the same shared palette objects, not
        // copies.
        QCOMPARE(&VisionColors::of(ThemeMode::dark), &VisionColors::dark());
        QCOMPARE(&VisionColors::of(ThemeMode::light), &VisionColors::light());
    }

    void fixedColours_data()
    {
        QTest::addColumn<QColor>("colour");
        QTest::addColumn<quint32>("expected");
        QTest::newRow("accent") << QColor(AppColors::accent) << 0xFF34A1DDu;
        QTest::newRow("danger") << QColor(AppColors::danger) << 0xFFF87171u;
        QTest::newRow("success") << QColor(AppColors::success) << 0xFF4ADE80u;
        QTest::newRow("warning") << QColor(AppColors::warning) << 0xFFFB923Cu;
        QTest::newRow("info") << QColor(AppColors::info) << 0xFF60A5FAu;
        QTest::newRow("red") << QColor(AppColors::red) << 0xFFEF4444u;
        QTest::newRow("violet") << QColor(AppColors::violet) << 0xFFC084FCu;
        QTest::newRow("secondary") << QColor(AppColors::secondary) << 0xFF7ECBEFu;
        QTest::newRow("deep accent") << QColor(AppColors::deepAccent) << 0xFF1F6C96u;
    }
    void fixedColours()
    {
        QFETCH(QColor, colour);
        QFETCH(quint32, expected);
        QCOMPARE(hex(colour), hex(QColor::fromRgba(expected)));
    }

    void brandGradient_topLeftToBottomRight()
    {
        const QLinearGradient g = brandGradient(QRectF(10, 20, 100, 50));
        // The gradient runs from the rectangle's top-left (10, 20) to its bottom-right (10 + 100,
        // 20 + 50) = (110, 70).
        QCOMPARE(g.start(), QPointF(10, 20));
        QCOMPARE(g.finalStop(), QPointF(110, 70));
        const QGradientStops stops = g.stops();
        QCOMPARE(stops.size(), 2);
        QCOMPARE(stops[0].first, 0.0);
        QCOMPARE(hex(stops[0].second), QStringLiteral("0xFF34A1DD"));
        QCOMPARE(stops[1].first, 1.0);
        QCOMPARE(hex(stops[1].second), QStringLiteral("0xFF5BBCE6"));
    }

    void lerp_data()
    {
        QTest::addColumn<double>("t");
        QTest::addColumn<bool>("isDark");
        QTest::addColumn<quint32>("background");
        QTest::newRow("start") << 0.0 << true << 0xFF0E1228u;
        // isDark switches exactly at t = 0.5, so 0.49 still reports dark while 0.5 reports light.
        QTest::newRow("just before the middle") << 0.49 << true << 0xFF80828Fu;
        QTest::newRow("middle") << 0.5 << false << 0xFF828592u;
        QTest::newRow("end") << 1.0 << false << 0xFFF7F8FCu;
        // A NaN blend factor is expected to give the light end, background and all.
        QTest::newRow("not a number")
            << std::numeric_limits<double>::quiet_NaN() << false << 0xFFF7F8FCu;
    }
    void lerp()
    {
        QFETCH(double, t);
        QFETCH(bool, isDark);
        QFETCH(quint32, background);
        const VisionColors mid = VisionColors::dark().lerp(VisionColors::light(), t);
        QCOMPARE(mid.isDark, isDark);
        QCOMPARE(hex(mid.background), hex(QColor::fromRgba(background)));
        // The faint text colour is shared, so every blend keeps it.
        QCOMPARE(hex(mid.textFaint), QStringLiteral("0xFF718096"));
    }

    void lerp_blendsAlphaToo()
    {
        // Dark border 0x14FFFFFF to light 0xFFE2E8F0 at a quarter: alpha 20 + 235 / 4.
        const VisionColors q = VisionColors::dark().lerp(VisionColors::light(), 0.25);
        QCOMPARE(q.border.alpha(), 78);
        QCOMPARE(q.border.red(), 247); // 255 - 29 / 4, truncated
    }

    void cardDecoration_darkOrdinary()
    {
        const CardDecoration d = glassCardDecoration(VisionColors::dark(), false);
        QCOMPARE(d.radius, 20.0);
        QCOMPARE(hex(d.border), QStringLiteral("0x14FFFFFF"));
        QVERIFY(d.gradientStops.isEmpty());
        // 55 % of 255 is 140.25, which rounds down to 0x8C for the alpha of the surface colour.
        QCOMPARE(hex(d.fill), QStringLiteral("0x8C111634")); // surface at 55 %
        QCOMPARE(hex(d.shadowColor), QStringLiteral("0x33000000"));
        QCOMPARE(d.shadowOffset, QPointF(0, 18));
        QCOMPARE(d.shadowBlur, 40.0);
    }

    void cardDecoration_darkStrong_gradient()
    {
        const CardDecoration d = glassCardDecoration(VisionColors::dark(), true);
        QCOMPARE(d.gradientStops.size(), 2);
        // The strong variant in dark mode swaps the flat fill for two gradient stops at 0.19 and
        // 0.77.
        QCOMPARE(d.gradientStops[0].first, 0.19);
        QCOMPARE(hex(d.gradientStops[0].second), QStringLiteral("0xF00E1228"));
        QCOMPARE(d.gradientStops[1].first, 0.77);
        QCOMPARE(hex(d.gradientStops[1].second), QStringLiteral("0x7D0A0E21"));
        // (-0.6, -1) to (0.6, 1) of a 200 × 100 box at the origin.
        const QBrush brush = d.fillFor(QRectF(0, 0, 200, 100));
        const auto *g = static_cast<const QLinearGradient *>(brush.gradient());
        QVERIFY(g);
        // The box centre is (100, 50) and its half-size is (100, 50), so x = 100 − 0.6 × 100 = 40
        // and y = 50 − 1 × 50 = 0; the end point mirrors this to (160, 100).
        QCOMPARE(g->start(), QPointF(40, 0));
        QCOMPARE(g->finalStop(), QPointF(160, 100));
        QCOMPARE(hex(d.shadowColor), QStringLiteral("0x33000000"));
    }

    void cardDecoration_light_strongLooksTheSame()
    {
        const CardDecoration a = glassCardDecoration(VisionColors::light(), false);
        const CardDecoration b = glassCardDecoration(VisionColors::light(), true);
        // In light mode the strong flag changes nothing: both decorations must match every field
        // checked.
        for (const CardDecoration &d : {a, b}) {
            QCOMPARE(d.radius, 20.0);
            QCOMPARE(hex(d.fill), QStringLiteral("0xFFFFFFFF"));
            QVERIFY(d.gradientStops.isEmpty());
            QCOMPARE(hex(d.border), QStringLiteral("0xFFE2E8F0"));
            QCOMPARE(hex(d.shadowColor), QStringLiteral("0x14101934"));
            QCOMPARE(d.shadowOffset, QPointF(0, 12));
            QCOMPARE(d.shadowBlur, 30.0);
        }
    }

    void cardDecoration_midFade_followsIsDark()
    {
        const VisionColors before = VisionColors::dark().lerp(VisionColors::light(), 0.49);
        const VisionColors after = VisionColors::dark().lerp(VisionColors::light(), 0.5);
        // Whether the strong card gets a gradient follows the blended palette's isDark flag, so it
        // flips between t = 0.49 and t = 0.5.
        QCOMPARE(glassCardDecoration(before, true).gradientStops.size(), 2);
        QVERIFY(glassCardDecoration(after, true).gradientStops.isEmpty());
    }

    void qtPalette_rolesFromPalette_data()
    {
        QTest::addColumn<ThemeMode>("mode");
        QTest::newRow("dark") << ThemeMode::dark;
        QTest::newRow("light") << ThemeMode::light;
    }
    void qtPalette_rolesFromPalette()
    {
        QFETCH(ThemeMode, mode);
        const AppTheme &t = AppTheme::of(mode);
        const VisionColors &p = VisionColors::of(mode);
        QCOMPARE(t.mode, mode);
        // Each QPalette role must hold exactly the matching palette colour, and the highlight uses
        // the fixed accent in both modes.
        QCOMPARE(t.palette.color(QPalette::Window), p.background);
        QCOMPARE(t.palette.color(QPalette::WindowText), p.text);
        QCOMPARE(t.palette.color(QPalette::Base), p.surface);
        QCOMPARE(t.palette.color(QPalette::PlaceholderText), p.textFaint);
        QCOMPARE(t.palette.color(QPalette::ToolTipBase), p.fieldFill);
        QCOMPARE(t.palette.color(QPalette::Highlight), QColor(AppColors::accent));
        // Disabled text is checked in the Disabled group, where it must take the faint colour.
        QCOMPARE(t.palette.color(QPalette::Disabled, QPalette::Text), p.textFaint);
    }

    void styleSheet_carriesPaletteColours_data() { qtPalette_rolesFromPalette_data(); }
    void styleSheet_carriesPaletteColours()
    {
        QFETCH(ThemeMode, mode);
        const QString sheet = AppTheme::of(mode).styleSheet;
        const VisionColors &p = VisionColors::of(mode);
        for (const QColor &c :
             {p.surface, p.fieldFill, p.text, p.textMuted, p.textFaint, p.textStrong,
              QColor(AppColors::accent), QColor(AppColors::danger), QColor(AppColors::red)})
            QVERIFY2(sheet.contains(css(c)), qPrintable(css(c)));
        // The literal text "{accent}" must not appear anywhere in the finished sheet.
        QVERIFY(!sheet.contains(QLatin1Char('{') + QStringLiteral("accent}")));
        // The focused field's accent line is thicker, its padding smaller: the size stays.
        QVERIFY(sheet.contains(QStringLiteral("border: 2px solid %1; padding: 13px 15px;")
                                   .arg(css(AppColors::accent))));
        QVERIFY(
            sheet.contains(QStringLiteral("QPushButton[variant=\"primary\"][tone=\"danger\"]")));
        const QString other =
            AppTheme::of(mode == ThemeMode::dark ? ThemeMode::light : ThemeMode::dark).styleSheet;
        // The dark and light field fills differ, so the other mode's fill showing up would mean
        // colours leaked between the two sheets.
        QVERIFY(!sheet.contains(
            css(VisionColors::of(mode == ThemeMode::dark ? ThemeMode::light : ThemeMode::dark)
                    .fieldFill)));
        QVERIFY(sheet != other);
    }

    void styleSheet_chevronImage_isDrawnInTextMuted_data() { qtPalette_rolesFromPalette_data(); }
    void styleSheet_chevronImage_isDrawnInTextMuted()
    {
        QFETCH(ThemeMode, mode);
        const QString sheet = AppTheme::of(mode).styleSheet;
        // The first image URL in the sheet is taken as the chevron; "url(" is skipped by the +4
        // offset and the path ends at the next ')'.
        const qsizetype at = sheet.indexOf(QStringLiteral("url(:/velt/images/"));
        QVERIFY(at >= 0);
        const QString path = sheet.mid(at + 4, sheet.indexOf(QLatin1Char(')'), at) - at - 4);
        QFile file(path);
        QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(path));
        const QString svg = QString::fromUtf8(file.readAll());
        // QColor::name() gives lowercase hex, and the SVG may write its colours in either case,
        // hence the case-insensitive search.
        QVERIFY2(svg.contains(css(VisionColors::of(mode).textMuted), Qt::CaseInsensitive),
                 qPrintable(svg));
    }

    void toneColor_followsPalette()
    {
        QCOMPARE(toneColor(Tone::textMuted, VisionColors::dark()), VisionColors::dark().textMuted);
        QCOMPARE(toneColor(Tone::textMuted, VisionColors::light()),
                 VisionColors::light().textMuted);
        // danger is a fixed colour, so it comes out the same whichever palette is passed.
        QCOMPARE(toneColor(Tone::danger, VisionColors::light()), QColor(AppColors::danger));
    }
};

// QTEST_MAIN creates the application object and runs every private slot of the test class.
QTEST_MAIN(AppThemeTest)
#include "app_theme_test.moc"
