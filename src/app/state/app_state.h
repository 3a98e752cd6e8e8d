#pragma once

#include <QList>
#include <QObject>
#include <QString>

#include <optional>

#include "api/api_client.h"
#include "api/future.h"
#include "models/models.h"
#include "state/theme_mode.h"

class AppStorage;
class CredentialStore;

enum class AuthStatus { unknown, signedIn, signedOut };

// The session: whether someone is signed in, to which server, with which token, the
// organisations the user may see and the current one, the server's version and the theme.
// One object for the whole run, shared by reference with every page; pages read its fields and
// reach the server only through api().
//
// changed() is the one notification. It comes exactly once at the end of bootstrap, of a
// completed sign-in, of an organisation switch, a theme switch and a sign-out, each time after
// that operation's writes have completed; nothing else notifies.
class AppState : public QObject
{
    Q_OBJECT

public:
    static constexpr const char *kBaseUrlKey = "base_url";
    static constexpr const char *kThemeModeKey = "theme_mode";
    static constexpr const char *kCurrentOrgKey = "current_org_id";
    // Where older builds kept the token in the clear; moved to the credential store at start.
    static constexpr const char *kLegacyTokenKey = "access_token";

    // Both stores must outlive the session.
    AppState(AppStorage &storage, CredentialStore &credentials, QObject *parent = nullptr);

    // The build's server address (VELT_DEFAULT_SERVER_URL), used until one is stored.
    static QString defaultServerUrl();

    AuthStatus status() const { return m_status; }
    const QString &baseUrl() const { return m_baseUrl; }
    const std::optional<QString> &token() const { return m_token; }
    const std::optional<UserPublic> &user() const { return m_user; }
    // In the server's order.
    const QList<Organisation> &organisations() const { return m_organisations; }
    // None, or an element of organisations() itself: the switcher finds it by address.
    const Organisation *currentOrganisation() const;
    const std::optional<QString> &serverVersion() const { return m_serverVersion; }
    ThemeMode themeMode() const { return m_themeMode; }

    // A new client for the address and token as they are now.
    ApiClient api() const;

    // Restores the stored session. Never fails; notifies once at the end.
    Future<void> bootstrap();
    // None after a completed sign-in; the second step's one-time token when the server asks for
    // one (then only the address is kept, in memory, and nobody is notified). The server address
    // is trimmed; e-mail and password go as given.
    Future<std::optional<LoginMfaRequired>> login(const QString &email, const QString &password,
                                                  const QString &serverUrl);
    // The second step, at the address that login() kept.
    Future<void> verifyTwoSv(const QString &mfaToken, const QString &code);
    Future<void> loginAsVisitor(const QString &serverUrl);
    // Never fails: a server that cannot be asked is not in demo mode.
    Future<DemoBanner> demoBanner(const QString &serverUrl) const;
    // `organisation` must be an element of organisations(); anything else is ignored.
    Future<void> selectOrganisation(const Organisation &organisation);
    Future<void> toggleTheme();
    // Forgets the token locally; the server is not told.
    Future<void> logout();

    // Exactly "light" gives light; anything else, none included, dark.
    static ThemeMode parseThemeMode(const std::optional<QString> &text);

Q_SIGNALS:
    void changed();

private:
    Future<void> moveLegacyToken();
    Future<void> restoreSession();
    Future<void> completeSignIn(const QString &serverUrl, const QString &token);
    Future<void> loadOrganisations(const ApiClient &client,
                                   const std::optional<QString> &preferredId);
    void notify();

    AppStorage &m_storage;
    CredentialStore &m_credentials;

    AuthStatus m_status = AuthStatus::unknown;
    QString m_baseUrl;
    std::optional<QString> m_token;
    std::optional<UserPublic> m_user;
    QList<Organisation> m_organisations;
    std::optional<qsizetype> m_current; // index into m_organisations
    std::optional<QString> m_serverVersion;
    ThemeMode m_themeMode = ThemeMode::dark;
};
