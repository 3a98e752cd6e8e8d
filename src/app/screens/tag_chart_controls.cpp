/*
 * Implements five small chart controls that draw themselves with QPainter in the app accent and
 * the current VisionColors palette. Each size hint is built from font metrics plus fixed paddings
 * that its paintEvent mirrors, so a text change needs updateGeometry() and update(), as setCounts
 * and ValuePill::setText do. BoxSelectToggle and ZoomPill get their clicks from QAbstractButton.
 * BoxSelectToggle changes its look only through setOn and does not flip itself on a click.
 * ThresholdInput wraps a frameless QLineEdit, draws the outline itself, repaints when the field's
 * focus changes, and re-emits the field's textEdited.
 */
#include "screens/tag_chart_controls.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>

#include "screens/tag_detail_texts.h"
#include "theme/app_theme.h"
#include "theme/glyphs.h"

namespace texts = TagDetailTexts;

namespace {

// Returns the accent with an opacity from 0 to 1, e.g. 0.18 for a light wash behind the toggle.
QColor accentAt(double alpha)
{
    QColor c = AppColors::accent;
    c.setAlphaF(float(alpha));
    return c;
}

void paintPill(QPainter &p, const QRectF &rect, const QColor &fill, const QColor &outline)
{
    // The half-pixel inset puts the 1-pixel pen on whole pixels, so the outline is neither blurred
    // nor clipped; a radius of half the height makes both ends full semicircles.
    const QRectF box = rect.adjusted(0.5, 0.5, -0.5, -0.5);
    const qreal r = box.height() / 2;
    p.setPen(QPen(outline, 1));
    p.setBrush(fill);
    p.drawRoundedRect(box, r, r);
}

} // namespace

// ---- BoxSelectToggle ----

BoxSelectToggle::BoxSelectToggle(QWidget *parent) : QAbstractButton(parent)
{
    setText(texts::boxSelect);
    setFont(appFont(12, 600));
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void BoxSelectToggle::setOn(bool on)
{
    // An unchanged state returns early and avoids a needless repaint.
    if (m_on == on)
        return;
    m_on = on;
    update();
}

QSize BoxSelectToggle::sizeHint() const
{
    const QFontMetrics fm(font());
    // Width is 10 padding + 15 glyph + 6 gap + text + 10 padding; height is the taller of glyph
    // and font plus 12. E.g. text 70 wide with font height 16 gives 111 × 28.
    return {10 + 15 + 6 + fm.horizontalAdvance(text()) + 10, std::max(15, fm.height()) + 12};
}

void BoxSelectToggle::paintEvent(QPaintEvent *)
{
    const VisionColors &c = VisionColors::current();
    // When on, the glyph, text and outline use the accent over a 0.18 accent wash; when off, they
    // use muted text, the border and the field fill.
    const QColor ink = m_on ? AppColors::accent : c.textMuted;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QPen(m_on ? AppColors::accent : c.border, 1));
    p.setBrush(m_on ? accentAt(0.18) : c.fieldFill);
    p.drawRoundedRect(box, 8, 8);
    // The glyph sits at x 10, centred vertically; the text starts at 31, which is 10 + 15 + 6 from
    // the size hint.
    Glyphs::draw(p, QRectF(10, (height() - 15) / 2.0, 15, 15), QStringLiteral("highlight_alt"), ink,
                 15);
    p.setPen(ink);
    p.drawText(QRectF(31, 0, width() - 31, height()), Qt::AlignLeft | Qt::AlignVCenter, text());
}

// ---- ZoomPill ----

ZoomPill::ZoomPill(QWidget *parent) : QAbstractButton(parent)
{
    setFont(appFont(11, 600));
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void ZoomPill::setCounts(int visible, int total)
{
    // updateGeometry is needed because the hint width follows the text; e.g. going from 9 to 10
    // visible readings adds a digit and widens the pill.
    setText(texts::viewing + QString::number(visible) + texts::of + QString::number(total));
    updateGeometry();
    update();
}

QSize ZoomPill::sizeHint() const
{
    const QFontMetrics fm(font());
    // Width is 10 padding + text + 6 gap + 13 close glyph + 8 padding; height is the larger of 13
    // and the font height, plus 8.
    return {10 + fm.horizontalAdvance(text()) + 6 + 13 + 8, std::max(13, fm.height()) + 8};
}

void ZoomPill::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    paintPill(p, QRectF(rect()), accentAt(0.16), accentAt(0.5));
    const QFontMetrics fm(font());
    const int textWidth = fm.horizontalAdvance(text());
    p.setPen(AppColors::accent);
    // The text is drawn at its measured width, so the close glyph lands right after it, at the
    // same place the size hint allows for.
    p.drawText(QRectF(10, 0, textWidth, height()), Qt::AlignLeft | Qt::AlignVCenter, text());
    Glyphs::draw(p, QRectF(10 + textWidth + 6, (height() - 13) / 2.0, 13, 13),
                 QStringLiteral("close"), AppColors::accent, 13);
}

// ---- ThresholdInput ----

namespace {
constexpr int kInputHeight = 40;
constexpr int kCaptionInset = 10;
} // namespace

ThresholdInput::ThresholdInput(const QString &caption, QWidget *parent)
    : QWidget(parent), m_caption(caption), m_field(new QLineEdit(this))
{
    // The height is the 40-pixel outline box plus 6 above it, which is the band where the caption
    // straddles the top edge.
    setFixedSize(kWidth, kInputHeight + 6);
    // The outline is this widget's own; the field inside draws only its text.
    m_field->setStyleSheet(
        QStringLiteral("QLineEdit { background: transparent; border: none; padding: 0; "
                       "font-size: 13px; }"));
    m_field->setFrame(false);
    m_field->setAccessibleName(caption);
    // The filter lets this widget repaint when the field gains or loses focus, because the outline
    // and caption colours follow the field's focus.
    m_field->installEventFilter(this);
    auto *layout = new QHBoxLayout(this);
    // Margins keep the text clear of the rounded corner on the left, of the caption band on top,
    // and of the degrees unit painted in the right 32 pixels.
    layout->setContentsMargins(12, 6, 32, 0);
    layout->addWidget(m_field);
    // textEdited fires only for user edits, so setting the field's text from code emits nothing
    // here.
    connect(m_field, &QLineEdit::textEdited, this, &ThresholdInput::textEdited);
}

void ThresholdInput::setHint(const QString &hint)
{
    m_field->setPlaceholderText(hint);
}

QSize ThresholdInput::sizeHint() const
{
    return {kWidth, kInputHeight + 6};
}

bool ThresholdInput::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_field &&
        (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
        update();
    // The base result is returned, so the field still receives every event it would get without
    // the filter.
    return QWidget::eventFilter(watched, event);
}

void ThresholdInput::paintEvent(QPaintEvent *)
{
    const VisionColors &c = VisionColors::current();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The box begins at y 6.5, under the caption band, and is 40 high minus the half-pixel inset
    // at each edge.
    const QRectF box(0.5, 6.5, width() - 1.0, kInputHeight - 1.0);
    p.setPen(QPen(m_field->hasFocus() ? AppColors::accent : c.border, 1));
    p.setBrush(c.fieldFill);
    p.drawRoundedRect(box, 10, 10);

    // The caption sits on the outline, on a patch of the field's fill.
    const QFont captionFont = appFont(12);
    const QFontMetricsF fm(captionFont);
    // The patch is the caption width plus 8, leaving 4 pixels of fill on each side. Trimmed 5 from
    // top and bottom, it covers y 5 to 8, enough to hide the outline at 6.5 behind the text.
    const QRectF caption(kCaptionInset, 0, fm.horizontalAdvance(m_caption) + 8, 13);
    p.setPen(Qt::NoPen);
    p.setBrush(c.fieldFill);
    p.drawRect(caption.adjusted(0, 5, 0, -5));
    p.setFont(captionFont);
    p.setPen(m_field->hasFocus() ? AppColors::accent : c.textMuted);
    p.drawText(caption, Qt::AlignCenter, m_caption);

    p.setFont(appFont(12));
    p.setPen(c.textFaint);
    // The unit is right-aligned in a 24-wide box starting 32 from the right edge, inside the strip
    // the layout's right margin keeps free.
    p.drawText(QRectF(width() - 32, 6, 24, kInputHeight), Qt::AlignRight | Qt::AlignVCenter,
               texts::degrees);
}

// ---- ValuePill ----

ValuePill::ValuePill(QWidget *parent) : QWidget(parent)
{
    setFont(appFont(12, 600));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void ValuePill::setText(const QString &text)
{
    // The same text returns early, so no relayout or repaint happens.
    if (text == m_text)
        return;
    m_text = text;
    updateGeometry();
    update();
}

QSize ValuePill::sizeHint() const
{
    const QFontMetrics fm(font());
    // 10 pixels of padding on each side of the text and 4 above and below it.
    return {fm.horizontalAdvance(m_text) + 20, fm.height() + 8};
}

void ValuePill::paintEvent(QPaintEvent *)
{
    const VisionColors &c = VisionColors::current();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    paintPill(p, QRectF(rect()), c.fieldFill, c.border);
    p.setPen(c.text);
    p.drawText(rect(), Qt::AlignCenter, m_text);
}

// ---- LegendEntry ----

LegendEntry::LegendEntry(const QColor &color, const QString &text, QWidget *parent)
    : QWidget(parent), m_color(color), m_text(text)
{
    setFont(appFont(11));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize LegendEntry::sizeHint() const
{
    const QFontMetrics fm(font());
    // Width is a 10-pixel dot, a 6-pixel gap and the text; height is at least the dot's 10.
    return {10 + 6 + fm.horizontalAdvance(m_text), std::max(10, fm.height())};
}

void LegendEntry::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(m_color);
    // The dot is centred vertically; the text starts at x 16, which is the dot plus the gap.
    p.drawEllipse(QRectF(0, (height() - 10) / 2.0, 10, 10));
    p.setPen(VisionColors::current().textMuted);
    p.drawText(QRectF(16, 0, width() - 16, height()), Qt::AlignLeft | Qt::AlignVCenter, m_text);
}
