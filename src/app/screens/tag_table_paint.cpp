// The painting of the tag table: one delegate draws each line, the caption line draws itself.
#include "screens/tag_table.h"

#include <QPainter>

#include "screens/tag_state_color.h"
#include "screens/tags_screen_state.h"
#include "theme/app_theme.h"
#include "theme/glyphs.h"

namespace {

// Scales the colour's existing alpha instead of replacing it: a colour at alpha 0.5 with opacity
// 0.4 ends at 0.2. The colour is taken by value, so the caller's copy is unchanged.
QColor withAlpha(QColor c, double opacity)
{
    c.setAlphaF(float(c.alphaF() * opacity));
    return c;
}

// Elides on the right to fit `width` pixels. Callers subtract padding from cell widths, so a
// narrow cell can give a negative width; it is clamped to 0 before measuring.
QString elided(const QFont &font, const QString &text, int width)
{
    return QFontMetrics(font).elidedText(text, Qt::ElideRight, std::max(0, width));
}

} // namespace

// ---- delegate ----

TagRowDelegate::TagRowDelegate(TagListView *view) : QStyledItemDelegate(view), view_(view) {}

// Every line has the same fixed height, TagListView::kRowHeight, and width 0 leaves the width to
// the view.
QSize TagRowDelegate::sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const
{
    return {0, TagListView::kRowHeight};
}

// Draws one tag line in this order: hover fill, separator, the optional checkbox, the name and EPC
// block, the state badge, battery, readings and last seen, then the action buttons outside select
// mode. The painter is saved first and restored last, so fonts, pens, brushes and render hints set
// here and in the helpers don't carry over to the next line.
void TagRowDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                           const QModelIndex &index) const
{
    // Assumes the view's model is a TagTableModel; the index's row is used directly as the tag
    // position.
    const auto *model = static_cast<const TagTableModel *>(index.model());
    const Tag &tag = model->tagAt(index.row());
    const VisionColors &vc = VisionColors::current();
    QPainter &p = *painter;
    p.save();
    const QRect line = option.rect;
    if (index.row() == view_->hoveredRow())
        p.fillRect(line, withAlpha(vc.fieldFill, 0.4));
    // Each line except the last gets a 1-pixel separator on its bottom pixel row. The columns are
    // then laid out on the line minus that pixel.
    if (index.row() + 1 < model->rowCount())
        p.fillRect(QRect(line.left(), line.bottom(), line.width(), 1), vc.separator);

    const TagColumns c = tagColumns(line.adjusted(0, 0, 0, -1), view_->selecting());
    // In select mode an 18×18 checkbox is centred in the check column and drawn with the view's
    // style. It is on or off according to the view's selection of tag.id.
    if (view_->selecting()) {
        QStyleOptionButton box;
        box.initFrom(view_);
        box.rect = QRect(0, 0, 18, 18);
        box.rect.moveCenter(c.check.center());
        box.state = QStyle::State_Enabled |
                    (view_->isSelected(tag.id) ? QStyle::State_On : QStyle::State_Off);
        view_->style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &box, &p, view_);
    }

    // Name over EPC, a warning triangle before the name while an alert is active.
    QRect name = c.name.adjusted(0, 0, -12, 0);
    const QFont nameFont = appFont(14, 500);
    const QFont epcFont = appFont(12);
    const int nameH = QFontMetrics(nameFont).height();
    const int epcH = QFontMetrics(epcFont).height();
    // The name line, a 2-pixel gap and the EPC line are centred as one block: with nameH 18, epcH
    // 15 and a line centre at y=30, top = 30 - 35/2 = 30 - 17 = 13.
    const int top = line.center().y() - (nameH + 2 + epcH) / 2;
    int nameX = name.left();
    // The 15-pixel warning glyph is centred on the name line's height. It shifts the name 21
    // pixels right (glyph plus a 6-pixel gap), while the EPC line keeps the unshifted left edge.
    if (tag.alertActive) {
        Glyphs::draw(p, QRectF(nameX, top + (nameH - 15) / 2.0, 15, 15), QStringLiteral("warning"),
                     AppColors::danger, 15);
        nameX += 15 + 6;
    }
    p.setFont(nameFont);
    p.setPen(vc.text);
    // The name text ends at name.right(), which the -12 adjustment above keeps 12 pixels short of
    // the column.
    const QRect nameLine(nameX, top, name.right() - nameX, nameH);
    p.drawText(nameLine, Qt::AlignLeft | Qt::AlignVCenter,
               elided(nameFont, tag.name, nameLine.width()));
    p.setFont(epcFont);
    p.setPen(vc.textFaint);
    const QRect epcLine(name.left(), top + nameH + 2, name.width(), epcH);
    p.drawText(epcLine, Qt::AlignLeft | Qt::AlignVCenter,
               elided(epcFont, tag.epcid, epcLine.width()));

    // State badge, aligned left.
    const QString stateText = tag.state.value_or(TagsTexts::none);
    // The pill starts at its natural size for the text, left-aligned and vertically centred in the
    // state cell. It is then narrowed to the cell width less 8, so a long state can't run into the
    // battery column. A missing state shows the none dash, coloured by stateColor of the empty
    // optional.
    QRect badge(QPoint(), StatusBadge::pillSize(stateText));
    badge.moveTopLeft(QPoint(c.state.left(), c.state.center().y() - badge.height() / 2));
    badge.setWidth(std::min(badge.width(), c.state.width() - 8));
    StatusBadge::paintPill(p, badge, stateText, stateColor(tag.state, vc));

    paintBattery(p, c.battery, tag);

    const QFont small = appFont(13);
    p.setFont(small);
    p.setPen(vc.textMuted);
    p.drawText(c.readings, Qt::AlignLeft | Qt::AlignVCenter,
               elided(small, QString::number(tag.readingCount), c.readings.width() - 8));
    p.drawText(c.lastSeen, Qt::AlignLeft | Qt::AlignVCenter,
               elided(small, TagsTexts::lastSeen(tag.lastSeenAt), c.lastSeen.width() - 8));

    // The edit, delete and chevron glyphs are left out in select mode, where the check column
    // replaces them.
    if (!view_->selecting())
        paintActions(p, c, index.row());
    p.restore();
}

// Without a battery value the cell shows the none dash in the faint colour and stops. Otherwise
// batteryLow picks the icon: the warning colour below 2.8 V, the success colour otherwise. The
// voltage text starts 21 pixels in (icon plus gap) and ends 8 short of the right edge.
void TagRowDelegate::paintBattery(QPainter &p, const QRect &cell, const Tag &tag) const
{
    const VisionColors &vc = VisionColors::current();
    const QFont font = appFont(13);
    p.setFont(font);
    if (!tag.batteryStatus) {
        p.setPen(vc.textFaint);
        p.drawText(cell, Qt::AlignLeft | Qt::AlignVCenter, TagsTexts::none);
        return;
    }
    const bool low = batteryLow(*tag.batteryStatus);
    // The icon's top is the cell centre minus 7, so the 15-pixel square is centred to within a
    // pixel.
    const QRectF icon(cell.left(), cell.center().y() - 7, 15, 15);
    Glyphs::draw(p, icon, low ? QStringLiteral("battery_alert") : QStringLiteral("battery_full"),
                 low ? AppColors::warning : AppColors::success, 15);
    p.setPen(vc.textMuted);
    const QRect text = cell.adjusted(15 + 6, 0, -8, 0);
    p.drawText(text, Qt::AlignLeft | Qt::AlignVCenter,
               elided(font, TagsTexts::volts(*tag.batteryStatus), text.width()));
}

// A button gets a rounded fieldFill background only when this line is hovered and the hovered part
// is that button. Its 17-pixel glyph is drawn either way. The chevron has no hover state.
// Antialiasing, pen and brush set here last until paint's restore().
void TagRowDelegate::paintActions(QPainter &p, const TagColumns &c, int row) const
{
    const VisionColors &vc = VisionColors::current();
    const bool hoveredRow = row == view_->hoveredRow();
    const auto button = [&](const QRect &hit, const QString &icon, const QColor &color,
                            TagListView::Part part) {
        if (hoveredRow && view_->hoveredPart() == part) {
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(Qt::NoPen);
            p.setBrush(vc.fieldFill);
            p.drawRoundedRect(QRectF(hit), 8, 8);
        }
        Glyphs::draw(p, QRectF(hit), icon, color, 17);
    };
    button(c.editButton(), QStringLiteral("edit"), vc.textMuted, TagListView::Part::edit);
    button(c.deleteButton(), QStringLiteral("delete_outline"), AppColors::danger,
           TagListView::Part::remove);
    Glyphs::draw(p, QRectF(c.chevron()), QStringLiteral("chevron_right"), vc.textFaint, 18);
}

// ---- caption line ----

TagHeaderRow::TagHeaderRow(QWidget *parent) : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void TagHeaderRow::setSelecting(bool selecting)
{
    // Returning early when nothing changed avoids scheduling a repaint.
    if (selecting == selecting_)
        return;
    selecting_ = selecting;
    update();
}

// A negative width makes paintEvent fall back to the widget's own width; the early return avoids a
// needless repaint.
void TagHeaderRow::setLineWidth(int width)
{
    if (width == lineWidth_)
        return;
    lineWidth_ = width;
    update();
}

QSize TagHeaderRow::sizeHint() const
{
    // Uses the same caption font as paintEvent: its line height plus 24 pixels of padding plus the
    // 1-pixel bottom border.
    return {0, QFontMetrics(appFont(11, 600, 0.6)).height() + 24 + 1};
}

// Lays out the captions with the same tagColumns function as the row delegate, so each caption
// sits over its cells. The check and action columns get no caption. The bottom pixel is left out
// of the layout and drawn as a border across the full widget width.
void TagHeaderRow::paintEvent(QPaintEvent *)
{
    const VisionColors &vc = VisionColors::current();
    QPainter p(this);
    const QRect line(0, 0, lineWidth_ >= 0 ? lineWidth_ : width(), height() - 1);
    const TagColumns c = tagColumns(line, selecting_);
    const QFont font = appFont(11, 600, 0.6);
    p.setFont(font);
    p.setPen(vc.textMuted);
    const std::pair<QRect, QString> captions[] = {
        {c.name, TagsTexts::nameCaption},         {c.state, TagsTexts::stateCaption},
        {c.battery, TagsTexts::batteryCaption},   {c.readings, TagsTexts::readingsCaption},
        {c.lastSeen, TagsTexts::lastSeenCaption},
    };
    for (const auto &[cell, text] : captions)
        p.drawText(cell, Qt::AlignLeft | Qt::AlignVCenter, elided(font, text, cell.width() - 4));
    p.fillRect(QRect(0, height() - 1, width(), 1), vc.border);
}
