/*
 * Holds the values of the tag form and turns them into request bodies: a create body of name, EPC,
 * template and the enabled flag, or an edit body with only the keys whose value differs from the
 * stored tag. A table indexed by TagField gives each field its JSON key, caption and whether it is
 * a number, and the stored* helpers read the tag's matching value. An edit starts with the fields
 * filled from the tag; a new tag loads its template list through loadTemplates and must have a
 * template chosen before send makes a request.
 */
#include "screens/tag_form_state.h"

#include "state/app_state.h"
#include "state/error_words.h"
#include "state/screen_steps.h"
#include "state/validators.h"

namespace {

// key is the JSON key in the edit body, caption the label shown, number whether the field is
// parsed as a decimal.
struct FieldInfo
{
    const char *key;
    const char *caption;
    bool number;
};

// In the order of TagField, which is the order of the edit body.
constexpr std::array<FieldInfo, kTagFieldCount> kFields{{
    {"name", "Name", false},
    {"epcid", "EPC", false},
    {"min_threshold", "Min threshold", true},
    {"max_threshold", "Max threshold", true},
    {"description", "Description", false},
    {"category", "Category", false},
    {"serial_number", "Serial number", false},
    {"sku", "SKU", false},
    {"location_building", "Building", false},
    {"location_floor", "Floor", false},
    {"location_zone", "Zone", false},
    {"location_room", "Room", false},
    {"assigned_to", "Assigned to", false},
    {"asset_value", "Asset value", true},
    {"asset_status", "Asset status", false},
    {"notes", "Notes", false},
}};

// Indexes the table directly with no bounds check; the field must be one of the declared enum
// values.
const FieldInfo &info(TagField field)
{
    return kFields[size_t(field)];
}

// The three number fields fall to the default and give none.
std::optional<QString> storedText(const Tag &tag, TagField field)
{
    switch (field) {
    case TagField::name:
        return tag.name;
    case TagField::epcid:
        return tag.epcid;
    case TagField::description:
        return tag.description;
    case TagField::category:
        return tag.category;
    case TagField::serialNumber:
        return tag.serialNumber;
    case TagField::sku:
        return tag.sku;
    case TagField::locationBuilding:
        return tag.locationBuilding;
    case TagField::locationFloor:
        return tag.locationFloor;
    case TagField::locationZone:
        return tag.locationZone;
    case TagField::locationRoom:
        return tag.locationRoom;
    case TagField::assignedTo:
        return tag.assignedTo;
    case TagField::assetStatus:
        return tag.assetStatus;
    case TagField::notes:
        return tag.notes;
    default:
        return std::nullopt;
    }
}

// Only the three number fields have a value here; text fields give none.
std::optional<double> storedNumber(const Tag &tag, TagField field)
{
    switch (field) {
    case TagField::minThreshold:
        return tag.minThreshold;
    case TagField::maxThreshold:
        return tag.maxThreshold;
    case TagField::assetValue:
        return tag.assetValue;
    default:
        return std::nullopt;
    }
}

// Whitespace-only text counts as absent: "  a " gives "a", "   " gives none.
std::optional<QString> nonBlank(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    return trimmed;
}

} // namespace

QString tagFieldCaption(TagField field)
{
    return QString::fromLatin1(info(field).caption);
}

bool isNumberField(TagField field)
{
    return info(field).number;
}

// Traces: stored none and field blank sends nothing; stored "x" and field blank sends JSON null,
// clearing it; a stored "   " is treated as none, so a blank field sends nothing.
void putIfChanged(Json &body, const char *key, const QString &text,
                  const std::optional<QString> &stored)
{
    const std::optional<QString> now = nonBlank(text);
    // The stored text is compared untrimmed: a stored " note" against the field's "note"
    // differs, and the trimmed text is sent.
    const std::optional<QString> before =
        stored && !stored->trimmed().isEmpty() ? stored : std::nullopt;
    if (now == before)
        return;
    body[key] = now ? Json(toStd(*now)) : Json(nullptr);
}

// For a new tag every field stays empty, the state stays "NEW" and the flag stays true. A stored
// state outside the code list is not kept, so state_ stays "NEW".
TagFormDialogState::TagFormDialogState(AppState &session, std::optional<Tag> tag, QObject *parent)
    : FormDialogState(session, tag.has_value(), Scope::organisation, parent), tag_(std::move(tag))
{
    if (!tag_)
        return;
    for (int i = 0; i < kTagFieldCount; ++i) {
        const auto field = TagField(i);
        if (isNumberField(field)) {
            const std::optional<double> n = storedNumber(*tag_, field);
            // An absent number shows as an empty field.
            fields_[size_t(i)] = n ? formatDecimal(*n) : QString();
        } else {
            fields_[size_t(i)] = storedText(*tag_, field).value_or(QString());
        }
    }
    if (tag_->state && kTagStateCodes.contains(*tag_->state))
        state_ = *tag_->state;
    enabled_ = tag_->enabled;
}

// Unlike setText, each of these setters emits changed(), which makes the dialog resync its
// template area.
void TagFormDialogState::setState(const QString &state)
{
    state_ = state;
    Q_EMIT changed();
}

void TagFormDialogState::setEnabled(bool enabled)
{
    enabled_ = enabled;
    Q_EMIT changed();
}

void TagFormDialogState::chooseTemplate(const QString &id)
{
    templateId_ = id;
    Q_EMIT changed();
}

// Fields other than name, EPC and the three numbers always pass.
std::optional<QString> TagFormDialogState::validationOf(TagField field) const
{
    const QString &value = text(field);
    if (field == TagField::name)
        return nameRequired(value);
    if (field == TagField::epcid)
        return value.trimmed().isEmpty() ? std::optional(TagFormTexts::epcRequired) : std::nullopt;
    if (isNumberField(field))
        return optionalNumber(value);
    return std::nullopt;
}

// No state, thresholds or asset fields go into a new tag. A missing template would give JSON null,
// though send refuses before building the body in that case.
Json TagFormDialogState::createBody() const
{
    Json body = Json::object();
    body["name"] = toStd(text(TagField::name).trimmed());
    body["epcid"] = toStd(text(TagField::epcid).trimmed());
    body["tag_template_id"] = templateId_ ? Json(toStd(*templateId_)) : Json(nullptr);
    body["enabled"] = enabled_;
    return body;
}

// Numbers are compared as parsed values: stored 5 against the text "5.0" is equal and sends
// nothing, while "6" sends 6.
Json TagFormDialogState::editBody() const
{
    Json body = Json::object();
    if (!tag_)
        return body;
    const Tag &tag = *tag_;
    for (int i = 0; i < kTagFieldCount; ++i) {
        const auto field = TagField(i);
        const FieldInfo &f = info(field);
        if (f.number) {
            // A blank or unreadable field is never sent: editing cannot clear a number.
            const std::optional<double> n = parseOptionalNumber(text(field));
            const std::optional<double> stored = storedNumber(tag, field);
            if (n && (!stored || *stored != *n))
                body[f.key] = *n;
        } else {
            putIfChanged(body, f.key, text(field), storedText(tag, field));
        }
        // State and the enabled flag sit between the EPC and the thresholds.
        if (field == TagField::epcid) {
            // When the tag has no stored state, or one outside the list, state_ holds "NEW",
            // differs, and is sent on every save.
            if (std::optional<QString>(state_) != tag.state)
                body["state"] = toStd(state_);
            if (enabled_ != tag.enabled)
                body["enabled"] = enabled_;
        }
    }
    return body;
}

// Without an organisation only the error is set; loading stays false and no request is made.
void TagFormDialogState::loadTemplates()
{
    const std::optional<QString> org = currentOrganisationId(session());
    if (!org) {
        templatesError_ = PatternTexts::noOrganisation;
        Q_EMIT changed();
        return;
    }
    templatesLoading_ = true;
    templatesError_.reset();
    Q_EMIT changed();
    // The reply is delivered with this as context, so it is dropped if the state is gone; at most
    // 200 templates are asked for.
    session().api().tagTemplates(*org, 200).then(this, [this](const Result<QList<TagTemplate>> &r) {
        templatesLoading_ = false;
        if (r.ok()) {
            templates_ = r.value();
            // A successful reply replaces any earlier choice with the first template, or no choice
            // when the list is empty.
            templateId_ = templates_.isEmpty() ? std::nullopt : std::optional(templates_[0].id);
        } else {
            // A failure leaves any templates from an earlier load in place.
            templatesError_ = errorWords(ErrorWords::load, r.error());
        }
        Q_EMIT changed();
    });
}

Future<void> TagFormDialogState::send(const ApiClient &api, const QString &org)
{
    // Refused before anything is sent; the pattern shows the failure's own text.
    if (!tag_ && !templateId_)
        return Future<void>::failedWith(Failure(TagFormTexts::templateRequired));
    // The records that come back are not used.
    if (tag_)
        return api.updateTag(org, tag_->id, editBody()).map([](const Tag &) {});
    // Reached only with a template chosen, so createBody never carries a null template here.
    return api.createTag(org, createBody()).map([](const Tag &) {});
}
