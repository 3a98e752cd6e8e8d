#include "api/storage.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QSaveFile>

namespace {

const QString kRelativeFolder = QStringLiteral("/Library/Application Support/velt_dashboard");
const QString kFileName = QStringLiteral("/config.json");

// The file's object; an empty one when the file is missing, unreadable, not UTF-8 JSON or not an
// object.
Json readSettings(const QString &path)
{
    QFile f(path);
    if (!f.exists() || !f.open(QIODevice::ReadOnly))
        return Json::object();
    const QByteArray bytes = f.readAll();
    if (f.error() != QFileDevice::NoError)
        return Json::object();
    // The parser rejects ill-formed UTF-8 as well as text that is not JSON.
    Json values = Json::parse(bytes.begin(), bytes.end(), nullptr, false);
    if (!values.is_object())
        return Json::object();
    return values;
}

// QSaveFile writes beside the file and renames over it only once everything is on disk, so a
// crash or a full disk leaves the previous content.
void writeSettings(const QString &path, const QByteArray &bytes)
{
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return;
    if (f.write(bytes) != bytes.size()) {
        f.cancelWriting();
        return;
    }
    f.commit();
}

} // namespace

AppStorage::AppStorage(QString folder, QObject *parent)
    : QObject(parent), m_folder(std::move(folder))
{
    m_io.setMaxThreadCount(1);
}

AppStorage::~AppStorage()
{
    m_io.waitForDone();
}

AppStorage &AppStorage::instance()
{
    static QPointer<AppStorage> store;
    if (!store)
        store = new AppStorage(defaultFolder(), QCoreApplication::instance());
    return *store;
}

QString AppStorage::defaultFolder()
{
    const QString home =
        qEnvironmentVariableIsSet("HOME") ? qEnvironmentVariable("HOME") : QDir::tempPath();
    return home + kRelativeFolder;
}

QString AppStorage::file() const
{
    // A failure shows later, as a file that cannot be read or written.
    QDir().mkpath(m_folder);
    return m_folder + kFileName;
}

Future<std::optional<QString>> AppStorage::getString(const QString &key)
{
    Promise<std::optional<QString>> result;
    ensureLoaded([this, key, result] {
        const auto it = m_values.find(toStd(key));
        if (it != m_values.end() && it->is_string())
            result.resolve(toQString(it->get_ref<const std::string &>()));
        else
            result.resolve(std::nullopt);
    });
    return result.future();
}

Future<void> AppStorage::setString(const QString &key, const std::optional<QString> &value)
{
    Promise<void> done;
    ensureLoaded([this, key, value, done] {
        if (value)
            m_values[toStd(key)] = toStd(*value);
        else
            m_values.erase(toStd(key));
        flush(done);
    });
    return done.future();
}

void AppStorage::ensureLoaded(std::function<void()> operation)
{
    if (m_loaded) {
        operation();
        return;
    }
    m_waiting.push_back(std::move(operation));
    if (m_reading)
        return;
    m_reading = true;
    const QString path = file();
    Promise<Json> read;
    read.future().then(this, [this](const Result<Json> &r) { finishLoading(r.value()); });
    m_io.start([path, read] { read.resolve(readSettings(path)); });
}

void AppStorage::finishLoading(Json values)
{
    m_values = std::move(values);
    // An operation started by a receiver from in here queues behind those called before it, so
    // changes apply in call order.
    for (std::size_t i = 0; i < m_waiting.size(); ++i) {
        auto operation = std::move(m_waiting[i]);
        operation();
    }
    m_waiting.clear();
    m_loaded = true;
}

void AppStorage::flush(const Promise<void> &done)
{
    const QString path = file();
    const std::string text = compactJson(m_values);
    QByteArray bytes(text.data(), qsizetype(text.size()));
    m_io.start([path, bytes = std::move(bytes), done] {
        writeSettings(path, bytes);
        done.resolve();
    });
}
