/*
 * Checks AppStorage, which keeps string settings in a config.json file inside a folder. The tests
 * cover where the default folder lies and how a read treats a missing or malformed file. They also
 * cover how writes keep unknown members and their order, that quick or nested changes land in call
 * order, that failed writes leave the change in memory, and that a killed writer never leaves a
 * torn file. The crash test runs this same executable as a child with --write-loop, which rewrites
 * one large payload until killed, while the parent kills it at random moments and inspects the
 * file. Each test starts in an emptied temporary directory.
 */
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <functional>

#include "api/storage.h"
#include "support/wait.h"

namespace {

// Appended to HOME, or to TMPDIR when HOME is unset, to give the expected default folder.
const QString kSubFolders = QStringLiteral("/Library/Application Support/velt_dashboard");

// A missing or unreadable file reads as empty bytes, the same as an empty file.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeAll(const QString &path, const QByteArray &bytes)
{
    // Parent folders are created first, so a row can seed a file in a folder the store has not
    // made yet.
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QCOMPARE(f.write(bytes), bytes.size());
}

// Uses qFatal rather than QVERIFY, because QVERIFY returns from the function and so fits only
// functions returning void.
std::optional<QString> stringOf(AppStorage &store, const QString &key)
{
    auto r = waitFor(store.getString(key));
    if (!r || !r->ok())
        qFatal("getString did not complete with a value");
    return r->value();
}

// True only when the write settled and did not fail.
bool settle(const Future<void> &f)
{
    auto r = waitFor(f);
    return r && r->ok();
}

// Sets an environment variable for one scope.
class EnvOverride
{
public:
    // The old value is read before it is changed. An unset variable is remembered as std::nullopt,
    // so the destructor unsets it again rather than leaving it empty.
    EnvOverride(const char *name, std::optional<QByteArray> value)
        : m_name(name),
          m_old(qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt)
    {
        apply(value);
    }
    ~EnvOverride() { apply(m_old); }

private:
    void apply(const std::optional<QByteArray> &value)
    {
        if (value)
            qputenv(m_name, *value);
        else
            qunsetenv(m_name);
    }
    const char *m_name;
    std::optional<QByteArray> m_old;
};

// The writer that the crash test kills: a large settings file rewritten over and over, each
// generation a different payload of one letter.
constexpr int kPayloadSize = 4 * 1024 * 1024;

// For example, generation 27 gives "27:" followed by 4194304 copies of 'b', since 27 % 26 is 1.
QString payloadFor(int generation)
{
    return QString::number(generation) + u':' +
           QString(kPayloadSize, QChar(u'a' + generation % 26));
}

// The generation a payload was written for; -1 when it is not a whole payload.
int generationOf(const QString &payload)
{
    // An empty string, or text with no number before the colon, fails the parse and gives -1. So
    // does a payload one letter short or with any letter that does not match its generation.
    const qsizetype colon = payload.indexOf(u':');
    bool ok = false;
    const int generation = payload.left(colon).toInt(&ok);
    if (!ok || payload.size() - colon - 1 != kPayloadSize)
        return -1;
    const QChar letter(u'a' + generation % 26);
    for (qsizetype i = colon + 1; i < payload.size(); ++i) {
        if (payload[i] != letter)
            return -1;
    }
    return generation;
}

// Child mode: rewrites the payload key over and over until killed. It prints "ready" on stdout
// once the first write has completed, which the parent waits for.
int runWriteLoop(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    AppStorage store(QString::fromLocal8Bit(argv[2]));
    int generation = 0;
    bool announced = false;
    // Each write starts from the previous write's callback, so writes never overlap, and a failed
    // write is followed by the next all the same. std::function lets the lambda call itself
    // through the reference capture.
    std::function<void()> writeNext = [&] {
        ++generation;
        store.setString(QStringLiteral("payload"), payloadFor(generation))
            .then(&app, [&](const Result<void> &) {
                if (!announced) {
                    announced = true;
                    std::fputs("ready\n", stdout);
                    std::fflush(stdout);
                }
                writeNext();
            });
    };
    store.getString(QStringLiteral("payload"))
        .then(&app, [&](const Result<std::optional<QString>> &r) {
            // Numbering carries on from the payload already on disk, so each round of the crash
            // test writes higher generations than the one before. An absent or partial payload
            // gives -1, clamped to 0, so the first write is generation 1.
            generation = std::max(0, generationOf(r.value().value_or(QString())));
            writeNext();
        });
    // The loop never ends by itself; the parent kills the process.
    return app.exec();
}

} // namespace

class StorageTest : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QString folder() const { return m_dir.path() + QStringLiteral("/settings"); }
    QString settingsFile() const { return folder() + QStringLiteral("/config.json"); }

private Q_SLOTS:
    void init()
    {
        QVERIFY(m_dir.isValid());
        // Emptied and made again before each test, so no file or folder from an earlier test or
        // row remains.
        QDir(m_dir.path()).removeRecursively();
        QDir().mkpath(m_dir.path());
    }

    void defaultFolder_followsHome_data()
    {
        QTest::addColumn<bool>("homeSet");
        QTest::newRow("HOME set") << true;
        QTest::newRow("HOME unset: temporary directory") << false;
    }
    void defaultFolder_followsHome()
    {
        QFETCH(bool, homeSet);
        const QString home = m_dir.path() + QStringLiteral("/home");
        const QString temp = m_dir.path() + QStringLiteral("/tmp");
        QDir().mkpath(temp);
        // The second row unsets HOME, so the default folder must fall back to TMPDIR. Both
        // variables get their old state back when the test ends.
        EnvOverride homeVar("HOME", homeSet ? std::optional(home.toLocal8Bit()) : std::nullopt);
        EnvOverride tmpVar("TMPDIR", temp.toLocal8Bit());

        const QString expected = (homeSet ? home : temp) + kSubFolders;
        QCOMPARE(AppStorage::defaultFolder(), expected);

        AppStorage store(AppStorage::defaultFolder());
        // A fresh folder holds no value yet, and the read is not a failure.
        QCOMPARE(stringOf(store, QStringLiteral("base_url")), std::nullopt);
        QVERIFY2(QFileInfo(expected).isDir(), "the folder is created with its parents");
        QVERIFY2(!QFile::exists(expected + QStringLiteral("/config.json")),
                 "the file is written only at the first change");
    }

    void file_createsFolderAtOnce()
    {
        AppStorage store(folder());
        auto pending = store.getString(QStringLiteral("theme_mode"));
        // Checked before waiting on the read, so the folder is made without any event loop turn.
        QVERIFY2(QFileInfo(folder()).isDir(), "the folder exists before the read completes");
        QVERIFY(waitFor(pending));
    }

    void getString_data()
    {
        QTest::addColumn<bool>("exists");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("key");
        QTest::addColumn<std::optional<QString>>("expected");
        const std::optional<QString> none;
        const QString k = QStringLiteral("base_url");
        // Any file that is not a JSON object of valid UTF-8, and any value that is not text, reads
        // as no value rather than as a failure.
        QTest::newRow("missing file") << false << QByteArray() << k << none;
        QTest::newRow("empty file") << true << QByteArray() << k << none;
        QTest::newRow("not JSON") << true << QByteArray("base_url=x") << k << none;
        QTest::newRow("torn object") << true << QByteArray("{\"base_url\":\"x\"") << k << none;
        QTest::newRow("list") << true << QByteArray(R"([{"base_url":"x"}])") << k << none;
        QTest::newRow("text") << true << QByteArray(R"("x")") << k << none;
        QTest::newRow("not UTF-8") << true << QByteArray("{\"base_url\":\"\xff\"}") << k << none;
        // JSON escapes such as \/ are decoded, while spaces inside the value are kept.
        QTest::newRow("text value, JSON escapes")
            << true << QByteArray("{\"base_url\":\"http:\\/\\/h:1\"}") << k
            << std::optional(QStringLiteral("http://h:1"));
        QTest::newRow("kept as stored") << true << QByteArray(R"( { "base_url" : " h/ " } )") << k
                                        << std::optional(QStringLiteral(" h/ "));
        QTest::newRow("empty text")
            << true << QByteArray(R"({"base_url":""})") << k << std::optional(QString(""));
        QTest::newRow("UTF-8 text") << true << QByteArray("{\"base_url\":\"Z\xc3\xbcrich\"}") << k
                                    << std::optional(QStringLiteral("Zürich"));
        QTest::newRow("absent key") << true << QByteArray(R"({"other":"x"})") << k << none;
        QTest::newRow("number") << true << QByteArray(R"({"base_url":7})") << k << none;
        QTest::newRow("null") << true << QByteArray(R"({"base_url":null})") << k << none;
        QTest::newRow("flag") << true << QByteArray(R"({"base_url":true})") << k << none;
        QTest::newRow("list value") << true << QByteArray(R"({"base_url":["x"]})") << k << none;
        QTest::newRow("object value")
            << true << QByteArray(R"({"base_url":{"a":"x"}})") << k << none;
    }
    void getString()
    {
        QFETCH(bool, exists);
        QFETCH(QByteArray, content);
        QFETCH(QString, key);
        QFETCH(std::optional<QString>, expected);
        if (exists)
            writeAll(settingsFile(), content);
        AppStorage store(folder());
        QCOMPARE(stringOf(store, key), expected);
        // A read never rewrites the file: its bytes are unchanged afterwards, and no file appears
        // where there was none.
        QCOMPARE(readAll(settingsFile()), exists ? content : QByteArray());
    }

    // Every row's changes are made back to back, without waiting between them.
    void setString_data()
    {
        QTest::addColumn<bool>("exists");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QByteArray>("changes");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("missing file")
            << false << QByteArray() << QByteArray(R"([["theme_mode","light"]])")
            << QByteArray(R"({"theme_mode":"light"})");
        // A file that is not a JSON object is replaced by an object holding only the change.
        QTest::newRow("not JSON: only the change")
            << true << QByteArray("{oops") << QByteArray(R"([["theme_mode","light"]])")
            << QByteArray(R"({"theme_mode":"light"})");
        QTest::newRow("list: only the change")
            << true << QByteArray(R"(["a","b"])") << QByteArray(R"([["theme_mode","dark"]])")
            << QByteArray(R"({"theme_mode":"dark"})");
        QTest::newRow("unknown number kept, new key last")
            << true << QByteArray(R"({"zoom":7})") << QByteArray(R"([["theme_mode","light"]])")
            << QByteArray(R"({"zoom":7,"theme_mode":"light"})");
        // Members the store does not know are written back with their original spelling and order.
        // 7.0 stays 7.0 beside 7, a number past the signed 64-bit range stays exact, and UTF-8
        // text keeps its bytes; only whitespace is dropped.
        QTest::newRow("values kept as they are")
            << true
            << QByteArray(
                   "{ \"f\": 7.0, \"i\": 7, \"big\": 18446744073709551615, \"neg\": -3,\n"
                   "  \"n\": {\"z\": [1.5, \"x\", null, true], \"a\": {}}, \"u\": \"\xc3\xa9\" }")
            << QByteArray(R"([["current_org_id","o1"]])")
            << QByteArray("{\"f\":7.0,\"i\":7,\"big\":18446744073709551615,\"neg\":-3,"
                          "\"n\":{\"z\":[1.5,\"x\",null,true],\"a\":{}},\"u\":\"\xc3\xa9\","
                          "\"current_org_id\":\"o1\"}");
        QTest::newRow("existing key keeps its place")
            << true << QByteArray(R"({"a":1,"base_url":"old","b":2})")
            << QByteArray(R"([["base_url","new"]])")
            << QByteArray(R"({"a":1,"base_url":"new","b":2})");
        QTest::newRow("theme switched twice ends as it started")
            << true << QByteArray(R"({"a":1,"theme_mode":"dark","b":2})")
            << QByteArray(R"([["theme_mode","light"],["theme_mode","dark"]])")
            << QByteArray(R"({"a":1,"theme_mode":"dark","b":2})");
        // std::nullopt, written as null in the changes, removes the member. Removing one that was
        // never there still writes the file, as "{}".
        QTest::newRow("none removes the key")
            << true << QByteArray(R"({"a":1,"access_token":"t","b":2})")
            << QByteArray(R"([["access_token",null]])") << QByteArray(R"({"a":1,"b":2})");
        QTest::newRow("removing an absent key still writes")
            << false << QByteArray() << QByteArray(R"([["access_token",null]])")
            << QByteArray(R"({})");
        QTest::newRow("two keys in quick succession both land")
            << false << QByteArray()
            << QByteArray(R"([["base_url","h:1"],["current_org_id","o2"]])")
            << QByteArray(R"({"base_url":"h:1","current_org_id":"o2"})");
        // Changes to the same key overwrite in place, so theme_mode stays first with its last
        // value.
        QTest::newRow("later change wins")
            << false << QByteArray()
            << QByteArray(R"([["theme_mode","light"],["base_url","x"],["theme_mode","dark"]])")
            << QByteArray(R"({"theme_mode":"dark","base_url":"x"})");
        QTest::newRow("UTF-8 written as it is")
            << false << QByteArray() << QByteArray("[[\"base_url\",\"\xe2\x9c\x93\"]]")
            << QByteArray("{\"base_url\":\"\xe2\x9c\x93\"}");
    }
    void setString()
    {
        QFETCH(bool, exists);
        QFETCH(QByteArray, content);
        QFETCH(QByteArray, changes);
        QFETCH(QByteArray, expected);
        if (exists)
            writeAll(settingsFile(), content);
        AppStorage store(folder());
        std::vector<Future<void>> writes;
        // Each change is [key, value], with a null value standing for std::nullopt; all writes
        // start before any is waited on.
        for (const Json &change : Json::parse(changes.toStdString())) {
            const std::optional<QString> value =
                change[1].is_null() ? std::nullopt
                                    : std::optional(toQString(change[1].get<std::string>()));
            writes.push_back(store.setString(toQString(change[0].get<std::string>()), value));
        }
        for (const auto &w : writes)
            QVERIFY(settle(w));
        QCOMPARE(readAll(settingsFile()), expected);
    }

    void setString_manyQuickChanges_completeInOrderAndLastWins()
    {
        AppStorage store(folder());
        std::vector<int> completed;
        QObject context;
        std::optional<Future<void>> last;
        // Sixty writes alternate between two keys without waiting; the last even value is 58 and
        // the last odd is 59.
        for (int i = 0; i < 60; ++i) {
            const QString key = i % 2 ? QStringLiteral("odd") : QStringLiteral("even");
            last = store.setString(key, QString::number(i));
            last->then(&context, [&completed, i](const Result<void> &) { completed.push_back(i); });
        }
        QVERIFY(settle(*last));
        // Callbacks reach context in later turns, so the count is polled. The sort check shows
        // that completions come in call order.
        QTRY_COMPARE(completed.size(), std::size_t(60));
        QVERIFY(std::is_sorted(completed.begin(), completed.end()));
        QCOMPARE(readAll(settingsFile()), QByteArray(R"({"even":"58","odd":"59"})"));
    }

    // A receiver that changes a setting from its callback must not overtake a change the caller
    // asked for earlier.
    void setString_fromCallbackDuringLoad_keepsCallOrder()
    {
        writeAll(settingsFile(), R"({"k":"0"})");
        AppStorage store(folder());
        QObject context;
        std::optional<Future<void>> fromCallback;
        store.getString(QStringLiteral("k"))
            .then(&context, [&](const Result<std::optional<QString>> &) {
                // Runs only when the load finishes, after the caller's setString below was already
                // issued, so "2" must land after "1".
                fromCallback = store.setString(QStringLiteral("k"), QStringLiteral("2"));
            });
        auto early = store.setString(QStringLiteral("k"), QStringLiteral("1"));
        QVERIFY(settle(early));
        QTRY_VERIFY(fromCallback.has_value());
        QVERIFY(settle(*fromCallback));
        // Both the value in memory and the file end with the callback's value.
        QCOMPARE(stringOf(store, QStringLiteral("k")), std::optional(QStringLiteral("2")));
        QCOMPARE(readAll(settingsFile()), QByteArray(R"({"k":"2"})"));
    }

    void failures_changeHoldsInMemory_data()
    {
        QTest::addColumn<QString>("blocker");
        // Running as root, permissions block nothing: a file where a folder belongs, or a
        // folder where the file belongs, does.
        QTest::newRow("folder cannot be created") << QStringLiteral("folder is a file");
        QTest::newRow("file is a folder") << QStringLiteral("file is a folder");
    }
    void failures_changeHoldsInMemory()
    {
        QFETCH(QString, blocker);
        // A plain file at the folder path blocks making the folder; a folder at the file path
        // blocks writing the file.
        if (blocker == QStringLiteral("folder is a file"))
            writeAll(folder(), "not a folder");
        else
            QVERIFY(QDir().mkpath(settingsFile()));
        AppStorage store(folder());
        QCOMPARE(stringOf(store, QStringLiteral("theme_mode")), std::nullopt);
        QVERIFY2(settle(store.setString(QStringLiteral("theme_mode"), QStringLiteral("light"))),
                 "a dropped write still completes without a failure");
        QCOMPARE(stringOf(store, QStringLiteral("theme_mode")),
                 std::optional(QStringLiteral("light")));
        // The change lives only in memory: no settings file exists.
        QVERIFY(!QFileInfo(settingsFile()).isFile());
    }

    void loadedOnce_laterEditsOfTheFileAreOverwritten()
    {
        writeAll(settingsFile(), R"({"a":"1"})");
        AppStorage store(folder());
        QCOMPARE(stringOf(store, QStringLiteral("a")), std::optional(QStringLiteral("1")));
        // The file is read once, at the first access. This edit is not seen, and the next write
        // replaces the file with the store's view, dropping "b".
        writeAll(settingsFile(), R"({"a":"edited","b":"x"})");
        QCOMPARE(stringOf(store, QStringLiteral("a")), std::optional(QStringLiteral("1")));
        QVERIFY(settle(store.setString(QStringLiteral("c"), QStringLiteral("3"))));
        QCOMPARE(readAll(settingsFile()), QByteArray(R"({"a":"1","c":"3"})"));
    }

    void folderRemovedDuringRun_createdAgainAtNextWrite()
    {
        AppStorage store(folder());
        QVERIFY(settle(store.setString(QStringLiteral("a"), QStringLiteral("1"))));
        // The whole folder goes. The next write makes it again and writes every value held in
        // memory, not just the new one.
        QVERIFY(QDir(folder()).removeRecursively());
        QVERIFY(settle(store.setString(QStringLiteral("b"), QStringLiteral("2"))));
        QCOMPARE(readAll(settingsFile()), QByteArray(R"({"a":"1","b":"2"})"));
    }

    void destroyed_writeInFlightStillLands()
    {
        {
            AppStorage store(folder());
            QCOMPARE(stringOf(store, QStringLiteral("a")), std::nullopt);
            // The write's future is dropped without waiting. The file is read straight after the
            // destructor with no event loop turn, so the change must be on disk once the
            // destructor returns.
            store.setString(QStringLiteral("a"), QStringLiteral("last words"));
        }
        QCOMPARE(readAll(settingsFile()), QByteArray(R"({"a":"last words"})"));
    }

    // A writer killed at random moments leaves the previous or the next whole file, never a torn
    // or empty one.
    void killedDuringWrites_fileAlwaysWhole()
    {
        // Seeded with members the writer never touches, so each round can check that they survive
        // in place and keep their spelling.
        writeAll(settingsFile(), R"({"keep":7.0,"nested":{"b":[1,"x"],"a":null}})");
        int lastGeneration = 0;
        for (int round = 0; round < 12; ++round) {
            QProcess writer;
            // Runs this same executable in child mode on the shared folder; the child picks up the
            // generation already on disk.
            writer.start(QCoreApplication::applicationFilePath(),
                         {QStringLiteral("--write-loop"), folder()});
            QVERIFY2(writer.waitForReadyRead(30000), "the writer wrote its first file");
            // Killed at a random moment, or the moment the file is seen to change, whichever
            // comes first: a writer that empties the file before writing dies with it empty.
            const qint64 size = QFileInfo(settingsFile()).size();
            // A random deadline of 0 to 299 ms. The loop below busy-waits until the deadline
            // passes or the file size differs from the size seen after "ready".
            QDeadlineTimer deadline(int(QRandomGenerator::global()->bounded(300)));
            while (!deadline.hasExpired() && QFileInfo(settingsFile()).size() == size) {
            }
            writer.kill();
            QVERIFY(writer.waitForFinished(10000));

            const QByteArray bytes = readAll(settingsFile());
            // Parsed without exceptions, so bytes that do not parse give a value that is not an
            // object and fail the check below with its message.
            const Json settings = Json::parse(bytes.begin(), bytes.end(), nullptr, false);
            QVERIFY2(settings.is_object(),
                     qPrintable(QStringLiteral("round %1: %2 bytes that are not a JSON object")
                                    .arg(round)
                                    .arg(bytes.size())));
            QStringList keys;
            for (const auto &[key, value] : settings.items())
                keys << toQString(key);
            // Keys come in the seeded order with payload added last, and there is no other key.
            QCOMPARE(keys, QStringList({"keep", "nested", "payload"}));
            QCOMPARE(compactJson(settings["keep"]), std::string("7.0"));
            QCOMPARE(compactJson(settings["nested"]), std::string(R"({"b":[1,"x"],"a":null})"));
            QVERIFY(settings["payload"].is_string());
            const int generation = generationOf(toQString(settings["payload"].get<std::string>()));
            QVERIFY2(generation > 0, "the payload is whole");
            // Each round's child starts from the last generation on disk, so the generation read
            // here may not drop below the previous round's.
            QVERIFY2(generation >= lastGeneration, "no older content came back");
            lastGeneration = generation;
        }
    }
};

int main(int argc, char **argv)
{
    // With exactly "--write-loop <folder>" the binary acts as the crash test's writer; otherwise
    // it runs the tests. That is why main is written out here instead of coming from a QTest
    // macro.
    if (argc == 3 && qstrcmp(argv[1], "--write-loop") == 0)
        return runWriteLoop(argc, argv);
    // The application object exists before the tests run, so event loops and the application path
    // used by the crash test are available.
    QCoreApplication app(argc, argv);
    StorageTest test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "storage_test.moc"
