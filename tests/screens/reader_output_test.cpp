/*
 * Tests the three text forms built by readerOutput. pretty indents a parsed reply with two spaces
 * and keeps members in reply order. plainForm prints values without quotes and writes objects in
 * braces. renderInventory turns an inventory reply into a tag count followed by one line per tag,
 * and falls back to the indented reply when it finds no list. Data rows pair a raw reply string
 * with the exact expected text, and a separate case checks that the listing stops after fifty
 * tags.
 */
#include <QTest>

#include "screens/reader_output.h"

namespace {

// An empty string becomes an empty Reply instead of going to Json::parse, so the "empty body" rows
// test the no-reply path, which both pretty and renderInventory show as "null".
Reply parse(const char *text)
{
    if (!*text)
        return std::nullopt;
    return Json::parse(text);
}

// Inclusive at both ends and joined without a trailing newline, so lines(1, 3) gives "E1\nE2\nE3".
QString lines(int from, int to)
{
    QStringList out;
    for (int i = from; i <= to; ++i)
        out << QStringLiteral("E%1").arg(i);
    return out.join(QLatin1Char('\n'));
}

} // namespace

class ReaderOutputTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void pretty_data()
    {
        QTest::addColumn<QString>("reply");
        QTest::addColumn<QString>("shown");
        QTest::newRow("empty body is null") << ""
                                            << "null";
        // "zeta" stays ahead of "alpha", so keys are never sorted. Each array element gets its own
        // line one level deeper, and 2.5 keeps its fraction.
        QTest::newRow("members in reply order, two-space indent")
            << R"({"zeta": 1, "alpha": {"b": [1, 2.5], "a": null}})"
            << "{\n  \"zeta\": 1,\n  \"alpha\": {\n    \"b\": [\n      1,\n      2.5\n    ],\n"
               "    \"a\": null\n  }\n}";
        QTest::newRow("bare text") << R"("ok")"
                                   << "\"ok\"";
        QTest::newRow("empty object") << "{}"
                                      << "{}";
        QTest::newRow("non-ASCII kept") << R"({"ort": "Zürich"})"
                                        << "{\n  \"ort\": \"Zürich\"\n}";
    }
    void pretty()
    {
        QFETCH(QString, reply);
        QFETCH(QString, shown);
        QCOMPARE(readerOutput::pretty(parse(reply.toUtf8().constData())), shown);
    }

    void plainForm_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("shown");
        // Text loses its quotes here and at every nested depth, while null and booleans appear as
        // bare words.
        QTest::newRow("text unquoted") << R"("E2801160")"
                                       << "E2801160";
        QTest::newRow("integer") << "42"
                                 << "42";
        // A whole float keeps its ".0", so 2.0 and the integer 2 print differently.
        QTest::newRow("whole float") << "2.0"
                                     << "2.0";
        QTest::newRow("fraction") << "-3.25"
                                  << "-3.25";
        QTest::newRow("flags and null") << "[true, false, null]"
                                        << "[true, false, null]";
        QTest::newRow("object as braces, order kept")
            << R"({"rssi": -61, "antenna": 2, "tid": "E2"})"
            << "{rssi: -61, antenna: 2, tid: E2}";
        QTest::newRow("nested") << R"({"a": {"b": [1, {"c": "d"}]}, "e": []})"
                                << "{a: {b: [1, {c: d}]}, e: []}";
        QTest::newRow("empty object") << "{}"
                                      << "{}";
    }
    void plainForm()
    {
        QFETCH(QString, value);
        QFETCH(QString, shown);
        QCOMPARE(readerOutput::plainForm(Json::parse(value.toStdString())), shown);
    }

    void renderInventory_data()
    {
        QTest::addColumn<QString>("reply");
        QTest::addColumn<QString>("shown");
        // The header counts the elements in the list.
        QTest::newRow("data of objects with epc")
            << R"({"data": [{"epc": "A1"}, {"epc": "B2"}, {"epc": "C3"}], "count": 3})"
            << "3 tag(s) found\n\nA1\nB2\nC3";
        // A null epc is passed over for EPC, and a numeric EPC is printed in plain form, as 7.
        QTest::newRow("epcid, then EPC, null skipped")
            << R"({"data": [{"epcid": "X"}, {"epc": null, "EPC": "Y"}, {"EPC": 7}]})"
            << "3 tag(s) found\n\nX\nY\n7";
        // An element with none of the EPC members is printed whole in plain brace form.
        QTest::newRow("element without an EPC in brace form")
            << R"({"data": [{"rssi": -60, "antenna": 1}]})"
            << "1 tag(s) found\n\n{rssi: -60, antenna: 1}";
        // A null data member does not count as the list, so tags is used instead.
        QTest::newRow("null data falls to tags") << R"({"data": null, "tags": ["T1"]})"
                                                 << "1 tag(s) found\n\nT1";
        QTest::newRow("result") << R"({"result": [1, 2]})"
                                << "2 tag(s) found\n\n1\n2";
        // A reply that is itself an array is taken as the list, and non-object elements print in
        // plain form.
        QTest::newRow("element that is not an object") << R"([["a", 1], true])"
                                                       << "2 tag(s) found\n\n[a, 1]\ntrue";
        // An empty list still prints the header and the blank line, so the text ends in "\n\n".
        QTest::newRow("empty list") << R"({"data": []})"
                                    << "0 tag(s) found\n\n";
        // data holding an object rather than an array gives no list, so the whole reply is shown
        // through the pretty form.
        QTest::newRow("data is an object: whole reply indented")
            << R"({"data": {"epc": "A1"}})"
            << "{\n  \"data\": {\n    \"epc\": \"A1\"\n  }\n}";
        QTest::newRow("no list member") << R"({"status": "busy"})"
                                        << "{\n  \"status\": \"busy\"\n}";
        QTest::newRow("empty body") << ""
                                    << "null";
        QTest::newRow("bare text") << R"("none")"
                                   << "\"none\"";
    }
    void renderInventory()
    {
        QFETCH(QString, reply);
        QFETCH(QString, shown);
        QCOMPARE(readerOutput::renderInventory(parse(reply.toUtf8().constData())), shown);
    }

    // The header counts all 120 tags, but only E1 to E50 are listed, with no newline after the
    // last.
    void renderInventory_listsAtMostFifty()
    {
        Json reply = Json::array();
        for (int i = 1; i <= 120; ++i)
            reply.push_back(toStd(QStringLiteral("E%1").arg(i)));
        QCOMPARE(readerOutput::renderInventory(reply),
                 QStringLiteral("120 tag(s) found\n\n") + lines(1, 50));
    }
};

QTEST_GUILESS_MAIN(ReaderOutputTest)
#include "reader_output_test.moc"
