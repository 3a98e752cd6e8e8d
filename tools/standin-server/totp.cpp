/*
 * Implements time-based one-time passwords: base32 conversion of shared secrets, the HOTP code for
 * a counter, the code for a moment, verification that tolerates one step of drift, and the otpauth
 * URI an authenticator app scans. codeAt and matchingStep both reduce seconds to 30-second steps
 * and hand the step to hotp. otpauthUri carries the secret in the base32 form that base32Decode
 * reads back.
 */
#include "totp.h"

#include <QMessageAuthenticationCode>
#include <QUrl>

namespace totp {

namespace {
// Each character's position in this string is its 5-bit value.
const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ234567";
constexpr qint64 kStep = 30;
} // namespace

QString base32Encode(const QByteArray &bytes)
{
    QString out;
    quint32 buffer = 0;
    int bits = 0;
    for (char c : bytes) {
        buffer = (buffer << 8) | quint8(c);
        bits += 8;
        while (bits >= 5) {
            out += QLatin1Char(kAlphabet[(buffer >> (bits - 5)) & 31]);
            bits -= 5;
        }
    }
    // Leftover bits are padded with zeros on the right to fill a final character, and no '='
    // padding is emitted. For example, one byte gives one full character plus three bits, so two
    // characters in all.
    if (bits > 0)
        out += QLatin1Char(kAlphabet[(buffer << (5 - bits)) & 31]);
    return out;
}

std::optional<QByteArray> base32Decode(const QString &text)
{
    QByteArray out;
    quint32 buffer = 0;
    int bits = 0;
    for (QChar ch : text) {
        // Padding, spaces and dashes are skipped and case is ignored, but any other character
        // fails the whole decode. Trailing bits that fall short of a byte are dropped.
        if (ch == QLatin1Char('=') || ch == QLatin1Char(' ') || ch == QLatin1Char('-'))
            continue;
        const char upper = char(ch.toUpper().toLatin1());
        const char *at = std::char_traits<char>::find(kAlphabet, 32, upper);
        if (!at)
            return std::nullopt;
        buffer = (buffer << 5) | quint32(at - kAlphabet);
        bits += 5;
        if (bits >= 8) {
            out += char((buffer >> (bits - 8)) & 0xFF);
            bits -= 8;
        }
    }
    return out;
}

QString hotp(const QByteArray &secret, quint64 counter)
{
    QByteArray message(8, '\0');
    // Writes the counter big-endian into eight bytes.
    for (int i = 7; i >= 0; --i) {
        message[i] = char(counter & 0xFF);
        counter >>= 8;
    }
    const QByteArray mac =
        QMessageAuthenticationCode::hash(message, secret, QCryptographicHash::Sha1);
    // Dynamic truncation: the last byte's low nibble picks an offset from 0 to 15. A 20-byte SHA-1
    // digest keeps offset+3 in range, and masking with 0x7F clears the top bit.
    const int offset = mac[mac.size() - 1] & 0x0F;
    const quint32 binary =
        (quint32(quint8(mac[offset]) & 0x7F) << 24) | (quint32(quint8(mac[offset + 1])) << 16) |
        (quint32(quint8(mac[offset + 2])) << 8) | quint32(quint8(mac[offset + 3]));
    // Keeps the last six decimal digits, zero-padded, so 1234 becomes "001234".
    return QStringLiteral("%1").arg(binary % 1000000, 6, 10, QLatin1Char('0'));
}

QString codeAt(const QByteArray &secret, qint64 unixSeconds)
{
    // Integer division gives the step, so second 59 falls in step 1.
    return hotp(secret, quint64(unixSeconds / kStep));
}

std::optional<qint64> matchingStep(const QByteArray &secret, const QString &code,
                                   qint64 unixSeconds)
{
    // Spaces are removed anywhere in the typed code, and the result must be exactly six
    // characters.
    const QString typed = code.trimmed().remove(QLatin1Char(' '));
    if (typed.size() != 6)
        return std::nullopt;
    const qint64 now = unixSeconds / kStep;
    for (qint64 step = now - 1; step <= now + 1; ++step) {
        // Compare every candidate fully so the time taken says nothing about the code.
        const QByteArray expected = hotp(secret, quint64(step)).toLatin1();
        const QByteArray given = typed.toLatin1();
        unsigned char diff = 0;
        for (int i = 0; i < 6; ++i)
            diff |= quint8(expected[i] ^ given[i]);
        if (diff == 0)
            return step;
    }
    return std::nullopt;
}

QString otpauthUri(const QString &issuer, const QString &account, const QByteArray &secret)
{
    const QString label =
        QString::fromLatin1(QUrl::toPercentEncoding(issuer + QLatin1Char(':') + account, "@"));
    return QStringLiteral("otpauth://totp/%1?secret=%2&issuer=%3&algorithm=SHA1&digits=6&period=30")
        .arg(label, base32Encode(secret), QString::fromLatin1(QUrl::toPercentEncoding(issuer)));
}

} // namespace totp
