#pragma once

#include <QColor>
#include <QIcon>
#include <QRectF>
#include <QString>

#include "theme/app_theme.h"

class QPainter;

// The dashboard's symbols: the Material Icons font, compiled into the library and drawn by
// ligature name ("delete", "wifi_tethering"). The font has the filled style only, so a name
// of another style ("home_outlined") draws the filled symbol of the same picture.
namespace Glyphs {
// The font's family; registers the font on first use.
QString family();
// The font's name for a symbol: style suffixes dropped.
QString canonicalName(const QString &name);
// Whether the font has a symbol of that name.
bool exists(const QString &name);
// Draws the symbol centred in `rect` at `size` pixels (0: the rect's shorter side). An unknown
// name draws nothing.
void draw(QPainter &painter, const QRectF &rect, const QString &name, const QColor &color,
          qreal size = 0);
// An icon of the symbol for buttons, menus and views; sharp at every size and pixel ratio,
// faded when disabled.
QIcon icon(const QString &name, const QColor &color);
// The same in a tone, resolved at paint time, so the icon follows theme switches.
QIcon icon(const QString &name, Tone tone);
} // namespace Glyphs
