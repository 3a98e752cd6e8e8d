#pragma once

#include <QColor>
#include <QLinearGradient>
#include <QPalette>
#include <QPointF>
#include <QString>

#include "state/theme_mode.h"

class QPainter;
class QRectF;

// 0xAARRGGBB as a compile-time colour.
constexpr QColor argb(quint32 v)
{
    return QColor(int((v >> 16) & 0xFF), int((v >> 8) & 0xFF), int(v & 0xFF), int(v >> 24));
}

// Colours that are the same in both themes.
namespace AppColors {
inline constexpr QColor accent = argb(0xFF34A1DD);     // primary buttons, links, focused fields
inline constexpr QColor danger = argb(0xFFF87171);     // deletions, errors, alert states
inline constexpr QColor success = argb(0xFF4ADE80);    // online, active, healthy, completed
inline constexpr QColor warning = argb(0xFFFB923C);    // low battery, reboot, client errors
inline constexpr QColor info = argb(0xFF60A5FA);       // finished, running or pending work
inline constexpr QColor red = argb(0xFFEF4444);        // the theme's error colour (validation)
inline constexpr QColor violet = argb(0xFFC084FC);     // below-threshold readings, config command
inline constexpr QColor amber = argb(0xFFF6C343);      // the sign-in demo box, recovery codes
inline constexpr QColor secondary = argb(0xFF7ECBEF);  // the theme's secondary colour
inline constexpr QColor deepAccent = argb(0xFF1F6C96); // active sidebar entry (light), avatar
inline constexpr QColor gradientEnd = argb(0xFF5BBCE6);
inline constexpr QColor onAccent = argb(0xFFFFFFFF);     // text and icons on filled colours
inline constexpr QColor markerShadow = argb(0x66000000); // under the map's cluster bubbles
// A QR code stays dark on white in both themes: scanners expect that contrast.
inline constexpr QColor qrLight = argb(0xFFFFFFFF);
inline constexpr QColor qrDark = argb(0xFF000000);
} // namespace AppColors

// The brand gradient across `rect`: accent at the top left to a lighter blue at the bottom right.
QLinearGradient brandGradient(const QRectF &rect);

// The ten palette entries, for code that picks one by name.
enum class ColorRole {
    background,
    surface,
    sidebar,
    border,
    separator,
    fieldFill,
    textStrong,
    text,
    textMuted,
    textFaint
};

// The palette of one theme. Widgets read the one in force at paint time through current().
struct VisionColors
{
    bool isDark;
    QColor background; // window and page background
    QColor surface;    // cards, dialogs, menus
    QColor sidebar;    // sidebar background
    QColor border;     // outlines and dividers
    QColor separator;  // lines between list rows
    QColor fieldFill;  // input fields, inactive icon squares, hover
    QColor textStrong; // headings, names, emphasised text
    QColor text;       // body text
    QColor textMuted;  // secondary text and icons
    QColor textFaint;  // captions, hints, footnotes

    static const VisionColors &dark();
    static const VisionColors &light();
    static const VisionColors &of(ThemeMode mode);
    // The palette of the theme in force; the same for every window, dialog and menu.
    static const VisionColors &current();

    QColor color(ColorRole role) const;
    // The palette between this one (t = 0) and `other` (t = 1), channel by channel; isDark flips
    // at the middle.
    VisionColors lerp(const VisionColors &other, double t) const;
};

// Foreground colours by name: the palette's text colours and the fixed colours. Labels, buttons
// and icons carry a tone instead of a colour so that a theme switch recolours them.
enum class Tone {
    accent,
    danger,
    success,
    warning,
    info,
    red,
    violet,
    secondary,
    amber,
    textStrong,
    text,
    textMuted,
    textFaint,
    onAccent
};
QColor toneColor(Tone tone, const VisionColors &p);
QString toneName(Tone tone);

// The look of a card surface: a rounded box with an outline, a flat or gradient fill and one
// soft shadow below it.
struct CardDecoration
{
    qreal radius = 20;
    QColor border;
    QColor fill; // used when gradientStops is empty
    QGradientStops gradientStops;
    QPointF gradientFrom; // in box coordinates: -1 left/top edge, +1 right/bottom edge
    QPointF gradientTo;
    QColor shadowColor;
    QPointF shadowOffset;
    qreal shadowBlur = 0; // blur radius; the Gaussian sigma is blur * 0.57735 + 0.5

    QBrush fillFor(const QRectF &box) const;
};

CardDecoration glassCardDecoration(const VisionColors &p, bool strong = false);
// Fill and outline of the box; the shadow is painted by paintCardShadow, below the box.
void paintCardDecoration(QPainter &painter, const QRectF &box, const CardDecoration &d);
void paintCardShadow(QPainter &painter, const QRectF &box, const CardDecoration &d);
// The area the shadow of `box` covers.
QRectF cardShadowBounds(const QRectF &box, const CardDecoration &d);

// One complete theme: the palette, the Qt palette built from it and the style sheet that gives
// the standard widgets their look.
struct AppTheme
{
    ThemeMode mode;
    VisionColors colors;
    QPalette palette;
    QString styleSheet;

    static const AppTheme &dark();
    static const AppTheme &light();
    static const AppTheme &of(ThemeMode mode);
    static AppTheme build(ThemeMode mode, const VisionColors &p);

    // The theme in force; dark until a ThemeController applies another.
    static ThemeMode current();
    // Only moves the palette that custom painting reads; ThemeController::apply is the switch.
    static void setCurrent(ThemeMode mode);
};

// The style sheet of a palette (style_sheet.cpp).
QString buildStyleSheet(const VisionColors &p);

// The application font at a pixel size and weight (100–900), with letter spacing in pixels.
QFont appFont(qreal pixelSize, int weight = 400, qreal letterSpacing = 0);
