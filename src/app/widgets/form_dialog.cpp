/*
 * Builds the form dialog around a FormDialogState. The constructor lays out the title, the
 * scrolling field column, the error line and the buttons. The addField family appends captioned
 * fields, each with a hidden message label and an optional rule kept in fieldList_. The state's
 * changed signal drives sync, which mirrors busy and error into the buttons and the error line,
 * and its saved signal accepts the dialog. showEvent sizes the scroll area so a short form shows
 * whole.
 */
#include "widgets/form_dialog.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>

#include "state/error_words.h"
#include "state/form_state.h"
#include "theme/style_roles.h"
#include "widgets/spinner.h"
#include "widgets/vision_helpers.h"

namespace {

// Message lines are plain text, so a message is never read as markup; they start hidden until a
// message is set.
QLabel *lineLabel(Tone tone, int size)
{
    auto *line = new QLabel;
    line->setTextFormat(Qt::PlainText);
    line->setWordWrap(true);
    line->setFont(appFont(size));
    setTextTone(line, tone);
    line->hide();
    return line;
}

} // namespace

// Members are built in declaration order, so submitText_ exists before submit_ takes it, and
// submit_ exists before the spinner is made its child.
FormDialog::FormDialog(FormDialogState *state, const QString &noun, QWidget *parent, int maxWidth)
    : QDialog(parent), state_(state),
      submitText_(state->isEdit() ? PatternTexts::saveChanges : PatternTexts::createButton(noun)),
      title_(new QLabel(state->isEdit() ? PatternTexts::editTitle(noun)
                                        : PatternTexts::newTitle(noun))),
      scroll_(new QScrollArea), body_(new QWidget), fields_(new QVBoxLayout(body_)),
      error_(lineLabel(Tone::danger, 13)), cancel_(new QPushButton(PatternTexts::cancel)),
      submit_(new QPushButton(submitText_)),
      spinner_(new Spinner(18, AppColors::onAccent, 2.5, submit_))
{
    // As a child, the state is deleted with the dialog.
    state_->setParent(this);
    setWindowTitle(title_->text());
    setMaximumWidth(maxWidth);
    // The minimum is 420, or the maximum when that is smaller, so the minimum never exceeds the
    // maximum.
    setMinimumWidth(std::min(maxWidth, 420));

    title_->setTextFormat(Qt::PlainText);
    title_->setFont(appFont(18, 700));
    setTextTone(title_, Tone::textStrong);

    fields_->setContentsMargins(0, 0, 4, 0);
    fields_->setSpacing(16);
    scroll_->setWidget(body_);
    // The body follows the viewport width, and with horizontal scrolling off, fields fit the
    // dialog width.
    scroll_->setWidgetResizable(true);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->setFrameShape(QFrame::NoFrame);

    setButtonStyle(cancel_, ButtonVariant::text, Tone::textMuted);
    setButtonStyle(submit_, ButtonVariant::primary);
    // Enter in a field must not save a half-typed form.
    for (QPushButton *b : {cancel_, submit_}) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }
    // The spinner sits inside the submit button and is shown only while busy.
    spinner_->hide();
    connect(cancel_, &QPushButton::clicked, this, &FormDialog::reject);
    connect(submit_, &QPushButton::clicked, this, &FormDialog::submit);

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    buttons->addStretch(1);
    buttons->addWidget(cancel_);
    buttons->addWidget(submit_);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->setSpacing(0);
    layout->addWidget(title_);
    layout->addSpacing(20);
    layout->addWidget(scroll_, 1);
    layout->addSpacing(12);
    layout->addWidget(error_);
    layout->addSpacing(12);
    layout->addLayout(buttons);

    // Every state change re-syncs busy and error into the widgets.
    connect(state_, &FormDialogState::changed, this, &FormDialog::sync);
    connect(state_, &FormDialogState::saved, this, [this] {
        // A dialog closed meanwhile stays closed and reports nothing.
        if (isVisible())
            accept();
    });
    // The first sync shows a state that already starts busy or with an error.
    sync();
}

void FormDialog::addField(const QString &caption, QWidget *field, Rule rule, QHBoxLayout *row)
{
    auto *column = new QVBoxLayout;
    column->setSpacing(0);
    column->addWidget(label(caption));
    column->addSpacing(kCaptionGap);
    column->addWidget(field);
    QLabel *message = lineLabel(Tone::red, 12);
    column->addSpacing(4);
    column->addWidget(message);
    if (row) {
        // Fields beside each other keep their tops aligned when one shows a message.
        column->addStretch(1);
        row->addLayout(column, 1);
    } else
        fields_->addLayout(column);
    // Fields are validated in the order they were added.
    fieldList_.append({field, message, std::move(rule)});
}

void FormDialog::addTextField(const QString &caption, QLineEdit *field, TextRule rule,
                              QHBoxLayout *row)
{
    Rule check;
    // Without a text rule the check stays empty, which validate treats as valid; the rule reads
    // the line edit's text at validation time.
    if (rule)
        check = [field, rule] { return rule(field->text()); };
    addField(caption, field, std::move(check), row);
}

QHBoxLayout *FormDialog::addFieldRow()
{
    auto *row = new QHBoxLayout;
    row->setSpacing(12);
    fields_->addLayout(row);
    return row;
}

void FormDialog::addRow(QWidget *row)
{
    fields_->addWidget(row);
}

bool FormDialog::validate()
{
    bool valid = true;
    for (const Field &f : fieldList_) {
        // Every field is checked even after a failure, so all messages show at once, each widget
        // gets its error mark, and valid stays false after the first problem.
        const std::optional<QString> problem = f.rule ? f.rule() : std::nullopt;
        f.message->setText(problem.value_or(QString()));
        f.message->setVisible(problem.has_value());
        setFieldError(f.widget, problem.has_value());
        valid = valid && !problem;
    }
    return valid;
}

void FormDialog::submit()
{
    // A click while a save runs is dropped, and nothing is sent unless every field passes.
    if (state_->busy() || !validate())
        return;
    state_->submit();
}

QString FormDialog::fieldMessage(QWidget *field) const
{
    for (const Field &f : fieldList_)
        if (f.widget == field)
            return f.message->isHidden() ? QString() : f.message->text();
    return {};
}

void FormDialog::reject()
{
    if (state_->busy())
        return;
    QDialog::reject();
}

void FormDialog::showEvent(QShowEvent *event)
{
    // The column scrolls only when it would not fit on the screen, or within the dialog's own
    // maximum height when it has one.
    const QScreen *screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    // Room is 70% of the available screen height, or 560 with no screen. Example: a 1000-pixel
    // screen gives 700.
    int room = screen ? screen->availableGeometry().height() * 7 / 10 : 560;
    if (maximumHeight() < QWIDGETSIZE_MAX) {
        const int column = std::max(scroll_->sizeHint().height(), scroll_->minimumHeight());
        // Chrome is everything but the column: the layout's height minus the column's. Example: a
        // maximum of 600 and a layout hint of 500 with a column of 300 give a chrome of 200 and
        // room of at most 400.
        const int chrome = layout()->sizeHint().height() - column;
        room = std::min(room, maximumHeight() - chrome);
    }
    // The scroll area's minimum is the body's full height, capped at room. A short form therefore
    // shows without a scrollbar, and a long one scrolls within room.
    scroll_->setMinimumHeight(std::max(0, std::min(body_->sizeHint().height(), room)));
    QDialog::showEvent(event);
}

void FormDialog::sync()
{
    const bool busy = state_->busy();
    // No error clears the line and hides it.
    error_->setText(state_->error().value_or(QString()));
    error_->setVisible(state_->error().has_value());
    cancel_->setEnabled(!busy);
    submit_->setEnabled(!busy);
    // While busy the button holds only the spinner, at the width it had.
    if (busy) {
        // The minimum width is pinned while the button still shows its text, so clearing the text
        // doesn't shrink it.
        submit_->setMinimumWidth(submit_->sizeHint().width());
        submit_->setText(QString());
        // The spinner is centred in the button's current size.
        spinner_->move((submit_->width() - spinner_->width()) / 2,
                       (submit_->height() - spinner_->height()) / 2);
    } else {
        submit_->setText(submitText_);
    }
    spinner_->setVisible(busy);
}
