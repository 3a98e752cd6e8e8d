/*
 * Keeps accounts, sessions, API tokens and half-finished two-step sign-ins in memory and resolves
 * bearer tokens to a Principal. Passwords and recovery codes are stored as PBKDF2-SHA256 keys
 * under the account's salt, and session, API and second-step tokens only as SHA-256 hashes, so
 * each raw secret is handed out once and later matched by hashing the presented value. Second-step
 * tokens are issued by beginSecondStep, resolved by pendingAccount, charged failures by
 * countSecondStepFailure and removed by finishSecondStep.
 */
#include "auth.h"

#include "kit.h"
#include "records.h"
#include "totp.h"

#include <QPasswordDigestor>

#include <algorithm>

namespace {
constexpr int kIterations = 10000;
// Sessions last eight days; a second-step token lives five minutes and allows ten failed codes.
constexpr qint64 kSessionMs = 8 * 86400'000ll;
constexpr qint64 kSecondStepMs = 5 * 60'000;
constexpr int kSecondStepTries = 10;

QByteArray derive(const QString &secret, const QByteArray &salt)
{
    return QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, secret.toUtf8(), salt,
                                              kIterations, 32);
}

// Recovery codes are compared in this form, so "AbCdE-12345" and "abcde 12345" both become
// abcde12345.
QByteArray normalisedRecovery(const QString &code)
{
    return code.trimmed().remove(QLatin1Char('-')).remove(QLatin1Char(' ')).toLower().toUtf8();
}

QByteArray bearerOf(const Request &req)
{
    const QByteArray h = req.authorization.trimmed();
    // The scheme matches in any case and must be followed by a token; a bare "Bearer " yields
    // empty, which authenticate rejects with 401.
    if (h.size() > 7 && h.left(7).toLower() == "bearer ")
        return h.mid(7).trimmed();
    return {};
}
} // namespace

Account &Auth::addAccount(const std::string &id, const std::string &email, const Json &fullName,
                          bool superuser, bool active)
{
    auto a = std::make_unique<Account>();
    a->user = {{"id", id},
               {"email", email},
               {"is_active", active},
               {"is_superuser", superuser},
               {"full_name", fullName}};
    // No password hash is set, so passwordMatches fails until setPassword runs.
    a->salt = secureRandom(16);
    accounts.push_back(std::move(a));
    return *accounts.back();
}

Account *Auth::byEmail(const std::string &email)
{
    // Emails match regardless of case, and the first match wins.
    const std::string wanted = lowered(email);
    for (auto &a : accounts) {
        if (lowered(a->email()) == wanted)
            return a.get();
    }
    return nullptr;
}

Account *Auth::byId(const std::string &id)
{
    for (auto &a : accounts) {
        if (a->id() == id)
            return a.get();
    }
    return nullptr;
}

void Auth::setPassword(Account &account, const QString &password)
{
    account.salt = secureRandom(16);
    account.passwordHash = derive(password, account.salt);
}

bool Auth::passwordMatches(const Account &account, const QString &password) const
{
    const QByteArray given = derive(password, account.salt);
    // The key is derived even when no password is set; an empty stored hash then always fails.
    return !account.passwordHash.isEmpty() && constantTimeEqual(given, account.passwordHash);
}

std::vector<QString> Auth::enableTotp(Account &account, const QByteArray &secret)
{
    account.totpSecret = secret;
    // Enabling replaces any pending enrolment, resets the accepted-step marker and discards every
    // old recovery code.
    account.pendingSecret.clear();
    account.lastTotpStep = -1;
    account.recoveryHashes.clear();
    std::vector<QString> codes;
    for (int i = 0; i < 10; ++i) {
        // Five random bytes give ten hex digits, split as xxxxx-xxxxx; only the hash of the
        // normalised form is kept, and the plain codes are returned once.
        const QString raw = QString::fromLatin1(secureRandom(5).toHex());
        const QString code = raw.left(5) + QLatin1Char('-') + raw.mid(5);
        account.recoveryHashes.push_back(
            derive(QString::fromUtf8(normalisedRecovery(code)), account.salt));
        codes.push_back(code);
    }
    return codes;
}

bool Auth::acceptSecondFactor(Account &account, const QString &code, qint64 now)
{
    // With no TOTP secret, recovery codes are refused as well.
    if (account.totpSecret.isEmpty())
        return false;
    if (auto step = totp::matchingStep(account.totpSecret, code, now / 1000)) {
        // A step at or before the last accepted one is refused, so a code works once and an older
        // code cannot follow a newer one.
        if (*step <= account.lastTotpStep)
            return false;
        account.lastTotpStep = *step;
        return true;
    }
    const QByteArray given = derive(QString::fromUtf8(normalisedRecovery(code)), account.salt);
    for (auto it = account.recoveryHashes.begin(); it != account.recoveryHashes.end(); ++it) {
        if (constantTimeEqual(*it, given)) {
            // The matching recovery code is erased so it cannot be used again.
            account.recoveryHashes.erase(it);
            return true;
        }
    }
    return false;
}

std::string Auth::openSession(const std::string &userId, const Json &visitor,
                              const std::string &kind, const Request &req, qint64 now)
{
    const std::string token = urlToken(32);
    auto s = std::make_unique<Session>();
    s->id = freshId();
    // Only the hash of the bearer token is kept; the raw token leaves only as the return value.
    s->tokenHash = sha256(QByteArray::fromStdString(token));
    s->userId = userId;
    s->visitor = visitor;
    s->kind = kind;
    s->ip = req.remoteIp;
    s->agent = req.userAgent.toStdString();
    s->createdMs = s->lastSeenMs = now;
    s->expiresMs = now + kSessionMs;
    sessions.push_back(std::move(s));
    return token;
}

Principal Auth::authenticate(const Request &req, qint64 now)
{
    const QByteArray token = bearerOf(req);
    if (token.isEmpty())
        throw HttpError(401, "Not authenticated");
    const QByteArray hash = sha256(token);
    for (auto &s : sessions) {
        if (s->tokenHash.isEmpty() || !constantTimeEqual(s->tokenHash, hash))
            continue;
        // A matched session that has ended or expired, or whose account is gone or inactive, stops
        // the session search; the hash is then tried against API tokens and otherwise ends in 401.
        if (s->endedMs >= 0 || s->expiresMs <= now)
            break;
        Principal p;
        p.session = s.get();
        if (s->visitor.is_null()) {
            p.account = byId(s->userId);
            if (!p.account || !p.account->user["is_active"].get<bool>())
                break;
            p.user = p.account->user;
        } else {
            p.user = s->visitor;
        }
        s->lastSeenMs = now;
        return p;
    }
    for (ApiToken &t : apiTokens) {
        if (!constantTimeEqual(t.hash, hash))
            continue;
        // An expiresMs of -1 means the token never expires.
        if (t.expiresMs >= 0 && t.expiresMs <= now)
            break;
        Principal p;
        p.account = byId(t.userId);
        if (!p.account || !p.account->user["is_active"].get<bool>())
            break;
        p.apiToken = &t;
        p.user = p.account->user;
        t.lastUsedMs = now;
        return p;
    }
    throw HttpError(401, "Could not validate credentials");
}

int Auth::activeVisitors(qint64 now) const
{
    return int(std::count_if(sessions.begin(), sessions.end(), [&](const auto &s) {
        // Only visitor sessions that are neither ended nor expired count.
        return !s->visitor.is_null() && s->endedMs < 0 && s->expiresMs > now;
    }));
}

void Auth::endSessions(const std::function<bool(const Session &)> &which, const std::string &reason,
                       qint64 now)
{
    for (auto &s : sessions) {
        // Sessions already ended keep their first end time and reason.
        if (s->endedMs < 0 && which(*s)) {
            s->endedMs = now;
            s->endReason = reason;
        }
    }
}

std::string Auth::beginSecondStep(const std::string &userId, qint64 now)
{
    // Expired pending entries are purged only here; pendingAccount merely ignores them.
    std::erase_if(m_pending, [&](const auto &kv) { return kv.second.expiresMs <= now; });
    const std::string token = urlToken(24);
    m_pending[sha256(QByteArray::fromStdString(token))] = {userId, now + kSecondStepMs, 0};
    return token;
}

Account *Auth::pendingAccount(const std::string &mfaToken, qint64 now)
{
    auto it = m_pending.find(sha256(QByteArray::fromStdString(mfaToken)));
    if (it == m_pending.end() || it->second.expiresMs <= now)
        return nullptr;
    return byId(it->second.userId);
}

void Auth::finishSecondStep(const std::string &mfaToken)
{
    m_pending.erase(sha256(QByteArray::fromStdString(mfaToken)));
}

bool Auth::countSecondStepFailure(const std::string &mfaToken)
{
    auto it = m_pending.find(sha256(QByteArray::fromStdString(mfaToken)));
    if (it == m_pending.end())
        return false;
    // Returns true while tries remain: failures 1 to 9 keep the entry, and the tenth erases it so
    // the token stops working.
    if (++it->second.failures >= kSecondStepTries) {
        m_pending.erase(it);
        return false;
    }
    return true;
}

std::pair<Json, std::string> Auth::createApiToken(const Account &account, const Json &body,
                                                  qint64 now)
{
    const std::string secret = "velt_" + urlToken(30);
    ApiToken t;
    t.id = freshId();
    t.userId = account.id();
    t.name = body["name"].get<std::string>();
    // The prefix is the first 12 characters, velt_ plus seven more, and is returned as
    // token_prefix while only the hash of the secret is stored.
    t.prefix = secret.substr(0, 12);
    t.hash = sha256(QByteArray::fromStdString(secret));
    t.organisationId = body.value("organisation_id", Json(nullptr));
    t.scopes = body.value("scopes", Json::array());
    t.createdMs = now;
    // Without a numeric expires_in_days the token keeps expiresMs -1 and never expires; 30 days
    // adds 2,592,000,000 ms.
    if (body["expires_in_days"].is_number())
        t.expiresMs = now + body["expires_in_days"].get<qint64>() * 86400'000;
    apiTokens.push_back(t);
    Json reply = tokenJson(t);
    // Only this reply carries the secret; tokenJson never includes it.
    reply["token"] = secret;
    return {reply, secret};
}

Json Auth::tokenJson(const ApiToken &t)
{
    return {{"id", t.id},
            {"name", t.name},
            {"token_prefix", t.prefix},
            {"organisation_id", t.organisationId},
            {"scopes", t.scopes},
            {"created_at", isoTime(t.createdMs)},
            {"expires_at", t.expiresMs >= 0 ? Json(isoTime(t.expiresMs)) : Json(nullptr)},
            {"last_used_at", t.lastUsedMs >= 0 ? Json(isoTime(t.lastUsedMs)) : Json(nullptr)}};
}

Json Auth::sessionJson(const Session &s, const Auth &auth)
{
    std::string email;
    if (!s.visitor.is_null())
        email = textOf(s.visitor, "email");
    else if (const Account *a = const_cast<Auth &>(auth).byId(s.userId))
        email = a->email();
    // A revoked session reports revoked_at and a null ended_at; an unended session past its
    // expiry, judged against nowMs(), reports that expiry as ended_at.
    const bool revoked = s.endReason == "revoked";
    return {{"id", s.id},
            {"user_id", s.visitor.is_null() ? Json(s.userId) : s.visitor["id"]},
            {"email", email},
            {"kind", s.kind},
            {"ip", s.ip},
            {"user_agent", s.agent},
            {"created_at", isoTime(s.createdMs)},
            {"last_seen_at", isoTime(s.lastSeenMs)},
            {"expires_at", isoTime(s.expiresMs)},
            {"ended_at", s.endedMs >= 0 && !revoked                ? Json(isoTime(s.endedMs))
                         : s.endedMs < 0 && s.expiresMs <= nowMs() ? Json(isoTime(s.expiresMs))
                                                                   : Json(nullptr)},
            {"revoked_at", revoked ? Json(isoTime(s.endedMs)) : Json(nullptr)}};
}
