#pragma once

#include <optional>

#include "models/models_tags.h"
#include "screens/reader_form_fields.h"
#include "state/form_state.h"
#include "widgets/form_dialog.h"

class AppState;
class QComboBox;
class QLineEdit;

namespace readerFormTexts {
inline const QString noun = QStringLiteral("reader");
inline const QString nameHint = QStringLiteral("Reader name");
inline const QString macHint = QStringLiteral("00:11:22:33:44:55 (optional)");
inline const QString numberHint = QStringLiteral("0.0");
} // namespace readerFormTexts

// The reader form's state: the fields and whether it edits a reader. Unlike the other forms it
// sends its whole body on an update as well; a create adds the organisation.
class ReaderFormDialogState : public FormDialogState
{
    Q_OBJECT

public:
    ReaderFormDialogState(AppState &session, std::optional<Reader> reader,
                          QObject *parent = nullptr);

    const std::optional<Reader> &reader() const { return reader_; }
    ReaderFormFields &fields() { return fields_; }
    const ReaderFormFields &fields() const { return fields_; }

protected:
    Future<void> send(const ApiClient &api, const QString &org) override;

private:
    std::optional<Reader> reader_;
    ReaderFormFields fields_;
};

// The dialog that creates a reader in the current organisation or edits one; it closes with
// Accepted after a save.
class ReaderFormDialog : public FormDialog
{
    Q_OBJECT

public:
    ReaderFormDialog(AppState &session, const std::optional<Reader> &reader,
                     QWidget *parent = nullptr);

    ReaderFormDialogState *formState() const { return state_; }
    QLineEdit *nameField() const { return name_; }
    QLineEdit *macField() const { return mac_; }
    QLineEdit *latField() const { return lat_; }
    QLineEdit *lonField() const { return lon_; }
    QComboBox *modelBox() const { return model_; }
    QComboBox *roleBox() const { return role_; }
    QComboBox *stateBox() const { return stateBox_; }

private:
    ReaderFormDialog(ReaderFormDialogState *state, QWidget *parent);
    QLineEdit *textField(const QString &hint, QString ReaderFormFields::*member);
    QComboBox *choiceBox(const QStringList &values, QString ReaderFormFields::*member);

    ReaderFormDialogState *state_;
    QLineEdit *name_;
    QLineEdit *mac_;
    QLineEdit *lat_;
    QLineEdit *lon_;
    QComboBox *model_;
    QComboBox *role_;
    QComboBox *stateBox_;
};
