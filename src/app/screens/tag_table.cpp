/*
 * Lays out, models and handles input for the tag table card. tagColumns derives one column plan
 * from a line's rectangle; the caption line and the lines share that plan, so hit tests line up
 * with what is drawn. TagTableModel keeps the tags and only resets when the list really changes.
 * TagListView maps pointer positions to parts through partAt and emits a signal only when the
 * press and the release land on the same row and part. TagTable copies that row's tag and re-emits
 * it, and keeps the caption line as wide as the viewport.
 */
#include "screens/tag_table.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>
#include <QVBoxLayout>

#include "screens/tags_screen_state.h"
#include "state/error_words.h"
#include "theme/app_theme.h"

namespace {

constexpr int kPadX = 16;
constexpr int kCheckWidth = 40;
constexpr int kActionsWidth = 80;
// Side of each square action hit area; edit and delete side by side take 56 of the 80 px actions
// column.
constexpr int kIconHit = 28;

} // namespace

// ---- column plan ----

TagColumns tagColumns(const QRect &line, bool selecting)
{
    TagColumns c;
    int x = line.left() + kPadX;
    // QRect::right is inclusive, so adding 1 gives the first pixel past the line before padding is
    // removed.
    const int right = line.right() + 1 - kPadX;
    const int top = line.top();
    const int h = line.height();
    if (selecting) {
        c.check = QRect(x, top, kCheckWidth, h);
        x += kCheckWidth;
    }
    // Clamped so a line narrower than padding, check and actions gives zero-width cells rather
    // than negative ones.
    const int flexible = std::max(0, right - kActionsWidth - x);
    // 3:2:2:2:3 of what remains; the last share takes the rounding.
    const int unit = flexible / 12;
    const int shares[] = {3, 2, 2, 2};
    QRect *cells[] = {&c.name, &c.state, &c.battery, &c.readings};
    for (int i = 0; i < 4; ++i) {
        *cells[i] = QRect(x, top, shares[i] * unit, h);
        x += shares[i] * unit;
    }
    // For example, with 250 px flexible the unit is 20: name 60, state, battery and readings 40
    // each, and last seen 70, taking the 10 px that rounding left over.
    c.lastSeen = QRect(x, top, std::max(0, right - kActionsWidth - x), h);
    c.actions = QRect(right - kActionsWidth, top, kActionsWidth, h);
    return c;
}

QRect TagColumns::editButton() const
{
    // Starts at the column's left edge, centred vertically and nudged down one pixel.
    return QRect(actions.left(), actions.center().y() - kIconHit / 2 + 1, kIconHit, kIconHit);
}

QRect TagColumns::deleteButton() const
{
    return editButton().translated(kIconHit, 0);
}

QRect TagColumns::chevron() const
{
    // 18 px square whose right edge meets the actions column's inclusive right edge.
    return QRect(actions.right() - 18 + 1, actions.center().y() - 8, 18, 18);
}

// ---- model ----

void TagTableModel::setTags(const QList<Tag> &tags, quint64 revision)
{
    // Same revision and the same ids in the same order count as the same list. A difference in
    // revision, length or order resets the view.
    bool same = revision == revision_ && tags.size() == tags_.size();
    for (qsizetype i = 0; same && i < tags.size(); ++i)
        same = tags[i].id == tags_[i].id;
    if (same) {
        // dataChanged repaints the rows without a reset, so scroll and hover survive. It is
        // skipped when empty because index(-1) is invalid.
        if (!tags_.isEmpty())
            Q_EMIT dataChanged(index(0), index(int(tags_.size()) - 1));
        return;
    }
    beginResetModel();
    tags_ = tags;
    revision_ = revision;
    endResetModel();
}

int TagTableModel::rowCount(const QModelIndex &parent) const
{
    // A flat list: a valid parent has no children.
    return parent.isValid() ? 0 : int(tags_.size());
}

QVariant TagTableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= tags_.size())
        return {};
    const Tag &tag = tags_[index.row()];
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
        return tag.name;
    // UserRole carries the tag id.
    if (role == Qt::UserRole)
        return tag.id;
    return {};
}

// ---- view ----

TagListView::TagListView(QWidget *parent) : QListView(parent)
{
    setUniformItemSizes(true);
    // Selection is shown through the check column and the selected test, not through the view's
    // own selection.
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::NoFocus);
    setMouseTracking(true);
    // Tracking on the viewport is what delivers moves without a pressed button, which hover needs.
    viewport()->setMouseTracking(true);
    viewport()->setCursor(Qt::PointingHandCursor);
    setItemDelegate(new TagRowDelegate(this));
}

void TagListView::setSelecting(bool selecting)
{
    if (selecting == selecting_)
        return;
    selecting_ = selecting;
    viewport()->update();
}

void TagListView::setSelectedTest(std::function<bool(const QString &)> isSelected)
{
    isSelected_ = std::move(isSelected);
    viewport()->update();
}

TagListView::Part TagListView::partAt(const QPoint &pos) const
{
    const QModelIndex index = indexAt(pos);
    if (!index.isValid())
        return Part::none;
    const TagColumns c = tagColumns(visualRect(index), selecting_);
    // In select mode the edit and delete areas are not hit targets: only the check or the line.
    if (selecting_)
        return c.check.contains(pos) ? Part::check : Part::line;
    if (c.editButton().contains(pos))
        return Part::edit;
    if (c.deleteButton().contains(pos))
        return Part::remove;
    return Part::line;
}

void TagListView::setHover(int row, Part part)
{
    if (row == hoveredRow_ && part == hoveredPart_)
        return;
    hoveredRow_ = row;
    hoveredPart_ = part;
    viewport()->update();
}

bool TagListView::viewportEvent(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        const Part part = partAt(help->pos());
        if (part == Part::edit)
            QToolTip::showText(help->globalPos(), PatternTexts::edit, viewport());
        else if (part == Part::remove)
            QToolTip::showText(help->globalPos(), PatternTexts::deleteAction, viewport());
        else
            QToolTip::hideText();
        // Consumed so the base view does not handle the tooltip itself.
        return true;
    }
    if (event->type() == QEvent::Leave)
        setHover(-1, Part::none);
    return QListView::viewportEvent(event);
}

void TagListView::mouseMoveEvent(QMouseEvent *event)
{
    // The base view is not called, so moves only update hover.
    const QModelIndex index = indexAt(event->position().toPoint());
    setHover(index.isValid() ? index.row() : -1, partAt(event->position().toPoint()));
}

void TagListView::mousePressEvent(QMouseEvent *event)
{
    // Other buttons are ignored without calling the base, so the view never starts its own
    // selection or drag.
    if (event->button() != Qt::LeftButton)
        return;
    const QModelIndex index = indexAt(event->position().toPoint());
    pressedRow_ = index.isValid() ? index.row() : -1;
    pressedPart_ = partAt(event->position().toPoint());
}

void TagListView::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const QModelIndex index = indexAt(event->position().toPoint());
    const int row = index.isValid() ? index.row() : -1;
    const Part part = partAt(event->position().toPoint());
    // Pressing edit and then releasing on the same row's line does nothing; a release off any row
    // never counts.
    const bool same = row >= 0 && row == pressedRow_ && part == pressedPart_;
    // Cleared on every left release, so a stale press cannot pair with a later release.
    pressedRow_ = -1;
    pressedPart_ = Part::none;
    if (!same)
        return;
    switch (part) {
    case Part::line:
        Q_EMIT lineTapped(row);
        break;
    case Part::check:
        Q_EMIT checkToggled(row);
        break;
    case Part::edit:
        Q_EMIT editRequested(row);
        break;
    case Part::remove:
        Q_EMIT deleteRequested(row);
        break;
    case Part::none:
        break;
    }
}

void TagListView::mouseDoubleClickEvent(QMouseEvent *event)
{
    // A second click is a second tap (a quick double toggle), not an edit trigger.
    mousePressEvent(event);
}

void TagListView::leaveEvent(QEvent *event)
{
    // Hover is cleared on both the viewport's Leave and the widget's leave.
    setHover(-1, Part::none);
    QListView::leaveEvent(event);
}

// ---- card ----

TagTable::TagTable(QWidget *parent)
    : VisionCard(nullptr, parent), header_(new TagHeaderRow), view_(new TagListView),
      model_(new TagTableModel(this))
{
    // No padding, so the caption line and the lines reach the card's edges.
    setPadding(0);
    contentLayout()->setSpacing(0);
    contentLayout()->addWidget(header_);
    contentLayout()->addWidget(view_, 1);
    view_->setModel(model_);
    // Watched so the caption line follows the viewport's width.
    view_->viewport()->installEventFilter(this);

    // A copy: the receiver may replace the model's rows before it is done with the record.
    const auto tagOf = [this](int row) { return Tag(model_->tagAt(row)); };
    connect(view_, &TagListView::lineTapped, this,
            [this, tagOf](int row) { Q_EMIT tapped(tagOf(row)); });
    connect(view_, &TagListView::checkToggled, this,
            [this, tagOf](int row) { Q_EMIT toggled(tagOf(row).id); });
    connect(view_, &TagListView::editRequested, this,
            [this, tagOf](int row) { Q_EMIT editRequested(tagOf(row)); });
    connect(view_, &TagListView::deleteRequested, this,
            [this, tagOf](int row) { Q_EMIT deleteRequested(tagOf(row)); });
}

bool TagTable::eventFilter(QObject *watched, QEvent *event)
{
    // The viewport excludes a vertical scroll bar, so captions stay over their columns when one
    // appears.
    if (watched == view_->viewport() && event->type() == QEvent::Resize)
        header_->setLineWidth(view_->viewport()->width());
    return VisionCard::eventFilter(watched, event);
}

void TagTable::setTags(const QList<Tag> &tags, quint64 revision, bool selecting,
                       std::function<bool(const QString &)> isSelected)
{
    header_->setSelecting(selecting);
    view_->setSelecting(selecting);
    // Always replaced and repainted, so changed selections show even when the model keeps its
    // rows.
    view_->setSelectedTest(std::move(isSelected));
    model_->setTags(tags, revision);
}
