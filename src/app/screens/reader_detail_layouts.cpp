/*
 * Lays out the detail page's fact tiles as a grid whose height depends on its width, and lays out
 * items in a row that wraps onto further lines. FactsGrid keeps one tile per fact, each a card
 * holding a caption label and a value label. It reuses existing tiles when the facts change. It
 * positions the tiles by hand in place() after every setFacts and resize, without a layout.
 * WrapLayout owns its items and runs a single pass, arrange(), both to measure its height for a
 * width and to set item geometries.
 */
#include "screens/reader_detail_layouts.h"

#include <QResizeEvent>
#include <QVBoxLayout>

#include <algorithm>

#include "widgets/elided_label.h"
#include "widgets/vision_widgets.h"

namespace {
constexpr int kTilePadding = 16;
} // namespace

// Example: a width of 700 gives 700 / 220 = 3 columns. Widths under 220, including zero or
// negative ones, still give 1 column, and 880 or more give 4.
int FactsGrid::columnsFor(int width)
{
    return std::clamp(width / kTileWidth, 1, 4);
}

FactsGrid::FactsGrid(QWidget *parent) : QWidget(parent)
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void FactsGrid::setFacts(const QList<QPair<QString, QString>> &facts)
{
    // Surplus tiles are dropped from the end. Deleting the card is enough, because the labels were
    // added into its layout and so sit beneath it.
    while (tiles_.size() > facts.size())
        delete tiles_.takeLast().card;
    for (qsizetype i = 0; i < facts.size(); ++i) {
        const auto &[caption, value] = facts[i];
        // A tile is created only when the index reaches the current count, so existing tiles keep
        // their widgets and only their texts change. The grid has no layout, so a card added after
        // the grid is already visible must be shown explicitly.
        if (i == tiles_.size()) {
            auto *card = new VisionCard(nullptr, this);
            card->setPadding(kTilePadding);
            auto *captionView = new ElidedLabel({}, appFont(10, 600, 0.8), Tone::textMuted);
            auto *valueView = new ElidedLabel({}, appFont(15, 600), Tone::text);
            card->contentLayout()->setSpacing(6);
            card->contentLayout()->addWidget(captionView);
            card->contentLayout()->addWidget(valueView);
            card->show();
            tiles_.append({card, captionView, valueView, {}});
        }
        Tile &tile = tiles_[i];
        // The unmodified caption is kept so that facts() returns it as given, not the upper-cased
        // text on screen.
        tile.captionText = caption;
        tile.caption->setText(caption.toUpper());
        tile.value->setText(value);
    }
    // updateGeometry makes the parent layout ask heightForWidth again, since a different tile
    // count can change the number of lines.
    updateGeometry();
    place();
}

QList<QPair<QString, QString>> FactsGrid::facts() const
{
    QList<QPair<QString, QString>> out;
    for (const Tile &tile : tiles_)
        out.append({tile.captionText, tile.value->text()});
    return out;
}

int FactsGrid::tileHeight() const
{
    if (tiles_.isEmpty())
        return 0;
    // Every tile is placed at this height, taken from the first card's hint.
    return tiles_.first().card->sizeHint().height();
}

int FactsGrid::heightForWidth(int width) const
{
    if (tiles_.isEmpty())
        return 0;
    const int k = columnsFor(width);
    // This is ceiling division. Example: 7 facts in 3 columns give 3 lines, so the height is 3 ×
    // tileHeight + 2 × 16.
    const int lines = int((tiles_.size() + k - 1) / k);
    return lines * tileHeight() + (lines - 1) * kSpacing;
}

QSize FactsGrid::sizeHint() const
{
    return {4 * kTileWidth, heightForWidth(4 * kTileWidth)};
}

QSize FactsGrid::minimumSizeHint() const
{
    return {kTileWidth, 0};
}

void FactsGrid::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    place();
}

void FactsGrid::place()
{
    const int w = width();
    const int k = columnsFor(w);
    // The width less the gaps is shared as a fraction. Example: width 700 with 3 columns gives
    // (700 − 32) / 3 ≈ 222.67 per tile.
    const double tileWidth = double(w - (k - 1) * kSpacing) / k;
    const int h = tileHeight();
    for (qsizetype i = 0; i < tiles_.size(); ++i) {
        const int column = int(i % k);
        const int line = int(i / k);
        // Both edges are rounded from the unrounded position, so tile widths differ by at most a
        // pixel and the last edge meets the grid width. With the numbers above, column 1 spans 239
        // to 461 and column 2 spans 477 to 700.
        const int x = int(std::lround(column * (tileWidth + kSpacing)));
        const int right = int(std::lround(column * (tileWidth + kSpacing) + tileWidth));
        tiles_[i].card->setGeometry(x, line * (h + kSpacing), right - x, h);
    }
}

// ---- wrap layout ----

WrapLayout::WrapLayout(int spacing, QWidget *parent) : QLayout(parent)
{
    setSpacing(spacing);
    setContentsMargins(0, 0, 0, 0);
}

WrapLayout::~WrapLayout()
{
    // The layout owns its items and deletes them with itself; takeAt removes an item from the list
    // without deleting it.
    qDeleteAll(items_);
}

void WrapLayout::addItem(QLayoutItem *item)
{
    items_.append(item);
}

QLayoutItem *WrapLayout::takeAt(int index)
{
    return index >= 0 && index < items_.size() ? items_.takeAt(index) : nullptr;
}

QSize WrapLayout::sizeHint() const
{
    int width = 0;
    int height = 0;
    for (const QLayoutItem *item : items_) {
        if (item->isEmpty())
            continue;
        // The hint is one unwrapped line: the item widths plus the gaps between visible items, and
        // the height of the tallest item.
        width += (width > 0 ? spacing() : 0) + item->sizeHint().width();
        height = std::max(height, item->sizeHint().height());
    }
    return {width, height};
}

QSize WrapLayout::minimumSize() const
{
    QSize size;
    // The minimum is the largest single item minimum, since any item may end up alone on a line.
    for (const QLayoutItem *item : items_)
        size = size.expandedTo(item->minimumSize());
    return size;
}

void WrapLayout::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

int WrapLayout::arrange(const QRect &rect, bool apply) const
{
    int x = rect.x();
    int y = rect.y();
    int lineHeight = 0;
    for (QLayoutItem *item : items_) {
        if (item->isEmpty())
            continue;
        const QSize size = item->sizeHint();
        // A line wraps only when the item would cross the right edge and is not first on its line,
        // so an over-wide item still takes a line of its own. Example: in a rect at x 0 and 300
        // wide, an item 120 wide starting at x 200 reaches 320, which is past 300, so it wraps.
        if (x > rect.x() && x + size.width() > rect.right() + 1) {
            x = rect.x();
            y += lineHeight + spacing();
            lineHeight = 0;
        }
        if (apply)
            item->setGeometry(QRect(QPoint(x, y), size));
        x += size.width() + spacing();
        lineHeight = std::max(lineHeight, size.height());
    }
    // Returns the height used, measured from the rect's top. heightForWidth calls this with apply
    // false, so no item moves.
    return y + lineHeight - rect.y();
}
