#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <cstdint>
#include <string>
#include <vector>

// A small deterministic generator (SplitMix64): the same seed gives the same sample data on
// every platform, which the standard distributions do not promise.
class Rng
{
public:
    explicit Rng(std::uint64_t seed) : m_state(seed) {}
    std::uint64_t next();
    // Uniform in [0, n).
    int below(int n);
    double uniform(double lo, double hi);
    bool chance(double p);
    // Roughly normal (sum of uniforms), mean 0 and deviation 1.
    double normal();
    template<class T> const T &pick(const std::vector<T> &items)
    {
        return items[size_t(below(int(items.size())))];
    }

private:
    std::uint64_t m_state;
};

std::uint64_t mixSeed(std::uint64_t a, std::uint64_t b, std::uint64_t c = 0);

// A version-4 style identifier drawn from the generator.
std::string uuidFrom(Rng &rng);
// A fresh identifier from the system's random source (records made at run time).
std::string freshId();
// Random bytes from the system's cryptographic source.
QByteArray secureRandom(int bytes);
// URL-safe base64 without padding.
std::string urlToken(int bytes);

qint64 nowMs();
// ISO 8601 in UTC with a Z, seconds precision.
std::string isoTime(qint64 ms);
// Milliseconds of an ISO 8601 text, or -1 when it does not parse.
qint64 parseIso(const std::string &text);

std::string hexText(std::uint64_t value, int digits);
QByteArray sha256(const QByteArray &data);
// Equal in time independent of where the texts differ.
bool constantTimeEqual(const QByteArray &a, const QByteArray &b);
