/*
 * Tests textForm, which turns any JSON value into display text, and indentedJson. Strings lose
 * their quotes, floats keep a decimal point or exponent, and objects keep their key order.
 */
#include <QTest>

#include "models/json.h"

class JsonTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void textForm_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("expected");
        QTest::newRow("text") << R"("abc")"
                              << "abc";
        QTest::newRow("integer") << "7"
                                 << "7";
        QTest::newRow("negative integer") << "-12"
                                          << "-12";
        QTest::newRow("float whole") << "7.0"
                                     << "7.0";
        QTest::newRow("float fraction") << "2.5"
                                        << "2.5";
        // A float stays marked as a float: 1e3 prints as 1000.0, while very small or large values
        // keep exponent form.
        QTest::newRow("float exponent") << "1e3"
                                        << "1000.0";
        QTest::newRow("tiny") << "1.5e-7"
                              << "1.5e-7";
        QTest::newRow("huge") << "1e21"
                              << "1e+21";
        QTest::newRow("shortest") << "0.1"
                                  << "0.1";
        QTest::newRow("true") << "true"
                              << "true";
        QTest::newRow("false") << "false"
                               << "false";
        QTest::newRow("null") << "null"
                              << "null";
        // Containers print compact, with keys in their parsed order rather than sorted.
        QTest::newRow("object keeps order") << R"({"b":1, "a":[true]})"
                                            << R"({"b":1,"a":[true]})";
    }
    void textForm()
    {
        QFETCH(QString, json);
        QFETCH(QString, expected);
        QCOMPARE(::textForm(Json::parse(json.toStdString())), expected);
    }

    // A missing value prints as the text null.
    void textForm_missing_isNull() { QCOMPARE(::textForm(nullptr), QStringLiteral("null")); }

    void indentedJson_twoSpacesInOrder()
    {
        auto j = Json::parse(R"({"z":1,"a":{"k":"v"}})");
        // Two-space indentation, with the key z staying ahead of a.
        QCOMPARE(QString::fromStdString(indentedJson(j)),
                 QStringLiteral("{\n  \"z\": 1,\n  \"a\": {\n    \"k\": \"v\"\n  }\n}"));
    }
};

QTEST_GUILESS_MAIN(JsonTest)
#include "json_test.moc"
