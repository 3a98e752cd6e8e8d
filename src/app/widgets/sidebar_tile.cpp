/*
 * Paints one navigation button: a rounded box whose fill depends on the active and hover flags, a
 * 32-px symbol square and the elided label. The square uses the brand gradient when active and the
 * field fill otherwise. A change of look stores the current fill as fromColor_ and runs a 0-to-1
 * animation whose value becomes progress_. boxColor blends from fromColor_ towards the target fill
 * by progress_, and paintEvent draws whatever boxColor returns at that moment. Hover comes from
 * enter and leave events, and the active flag from setActive.
 */
#include "widgets/sidebar_tile.h"

#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

#include "theme/app_theme.h"
#include "theme/glyphs.h"

namespace {

constexpr int kPadX = 10;
constexpr int kIconSquare = 32;
constexpr int kGap = 12;

QColor withOpacity(QColor c, double opacity)
{
    // The opacity multiplies the existing alpha, so 0.5 applied to a half-transparent colour
    // leaves a quarter.
    c.setAlphaF(float(c.alphaF() * opacity));
    return c;
}

// Between two fills, either of which may be nothing: "nothing" fades as the other colour at
// no opacity, never through black.
QColor mix(QColor from, QColor to, qreal t)
{
    // Fading from transparent to the hover fill, `from` becomes the hover colour at alpha 0, so
    // only the alpha changes.
    if (from.alpha() == 0)
        from = withOpacity(to, 0);
    if (to.alpha() == 0)
        to = withOpacity(from, 0);
    // Each channel is blended linearly and rounded. Alpha from 0 to 128 at t = 0.5 gives 64.
    auto ch = [t](int a, int b) { return int(a + (b - a) * t + 0.5); };
    return QColor(ch(from.red(), to.red()), ch(from.green(), to.green()),
                  ch(from.blue(), to.blue()), ch(from.alpha(), to.alpha()));
}

} // namespace

SidebarTile::SidebarTile(const NavItem &item, QWidget *parent)
    : QAbstractButton(parent), item_(item), animation_(new QVariantAnimation(this))
{
    setText(item.label);
    setAccessibleName(item.label);
    setCursor(Qt::PointingHandCursor);
    // The tile takes focus only by Tab, never from a mouse click.
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFont(appFont(14, 500));
    animation_->setStartValue(0.0);
    animation_->setEndValue(1.0);
    animation_->setDuration(kAnimationMs);
    animation_->setEasingCurve(QEasingCurve::InOutCubic);
    connect(animation_, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        progress_ = v.toReal();
        update();
    });
}

QSize SidebarTile::sizeHint() const
{
    return {200, kHeight};
}

void SidebarTile::setActive(bool active)
{
    // An unchanged flag returns early, so a running fade is not restarted.
    if (active == active_)
        return;
    changeLook(active, hovering_);
}

void SidebarTile::enterEvent(QEnterEvent *event)
{
    changeLook(active_, true);
    QAbstractButton::enterEvent(event);
}

void SidebarTile::leaveEvent(QEvent *event)
{
    changeLook(active_, false);
    QAbstractButton::leaveEvent(event);
}

void SidebarTile::changeLook(bool active, bool hovering)
{
    // A change in the middle of another starts from where the box is now.
    fromColor_ = boxColor();
    active_ = active;
    hovering_ = hovering;
    animation_->stop();
    // progress_ is set to 1, so the target shows at once, when the box already has that fill or
    // the tile is hidden. Otherwise it starts from 0 and the animation runs.
    progress_ = fromColor_ == boxColorFor(active, hovering) || !isVisible() ? 1 : 0;
    if (progress_ < 1)
        animation_->start();
    update();
}

QColor SidebarTile::boxColorFor(bool active, bool hovering) const
{
    const VisionColors &p = VisionColors::current();
    if (active)
        return p.isDark ? QColor(Qt::transparent) : withOpacity(AppColors::deepAccent, 0.12);
    if (hovering)
        return withOpacity(p.fieldFill, 0.5);
    return Qt::transparent;
}

QColor SidebarTile::boxColor() const
{
    const QColor to = boxColorFor(active_, hovering_);
    // With the fade finished, the target fill is returned without blending.
    if (progress_ >= 1)
        return to;
    return mix(fromColor_, to, progress_);
}

void SidebarTile::paintEvent(QPaintEvent *)
{
    const VisionColors &p = VisionColors::current();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);

    // The half-pixel inset keeps the antialiased edge inside the widget.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const QColor fill = boxColor();
    // A fully transparent fill skips building the path.
    if (fill.alpha() > 0) {
        QPainterPath path;
        path.addRoundedRect(box, 12, 12);
        painter.fillPath(path, fill);
    }

    const QRectF square(kPadX, (height() - kIconSquare) / 2.0, kIconSquare, kIconSquare);
    QPainterPath squarePath;
    squarePath.addRoundedRect(square, 9, 9);
    if (active_)
        painter.fillPath(squarePath, brandGradient(square));
    else
        painter.fillPath(squarePath, p.fieldFill);
    Glyphs::draw(painter, square, item_.icon, active_ ? AppColors::onAccent : p.textMuted, 18);

    QFont font = this->font();
    font.setWeight(active_ ? QFont::DemiBold : QFont::Medium);
    painter.setFont(font);
    QColor textColor = p.text;
    if (active_)
        textColor = p.isDark ? AppColors::onAccent : AppColors::deepAccent;
    painter.setPen(textColor);
    // The text starts kGap after the square and stops kPadX before the right edge. At width 200
    // the square ends at 42, so the text runs from 54 with a width of 200 - 42 - 12 - 10 = 136.
    const QRectF textRect(square.right() + kGap, 0, width() - square.right() - kGap - kPadX,
                          height());
    painter.drawText(
        textRect, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine,
        painter.fontMetrics().elidedText(item_.label, Qt::ElideRight, int(textRect.width())));
}
