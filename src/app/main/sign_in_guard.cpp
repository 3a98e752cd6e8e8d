/*
 * Maps each session status to a redirect: unknown sends everything but /splash to /splash, and
 * signed-out sends everything but /login to /login. Signed-in sends /login and /splash to "/".
 */
#include "main/sign_in_guard.h"

std::optional<QString> signInGuard(AuthStatus status, const QString &path)
{
    const QString splash = QStringLiteral("/splash");
    const QString login = QStringLiteral("/login");
    switch (status) {
    case AuthStatus::unknown:
        return path == splash ? std::nullopt : std::optional(splash);
    case AuthStatus::signedIn:
        return path == login || path == splash ? std::optional(QStringLiteral("/")) : std::nullopt;
    case AuthStatus::signedOut:
        return path == login ? std::nullopt : std::optional(login);
    }
    return std::nullopt;
}
