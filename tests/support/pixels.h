#pragma once

#include <QByteArray>
#include <QColor>

#include <cmath>
#include <cstdlib>

// Colour checks for pictures of widgets: antialiasing and alpha rounding move a channel by a
// step or two, so colours are compared within a tolerance.

// `over` with its alpha laid on an opaque `under`.
inline QColor blend(const QColor &over, const QColor &under)
{
    const double a = over.alphaF();
    auto mix = [a](int o, int u) { return int(std::lround(o * a + u * (1 - a))); };
    return QColor(mix(over.red(), under.red()), mix(over.green(), under.green()),
                  mix(over.blue(), under.blue()));
}

inline bool near(const QColor &a, const QColor &b, int tolerance = 3)
{
    return std::abs(a.red() - b.red()) <= tolerance &&
           std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

inline QByteArray describe(const QColor &seen, const QColor &wanted)
{
    return (seen.name() + QStringLiteral(" instead of ") + wanted.name()).toLatin1();
}
