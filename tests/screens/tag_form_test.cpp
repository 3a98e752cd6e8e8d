/*
 * Checks the tag form at two levels: the form state on its own, and the full dialog submitting to
 * a fake server. State cases build a TagFormDialogState straight from a TagsFixture session and a
 * stored tag. They check starting texts, validation messages and the edit body, which holds only
 * the changed keys, in a fixed order. Dialog cases go through the Form helper. It registers
 * answers for the template list, create and update before the dialog opens, and then reads back
 * only the POST and PUT requests the fixture recorded.
 */
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include "screens/tag_form_screen.h"
#include "state/error_words.h"
#include "support/tags_fixture.h"
#include "theme/theme_controller.h"

namespace {

// Turns the short keys used in data rows and edit strings into TagField values; QHash::value gives
// a default-constructed TagField for a key that is not listed.
const QHash<QString, TagField> kFieldNames = {
    {"name", TagField::name},
    {"epcid", TagField::epcid},
    {"min", TagField::minThreshold},
    {"max", TagField::maxThreshold},
    {"description", TagField::description},
    {"category", TagField::category},
    {"serial", TagField::serialNumber},
    {"sku", TagField::sku},
    {"building", TagField::locationBuilding},
    {"floor", TagField::locationFloor},
    {"zone", TagField::locationZone},
    {"room", TagField::locationRoom},
    {"assigned", TagField::assignedTo},
    {"value", TagField::assetValue},
    {"status", TagField::assetStatus},
    {"notes", TagField::notes},
};

// The stored tags the edit cases start from.
Tag stored(const QString &variant)
{
    // The "plain" record that every variant starts from; its thresholds 4 and 8.5 and asset value
    // 120 are JSON numbers, which the form shows as "4.0", "8.5" and "120.0".
    Json t = Json::parse(R"({"id": "t1", "name": "Cold room", "epcid": "E-1", "state": "LOGGING",
        "enabled": true, "min_threshold": 4, "max_threshold": 8.5, "description": "Dairy",
        "notes": "Check weekly", "asset_value": 120})");
    // Each variant changes one key of the plain record, and any other name (such as "plain")
    // leaves it as parsed; "lower state" gives a state the form does not recognise, so the edit
    // body falls back to "NEW".
    if (variant == "spaced notes")
        t["notes"] = " note";
    if (variant == "no state")
        t.erase("state");
    if (variant == "lower state")
        t["state"] = "logging";
    if (variant == "no value")
        t.erase("asset_value");
    return Tag::fromJson(t);
}

// Applies "field=text" edits (and "state=", "enabled=") to a form.
void edit(TagFormDialogState &form, const QStringList &edits)
{
    // Edits run in list order, so a later edit of the same key overrides an earlier one.
    for (const QString &e : edits) {
        // Splits at the first '=' only: the value keeps everything after it, blanks included, so
        // "name= Cold room " reaches the form untrimmed and "description=" gives an empty value.
        const QString key = e.section('=', 0, 0);
        const QString value = e.section('=', 1);
        // State and enabled are not text fields and have their own setters; enabled becomes true
        // only for the exact text "true".
        if (key == "state")
            form.setState(value);
        else if (key == "enabled")
            form.setEnabled(value == "true");
        else
            form.setText(kFieldNames.value(key), value);
    }
}

// Edit bodies are compared as compact text, so the expected strings fix both the values and the
// order of the keys.
QString compact(const Json &body)
{
    return QString::fromStdString(compactJson(body));
}

// Two templates; the create case expects the first, "tpl-1", to be preselected.
const QByteArray kTemplates =
    R"([{"id": "tpl-1", "name": "Cold chain"}, {"id": "tpl-2", "name": "Dry goods"}])";
// Served for both the create (201) and the update (200) route.
const QByteArray kTagReply = R"({"id": "t1", "name": "Cold room"})";

// Members are destroyed in reverse order, so the dialog, which works on the fixture's session
// state, goes before the fixture f.
struct Form
{
    TagsFixture f;
    std::unique_ptr<TagFormDialog> dialog;

    explicit Form(std::optional<Tag> tag,
                  const FakeAnswer &templates = FakeAnswer::json(200, kTemplates))
    {
        // Routes are registered before the dialog is built, so a request made as it opens already
        // finds its answer.
        f.session.server.on("GET", "/api/v1/organizations/o1/tag-templates/", templates);
        f.session.server.on("POST", "/api/v1/organizations/o1/tags/",
                            FakeAnswer::json(201, kTagReply));
        f.session.server.on("PUT", "/api/v1/organizations/o1/tags/t1",
                            FakeAnswer::json(200, kTagReply));
        // With no tag the dialog is in create mode ("New tag", with a template picker); with a tag
        // it is in edit mode and saves with a PUT to tags/t1.
        dialog = std::make_unique<TagFormDialog>(*f.session.state, std::move(tag));
        dialog->open();
    }
    TagFormDialogState &state() const { return *dialog->formState(); }
    // Types through the real QLineEdit, so the dialog gets the text as a user edit would reach it;
    // a failing QVERIFY returns from this helper only, not from the calling test.
    void type(TagField field, const QString &text) const
    {
        auto *edit = qobject_cast<QLineEdit *>(dialog->field(field));
        QVERIFY(edit);
        edit->setText(text);
    }
    // Keeps only the save lines from the fixture's tag request log, in the form "PUT o1/t1 {}", so
    // the template GET never shows up.
    QStringList saves() const
    {
        QStringList out;
        for (const QString &r : f.tagRequests())
            if (r.startsWith("POST") || r.startsWith("PUT"))
                out << r;
        return out;
    }
};

} // namespace

class TagFormTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The dark theme is applied once for all cases, and the screenshots are taken in it.
    void initTestCase() { themes.apply(ThemeMode::dark, false); }

    void fields_startFromTheStoredTag()
    {
        TagsFixture f;
        const TagFormDialogState form(*f.session.state, stored("plain"));
        QCOMPARE(form.text(TagField::name), QStringLiteral("Cold room"));
        // A whole stored number is shown with one decimal place: 4 becomes "4.0".
        QCOMPARE(form.text(TagField::minThreshold), QStringLiteral("4.0"));
        QCOMPARE(form.text(TagField::maxThreshold), QStringLiteral("8.5"));
        QCOMPARE(form.text(TagField::assetValue), QStringLiteral("120.0"));
        // A key missing from the stored record shows as empty text, not as an error.
        QCOMPARE(form.text(TagField::category), QString());
        QCOMPARE(form.state(), QStringLiteral("LOGGING"));
        QVERIFY(form.enabled());

        // With no stored tag, the form starts at state "NEW", enabled and with empty texts.
        const TagFormDialogState fresh(*f.session.state, std::nullopt);
        QCOMPARE(fresh.state(), QStringLiteral("NEW"));
        QVERIFY(fresh.enabled());
        QCOMPARE(fresh.text(TagField::name), QString());
    }

    // Each row gives a stored variant, the edits made and the expected compact body. Texts are
    // trimmed and then compared with the stored value. Numbers are compared by value, so "4.0" and
    // " 4 " both match 4.
    void editBody_changedKeysOnlyInOrder_data()
    {
        QTest::addColumn<QString>("variant");
        QTest::addColumn<QStringList>("edits");
        QTest::addColumn<QString>("body");
        QTest::newRow("untouched") << "plain" << QStringList{} << "{}";
        QTest::newRow("name trimmed")
            << "plain" << QStringList{"name=  Cold store "} << R"({"name":"Cold store"})";
        QTest::newRow("same name with blanks")
            << "plain" << QStringList{"name= Cold room "} << "{}";
        // A cleared or blank description is sent as null, while a cleared number at 153 or 162 is
        // left out of the body entirely.
        QTest::newRow("description cleared")
            << "plain" << QStringList{"description="} << R"({"description":null})";
        QTest::newRow("description blanked")
            << "plain" << QStringList{"description=   "} << R"({"description":null})";
        QTest::newRow("category set")
            << "plain" << QStringList{"category=Food"} << R"({"category":"Food"})";
        QTest::newRow("min cleared") << "plain" << QStringList{"min="} << "{}";
        QTest::newRow("4.0 on 4") << "plain" << QStringList{"min=4.0"} << "{}";
        QTest::newRow("4 on 4") << "plain" << QStringList{"min= 4 "} << "{}";
        QTest::newRow("4.5 on 4") << "plain" << QStringList{"min=4.5"}
                                  << R"({"min_threshold":4.5})";
        // Exponent notation is accepted: "1e1" is sent as 10.0.
        QTest::newRow("exponent") << "plain" << QStringList{"max=1e1"}
                                  << R"({"max_threshold":10.0})";
        QTest::newRow("value on none")
            << "no value" << QStringList{"value=12"} << R"({"asset_value":12.0})";
        QTest::newRow("value cleared") << "plain" << QStringList{"value="} << "{}";
        // The stored " note" differs from its trimmed form, so notes appear in the body even
        // though nothing was touched.
        QTest::newRow("spaced note untouched")
            << "spaced notes" << QStringList{} << R"({"notes":"note"})";
        QTest::newRow("state chosen")
            << "plain" << QStringList{"state=READY"} << R"({"state":"READY"})";
        // A missing stored state differs from the form's default "NEW", so the state is sent
        // without any edit.
        QTest::newRow("no stored state") << "no state" << QStringList{} << R"({"state":"NEW"})";
        QTest::newRow("unknown stored state")
            << "lower state" << QStringList{} << R"({"state":"NEW"})";
        QTest::newRow("disabled") << "plain" << QStringList{"enabled=false"}
                                  << R"({"enabled":false})";
        // The edits come in a scrambled order, yet the body lists name, state, enabled,
        // min_threshold, sku, location_room, asset_value and notes in a fixed order.
        QTest::newRow("member order")
            << "plain" << QStringList{"notes=n", "room=R2",   "enabled=false", "min=1",
                                      "sku=S",   "state=NEW", "name=N",        "value=99.5"}
            << R"({"name":"N","state":"NEW","enabled":false,"min_threshold":1.0,"sku":"S",)"
               R"("location_room":"R2","asset_value":99.5,"notes":"n"})";
    }
    void editBody_changedKeysOnlyInOrder()
    {
        QFETCH(QString, variant);
        QFETCH(QStringList, edits);
        QFETCH(QString, body);
        TagsFixture f;
        // Each row gets its own fixture and a bare form state, with no dialog and no server
        // traffic.
        TagFormDialogState form(*f.session.state, stored(variant));
        edit(form, edits);
        QCOMPARE(compact(form.editBody()), body);
    }

    void validation_texts_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message"); // empty: valid
        // An empty message means the text is valid; a name of blanks only counts as missing.
        QTest::newRow("name blank") << "name"
                                    << "   " << PatternTexts::nameRequired;
        QTest::newRow("name") << "name"
                              << " x "
                              << "";
        QTest::newRow("EPC empty") << "epcid"
                                   << ""
                                   << "EPC is required";
        QTest::newRow("EPC blank") << "epcid"
                                   << " \t"
                                   << "EPC is required";
        // Number fields are optional: blank text and text with surrounding blanks both pass.
        QTest::newRow("number blank") << "min"
                                      << "  "
                                      << "";
        QTest::newRow("number with blanks") << "max"
                                            << " -3.5 "
                                            << "";
        QTest::newRow("exponent") << "value"
                                  << "1e3"
                                  << "";
        // Only a dot is taken as the decimal mark; a comma, a word and the non-finite spellings
        // nan, inf and -Infinity all give invalidNumber.
        QTest::newRow("decimal comma") << "min"
                                       << "4,5" << PatternTexts::invalidNumber;
        QTest::newRow("word") << "min"
                              << "cold" << PatternTexts::invalidNumber;
        QTest::newRow("nan") << "min"
                             << "nan" << PatternTexts::invalidNumber;
        QTest::newRow("inf") << "max"
                             << "inf" << PatternTexts::invalidNumber;
        QTest::newRow("infinity") << "value"
                                  << "-Infinity" << PatternTexts::invalidNumber;
        // Notes never get a message, even when empty.
        QTest::newRow("free text") << "notes"
                                   << ""
                                   << "";
    }
    void validation_texts()
    {
        QFETCH(QString, field);
        QFETCH(QString, text);
        QFETCH(QString, message);
        TagsFixture f;
        TagFormDialogState form(*f.session.state, stored("plain"));
        form.setText(kFieldNames.value(field), text);
        // validationOf returns no value for valid text, which maps to the empty expected message
        // here.
        QCOMPARE(form.validationOf(kFieldNames.value(field)).value_or(QString()), message);
    }

    void create_firstTemplateChosen_bodyTrimmedWithOrganisation()
    {
        Form form(std::nullopt);
        QVERIFY(form.dialog->titleView()->text() == "New tag");
        QCOMPARE(form.dialog->submitButton()->text(), QStringLiteral("Create tag"));
        // The template list loads asynchronously, so the case waits until the dialog swaps its
        // template view to the combo box.
        QTRY_COMPARE(form.dialog->templateView(), form.dialog->templateBox());
        QCOMPARE(form.dialog->templateBox()->count(), 2);
        QCOMPARE(form.dialog->templateBox()->currentText(), QStringLiteral("Cold chain"));
        QCOMPARE(form.state().templateId(), QStringLiteral("tpl-1"));
        form.type(TagField::name, "  Cold 7 ");
        form.type(TagField::epcid, " E-7 ");
        // Saving is asynchronous, so the click is followed by a wait for the dialog to be
        // accepted.
        form.dialog->submitButton()->click();
        QTRY_COMPARE(form.dialog->result(), int(QDialog::Accepted));
        // The create body holds trimmed texts, the chosen template id, enabled true and the
        // organisation id; empty optional fields are not sent.
        QCOMPARE(form.saves(), QStringList{R"(POST o1/ {"name":"Cold 7","epcid":"E-7",)"
                                           R"("tag_template_id":"tpl-1","enabled":true,)"
                                           R"("organisation_id":"o1"})"});
    }

    // Covers the empty list, a failed load and a refused load; for the list, even a 403 shows the
    // server's own detail.
    void create_withoutTemplates_requiresOne_data()
    {
        QTest::addColumn<FakeAnswer>("templates");
        QTest::addColumn<QString>("shown");
        QTest::newRow("none exist")
            << FakeAnswer::json(200, "[]") << "No tag templates exist. Create one first.";
        QTest::newRow("list fails")
            << FakeAnswer::json(500, R"({"detail": "Catalog down"})") << "Catalog down";
        // A list load shows the server's words, also for a refusal.
        QTest::newRow("list refused")
            << FakeAnswer::json(403, R"({"detail": "No catalog"})") << "No catalog";
    }
    void create_withoutTemplates_requiresOne()
    {
        QFETCH(FakeAnswer, templates);
        QFETCH(QString, shown);
        Form form(std::nullopt, templates);
        QTRY_COMPARE(form.dialog->templateMessage()->text(), shown);
        // Without templates, the template view becomes the message label instead of the combo box.
        QCOMPARE(form.dialog->templateView(), form.dialog->templateMessage());
        form.type(TagField::name, "Cold 7");
        form.type(TagField::epcid, "E-7");
        form.dialog->submitButton()->click();
        // Submit is refused before any request: the error view asks for a template, the dialog
        // stays open and the form is not busy.
        QTRY_COMPARE(form.dialog->errorView()->text(),
                     QStringLiteral("A tag template is required."));
        QVERIFY(form.dialog->isVisible());
        QVERIFY(!form.state().busy());
        QVERIFY(form.saves().isEmpty());
    }

    void submit_invalidFields_showMessagesAndSendNothing()
    {
        Form form(stored("plain"));
        form.type(TagField::name, "  ");
        form.type(TagField::epcid, "");
        form.type(TagField::maxThreshold, "warm");
        form.dialog->submitButton()->click();
        // Each invalid field gets its own message at once on submit, while the untouched min field
        // at 299 stays without one.
        QCOMPARE(form.dialog->fieldMessage(form.dialog->field(TagField::name)),
                 PatternTexts::nameRequired);
        QCOMPARE(form.dialog->fieldMessage(form.dialog->field(TagField::epcid)),
                 QStringLiteral("EPC is required"));
        QCOMPARE(form.dialog->fieldMessage(form.dialog->field(TagField::maxThreshold)),
                 PatternTexts::invalidNumber);
        QCOMPARE(form.dialog->fieldMessage(form.dialog->field(TagField::minThreshold)), QString());
        // Gives a wrongly sent request 50 ms to be recorded before the check that nothing was
        // saved.
        QTest::qWait(50);
        QVERIFY(form.saves().isEmpty());
        QVERIFY(form.dialog->isVisible());
    }

    void edit_unchanged_sendsEmptyBodyAndCloses()
    {
        Form form(stored("plain"));
        QCOMPARE(form.dialog->titleView()->text(), QStringLiteral("Edit tag"));
        QCOMPARE(form.dialog->submitButton()->text(), QStringLiteral("Save changes"));
        // The edit form has no template view at all.
        QVERIFY(!form.dialog->templateView());
        form.dialog->submitButton()->click();
        QTRY_COMPARE(form.dialog->result(), int(QDialog::Accepted));
        // An unchanged edit form still sends a PUT, with an empty body, and the dialog closes as
        // accepted.
        QCOMPARE(form.saves(), QStringList{"PUT o1/t1 {}"});
        // The edit form never asks for templates.
        for (const RecordedRequest &r : form.f.session.server.requests())
            QVERIFY(!r.path.contains("tag-templates"));
    }

    void edit_notesAndStateFromTheWidgets()
    {
        Form form(stored("plain"));
        auto *notes = qobject_cast<QPlainTextEdit *>(form.dialog->field(TagField::notes));
        QVERIFY(notes);
        // Notes typed in the plain text widget are trimmed on both sides, newline included, before
        // they are sent.
        notes->setPlainText(" Moved \n");
        const int ready = form.dialog->stateBox()->findText("READY");
        form.dialog->stateBox()->setCurrentIndex(ready);
        // setCurrentIndex does not emit activated, which Qt emits only for a user's choice, so the
        // signal is emitted by hand as a user pick would.
        Q_EMIT form.dialog->stateBox()->activated(ready);
        form.dialog->submitButton()->click();
        // In the body, state comes before notes, whatever order the changes were made in.
        QTRY_COMPARE(form.saves(), QStringList{R"(PUT o1/t1 {"state":"READY","notes":"Moved"})"});
    }

    void save_refused_showsPermissionAndStaysOpen()
    {
        Form form(stored("plain"));
        // Registering the PUT route again replaces the 200 answer from the constructor with a 403.
        form.f.session.server.on("PUT", "/api/v1/organizations/o1/tags/t1",
                                 FakeAnswer::json(403, R"({"detail": "Read-only"})"));
        form.type(TagField::name, "Renamed");
        form.dialog->submitButton()->click();
        // A refused save shows the fixed permission text, not the server's "Read-only", unlike the
        // refused template list above.
        QTRY_COMPARE(form.dialog->errorView()->text(), PatternTexts::permission);
        QVERIFY(form.dialog->isVisible());
        // After the refusal the form can be submitted again, and the typed name is kept.
        QVERIFY(form.dialog->submitButton()->isEnabled());
        QCOMPARE(qobject_cast<QLineEdit *>(form.dialog->field(TagField::name))->text(),
                 QStringLiteral("Renamed"));
    }

    void screenshots()
    {
        const QString dir = QStringLiteral(VELT_TEST_BINARY_DIR "/screenshots");
        QDir().mkpath(dir);
        Form edit(stored("plain"));
        // An invalid minimum is submitted first, so the picture shows a field message.
        edit.type(TagField::minThreshold, "cold");
        edit.dialog->submitButton()->click();
        QTest::qWait(20);
        // Even with a message shown, the edit dialog must fit within 640 pixels of height.
        QVERIFY(edit.dialog->height() <= 640);
        QVERIFY(edit.dialog->grab().toImage().save(dir + "/tag_form_edit.png"));
        // The create dialog is captured only after its templates have loaded.
        Form create(std::nullopt);
        QTRY_COMPARE(create.dialog->templateView(), create.dialog->templateBox());
        QTest::qWait(20);
        QVERIFY(create.dialog->grab().toImage().save(dir + "/tag_form_new.png"));
    }

    void submit_withoutOrganisation_sendsNothing()
    {
        Form form(stored("plain"));
        // Bootstrapping again with an empty organisation list leaves the session with no current
        // organisation.
        form.f.session.server.on("GET", "/api/v1/organisations/", FakeAnswer::json(200, "[]"));
        form.f.session.run(form.f.session.state->bootstrap());
        QVERIFY(!form.f.session.state->currentOrganisation());
        form.dialog->submitButton()->click();
        // The refusal is shown at once, so QCOMPARE is used rather than QTRY_COMPARE.
        QCOMPARE(form.dialog->errorView()->text(), PatternTexts::noOrganisation);
        QTest::qWait(50);
        QVERIFY(form.saves().isEmpty());
    }

private:
    // Lives for the whole run, so the theme applied in initTestCase stays in force.
    ThemeController themes;
};

// QTEST_MAIN builds a full application object, which the dialog widgets need.
QTEST_MAIN(TagFormTest)
#include "tag_form_test.moc"
