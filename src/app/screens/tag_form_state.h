#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>

#include "models/json.h"
#include "models/models_catalog.h"
#include "models/models_tags.h"
#include "state/form_state.h"

class AppState;

// The system's texts of the tag form.
namespace TagFormTexts {
inline const QString newTitle = QStringLiteral("New tag");
inline const QString editTitle = QStringLiteral("Edit tag");
inline const QString createButton = QStringLiteral("Create tag");
inline const QString saveChanges = QStringLiteral("Save changes");
inline const QString cancel = QStringLiteral("Cancel");
inline const QString nameHint = QStringLiteral("Tag name");
inline const QString epcHint = QStringLiteral("EPC identifier");
inline const QString emptyHint = QStringLiteral("—");
inline const QString epcRequired = QStringLiteral("EPC is required");
inline const QString loadingTemplates = QStringLiteral("Loading templates…");
inline const QString noTemplates = QStringLiteral("No tag templates exist. Create one first.");
inline const QString templateRequired = QStringLiteral("A tag template is required.");
inline const QString enabled = QStringLiteral("Enabled");
inline const QString assetDetails = QStringLiteral("ASSET DETAILS");
inline const QString templateCaption = QStringLiteral("Template");
inline const QString stateCaption = QStringLiteral("State");
} // namespace TagFormTexts

// The ten state codes in the order of the choice list.
inline const QStringList kTagStateCodes = {QStringLiteral("NEW"),     QStringLiteral("SLEEP"),
                                           QStringLiteral("STANDBY"), QStringLiteral("READY"),
                                           QStringLiteral("ARMED"),   QStringLiteral("BAP_MODE"),
                                           QStringLiteral("LOGGING"), QStringLiteral("FINISHED"),
                                           QStringLiteral("INVALID"), QStringLiteral("ALERT")};

// The sixteen text fields of the form, in the order the edit body lists them.
enum class TagField {
    name,
    epcid,
    minThreshold,
    maxThreshold,
    description,
    category,
    serialNumber,
    sku,
    locationBuilding,
    locationFloor,
    locationZone,
    locationRoom,
    assignedTo,
    assetValue,
    assetStatus,
    notes,
};
inline constexpr int kTagFieldCount = 16;

// Each field's caption as the form shows it.
QString tagFieldCaption(TagField field);
// Whether the field holds an optional decimal number.
bool isNumberField(TagField field);

// The text rule of the edit body: the field trimmed against the stored text (none when absent
// or blank); when they differ the key is put, JSON null for a cleared field.
void putIfChanged(Json &body, const char *key, const QString &text,
                  const std::optional<QString> &stored);

// The state of the tag form: its fields, the template choice of a new tag, and what a save
// sends. The dialog binds its fields to it; the form-dialog pattern validates, saves and keeps
// the busy flag and the error line.
class TagFormDialogState : public FormDialogState
{
    Q_OBJECT

public:
    TagFormDialogState(AppState &session, std::optional<Tag> tag, QObject *parent = nullptr);

    const std::optional<Tag> &tag() const { return tag_; }

    // Typing stores the text without a redraw; the fields are checked only on submit.
    const QString &text(TagField field) const { return fields_[size_t(field)]; }
    void setText(TagField field, const QString &text) { fields_[size_t(field)] = text; }
    // The field's message for its text now; none when valid.
    std::optional<QString> validationOf(TagField field) const;

    const QString &state() const { return state_; }
    void setState(const QString &state);
    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);

    bool templatesLoading() const { return templatesLoading_; }
    const std::optional<QString> &templatesError() const { return templatesError_; }
    const QList<TagTemplate> &templates() const { return templates_; }
    const std::optional<QString> &templateId() const { return templateId_; }
    void chooseTemplate(const QString &id);

    Json createBody() const;
    Json editBody() const;

    // New tags only: the organisation's templates, the first one chosen.
    void loadTemplates();

protected:
    Future<void> send(const ApiClient &api, const QString &org) override;

private:
    std::optional<Tag> tag_;
    std::array<QString, kTagFieldCount> fields_;
    QString state_ = QStringLiteral("NEW");
    bool enabled_ = true;
    bool templatesLoading_ = false;
    std::optional<QString> templatesError_;
    QList<TagTemplate> templates_;
    std::optional<QString> templateId_;
};
