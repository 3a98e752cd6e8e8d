#pragma once

#include <QDialog>
#include <QString>

#include <functional>
#include <optional>

#include "theme/app_theme.h"

class QLabel;
class QPushButton;

// What a confirmation asks: the title, the question and the action button's text and colour
// (danger for deletions and other destructive actions, warning for a reboot, accent for lifting
// a ban).
struct ConfirmRequest
{
    QString title;
    QString question;
    QString action = QStringLiteral("Delete");
    Tone tone = Tone::danger;
};

// The confirmation dialog: "Cancel" answers false, the action button true; closing it any other
// way (Escape, the window's close button) gives no answer. Opened with open(), never exec().
class ConfirmDialog : public QDialog
{
    Q_OBJECT

public:
    explicit ConfirmDialog(const ConfirmRequest &request, QWidget *parent = nullptr);

    // None until a button answered.
    std::optional<bool> answer() const { return answer_; }
    QPushButton *cancelButton() const { return cancel_; }
    QPushButton *actionButton() const { return action_; }
    QLabel *titleView() const { return title_; }
    QLabel *questionView() const { return question_; }

    // Opens a dialog over `parent`'s window and runs `onConfirmed` only when the action button
    // was pressed and `parent` still lives; the dialog deletes itself when it closes.
    static ConfirmDialog *ask(QWidget *parent, const ConfirmRequest &request,
                              std::function<void()> onConfirmed);

Q_SIGNALS:
    void answered(bool confirmed);

private:
    void respond(bool confirmed);

    QLabel *title_;
    QLabel *question_;
    QPushButton *cancel_;
    QPushButton *action_;
    std::optional<bool> answer_;
};
