#pragma once

#include <QObject>
#include <QString>
#include <QThreadPool>

#include <functional>
#include <optional>
#include <vector>

#include "api/future.h"
#include "models/json.h"

// The settings that survive a restart: one JSON object in config.json, loaded once on first use
// and rewritten whole, compactly, on every change. Keys it does not know, and values of any JSON
// type, are written back unchanged and in their order.
//
// Its futures never fail. A file that cannot be read counts as empty (and is replaced at the first
// change); a write that cannot be done is dropped, and the change holds in memory for the run. The
// future of a change completes once the file has been written or the write has failed.
//
// File work runs on one worker thread, one job after another in call order, through QSaveFile: the
// file always ends with the latest change, and a crash mid-write leaves the previous content.
class AppStorage : public QObject
{
    Q_OBJECT

public:
    // A store whose file is config.json in `folder`.
    explicit AppStorage(QString folder, QObject *parent = nullptr);
    // Waits for the writes still in flight.
    ~AppStorage() override;

    // The one store of the run, in defaultFolder(), created on first use.
    static AppStorage &instance();
    // HOME, or the system temporary directory when HOME is not set, followed by
    // "/Library/Application Support/velt_dashboard".
    static QString defaultFolder();

    // The file's path. Creates the folder, with every missing parent, when it does not exist.
    QString file() const;

    // The value of `key` when it is a JSON text; none for any other value and for an absent key.
    Future<std::optional<QString>> getString(const QString &key);
    // Sets `key` to a text (a new key goes last, an existing one keeps its place), or removes it
    // for none; then rewrites the file.
    Future<void> setString(const QString &key, const std::optional<QString> &value);

private:
    void ensureLoaded(std::function<void()> operation);
    void finishLoading(Json values);
    void flush(const Promise<void> &done);

    QString m_folder;
    Json m_values = Json::object();
    bool m_loaded = false;
    bool m_reading = false;
    // Operations called before the file was read, in call order.
    std::vector<std::function<void()>> m_waiting;
    // One thread: reads and writes run in the order they were asked for.
    QThreadPool m_io;
};
