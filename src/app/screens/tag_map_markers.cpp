/*
 * Paints map pins and cluster bubbles by blitting sprites rendered in advance. pinSprite and
 * bubbleSprite render a look into a transparent pixmap through makeSprite the first time it is
 * asked for. They keep it in m_sprites under a key of kind, colour or size, and pixel ratio.
 * countText keeps one prepared static text per count. paintPin and paintBubble read the painter's
 * device ratio, fetch the sprite and centre it, and the bubble then draws its count on top.
 */
#include "screens/tag_map_markers.h"

#include <QPainter>

#include <cmath>

#include "theme/app_theme.h"
#include "theme/card_shadow.h"
#include "theme/glyphs.h"

namespace {

constexpr qreal kBorder = 2;
constexpr qreal kPinGlowBlur = 8;
constexpr qreal kPinGlowOpacity = 0.6;
constexpr qreal kBubbleShadowBlur = 6;
constexpr qreal kBubbleFillOpacity = 0.88;
constexpr qreal kSpread = 1;
constexpr qreal kChipSymbol = 14;
constexpr int kMaxCachedCounts = 4096;

QColor withOpacity(QColor c, qreal opacity)
{
    c.setAlphaF(float(c.alphaF() * opacity));
    return c;
}

// A transparent sprite with room for the marker's glow on every side; `draw` paints in
// marker coordinates, the marker's box at the origin.
template<class Draw> QPixmap makeSprite(qreal side, qreal blur, qreal dpr, Draw draw)
{
    // The margin leaves room for the shadow's reach at this blur, plus the spread, plus one pixel,
    // on each side of the marker box.
    const int margin = CardShadow::extent(blur) + int(kSpread) + 1;
    const int full = int(std::ceil(side)) + 2 * margin;
    // The pixmap is allocated in device pixels; setting its ratio keeps its logical side at full
    // points.
    QPixmap pm(QSize(full, full) * dpr);
    pm.setDevicePixelRatio(dpr);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // After this translation, draw sees the marker box at the origin, and the glow can spill into
    // the margin.
    p.translate(margin, margin);
    draw(p, QRectF(0, 0, side, side));
    return pm;
}

qreal deviceRatio(const QPainter &painter)
{
    // Falls back to a ratio of 1 when the painter has no device.
    return painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
}

// Sprites are drawn at whole device pixels: a blit, never a resampling.
void blitCentred(QPainter &painter, const QRectF &box, const QPixmap &sprite)
{
    const QSizeF logical = sprite.deviceIndependentSize();
    const QPointF topLeft = box.center() - QPointF(logical.width() / 2, logical.height() / 2);
    // The top-left corner is rounded to whole logical points before drawing.
    painter.drawPixmap(QPoint(int(std::lround(topLeft.x())), int(std::lround(topLeft.y()))),
                       sprite);
}

} // namespace

int tagMapMarkers::bubbleSize(int count)
{
    if (count < 10)
        return 34;
    if (count < 100)
        return 40;
    return 46;
}

const QPixmap &TagMarkerPainter::pinSprite(const QColor &fill, qreal dpr)
{
    // The colour's rgba value and the ratio are both in the key, so each colour on each screen
    // ratio gets its own sprite.
    const QString key = QStringLiteral("pin:%1:%2").arg(fill.rgba()).arg(dpr);
    auto it = m_sprites.find(key);
    if (it == m_sprites.end()) {
        const qreal side = tagMapMarkers::pinSize.width();
        it = m_sprites.insert(
            key, makeSprite(side, kPinGlowBlur, dpr, [&](QPainter &p, QRectF b) {
                // The glow box reaches one point past the marker, and a radius of half its width
                // makes it round.
                const QRectF glow = b.adjusted(-kSpread, -kSpread, kSpread, kSpread);
                CardShadow::paint(p, glow, glow.width() / 2, kPinGlowBlur,
                                  withOpacity(fill, kPinGlowOpacity));
                p.setPen(QPen(AppColors::onAccent, kBorder));
                p.setBrush(fill);
                // The box is inset by half the border width so the 2-point stroke lies entirely
                // inside the box.
                p.drawEllipse(b.adjusted(kBorder / 2, kBorder / 2, -kBorder / 2, -kBorder / 2));
                Glyphs::draw(p, b, QStringLiteral("memory"), AppColors::onAccent, kChipSymbol);
            }));
    }
    return *it;
}

const QPixmap &TagMarkerPainter::bubbleSprite(int size, qreal dpr)
{
    // Bubbles are keyed by whole-point size, which paintBubble rounds from the box width.
    const QString key = QStringLiteral("bubble:%1:%2").arg(size).arg(dpr);
    auto it = m_sprites.find(key);
    if (it == m_sprites.end()) {
        it = m_sprites.insert(
            key, makeSprite(size, kBubbleShadowBlur, dpr, [&](QPainter &p, QRectF b) {
                const QRectF shadow = b.adjusted(-kSpread, -kSpread, kSpread, kSpread);
                CardShadow::paint(p, shadow, shadow.width() / 2, kBubbleShadowBlur,
                                  AppColors::markerShadow);
                p.setPen(QPen(AppColors::onAccent, kBorder));
                p.setBrush(withOpacity(AppColors::accent, kBubbleFillOpacity));
                p.drawEllipse(b.adjusted(kBorder / 2, kBorder / 2, -kBorder / 2, -kBorder / 2));
            }));
    }
    return *it;
}

const QStaticText &TagMarkerPainter::countText(int count)
{
    auto it = m_counts.find(count);
    if (it == m_counts.end()) {
        // Once the cache reaches 4096 counts it is emptied entirely rather than evicting one
        // entry. A reference returned earlier lasts only until the next call.
        if (m_counts.size() >= kMaxCachedCounts)
            m_counts.clear();
        QStaticText text(QString::number(count));
        text.setTextFormat(Qt::PlainText);
        text.setPerformanceHint(QStaticText::AggressiveCaching);
        // The text is prepared with no transform and the same font that paintBubble sets before
        // drawing it.
        text.prepare(QTransform(), appFont(13, 700));
        it = m_counts.insert(count, text);
    }
    return *it;
}

void TagMarkerPainter::paintPin(QPainter &painter, const QRectF &box, const QColor &fill)
{
    blitCentred(painter, box, pinSprite(fill, deviceRatio(painter)));
}

void TagMarkerPainter::paintBubble(QPainter &painter, const QRectF &box, int count)
{
    // Rounding the width means a box from bubbleSize (34, 40 or 46) reuses one sprite per size.
    const int size = int(std::lround(box.width()));
    blitCentred(painter, box, bubbleSprite(size, deviceRatio(painter)));
    const QStaticText &text = countText(count);
    const QSizeF extent = text.size();
    painter.setFont(appFont(13, 700));
    painter.setPen(AppColors::onAccent);
    // The count is centred in the box by subtracting half of its prepared size from the centre.
    painter.drawStaticText(box.center() - QPointF(extent.width() / 2, extent.height() / 2), text);
}
