/*
 * Draws plain text on up to maxLines lines. linesFor lays the text out with QTextLayout at a given
 * width, and sizeHint, heightForWidth and paintEvent all build on it, so the height a layout is
 * told and the lines painted come from the same wrapping. Only a multi-line label opts into
 * height-for-width. Changes to text or font requery geometry, and alignment changes only repaint.
 */
#include "widgets/elided_label.h"

#include <QEvent>
#include <QPainter>
#include <QTextLayout>

#include <cmath>

ElidedLabel::ElidedLabel(const QString &text, const QFont &font, Tone tone, int maxLines,
                         QWidget *parent)
    : QWidget(parent), text_(text), tone_(tone), maxLines_(std::max(1, maxLines))
{
    setFont(font);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Height-for-width is set only for several lines; a single-line label is one font height tall
    // whatever its width.
    if (maxLines_ > 1) {
        QSizePolicy sp = sizePolicy();
        sp.setHeightForWidth(true);
        setSizePolicy(sp);
    }
}

void ElidedLabel::setText(const QString &text)
{
    // Equal text returns early, so setting the same text causes no relayout or repaint.
    if (text == text_)
        return;
    text_ = text;
    // updateGeometry is needed because new text changes the size hint and, when multi-line, the
    // height for a width.
    updateGeometry();
    update();
}

void ElidedLabel::setAlignment(Qt::Alignment alignment)
{
    alignment_ = alignment;
    update();
}

QStringList ElidedLabel::linesFor(int width) const
{
    const QFontMetrics fm(font());
    // Empty text gives no lines, while a zero or negative width gives one empty line.
    if (text_.isEmpty())
        return {};
    if (width <= 0)
        return {QString()};
    // Line breaks in the text are kept as breaks, so each paragraph wraps on its own.
    QString flat = text_;
    // QTextLayout breaks at QChar::LineSeparator, so each newline becomes a forced break.
    flat.replace(QLatin1Char('\n'), QChar::LineSeparator);
    QTextLayout layout(flat, font());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    QStringList lines;
    layout.beginLayout();
    // At most maxLines lines are created; the loop stops sooner when the text runs out.
    for (int i = 0; i < maxLines_; ++i) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        const bool last = i == maxLines_ - 1;
        const int end = line.textStart() + line.textLength();
        // On the last allowed line with text still left, the whole remainder is elided to the
        // width, with separators turned back into spaces. Example: with maxLines 2 and text that
        // would wrap into four lines, line two is the rest of lines two to four, cut with an
        // ellipsis.
        if (last && end < flat.size()) {
            QString rest = flat.mid(line.textStart());
            rest.replace(QChar::LineSeparator, QLatin1Char(' '));
            lines << fm.elidedText(rest, Qt::ElideRight, width);
        } else {
            // Other lines are trimmed so spaces at a wrap point don't count.
            lines << flat.mid(line.textStart(), line.textLength()).trimmed();
        }
    }
    layout.endLayout();
    return lines;
}

QStringList ElidedLabel::visibleLines() const
{
    return linesFor(width());
}

QSize ElidedLabel::sizeHint() const
{
    const QFontMetrics fm(font());
    int natural = 0;
    // The natural width is that of the widest paragraph, unwrapped.
    for (const QString &part : text_.split(QLatin1Char('\n')))
        natural = std::max(natural, fm.horizontalAdvance(part));
    return {natural + 1, maxLines_ > 1 ? heightForWidth(natural + 1) : fm.height()};
}

QSize ElidedLabel::minimumSizeHint() const
{
    // Width 0 lets layouts squeeze the label, which then elides; the height stays one line.
    return {0, QFontMetrics(font()).height()};
}

int ElidedLabel::heightForWidth(int width) const
{
    // At least one line high, even for empty text.
    const auto n = std::max<qsizetype>(1, linesFor(width).size());
    return int(n) * QFontMetrics(font()).height();
}

void ElidedLabel::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setPen(toneColor(tone_, VisionColors::current()));
    const QFontMetrics fm(font());
    const QStringList lines = visibleLines();
    const int total = int(lines.size()) * fm.height();
    int y = 0;
    // The lines are positioned as one block. Without VCenter or Bottom the block starts at the
    // top.
    if (alignment_ & Qt::AlignVCenter)
        y = (height() - total) / 2;
    else if (alignment_ & Qt::AlignBottom)
        y = height() - total;
    for (const QString &line : lines) {
        const QRect row(0, y, width(), fm.height());
        // Each line is drawn single-line in its own row, so only the horizontal part of the
        // alignment applies inside the row.
        p.drawText(
            row, int(alignment_ & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter | Qt::TextSingleLine,
            line);
        y += fm.height();
    }
}

void ElidedLabel::changeEvent(QEvent *event)
{
    // A font change alters every measurement, so the layout must ask for sizes again.
    if (event->type() == QEvent::FontChange)
        updateGeometry();
    QWidget::changeEvent(event);
}
