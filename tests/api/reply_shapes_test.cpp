/*
 * Checks how replyShape reads a reply body into a record, a JSON object, a list, a page or
 * nothing. Each data row names a shape, the reply bytes and the expected text. The text is the
 * record id, the map's JSON, comma-joined list ids, or ids and count joined by "|" for pages, with
 * "TypeError" when the read throws that error. Item stands for a server record with one checked
 * member, so rows can show one bad element failing a whole read.
 */
#include <QTest>

#include "api/reply_shapes.h"
#include "support/wait.h"

namespace {

// A record with one strict member, as the server records are read.
struct Item
{
    QString id;
    // label may be absent, null or text; any other type throws TypeError, which the shapes let
    // through. The id is passed to textForm as a pointer, null when the member is missing.
    static Item fromJson(const Json &j)
    {
        const auto label = j.find("label");
        if (label != j.end() && !label->is_null() && !label->is_string())
            throw TypeError(QStringLiteral("label is not text"));
        return {textForm(j.contains("id") ? &j["id"] : nullptr)};
    }
};

// Empty bytes stand for a reply with no body, which is not the same as a body holding JSON null.
Reply replyOf(const QByteArray &text)
{
    if (text.isEmpty())
        return std::nullopt;
    return Json::parse(text.toStdString());
}

// The ids of a read, or "TypeError"; "count=n" follows for pages.
template<class F> QString outcome(F read)
{
    // Only TypeError becomes text; any other exception escapes and fails the row.
    try {
        return read();
    } catch (const TypeError &) {
        return QStringLiteral("TypeError");
    }
}

QString ids(const QList<Item> &items)
{
    QStringList out;
    for (const Item &i : items)
        out << i.id;
    return out.join(u',');
}

} // namespace

class ReplyShapesTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void shapes_data()
    {
        QTest::addColumn<QString>("shape");
        QTest::addColumn<QByteArray>("reply"); // empty: no body
        QTest::addColumn<QString>("expected");

        QTest::newRow("record of object") << "record" << QByteArray(R"({"id":7})") << "7";
        QTest::newRow("record of empty body") << "record" << QByteArray() << "TypeError";
        QTest::newRow("record of array") << "record" << QByteArray(R"([{"id":1}])") << "TypeError";
        QTest::newRow("record of null") << "record" << QByteArray("null") << "TypeError";
        QTest::newRow("record with bad member")
            << "record" << QByteArray(R"({"id":1,"label":5})") << "TypeError";

        // The member order b, a is kept, not sorted.
        QTest::newRow("map of object")
            << "map" << QByteArray(R"({"b":1,"a":2})") << R"({"b":1,"a":2})";
        QTest::newRow("map of array") << "map" << QByteArray("[]") << "TypeError";
        QTest::newRow("map of empty body") << "map" << QByteArray() << "TypeError";

        QTest::newRow("list of array") << "list" << QByteArray(R"([{"id":1},{"id":"b"}])") << "1,b";
        QTest::newRow("list of data") << "list" << QByteArray(R"({"data":[{"id":2}]})") << "2";
        QTest::newRow("list of null data") << "list" << QByteArray(R"({"data":null})") << "";
        // An object with no "data" member reads as an empty list, as does null data.
        QTest::newRow("list without data") << "list" << QByteArray(R"({"count":3})") << "";
        QTest::newRow("list of text data")
            << "list" << QByteArray(R"({"data":"x"})") << "TypeError";
        QTest::newRow("list with number element")
            << "list" << QByteArray(R"([{"id":1},3])") << "TypeError";
        QTest::newRow("list with one bad record")
            << "list" << QByteArray(R"([{"id":1},{"id":2,"label":[]}])") << "TypeError";
        QTest::newRow("list of empty body") << "list" << QByteArray() << "TypeError";
        QTest::newRow("list of number") << "list" << QByteArray("5") << "TypeError";

        QTest::newRow("page null data") << "page" << QByteArray(R"({"data":null})") << "|0";
        // A fractional count is cut toward zero: 7.9 gives 7 and -2.9 gives -2.
        QTest::newRow("page count 7.9")
            << "page" << QByteArray(R"({"data":[{"id":1},{"id":2}],"count":7.9})") << "1,2|7";
        QTest::newRow("page count -2.9")
            << "page" << QByteArray(R"({"data":[],"count":-2.9})") << "|-2";
        // Without a count, or with a null one, the page count is the number of records read, two
        // here.
        QTest::newRow("page count missing")
            << "page" << QByteArray(R"({"data":[{"id":1},{"id":2}]})") << "1,2|2";
        QTest::newRow("page count null")
            << "page" << QByteArray(R"({"data":[{"id":1}],"count":null})") << "1|1";
        QTest::newRow("page count text")
            << "page" << QByteArray(R"({"data":[],"count":"7"})") << "TypeError";
        // A bare array reads as a page whose count is its length, but objectPage insists on an
        // object.
        QTest::newRow("page bare array")
            << "page" << QByteArray(R"([{"id":1},{"id":2},{"id":3}])") << "1,2,3|3";
        QTest::newRow("page of empty body") << "page" << QByteArray() << "TypeError";
        QTest::newRow("object page bare array")
            << "objectPage" << QByteArray(R"([{"id":1},{"id":2},{"id":3}])") << "TypeError";
        QTest::newRow("object page of object")
            << "objectPage" << QByteArray(R"({"data":[{"id":4}],"count":40})") << "4|40";

        // nothing accepts any reply, with or without a body.
        QTest::newRow("nothing of empty body") << "nothing" << QByteArray() << "ok";
        QTest::newRow("nothing of text") << "nothing" << QByteArray(R"("x")") << "ok";
    }

    void shapes()
    {
        QFETCH(QString, shape);
        QFETCH(QByteArray, reply);
        QFETCH(QString, expected);
        const Reply r = replyOf(reply);
        const QString got = outcome([&]() -> QString {
            if (shape == u"record")
                return replyShape::record<Item>(r).id;
            if (shape == u"map")
                return toQString(compactJson(replyShape::map(r)));
            if (shape == u"list")
                return ids(replyShape::list<Item>(r));
            if (shape == u"page" || shape == u"objectPage") {
                const auto p =
                    shape == u"page" ? replyShape::page<Item>(r) : replyShape::objectPage<Item>(r);
                return ids(p.data) + u'|' + QString::number(p.count);
            }
            // Any shape not matched above falls through to nothing.
            replyShape::nothing(r);
            return QStringLiteral("ok");
        });
        QCOMPARE(got, expected);
    }

    void list_ofMaps_keepsElementObjects()
    {
        // Element objects are kept whole, with their member order and null members.
        const auto maps = replyShape::list<JsonMap>(replyOf(R"({"data":[{"z":1,"a":null}]})"));
        QCOMPARE(maps.size(), 1);
        QCOMPARE(compactJson(maps[0]), std::string(R"({"z":1,"a":null})"));
    }

    void raw_keepsNoneApartFromNull()
    {
        // A reply with no body stays empty, while a JSON null body stays present as null.
        QVERIFY(!replyShape::raw(std::nullopt).has_value());
        const Reply null = replyShape::raw(Json(nullptr));
        QVERIFY(null.has_value() && null->is_null());
    }
};

QTEST_GUILESS_MAIN(ReplyShapesTest)
#include "reply_shapes_test.moc"
