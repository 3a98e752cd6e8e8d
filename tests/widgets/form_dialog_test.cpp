/*
 * Tests FormDialog around a small FormDialogState subclass that posts one name field. The fixture
 * bootstraps a session and adds two validated text fields, and a name edit is copied into the
 * state as the user types. Submitting runs the validators first; only when they pass does the
 * state send, go busy and disable both buttons and Escape. Success accepts the dialog, a server
 * error is shown as plain text while the dialog stays open, and cancel rejects it.
 */
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include "state/form_state.h"
#include "state/validators.h"
#include "support/session_fixture.h"
#include "theme/theme_controller.h"
#include "widgets/form_dialog.h"

namespace {

// Sends the name field to a record of no organisation.
class NameFormState : public FormDialogState
{
public:
    // Scope::global means the record belongs to no organisation. send() ignores its string
    // argument, posts {"name": ...} to "/things/" and maps the reply to void.
    NameFormState(AppState &session, bool edit) : FormDialogState(session, edit, Scope::global) {}
    QString name;

protected:
    Future<void> send(const ApiClient &api, const QString &) override
    {
        Json body = Json::object();
        body["name"] = toStd(name);
        return api.post(QStringLiteral("/things/"), body).map([](const Reply &) {});
    }
};

struct DialogFixture
{
    SessionFixture session;
    // state and dialog start null and are set in the constructor. The two line edits are created
    // without a parent and handed to the dialog by addTextField.
    NameFormState *state = nullptr;
    QWidget screen;
    FormDialog *dialog = nullptr;
    QLineEdit *name = new QLineEdit;
    QLineEdit *threshold = new QLineEdit;

    explicit DialogFixture(bool edit = false)
    {
        session.storeSession();
        if (!session.run(session.state->bootstrap()).ok())
            qFatal("bootstrap failed");
        state = new NameFormState(*session.state, edit);
        dialog = new FormDialog(state, QStringLiteral("reader"), &screen);
        // The name field must not be blank, and the threshold may be empty but otherwise must
        // parse as a number.
        dialog->addTextField(QStringLiteral("Name"), name, nameRequired);
        dialog->addTextField(QStringLiteral("Max threshold"), threshold, optionalNumber);
        // textEdited fires for typed input but not for setText, so QTest::keyClicks updates
        // state->name. The connection uses state as its context, so it ends when the state is
        // destroyed.
        QObject::connect(name, &QLineEdit::textEdited, state,
                         [s = state](const QString &t) { s->name = t; });
        screen.show();
        // open() shows the dialog modally without a nested event loop, so the constructor returns
        // with the dialog on screen.
        dialog->open();
    }
};

} // namespace

class FormDialogTest : public QObject
{
    Q_OBJECT

    ThemeController theme_;

private Q_SLOTS:
    void initTestCase() { theme_.apply(ThemeMode::dark, false); }

    void texts_followCreateOrEdit()
    {
        DialogFixture create(false);
        QCOMPARE(create.dialog->titleView()->text(), "New reader");
        QCOMPARE(create.dialog->submitButton()->text(), "Create reader");
        QCOMPARE(create.dialog->cancelButton()->text(), "Cancel");
        DialogFixture edit(true);
        QCOMPARE(edit.dialog->titleView()->text(), "Edit reader");
        QCOMPARE(edit.dialog->submitButton()->text(), "Save changes");
        // The width cap is checked on the edit dialog only; both dialogs share the same fields.
        QVERIFY(edit.dialog->maximumWidth() <= 480);
        QVERIFY(create.dialog->isVisible()); // opened without a nested event loop
    }

    void invalidField_showsItsMessage_andSendsNothing()
    {
        DialogFixture f;
        const qsizetype before = f.session.server.requests().size();
        // Three spaces fail the name rule as blank, and "21,5" fails the number rule, so both
        // messages must appear together after one submit.
        QTest::keyClicks(f.name, QStringLiteral("   "));
        QTest::keyClicks(f.threshold, QStringLiteral("21,5"));
        QTest::mouseClick(f.dialog->submitButton(), Qt::LeftButton);
        QCOMPARE(f.dialog->fieldMessage(f.name), "Name is required");
        QCOMPARE(f.dialog->fieldMessage(f.threshold), "Invalid number");
        QVERIFY(!f.state->busy());
        // The short wait gives any request a chance to reach the fake server before the count is
        // compared.
        QTest::qWait(20);
        QCOMPARE(f.session.server.requests().size(), before);
    }

    void save_closesWithTrue()
    {
        DialogFixture f;
        // The 100 ms delay keeps the save in flight, so the busy state, the disabled buttons and
        // the ignored Escape can all be seen before the reply.
        f.session.server.on("POST", "/api/v1/things/", FakeAnswer::json(200, "{}").delayedBy(100));
        QSignalSpy accepted(f.dialog, &QDialog::accepted);
        QTest::keyClicks(f.name, QStringLiteral("Dock door"));
        QTest::mouseClick(f.dialog->submitButton(), Qt::LeftButton);
        QVERIFY(f.state->busy());
        QVERIFY(!f.dialog->submitButton()->isEnabled());
        QVERIFY(!f.dialog->cancelButton()->isEnabled());
        // Escape does not close a form that is saving.
        QTest::keyClick(f.dialog, Qt::Key_Escape);
        QVERIFY(f.dialog->isVisible());
        QTRY_COMPARE(accepted.size(), 1);
        QCOMPARE(f.dialog->result(), int(QDialog::Accepted));
        // The body must match byte for byte: compact JSON holding only the typed name.
        QCOMPARE(f.session.server.lastRequest().body, R"({"name":"Dock door"})");
    }

    void failure_showsTheErrorLineAndStays()
    {
        DialogFixture f;
        // The 409 reply's detail contains markup. The error view must show it literally, as plain
        // text.
        f.session.server.on("POST", "/api/v1/things/",
                            FakeAnswer::json(409, R"({"detail": "<b>Taken</b>"})"));
        QTest::keyClicks(f.name, QStringLiteral("Dock"));
        QTest::mouseClick(f.dialog->submitButton(), Qt::LeftButton);
        QTRY_VERIFY(!f.state->busy());
        QVERIFY(f.dialog->isVisible());
        QVERIFY(f.dialog->errorView()->isVisible());
        QCOMPARE(f.dialog->errorView()->text(), "<b>Taken</b>");
        QCOMPARE(f.dialog->errorView()->textFormat(), Qt::PlainText);
        // After the failure the form can be submitted again, and the button is back to its create
        // label rather than a busy one.
        QVERIFY(f.dialog->submitButton()->isEnabled());
        QCOMPARE(f.dialog->submitButton()->text(), "Create reader");
    }

    void cancel_closesWithFalse()
    {
        DialogFixture f;
        QSignalSpy rejected(f.dialog, &QDialog::rejected);
        QTest::mouseClick(f.dialog->cancelButton(), Qt::LeftButton);
        // The spy is read without waiting, so the cancel button must reject the dialog
        // synchronously.
        QCOMPARE(rejected.size(), 1);
        QVERIFY(!f.dialog->isVisible());
    }
};

QTEST_MAIN(FormDialogTest)
#include "form_dialog_test.moc"
