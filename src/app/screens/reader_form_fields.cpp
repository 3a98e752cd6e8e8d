/*
 * Converts between a stored reader and the reader form's fields, and from those fields to the JSON
 * body sent on save. `of` fills the texts and choices from the reader, or keeps the struct's
 * defaults when there is none. `body` reads the fields back, trimming the texts and turning the
 * coordinate texts into numbers.
 */
#include "screens/reader_form_fields.h"

#include "models/models_tags.h"
#include "state/validators.h"

namespace {

// Keeps the stored value only when it is one of the list's entries. For example, a role missing
// from `roles` comes back as the fallback passed in, `defaultRole`.
QString choice(const QString &stored, const QStringList &list, const QString &fallback)
{
    return list.contains(stored) ? stored : fallback;
}

// Any text for which parseOptionalNumber yields no value is sent as 0.0, so the body always
// carries numbers.
double number(const QString &text)
{
    return parseOptionalNumber(text).value_or(0.0);
}

} // namespace

ReaderFormFields ReaderFormFields::of(const std::optional<Reader> &reader)
{
    ReaderFormFields fields;
    // Without a reader this is a create, so the defaults stay: coordinates "0" and the three
    // default choices.
    if (!reader)
        return fields;
    fields.name = reader->name;
    fields.mac = reader->macAddress.value_or(QString());
    fields.lat = formatDecimal(reader->lat);
    fields.lon = formatDecimal(reader->lon);
    fields.model =
        choice(reader->deviceModel, readerChoices::deviceModels, readerChoices::defaultModel);
    fields.role = choice(reader->role, readerChoices::roles, readerChoices::defaultRole);
    fields.state =
        choice(reader->desiredState, readerChoices::desiredStates, readerChoices::defaultState);
    return fields;
}

Json ReaderFormFields::body() const
{
    const QString trimmedMac = mac.trimmed();
    Json body = Json::object();
    body["name"] = toStd(name.trimmed());
    body["device_model"] = toStd(model);
    body["role"] = toStd(role);
    body["desired_state"] = toStd(state);
    // A blank or whitespace-only MAC goes out as JSON null rather than as an empty string.
    body["mac_address"] = trimmedMac.isEmpty() ? Json() : Json(toStd(trimmedMac));
    body["lat"] = number(lat);
    body["lon"] = number(lon);
    return body;
}

std::optional<QString> numberValidator(const QString &text)
{
    // Only blankness is decided here; every other text is left to optionalNumber.
    if (text.trimmed().isEmpty())
        return QStringLiteral("Required");
    return optionalNumber(text);
}
