#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// Time-based one-time passwords (RFC 6238 over RFC 4226): SHA-1, 6 digits, 30-second steps.
namespace totp {

QString base32Encode(const QByteArray &bytes);
std::optional<QByteArray> base32Decode(const QString &text);

// The code of one time step.
QString hotp(const QByteArray &secret, quint64 counter);
// The code for the given moment (seconds since the epoch).
QString codeAt(const QByteArray &secret, qint64 unixSeconds);
// The time step a code belongs to, searching one step either side of now for clock drift;
// none when it matches none of them.
std::optional<qint64> matchingStep(const QByteArray &secret, const QString &code,
                                   qint64 unixSeconds);

QString otpauthUri(const QString &issuer, const QString &account, const QByteArray &secret);

} // namespace totp
