/*
 * Paints the sign-in page's custom pieces. GradientButton swaps its label and symbol for a centred
 * Spinner child while spinning and restores them from the stored label and icon name. BrandLogo
 * measures and paints a gradient square with a "V" and the spaced brand word. TintedBox paints a
 * translucent rounded fill and outline behind its own vertical layout. paintGlow fills a radial
 * fade, and withAlpha supplies the tints for these painters.
 */
#include "screens/login_parts.h"

#include <QPainter>
#include <QRadialGradient>
#include <QVBoxLayout>

#include "theme/app_theme.h"
#include "theme/glyphs.h"
#include "theme/style_roles.h"
#include "widgets/spinner.h"

namespace {

// The colour is taken by value, so the caller's colour keeps its alpha; `alpha` runs from 0
// (clear) to 1 (opaque).
QColor withAlpha(QColor c, qreal alpha)
{
    c.setAlphaF(float(alpha));
    return c;
}

const QString kWord = QStringLiteral("VELT");
constexpr qreal kWordSize = 24;
constexpr qreal kWordSpacing = 6;
constexpr int kWordGap = 12;

// sizeHint and paintEvent both use this font, so the measured width matches the drawn word.
QFont wordFont()
{
    return appFont(kWordSize, 800, kWordSpacing);
}

} // namespace

// ---- GradientButton ----

GradientButton::GradientButton(const QString &label, const QString &icon, QWidget *parent)
    : QPushButton(label, parent), label_(label), icon_(icon),
      spinner_(new Spinner(20, AppColors::onAccent, 2.5, this))
{
    setButtonStyle(this, ButtonVariant::gradient);
    setFixedHeight(kHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAccessibleName(label);
    setFont(appFont(15, 600));
    if (!icon_.isEmpty()) {
        setIcon(Glyphs::icon(icon_, Tone::onAccent));
        setIconSize(QSize(20, 20));
    }
    spinner_->hide();
}

void GradientButton::setSpinning(bool spinning)
{
    // A repeated call is a no-op and leaves the text and icon alone.
    if (spinning == spinning_)
        return;
    spinning_ = spinning;
    // The text is emptied rather than hidden, so nothing is drawn under the spinner; label_ keeps
    // the label to restore.
    setText(spinning ? QString() : label_);
    setIcon(spinning || icon_.isEmpty() ? QIcon() : Glyphs::icon(icon_, Tone::onAccent));
    spinner_->setVisible(spinning);
}

void GradientButton::resizeEvent(QResizeEvent *event)
{
    QPushButton::resizeEvent(event);
    const QSize s = spinner_->sizeHint();
    // The spinner sits outside any layout, so it is re-centred on every resize.
    spinner_->setGeometry(QRect(QPoint((width() - s.width()) / 2, (height() - s.height()) / 2), s));
}

// ---- BrandLogo ----

BrandLogo::BrandLogo(QWidget *parent) : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setAccessibleName(kWord);
}

QColor BrandLogo::wordColor()
{
    const VisionColors &p = VisionColors::current();
    return p.isDark ? AppColors::onAccent : p.textStrong;
}

QSize BrandLogo::sizeHint() const
{
    const QFontMetrics fm(wordFont());
    // Width is the 44 mark, the 12 gap and the word's advance; height is the mark's 44.
    return {kMarkSize + kWordGap + fm.horizontalAdvance(kWord), kMarkSize};
}

void BrandLogo::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QSize hint = sizeHint();
    // Centres the mark and word as one group: a 300 wide widget with a 160 wide hint starts them
    // at 70.
    const qreal left = (width() - hint.width()) / 2.0;
    const QRectF mark(left, (height() - kMarkSize) / 2.0, kMarkSize, kMarkSize);

    p.setPen(Qt::NoPen);
    p.setBrush(brandGradient(mark));
    p.drawRoundedRect(mark, 12, 12);
    p.setPen(AppColors::onAccent);
    p.setFont(appFont(22, 800));
    p.drawText(mark, Qt::AlignCenter, QStringLiteral("V"));

    p.setPen(wordColor());
    p.setFont(wordFont());
    const QRectF word(mark.right() + kWordGap, 0, width() - mark.right() - kWordGap, height());
    p.drawText(word, Qt::AlignLeft | Qt::AlignVCenter, kWord);
}

// ---- TintedBox ----

TintedBox::TintedBox(const QColor &color, QWidget *parent)
    : QWidget(parent), color_(color), layout_(new QVBoxLayout(this))
{
    layout_->setContentsMargins(14, 12, 14, 12);
    layout_->setSpacing(6);
}

void TintedBox::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(withAlpha(color_, 0.45), 1));
    p.setBrush(withAlpha(color_, 0.10));
    // The half-pixel inset keeps the 1 px outline inside the widget and on whole pixels.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
}

// ---- glow ----

void paintGlow(QPainter &painter, const QPointF &centre, qreal radius, const QColor &color)
{
    QRadialGradient g(centre, radius);
    // 22% opacity at the centre falls to fully clear at `radius`.
    g.setColorAt(0, withAlpha(color, 0.22));
    g.setColorAt(1, withAlpha(color, 0));
    painter.setPen(Qt::NoPen);
    painter.setBrush(g);
    painter.drawEllipse(centre, radius, radius);
}
