/*
 * Keeps one token in the system keychain through qtkeychain jobs. Each of the read, write and
 * delete calls builds a job parented to the store and passes it to start(), which names the item,
 * refuses the insecure fallback, sets auto-deletion and connects the job's finished signal to a
 * handler. The handler maps the job's error code to a Result and settles the promise in a later
 * event-loop turn, so the returned future settles only after the job has finished. A missing entry
 * is an empty success for reads and a success for deletes.
 */
#include "state/keychain_credential_store.h"

#ifdef VELT_HAVE_KEYCHAIN

#include <qt6keychain/keychain.h>

#include "api/failures.h"

namespace {

// Turns the job's error string, prefixed with "Keychain: ", into the FileError that the failure
// branches carry.
FileError failureOf(const QKeychain::Job *job)
{
    return FileError(QStringLiteral("Keychain: %1").arg(job->errorString()));
}

// qtkeychain cannot start a job from another job's finished signal, and a receiver may well start
// the next one from its continuation: settle in a later turn of the event loop.
template<class T> void settleLater(QObject *context, const Promise<T> &promise, Result<T> result)
{
    // The result is moved into the queued lambda and the promise is copied there, so both outlive
    // the finished handler that called this.
    QMetaObject::invokeMethod(
        context, [promise, result = std::move(result)] { promise.settle(result); },
        Qt::QueuedConnection);
}

} // namespace

KeychainCredentialStore::KeychainCredentialStore(QString service, QObject *parent)
    : CredentialStore(parent), m_service(std::move(service))
{
}

Future<std::optional<QString>> KeychainCredentialStore::readItem()
{
    using R = Result<std::optional<QString>>;
    Promise<std::optional<QString>> done;
    // The job is given to start() before this returns, so the handler is connected before the job
    // can finish.
    start(new QKeychain::ReadPasswordJob(m_service, this), [this, done](QKeychain::Job *job) {
        switch (job->error()) {
        case QKeychain::NoError:
            settleLater(this, done,
                        R::success(static_cast<QKeychain::ReadPasswordJob *>(job)->textData()));
            break;
        // A missing entry is no error: the result is success with no value, so callers can tell
        // "no token" apart from a keychain failure.
        case QKeychain::EntryNotFound:
            settleLater(this, done, R::success(std::nullopt));
            break;
        default:
            settleLater(this, done, R::failure(failureOf(job)));
        }
    });
    return done.future();
}

Future<void> KeychainCredentialStore::writeItem(const QString &token)
{
    Promise<void> done;
    auto *job = new QKeychain::WritePasswordJob(m_service, this);
    job->setTextData(token);
    start(job, [this, done](QKeychain::Job *j) {
        settleLater(this, done,
                    j->error() == QKeychain::NoError ? Result<void>::success()
                                                     : Result<void>::failure(failureOf(j)));
    });
    return done.future();
}

Future<void> KeychainCredentialStore::deleteItem()
{
    Promise<void> done;
    start(new QKeychain::DeletePasswordJob(m_service, this), [this, done](QKeychain::Job *job) {
        // Deleting is idempotent: an entry that was already absent counts as deleted, like a plain
        // success.
        const bool gone =
            job->error() == QKeychain::NoError || job->error() == QKeychain::EntryNotFound;
        settleLater(this, done,
                    gone ? Result<void>::success() : Result<void>::failure(failureOf(job)));
    });
    return done.future();
}

void KeychainCredentialStore::start(QKeychain::Job *job,
                                    std::function<void(QKeychain::Job *)> onFinished)
{
    // All three jobs use the same item name under m_service, so the read, write and delete calls
    // reach one entry.
    job->setKey(QString::fromLatin1(kItemName));
    // A fallback would keep the token in a plain file.
    job->setInsecureFallback(false);
    job->setAutoDelete(true);
    // With `this` as the context, the handler runs on the store's thread and is disconnected if
    // the store is destroyed first.
    connect(job, &QKeychain::Job::finished, this, std::move(onFinished));
    job->start();
}

#endif
