#pragma once

#ifdef VELT_HAVE_KEYCHAIN

#include "state/credential_store.h"

#include <functional>

namespace QKeychain {
class Job;
}

// The token in the system keychain (the login keychain on macOS, the Secret Service on Linux),
// under the item "access_token" of one service. Never falls back to a plain file.
class KeychainCredentialStore : public CredentialStore
{
    Q_OBJECT

public:
    static constexpr const char *kDefaultService = "velt_dashboard";

    explicit KeychainCredentialStore(QString service = QString::fromLatin1(kDefaultService),
                                     QObject *parent = nullptr);

protected:
    Future<std::optional<QString>> readItem() override;
    Future<void> writeItem(const QString &token) override;
    Future<void> deleteItem() override;

private:
    // Gives the job the item's name and starts it; `onFinished` reads its outcome.
    void start(QKeychain::Job *job, std::function<void(QKeychain::Job *)> onFinished);

    QString m_service;
};

#endif
