#pragma once

#include <QColor>
#include <QHash>
#include <QPixmap>
#include <QRectF>
#include <QSizeF>
#include <QStaticText>

class QPainter;

namespace tagMapMarkers {
enum Kind { pinKind = 0, bubbleKind = 1 };
inline constexpr QSizeF pinSize{30, 30};
// The side of a cluster bubble: 34 points under 10 tags, 40 under 100, 46 from 100.
int bubbleSize(int count);
} // namespace tagMapMarkers

// Draws the map's pins and cluster bubbles. Each look (a pin of one colour, a bubble of one
// size, at one pixel ratio) is rendered once into a sprite with its glow or shadow, so a frame
// of hundreds of markers costs a blit each and a cached text for the bubbles' counts.
class TagMarkerPainter
{
public:
    // A pin filled with `fill`, with a white border, a glow of the same colour and the chip
    // symbol, centred in `box`.
    void paintPin(QPainter &painter, const QRectF &box, const QColor &fill);
    // A cluster bubble showing `count`, centred in `box` (whose side is its size).
    void paintBubble(QPainter &painter, const QRectF &box, int count);

private:
    const QPixmap &pinSprite(const QColor &fill, qreal dpr);
    const QPixmap &bubbleSprite(int size, qreal dpr);
    const QStaticText &countText(int count);

    QHash<QString, QPixmap> m_sprites;
    QHash<int, QStaticText> m_counts;
};
