/*
 * Holds the reader form's state and builds its dialog. The state keeps a copy of the reader and
 * derives the fields from it. Each line edit and dropdown starts from one field and writes every
 * change straight back through a pointer to member, so the fields follow what is on screen. On
 * save, `send` posts the whole body: to the update call when a reader was given, otherwise to the
 * create call for the organisation.
 */
#include "screens/reader_form_screen.h"

#include <QHBoxLayout>

#include <QComboBox>
#include <QLineEdit>

#include "state/validators.h"
#include "theme/app_theme.h"
#include "widgets/vision_helpers.h"

// The edit flag comes from whether a reader was passed. `fields_` is built from `reader_` rather
// than from the moved-from parameter, which works because `reader_` is declared first.
ReaderFormDialogState::ReaderFormDialogState(AppState &session, std::optional<Reader> reader,
                                             QObject *parent)
    : FormDialogState(session, reader.has_value(), Scope::organisation, parent),
      reader_(std::move(reader)), fields_(ReaderFormFields::of(reader_))
{
}

Future<void> ReaderFormDialogState::send(const ApiClient &api, const QString &org)
{
    const Json body = fields_.body();
    // The reader returned by either call is dropped; the caller only needs to know that it
    // finished.
    const auto done = [](const Reader &) {};
    if (reader_)
        return api.updateReader(reader_->id, body).map(done);
    return api.createReader(org, body).map(done);
}

ReaderFormDialog::ReaderFormDialog(AppState &session, const std::optional<Reader> &reader,
                                   QWidget *parent)
    : ReaderFormDialog(new ReaderFormDialogState(session, reader), parent)
{
}

// Members are initialised in declaration order, so `state_` is set before `textField` and
// `choiceBox` read its fields.
ReaderFormDialog::ReaderFormDialog(ReaderFormDialogState *state, QWidget *parent)
    : FormDialog(state, readerFormTexts::noun, parent), state_(state),
      name_(textField(readerFormTexts::nameHint, &ReaderFormFields::name)),
      mac_(textField(readerFormTexts::macHint, &ReaderFormFields::mac)),
      lat_(textField(readerFormTexts::numberHint, &ReaderFormFields::lat)),
      lon_(textField(readerFormTexts::numberHint, &ReaderFormFields::lon)),
      model_(choiceBox(readerChoices::deviceModels, &ReaderFormFields::model)),
      role_(choiceBox(readerChoices::roles, &ReaderFormFields::role)),
      stateBox_(choiceBox(readerChoices::desiredStates, &ReaderFormFields::state))
{
    // Asks the input method for number-friendly entry on both coordinate fields.
    for (QLineEdit *number : {lat_, lon_})
        number->setInputMethodHints(Qt::ImhFormattedNumbersOnly);

    addTextField(QStringLiteral("Name"), name_, nameRequired);
    addField(QStringLiteral("Device model"), model_);
    addField(QStringLiteral("Role"), role_);
    addField(QStringLiteral("Desired state"), stateBox_);
    addTextField(QStringLiteral("MAC address"), mac_, {});
    // Latitude and longitude share one row, and each runs numberValidator.
    QHBoxLayout *coordinates = addFieldRow();
    addTextField(QStringLiteral("Latitude"), lat_, numberValidator, coordinates);
    addTextField(QStringLiteral("Longitude"), lon_, numberValidator, coordinates);
}

QLineEdit *ReaderFormDialog::textField(const QString &hint, QString ReaderFormFields::*member)
{
    auto *field = new QLineEdit(state_->fields().*member);
    field->setPlaceholderText(hint);
    field->setFont(appFont(14));
    // The state is the connection's receiver, so the connection ends with the state. Every
    // keystroke overwrites the field the edit was made for.
    connect(field, &QLineEdit::textChanged, state_,
            [this, member](const QString &text) { state_->fields().*member = text; });
    return field;
}

QComboBox *ReaderFormDialog::choiceBox(const QStringList &values, QString ReaderFormFields::*member)
{
    QList<DropdownItem<QString>> items;
    for (const QString &value : values)
        items.append({value, value});
    // The dropdown starts at the field's current value, which `of` or the struct defaults keep
    // within the list.
    return dropdown<QString>(state_->fields().*member, items, [this, member](const QString &value) {
        state_->fields().*member = value;
    });
}
