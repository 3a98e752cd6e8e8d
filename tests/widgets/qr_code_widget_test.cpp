/*
 * Checks that QrCodeWidget paints exactly the module matrix libqrencode produces for the same
 * UTF-8 text, by sampling the grabbed image at each module's centre and comparing row strings.
 * Helpers build the expected rows from libqrencode directly and read the painted rows back through
 * the widget's codeRect and modulePixels. Further cases check the white quiet zone, that the panel
 * does not change with the app theme, the blank panel for empty text, and that setText encodes the
 * new text.
 */
#include <QImage>
#include <QTest>

#include <qrencode.h>

#include <memory>

#include "theme/app_theme.h"
#include "widgets/qr_code_widget.h"

namespace {

// libqrencode's own matrix for the text's bytes, as rows of '#' and '.'.
QStringList referenceRows(const QString &text)
{
    // Encodes the raw UTF-8 bytes with version 0, so libqrencode picks the smallest version that
    // fits, at error-correction level M; the unique_ptr frees the code on every return path.
    const QByteArray bytes = text.toUtf8();
    std::unique_ptr<QRcode, decltype(&QRcode_free)> code(
        QRcode_encodeData(int(bytes.size()), reinterpret_cast<const unsigned char *>(bytes.data()),
                          0, QR_ECLEVEL_M),
        &QRcode_free);
    // A failed encode yields an empty list, which the test treats as a failure.
    if (!code)
        return {};
    QStringList rows;
    for (int y = 0; y < code->width; ++y) {
        QString row;
        for (int x = 0; x < code->width; ++x)
            row += (code->data[y * code->width + x] & 1) ? QLatin1Char('#') : QLatin1Char('.');
        rows << row;
    }
    return rows;
}

bool isDark(QRgb pixel)
{
    // Any pixel darker than mid-grey counts as a dark module.
    return qGray(pixel) < 128;
}

// The modules as painted: each read at its centre in the widget's image.
QStringList renderedRows(const QrCodeWidget &widget, const QImage &image)
{
    const QRect code = widget.codeRect();
    const int px = widget.modulePixels();
    QStringList rows;
    for (int y = 0; y < widget.matrix().size; ++y) {
        QString row;
        for (int x = 0; x < widget.matrix().size; ++x) {
            // With modulePixels 4 and codeRect at (16,16), module (2,1) is sampled at (26,22),
            // well inside its square.
            const QPoint centre(code.x() + x * px + px / 2, code.y() + y * px + px / 2);
            row += isDark(image.pixel(centre)) ? QLatin1Char('#') : QLatin1Char('.');
        }
        rows << row;
    }
    return rows;
}

QImage render(QrCodeWidget &widget)
{
    // Converting to RGB32 makes pixel() return plain opaque RGB values, whatever format grab()
    // returned.
    return widget.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

} // namespace

class QrCodeWidgetTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void paintedModules_areLibqrencodesMatrix_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("otpauth URI")
            << "otpauth://totp/VELT:ann%40example.com?secret=JBFHX9CSUMMI2IFV&issuer=VELT";
        QTest::newRow("one letter") << "A";
        QTest::newRow("non-ASCII as UTF-8") << QString::fromUtf8("otpauth://totp/Zürich:ä?s=✓");
        QTest::newRow("long secret URI")
            << "otpauth://totp/VELT%20Dashboard:someone.with.a.long.name%40example.com?secret="
               "GEZDGNBVGY3TQOJQGEZDGNBVGY3TQOJQGEZDGNBVGY3TQOJQ&issuer=VELT%20Dashboard"
               "&algorithm=SHA1&digits=6&period=30";
    }
    void paintedModules_areLibqrencodesMatrix()
    {
        QFETCH(QString, text);
        QrCodeWidget widget(text);
        // Sized to its hint before any geometry is read, so every case renders at the widget's
        // preferred size.
        widget.resize(widget.sizeHint());
        const QStringList reference = referenceRows(text);
        QVERIFY(!reference.isEmpty());
        QCOMPARE(widget.matrix().size, reference.size());
        QVERIFY2(widget.modulePixels() >= 2, "modules too small to scan");

        const QImage image = render(widget);
        QCOMPARE(renderedRows(widget, image), reference);

        // A quiet zone of at least two modules of white around the code.
        const QRect quiet = widget.codeRect().adjusted(
            -2 * widget.modulePixels(), -2 * widget.modulePixels(), 2 * widget.modulePixels() - 1,
            2 * widget.modulePixels() - 1);
        // Only the top and bottom rows of the two-module margin are scanned, each pixel by pixel
        // across the margin's full width.
        for (int x = quiet.left(); x <= quiet.right(); ++x)
            for (int y : {quiet.top(), quiet.bottom()})
                QVERIFY2(!isDark(image.pixel(x, y)), "dark pixel in the quiet zone");
    }

    void panel_isWhiteInBothThemes()
    {
        const QString text = QStringLiteral("otpauth://totp/VELT:ann?secret=JBFHX9CSUMMI2IFV");
        QrCodeWidget widget(text);
        widget.resize(widget.sizeHint());
        AppTheme::setCurrent(ThemeMode::dark);
        const QImage dark = render(widget);
        AppTheme::setCurrent(ThemeMode::light);
        const QImage light = render(widget);
        // Leaves the theme dark after the test, whichever mode was rendered second.
        AppTheme::setCurrent(ThemeMode::dark);
        QCOMPARE(dark, light);
        // A pixel four rows down the middle must be the light panel colour, so identical images
        // cannot both be dark.
        QCOMPARE(QColor(dark.pixel(widget.width() / 2, 4)), AppColors::qrLight);
    }

    void emptyText_drawsTheBlankPanel()
    {
        QrCodeWidget widget;
        widget.resize(widget.sizeHint());
        QVERIFY(widget.matrix().isEmpty());
        const QImage image = render(widget);
        const QPoint middle = widget.rect().center();
        // With no text the matrix is empty, so the widget's centre shows the light panel colour.
        QCOMPARE(QColor(image.pixel(middle)), AppColors::qrLight);
    }

    void setText_replacesTheCode()
    {
        QrCodeWidget widget(QStringLiteral("first"));
        widget.setText(QStringLiteral("otpauth://totp/x?secret=AB"));
        // The matrix size must match a fresh encode of the new text, so the code from the first
        // text was not kept.
        QCOMPARE(widget.matrix().size, referenceRows(widget.text()).size());
    }
};

QTEST_MAIN(QrCodeWidgetTest)
#include "qr_code_widget_test.moc"
