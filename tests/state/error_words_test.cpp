/*
 * Checks how failures become user-facing text for three kinds of context, along with the fixed
 * sentences and input validators that sit beside them. A data-driven table pairs each ErrorWords
 * kind with a failure and the exact text errorWords must return; a failure is an API error with an
 * HTTP status, a timeout or a malformed reply. Other tests pin the permission sentence and the
 * deletion prompts built from a count and a noun. The rest cover the number and required-name
 * validators, which return a message only for invalid input.
 */
#include <QTest>

#include "api/failures.h"
#include "state/error_words.h"
#include "state/validators.h"

// Registering both types lets them be QTest data columns, which QFETCH needs.
Q_DECLARE_METATYPE(ErrorWords)
Q_DECLARE_METATYPE(std::exception_ptr)

namespace {
// Wraps an API error in an exception_ptr, the form errorWords takes, so that table rows can be
// built inline.
std::exception_ptr api(int status, const QString &detail)
{
    return std::make_exception_ptr(ApiException(status, detail));
}
} // namespace

class ErrorWordsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void errorWords_byKindAndFailure_data()
    {
        QTest::addColumn<ErrorWords>("kind");
        QTest::addColumn<std::exception_ptr>("failure");
        QTest::addColumn<QString>("expected");
        const QString denied = QStringLiteral("Not enough privileges");
        const QString missing = QStringLiteral("Not Found");
        const QString conflict = QStringLiteral("SKU already exists");
        const QString late = QStringLiteral("The server did not answer in time");
        const auto timeout = std::make_exception_ptr(TimeoutError(late));
        const auto malformed = std::make_exception_ptr(FormatError(QStringLiteral("Bad JSON")));

        // For action, a 403's detail is replaced by the permission sentence, while 404 and 409
        // show the server's own detail.
        QTest::newRow("action 403")
            << ErrorWords::action << api(403, denied) << PatternTexts::permission;
        QTest::newRow("action 404") << ErrorWords::action << api(404, missing) << missing;
        QTest::newRow("action 409") << ErrorWords::action << api(409, conflict) << conflict;
        QTest::newRow("action timeout") << ErrorWords::action << timeout << late;
        // load, unlike action, shows the 403 detail as sent, and a malformed reply's message is
        // shown as is.
        QTest::newRow("load 403 shows detail") << ErrorWords::load << api(403, denied) << denied;
        QTest::newRow("load 404") << ErrorWords::load << api(404, missing) << missing;
        QTest::newRow("load malformed") << ErrorWords::load << malformed << "Bad JSON";
        // toolLoad replaces both 403 and 404 with fixed sentences but passes a 500's detail
        // through; timeouts show their own message in every kind tested.
        QTest::newRow("tool 403") << ErrorWords::toolLoad << api(403, denied)
                                  << PatternTexts::permission;
        QTest::newRow("tool 404") << ErrorWords::toolLoad << api(404, missing)
                                  << "Not available on this server.";
        QTest::newRow("tool 500") << ErrorWords::toolLoad << api(500, "Request failed (500)")
                                  << "Request failed (500)";
        QTest::newRow("tool timeout") << ErrorWords::toolLoad << timeout << late;
    }
    void errorWords_byKindAndFailure()
    {
        QFETCH(ErrorWords, kind);
        QFETCH(std::exception_ptr, failure);
        QFETCH(QString, expected);
        QCOMPARE(errorWords(kind, failure), expected);
    }

    void permissionText_isTheHouseSentence()
    {
        QCOMPARE(PatternTexts::permission,
                 "You don't have permission for this action on this server (demo visitors are "
                 "read-only).");
    }

    void deletionTexts_nameCountsAndNouns()
    {
        // The count and noun are inserted verbatim, so the caller chooses the plural form, e.g.
        // "SKU(s)".
        QCOMPARE(PatternTexts::bulkDeleteFailed(2, QStringLiteral("SKU(s)")),
                 "Failed to delete 2 SKU(s).");
        QCOMPARE(PatternTexts::bulkDeleteTitle(3, QStringLiteral("record(s)")),
                 "Delete 3 record(s)");
        QCOMPARE(PatternTexts::bulkDeleteQuestion(3, QStringLiteral("DPP record(s)")),
                 "Delete the 3 selected DPP record(s)? This cannot be undone.");
        // A label holding %1 stays as typed.
        QCOMPARE(PatternTexts::singleDeleteQuestion(QStringLiteral("ACME %1")),
                 "Delete \"ACME %1\"? This cannot be undone.");
    }

    // Blank or white-space-only input is valid because the number is optional. Otherwise only a
    // finite number written with a point passes, so decimal commas, group separators, nan and inf
    // are all rejected.
    void optionalNumber_rules_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::newRow("blank") << "" << true;
        QTest::newRow("white space") << "  \t" << true;
        QTest::newRow("decimal") << "21.5" << true;
        QTest::newRow("negative") << "-3" << true;
        QTest::newRow("exponent") << "1e3" << true;
        QTest::newRow("blanks around") << "  7.25 " << true;
        QTest::newRow("decimal comma") << "21,5" << false;
        QTest::newRow("group separator") << "1,000" << false;
        QTest::newRow("word") << "warm" << false;
        QTest::newRow("two points") << "1.2.3" << false;
        QTest::newRow("not a number") << "nan" << false;
        QTest::newRow("infinite") << "inf" << false;
    }
    void optionalNumber_rules()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        const std::optional<QString> message = optionalNumber(text);
        // Valid means no message at all, and any message must be exactly "Invalid number".
        QCOMPARE(!message.has_value(), valid);
        if (message)
            QCOMPARE(*message, "Invalid number");
    }

    void parseOptionalNumber_readsTrimmedValue()
    {
        // Parsing trims blanks and accepts exponent notation, so "1e3" gives 1000. Blank and
        // invalid text both give nullopt, whereas the validator accepts blank text.
        QCOMPARE(parseOptionalNumber(QStringLiteral(" -2.5 ")), std::optional<double>(-2.5));
        QCOMPARE(parseOptionalNumber(QStringLiteral("1e3")), std::optional<double>(1000));
        QVERIFY(!parseOptionalNumber(QStringLiteral("  ")));
        QVERIFY(!parseOptionalNumber(QStringLiteral("2,5")));
    }

    // Text made only of blanks counts as missing, while blanks around an actual name are accepted.
    void nameRequired_rejectsBlank_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::newRow("empty") << "" << false;
        QTest::newRow("blanks") << "   " << false;
        QTest::newRow("name") << "Cold room" << true;
        QTest::newRow("name with blanks") << "  A " << true;
    }
    void nameRequired_rejectsBlank()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        const std::optional<QString> message = nameRequired(text);
        QCOMPARE(!message.has_value(), valid);
        if (message)
            QCOMPARE(*message, "Name is required");
    }
};

QTEST_GUILESS_MAIN(ErrorWordsTest)
#include "error_words_test.moc"
