#pragma once

#include <QString>

// The RFC 6238 code (SHA-1, 6 digits, 30 s steps) of a base32 secret at a moment, written out
// here on its own so tests do not trust the stand-in server's arithmetic.
QString totpCode(const QString &base32, qint64 unixSeconds);

// The code of the current 30-second step.
QString currentTotpCode(const QString &base32);
