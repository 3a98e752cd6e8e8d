/*
 * Builds one list row: a symbol, a check box, two elided text lines, a trailing slot, a "DEFAULT"
 * badge and the action buttons, laid out left to right. Select mode swaps the symbol and the
 * actions for the check box. A hover flag set by enter and leave events paints a half-transparent
 * wash. Presses and releases go through the Tap helper, and the row emits tapped only when Tap
 * reports a completed tap. Edit, delete and the check box only emit signals, so the list decides
 * what each one does.
 */
#include "widgets/record_row.h"

#include <QCheckBox>
#include <QEnterEvent>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

#include "state/error_words.h"
#include "widgets/elided_label.h"
#include "widgets/glyph_label.h"
#include "widgets/vision_helpers.h"
#include "widgets/vision_widgets.h"

RecordRow::RecordRow(const QString &icon, QWidget *parent)
    : QWidget(parent), icon_(new GlyphLabel(icon, Tone::textMuted, 22)), check_(new QCheckBox),
      texts_(new QVBoxLayout), title_(new ElidedLabel({}, appFont(14, 600), Tone::textStrong)),
      subtitle_(new ElidedLabel({}, appFont(12), Tone::textMuted)), trailing_(new QHBoxLayout),
      default_(new StatusBadge(QStringLiteral("DEFAULT"), AppColors::accent)),
      actions_(new QHBoxLayout)
{
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);

    check_->setAccessibleName(PatternTexts::select);
    // Rows start outside select mode, so the box stays hidden until setSelectMode shows it.
    check_->hide();
    // The box's own state is not used: the row's toggle adds or removes the id.
    connect(check_, &QCheckBox::clicked, this, &RecordRow::toggled);

    edit_ =
        iconAction(QStringLiteral("edit"), PatternTexts::edit, [this] { Q_EMIT editRequested(); });
    delete_ = iconAction(
        QStringLiteral("delete"), PatternTexts::deleteAction, [this] { Q_EMIT deleteRequested(); },
        Tone::danger);
    default_->hide();

    texts_->setSpacing(2);
    // The stretches above and below the two text lines keep them centred vertically in the row's
    // height.
    texts_->addStretch(1);
    texts_->addWidget(title_);
    texts_->addWidget(subtitle_);
    texts_->addStretch(1);
    // The subtitle stays hidden until setTexts is given a non-empty one, so a lone title sits
    // centred between the stretches.
    subtitle_->hide();

    actions_->setSpacing(2);
    actions_->addWidget(edit_);
    actions_->addWidget(delete_);

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(16, 0, 12, 0);
    row->setSpacing(12);
    row->addWidget(icon_, 0, Qt::AlignVCenter);
    row->addWidget(check_, 0, Qt::AlignVCenter);
    row->addLayout(texts_, 1);
    row->addLayout(trailing_);
    row->addWidget(default_, 0, Qt::AlignVCenter);
    row->addLayout(actions_);
}

void RecordRow::setTexts(const QString &title, const QString &subtitle)
{
    title_->setText(title);
    subtitle_->setText(subtitle);
    subtitle_->setVisible(!subtitle.isEmpty());
}

void RecordRow::setDefault(bool isDefault)
{
    default_->setVisible(isDefault);
}

void RecordRow::setSelectMode(bool selectMode, bool selected)
{
    selectMode_ = selectMode;
    icon_->setVisible(!selectMode);
    check_->setVisible(selectMode);
    // The list passes its own selection in each time, so the box shows what is selected rather
    // than the result of its own clicks.
    check_->setChecked(selected);
    edit_->setVisible(!selectMode);
    delete_->setVisible(!selectMode);
    for (QToolButton *action : extraActions_)
        action->setVisible(!selectMode);
}

void RecordRow::addAction(QToolButton *action)
{
    extraActions_.append(action);
    // Each new action goes just before "Edit". Adding A and then B gives A at index 0, then B at
    // edit's index 1, so the row reads A, B, Edit, Delete.
    actions_->insertWidget(actions_->indexOf(edit_), action);
    // An action added during select mode starts hidden, matching the others.
    action->setVisible(!selectMode_);
}

void RecordRow::paintEvent(QPaintEvent *)
{
    if (!hovering_)
        return;
    QColor wash = VisionColors::current().fieldFill;
    // The hover wash is the palette's field fill at half alpha. Without hover nothing is painted,
    // so the parent shows through.
    wash.setAlphaF(0.5f);
    QPainter(this).fillRect(rect(), wash);
}

void RecordRow::enterEvent(QEnterEvent *event)
{
    hovering_ = true;
    update();
    QWidget::enterEvent(event);
}

void RecordRow::leaveEvent(QEvent *event)
{
    hovering_ = false;
    // A press in progress is cancelled through Tap when the pointer leaves the row.
    tap_.cancel();
    update();
    QWidget::leaveEvent(event);
}

void RecordRow::mousePressEvent(QMouseEvent *event)
{
    // A press that Tap does not take goes to the base class as usual.
    if (!tap_.press(event))
        QWidget::mousePressEvent(event);
}

void RecordRow::mouseReleaseEvent(QMouseEvent *event)
{
    bool completed = false;
    // release reports whether Tap handled the event and sets completed from the row's rect(). A
    // handled but incomplete release emits nothing.
    if (!tap_.release(event, rect(), completed))
        QWidget::mouseReleaseEvent(event);
    else if (completed)
        Q_EMIT tapped();
}
