/*
 * Checks the form-dialog state: how it computes a minimal update body and how it submits through a
 * session. A small subclass sends its fields either as a POST of every field for a new record or
 * as a PUT of only the changed members for an existing one. Requests go to a fake server through a
 * session fixture that stores a session and is bootstrapped before each form is built. The tests
 * check that busy is true during a submit and false after, that saved fires only on success, and
 * that failures stay in the form as action-kind text. A form scoped to the organisation must send
 * nothing when no organisation is selected.
 */
#include <QSignalSpy>
#include <QTest>

#include "state/error_words.h"
#include "state/form_state.h"
#include "support/session_fixture.h"

namespace {

// A form of a named record of the current organisation, sending `fields` as its values.
class ItemFormState : public FormDialogState
{
public:
    // Edit mode is chosen by whether a record is given; the record is kept so that its id and old
    // values can build the update.
    ItemFormState(AppState &session, std::optional<Json> record, Scope scope = Scope::organisation)
        : FormDialogState(session, record.has_value(), scope), record_(std::move(record))
    {
    }
    // The values to send, set by each test before submit.
    Json fields = Json::object();

protected:
    // Both branches discard the reply body, so the returned future only signals completion or
    // failure.
    Future<void> send(const ApiClient &api, const QString &org) override
    {
        const QString base =
            QStringLiteral("/organizations/") + ApiClient::segment(org) + QStringLiteral("/items/");
        if (!isEdit())
            return api.post(base, fields).map([](const Reply &) {});
        // The id passes through textForm, and both the number 9 and the string "9" reach /items/9,
        // as the two edit tests show.
        return api
            .put(base + ApiClient::segment(textForm((*record_)["id"])),
                 changedMembers(*record_, fields))
            .map([](const Reply &) {});
    }

private:
    std::optional<Json> record_;
};

Json parse(const char *text)
{
    return Json::parse(text);
}

} // namespace

class FormStateTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A key is sent only when its edited value differs from the original, and keys missing from
    // the edited object are not sent. A null counts as a change only when the original held a
    // value. Numbers compare by value, so 7 and 7.0 match, and the output follows the edited
    // object's key order.
    void changedMembers_onlyWhatDiffers_data()
    {
        QTest::addColumn<QString>("original");
        QTest::addColumn<QString>("edited");
        QTest::addColumn<QString>("body");
        QTest::newRow("unchanged") << R"({"name": "A", "unit": "C"})"
                                   << R"({"name": "A"})"
                                   << "{}";
        QTest::newRow("one changed") << R"({"name": "A", "unit": "C"})"
                                     << R"({"name": "B", "unit": "C"})"
                                     << R"({"name":"B"})";
        QTest::newRow("cleared is null") << R"({"name": "A", "unit": "C"})"
                                         << R"({"name": "A", "unit": null})"
                                         << R"({"unit":null})";
        QTest::newRow("absent and still empty") << R"({"name": "A"})"
                                                << R"({"name": "A", "unit": null})"
                                                << "{}";
        QTest::newRow("newly given") << R"({"name": "A"})"
                                     << R"({"unit": "F"})"
                                     << R"({"unit":"F"})";
        QTest::newRow("edited order") << R"({"a": 1, "b": 2})"
                                      << R"({"b": 3, "a": 4})"
                                      << R"({"b":3,"a":4})";
        QTest::newRow("same number") << R"({"max": 7})"
                                     << R"({"max": 7.0})"
                                     << "{}";
        QTest::newRow("flag flipped") << R"({"on": true})"
                                      << R"({"on": false})"
                                      << R"({"on":false})";
    }
    void changedMembers_onlyWhatDiffers()
    {
        QFETCH(QString, original);
        QFETCH(QString, edited);
        QFETCH(QString, body);
        const Json out =
            changedMembers(Json::parse(original.toStdString()), Json::parse(edited.toStdString()));
        QCOMPARE(QString::fromStdString(out.dump()), body);
    }

    void edit_sendsChangedKeysOnly_andSaves()
    {
        SessionFixture s;
        s.storeSession();
        QVERIFY(s.run(s.state->bootstrap()).ok());
        s.server.on("PUT", "/api/v1/organizations/o1/items/9", FakeAnswer::json(200, "{}"));
        // Name stays "Old", unit goes from "C" to null and min from 1 to 2, so the body must be
        // {"unit":null,"min":2}.
        ItemFormState form(*s.state, parse(R"({"id": 9, "name": "Old", "unit": "C", "min": 1})"));
        form.fields = parse(R"({"name": "Old", "unit": null, "min": 2})");
        QSignalSpy saved(&form, &FormDialogState::saved);
        form.submit();
        // busy is already true straight after submit, before the reply, and it is false again by
        // the time saved fires.
        QVERIFY(form.busy());
        QTRY_COMPARE(saved.size(), 1);
        QVERIFY(!form.busy());
        QVERIFY(!form.error());
        QCOMPARE(s.server.lastRequest().method, "PUT");
        QCOMPARE(s.server.lastRequest().body, R"({"unit":null,"min":2})");
    }

    void edit_withoutChanges_stillSendsAnEmptyBody()
    {
        SessionFixture s;
        s.storeSession();
        QVERIFY(s.run(s.state->bootstrap()).ok());
        s.server.on("PUT", "/api/v1/organizations/o1/items/9", FakeAnswer::json(200, "{}"));
        ItemFormState form(*s.state, parse(R"({"id": "9", "name": "Same"})"));
        form.fields = parse(R"({"name": "Same"})");
        QSignalSpy saved(&form, &FormDialogState::saved);
        form.submit();
        QTRY_COMPARE(saved.size(), 1);
        // Even with nothing changed, a PUT is still made, carrying an empty object.
        QCOMPARE(s.server.lastRequest().body, "{}");
    }

    void failure_staysInTheForm_inActionWords_data()
    {
        QTest::addColumn<FakeAnswer>("answer");
        QTest::addColumn<QString>("error");
        QTest::newRow("403") << FakeAnswer::json(403, R"({"detail": "Forbidden"})")
                             << PatternTexts::permission;
        QTest::newRow("422") << FakeAnswer::json(422, R"({"detail": "Value taken"})")
                             << "Value taken";
        // A non-JSON reply must still leave an error in the form, but its text is not pinned; the
        // empty expected string skips the comparison.
        QTest::newRow("not json") << FakeAnswer::text(500, "text/html", "<h1>oops</h1>") << "";
    }
    void failure_staysInTheForm_inActionWords()
    {
        QFETCH(FakeAnswer, answer);
        QFETCH(QString, error);
        SessionFixture s;
        s.storeSession();
        QVERIFY(s.run(s.state->bootstrap()).ok());
        s.server.on("POST", "/api/v1/organizations/o1/items/", answer);
        ItemFormState form(*s.state, std::nullopt);
        form.fields = parse(R"({"name": "New"})");
        QSignalSpy saved(&form, &FormDialogState::saved);
        form.submit();
        QTRY_VERIFY(!form.busy());
        QCOMPARE(saved.size(), 0);
        QVERIFY(form.error());
        if (!error.isEmpty())
            QCOMPARE(*form.error(), error);
        // The POST for a new record carries every field as given.
        QCOMPARE(s.server.lastRequest().body, R"({"name":"New"})");
    }

    // Bootstrapping against an empty organisation list leaves none selected.
    void organisationRecord_withoutOrganisation_sendsNothing()
    {
        SessionFixture s;
        s.server.on("GET", "/api/v1/organisations/", FakeAnswer::json(200, "[]"));
        s.storeSession();
        QVERIFY(s.run(s.state->bootstrap()).ok());
        const qsizetype before = s.server.requests().size();
        ItemFormState form(*s.state, std::nullopt);
        form.submit();
        // The submit fails at once: busy never turns true and the error is set synchronously,
        // before any event loop turn.
        QVERIFY(!form.busy());
        QCOMPARE(form.error(), std::optional<QString>(QStringLiteral("No organisation selected.")));
        // A short wait gives any queued request a chance to reach the fake server before the
        // request count is compared.
        QTest::qWait(20);
        QCOMPARE(s.server.requests().size(), before);
    }
};

QTEST_GUILESS_MAIN(FormStateTest)
#include "form_state_test.moc"
