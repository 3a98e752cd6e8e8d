/*
 * Places fact cards in a grid. infogrid::columns and infogrid::tiles give the column count and
 * tile rectangles for a width. InfoGridLayout uses them both to place its items and to answer
 * height for width. InfoGrid keeps one VisionCard per fact, with caption and value labels. All
 * tiles share one height, the tallest item's size hint.
 */
#include "widgets/info_grid.h"

#include <QVBoxLayout>

#include <algorithm>

#include "theme/app_theme.h"
#include "widgets/elided_label.h"
#include "widgets/vision_widgets.h"

namespace infogrid {

int columns(int width)
{
    // Example: width 700 gives 700 / 220 = 3 columns; widths below 440 give one, and widths of 880
    // or more give four.
    return std::clamp(width / kTileWidth, 1, 4);
}

QList<QRect> tiles(int width, int count, int tileHeight)
{
    const int k = columns(width);
    // Tiles share the width left after the gaps. Example: width 700 with three columns gives (700
    // - 32) / 3 ≈ 222.67.
    const double tileWidth = (width - (k - 1) * kSpacing) / double(k);
    QList<QRect> out;
    for (int i = 0; i < count; ++i) {
        const int row = i / k;
        const int column = i % k;
        // Both edges are rounded from exact positions rather than summing rounded widths, so the
        // last tile ends at the width. Example continued: column 1 spans 238.67 to 461.33, giving
        // 239 to 461.
        const int left = int(std::lround(column * (tileWidth + kSpacing)));
        const int right = int(std::lround(column * (tileWidth + kSpacing) + tileWidth));
        out.append(QRect(left, row * (tileHeight + kSpacing), right - left, tileHeight));
    }
    return out;
}

} // namespace infogrid

// ---- InfoGridLayout ----

InfoGridLayout::InfoGridLayout(QWidget *parent) : QLayout(parent)
{
    setContentsMargins(0, 0, 0, 0);
}

InfoGridLayout::~InfoGridLayout()
{
    // The layout owns its items; takeAt returns null once the list is empty.
    while (QLayoutItem *item = takeAt(0))
        delete item;
}

void InfoGridLayout::addItem(QLayoutItem *item)
{
    m_items.append(item);
    invalidate();
}

QLayoutItem *InfoGridLayout::itemAt(int index) const
{
    return index >= 0 && index < m_items.size() ? m_items[index] : nullptr;
}

QLayoutItem *InfoGridLayout::takeAt(int index)
{
    if (index < 0 || index >= m_items.size())
        return nullptr;
    invalidate();
    return m_items.takeAt(index);
}

int InfoGridLayout::tileHeight() const
{
    int h = 0;
    // Every tile takes the tallest hint so rows line up; with no items the height is 0.
    for (QLayoutItem *item : m_items)
        h = std::max(h, item->sizeHint().height());
    return h;
}

QSize InfoGridLayout::sizeHint() const
{
    // The preferred width fits four columns.
    const int w = 4 * infogrid::kTileWidth;
    return {w, heightForWidth(w)};
}

QSize InfoGridLayout::minimumSize() const
{
    // The minimum is half a tile wide and as tall as a one-column grid.
    return {infogrid::kTileWidth / 2, heightForWidth(infogrid::kTileWidth)};
}

int InfoGridLayout::heightForWidth(int width) const
{
    if (m_items.isEmpty())
        return 0;
    const int k = infogrid::columns(width);
    // Rows round up. Example: 5 items in 3 columns make 2 rows, with a height of 2 × tile + 16.
    const int rows = int((m_items.size() + k - 1) / k);
    return rows * tileHeight() + (rows - 1) * infogrid::kSpacing;
}

void InfoGridLayout::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    // Tiles are computed from the origin and shifted by the rect's corner; place i belongs to item
    // i.
    const QList<QRect> places = infogrid::tiles(rect.width(), int(m_items.size()), tileHeight());
    for (qsizetype i = 0; i < m_items.size(); ++i)
        m_items[i]->setGeometry(places[i].translated(rect.topLeft()));
}

// ---- InfoGrid ----

InfoGrid::InfoGrid(QWidget *parent) : QWidget(parent), m_layout(new InfoGridLayout(this))
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Height-for-width lets parent layouts give the grid the height its column count needs.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    VisionCard::letShadowsThrough(this);
}

void InfoGrid::setFacts(const QList<InfoFact> &facts)
{
    // Surplus cards are deleted from the end.
    while (m_tiles.size() > facts.size())
        delete m_tiles.takeLast().card;
    for (qsizetype i = 0; i < facts.size(); ++i) {
        // Captions are stored upper-cased, so facts() returns them that way.
        const QString caption = facts[i].first.toUpper();
        // Existing tiles only take the new texts; ElidedLabel::setText skips texts that are
        // unchanged.
        if (i < m_tiles.size()) {
            m_tiles[i].caption->setText(caption);
            m_tiles[i].value->setText(facts[i].second);
            continue;
        }
        auto *captionLabel = new ElidedLabel(caption, appFont(10, 600, 0.8), Tone::textMuted, 1);
        auto *valueLabel = new ElidedLabel(facts[i].second, appFont(15, 600), Tone::text, 1);
        auto *card = new VisionCard(nullptr, this);
        card->setPadding(16);
        card->contentLayout()->addWidget(captionLabel);
        card->contentLayout()->addSpacing(6);
        card->contentLayout()->addWidget(valueLabel);
        m_layout->addWidget(card);
        m_tiles.append({card, captionLabel, valueLabel});
    }
}

QList<InfoFact> InfoGrid::facts() const
{
    QList<InfoFact> out;
    for (const Tile &t : m_tiles)
        out.append({t.caption->text(), t.value->text()});
    return out;
}
