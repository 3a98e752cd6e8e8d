#pragma once

#include <QString>

#include <optional>

#include "state/app_state.h"

// Where a navigation to `path` (the location's path part) goes instead for a session in
// `status`, or none to let it through. While the session is being restored everything shows the
// splash page; a signed-out session sees only the sign-in page; a signed-in one never sees
// either. A redirected location is fresh: the page first asked for is not remembered.
std::optional<QString> signInGuard(AuthStatus status, const QString &path);
