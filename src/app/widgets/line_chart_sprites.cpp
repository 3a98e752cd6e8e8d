/*
 * Draws chart dots by copying prepared images instead of painting an antialiased ellipse for each
 * dot. spritesOf finds or creates the entry for a style, keyed by radius, fill and stroke colours,
 * stroke width and pixel ratio, and remembers the last entry it returned. draw splits the dot's
 * device position into a whole pixel and a quarter-pixel phase, renders that phase's image the
 * first time it is needed, and then blits it. Once kMaxStyles styles are held, the whole cache is
 * dropped and refilled.
 */
#include "widgets/line_chart_sprites.h"

#include <QPainter>

#include <cmath>

namespace {

// Dot painters that return ever new styles must not grow the cache without end.
constexpr size_t kMaxStyles = 64;

} // namespace

DotSprites::Sprites &DotSprites::spritesOf(const DotStyle &style, qreal dpr)
{
    const Key key{style.radius, style.fill.rgba(), style.stroke.rgba(), style.strokeWidth, dpr};
    if (m_last && m_lastKey == key)
        return *m_last;
    auto found = m_styles.find(key);
    if (found == m_styles.end()) {
        // Clearing destroys every entry, including the one m_last points at; m_last is reassigned
        // below before it is read again.
        if (m_styles.size() >= kMaxStyles)
            m_styles.clear();
        found = m_styles.emplace(key, Sprites{}).first;
        // Example: radius 3, stroke width 2, dpr 2 gives ceil((3 + 1 + 1) * 2) = 10, so the image
        // is 21 device pixels square. The extra pixel leaves room for the antialiased edge and the
        // phase shift.
        found->second.half = int(std::ceil((style.radius + style.strokeWidth / 2 + 1) * dpr));
    }
    m_lastKey = key;
    m_last = &found->second;
    return *m_last;
}

void DotSprites::draw(QPainter &painter, const QPointF &centre, const DotStyle &style, qreal dpr)
{
    if (style.radius <= 0)
        return;
    Sprites &sprites = spritesOf(style, dpr);
    const int half = sprites.half;
    // The device pixel that holds the centre, and the quarter within it.
    const auto split = [](double device, int &whole, int &phase) {
        whole = int(std::floor(device));
        // Example: 10.9 gives whole 10 and phase lround(3.6) = 4. That wraps to whole 11, phase 0,
        // so the phase always indexes within kPhases.
        phase = int(std::lround((device - whole) * kPhases));
        if (phase == kPhases) {
            ++whole;
            phase = 0;
        }
    };
    int x = 0, y = 0, phaseX = 0, phaseY = 0;
    split(centre.x() * dpr, x, phaseX);
    split(centre.y() * dpr, y, phaseY);

    QImage &image = sprites.images[size_t(phaseY * kPhases + phaseX)];
    if (image.isNull()) {
        image = QImage(2 * half + 1, 2 * half + 1, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        image.setDevicePixelRatio(dpr);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        const bool stroked = style.strokeWidth > 0 && style.stroke.alpha() > 0;
        p.setPen(stroked ? QPen(style.stroke, style.strokeWidth) : QPen(Qt::NoPen));
        p.setBrush(style.fill);
        // In logical units, the centre lies half plus the phase fraction device pixels from the
        // corner. Drawing the corner at whole − half puts it within a quarter pixel of the true
        // position.
        p.drawEllipse(QPointF((half + double(phaseX) / kPhases) / dpr,
                              (half + double(phaseY) / kPhases) / dpr),
                      style.radius, style.radius);
    }
    painter.drawImage(QPointF((x - half) / dpr, (y - half) / dpr), image);
}
