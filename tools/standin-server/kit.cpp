/*
 * Small helpers shared by the server. They cover a seeded SplitMix64 generator that gives the same
 * outputs for the same seed, and identifiers and tokens drawn from it or from the system's random
 * source. They also convert between milliseconds and ISO 8601 text, and provide fixed-width hex,
 * SHA-256 and a byte comparison.
 */
#include "kit.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QRandomGenerator>
#include <QUuid>

#include <cmath>

std::uint64_t Rng::next()
{
    std::uint64_t z = (m_state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

int Rng::below(int n)
{
    // Reduces by modulo; an n of zero or less yields 0.
    return n <= 0 ? 0 : int(next() % std::uint64_t(n));
}

double Rng::uniform(double lo, double hi)
{
    // The top 53 bits divided by 2^53 give a fraction in [0, 1), so hi itself is never returned.
    return lo + (hi - lo) * (double(next() >> 11) / double(1ull << 53));
}

bool Rng::chance(double p)
{
    return uniform(0, 1) < p;
}

double Rng::normal()
{
    double sum = 0;
    for (int i = 0; i < 6; ++i)
        sum += uniform(0, 1);
    // Six uniforms sum to mean 3 and variance 0.5. Subtracting 3 and scaling by sqrt(2) gives mean
    // 0 and variance 1, with results bounded by about ±4.24.
    return (sum - 3.0) * std::sqrt(2.0);
}

std::uint64_t mixSeed(std::uint64_t a, std::uint64_t b, std::uint64_t c)
{
    Rng r(a * 0x100000001B3ull ^ (b + 0x9E3779B97F4A7C15ull) * 0xC2B2AE3D27D4EB4Full ^
          (c + 0x165667B19E3779F9ull) * 0x27D4EB2F165667C5ull);
    // The first output is discarded; the second is returned as the mixed seed.
    r.next();
    return r.next();
}

std::string uuidFrom(Rng &rng)
{
    const std::uint64_t hi = rng.next();
    const std::uint64_t lo = rng.next();
    const std::string h = hexText(hi, 16);
    std::string l = hexText(lo, 16);
    std::string v = h.substr(12, 4);
    // The third group takes hex digits 12 to 15 of hi, with its first digit set to 4 as the
    // version.
    v[0] = '4';
    // The top two bits of lo choose 8, 9, a or b as the variant digit.
    l[0] = "89ab"[lo >> 62];
    return h.substr(0, 8) + "-" + h.substr(8, 4) + "-" + v + "-" + l.substr(0, 4) + "-" +
           l.substr(4, 12);
}

std::string freshId()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString();
}

QByteArray secureRandom(int bytes)
{
    QByteArray out(bytes, Qt::Uninitialized);
    QRandomGenerator::system()->generate(out.begin(), out.end());
    return out;
}

std::string urlToken(int bytes)
{
    return secureRandom(bytes)
        .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals)
        .toStdString();
}

qint64 nowMs()
{
    return QDateTime::currentMSecsSinceEpoch();
}

std::string isoTime(qint64 ms)
{
    return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC).toString(Qt::ISODate).toStdString();
}

qint64 parseIso(const std::string &text)
{
    // Tries the form with milliseconds first, then plain ISO date; -1 means neither parsed.
    QDateTime t = QDateTime::fromString(QString::fromStdString(text), Qt::ISODateWithMs);
    if (!t.isValid())
        t = QDateTime::fromString(QString::fromStdString(text), Qt::ISODate);
    return t.isValid() ? t.toMSecsSinceEpoch() : -1;
}

std::string hexText(std::uint64_t value, int digits)
{
    static const char *kDigits = "0123456789abcdef";
    std::string out(size_t(digits), '0');
    // Fills from the right: hexText(255, 4) is 00ff, and digits above the width are dropped.
    for (int i = digits - 1; i >= 0; --i) {
        out[size_t(i)] = kDigits[value & 0xF];
        value >>= 4;
    }
    return out;
}

QByteArray sha256(const QByteArray &data)
{
    return QCryptographicHash::hash(data, QCryptographicHash::Sha256);
}

bool constantTimeEqual(const QByteArray &a, const QByteArray &b)
{
    // Unequal lengths return at once, so only the content comparison takes fixed time.
    if (a.size() != b.size())
        return false;
    unsigned char diff = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}
