/*
 * Lays items in wrapping rows. arrange is the one placement routine: heightForWidth runs it with
 * apply false to measure, and setGeometry runs it with apply true to move items, so the measured
 * and placed heights agree. The layout owns its QLayoutItems and deletes those still held when it
 * is destroyed; adding or taking one invalidates it. Empty items, such as hidden widgets, take no
 * space anywhere.
 */
#include "widgets/flow_layout.h"

#include <QWidget>

#include <algorithm>

FlowLayout::FlowLayout(int spacing, int lineSpacing, QWidget *parent)
    : QLayout(parent), m_spacing(spacing), m_lineSpacing(lineSpacing)
{
    setContentsMargins(0, 0, 0, 0);
}

FlowLayout::~FlowLayout()
{
    // takeAt(0) returns null once the list is empty, which ends the loop.
    while (QLayoutItem *item = takeAt(0))
        delete item;
}

void FlowLayout::addItem(QLayoutItem *item)
{
    m_items.append(item);
    invalidate();
}

QLayoutItem *FlowLayout::itemAt(int index) const
{
    return index >= 0 && index < m_items.size() ? m_items[index] : nullptr;
}

QLayoutItem *FlowLayout::takeAt(int index)
{
    if (index < 0 || index >= m_items.size())
        return nullptr;
    invalidate();
    return m_items.takeAt(index);
}

int FlowLayout::heightForWidth(int width) const
{
    return arrange(QRect(0, 0, width, 0), false);
}

QSize FlowLayout::sizeHint() const
{
    int width = 0;
    int height = 0;
    for (QLayoutItem *item : m_items) {
        if (item->isEmpty())
            continue;
        const QSize s = item->sizeHint();
        // The size hint is the single-row width: every visible item side by side, with spacing
        // only between items.
        width += (width > 0 ? m_spacing : 0) + s.width();
        height = std::max(height, s.height());
    }
    return {width, height};
}

QSize FlowLayout::minimumSize() const
{
    // The minimum is the largest minimum of any item, since each can sit on a line of its own.
    QSize size;
    for (QLayoutItem *item : m_items) {
        if (!item->isEmpty())
            size = size.expandedTo(item->minimumSize());
    }
    return size;
}

void FlowLayout::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

int FlowLayout::arrange(const QRect &rect, bool apply) const
{
    // Lines first, then each placed centred in its line's height.
    struct Line
    {
        QList<QLayoutItem *> items;
        int height = 0;
    };
    // Starting with one empty line keeps lines.last() valid.
    QList<Line> lines(1);
    int x = 0;
    for (QLayoutItem *item : m_items) {
        if (item->isEmpty())
            continue;
        const QSize s = item->sizeHint();
        // An item wraps only when the line already holds one, so an item wider than the rect gets
        // a line of its own. Example: width 100, spacing 8, items 60 and 40: 60 + 8 + 40 = 108 >
        // 100, so the 40 starts line two.
        if (!lines.last().items.isEmpty() && x + m_spacing + s.width() > rect.width()) {
            lines.append(Line{});
            x = 0;
        }
        x += (lines.last().items.isEmpty() ? 0 : m_spacing) + s.width();
        lines.last().items.append(item);
        lines.last().height = std::max(lines.last().height, s.height());
    }
    int y = rect.top();
    for (const Line &line : lines) {
        if (line.items.isEmpty())
            continue;
        int left = rect.left();
        for (QLayoutItem *item : line.items) {
            const QSize s = item->sizeHint();
            // The width is clipped to the rect so an oversized item can't spill past the right
            // edge; the advance still uses the full hint.
            if (apply)
                item->setGeometry(QRect(QPoint(left, y + (line.height - s.height()) / 2),
                                        QSize(std::min(s.width(), rect.width()), s.height())));
            left += s.width() + m_spacing;
        }
        y += line.height + m_lineSpacing;
    }
    // Removes the line spacing added after the last line; with no items y stays at the top and the
    // max gives 0.
    return std::max(0, y - m_lineSpacing - rect.top());
}
