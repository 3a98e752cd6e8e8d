/*
 * Builds the widgets that show one reader on the readers page: a card for the grid view, and a row
 * with a caption header for the list view. Both views offer a selection check box and Edit and
 * Delete buttons, and every tap, toggle and action leaves as a signal for the page to act on. The
 * card switches between its selecting and normal layouts through setSelection. The row always
 * shows its box, and fades its background between no wash, a hover wash and a selected wash. The
 * header and the rows take their widths from readerColumns, so the captions line up with the
 * cells.
 */
#include "screens/reader_cards.h"

#include <QCheckBox>
#include <QEnterEvent>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include "models/time_text.h"
#include "screens/readers_screen.h"
#include "state/error_words.h"
#include "widgets/elided_label.h"
#include "widgets/glyph_label.h"
#include "widgets/vision_helpers.h"

namespace {

// Empty text shows the readers' none text, so a missing MAC address or role still fills its line.
QString orDash(const QString &text)
{
    return text.isEmpty() ? readersTexts::none : text;
}

QToolButton *editAction(std::function<void()> action)
{
    return iconAction(QStringLiteral("edit"), PatternTexts::edit, std::move(action), std::nullopt,
                      IconActionSize::large);
}

QToolButton *deleteAction(std::function<void()> action)
{
    return iconAction(QStringLiteral("delete"), PatternTexts::deleteAction, std::move(action),
                      Tone::danger, IconActionSize::large);
}

QCheckBox *selectBox()
{
    auto *box = new QCheckBox;
    // The box has no visible label, so it is named for accessibility.
    box->setAccessibleName(PatternTexts::select);
    box->setCursor(Qt::PointingHandCursor);
    return box;
}

// A text cell of the list view: its share of the row, whatever its text's length.
ElidedLabel *cell(const QString &text, const QFont &font, Tone tone)
{
    auto *label = new ElidedLabel(text, font, tone);
    // With an ignored horizontal policy the layout sets the width from the stretch factors alone,
    // so a long text never widens its column.
    label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    return label;
}

QFont monospace(int size)
{
    // The system fixed-width font keeps the characters of MAC addresses aligned from row to row.
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPixelSize(size);
    return font;
}

} // namespace

// The offline text only seeds the base badge; restyle then sets the real text and colour from the
// online flag.
OnlineBadge::OnlineBadge(bool online, QWidget *parent)
    : StatusBadge(readersTexts::offline, AppColors::success, parent), online_(online)
{
    restyle();
}

void OnlineBadge::setOnline(bool online)
{
    online_ = online;
    restyle();
}

void OnlineBadge::changeEvent(QEvent *event)
{
    // On a palette change the offline colour is read again from the current theme; the success
    // colour stays fixed.
    if (event->type() == QEvent::PaletteChange)
        restyle();
    StatusBadge::changeEvent(event);
}

void OnlineBadge::restyle()
{
    if (online_)
        setLabel(readersTexts::online, AppColors::success);
    else
        setLabel(readersTexts::offline, VisionColors::current().textFaint);
}

// ---- card ----

ReaderCard::ReaderCard(const Reader &reader, bool selecting, bool selected, QWidget *parent)
    : VisionCard(nullptr, parent), reader_(reader), check_(selectBox()),
      icon_(new IconBox(QStringLiteral("wifi_tethering"), 44)),
      badge_(new OnlineBadge(reader.isOnline()))
{
    setTappable(true);
    icon_->setGradient(true);
    // The box's own state is not used: the toggle adds or removes the reader.
    connect(check_, &QCheckBox::clicked, this, &ReaderCard::toggled);

    auto *names = new QVBoxLayout;
    names->setSpacing(2);
    names->addWidget(new ElidedLabel(reader.name, appFont(15, 600), Tone::textStrong));
    names->addWidget(new ElidedLabel(reader.deviceModel, appFont(12), Tone::textMuted));

    auto *top = new QHBoxLayout;
    top->setSpacing(0);
    top->addWidget(check_, 0, Qt::AlignVCenter);
    top->addWidget(icon_, 0, Qt::AlignVCenter);
    // The spacer is kept so that setSelection can resize it when the check box takes the symbol's
    // place.
    gap_ = new QSpacerItem(12, 0, QSizePolicy::Fixed, QSizePolicy::Minimum);
    top->addSpacerItem(gap_);
    top->addLayout(names, 1);
    top->addSpacing(8);
    top->addWidget(badge_, 0, Qt::AlignTop);

    edit_ = editAction([this] { Q_EMIT editRequested(); });
    delete_ = deleteAction([this] { Q_EMIT deleteRequested(); });

    auto *column = contentLayout();
    column->setSpacing(6);
    column->addLayout(top);
    column->addStretch(1);
    const QList<QPair<QString, QString>> lines = {
        {QStringLiteral("lan"), orDash(reader.macAddress.value_or(QString()))},
        {QStringLiteral("badge"), orDash(reader.role)},
        {QStringLiteral("schedule"), readersTexts::seen(reader)}};
    for (const auto &[glyph, text] : lines) {
        auto *line = new QHBoxLayout;
        line->setSpacing(8);
        line->addWidget(new GlyphLabel(glyph, Tone::textFaint, 16), 0, Qt::AlignVCenter);
        auto *label = new ElidedLabel(text, appFont(13), Tone::textMuted);
        facts_.append(label);
        line->addWidget(label, 1);
        // Comparing addresses rather than texts places the buttons on the last line, the
        // last-contact one, even if two glyphs were equal.
        if (&glyph == &lines.last().first) {
            line->addWidget(edit_);
            line->addWidget(delete_);
        }
        column->addLayout(line);
    }
    // The initial mode is applied only once all the parts exist, because setSelection touches the
    // buttons and the spacer.
    setSelection(selecting, selected);
}

void ReaderCard::setSelection(bool selecting, bool selected)
{
    check_->setVisible(selecting);
    check_->setChecked(selected);
    icon_->setVisible(!selecting);
    edit_->setVisible(!selecting);
    delete_->setVisible(!selecting);
    // The check box sits 6 points from the name, the symbol 12.
    gap_->changeSize(selecting ? 6 : 12, 0, QSizePolicy::Fixed, QSizePolicy::Minimum);
    // The layout does not notice a spacer's new size on its own; invalidating it makes the layout
    // run again.
    contentLayout()->invalidate();
}

QStringList ReaderCard::facts() const
{
    QStringList out;
    for (const ElidedLabel *label : facts_)
        out << label->text();
    return out;
}

// ---- list view ----

ReaderListHeader::ReaderListHeader(QWidget *parent) : QWidget(parent), check_(selectBox())
{
    // A click only signals the page, which then sets the box's state through setAllSelected.
    connect(check_, &QCheckBox::clicked, this, &ReaderListHeader::toggleAll);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 10, 0, 10);
    row->setSpacing(0);
    auto *box = new QWidget;
    // This is the same fixed width as each row's box column, so the captions start where the cells
    // do.
    box->setFixedWidth(readerColumns::kCheck);
    auto *centre = new QHBoxLayout(box);
    centre->setContentsMargins(0, 0, 0, 0);
    centre->addWidget(check_, 0, Qt::AlignCenter);
    row->addWidget(box);
    const QStringList captions = {QStringLiteral("NAME"), QStringLiteral("MODEL"),
                                  QStringLiteral("STATE"), QStringLiteral("MAC"),
                                  QStringLiteral("LAST SEEN")};
    for (int i = 0; i < captions.size(); ++i)
        row->addWidget(cell(captions[i], appFont(11, 700, 0.4), Tone::textFaint),
                       readerColumns::kStretch[i]);
    // This blank space matches the rows' actions column.
    row->addSpacing(readerColumns::kActions);
}

void ReaderListHeader::setAllSelected(bool all)
{
    check_->setChecked(all);
}

ReaderRow::ReaderRow(const Reader &reader, bool selected, QWidget *parent)
    : QWidget(parent), reader_(reader), selected_(selected), check_(selectBox()),
      fade_(new QVariantAnimation(this))
{
    setAttribute(Qt::WA_Hover);
    setCursor(Qt::PointingHandCursor);
    check_->setChecked(selected);
    // clicked is used rather than toggled, so setChecked calls from setSelected do not signal back
    // to the page.
    connect(check_, &QCheckBox::clicked, this, &ReaderRow::toggled);
    fade_->setStartValue(0.0);
    fade_->setEndValue(1.0);
    fade_->setDuration(200);
    // Each animation step repaints, and paintEvent reads the current value.
    connect(fade_, &QVariantAnimation::valueChanged, this, [this] { update(); });
    // The row starts settled on its first wash with no fade, so a row built as selected shows its
    // tint at once.
    from_ = to_ = wash();

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    auto *box = new QWidget;
    box->setFixedWidth(readerColumns::kCheck);
    auto *centre = new QHBoxLayout(box);
    centre->setContentsMargins(0, 0, 0, 0);
    centre->addWidget(check_, 0, Qt::AlignCenter);
    row->addWidget(box);

    const QString seen =
        reader.mqttLastSeen ? timeText::monthDayHm(*reader.mqttLastSeen) : readersTexts::never;
    cells_ = {cell(reader.name, appFont(13), Tone::textStrong),
              cell(reader.deviceModel, appFont(13), Tone::textMuted)};
    row->addWidget(cells_[0], readerColumns::kStretch[0]);
    row->addWidget(cells_[1], readerColumns::kStretch[1]);
    // The badge is wrapped so that it stays left-aligned within its stretch share, and its own
    // width never widens the state column.
    auto *state = new QWidget;
    state->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    auto *stateLayout = new QHBoxLayout(state);
    stateLayout->setContentsMargins(0, 0, 8, 0);
    stateLayout->addWidget(new OnlineBadge(reader.isOnline()), 0, Qt::AlignLeft | Qt::AlignVCenter);
    row->addWidget(state, readerColumns::kStretch[2]);
    // The badge is not in cells_, so cells() gives four texts: name, model, MAC address and last
    // contact.
    cells_ << cell(orDash(reader.macAddress.value_or(QString())), monospace(13), Tone::textMuted)
           << cell(seen, appFont(13), Tone::textMuted);
    row->addWidget(cells_[2], readerColumns::kStretch[3]);
    row->addWidget(cells_[3], readerColumns::kStretch[4]);

    edit_ = editAction([this] { Q_EMIT editRequested(); });
    delete_ = deleteAction([this] { Q_EMIT deleteRequested(); });
    auto *actions = new QWidget;
    actions->setFixedWidth(readerColumns::kActions);
    auto *actionLayout = new QHBoxLayout(actions);
    actionLayout->setContentsMargins(0, 0, 8, 0);
    actionLayout->setSpacing(0);
    actionLayout->addStretch(1);
    actionLayout->addWidget(edit_);
    actionLayout->addWidget(delete_);
    row->addWidget(actions);
}

void ReaderRow::setSelected(bool selected)
{
    selected_ = selected;
    check_->setChecked(selected);
    // Going through wash() means that deselecting a row under the pointer fades to hover, not to
    // no wash.
    fadeTo(wash());
}

QStringList ReaderRow::cells() const
{
    QStringList out;
    for (const ElidedLabel *label : cells_)
        out << label->text();
    return out;
}

ReaderRow::Wash ReaderRow::wash() const
{
    // Selection outranks hover.
    if (selected_)
        return Wash::selected;
    return hovered_ ? Wash::hover : Wash::none;
}

QColor ReaderRow::washColor(Wash wash) const
{
    QColor c = Qt::transparent;
    if (wash == Wash::selected) {
        c = AppColors::accent;
        // Selection is a 10% accent; hover is the field fill at half opacity.
        c.setAlphaF(0.10f);
    } else if (wash == Wash::hover) {
        c = VisionColors::current().fieldFill;
        c.setAlphaF(0.5f);
    }
    return c;
}

void ReaderRow::fadeTo(Wash wash)
{
    // Asking for the current target again lets the running fade go on rather than restarting it.
    if (wash == to_)
        return;
    // The new fade starts from the previous target.
    from_ = to_;
    to_ = wash;
    fade_->stop();
    fade_->start();
}

void ReaderRow::paintEvent(QPaintEvent *)
{
    // Colours are read now, so a theme switch mid-fade still ends in the new palette.
    const QColor a = washColor(from_);
    const QColor b = washColor(to_);
    // While the animation runs, t climbs from 0 to 1 over 200 ms; otherwise the target is drawn in
    // full.
    const double t =
        fade_->state() == QAbstractAnimation::Running ? fade_->currentValue().toDouble() : 1.0;
    auto mix = [t](float x, float y) { return x + float(t) * (y - x); };
    // Transparent ends take the other end's colour, so the fade changes only the opacity.
    const QColor ca = a.alpha() == 0 ? QColor(b.red(), b.green(), b.blue(), 0) : a;
    const QColor cb = b.alpha() == 0 ? QColor(a.red(), a.green(), a.blue(), 0) : b;
    const QColor c = QColor::fromRgbF(mix(ca.redF(), cb.redF()), mix(ca.greenF(), cb.greenF()),
                                      mix(ca.blueF(), cb.blueF()), mix(ca.alphaF(), cb.alphaF()));
    // A fully transparent colour paints nothing.
    if (c.alpha() > 0)
        QPainter(this).fillRect(rect(), c);
}

void ReaderRow::enterEvent(QEnterEvent *event)
{
    hovered_ = true;
    fadeTo(wash());
    QWidget::enterEvent(event);
}

void ReaderRow::leaveEvent(QEvent *event)
{
    hovered_ = false;
    // Leaving also drops any press the tap tracker holds.
    tap_.cancel();
    fadeTo(wash());
    QWidget::leaveEvent(event);
}

void ReaderRow::mousePressEvent(QMouseEvent *event)
{
    // A press the tracker does not take goes on to the base class.
    if (!tap_.press(event))
        QWidget::mousePressEvent(event);
}

void ReaderRow::mouseReleaseEvent(QMouseEvent *event)
{
    bool completed = false;
    // The row's rect goes to the tracker for its check; only a completed tap opens the reader, and
    // a release the tracker takes without completing does nothing.
    if (!tap_.release(event, rect(), completed))
        QWidget::mouseReleaseEvent(event);
    else if (completed)
        Q_EMIT opened();
}
