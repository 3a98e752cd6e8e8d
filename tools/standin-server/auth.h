#pragma once

#include "guard.h"
#include "http_types.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// A user account with its secrets. Passwords and recovery codes are kept only as salted
// hashes; the TOTP secret has to be kept as it is to compute codes.
struct Account
{
    Json user; // id, email, is_active, is_superuser, full_name
    QByteArray salt;
    QByteArray passwordHash;  // empty: no password, cannot sign in
    QByteArray totpSecret;    // empty: two-step verification off
    QByteArray pendingSecret; // an enrolment that waits for its first code
    qint64 lastTotpStep = -1; // a code is accepted once
    std::vector<QByteArray> recoveryHashes;

    std::string id() const { return user["id"].get<std::string>(); }
    std::string email() const { return user["email"].get<std::string>(); }
    bool superuser() const { return user["is_superuser"].get<bool>(); }
};

struct Session
{
    std::string id;
    QByteArray tokenHash;
    std::string userId;
    Json visitor; // the visitor's user record; null for an account's session
    std::string kind;
    std::string ip;
    std::string agent;
    qint64 createdMs = 0;
    qint64 lastSeenMs = 0;
    qint64 expiresMs = 0;
    qint64 endedMs = -1;
    std::string endReason;
};

struct ApiToken
{
    std::string id;
    std::string userId;
    std::string name;
    std::string prefix;
    QByteArray hash;
    Json organisationId;
    Json scopes;
    qint64 createdMs = 0;
    qint64 expiresMs = -1;
    qint64 lastUsedMs = -1;
};

// Who is calling: an account (by session or API token) or a demo visitor.
struct Principal
{
    Account *account = nullptr;
    Session *session = nullptr;
    const ApiToken *apiToken = nullptr;
    Json user;
    bool visitor() const { return account == nullptr; }
    bool superuser() const { return account && account->superuser(); }
};

class Auth
{
public:
    Guard guard;
    std::vector<std::unique_ptr<Account>> accounts;
    std::vector<std::unique_ptr<Session>> sessions;
    std::vector<ApiToken> apiTokens;
    Json twoSvPolicy = {{"enabled", true}, {"enforcement", "optional"}};

    Account &addAccount(const std::string &id, const std::string &email, const Json &fullName,
                        bool superuser, bool active);
    Account *byEmail(const std::string &email);
    Account *byId(const std::string &id);
    void setPassword(Account &account, const QString &password);
    bool passwordMatches(const Account &account, const QString &password) const;
    // Turns two-step verification on with this secret; returns the new recovery codes.
    std::vector<QString> enableTotp(Account &account, const QByteArray &secret);
    // A current TOTP code or an unused recovery code (which is then used up).
    bool acceptSecondFactor(Account &account, const QString &code, qint64 now);

    // A new session and its bearer token.
    std::string openSession(const std::string &userId, const Json &visitor, const std::string &kind,
                            const Request &req, qint64 now);
    // The caller of a signed-in request, or 401.
    Principal authenticate(const Request &req, qint64 now);
    int activeVisitors(qint64 now) const;
    void endSessions(const std::function<bool(const Session &)> &which, const std::string &reason,
                     qint64 now);

    // One-time tokens of sign-ins that wait for their second step.
    std::string beginSecondStep(const std::string &userId, qint64 now);
    Account *pendingAccount(const std::string &mfaToken, qint64 now);
    void finishSecondStep(const std::string &mfaToken);
    bool countSecondStepFailure(const std::string &mfaToken);

    // An API token for the account: the record and the secret text, shown once.
    std::pair<Json, std::string> createApiToken(const Account &account, const Json &body,
                                                qint64 now);
    static Json tokenJson(const ApiToken &t);
    static Json sessionJson(const Session &s, const Auth &auth);

private:
    struct Pending
    {
        std::string userId;
        qint64 expiresMs;
        int failures;
    };
    std::map<QByteArray, Pending> m_pending;
};
