/*
 * Defines the dark and light colour sets and the process-wide current mode, and builds from them
 * the palette, the style sheet and the card painting helpers. gCurrent is the shared state:
 * VisionColors::current() and AppTheme::current() read it, and setCurrent() only writes it,
 * without applying anything. Painters that read current(), such as the check box style, follow it
 * at their next paint. AppTheme::dark() and light() each build their theme once, on first use,
 * from the matching colour set. The remaining helpers turn tones, gradients, card decorations and
 * fonts into Qt values.
 */
#include "theme/app_theme.h"

#include <QApplication>
#include <QPainter>

#include <cmath>

#include "theme/card_shadow.h"

namespace {

// This is aggregate initialisation, so the order of the values must follow the field order of
// VisionColors.
constexpr VisionColors kDark{
    true,
    argb(0xFF0E1228), // background
    argb(0xFF111634), // surface
    argb(0xFF0B0E20), // sidebar
    argb(0x14FFFFFF), // border
    argb(0x0FFFFFFF), // separator
    argb(0xFF151B37), // fieldFill
    argb(0xFFFFFFFF), // textStrong
    argb(0xFFD8E0F4), // text
    argb(0xFFA0AEC0), // textMuted
    argb(0xFF718096), // textFaint
};

constexpr VisionColors kLight{
    false,
    argb(0xFFF7F8FC), // background
    argb(0xFFFFFFFF), // surface
    argb(0xFFFFFFFF), // sidebar
    argb(0xFFE2E8F0), // border
    argb(0xFFEDF2F7), // separator
    argb(0xFFF0F2F8), // fieldFill
    argb(0xFF0F152C), // textStrong
    argb(0xFF1A202C), // text
    argb(0xFF4A5568), // textMuted
    argb(0xFF718096), // textFaint
};

// The mode starts as dark, and only AppTheme::setCurrent changes it.
ThemeMode gCurrent = ThemeMode::dark;

// Channel interpolation as the design tool does it: a + (b - a) * t, truncated, clamped.
int lerpChannel(int a, int b, double t)
{
    // The cast truncates toward zero. For example, a = 0, b = 255, t = 0.5 gives 127.5, which
    // becomes 127. A t outside 0 to 1 extrapolates, and the clamp keeps each channel a valid byte.
    return std::clamp(int(a + (b - a) * t), 0, 255);
}

QColor lerpColor(const QColor &a, const QColor &b, double t)
{
    return QColor(lerpChannel(a.red(), b.red(), t), lerpChannel(a.green(), b.green(), t),
                  lerpChannel(a.blue(), b.blue(), t), lerpChannel(a.alpha(), b.alpha(), t));
}

QColor withAlpha(QColor c, double opacity)
{
    // The opacity is rounded to a byte. For example, 0.38 gives lround(96.9) = 97, and 0.55 gives
    // 140.
    c.setAlpha(int(std::lround(opacity * 255)));
    return c;
}

QPalette buildPalette(const VisionColors &p)
{
    QPalette pal;
    auto set = [&pal](QPalette::ColorRole role, const QColor &c) {
        // Every colour group gets the same colour here. The disabled overrides after these calls
        // depend on running last.
        pal.setColor(QPalette::All, role, c);
    };
    set(QPalette::Window, p.background);
    set(QPalette::WindowText, p.text);
    set(QPalette::Base, p.surface);
    set(QPalette::AlternateBase, p.fieldFill);
    set(QPalette::ToolTipBase, p.fieldFill);
    set(QPalette::ToolTipText, p.text);
    set(QPalette::PlaceholderText, p.textFaint);
    set(QPalette::Text, p.text);
    set(QPalette::Button, p.fieldFill);
    set(QPalette::ButtonText, p.text);
    set(QPalette::BrightText, AppColors::onAccent);
    set(QPalette::Light, p.fieldFill);
    set(QPalette::Midlight, p.fieldFill);
    set(QPalette::Mid, p.textFaint);
    set(QPalette::Dark, p.background);
    set(QPalette::Shadow, QColor(0, 0, 0, 80));
    set(QPalette::Highlight, AppColors::accent);
    set(QPalette::HighlightedText, AppColors::onAccent);
    set(QPalette::Link, AppColors::accent);
    set(QPalette::LinkVisited, AppColors::accent);
    // Disabled text in the three text roles uses the faint colour, overriding the All setting
    // above.
    for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        pal.setColor(QPalette::Disabled, role, p.textFaint);
    pal.setColor(QPalette::Disabled, QPalette::Highlight, withAlpha(AppColors::accent, 0.38));
    return pal;
}

} // namespace

QLinearGradient brandGradient(const QRectF &rect)
{
    // The gradient runs diagonally from the top-left corner to the bottom-right corner of the
    // rect.
    QLinearGradient g(rect.topLeft(), rect.bottomRight());
    g.setColorAt(0, AppColors::accent);
    g.setColorAt(1, AppColors::gradientEnd);
    return g;
}

const VisionColors &VisionColors::dark()
{
    return kDark;
}

const VisionColors &VisionColors::light()
{
    return kLight;
}

const VisionColors &VisionColors::of(ThemeMode mode)
{
    // Any mode other than dark maps to the light set.
    return mode == ThemeMode::dark ? kDark : kLight;
}

const VisionColors &VisionColors::current()
{
    return of(gCurrent);
}

QColor VisionColors::color(ColorRole role) const
{
    switch (role) {
    case ColorRole::background:
        return background;
    case ColorRole::surface:
        return surface;
    case ColorRole::sidebar:
        return sidebar;
    case ColorRole::border:
        return border;
    case ColorRole::separator:
        return separator;
    case ColorRole::fieldFill:
        return fieldFill;
    case ColorRole::textStrong:
        return textStrong;
    case ColorRole::text:
        return text;
    case ColorRole::textMuted:
        return textMuted;
    case ColorRole::textFaint:
        return textFaint;
    }
    // This is reached only for a role value outside the enumerators, which falls back to the text
    // colour.
    return text;
}

VisionColors VisionColors::lerp(const VisionColors &o, double t) const
{
    // A t that is not a number lands on the far side of the middle, like every t >= 0.5.
    if (std::isnan(t))
        return o;
    // Every colour is interpolated with t, but isDark switches at t = 0.5. With t = 0 each channel
    // keeps this set's value, and with t = 1 it takes o's value exactly.
    return VisionColors{
        t < 0.5 ? isDark : o.isDark,          lerpColor(background, o.background, t),
        lerpColor(surface, o.surface, t),     lerpColor(sidebar, o.sidebar, t),
        lerpColor(border, o.border, t),       lerpColor(separator, o.separator, t),
        lerpColor(fieldFill, o.fieldFill, t), lerpColor(textStrong, o.textStrong, t),
        lerpColor(text, o.text, t),           lerpColor(textMuted, o.textMuted, t),
        lerpColor(textFaint, o.textFaint, t),
    };
}

QColor toneColor(Tone tone, const VisionColors &p)
{
    switch (tone) {
    case Tone::accent:
        return AppColors::accent;
    case Tone::danger:
        return AppColors::danger;
    case Tone::success:
        return AppColors::success;
    case Tone::warning:
        return AppColors::warning;
    case Tone::info:
        return AppColors::info;
    case Tone::red:
        return AppColors::red;
    case Tone::violet:
        return AppColors::violet;
    case Tone::secondary:
        return AppColors::secondary;
    case Tone::amber:
        return AppColors::amber;
    case Tone::textStrong:
        return p.textStrong;
    case Tone::text:
        return p.text;
    case Tone::textMuted:
        return p.textMuted;
    case Tone::textFaint:
        return p.textFaint;
    case Tone::onAccent:
        return AppColors::onAccent;
    }
    // As in color(), a value outside the enumerators falls back to the text colour.
    return p.text;
}

QString toneName(Tone tone)
{
    switch (tone) {
    case Tone::accent:
        return QStringLiteral("accent");
    case Tone::danger:
        return QStringLiteral("danger");
    case Tone::success:
        return QStringLiteral("success");
    case Tone::warning:
        return QStringLiteral("warning");
    case Tone::info:
        return QStringLiteral("info");
    case Tone::red:
        return QStringLiteral("red");
    case Tone::violet:
        return QStringLiteral("violet");
    case Tone::secondary:
        return QStringLiteral("secondary");
    case Tone::amber:
        return QStringLiteral("amber");
    case Tone::textStrong:
        return QStringLiteral("textStrong");
    case Tone::text:
        return QStringLiteral("text");
    case Tone::textMuted:
        return QStringLiteral("textMuted");
    case Tone::textFaint:
        return QStringLiteral("textFaint");
    case Tone::onAccent:
        return QStringLiteral("onAccent");
    }
    // An unknown tone gets an empty name.
    return {};
}

QBrush CardDecoration::fillFor(const QRectF &box) const
{
    // Without gradient stops the flat fill is used as it is.
    if (gradientStops.isEmpty())
        return fill;
    const QPointF c = box.center();
    const qreal hw = box.width() / 2, hh = box.height() / 2;
    // The endpoints are measured in half-widths and half-heights from the centre. On a 200 by 100
    // box, from (-0.6, -1) becomes (40, 0) and to (0.6, 1) becomes (160, 100).
    QLinearGradient g(c + QPointF(gradientFrom.x() * hw, gradientFrom.y() * hh),
                      c + QPointF(gradientTo.x() * hw, gradientTo.y() * hh));
    g.setStops(gradientStops);
    return g;
}

CardDecoration glassCardDecoration(const VisionColors &p, bool strong)
{
    CardDecoration d;
    d.border = p.border;
    // Light cards have an opaque surface fill and a soft shadow; the strong flag changes nothing
    // here.
    if (!p.isDark) {
        d.fill = p.surface;
        d.shadowColor = argb(0x14101934);
        d.shadowOffset = {0, 12};
        d.shadowBlur = 30;
        return d;
    }
    if (strong) {
        // Only strong dark cards get a gradient, running across the diagonal between the two
        // endpoints below.
        d.gradientStops = {{0.19, argb(0xF00E1228)}, {0.77, argb(0x7D0A0E21)}};
        d.gradientFrom = {-0.6, -1.0};
        d.gradientTo = {0.6, 1.0};
    } else {
        // Plain dark cards use the surface colour at 0.55 opacity, which is alpha 140.
        d.fill = withAlpha(p.surface, 0.55);
    }
    d.shadowColor = argb(0x33000000);
    d.shadowOffset = {0, 18};
    d.shadowBlur = 40;
    return d;
}

void paintCardDecoration(QPainter &painter, const QRectF &box, const CardDecoration &d)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(d.fillFor(box));
    painter.drawRoundedRect(box, d.radius, d.radius);
    // The 1-point outline lies just inside the box edge.
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(d.border, 1));
    // The 1-point pen is centred half a point inside the edge. The radius shrinks by the same half
    // point so the outline follows the fill's corners.
    painter.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), d.radius - 0.5, d.radius - 0.5);
    painter.restore();
}

void paintCardShadow(QPainter &painter, const QRectF &box, const CardDecoration &d)
{
    // A fully transparent shadow colour skips the blur painting.
    if (d.shadowColor.alpha() == 0)
        return;
    CardShadow::paint(painter, box.translated(d.shadowOffset), d.radius, d.shadowBlur,
                      d.shadowColor);
}

QRectF cardShadowBounds(const QRectF &box, const CardDecoration &d)
{
    // The bounds use the same offset as the paint, plus the blur extent and one point of margin,
    // so a repaint of this rect covers the whole shadow.
    const qreal e = CardShadow::extent(d.shadowBlur) + 1;
    return box.translated(d.shadowOffset).adjusted(-e, -e, e, e);
}

const AppTheme &AppTheme::dark()
{
    // A function-local static is built once on first use and shared afterwards, and its
    // initialisation is thread-safe in C++11.
    static const AppTheme theme = build(ThemeMode::dark, kDark);
    return theme;
}

const AppTheme &AppTheme::light()
{
    static const AppTheme theme = build(ThemeMode::light, kLight);
    return theme;
}

const AppTheme &AppTheme::of(ThemeMode mode)
{
    return mode == ThemeMode::dark ? dark() : light();
}

AppTheme AppTheme::build(ThemeMode mode, const VisionColors &p)
{
    return AppTheme{mode, p, buildPalette(p), buildStyleSheet(p)};
}

ThemeMode AppTheme::current()
{
    return gCurrent;
}

void AppTheme::setCurrent(ThemeMode mode)
{
    gCurrent = mode;
}

QFont appFont(qreal pixelSize, int weight, qreal letterSpacing)
{
    QFont f = QApplication::font();
    // The pixel size is rounded because setPixelSize takes an int. For example, 13.5 becomes 14.
    f.setPixelSize(int(std::lround(pixelSize)));
    f.setWeight(QFont::Weight(weight));
    // A spacing of zero leaves the application font's own letter spacing unchanged.
    if (letterSpacing != 0)
        f.setLetterSpacing(QFont::AbsoluteSpacing, letterSpacing);
    return f;
}
