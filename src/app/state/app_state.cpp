/*
 * Implements the session's operations as chains of futures over the settings storage, the
 * credential store and the server client. Every step that reads or writes the session's members is
 * wrapped by alive(), so a chain still running after the session is destroyed fails with
 * SessionClosed instead of using a freed object. bootstrap reads the stored address and theme,
 * moves a legacy token, reads the token and restores the session if there is one. The sign-in
 * paths all end in completeSignIn, which stores the address and token, fetches the user, the
 * server version and the organisations, and only then marks the session signed in and notifies.
 */
#include "state/app_state.h"

#include <QPointer>

#include "api/storage.h"
#include "state/credential_store.h"

namespace {

// The chain of a session operation reached a step after the session was destroyed.
class SessionClosed : public Failure
{
public:
    SessionClosed() : Failure(QStringLiteral("The session has closed")) {}
};

// A step that runs only while `self` lives; otherwise the chain fails instead of touching a
// destroyed session.
template<class F> auto alive(QObject *self, F f)
{
    // The QPointer goes null once the session is destroyed, and it is checked when the step runs
    // rather than when the chain is built, so a destruction partway through a chain is caught at
    // the next guarded step.
    return [guard = QPointer<QObject>(self), f = std::move(f)](auto &&...args) mutable {
        if (!guard)
            throw SessionClosed();
        return f(std::forward<decltype(args)>(args)...);
    };
}

// An already resolved future, for branches that have nothing to wait for but must return the same
// future type as a branch that does.
Future<void> ready()
{
    Promise<void> p;
    p.resolve();
    return p.future();
}

template<class T> Future<T> ready(T value)
{
    Promise<T> p;
    p.resolve(std::move(value));
    return p.future();
}

} // namespace

AppState::AppState(AppStorage &storage, CredentialStore &credentials, QObject *parent)
    : QObject(parent), m_storage(storage), m_credentials(credentials), m_baseUrl(defaultServerUrl())
{
}

QString AppState::defaultServerUrl()
{
    return QString::fromUtf8(VELT_DEFAULT_SERVER_URL);
}

const Organisation *AppState::currentOrganisation() const
{
    if (!m_current)
        return nullptr;
    // Both places that replace m_organisations reset m_current with it, so the index always refers
    // to the list as it is now.
    return &m_organisations.at(*m_current);
}

ApiClient AppState::api() const
{
    return ApiClient(m_baseUrl, m_token);
}

ThemeMode AppState::parseThemeMode(const std::optional<QString> &text)
{
    return text == QStringLiteral("light") ? ThemeMode::light : ThemeMode::dark;
}

void AppState::notify()
{
    Q_EMIT changed();
}

Future<void> AppState::bootstrap()
{
    // The steps run strictly in sequence. The token is read only after moveLegacyToken, so a token
    // just moved out of plain storage is found in the credential store on this same start.
    return m_storage.getString(QString::fromLatin1(kBaseUrlKey))
        .map(alive(this,
                   [this](const std::optional<QString> &url) {
                       // Kept exactly as stored: an empty address stays empty.
                       if (url)
                           m_baseUrl = *url;
                   }))
        .andThen(
            alive(this, [this] { return m_storage.getString(QString::fromLatin1(kThemeModeKey)); }))
        .map(alive(
            this,
            [this](const std::optional<QString> &mode) { m_themeMode = parseThemeMode(mode); }))
        .andThen(alive(this, [this] { return moveLegacyToken(); }))
        .andThen(alive(this, [this] { return m_credentials.readToken(); }))
        .andThen(alive(this,
                       [this](const std::optional<QString> &token) {
                           m_token = token;
                           // With no token the session is signed out at once. Otherwise
                           // restoreSession sets the status, and its future resolves whether or
                           // not the restore worked, so the final notify is reached either way.
                           if (!m_token) {
                               m_status = AuthStatus::signedOut;
                               return ready();
                           }
                           return restoreSession();
                       }))
        .map(alive(this, [this] { notify(); }));
}

Future<void> AppState::moveLegacyToken()
{
    return m_storage.getString(QString::fromLatin1(kLegacyTokenKey))
        .andThen(alive(this, [this](const std::optional<QString> &legacy) {
            if (!legacy)
                return ready();
            return m_credentials.writeToken(*legacy).andThen(alive(this, [this] {
                return m_storage.setString(QString::fromLatin1(kLegacyTokenKey), std::nullopt);
            }));
        }));
}

Future<void> AppState::restoreSession()
{
    const ApiClient client = api();
    // The serverVersion step captures the client by value and not the session, so it needs no
    // alive() guard. The client is copied once, so the whole restore uses the address and token as
    // they were read at start.
    Future<void> restored =
        client.me()
            .map(alive(this, [this](const UserPublic &user) { m_user = user; }))
            .andThen([client] { return client.serverVersion(); })
            .map(alive(
                this, [this](const std::optional<QString> &version) { m_serverVersion = version; }))
            .andThen(alive(
                this, [this] { return m_storage.getString(QString::fromLatin1(kCurrentOrgKey)); }))
            .andThen(alive(this,
                           [this, client](const std::optional<QString> &preferredId) {
                               return loadOrganisations(client, preferredId);
                           }))
            .map(alive(this, [this] { m_status = AuthStatus::signedIn; }));

    // Any failure ends the stored session, an unreachable server as much as a rejected token.
    Promise<void> done;
    // On failure the token in memory is dropped first. The status becomes signedOut only after the
    // stored token's deletion has completed, and its result is ignored. done resolves in both
    // branches, so the returned future does not fail.
    restored.then(this, [this, done](const Result<void> &r) {
        if (r.ok()) {
            done.resolve();
            return;
        }
        m_token.reset();
        m_credentials.deleteToken().then(this, [this, done](const Result<void> &) {
            m_status = AuthStatus::signedOut;
            done.resolve();
        });
    });
    return done.future();
}

Future<std::optional<LoginMfaRequired>>
AppState::login(const QString &email, const QString &password, const QString &serverUrl)
{
    using Outcome = std::optional<LoginMfaRequired>;
    const QString url = serverUrl.trimmed();
    return ApiClient(url)
        .login(email, password)
        .andThen(alive(this, [this, url](const LoginResult &result) {
            // When a second step is required, only the trimmed address is kept, for verifyTwoSv to
            // use; the token and the status stay as they were.
            if (const auto *mfa = std::get_if<LoginMfaRequired>(&result)) {
                m_baseUrl = url;
                return ready(Outcome(*mfa));
            }
            // A full sign-in maps to an empty optional, so both branches give the same future
            // type.
            return completeSignIn(url, std::get<LoginSuccess>(result).accessToken).map([] {
                return Outcome();
            });
        }));
}

Future<void> AppState::verifyTwoSv(const QString &mfaToken, const QString &code)
{
    const QString url = m_baseUrl.trimmed();
    return ApiClient(url)
        .verify2sv(mfaToken, code)
        .andThen(
            alive(this, [this, url](const QString &token) { return completeSignIn(url, token); }));
}

Future<void> AppState::loginAsVisitor(const QString &serverUrl)
{
    const QString url = serverUrl.trimmed();
    return ApiClient(url).visitorSession().andThen(
        alive(this, [this, url](const QString &token) { return completeSignIn(url, token); }));
}

Future<DemoBanner> AppState::demoBanner(const QString &serverUrl) const
{
    return ApiClient(serverUrl.trimmed()).demoBanner();
}

// Nothing is caught: a failure reaches the sign-in page with the address and token saved and
// the status unchanged, and the next start tries that token.
Future<void> AppState::completeSignIn(const QString &serverUrl, const QString &token)
{
    m_baseUrl = serverUrl;
    m_token = token;
    // The client is built from the arguments and not from api(), so each step uses this address
    // and token even if the members change while the chain runs.
    const ApiClient client(serverUrl, token);
    return m_storage.setString(QString::fromLatin1(kBaseUrlKey), serverUrl)
        .andThen(alive(this, [this, token] { return m_credentials.writeToken(token); }))
        .andThen([client] { return client.me(); })
        .map(alive(this, [this](const UserPublic &user) { m_user = user; }))
        .andThen([client] { return client.serverVersion(); })
        .map(alive(this,
                   [this](const std::optional<QString> &version) { m_serverVersion = version; }))
        // Only a restore at start prefers the stored organisation.
        .andThen(alive(this, [this, client] { return loadOrganisations(client, std::nullopt); }))
        .map(alive(this, [this] {
            // The status changes only after the organisations have loaded, so a listener never
            // sees signedIn with a stale organisation list.
            m_status = AuthStatus::signedIn;
            notify();
        }));
}

Future<void> AppState::loadOrganisations(const ApiClient &client,
                                         const std::optional<QString> &preferredId)
{
    return client.organisations().map(
        alive(this, [this, preferredId](const QList<Organisation> &organisations) {
            // The current organisation is the first one unless preferredId matches another. With
            // organisations [A, B, C], a preferred B gives index 1 and a preferred Z gives index
            // 0; an empty list leaves no current organisation.
            m_organisations = organisations;
            m_current.reset();
            if (m_organisations.isEmpty())
                return;
            m_current = 0;
            if (!preferredId)
                return;
            for (qsizetype i = 0; i < m_organisations.size(); ++i) {
                if (m_organisations.at(i).id == *preferredId) {
                    m_current = i;
                    return;
                }
            }
        }));
}

Future<void> AppState::selectOrganisation(const Organisation &organisation)
{
    std::optional<qsizetype> index;
    // The match is by address, so a copy of an element is not found even when its id is equal.
    for (qsizetype i = 0; i < m_organisations.size() && !index; ++i) {
        if (&m_organisations.at(i) == &organisation)
            index = i;
    }
    if (!index) {
        qWarning("selectOrganisation: the organisation is not one of the session's");
        return ready();
    }
    // The switch holds in memory before the write and stays even if the write fails; the
    // notification waits for the write.
    m_current = index;
    return m_storage.setString(QString::fromLatin1(kCurrentOrgKey), organisation.id)
        .map(alive(this, [this] { notify(); }));
}

Future<void> AppState::toggleTheme()
{
    // The theme flips in memory at once and is stored under its text name; notify waits for the
    // write.
    m_themeMode = m_themeMode == ThemeMode::dark ? ThemeMode::light : ThemeMode::dark;
    const QString text =
        m_themeMode == ThemeMode::light ? QStringLiteral("light") : QStringLiteral("dark");
    return m_storage.setString(QString::fromLatin1(kThemeModeKey), text).map(alive(this, [this] {
        notify();
    }));
}

Future<void> AppState::logout()
{
    // Memory is cleared at once, so readers see no token or user straight away. The address and
    // the server version are kept, and the status and notification wait for the token's deletion.
    m_token.reset();
    m_user.reset();
    m_organisations = QList<Organisation>();
    m_current.reset();
    return m_credentials.deleteToken().map(alive(this, [this] {
        m_status = AuthStatus::signedOut;
        notify();
    }));
}
