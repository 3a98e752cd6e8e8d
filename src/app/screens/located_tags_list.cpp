/*
 * Shows the located tags as a list through a model, a painting delegate and a list view. The model
 * holds the shared LocatedTags, the indexes listed and a drawnAt time, and setRows swaps all three
 * under a full reset. The delegate paints each row as a rounded tile with name, EPC, an optional
 * last-seen line, an optional state pill and a details button. The view hit-tests clicks and
 * tooltips with the delegate's detailsButtonRect, so painting and hits agree. A tap emits
 * detailsRequested or rowTapped only when press and release fall on the same row and both on, or
 * both off, the button.
 */
#include "screens/located_tags_list.h"

#include <QFontDatabase>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>

#include "screens/tag_state_color.h"
#include "theme/app_theme.h"
#include "theme/glyphs.h"
#include "widgets/vision_widgets.h"

namespace {

constexpr int kPadX = 12;
constexpr int kButton = 28;
constexpr int kButtonSymbol = 16;
constexpr int kInnerGap = 8;
constexpr int kLineGap = 2;
constexpr qreal kTileRadius = 12;

QFont nameFont()
{
    return appFont(13, 600);
}

QFont epcFont()
{
    QFont f = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    f.setPixelSize(11);
    return f;
}

QFont seenFont()
{
    return appFont(10);
}

} // namespace

// Whole units, each cut towards zero: 30 s gives "just now", 59 min 59 s gives "59m ago", 90 min
// gives "1h ago", 23 h 59 min gives "23h ago", and 47 h gives "1d ago".
QString TagListRow::relative(const QDateTime &t, const QDateTime &now)
{
    const qint64 ms = t.msecsTo(now);
    const qint64 minutes = ms / 60'000; // cut towards zero, so a future time is "just now"
    if (minutes < 1)
        return locatedTagsTexts::justNow;
    if (minutes < 60)
        return QStringLiteral("%1m ago").arg(minutes);
    // From 60 minutes on, hours are counted; from 24 hours on, days.
    const qint64 hours = ms / 3'600'000;
    if (hours > 23)
        return QStringLiteral("%1d ago").arg(ms / 86'400'000);
    return QStringLiteral("%1h ago").arg(hours);
}

// ---- LocatedTagsModel

void LocatedTagsModel::setRows(LocatedTagsPtr tags, std::vector<int> listed, QDateTime drawnAt)
{
    // The full reset makes attached views drop every row and their indexes before the new data
    // shows.
    beginResetModel();
    m_tags = std::move(tags);
    m_listed = std::move(listed);
    m_drawnAt = std::move(drawnAt);
    endResetModel();
}

int LocatedTagsModel::rowCount(const QModelIndex &parent) const
{
    // A flat list: no row has children.
    return parent.isValid() ? 0 : int(m_listed.size());
}

QVariant LocatedTagsModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const MapTag &tag = tagAt(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return tag.name;
    case Qt::ToolTipRole:
        // Returns nothing so the view's viewportEvent alone decides which tooltip appears.
        return QVariant(); // the view answers tooltips itself
    default:
        return {};
    }
}

// ---- TagListRowDelegate

QRect TagListRowDelegate::tileRect(const QRect &rowRect)
{
    // The tile fills the row's top; sizeHint adds kGap below it as space between tiles.
    return QRect(rowRect.left(), rowRect.top(), rowRect.width(), kTileHeight);
}

QRect TagListRowDelegate::detailsButtonRect(const QRect &rowRect)
{
    const QRect tile = tileRect(rowRect);
    // right() is left plus width minus 1, hence the +1: with a tile at x 0 and width 300, the
    // button spans 264 to 291, leaving 8 points before 299.
    return QRect(tile.right() - kInnerGap - kButton + 1, tile.center().y() - kButton / 2 + 1,
                 kButton, kButton);
}

QSize TagListRowDelegate::sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const
{
    // A width of 0 lets the list stretch rows to its width; the height is the same for every row.
    return {0, kTileHeight + kGap};
}

void TagListRowDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                               const QModelIndex &index) const
{
    // A model of another type paints nothing.
    const auto *model = qobject_cast<const LocatedTagsModel *>(index.model());
    if (!model)
        return;
    const MapTag &tag = model->tagAt(index.row());
    const VisionColors &p = VisionColors::current();
    const QRect tile = tileRect(option.rect);
    const bool hovered = option.state.testFlag(QStyle::State_MouseOver);

    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(tile), kTileRadius, kTileRadius);
    painter->fillPath(shape, p.fieldFill);
    // On hover, a 6% wash of the strong text colour is laid over the fill.
    if (hovered) {
        QColor wash = p.textStrong;
        wash.setAlphaF(0.06f);
        painter->fillPath(shape, wash);
    }

    // Right end: the button, and the state badge before it.
    const QRect button = detailsButtonRect(option.rect);
    Glyphs::draw(*painter, QRectF(button), QStringLiteral("open_in_new"), p.textMuted,
                 kButtonSymbol);
    // The text column's right edge, moved further left when a state pill is drawn.
    int textRight = button.left() - kInnerGap;
    if (tag.state) {
        const QSize pill = StatusBadge::pillSize(*tag.state);
        const QRectF box(textRight - pill.width(), tile.center().y() - pill.height() / 2.0 + 1,
                         pill.width(), pill.height());
        StatusBadge::paintPill(*painter, box, *tag.state, stateColor(tag.state, p));
        textRight = int(box.left()) - kInnerGap;
    }

    // The column: name, EPC and, when known, the last detection; centred in the tile.
    const QFont fonts[] = {nameFont(), epcFont(), seenFont()};
    const QColor colours[] = {p.text, p.textMuted, p.textFaint};
    QString lines[] = {tag.name, tag.epcid, QString()};
    const int lineCount = tag.lastSeenAt ? 3 : 2;
    if (tag.lastSeenAt)
        lines[2] = locatedTagsTexts::seen + TagListRow::relative(*tag.lastSeenAt, model->drawnAt());
    int heights[3];
    int total = 0;
    // With line heights 17, 14 and 13, the total is 17 + (14 + 2) + (13 + 2) = 48, and the column
    // starts half the remaining tile height below the top.
    for (int i = 0; i < lineCount; ++i) {
        heights[i] = QFontMetrics(fonts[i]).height();
        total += heights[i] + (i ? kLineGap : 0);
    }
    const int left = tile.left() + kPadX;
    // Clamped at 0 so a narrow row never yields a negative text width.
    const int width = std::max(0, textRight - left);
    int y = tile.top() + (tile.height() - total) / 2;
    for (int i = 0; i < lineCount; ++i) {
        const QFontMetrics fm(fonts[i]);
        painter->setFont(fonts[i]);
        painter->setPen(colours[i]);
        painter->drawText(QRect(left, y, width, heights[i]), Qt::AlignLeft | Qt::AlignVCenter,
                          fm.elidedText(lines[i], Qt::ElideRight, width));
        y += heights[i] + kLineGap;
    }
    painter->restore();
}

// ---- LocatedTagsView

LocatedTagsView::LocatedTagsView(LocatedTagsModel *model, QWidget *parent)
    : QListView(parent), m_model(model)
{
    setModel(model);
    setItemDelegate(new TagListRowDelegate(this));
    // Valid because every row returns the same sizeHint.
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameShape(QFrame::NoFrame);
    // Mouse tracking and hover events are what set State_MouseOver for the delegate's hover wash.
    setMouseTracking(true);
    viewport()->setAttribute(Qt::WA_Hover);
    viewport()->setCursor(Qt::PointingHandCursor);
}

// A left press on a row is not passed to QListView, so it never changes selection or the current
// index; it only records the row and whether it hit the button.
void LocatedTagsView::mousePressEvent(QMouseEvent *event)
{
    const QModelIndex index = indexAt(event->position().toPoint());
    if (event->button() != Qt::LeftButton || !index.isValid()) {
        QListView::mousePressEvent(event);
        return;
    }
    m_pressed = index;
    m_pressedButton = TagListRowDelegate::detailsButtonRect(visualRect(index))
                          .contains(event->position().toPoint());
    event->accept();
}

void LocatedTagsView::mouseMoveEvent(QMouseEvent *event)
{
    if (event->buttons() & Qt::LeftButton) {
        // Dragging with the left button held is swallowed for the same reason.
        event->accept(); // a press never starts a selection drag
        return;
    }
    QListView::mouseMoveEvent(event);
}

void LocatedTagsView::mouseDoubleClickEvent(QMouseEvent *event)
{
    // Makes the second click of a pair record a fresh press, so its release taps again.
    mousePressEvent(event); // the second click of a pair is one more tap
}

void LocatedTagsView::mouseReleaseEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    const QModelIndex index = indexAt(pos);
    // The press is read and cleared first; a model reset between press and release invalidates the
    // persistent index, and the tap is then dropped.
    const QPersistentModelIndex pressed = m_pressed;
    m_pressed = QPersistentModelIndex();
    if (event->button() != Qt::LeftButton || !pressed.isValid() || index != pressed) {
        QListView::mouseReleaseEvent(event);
        return;
    }
    event->accept();
    const bool onButton = TagListRowDelegate::detailsButtonRect(visualRect(index)).contains(pos);
    // Copied: the receiver may redraw the page, which replaces the rows.
    const MapTag tag = m_model->tagAt(index.row());
    // Press and release both on the button open details; both off it tap the row; a mixed pair
    // emits nothing.
    if (onButton && m_pressedButton)
        Q_EMIT detailsRequested(tag);
    else if (!onButton && !m_pressedButton)
        Q_EMIT rowTapped(tag);
}

// The details tooltip shows only over the button; returning true consumes every tooltip event, so
// no item tooltip appears elsewhere.
bool LocatedTagsView::viewportEvent(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        const QModelIndex index = indexAt(help->pos());
        if (index.isValid() &&
            TagListRowDelegate::detailsButtonRect(visualRect(index)).contains(help->pos()))
            QToolTip::showText(help->globalPos(), locatedTagsTexts::openDetails, viewport());
        else
            QToolTip::hideText();
        return true;
    }
    return QListView::viewportEvent(event);
}
