#include "widgets/line_chart_sprites.h"

#include <QPainter>

#include <cmath>

namespace {

constexpr int kPhases = 4;
// Dot painters that return ever new styles must not grow the cache without end.
constexpr size_t kMaxSprites = 512;

} // namespace

const QImage &DotSprites::sprite(const DotStyle &style, qreal dpr, int half, int phaseX, int phaseY)
{
    const Key key{
        style.radius, style.fill.rgba(), style.stroke.rgba(), style.strokeWidth, dpr, phaseX,
        phaseY};
    const auto found = m_sprites.find(key);
    if (found != m_sprites.end())
        return found->second;
    if (m_sprites.size() >= kMaxSprites)
        m_sprites.clear();

    QImage image(2 * half + 1, 2 * half + 1, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    image.setDevicePixelRatio(dpr);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const bool stroked = style.strokeWidth > 0 && style.stroke.alpha() > 0;
    p.setPen(stroked ? QPen(style.stroke, style.strokeWidth) : QPen(Qt::NoPen));
    p.setBrush(style.fill);
    const QPointF centre((half + double(phaseX) / kPhases) / dpr,
                         (half + double(phaseY) / kPhases) / dpr);
    p.drawEllipse(centre, style.radius, style.radius);
    p.end();
    return m_sprites.emplace(key, std::move(image)).first->second;
}

void DotSprites::draw(QPainter &painter, const QPointF &centre, const DotStyle &style, qreal dpr)
{
    if (style.radius <= 0)
        return;
    const int half = int(std::ceil((style.radius + style.strokeWidth / 2 + 1) * dpr));
    // The device pixel that holds the centre, and the quarter within it.
    const auto split = [](double device, int &whole, int &phase) {
        whole = int(std::floor(device));
        phase = int(std::lround((device - whole) * kPhases));
        if (phase == kPhases) {
            ++whole;
            phase = 0;
        }
    };
    int x = 0, y = 0, phaseX = 0, phaseY = 0;
    split(centre.x() * dpr, x, phaseX);
    split(centre.y() * dpr, y, phaseY);
    painter.drawImage(QPointF((x - half) / dpr, (y - half) / dpr),
                      sprite(style, dpr, half, phaseX, phaseY));
}
