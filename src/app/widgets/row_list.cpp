/*
 * Virtualises a list of fixed-height rows inside a scroll area. Rows sit one pitch apart, which is
 * the row height plus a 1-px separator. Only the indices in view, widened by kOverscan on each
 * side, have widgets. reset, scrolling and resizing recompute the scroll range or call layoutRows,
 * which drops rows that left that window and asks the factory for the new ones. The separators are
 * painted on the viewport beneath the row widgets. No row appears until a factory is set.
 */
#include "widgets/row_list.h"

#include <QPainter>
#include <QResizeEvent>
#include <QScrollBar>

#include "theme/app_theme.h"

namespace {
// Rows kept built beyond each edge of the view, so a small scroll builds nothing.
constexpr int kOverscan = 2;
} // namespace

RowList::RowList(int rowHeight, QWidget *parent)
    : QAbstractScrollArea(parent), rowHeight_(rowHeight)
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSizeAdjustPolicy(QAbstractScrollArea::AdjustIgnored);
    viewport()->setAutoFillBackground(false);
    // A wheel or arrow step moves half a row.
    verticalScrollBar()->setSingleStep(rowHeight / 2);
}

void RowList::reset(int count)
{
    // A negative count is treated as an empty list.
    count_ = std::max(0, count);
    for (auto &[index, row] : rows_)
        drop(row);
    rows_.clear();
    updateScrollRange();
    layoutRows();
    viewport()->update();
}

QWidget *RowList::rowAt(int index) const
{
    const auto it = rows_.find(index);
    return it == rows_.end() ? nullptr : it->second;
}

void RowList::ensureVisible(int index)
{
    if (index < 0 || index >= count_)
        return;
    QScrollBar *bar = verticalScrollBar();
    // With a row height of 64 the pitch is 65, so index 3 starts at 195. In a 130-px view scrolled
    // to 0, 195 + 64 = 259 is past the bottom, so the value becomes 259 - 130 = 129.
    const int top = index * pitch();
    if (top < bar->value())
        bar->setValue(top);
    else if (top + rowHeight_ > bar->value() + viewport()->height())
        bar->setValue(top + rowHeight_ - viewport()->height());
}

QSize RowList::sizeHint() const
{
    // Asks for at most eight pitches of height, for example 8 × 65 = 520.
    return {320, std::min(count_, 8) * pitch()};
}

void RowList::scrollContentsBy(int, int)
{
    layoutRows();
    viewport()->update();
}

void RowList::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    updateScrollRange();
    layoutRows();
}

void RowList::paintEvent(QPaintEvent *)
{
    if (count_ < 2)
        return;
    QPainter p(viewport());
    const QColor line = VisionColors::current().separator;
    const int offset = verticalScrollBar()->value();
    const int first = std::max(0, offset / pitch());
    // A line goes under every row but the last, hence count_ - 2. Three rows of 64 give lines at y
    // 64 and 129, minus the scroll offset.
    const int last = std::min(count_ - 2, (offset + viewport()->height()) / pitch());
    for (int i = first; i <= last; ++i)
        p.fillRect(QRect(0, i * pitch() + rowHeight_ - offset, viewport()->width(), 1), line);
}

void RowList::updateScrollRange()
{
    // The last row has no separator under it, so the content ends one pixel short. Ten rows of 64
    // give 10 × 65 - 1 = 649.
    const int content = count_ > 0 ? count_ * pitch() - 1 : 0;
    QScrollBar *bar = verticalScrollBar();
    bar->setPageStep(viewport()->height());
    bar->setRange(0, std::max(0, content - viewport()->height()));
}

void RowList::layoutRows()
{
    // With no rows or no factory nothing is built; reset has already dropped every row.
    if (count_ == 0 || !factory_)
        return;
    const int offset = verticalScrollBar()->value();
    const int first = std::max(0, offset / pitch() - kOverscan);
    // At offset 650 with a pitch of 65 and a 260-px view, first = 10 - 2 = 8 and last = min(count
    // - 1, 910 / 65 + 2 = 16).
    const int last = std::min(count_ - 1, (offset + viewport()->height()) / pitch() + kOverscan);
    for (auto it = rows_.begin(); it != rows_.end();) {
        if (it->first < first || it->first > last) {
            drop(it->second);
            it = rows_.erase(it);
        } else {
            ++it;
        }
    }
    const int width = viewport()->width();
    for (int i = first; i <= last; ++i) {
        // operator[] inserts nullptr for an index not yet built, and the factory fills it just
        // below.
        QWidget *&row = rows_[i];
        if (!row) {
            row = factory_(i);
            row->setParent(viewport());
        }
        row->setGeometry(0, i * pitch() - offset, width, rowHeight_);
        row->show();
    }
}

void RowList::drop(QWidget *row)
{
    // A row may be dropped from inside its own click handler: delete it later.
    row->hide();
    row->deleteLater();
}
