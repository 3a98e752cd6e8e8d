// The texts of a line chart: axis titles, the labels of extra lines, the tooltip.

#include "widgets/line_chart_painter.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>

namespace {

// Labels closer than this to one another count as overlapping.
constexpr qreal kLabelGap = 2;
// How far an extra line's label sits in from the plot's left or right edge, in pixels.
constexpr qreal kLineLabelInset = 4;
// How far the label sits above or below its line, in pixels.
constexpr qreal kLineLabelLift = 2;

QFont sized(const QFont &base, qreal pixelSize)
{
    QFont f = base;
    // A pixel size must be a whole number of at least 1, so 0.3 becomes 1 and 10.6 becomes 11.
    f.setPixelSize(std::max(1, qRound(pixelSize)));
    return f;
}

// A block of text lines and the size it takes.
struct TextBlock
{
    QFont font;
    QStringList lines;
    qreal lineStep = 0;
    QSizeF size;

    // Each line of text gets lineStep: the label's size times its line height, or the font's own
    // height when that is 0. Example: size 10, line height 1.5 and two lines give a block 30 high,
    // as wide as its widest line.
    TextBlock(const QFont &base, const AxisLabel &label)
        : font(sized(base, label.pixelSize)), lines(label.text.split(QLatin1Char('\n')))
    {
        const QFontMetricsF fm(font);
        lineStep = label.lineHeight > 0 ? label.pixelSize * label.lineHeight : fm.height();
        qreal width = 0;
        for (const QString &line : lines)
            width = std::max(width, fm.horizontalAdvance(line));
        size = {width, lineStep * lines.size()};
    }

    void paint(QPainter &p, const QRectF &rect, Qt::Alignment horizontal, const QColor &color)
    {
        p.setFont(font);
        p.setPen(color);
        for (int i = 0; i < lines.size(); ++i) {
            // Rows of equal height are stacked from the rectangle's top, each line centred
            // vertically in its own row.
            const QRectF row(rect.left(), rect.top() + i * lineStep, rect.width(), lineStep);
            p.drawText(row, int(horizontal | Qt::AlignVCenter), lines[i]);
        }
    }
};

// Both ends first, so that a step that lands next to an end gives way to it.
QList<double> endsFirst(QList<double> ticks)
{
    // Swapping the second and last entries puts the upper end second, so both ends claim their
    // room before any step: 0, 2, 4, 6, 8, 10 becomes 0, 10, 4, 6, 8, 2.
    if (ticks.size() > 2)
        std::swap(ticks[1], ticks.last());
    return ticks;
}

bool overlaps(const QList<QRectF> &taken, const QRectF &rect)
{
    // Only the new rectangle is padded and the taken ones are kept unpadded, so the required
    // distance is kLabelGap, not twice it.
    const QRectF padded = rect.adjusted(-kLabelGap, -kLabelGap, kLabelGap, kLabelGap);
    return std::any_of(taken.begin(), taken.end(),
                       [&](const QRectF &r) { return r.intersects(padded); });
}

// Moves `rect` inside `bounds` along one direction, so a title at an end is not cut off.
QRectF keptInside(QRectF rect, const QRectF &bounds, Qt::Orientation along)
{
    if (along == Qt::Horizontal) {
        // The std::max keeps the clamp's upper limit at or above its lower one; a title wider than
        // the bounds then sits at their left edge.
        rect.moveLeft(std::clamp(rect.left(), bounds.left(),
                                 std::max(bounds.left(), bounds.right() - rect.width())));
    } else {
        rect.moveTop(std::clamp(rect.top(), bounds.top(),
                                std::max(bounds.top(), bounds.bottom() - rect.height())));
    }
    return rect;
}

void paintLeftTitles(QPainter &p, const QRectF &bounds, const ChartGeometry &geo,
                     const AxisTitles &titles, const QFont &font)
{
    // With no interval set, the step is a round one giving about five titles over the Y range.
    const double step = titles.interval.value_or(roundInterval(geo.maxY - geo.minY));
    QList<QRectF> taken;
    for (double v : endsFirst(axisTicks(geo.minY, geo.maxY, step))) {
        // The builder is asked for every tick; an empty text takes no room, so a later title may
        // use the space.
        const AxisLabel label = titles.builder(v);
        if (label.text.isEmpty())
            continue;
        TextBlock block(font, label);
        // A left title ends `space` to the left of the plot, right-aligned, and is centred
        // vertically on its value's height.
        const qreal right = geo.plot.left() - label.space;
        QRectF rect(right - block.size.width(), geo.toScreenY(v) - block.size.height() / 2,
                    block.size.width(), block.size.height());
        // The title is moved inside the bounds before the overlap test, so the test sees it where
        // it will be drawn.
        rect = keptInside(rect, bounds, Qt::Vertical);
        if (overlaps(taken, rect))
            continue;
        taken.append(rect);
        block.paint(p, rect, Qt::AlignRight, label.color);
    }
}

void paintBottomTitles(QPainter &p, const QRectF &bounds, const ChartGeometry &geo,
                       const AxisTitles &titles, const QFont &font)
{
    const double step = titles.interval.value_or(roundInterval(geo.maxX - geo.minX));
    QList<QRectF> taken;
    for (double v : endsFirst(axisTicks(geo.minX, geo.maxX, step))) {
        const AxisLabel label = titles.builder(v);
        if (label.text.isEmpty())
            continue;
        TextBlock block(font, label);
        // A bottom title is centred on its value's position and starts `space` below the plot.
        QRectF rect(geo.toScreenX(v) - block.size.width() / 2, geo.plot.bottom() + label.space,
                    block.size.width(), block.size.height());
        rect = keptInside(rect, bounds, Qt::Horizontal);
        if (overlaps(taken, rect))
            continue;
        taken.append(rect);
        block.paint(p, rect, Qt::AlignHCenter, label.color);
    }
}

} // namespace

namespace chartpaint {

void paintAxisTitles(QPainter &p, const QRectF &bounds, const ChartGeometry &geo,
                     const LineChartConfig &config, const QFont &font)
{
    // Both the flag and a builder are needed, because the title painters call the builder for
    // every tick.
    if (config.leftTitles.show && config.leftTitles.builder)
        paintLeftTitles(p, bounds, geo, config.leftTitles, font);
    if (config.bottomTitles.show && config.bottomTitles.builder)
        paintBottomTitles(p, bounds, geo, config.bottomTitles, font);
}

void paintLineLabel(QPainter &p, const ChartGeometry &geo, const HorizontalLine &line,
                    double screenY, const QFont &font)
{
    if (line.label.isEmpty())
        return;
    const QFont f = sized(font, line.labelPixelSize);
    const QFontMetricsF fm(f);
    const qreal w = fm.horizontalAdvance(line.label);
    const qreal h = fm.height();
    // Only AlignLeft picks the left end; any other alignment puts the label at the right end.
    // Likewise only AlignBottom puts it below the line; anything else puts it above.
    const qreal x = line.labelAlignment & Qt::AlignLeft ? geo.plot.left() + kLineLabelInset
                                                        : geo.plot.right() - kLineLabelInset - w;
    const qreal y = line.labelAlignment & Qt::AlignBottom ? screenY + kLineLabelLift
                                                          : screenY - kLineLabelLift - h;
    p.setFont(f);
    p.setPen(line.labelColor);
    p.drawText(QRectF(x, y, w, h), int(Qt::AlignLeft | Qt::AlignVCenter), line.label);
}

void paintTooltip(QPainter &p, const QRectF &bounds, const ChartGeometry &geo,
                  const TouchSettings &touch, const QList<TouchedSpot> &touched, const QFont &font)
{
    if (!touch.tooltip)
        return;
    struct Entry
    {
        TooltipItem item;
        QFont font;
        QRectF rect; // of the text, from the box's content origin
    };
    QList<Entry> entries;
    // Smallest screen y means highest on screen, so the box is placed over the topmost point that
    // has an entry.
    std::optional<QPointF> anchor; // the highest touched point with an entry
    qreal width = 0;
    qreal height = 0;
    const int flags = int(Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap);
    for (const TouchedSpot &spot : touched) {
        std::optional<TooltipItem> item = touch.tooltip(spot);
        if (!item || item->text.isEmpty())
            continue;
        const QPointF at(geo.toScreenX(spot.point.x), geo.toScreenY(spot.point.y));
        if (!anchor || at.y() < anchor->y())
            anchor = at;
        const QFont f = sized(font, item->pixelSize);
        // Measuring in a box tooltipMaxWidth wide and very tall lets word wrap break the text and
        // report its wrapped height; the width found may be less than the maximum.
        const QRectF r = QFontMetricsF(f).boundingRect(QRectF(0, 0, touch.tooltipMaxWidth, 1e6),
                                                       flags, item->text);
        // Each entry's rectangle starts where the previous ones end, so the entries stack downward
        // in the order of the touched spots.
        entries.append({*item, f, QRectF(0, height, r.width(), r.height())});
        width = std::max(width, r.width());
        height += r.height();
    }
    if (entries.isEmpty())
        return;

    // Centred 16 above the point; a box that would leave the chart is moved back inside it,
    // below the point when there is no room above, since a widget cannot draw past its edges.
    const QSizeF box(width + 2 * touch.tooltipPaddingX, height + 2 * touch.tooltipPaddingY);
    QRectF rect(anchor->x() - box.width() / 2, anchor->y() - touch.tooltipMargin - box.height(),
                box.width(), box.height());
    // Only the top edge is checked: a box cut off above is placed tooltipMargin below the point
    // instead, keeping its height.
    if (rect.top() < bounds.top())
        rect.moveTop(anchor->y() + touch.tooltipMargin);
    rect = keptInside(rect, bounds, Qt::Horizontal);

    p.setPen(Qt::NoPen);
    p.setBrush(touch.tooltipColor);
    p.drawRoundedRect(rect, touch.tooltipRadius, touch.tooltipRadius);
    const QPointF origin(rect.left() + touch.tooltipPaddingX, rect.top() + touch.tooltipPaddingY);
    for (const Entry &e : entries) {
        p.setFont(e.font);
        p.setPen(e.item.color);
        // Every entry is drawn in a row as wide as the widest one, and the centring flag centres
        // narrower entries in it.
        p.drawText(QRectF(origin.x(), origin.y() + e.rect.top(), width, e.rect.height()), flags,
                   e.item.text);
    }
}

} // namespace chartpaint
