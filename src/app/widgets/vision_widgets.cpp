/*
 * Paints the glass card look and a few small widgets built on it. A VisionCard's shadow reaches
 * past its rectangle, so it is drawn into a host. A card parent draws its child cards' shadows in
 * its own paintEvent. Otherwise the card filters its ancestors up to the first widget not marked
 * to let shadows through, and it paints on that host's Paint events. Moves, resizes, visibility
 * and reparenting of the card or of a watched container repaint the host where the shadow was or
 * will be. IconBox, StatusBadge, StatCard and StateView are simple painted or composed widgets.
 */
#include "widgets/vision_widgets.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

#include "theme/app_theme.h"
#include "theme/glyphs.h"
#include "theme/style_roles.h"
#include "widgets/elided_label.h"
#include "widgets/spinner.h"

namespace {

QColor withOpacity(QColor c, double opacity)
{
    // Opacity 0..1 becomes alpha 0..255, rounded: 0.35 gives 89 and 0.14 gives 36.
    c.setAlpha(int(std::lround(opacity * 255)));
    return c;
}

// Child cards' shadows lie on their parent; a card parent paints them over its own fill.
void paintShadowsOfChildCards(QWidget *parent, QPainter &painter)
{
    for (QObject *o : parent->children()) {
        auto *card = qobject_cast<VisionCard *>(o);
        // Only embedded cards shown within this parent count; a card that is a window casts no
        // shadow here.
        if (card && card->isVisibleTo(parent) && !card->isWindow())
            paintCardShadow(painter, QRectF(card->geometry()),
                            glassCardDecoration(VisionColors::current(), card->isStrong()));
    }
}

} // namespace

// ---- VisionCard ----

VisionCard::VisionCard(QWidget *child, QWidget *parent)
    : QWidget(parent), layout_(new QVBoxLayout(this))
{
    // A null child leaves the layout empty.
    layout_->setContentsMargins(kDefaultPadding, kDefaultPadding, kDefaultPadding, kDefaultPadding);
    layout_->setSpacing(0);
    if (child)
        layout_->addWidget(child);
    watchParent(true);
}

QMargins VisionCard::padding() const
{
    return layout_->contentsMargins();
}

void VisionCard::setPadding(const QMargins &padding)
{
    layout_->setContentsMargins(padding);
}

void VisionCard::setStrong(bool strong)
{
    strong_ = strong;
    update();
    // Strength changes the shadow, so the host repaints as well.
    updateShadow();
}

void VisionCard::setTappable(bool tappable)
{
    tappable_ = tappable;
    if (tappable)
        setCursor(Qt::PointingHandCursor);
    else
        unsetCursor();
}

void VisionCard::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    paintCardDecoration(p, QRectF(rect()), glassCardDecoration(VisionColors::current(), strong_));
    // Drawn after the fill and before Qt paints the children, so each child card lies on top of
    // its own shadow.
    paintShadowsOfChildCards(this, p);
}

void VisionCard::mousePressEvent(QMouseEvent *event)
{
    // A card that is not tappable, or a button other than the left, goes to the base handler as
    // usual.
    if (!tappable_ || !tap_.press(event))
        QWidget::mousePressEvent(event);
}

void VisionCard::mouseReleaseEvent(QMouseEvent *event)
{
    bool completed = false;
    // A tap completes only when a left release lands inside the card after a left press on it.
    if (!tappable_ || !tap_.release(event, rect(), completed))
        QWidget::mouseReleaseEvent(event);
    else if (completed)
        Q_EMIT tapped();
}

bool VisionCard::event(QEvent *event)
{
    switch (event->type()) {
    case QEvent::ParentAboutToChange:
        // The shadow area is repainted on the old host before its filters come off; after
        // ParentChange the same is done on the new host.
        updateShadow();
        watchParent(false);
        break;
    case QEvent::ParentChange:
        watchParent(true);
        updateShadow();
        break;
    case QEvent::Show:
    case QEvent::Hide:
        // Showing or hiding the card adds or removes its shadow on the host.
        updateShadow();
        break;
    default:
        break;
    }
    return QWidget::event(event);
}

namespace {

const char *const kShadowsThrough = "veltShadowsThrough";

bool letsShadowsThrough(const QWidget *w)
{
    // A window or a parentless widget never passes shadows up, whatever its property says.
    return !w->isWindow() && w->parentWidget() && w->property(kShadowsThrough).toBool();
}

} // namespace

void VisionCard::letShadowsThrough(QWidget *container)
{
    container->setProperty(kShadowsThrough, true);
}

QWidget *VisionCard::shadowHost() const
{
    QWidget *host = parentWidget();
    // Climbs past marked containers. Because a marked widget must have a parent, the result is
    // null only when the card itself has no parent.
    while (host && letsShadowsThrough(host))
        host = host->parentWidget();
    return host;
}

QRectF VisionCard::boxInHost(const QRect &geometry) const
{
    QWidget *parent = parentWidget();
    QWidget *host = shadowHost();
    if (!parent || !host || parent == host)
        return QRectF(geometry);
    // Parent coordinates are mapped into the host: a card at (10, 10) in a container placed at
    // (30, 40) in the host gives (40, 50).
    return QRectF(QRect(parent->mapTo(host, geometry.topLeft()), geometry.size()));
}

bool VisionCard::eventFilter(QObject *watched, QEvent *event)
{
    QWidget *host = shadowHost();
    switch (event->type()) {
    case QEvent::Paint:
        // The shadow reaches past the card, so it is painted into the host before the host's
        // children (this card among them) are drawn over it.
        if (watched == host && isVisibleTo(host)) {
            const CardDecoration d = glassCardDecoration(VisionColors::current(), strong_);
            const QRectF box = boxInHost(geometry());
            // Painting is skipped when the repainted area misses the shadow.
            if (static_cast<QPaintEvent *>(event)->rect().intersects(
                    cardShadowBounds(box, d).toAlignedRect())) {
                QPainter p(host);
                paintCardShadow(p, box, d);
            }
        }
        break;
    // A container between the card and the host moved, resized or went: the shadow moves
    // with it, past the container's own area that Qt repaints.
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::ParentAboutToChange:
        // The whole host is repainted, since the container's previous place in the host is not
        // known here.
        if (host && watched != host)
            host->update();
        break;
    case QEvent::ParentChange:
        // A watched container was reparented, so the chain up to the host is rebuilt and the new
        // host repainted.
        watchParent(false);
        watchParent(true);
        updateShadow();
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void VisionCard::moveEvent(QMoveEvent *event)
{
    // Repainting both the old and the new rectangle clears the shadow left behind and draws it in
    // the new place.
    updateShadow(QRect(event->oldPos(), size()));
    updateShadow();
    QWidget::moveEvent(event);
}

void VisionCard::resizeEvent(QResizeEvent *event)
{
    updateShadow(QRect(pos(), event->oldSize()));
    updateShadow();
    QWidget::resizeEvent(event);
}

void VisionCard::watchParent(bool on)
{
    // QPointer skips ancestors that were destroyed while watched.
    for (const QPointer<QWidget> &w : std::as_const(watched_))
        if (w)
            w->removeEventFilter(this);
    watched_.clear();
    if (!on || isWindow())
        return;
    // A card parent paints its child cards' shadows over its own fill.
    for (QWidget *w = parentWidget(); w && !qobject_cast<VisionCard *>(w); w = w->parentWidget()) {
        w->installEventFilter(this);
        watched_.append(w);
        if (!letsShadowsThrough(w))
            break;
    }
}

void VisionCard::updateShadow(const QRect &geometry)
{
    QWidget *host = shadowHost();
    // geometry is in parent coordinates; an empty one, a missing host or a window card repaints
    // nothing.
    if (!host || isWindow() || geometry.isEmpty())
        return;
    // Both looks' reach: a switch of theme or strength must clear the wider one too.
    const QRectF box = boxInHost(geometry);
    const QRectF reach =
        cardShadowBounds(box, glassCardDecoration(VisionColors::dark(), strong_))
            .united(cardShadowBounds(box, glassCardDecoration(VisionColors::light(), strong_)));
    host->update(reach.toAlignedRect());
}

// ---- IconBox ----

IconBox::IconBox(const QString &icon, int size, QWidget *parent)
    : QWidget(parent), icon_(icon), size_(size), iconColor_(AppColors::onAccent)
{
    setFixedSize(size, size);
}

void IconBox::setGradient(bool gradient)
{
    gradient_ = gradient;
    update();
}

void IconBox::setBackground(const QColor &color)
{
    background_ = color;
    update();
}

void IconBox::setIconColor(const QColor &color)
{
    iconColor_ = color;
    update();
}

void IconBox::setIconSize(int size)
{
    iconSize_ = size;
    update();
}

QColor IconBox::fillColor() const
{
    if (gradient_)
        return AppColors::accent;
    // Without a set background, the theme's field fill shows.
    return background_.value_or(VisionColors::current().fieldFill);
}

void IconBox::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box(0, 0, size_, size_);
    // The corner radius is about 27% of the side, rounded: 52 gives 14 and 36 gives 10.
    const qreal radius = std::round(size_ * 0.27);
    QPainterPath path;
    path.addRoundedRect(box, radius, radius);
    if (gradient_)
        p.fillPath(path, brandGradient(box));
    else
        p.fillPath(path, fillColor());
    Glyphs::draw(p, box, icon_, iconColor_, iconSize());
}

// ---- StatusBadge ----

namespace {
constexpr int kBadgePadX = 10;
constexpr int kBadgePadY = 4;
QFont badgeFont()
{
    return appFont(11, 600, 0.3);
}
} // namespace

StatusBadge::StatusBadge(const QString &label, const QColor &color, QWidget *parent)
    : QWidget(parent), label_(label), color_(color)
{
    setFont(badgeFont());
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void StatusBadge::setLabel(const QString &label, const QColor &color)
{
    label_ = label;
    color_ = color;
    // The text decides the width, so layouts must ask for the size again.
    updateGeometry();
    update();
}

QSize StatusBadge::sizeHint() const
{
    return pillSize(label_);
}

QSize StatusBadge::pillSize(const QString &label)
{
    // Uses the same font as paintPill, so the hint fits the drawn pill: the text advance plus 10
    // px on each side, and the line height plus 4 px above and below.
    const QFontMetrics fm(badgeFont());
    return {fm.horizontalAdvance(label) + 2 * kBadgePadX, fm.height() + 2 * kBadgePadY};
}

void StatusBadge::paintPill(QPainter &p, const QRectF &box, const QString &label,
                            const QColor &color)
{
    // Saved and restored because the painter may belong to a caller.
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // Half the height as the radius gives fully round ends.
    const qreal r = box.height() / 2;
    p.setPen(QPen(withOpacity(color, 0.35), 1));
    p.setBrush(withOpacity(color, 0.14));
    // Inset by half a pixel, so the 1 px border sits on pixel centres and stays inside box.
    p.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), r - 0.5, r - 0.5);
    p.setFont(badgeFont());
    p.setPen(color);
    p.drawText(box, Qt::AlignCenter | Qt::TextSingleLine, label);
    p.restore();
}

void StatusBadge::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    paintPill(p, QRectF(rect()), label_, color_);
}

// ---- StatCard ----

StatCard::StatCard(const QString &label, const QString &value, const QString &caption,
                   const QString &icon, QWidget *parent)
    : VisionCard(nullptr, parent),
      label_(new ElidedLabel(label.toUpper(), appFont(11, 600, 1.0), Tone::textMuted, 1)),
      value_(new ElidedLabel(value, appFont(26, 700), Tone::textStrong, 2)),
      caption_(new ElidedLabel(caption, appFont(12, 500), Tone::textMuted, 2)),
      icon_(new IconBox(icon, 52))
{
    setStrong(true);
    icon_->setGradient(true);
    icon_->setIconSize(26);

    auto *column = new QVBoxLayout;
    column->setSpacing(0);
    column->addWidget(label_);
    column->addSpacing(8);
    column->addWidget(value_);
    column->addSpacing(4);
    column->addWidget(caption_);
    // The stretch keeps the label, value and caption at the top when the card is taller than they
    // are.
    column->addStretch(1);

    auto *row = new QHBoxLayout;
    row->setSpacing(16);
    row->addLayout(column, 1);
    row->addWidget(icon_, 0, Qt::AlignVCenter);
    contentLayout()->addLayout(row);
}

// ---- StateView ----

namespace {
QLabel *plainLabel(Tone tone)
{
    auto *label = new QLabel;
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    setTextTone(label, tone);
    return label;
}
} // namespace

StateView::StateView(QWidget *parent) : StateView(Params{}, parent) {}

StateView::StateView(const Params &params, QWidget *parent)
    : QWidget(parent), loadingPage_(new QWidget), errorPage_(new QWidget), emptyPage_(new QWidget),
      spinner_(new Spinner), errorText_(plainLabel(Tone::textMuted)),
      retry_(new QPushButton(VisionTexts::retry)), emptyText_(plainLabel(Tone::textFaint))
{
    auto *loading = new QVBoxLayout(loadingPage_);
    loading->addWidget(spinner_, 0, Qt::AlignHCenter);

    auto *symbol = new IconBox(QStringLiteral("error_outline"), 36);
    // A transparent background leaves only the glyph, in the danger colour.
    symbol->setBackground(Qt::transparent);
    symbol->setIconColor(AppColors::danger);
    symbol->setIconSize(36);
    setButtonStyle(retry_, ButtonVariant::text);
    auto *error = new QVBoxLayout(errorPage_);
    error->setSpacing(12);
    error->addWidget(symbol, 0, Qt::AlignHCenter);
    error->addWidget(errorText_);
    error->addWidget(retry_, 0, Qt::AlignHCenter);
    connect(retry_, &QPushButton::clicked, this, &StateView::retryRequested);

    auto *empty = new QVBoxLayout(emptyPage_);
    empty->addWidget(emptyText_);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    for (QWidget *page : {loadingPage_, errorPage_, emptyPage_}) {
        // Each page was given a QVBoxLayout above, so the cast matches; the stretches before and
        // after centre the content vertically.
        auto *column = static_cast<QVBoxLayout *>(page->layout());
        column->setContentsMargins(24, 24, 24, 24);
        column->insertStretch(0, 1);
        column->addStretch(1);
        layout->addWidget(page);
    }
    setParams(params);
}

StateView::View StateView::view() const
{
    // Priority order: loading beats error, and error beats empty; with none set, every page is
    // hidden.
    if (params_.loading)
        return View::loading;
    if (params_.error)
        return View::error;
    if (params_.empty)
        return View::empty;
    return View::none;
}

void StateView::setParams(const Params &params)
{
    params_ = params;
    const View v = view();
    // Texts are set even for hidden pages; with no error, the error text is empty.
    errorText_->setText(params_.error.value_or(QString()));
    retry_->setVisible(params_.offerRetry);
    emptyText_->setText(params_.emptyText);
    loadingPage_->setVisible(v == View::loading);
    errorPage_->setVisible(v == View::error);
    emptyPage_->setVisible(v == View::empty);
    // The shown page changes the size hint.
    updateGeometry();
}
