#pragma once

#include "widgets/line_chart_config.h"

#include <QImage>

#include <map>
#include <tuple>

class QPainter;

// Dots drawn as small prepared images: an antialiased ellipse costs about fifteen times as
// much. Each style is kept at sixteen sub-pixel offsets, so a dot sits within a quarter pixel
// of its point.
class DotSprites
{
public:
    void draw(QPainter &painter, const QPointF &centre, const DotStyle &style, qreal dpr);

private:
    using Key = std::tuple<qreal, QRgb, QRgb, qreal, qreal, int, int>;
    const QImage &sprite(const DotStyle &style, qreal dpr, int half, int phaseX, int phaseY);

    std::map<Key, QImage> m_sprites;
};
