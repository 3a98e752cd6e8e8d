/*
 * Draws pill-shaped filter chips and lays them out in a wrapping row. TagStateChips builds an
 * "All" chip plus one chip per state and connects each chip's click to its chosen signal; setChips
 * also marks which chip is chosen. flow walks the chips left to right and starts a new line when
 * the next chip would pass the width; it either only measures or also places the chips.
 * heightForWidth, sizeHint and resizeEvent all go through flow, so measuring and placing follow
 * the same rule.
 */
#include "screens/tag_state_chips.h"

#include <QPainter>

#include <limits>

#include "screens/tag_state_color.h"
#include "screens/tags_screen_state.h"
#include "theme/app_theme.h"

namespace {

// Used both between chips on a line and between lines.
constexpr int kGap = 8;
constexpr int kPadX = 12;
constexpr int kPadY = 6;

QColor withAlpha(QColor c, double opacity)
{
    // Replaces the alpha outright, so any transparency the colour already had is dropped.
    c.setAlphaF(float(opacity));
    return c;
}

} // namespace

FilterChip::FilterChip(const QString &label, std::function<QColor()> color, QWidget *parent)
    : QAbstractButton(parent), color_(std::move(color))
{
    setText(label);
    setAccessibleName(label);
    setFont(appFont(12, 600));
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QColor FilterChip::color() const
{
    return color_ ? color_() : AppColors::accent;
}

void FilterChip::setChosen(bool chosen)
{
    if (chosen == chosen_)
        return;
    chosen_ = chosen;
    update();
}

QSize FilterChip::sizeHint() const
{
    const QFontMetrics fm(font());
    // Label width plus 12 px on each side; font height plus 6 px above and below.
    return {fm.horizontalAdvance(text()) + 2 * kPadX, fm.height() + 2 * kPadY};
}

void FilterChip::paintEvent(QPaintEvent *)
{
    const VisionColors &p = VisionColors::current();
    const QColor c = color();
    const bool chosen = chosen_;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Inset by half a pixel so the 1 px antialiased border lands on whole pixels inside the
    // widget.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    // A radius of half the height turns both ends into full semicircles.
    const qreal r = box.height() / 2;
    painter.setPen(QPen(chosen ? withAlpha(c, 0.5) : p.border, 1));
    painter.setBrush(chosen ? withAlpha(c, 0.16) : p.fieldFill);
    painter.drawRoundedRect(box, r, r);
    painter.setPen(chosen ? c : p.textMuted);
    painter.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, text());
}

TagStateChips::TagStateChips(QWidget *parent) : QWidget(parent)
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    // Builds the lone "All" chip at once: chips_ is empty, so the rebuild branch runs even for no
    // states, and chips_[0] always exists afterwards.
    setChips({}, std::nullopt);
}

void TagStateChips::setChips(const QStringList &states, const std::optional<QString> &chosen)
{
    if (chips_.isEmpty() || states != states_) {
        qDeleteAll(chips_);
        chips_.clear();
        states_ = states;
        // No colour source, so it paints in the accent colour; its click reports no state.
        auto *all = new FilterChip(TagsTexts::all, {}, this);
        connect(all, &FilterChip::clicked, this, [this] { Q_EMIT this->chosen(std::nullopt); });
        chips_.append(all);
        for (const QString &state : states) {
            auto *chip = new FilterChip(
                state, [state] { return stateColor(state, VisionColors::current()); }, this);
            connect(chip, &FilterChip::clicked, this,
                    [this, state] { Q_EMIT this->chosen(state); });
            chips_.append(chip);
        }
        // Chips created after the parent is visible stay hidden until shown.
        for (FilterChip *chip : chips_)
            chip->show();
        // Places the new chips at the current width, since no resize event follows a rebuild.
        flow(width(), true);
        updateGeometry();
    }
    // The state chips sit one past their index in states_. "All" is chosen exactly when nothing is
    // chosen.
    chips_[0]->setChosen(!chosen);
    for (qsizetype i = 0; i < states_.size(); ++i)
        chips_[i + 1]->setChosen(chosen == states_[i]);
}

int TagStateChips::flow(int width, bool apply) const
{
    int x = 0;
    int y = 0;
    int lineHeight = 0;
    for (FilterChip *chip : chips_) {
        const QSize size = chip->sizeHint();
        // The x > 0 test keeps a chip wider than the row on a line of its own instead of wrapping
        // forever. For example, with width 100 and 60 px chips, the second chip fails 68 + 60 <=
        // 100 and wraps to y = 60's height + 8.
        if (x > 0 && x + size.width() > width) {
            x = 0;
            y += lineHeight + kGap;
            lineHeight = 0;
        }
        if (apply)
            chip->setGeometry(QRect(QPoint(x, y), size));
        x += size.width() + kGap;
        lineHeight = std::max(lineHeight, size.height());
    }
    return y + lineHeight;
}

int TagStateChips::heightForWidth(int width) const
{
    return flow(width, false);
}

QSize TagStateChips::sizeHint() const
{
    int width = 0;
    for (FilterChip *chip : chips_)
        width += chip->sizeHint().width() + kGap;
    // The width drops the gap after the last chip. The height flows at a huge width so all chips
    // fit on one line; half of the maximum keeps x + width from overflowing.
    return {std::max(0, width - kGap), flow(std::numeric_limits<int>::max() / 2, false)};
}

QSize TagStateChips::minimumSizeHint() const
{
    // Only the first chip's width is required, so a wider state chip can overflow a narrow line of
    // its own.
    return {chips_.isEmpty() ? 0 : chips_[0]->sizeHint().width(), 0};
}

void TagStateChips::resizeEvent(QResizeEvent *)
{
    flow(width(), true);
}
