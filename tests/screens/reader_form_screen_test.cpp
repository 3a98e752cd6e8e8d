/*
 * Drives ReaderFormDialog, the modal form that creates or edits a reader, against a fake server.
 * FormFixture bootstraps a session with POST and PUT routes already answering, clears the recorded
 * requests and shows a host window. open() creates each dialog as the host's child. Tests fill
 * fields, click submit, then check the last recorded request or the messages the dialog shows.
 */
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include "screens/reader_form_screen.h"
#include "state/error_words.h"
#include "support/session_fixture.h"
#include "theme/theme_controller.h"

namespace {

// host is declared after session, so it is destroyed first, and Qt deletes any dialog still
// parented to it before the state the dialog refers to goes away.
struct FormFixture
{
    SessionFixture session;
    QWidget host;

    // Create answers 201 with a new id and an edit of r1 answers 200. Both routes stay in place
    // after clear(), which only resets the recorded requests.
    explicit FormFixture(bool withOrganisation = true)
    {
        session.server.on("POST", "/api/v1/readers/",
                          FakeAnswer::json(201, R"({"id": "new", "name": "x"})"));
        session.server.on("PUT", "/api/v1/readers/r1", FakeAnswer::json(200, R"({"id": "r1"})"));
        if (!withOrganisation)
            session.server.on("GET", "/api/v1/organisations/", FakeAnswer::json(200, "[]"));
        session.storeSession();
        if (!session.run(session.state->bootstrap()).ok())
            qFatal("bootstrap failed");
        session.server.clear();
        host.resize(800, 700);
        host.show();
    }

    // WA_DeleteOnClose makes the dialog free itself once closed, so callers never delete the
    // returned pointer. QDialog::open() shows it window-modal and returns at once, leaving the
    // event loop to the test.
    ReaderFormDialog *open(const std::optional<Reader> &reader)
    {
        auto *dialog = new ReaderFormDialog(*session.state, reader, &host);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->open();
        return dialog;
    }
    // Body of the most recent request as text, compared against compact JSON strings.
    QString sentBody() const { return QString::fromUtf8(session.server.lastRequest().body); }
};

Reader readerFrom(const char *json)
{
    return Reader::fromJson(Json::parse(json));
}

} // namespace

class ReaderFormScreenTest : public QObject
{
    Q_OBJECT

    ThemeController theme_;

private Q_SLOTS:
    void initTestCase() { theme_.apply(ThemeMode::dark, false); }

    // A new form shows its placeholders and defaults. Submit POSTs the seven reader keys with the
    // name trimmed, plus organisation_id from the session; the submit button is disabled while the
    // request runs, and accepted fires once. Index 2 of the role box is COLLECTOR, and activated
    // is emitted by hand because setCurrentIndex does not emit it.
    void create_postsSevenKeysAndOrganisation()
    {
        FormFixture f;
        ReaderFormDialog *d = f.open(std::nullopt);
        QCOMPARE(d->titleView()->text(), QStringLiteral("New reader"));
        QCOMPARE(d->submitButton()->text(), QStringLiteral("Create reader"));
        QCOMPARE(d->nameField()->placeholderText(), QStringLiteral("Reader name"));
        QCOMPARE(d->macField()->placeholderText(), QStringLiteral("00:11:22:33:44:55 (optional)"));
        QCOMPARE(d->latField()->placeholderText(), QStringLiteral("0.0"));
        QCOMPARE(d->latField()->text(), QStringLiteral("0"));
        QCOMPARE(d->modelBox()->currentText(), QStringLiteral("FX7500"));
        QCOMPARE(d->roleBox()->currentText(), QStringLiteral("INITIALIZER"));
        QCOMPARE(d->stateBox()->currentText(), QStringLiteral("STANDBY"));

        QSignalSpy accepted(d, &QDialog::accepted);
        QTest::keyClicks(d->nameField(), QStringLiteral(" Dock 4 "));
        d->roleBox()->setCurrentIndex(2);
        Q_EMIT d->roleBox()->activated(2);
        d->submitButton()->click();
        QVERIFY(!d->submitButton()->isEnabled());
        QTRY_COMPARE(accepted.size(), 1);
        QCOMPARE(f.session.server.lastRequest().method, QByteArray("POST"));
        QCOMPARE(f.session.server.lastRequest().path, QByteArray("/api/v1/readers/"));
        QCOMPARE(f.sentBody(),
                 QStringLiteral(R"({"name":"Dock 4","device_model":"FX7500","role":"COLLECTOR",)"
                                R"("desired_state":"STANDBY","mac_address":null,"lat":0.0,)"
                                R"("lon":0.0,"organisation_id":"o1"})"));
    }

    // An edited reader whose model and role are not among the choices shows the defaults.
    // Submitting without changes PUTs the full body, defaults included and with no
    // organisation_id, and lat 0 shows as '0.0'.
    void unchangedEdit_putsWholeBody_withDefaultsForUnknownChoices()
    {
        FormFixture f;
        ReaderFormDialog *d = f.open(readerFrom(
            R"({"id": "r1", "name": "Dock", "device_model": "ZX", "role": "",
                "desired_state": "ERROR", "mac_address": "AA:BB", "lat": 0, "lon": 45.5017})"));
        QCOMPARE(d->titleView()->text(), QStringLiteral("Edit reader"));
        QCOMPARE(d->submitButton()->text(), QStringLiteral("Save changes"));
        QCOMPARE(d->latField()->text(), QStringLiteral("0.0"));
        QCOMPARE(d->lonField()->text(), QStringLiteral("45.5017"));
        QCOMPARE(d->modelBox()->currentText(), QStringLiteral("FX7500"));
        QCOMPARE(d->roleBox()->currentText(), QStringLiteral("INITIALIZER"));
        QSignalSpy accepted(d, &QDialog::accepted);
        d->submitButton()->click();
        QTRY_COMPARE(accepted.size(), 1);
        QCOMPARE(f.session.server.lastRequest().method, QByteArray("PUT"));
        QCOMPARE(f.session.server.lastRequest().path, QByteArray("/api/v1/readers/r1"));
        QCOMPARE(f.sentBody(),
                 QStringLiteral(R"({"name":"Dock","device_model":"FX7500","role":"INITIALIZER",)"
                                R"("desired_state":"ERROR","mac_address":"AA:BB","lat":0.0,)"
                                R"("lon":45.5017})"));
    }

    // messages holds the name, latitude and longitude messages in that order, with an empty string
    // meaning none; each row breaks exactly one field.
    void invalidFields_showMessages_sendNothing_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("lat");
        QTest::addColumn<QString>("lon");
        QTest::addColumn<QStringList>("messages"); // name, lat, lon
        QTest::newRow("blank name") << "   "
                                    << "0"
                                    << "0" << QStringList{"Name is required", "", ""};
        QTest::newRow("blank latitude") << "A"
                                        << "  "
                                        << "0" << QStringList{"", "Required", ""};
        QTest::newRow("letters") << "A"
                                 << "1"
                                 << "east" << QStringList{"", "", "Invalid number"};
    }
    // Submit validates every field before any request. The 50 ms wait gives a wrongly sent request
    // time to show up before asserting there was none, and the dialog must still be open.
    void invalidFields_showMessages_sendNothing()
    {
        QFETCH(QString, name);
        QFETCH(QString, lat);
        QFETCH(QString, lon);
        QFETCH(QStringList, messages);
        FormFixture f;
        ReaderFormDialog *d = f.open(std::nullopt);
        d->nameField()->setText(name);
        d->latField()->setText(lat);
        d->lonField()->setText(lon);
        d->submitButton()->click();
        QCOMPARE((QStringList{d->fieldMessage(d->nameField()), d->fieldMessage(d->latField()),
                              d->fieldMessage(d->lonField())}),
                 messages);
        QTest::qWait(50);
        QVERIFY(f.session.server.requests().isEmpty());
        QVERIFY(d->isVisible());
    }

    // A padded latitude passes validation and is sent as the number 12.5, and a blank MAC is sent
    // as null, the same rules body() follows.
    void paddedNumber_isValid_sentAsNumber()
    {
        FormFixture f;
        ReaderFormDialog *d = f.open(std::nullopt);
        d->nameField()->setText(QStringLiteral("A"));
        d->latField()->setText(QStringLiteral(" 12.5 "));
        d->macField()->setText(QStringLiteral("  "));
        d->submitButton()->click();
        QTRY_COMPARE(f.session.server.requests().size(), 1);
        const Json body = Json::parse(f.sentBody().toStdString());
        QCOMPARE(body["lat"].get<double>(), 12.5);
        QVERIFY(body["mac_address"].is_null());
    }

    // A 403 shows the shared permission text rather than the server's detail. The dialog stays
    // open with submit enabled again and the typed name kept, so the user can submit again.
    void refused_showsPermissionText_staysOpen()
    {
        FormFixture f;
        f.session.server.on("POST", "/api/v1/readers/",
                            FakeAnswer::json(403, R"({"detail": "Demo"})"));
        ReaderFormDialog *d = f.open(std::nullopt);
        d->nameField()->setText(QStringLiteral("A"));
        d->submitButton()->click();
        QTRY_VERIFY(d->errorView()->isVisible());
        QCOMPARE(d->errorView()->text(), PatternTexts::permission);
        QVERIFY(d->isVisible());
        QVERIFY(d->submitButton()->isEnabled());
        QCOMPARE(d->nameField()->text(), QStringLiteral("A"));
    }

    // Without an organisation, submit reports the no-organisation text at once, with no wait,
    // never turns busy and sends no request.
    void noOrganisation_saysSo_sendsNothing()
    {
        FormFixture f(false);
        ReaderFormDialog *d = f.open(std::nullopt);
        d->nameField()->setText(QStringLiteral("A"));
        d->submitButton()->click();
        QCOMPARE(d->errorView()->text(), PatternTexts::noOrganisation);
        QVERIFY(!d->formState()->busy());
        QTest::qWait(50);
        QVERIFY(f.session.server.requests().isEmpty());
    }
};

// QTEST_MAIN supplies the QApplication the dialogs and the host window need.
QTEST_MAIN(ReaderFormScreenTest)
#include "reader_form_screen_test.moc"
