/*
 * Paints a soft shadow of a rounded rectangle. It renders an alpha mask of the box, blurs it with
 * three separable box-blur passes, tints it with the shadow colour and caches the pixmap in
 * QPixmapCache. paint caps the cached image at the smallest size whose straight edges already have
 * their final profile. For a larger box it stretches the image's single middle row and column of
 * pixels, so it draws at most nine pieces. extent is three sigmas, and that one value sets both
 * how far the shadow reaches past the box and the margin of the image.
 */
#include "theme/card_shadow.h"

#include <QImage>
#include <QPaintDevice>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPixmapCache>

#include <array>
#include <cmath>
#include <vector>

namespace {

// Converts the blur radius to a Gaussian sigma. A radius of 0 or less gives sigma 0, which means
// no blur; blur 10 gives 10 * 0.57735 + 0.5 = 6.2735.
qreal sigmaFor(qreal blurRadius)
{
    return blurRadius > 0 ? blurRadius * 0.57735 + 0.5 : 0;
}

// Three box blurs in a row approximate a Gaussian closely; these are their widths.
std::array<int, 3> boxWidths(qreal sigma)
{
    // Chooses odd widths `lower` and `upper = lower + 2` so that three passes have a combined
    // variance as close as possible to sigma². The first m passes use `lower` and the rest use
    // `upper`. Sigma 6.2735 gives ideal 12.59, lower 11, upper 13 and mIdeal 0.66, so m = 1 and
    // the widths are {11, 13, 13}. Sigma 0 gives {1, 1, 1}, which means radius 0 and a plain copy.
    const int n = 3;
    const double ideal = std::sqrt(12 * sigma * sigma / n + 1);
    int lower = int(std::floor(ideal));
    if (lower % 2 == 0)
        --lower;
    const int upper = lower + 2;
    const double mIdeal =
        (12 * sigma * sigma - n * lower * lower - 4 * n * lower - 3 * n) / (-4.0 * lower - 4);
    const int m = int(std::lround(mIdeal));
    std::array<int, 3> out{};
    for (int i = 0; i < n; ++i)
        out[i] = i < m ? lower : upper;
    return out;
}

// One box blur along rows (stride 1) or columns (stride = width); outside the image is empty.
void boxBlur(const std::vector<float> &in, std::vector<float> &out, int lines, int length,
             int lineStep, int step, int radius)
{
    // Every output divides by the full window of 2r+1, even at the edges, so samples past either
    // end count as zero. lineStep picks the first sample of each line, and step is the distance
    // between samples within a line.
    const float scale = 1.0f / float(2 * radius + 1);
    for (int line = 0; line < lines; ++line) {
        const int base = line * lineStep;
        float sum = 0;
        // Preloads samples 0..radius-1, so once sample i+radius is added the window for i covers
        // i-radius..i+radius.
        for (int i = 0; i < std::min(radius, length); ++i)
            sum += in[base + i * step];
        for (int i = 0; i < length; ++i) {
            if (i + radius < length)
                sum += in[base + (i + radius) * step];
            out[base + i * step] = sum * scale;
            // Drops the sample leaving the window only after out[i] is written, so the window
            // stays 2r+1 wide.
            if (i - radius >= 0)
                sum -= in[base + (i - radius) * step];
        }
    }
}

QPixmap buildShadow(QSize box, int ext, qreal radius, qreal sigma, const QColor &color, qreal dpr)
{
    // The image covers the box plus `ext` on every side, in device pixels, rounded up.
    const int w = int(std::ceil((box.width() + 2 * ext) * dpr));
    const int h = int(std::ceil((box.height() + 2 * ext) * dpr));
    QImage mask(w, h, QImage::Format_ARGB32_Premultiplied);
    mask.fill(Qt::transparent);
    {
        QPainter p(&mask);
        p.setRenderHint(QPainter::Antialiasing);
        // The path is given in logical units and scaled here to the device-pixel mask.
        p.scale(dpr, dpr);
        QPainterPath path;
        path.addRoundedRect(QRectF(ext, ext, box.width(), box.height()), radius, radius);
        p.fillPath(path, Qt::black);
    }
    // Alpha values 0..255 become floats in `a`; `b` is scratch space. Each pass blurs rows from a
    // into b, then columns from b back into a, so the result ends in `a`.
    std::vector<float> a(size_t(w) * h), b(a.size());
    for (int y = 0; y < h; ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(mask.constScanLine(y));
        for (int x = 0; x < w; ++x)
            a[size_t(y) * w + x] = float(qAlpha(line[x]));
    }
    // Sigma is scaled by dpr because the blur runs on device pixels.
    for (int width : boxWidths(sigma * dpr)) {
        const int r = (width - 1) / 2;
        boxBlur(a, b, h, w, w, 1, r);
        boxBlur(b, a, w, h, 1, w, r);
    }
    QImage out(w, h, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < h; ++y) {
        auto *line = reinterpret_cast<QRgb *>(out.scanLine(y));
        for (int x = 0; x < w; ++x) {
            // Mask alpha is scaled by the colour's alpha, and RGB is premultiplied to match
            // Format_ARGB32_Premultiplied. Full mask coverage with a colour alpha of 0x66 gives
            // alpha 102.
            const int alpha =
                std::clamp(int(std::lround(a[size_t(y) * w + x] * color.alpha() / 255.0f)), 0, 255);
            line[x] = qRgba(color.red() * alpha / 255, color.green() * alpha / 255,
                            color.blue() * alpha / 255, alpha);
        }
    }
    QPixmap pm = QPixmap::fromImage(out);
    // With the pixel ratio set, the pixmap's logical size is box + 2 * ext.
    pm.setDevicePixelRatio(dpr);
    return pm;
}

// Splits one axis of the nine-patch: source spans (device pixels of the image) and target
// spans (logical units), the middle one stretched when the box is longer than the image's box.
struct Span
{
    qreal src0, src1, dst0, dst1;
};

// With imageBox 79, ext 19 and targetBox 300, total is 117, cut is 58 and grow is 221. Source
// pixels 0–58 map to 58 units, pixel 58 stretches over 222 units and pixels 59–117 fill the last
// 58 units. That is 338 units in all, which equals 300 + 2 * 19.
std::vector<Span> spans(int imageBox, int targetBox, int ext, qreal dpr, qreal dstOrigin)
{
    const int total = imageBox + 2 * ext;
    // A box no longer than the image's box is drawn with the image as a single piece.
    if (targetBox <= imageBox)
        return {{0, total * dpr, dstOrigin, dstOrigin + total}};
    const int cut = (total - 1) / 2; // the image's middle line of pixels is the stretched one
    const int grow = targetBox - imageBox;
    return {{0, cut * dpr, dstOrigin, dstOrigin + cut},
            {cut * dpr, (cut + 1) * dpr, dstOrigin + cut, dstOrigin + cut + 1 + grow},
            {(cut + 1) * dpr, total * dpr, dstOrigin + cut + 1 + grow, dstOrigin + total + grow}};
}

} // namespace

// Blur 10 gives ceil(3 * 6.2735) = 19.
int CardShadow::extent(qreal blurRadius)
{
    return int(std::ceil(3 * sigmaFor(blurRadius)));
}

void CardShadow::paint(QPainter &painter, const QRectF &box, qreal cornerRadius, qreal blurRadius,
                       const QColor &color)
{
    // An empty box or a fully transparent colour draws nothing.
    if (box.isEmpty() || color.alpha() == 0)
        return;
    const qreal sigma = sigmaFor(blurRadius);
    const int ext = extent(blurRadius);
    // Without a paint device the ratio falls back to 1.
    const qreal dpr = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const int w = int(std::lround(box.width())), h = int(std::lround(box.height()));
    // Past this length a straight edge's profile no longer depends on the corners.
    const int enough = 2 * (int(std::ceil(cornerRadius)) + ext) + 1;
    const QSize imageBox(std::min(w, enough), std::min(h, enough));

    // The key holds every input to buildShadow; sigma and ext are derived from blurRadius, so it
    // covers them too.
    const QString key = QStringLiteral("velt-shadow:%1x%2:%3:%4:%5:%6")
                            .arg(imageBox.width())
                            .arg(imageBox.height())
                            .arg(cornerRadius)
                            .arg(blurRadius)
                            .arg(color.rgba())
                            .arg(dpr);
    QPixmap pm;
    // The cache can evict the entry, in which case the next call rebuilds and reinserts it.
    if (!QPixmapCache::find(key, &pm)) {
        pm = buildShadow(imageBox, ext, cornerRadius, sigma, color, dpr);
        QPixmapCache::insert(key, pm);
    }

    // The shadow starts `ext` units left of and above the box.
    const auto xs = spans(imageBox.width(), w, ext, dpr, box.left() - ext);
    const auto ys = spans(imageBox.height(), h, ext, dpr, box.top() - ext);
    for (const Span &y : ys)
        for (const Span &x : xs)
            painter.drawPixmap(QRectF(x.dst0, y.dst0, x.dst1 - x.dst0, y.dst1 - y.dst0), pm,
                               QRectF(x.src0, y.src0, x.src1 - x.src0, y.src1 - y.src0));
}
