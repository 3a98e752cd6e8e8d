/*
 * Turns text into a QR module grid with libqrencode and paints it on a light rounded panel. encode
 * builds a QrMatrix once for each text change. modulePixels derives a whole-pixel module size from
 * the widget's current size, codeRect centres the grid at that size, and paintEvent fills the dark
 * runs inside that rectangle. An empty matrix leaves only the bare panel.
 */
#include "widgets/qr_code_widget.h"

#include <QPainter>
#include <QPainterPath>

#include <qrencode.h>

#include <memory>

#include "theme/app_theme.h"

QrMatrix QrMatrix::encode(const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    // Empty text gives an empty matrix, which the widget paints as a blank panel.
    if (bytes.isEmpty())
        return {};
    // encodeData takes the bytes as they are (byte mode): no guessing of modes, NULs allowed.
    std::unique_ptr<QRcode, decltype(&QRcode_free)> code(
        QRcode_encodeData(int(bytes.size()), reinterpret_cast<const unsigned char *>(bytes.data()),
                          0, QR_ECLEVEL_M),
        &QRcode_free);
    // A null code, such as for text too long for any version, also gives an empty matrix.
    if (!code)
        return {};
    QrMatrix out;
    out.size = code->width;
    // The library returns width × width bytes, one per module, row by row, which is the same
    // layout QrMatrix::dark reads.
    out.modules.resize(qsizetype(code->width) * code->width);
    for (qsizetype i = 0; i < out.modules.size(); ++i)
        out.modules[i] = (code->data[i] & 1) != 0; // bit 0: dark module; the rest is metadata
    return out;
}

QrCodeWidget::QrCodeWidget(const QString &text, QWidget *parent)
    : QWidget(parent), text_(text), matrix_(QrMatrix::encode(text))
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void QrCodeWidget::setText(const QString &text)
{
    if (text == text_)
        return;
    text_ = text;
    matrix_ = QrMatrix::encode(text);
    update();
}

int QrCodeWidget::modulePixels() const
{
    if (matrix_.isEmpty())
        return 0;
    // Example: a 216-pixel square with a 25-module code gives side 216 − 24 = 192 and 192 / (25 +
    // 4) = 6 pixels per module. The 4 extra modules are the quiet zone, which is left unpainted.
    // qMax keeps at least one pixel per module on very small widgets.
    const int side = qMin(width(), height()) - 2 * kPanelPadding;
    return qMax(1, side / (matrix_.size + 2 * kQuietModules));
}

QRect QrCodeWidget::codeRect() const
{
    // The rectangle covers only the modules, not the quiet zone; centring it splits the leftover
    // pixels evenly around it.
    const int cells = matrix_.size * modulePixels();
    QRect r(0, 0, cells, cells);
    r.moveCenter(rect().center());
    return r;
}

void QrCodeWidget::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath panel;
    panel.addRoundedRect(QRectF(rect()), kRadius, kRadius);
    painter.fillPath(panel, AppColors::qrLight);
    if (matrix_.isEmpty())
        return;

    // Modules on whole pixels and without antialiasing: no seams between neighbours.
    painter.setRenderHint(QPainter::Antialiasing, false);
    const QRect code = codeRect();
    const int px = modulePixels();
    for (int y = 0; y < matrix_.size; ++y) {
        int x = 0;
        // Consecutive dark modules in a row merge into one fillRect call, so each run costs one
        // call instead of one per module.
        while (x < matrix_.size) {
            if (!matrix_.dark(x, y)) {
                ++x;
                continue;
            }
            const int start = x;
            while (x < matrix_.size && matrix_.dark(x, y))
                ++x;
            painter.fillRect(code.x() + start * px, code.y() + y * px, (x - start) * px, px,
                             AppColors::qrDark);
        }
    }
}
