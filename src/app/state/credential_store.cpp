/*
 * The public token operations wrap the implementation's protected ones and turn each failure into
 * a neutral result. The memory store counts every call and can be told to fail. The factory picks
 * the keychain store when the build defines VELT_HAVE_KEYCHAIN.
 */
#include "state/credential_store.h"

#include "api/failures.h"

#ifdef VELT_HAVE_KEYCHAIN
#include "state/keychain_credential_store.h"
#endif

Future<std::optional<QString>> CredentialStore::readToken()
{
    // A read that fails gives none, which bootstrap treats as signed out.
    return readItem().recover([](std::exception_ptr) { return std::optional<QString>(); });
}

Future<void> CredentialStore::writeToken(const QString &token)
{
    return writeItem(token).recover([](std::exception_ptr) {});
}

Future<void> CredentialStore::deleteToken()
{
    return deleteItem().recover([](std::exception_ptr) {});
}

Future<std::optional<QString>> MemoryCredentialStore::readItem()
{
    // The counter goes up even on a failing call, so tests can see attempts that failed.
    ++m_reads;
    if (m_readFails)
        return Future<std::optional<QString>>::failedWith(FileError("The store cannot be read"));
    Promise<std::optional<QString>> p;
    p.resolve(m_token);
    return p.future();
}

Future<void> MemoryCredentialStore::writeItem(const QString &token)
{
    ++m_writes;
    if (m_writeFails)
        return Future<void>::failedWith(FileError("The store cannot be written"));
    m_token = token;
    Promise<void> p;
    p.resolve();
    return p.future();
}

Future<void> MemoryCredentialStore::deleteItem()
{
    ++m_deletes;
    // Deletion obeys the same switch as writing, and a failing deletion leaves the stored token in
    // place.
    if (m_writeFails)
        return Future<void>::failedWith(FileError("The store cannot be written"));
    m_token.reset();
    Promise<void> p;
    p.resolve();
    return p.future();
}

std::unique_ptr<CredentialStore> makePlatformCredentialStore()
{
#ifdef VELT_HAVE_KEYCHAIN
    return std::make_unique<KeychainCredentialStore>();
#else
    return std::make_unique<MemoryCredentialStore>();
#endif
}
