/*
 * Paints the pill-shaped range chip itself and builds the section title row with its muted
 * trailing text. The chip's size follows its label plus fixed padding. When selected it is drawn
 * in accent tints, and otherwise in the palette's border and field fill. Only the owner changes
 * the selection, through setSelected.
 */
#include "widgets/range_chip.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

#include "theme/app_theme.h"
#include "theme/style_roles.h"

namespace {

constexpr int kPadX = 12;
constexpr int kPadY = 6;

// Returns the accent colour at the given opacity, from 0 to 1, for the selected chip's border and
// fill.
QColor accentAt(double alpha)
{
    QColor c = AppColors::accent;
    c.setAlphaF(float(alpha));
    return c;
}

} // namespace

RangeChip::RangeChip(const QString &label, QWidget *parent) : QAbstractButton(parent)
{
    setText(label);
    setFont(appFont(12, 600));
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void RangeChip::setSelected(bool selected)
{
    // Repaints only on a real change of state.
    if (m_selected == selected)
        return;
    m_selected = selected;
    update();
}

QSize RangeChip::sizeHint() const
{
    const QFontMetrics fm(font());
    return {fm.horizontalAdvance(text()) + 2 * kPadX, fm.height() + 2 * kPadY};
}

void RangeChip::paintEvent(QPaintEvent *)
{
    const VisionColors &c = VisionColors::current();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset puts the 1-pixel border on whole pixels; a radius of half the height
    // gives fully round ends.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const qreal r = box.height() / 2;
    p.setPen(QPen(m_selected ? accentAt(0.5) : c.border, 1));
    p.setBrush(m_selected ? accentAt(0.16) : c.fieldFill);
    p.drawRoundedRect(box, r, r);
    p.setPen(m_selected ? AppColors::accent : c.textMuted);
    p.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, text());
}

QWidget *sectionTitle(const QString &title, QWidget *trailing, QWidget *parent)
{
    auto *row = new QWidget(parent);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    auto *label = new QLabel(title);
    label->setTextFormat(Qt::PlainText);
    label->setFont(appFont(16, 600));
    setTextTone(label, Tone::textStrong);
    layout->addWidget(label, 1);
    // A null trailing widget adds nothing, and the title alone takes the row's stretch.
    if (trailing)
        layout->addWidget(trailing, 0, Qt::AlignRight | Qt::AlignVCenter);
    return row;
}

QLabel *trailingText(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setFont(appFont(12));
    setTextTone(label, Tone::textMuted);
    return label;
}
