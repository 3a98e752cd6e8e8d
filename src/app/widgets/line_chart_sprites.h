#pragma once

#include "widgets/line_chart_config.h"

#include <QImage>

#include <array>
#include <map>
#include <optional>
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
    static constexpr int kPhases = 4;
    struct Sprites
    {
        int half = 0; // from the image's corner to the dot's centre, in device pixels
        std::array<QImage, kPhases * kPhases> images;
    };
    using Key = std::tuple<qreal, QRgb, QRgb, qreal, qreal>;
    Sprites &spritesOf(const DotStyle &style, qreal dpr);

    std::map<Key, Sprites> m_styles;
    // Neighbouring dots mostly share a style: the last one is found without a lookup.
    std::optional<Key> m_lastKey;
    Sprites *m_last = nullptr;
};
