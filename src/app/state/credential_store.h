#pragma once

#include <QObject>
#include <QString>

#include <memory>
#include <optional>

#include "api/future.h"

// The platform's protected store of the session token, one item named "access_token".
//
// Its futures never fail: a store that cannot be read counts as holding no token, and a write or
// deletion that fails is ignored (the session goes on in memory). Implementations report their
// failures through the protected operations; this class absorbs them.
class CredentialStore : public QObject
{
    Q_OBJECT

public:
    static constexpr const char *kItemName = "access_token";

    using QObject::QObject;

    // The stored token; none when there is none or the store cannot be read.
    Future<std::optional<QString>> readToken();
    // Completes when the token is stored, or storing it failed.
    Future<void> writeToken(const QString &token);
    // Completes when the item is gone, was not there, or deleting it failed.
    Future<void> deleteToken();

protected:
    // None when the item does not exist; a failure when the store could not be asked.
    virtual Future<std::optional<QString>> readItem() = 0;
    virtual Future<void> writeItem(const QString &token) = 0;
    // Deleting an item that does not exist succeeds.
    virtual Future<void> deleteItem() = 0;
};

// A store that keeps the token in memory, for tests and for builds without a platform store.
// It can be told to fail, and answers in a later turn of the event loop, as a real store does.
class MemoryCredentialStore : public CredentialStore
{
    Q_OBJECT

public:
    using CredentialStore::CredentialStore;

    std::optional<QString> storedToken() const { return m_token; }
    void setStoredToken(std::optional<QString> token) { m_token = std::move(token); }

    // While set, reads fail.
    void setReadFails(bool fails) { m_readFails = fails; }
    // While set, writes and deletions fail and leave the stored token as it is.
    void setWriteFails(bool fails) { m_writeFails = fails; }

    int readCount() const { return m_reads; }
    int writeCount() const { return m_writes; }
    int deleteCount() const { return m_deletes; }

protected:
    Future<std::optional<QString>> readItem() override;
    Future<void> writeItem(const QString &token) override;
    Future<void> deleteItem() override;

private:
    std::optional<QString> m_token;
    bool m_readFails = false;
    bool m_writeFails = false;
    int m_reads = 0;
    int m_writes = 0;
    int m_deletes = 0;
};

// The platform's store: the system keychain where the build has one, otherwise a store in memory
// (the token then lasts for the run only).
std::unique_ptr<CredentialStore> makePlatformCredentialStore();
