/*
 * Asks a yes-or-no question in a dialog and reports the answer. Both buttons lead to respond,
 * which records the answer, emits answered and then accepts or rejects. ask builds a dialog that
 * deletes itself on close and opens it without blocking. It runs the callback from the finished
 * signal only when the recorded answer is yes.
 */
#include "widgets/confirm_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "state/error_words.h"
#include "theme/style_roles.h"

ConfirmDialog::ConfirmDialog(const ConfirmRequest &request, QWidget *parent)
    : QDialog(parent), title_(new QLabel(request.title)), question_(new QLabel(request.question)),
      cancel_(new QPushButton(PatternTexts::cancel)), action_(new QPushButton(request.action))
{
    setWindowTitle(request.title);
    // The width is bounded, and long titles and questions wrap within it.
    setMinimumWidth(360);
    setMaximumWidth(520);

    // Titles and questions quote server names: never markup.
    title_->setTextFormat(Qt::PlainText);
    title_->setWordWrap(true);
    title_->setFont(appFont(18, 700));
    setTextTone(title_, Tone::textStrong);
    question_->setTextFormat(Qt::PlainText);
    question_->setWordWrap(true);
    question_->setFont(appFont(14));
    setTextTone(question_, Tone::textMuted);

    setButtonStyle(cancel_, ButtonVariant::text, Tone::textMuted);
    setButtonStyle(action_, ButtonVariant::primary, request.tone);
    // Enter must not confirm a deletion by accident.
    for (QPushButton *b : {cancel_, action_}) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }
    connect(cancel_, &QPushButton::clicked, this, [this] { respond(false); });
    connect(action_, &QPushButton::clicked, this, [this] { respond(true); });

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    buttons->addStretch(1);
    buttons->addWidget(cancel_);
    buttons->addWidget(action_);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 20);
    layout->setSpacing(0);
    layout->addWidget(title_);
    layout->addSpacing(16);
    layout->addWidget(question_);
    layout->addSpacing(24);
    layout->addLayout(buttons);
}

void ConfirmDialog::respond(bool confirmed)
{
    if (answer_)
        return;
    answer_ = confirmed;
    Q_EMIT answered(confirmed);
    if (confirmed)
        accept();
    else
        reject();
}

ConfirmDialog *ConfirmDialog::ask(QWidget *parent, const ConfirmRequest &request,
                                  std::function<void()> onConfirmed)
{
    // The parent is required: it is the context of the finished connection and the owner of the
    // dialog.
    Q_ASSERT(parent);
    auto *dialog = new ConfirmDialog(request, parent);
    // The dialog deletes itself once closed, so callers must not keep the returned pointer past
    // that.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // After the dialog has closed, so the action may even close the screen. The dialog is the
    // parent's child: a closed screen takes its question with it.
    connect(dialog, &QDialog::finished, parent, [dialog, onConfirmed] {
        // Closing with Escape or the window's close button rejects without calling respond, so
        // answer() is not true and the action is skipped.
        if (dialog->answer() == true && onConfirmed)
            onConfirmed();
    });
    // open() returns at once and shows the dialog modal to its window; the result arrives through
    // finished.
    dialog->open();
    return dialog;
}
