/*
 * Computes a time-based one-time code from a base32 secret. The secret is decoded bit by bit into
 * a key, the time is turned into a 30-second counter in eight big-endian bytes, and HMAC-SHA1 of
 * that counter is cut down to six decimal digits.
 */
#include "support/totp_code.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QDateTime>
#include <QMessageAuthenticationCode>

QString totpCode(const QString &base32, qint64 unixSeconds)
{
    const QString alphabet = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ234567");
    QByteArray key;
    quint32 buffer = 0;
    int bits = 0;
    for (QChar ch : base32) {
        // Each character adds 5 bits. Whenever 8 or more are buffered, the top 8 become a key
        // byte, and leftover bits under 8 at the end are dropped, so 8 characters make 5 bytes.
        buffer = (buffer << 5) | quint32(alphabet.indexOf(ch));
        bits += 5;
        if (bits >= 8) {
            key += char((buffer >> (bits - 8)) & 0xFF);
            bits -= 8;
        }
    }
    // Integer division by 30 gives the step; for example, second 59 is step 1 and second 60 is
    // step 2.
    quint64 counter = quint64(unixSeconds / 30);
    QByteArray message(8, '\0');
    for (int i = 7; i >= 0; --i, counter >>= 8)
        message[i] = char(counter & 0xFF);
    const QByteArray mac = QMessageAuthenticationCode::hash(message, key, QCryptographicHash::Sha1);
    // The low 4 bits of the last MAC byte pick an offset from 0 to 15, and the 4 bytes from there
    // form a 31-bit number with the top bit masked off.
    const int o = mac[19] & 0x0F;
    const quint32 v = (quint32(quint8(mac[o]) & 0x7F) << 24) | (quint32(quint8(mac[o + 1])) << 16) |
                      (quint32(quint8(mac[o + 2])) << 8) | quint32(quint8(mac[o + 3]));
    // The value modulo 1000000 is left-padded with zeros, so a remainder of 42 prints as "000042".
    return QStringLiteral("%1").arg(v % 1000000, 6, 10, QLatin1Char('0'));
}

QString currentTotpCode(const QString &base32)
{
    return totpCode(base32, QDateTime::currentSecsSinceEpoch());
}
