#pragma once

#include <QSignalSpy>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

#include "api/storage.h"
#include "state/app_state.h"
#include "state/credential_store.h"
#include "support/fake_server.h"
#include "support/wait.h"

// One session over a fresh settings folder, a memory credential store and a fake server that
// answers the three requests of a restore (user 7 "Ann", version "1.4.2", organisations o1
// "One", o2 "Two" and a second o2 "Twin"). Nothing runs until the test calls bootstrap.
struct SessionFixture
{
    static const QByteArray kMe;
    static const QByteArray kVersion;
    static const QByteArray kOrganisations;
    static const QStringList kRestoreRequests;

    QTemporaryDir dir;
    FakeServer server;
    MemoryCredentialStore credentials;
    std::unique_ptr<AppStorage> storage;
    std::unique_ptr<AppState> state;
    std::unique_ptr<QSignalSpy> changes;

    SessionFixture();

    // Replaces the settings file's content (before the store first reads it).
    void writeSettings(const Json &settings);
    void writeSettingsBytes(const QByteArray &bytes);
    // Settings whose base_url is the fake server, plus the members of `extra`.
    Json serverSettings(const Json &extra = Json::object()) const;
    // A stored session at the fake server: its address in the file and `token` in the store.
    void storeSession(const QString &token = QStringLiteral("tok"),
                      const Json &extraSettings = Json::object());

    // The file as the next start would read it; null when missing or not JSON.
    Json settingsFile() const;
    // A text member of the settings file; "<absent>" for anything else.
    QString setting(const char *key) const;

    // "GET /api/v1/users/me", ... in the order received.
    QStringList requestedPaths() const;
    // The current organisation's identifier and name; "<none>" without one.
    QString currentId() const;
    QString currentName() const;

    // Waits for a session operation; a test that hangs here has a lost continuation.
    template<class T> Result<T> run(const Future<T> &future)
    {
        auto r = waitFor(future);
        if (!r)
            qFatal("the session operation did not complete");
        return *r;
    }
};
