/*
 * Builds the widgets of the tag form over a TagFormDialogState that holds all the values; widgets
 * write into the state as the user types or picks, and the FormDialog base validates and saves. A
 * new tag shows name, EPC, a template choice and the enabled switch; an edit shows name, EPC,
 * state, switch, thresholds and the asset fields. The template area is a stacked widget whose page
 * syncTemplates picks from the state each time it reports changed(), and the template request
 * itself starts only after the dialog is first shown.
 */
#include "screens/tag_form_screen.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QTimer>

#include "theme/style_roles.h"
#include "widgets/spinner.h"
#include "widgets/vision_helpers.h"

namespace {

// Plain text format keeps server error words, shown later through templateMessage_, from being
// read as rich text; the caller sets the text afterwards.
QLabel *note(Tone tone)
{
    auto *text = new QLabel;
    text->setTextFormat(Qt::PlainText);
    text->setWordWrap(true);
    text->setFont(appFont(13));
    setTextTone(text, tone);
    return text;
}

} // namespace

// The new state is handed to the base and read back through state() with a static_cast, which
// holds because the object passed is a TagFormDialogState. The first syncTemplates call runs
// before any request: nothing is loading, there is no error and no template, so the message page
// is shown with an empty text.
TagFormDialog::TagFormDialog(AppState &session, std::optional<Tag> tag, QWidget *parent)
    : FormDialog(new TagFormDialogState(session, std::move(tag)), QStringLiteral("tag"), parent),
      state_(static_cast<TagFormDialogState *>(state()))
{
    titleView()->setFont(appFont(20, 700));
    setMaximumHeight(640);

    addText(TagField::name, TagFormTexts::nameHint);
    addText(TagField::epcid, TagFormTexts::epcHint);
    if (state_->isEdit())
        addEditFields();
    else
        addCreateFields();
    connect(state_, &FormDialogState::changed, this, &TagFormDialog::syncTemplates);
    syncTemplates();
}

// WA_DeleteOnClose makes the dialog free itself on close; connecting with parent as the context
// drops the lambda if parent is destroyed first, and open() returns at once instead of blocking.
TagFormDialog *TagFormDialog::ask(QWidget *parent, AppState &session, std::optional<Tag> tag,
                                  std::function<void()> onSaved)
{
    auto *dialog = new TagFormDialog(session, std::move(tag), parent);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    if (parent && onSaved)
        connect(dialog, &QDialog::accepted, parent, [onSaved] { onSaved(); });
    dialog->open();
    return dialog;
}

// The notes box is sized by lines: with a line spacing of 17 and 3 lines its height is 3*17 + 30 +
// 4 = 85. Asset value gets the formatted-numbers hint alone while the thresholds also prefer
// numbers. Typing goes to setText, which emits nothing, so keystrokes never redraw the template
// area.
QWidget *TagFormDialog::textField(TagField field, const QString &hint, int lines)
{
    QWidget *widget;
    if (lines > 1) {
        auto *box = new QPlainTextEdit(state_->text(field));
        box->setPlaceholderText(hint);
        box->setTabChangesFocus(true);
        const int line = QFontMetrics(box->font()).lineSpacing();
        box->setFixedHeight(lines * line + 2 * 15 + 4);
        connect(box, &QPlainTextEdit::textChanged, state_,
                [this, box, field] { state_->setText(field, box->toPlainText()); });
        widget = box;
    } else {
        auto *edit = new QLineEdit(state_->text(field));
        edit->setPlaceholderText(hint);
        if (field == TagField::assetValue)
            edit->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
        else if (isNumberField(field))
            edit->setInputMethodHints(Qt::ImhFormattedNumbersOnly | Qt::ImhPreferNumbers);
        connect(edit, &QLineEdit::textChanged, state_,
                [this, field](const QString &text) { state_->setText(field, text); });
        widget = edit;
    }
    // Recorded so field() can return it; in a new-tag form only name and EPC are recorded and
    // every other slot stays null.
    fields_[size_t(field)] = widget;
    return widget;
}

// The validation lambda asks the state on each call, so it always checks the current text, not the
// text at construction.
void TagFormDialog::addText(TagField field, const QString &hint, int lines)
{
    addField(tagFieldCaption(field), textField(field, hint, lines),
             [this, field] { return state_->validationOf(field); });
}

// Both fields share one row and the empty hint.
void TagFormDialog::addPair(TagField left, TagField right)
{
    QHBoxLayout *row = addFieldRow();
    for (TagField field : {left, right})
        addField(
            tagFieldCaption(field), textField(field, TagFormTexts::emptyHint),
            [this, field] { return state_->validationOf(field); }, row);
}

// Bound to clicked, not toggled, so only a user click reaches setEnabled; the setChecked call
// above sends nothing to the state.
QWidget *TagFormDialog::enabledToggle()
{
    auto *row = new QWidget;
    enabled_ = new QCheckBox;
    makeSwitch(enabled_);
    enabled_->setChecked(state_->enabled());
    enabled_->setAccessibleName(TagFormTexts::enabled);
    QLabel *text = note(Tone::textMuted);
    text->setText(TagFormTexts::enabled);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    layout->addWidget(enabled_);
    layout->addWidget(text, 1);
    connect(enabled_, &QCheckBox::clicked, state_, &TagFormDialogState::setEnabled);
    return row;
}

// Stack pages in order: spinner line, message label, choice box. The box starts with no items and
// no choice; syncTemplates fills it once templates arrive.
void TagFormDialog::addCreateFields()
{
    templateStack_ = new QStackedWidget;
    templateLoading_ = new QWidget;
    auto *loading = new QHBoxLayout(templateLoading_);
    loading->setContentsMargins(0, 0, 0, 0);
    loading->setSpacing(10);
    loading->addWidget(new Spinner(16, {}, 2));
    QLabel *loadingText = note(Tone::textMuted);
    loadingText->setText(TagFormTexts::loadingTemplates);
    loading->addWidget(loadingText, 1);
    templateMessage_ = note(Tone::textMuted);
    templateBox_ = dropdown<QString>(std::nullopt, {},
                                     [this](const QString &id) { state_->chooseTemplate(id); });
    templateStack_->addWidget(templateLoading_);
    templateStack_->addWidget(templateMessage_);
    templateStack_->addWidget(templateBox_);
    addField(TagFormTexts::templateCaption, templateStack_);
    addRow(enabledToggle());
}

// Each state code is both the value and the label of its choice; the current state is preselected.
void TagFormDialog::addEditFields()
{
    QList<DropdownItem<QString>> states;
    for (const QString &code : kTagStateCodes)
        states.append({code, code});
    stateBox_ = dropdown<QString>(state_->state(), states,
                                  [this](const QString &code) { state_->setState(code); });
    addField(TagFormTexts::stateCaption, stateBox_);
    addRow(enabledToggle());
    addPair(TagField::minThreshold, TagField::maxThreshold);

    auto *caption = new QLabel(TagFormTexts::assetDetails);
    caption->setTextFormat(Qt::PlainText);
    caption->setFont(appFont(11, 700, 0.8));
    setTextTone(caption, Tone::textFaint);
    addRow(caption);

    for (TagField field :
         {TagField::description, TagField::category, TagField::serialNumber, TagField::sku})
        addText(field);
    addPair(TagField::locationBuilding, TagField::locationFloor);
    addPair(TagField::locationZone, TagField::locationRoom);
    addText(TagField::assignedTo);
    addPair(TagField::assetValue, TagField::assetStatus);
    addText(TagField::notes, TagFormTexts::emptyHint, 3);
}

// Null in an edit form, where no template stack is built.
QWidget *TagFormDialog::templateView() const
{
    return templateStack_ ? templateStack_->currentWidget() : nullptr;
}

// Loading is checked before the error, and the error before an empty list. Before the first
// request the empty text is blank, so the "no templates" words never show ahead of a load that has
// not started.
void TagFormDialog::syncTemplates()
{
    if (!templateStack_)
        return;
    const TagFormDialogState &s = *state_;
    if (s.templatesLoading()) {
        templateStack_->setCurrentWidget(templateLoading_);
    } else if (s.templatesError()) {
        templateMessage_->setText(*s.templatesError());
        setTextTone(templateMessage_, Tone::danger);
        templateStack_->setCurrentWidget(templateMessage_);
    } else if (s.templates().isEmpty()) {
        templateMessage_->setText(templatesRequested_ ? TagFormTexts::noTemplates : QString());
        setTextTone(templateMessage_, Tone::textMuted);
        templateStack_->setCurrentWidget(templateMessage_);
    } else {
        QList<DropdownItem<QString>> items;
        for (const TagTemplate &t : s.templates())
            items.append({t.id, t.name});
        setDropdownItems(templateBox_, items, s.templateId());
        templateStack_->setCurrentWidget(templateBox_);
    }
}

void TagFormDialog::showEvent(QShowEvent *event)
{
    FormDialog::showEvent(event);
    // A new tag asks for the templates once, after the first frame.
    if (!state_->isEdit() && !templatesRequested_) {
        // Set before the timer is queued so a later show event cannot queue a second load; it also
        // switches the empty-list message from blank to the no-templates words.
        templatesRequested_ = true;
        // Using state_ as the context drops the call if the state is destroyed before the event
        // loop runs it.
        QTimer::singleShot(0, state_, [this] { state_->loadTemplates(); });
    }
}
