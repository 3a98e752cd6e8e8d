#pragma once

#include <array>
#include <functional>
#include <optional>

#include "models/models_tags.h"
#include "screens/tag_form_state.h"
#include "widgets/form_dialog.h"

class AppState;
class QCheckBox;
class QComboBox;
class QLabel;
class QStackedWidget;

// The tag form: creates a tag in the current organisation from a name, an EPC, a template and
// the enabled flag, or edits a tag's name, EPC, state, flag, thresholds and asset details and
// sends only what changed. Closes with Accepted after a save.
class TagFormDialog : public FormDialog
{
    Q_OBJECT

public:
    // `tag` none: a new tag.
    TagFormDialog(AppState &session, std::optional<Tag> tag, QWidget *parent = nullptr);

    // Opens the dialog over `parent` and runs `onSaved` only after a save, while `parent`
    // lives; the dialog deletes itself when it closes.
    static TagFormDialog *ask(QWidget *parent, AppState &session, std::optional<Tag> tag,
                              std::function<void()> onSaved);

    TagFormDialogState *formState() const { return state_; }
    // The widget bound to a text field (a line edit, or the notes' text box).
    QWidget *field(TagField field) const { return fields_[size_t(field)]; }
    QComboBox *templateBox() const { return templateBox_; }
    QComboBox *stateBox() const { return stateBox_; }
    QCheckBox *enabledSwitch() const { return enabled_; }
    // What stands in the template's place: the spinner line, the error, the empty text or the
    // choice.
    QWidget *templateView() const;
    QLabel *templateMessage() const { return templateMessage_; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    QWidget *textField(TagField field, const QString &hint, int lines = 1);
    void addText(TagField field, const QString &hint = TagFormTexts::emptyHint, int lines = 1);
    void addPair(TagField left, TagField right);
    void addCreateFields();
    void addEditFields();
    QWidget *enabledToggle();
    void syncTemplates();

    TagFormDialogState *state_;
    std::array<QWidget *, kTagFieldCount> fields_{};
    QStackedWidget *templateStack_ = nullptr;
    QWidget *templateLoading_ = nullptr;
    QLabel *templateMessage_ = nullptr;
    QComboBox *templateBox_ = nullptr;
    QComboBox *stateBox_ = nullptr;
    QCheckBox *enabled_ = nullptr;
    bool templatesRequested_ = false;
};
