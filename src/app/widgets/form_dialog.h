#pragma once

#include <QDialog>
#include <QList>

#include <functional>
#include <optional>

class FormDialogState;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QVBoxLayout;
class Spinner;

// The frame of every form dialog: the title "New …" or "Edit …", the fields under their
// captions in a scrolling column, the error line, "Cancel" and the submit button. A submit
// validates every field first (each invalid one shows its message under it); only then the
// state sends the create or update. It closes with Accepted once the save succeeded, and the
// opening screen reloads on that alone. Opened with open(), never exec().
class FormDialog : public QDialog
{
    Q_OBJECT

public:
    static constexpr int kMaxWidth = 480;

    // A field's check: none when valid, else its message.
    using Rule = std::function<std::optional<QString>()>;
    using TextRule = std::function<std::optional<QString>(const QString &)>;

    // `state` becomes the dialog's child; `noun` is the record's name ("reader").
    FormDialog(FormDialogState *state, const QString &noun, QWidget *parent = nullptr,
               int maxWidth = kMaxWidth);

    // A field under its caption, with its message line below it; placed in `row` (made by
    // addFieldRow) beside the other fields there, or else below the fields so far.
    void addField(const QString &caption, QWidget *field, Rule rule = {},
                  QHBoxLayout *row = nullptr);
    void addTextField(const QString &caption, QLineEdit *field, TextRule rule,
                      QHBoxLayout *row = nullptr);
    // A row of fields side by side, equal widths.
    QHBoxLayout *addFieldRow();
    // A row without a caption (a switch row, a note).
    void addRow(QWidget *row);

    // Shows the message of every invalid field; true when all are valid.
    bool validate();
    // The submit button's work: validate, then let the state save.
    void submit();

    FormDialogState *state() const { return state_; }
    QLabel *titleView() const { return title_; }
    QLabel *errorView() const { return error_; }
    QPushButton *cancelButton() const { return cancel_; }
    QPushButton *submitButton() const { return submit_; }
    // The message shown under the field, empty when it is valid.
    QString fieldMessage(QWidget *field) const;

public Q_SLOTS:
    // Cancel and Escape; ignored while a save runs, as the disabled "Cancel" says.
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    struct Field
    {
        QWidget *widget;
        QLabel *message;
        Rule rule;
    };

    void sync();

    FormDialogState *state_;
    QString submitText_;
    QLabel *title_;
    QScrollArea *scroll_;
    QWidget *body_;
    QVBoxLayout *fields_;
    QLabel *error_;
    QPushButton *cancel_;
    QPushButton *submit_;
    Spinner *spinner_;
    QList<Field> fieldList_;
};
