/*
 * Checks glyph lookup, naming and painting by rendering into transparent ARGB images and measuring
 * the alpha of what lands where. Two helpers support the draw tests: one builds a blank canvas,
 * and one sums up a render as the strongest matching alpha inside a box plus a flag for any
 * painted pixel outside it. Each data-driven slot pairs a _data function, which adds rows, with a
 * body that fetches them. Unknown names are expected to log a warning containing "no symbol
 * named", so those tests declare it with ignoreMessage before the call. The tone test switches the
 * global theme and leaves it at dark again.
 */
#include <QApplication>
#include <QPainter>
#include <QTest>

#include "theme/app_theme.h"
#include "theme/glyphs.h"

namespace {

// The strongest alpha of pixels in `colour` (ignoring alpha) inside `area`, and whether any
// pixel at all is painted outside it.
struct Coverage
{
    // Highest alpha seen among counted pixels inside the area; 0 means nothing there was counted.
    int inside = 0;
    // Becomes true as soon as any pixel with nonzero alpha lies outside the area, whatever its
    // colour.
    bool outside = false;
};

// Visits every pixel once. A pixel is counted inside when it is translucent (alpha up to 200, so
// antialiased edges count in any colour) or when its RGB equals `colour`.
Coverage coverage(const QImage &img, const QRect &area, const QColor &colour)
{
    Coverage c;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QColor px = img.pixelColor(x, y);
            if (px.alpha() == 0)
                continue;
            if (!area.contains(x, y)) {
                c.outside = true;
                continue;
            }
            // Rebuilt without alpha, because QColor equality also compares alpha, and `colour` is
            // opaque.
            const QColor opaque(px.red(), px.green(), px.blue());
            // For example, a grey pixel at alpha 255 is skipped, while the same grey at alpha 150
            // counts as an edge.
            if (px.alpha() > 200 && opaque != colour)
                continue;
            c.inside = std::max(c.inside, px.alpha());
        }
    return c;
}

QImage canvas(int w, int h)
{
    // Non-premultiplied ARGB32, so pixelColor returns the painted RGB as drawn. The transparent
    // fill means alpha 0 marks an untouched pixel.
    QImage img(w, h, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    return img;
}

} // namespace

class GlyphsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each row is named after the symbol it checks, so a failure names the missing symbol.
    void exists_symbolsTheScreensName_data()
    {
        QTest::addColumn<QString>("name");
        for (const char *n : {"home_outlined",
                              "wifi_tethering",
                              "memory_outlined",
                              "category_outlined",
                              "admin_panel_settings_outlined",
                              "map_outlined",
                              "timeline_outlined",
                              "settings_outlined",
                              "light_mode",
                              "dark_mode",
                              "logout",
                              "business",
                              "expand_more",
                              "error_outline",
                              "checklist",
                              "add",
                              "delete",
                              "check",
                              "remove",
                              "edit",
                              "factory",
                              "qr_code_2"})
            QTest::newRow(n) << QString::fromLatin1(n);
    }
    void exists_symbolsTheScreensName()
    {
        QFETCH(QString, name);
        // The name doubles as the failure message.
        QVERIFY2(Glyphs::exists(name), qPrintable(name));
    }

    // Only the suffixes "_outlined", "_rounded" and "_sharp" are dropped. "error_outline" keeps
    // its "_outline" because that is a distinct symbol.
    void canonicalName_dropsStyleSuffixesOnly_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected");
        QTest::newRow("outlined") << "home_outlined"
                                  << "home";
        QTest::newRow("rounded") << "delete_rounded"
                                 << "delete";
        QTest::newRow("sharp") << "map_sharp"
                               << "map";
        QTest::newRow("plain") << "delete"
                               << "delete";
        QTest::newRow("outline is a picture of its own") << "error_outline"
                                                         << "error_outline";
    }
    void canonicalName_dropsStyleSuffixesOnly()
    {
        QFETCH(QString, name);
        QFETCH(QString, expected);
        QCOMPARE(Glyphs::canonicalName(name), expected);
    }

    void exists_unknownNames_areNot_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("unknown") << "no_such_symbol_here";
        QTest::newRow("one letter") << "a";
        QTest::newRow("empty") << "";
    }
    void exists_unknownNames_areNot()
    {
        QFETCH(QString, name);
        // Declared before the call. It applies to every row, the empty name included, so each must
        // raise the same warning.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("no symbol named")));
        QVERIFY(!Glyphs::exists(name));
    }

    void family_isTheCompiledInFont()
    {
        QCOMPARE(Glyphs::family(), QStringLiteral("Material Icons"));
    }

    void draw_fillsItsBoxInTheColour()
    {
        // A 32×32 box at (16,16). At least one pixel inside must reach full accent opacity, and
        // nothing may spill outside.
        QImage img = canvas(64, 64);
        {
            QPainter p(&img);
            Glyphs::draw(p, QRectF(16, 16, 32, 32), QStringLiteral("home"), AppColors::accent);
        }
        const Coverage c = coverage(img, QRect(16, 16, 32, 32), AppColors::accent);
        QCOMPARE(c.inside, 255);
        QVERIFY(!c.outside);
    }

    void draw_givenSize_isCentred()
    {
        QImage img = canvas(64, 64);
        {
            QPainter p(&img);
            // The trailing 24 sets the glyph size apart from the 64-pixel box, so the glyph is
            // drawn smaller and centred rather than filling the box.
            Glyphs::draw(p, QRectF(0, 0, 64, 64), QStringLiteral("stop"), Qt::black, 24);
        }
        // "stop" is the square from 6 to 18 of its 24-unit em box: 26..38 around the centre 32.
        QVERIFY(!coverage(img, QRect(25, 25, 14, 14), Qt::black).outside);
        QCOMPARE(img.pixelColor(32, 32).alpha(), 255);
        // (26,26) and (37,37) are the first and last pixels of the 26..38 square, so both corners
        // must be solid.
        QCOMPARE(img.pixelColor(26, 26).alpha(), 255);
        QCOMPARE(img.pixelColor(37, 37).alpha(), 255);
    }

    void draw_unknownName_drawsNothing()
    {
        QImage img = canvas(32, 32);
        // Expected before the painter is created, since the warning comes from the draw call
        // itself.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("no symbol named")));
        {
            QPainter p(&img);
            Glyphs::draw(p, QRectF(0, 0, 32, 32), QStringLiteral("not_a_glyph_name"), Qt::red);
        }
        // The area is the whole image. Any translucent pixel, or any opaque red one, would raise
        // inside above 0, so 0 means nothing was drawn.
        QCOMPARE(coverage(img, img.rect(), Qt::red).inside, 0);
    }

    void icon_disabled_isFaded()
    {
        // One icon is rendered in both Normal and Disabled modes at 24×24, so the two can be
        // compared pixel for pixel.
        const QIcon icon = Glyphs::icon(QStringLiteral("stop"), AppColors::danger);
        QVERIFY(!icon.isNull());
        const QImage normal = icon.pixmap(QSize(24, 24), QIcon::Normal).toImage();
        const QImage disabled = icon.pixmap(QSize(24, 24), QIcon::Disabled).toImage();
        QCOMPARE(normal.size(), QSize(24, 24));
        // (12,12) is the centre, inside the stop square (6..18), so it shows the icon colour at
        // full opacity.
        QCOMPARE(normal.pixelColor(12, 12).rgb(), QColor(AppColors::danger).rgb());
        QCOMPARE(normal.pixelColor(12, 12).alpha(), 255);
        // The disabled rendering must drop the same pixel below alpha 110.
        QVERIFY(disabled.pixelColor(12, 12).alpha() < 110);
    }

    void icon_inTone_followsTheThemeInForce()
    {
        // Built with a tone rather than a colour. The same QIcon, rendered after each switch, must
        // show that theme's textMuted, so the colour is resolved when a pixmap is made.
        const QIcon icon = Glyphs::icon(QStringLiteral("stop"), Tone::textMuted);
        AppTheme::setCurrent(ThemeMode::dark);
        const QColor dark = icon.pixmap(QSize(24, 24)).toImage().pixelColor(12, 12);
        AppTheme::setCurrent(ThemeMode::light);
        const QColor light = icon.pixmap(QSize(24, 24)).toImage().pixelColor(12, 12);
        // Puts the theme back to dark after both renders.
        AppTheme::setCurrent(ThemeMode::dark);
        QCOMPARE(dark.rgb(), VisionColors::dark().textMuted.rgb());
        QCOMPARE(light.rgb(), VisionColors::light().textMuted.rgb());
    }

    void icon_highDensity_hasDevicePixels()
    {
        // Asking for a 20×20 pixmap at ratio 2.0 must give 40×40 device pixels tagged with that
        // ratio.
        const QPixmap pm =
            Glyphs::icon(QStringLiteral("home"), Qt::black).pixmap(QSize(20, 20), 2.0);
        QCOMPARE(pm.size(), QSize(40, 40));
        QCOMPARE(pm.devicePixelRatio(), 2.0);
    }
};

QTEST_MAIN(GlyphsTest)
#include "glyphs_test.moc"
