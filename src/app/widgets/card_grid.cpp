/*
 * Shows a virtual grid of count_ cards on a QAbstractScrollArea's viewport. The scroll range is
 * the number of lines times the pitch, which is card height plus spacing. layoutCards runs on
 * reset, resize and every scroll. It finds the lines in view plus kOverscan on either side, drops
 * cards outside that index range and asks the factory for the missing ones. cards_ maps index to
 * widget and holds only built cards. reset drops them all, so the next layout builds every visible
 * card again.
 */
#include "widgets/card_grid.h"

#include <QResizeEvent>
#include <QScrollBar>

#include <algorithm>

namespace {
// Lines kept built beyond each edge of the view, so a small scroll builds nothing.
constexpr int kOverscan = 1;

void drop(QWidget *card)
{
    // A card may be dropped from inside its own click handler: delete it later.
    card->hide();
    card->deleteLater();
}
} // namespace

CardGrid::CardGrid(Metrics metrics, QWidget *parent)
    : QAbstractScrollArea(parent), metrics_(metrics)
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSizeAdjustPolicy(QAbstractScrollArea::AdjustIgnored);
    viewport()->setAutoFillBackground(false);
    // One arrow step scrolls a quarter of a line.
    verticalScrollBar()->setSingleStep(pitch() / 4);
}

int CardGrid::columnsFor(int width, const Metrics &metrics)
{
    // Width 700 with 320-pixel columns gives 2; width 100 gives 0, which the clamp raises to 1.
    return std::clamp(width / metrics.columnWidth, 1, metrics.maxColumns);
}

int CardGrid::columns() const
{
    return columnsFor(viewport()->width() - 2 * metrics_.inset, metrics_);
}

int CardGrid::lines() const
{
    const int k = columns();
    // Ceiling division: 9 cards in 4 columns take 3 lines.
    return (count_ + k - 1) / k;
}

void CardGrid::reset(int count)
{
    // A negative count is treated as zero.
    count_ = std::max(0, count);
    for (auto &[index, card] : cards_)
        drop(card);
    cards_.clear();
    updateScrollRange();
    layoutCards();
}

QWidget *CardGrid::cardAt(int index) const
{
    const auto it = cards_.find(index);
    return it == cards_.end() ? nullptr : it->second;
}

void CardGrid::scrollContentsBy(int, int)
{
    // The base class is not called, so the viewport is not shifted by pixels; the cards are placed
    // afresh from the scroll value.
    layoutCards();
}

void CardGrid::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    updateScrollRange();
    layoutCards();
}

void CardGrid::updateScrollRange()
{
    const int n = lines();
    // The last line has no spacing after it: 3 lines of 184 with spacing 16 and no inset give 3 *
    // 200 - 16 = 584.
    const int content = n > 0 ? n * pitch() - metrics_.spacing + 2 * metrics_.inset : 0;
    QScrollBar *bar = verticalScrollBar();
    bar->setPageStep(viewport()->height());
    bar->setRange(0, std::max(0, content - viewport()->height()));
}

void CardGrid::layoutCards()
{
    // With no cards or no factory, nothing is built or moved.
    if (count_ == 0 || !factory_)
        return;
    const int k = columns();
    const int inset = metrics_.inset;
    const int offset = verticalScrollBar()->value() - inset;
    const int firstLine = std::max(0, offset / pitch() - kOverscan);
    const int lastLine =
        std::min(lines() - 1, (offset + viewport()->height()) / pitch() + kOverscan);
    const int first = firstLine * k;
    const int last = std::min(count_ - 1, (lastLine + 1) * k - 1);
    for (auto it = cards_.begin(); it != cards_.end();) {
        if (it->first < first || it->first > last) {
            drop(it->second);
            it = cards_.erase(it);
        } else {
            ++it;
        }
    }
    const int width = viewport()->width() - 2 * inset;
    const int spacing = metrics_.spacing;
    // The card width may be fractional; each card's left and right edges are rounded separately,
    // so rounding errors do not add up across a line.
    const double cardWidth = double(width - (k - 1) * spacing) / k;
    for (int i = first; i <= last; ++i) {
        // operator[] inserts a null entry for an index not yet built, which the check below then
        // fills.
        QWidget *&card = cards_[i];
        if (!card) {
            card = factory_(i);
            // Cards are children of the viewport, so they are clipped to it and deleted with it.
            card->setParent(viewport());
        }
        const int column = i % k;
        const int x = inset + int(std::lround(column * (cardWidth + spacing)));
        const int right = inset + int(std::lround(column * (cardWidth + spacing) + cardWidth));
        card->setGeometry(x, (i / k) * pitch() - offset, right - x, metrics_.cardHeight);
        card->show();
    }
}
