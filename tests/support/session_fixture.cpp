/*
 * Sets up one application session against a fake HTTP server, a temporary settings folder and an
 * in-memory credential store. The constructor registers canned answers for the three restore
 * requests. It then creates the storage, then the AppState that takes that storage and the
 * credentials, and then a spy on its changed signal, in that order because each needs the one
 * before. Helpers write the settings file before the state reads it, read the file back as the
 * next start would, and turn the server's recorded requests and the current organisation into
 * comparable strings.
 */
#include "support/session_fixture.h"

#include <QFile>

// kOrganisations lists two entries with the same id o2 under different names.
const QByteArray SessionFixture::kMe =
    R"({"id": "7", "email": "ann@example.com", "full_name": "Ann"})";
const QByteArray SessionFixture::kVersion = R"({"version": "1.4.2"})";
const QByteArray SessionFixture::kOrganisations =
    R"([{"id": "o1", "name": "One"}, {"id": "o2", "name": "Two"}, {"id": "o2", "name": "Twin"}])";
// These entries use the same "METHOD path" form that requestedPaths() produces, so the two lists
// can be compared directly.
const QStringList SessionFixture::kRestoreRequests = {QStringLiteral("GET /api/v1/users/me"),
                                                      QStringLiteral("GET /api/v1/utils/version"),
                                                      QStringLiteral("GET /api/v1/organisations/")};

SessionFixture::SessionFixture()
{
    server.on("GET", "/api/v1/users/me", FakeAnswer::json(200, kMe));
    server.on("GET", "/api/v1/utils/version", FakeAnswer::json(200, kVersion));
    server.on("GET", "/api/v1/organisations/", FakeAnswer::json(200, kOrganisations));
    // The storage lives inside the QTemporaryDir. That directory is declared before storage and
    // state, so it outlives them.
    storage = std::make_unique<AppStorage>(dir.path());
    state = std::make_unique<AppState>(*storage, credentials);
    // The spy records every changed emission from construction on, including those during
    // bootstrap.
    changes = std::make_unique<QSignalSpy>(state.get(), &AppState::changed);
}

void SessionFixture::writeSettings(const Json &settings)
{
    writeSettingsBytes(QByteArray::fromStdString(compactJson(settings)));
}

void SessionFixture::writeSettingsBytes(const QByteArray &bytes)
{
    QFile f(storage->file());
    // WriteOnly truncates the file, and a short write is fatal, so a test never continues with a
    // partly written file.
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        qFatal("cannot write the settings file");
}

Json SessionFixture::serverSettings(const Json &extra) const
{
    Json s = Json::object();
    // base_url is set first, so a "base_url" member in `extra` overrides the fake server address.
    s["base_url"] = toStd(server.url());
    for (auto it = extra.begin(); it != extra.end(); ++it)
        s[it.key()] = it.value();
    return s;
}

void SessionFixture::storeSession(const QString &token, const Json &extraSettings)
{
    writeSettings(serverSettings(extraSettings));
    // Only the token goes into the memory store; the server address travels through the settings
    // file written just before.
    credentials.setStoredToken(token);
}

Json SessionFixture::settingsFile() const
{
    QFile f(storage->file());
    if (!f.open(QIODevice::ReadOnly))
        return Json();
    const QByteArray bytes = f.readAll();
    // Parsing is done without exceptions, so unreadable bytes yield a non-object value and
    // setting() then reports "<absent>".
    return Json::parse(bytes.begin(), bytes.end(), nullptr, false);
}

QString SessionFixture::setting(const char *key) const
{
    const Json file = settingsFile();
    if (!file.is_object())
        return QStringLiteral("<absent>");
    const auto it = file.find(key);
    // A missing key and a non-string value, such as a number, both give "<absent>".
    if (it == file.end() || !it->is_string())
        return QStringLiteral("<absent>");
    return toQString(it->get<std::string>());
}

QStringList SessionFixture::requestedPaths() const
{
    QStringList out;
    for (const RecordedRequest &r : server.requests())
        out << QString::fromLatin1(r.method + " " + r.path);
    return out;
}

QString SessionFixture::currentId() const
{
    const Organisation *o = state->currentOrganisation();
    // currentOrganisation() may return null before bootstrap or when no organisation is selected.
    return o ? o->id : QStringLiteral("<none>");
}

QString SessionFixture::currentName() const
{
    const Organisation *o = state->currentOrganisation();
    return o ? o->name : QStringLiteral("<none>");
}
