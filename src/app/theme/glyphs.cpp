/*
 * Draws Material Icons symbols by ligature name. The font resource is registered once. Each name
 * is shaped once through QTextLayout into one glyph index of a QRawFont, and the outcome, found or
 * not, is cached under the canonical name. draw scales that raw font to the requested size and
 * paints the single glyph centred in a rect. icon wraps draw in a QIconEngine that picks its
 * colour at each paint, so tone icons follow VisionColors::current().
 */
#include "theme/glyphs.h"

#include <QFontDatabase>
#include <QGlyphRun>
#include <QHash>
#include <QIconEngine>
#include <QPainter>
#include <QPixmap>
#include <QRawFont>
#include <QTextLayout>

#include <cmath>
#include <optional>
#include <variant>

namespace {

const QString &registeredFamily()
{
    // The lambda runs once. If registration fails the family is empty, the warning appears once
    // and every name later resolves to nothing.
    static const QString family = [] {
        const int id = QFontDatabase::addApplicationFont(
            QStringLiteral(":/velt/fonts/MaterialIcons-Regular.ttf"));
        const QStringList families = QFontDatabase::applicationFontFamilies(id);
        if (families.isEmpty()) {
            qWarning("Glyphs: the Material Icons font could not be registered");
            return QString();
        }
        return families.first();
    }();
    return family;
}

struct Resolved
{
    QRawFont font;
    quint32 glyph = 0;
};

// The ligature of a name, shaped once; names the font does not know stay unresolved.
const std::optional<Resolved> &resolve(const QString &name)
{
    // Failed lookups are cached as well, so each unknown name warns only once. "home" and
    // "home_outlined" share one entry.
    static QHash<QString, std::optional<Resolved>> cache;
    const QString key = Glyphs::canonicalName(name);
    auto it = cache.find(key);
    if (it != cache.end())
        return *it;
    std::optional<Resolved> out;
    const QString &family = registeredFamily();
    // A one-character key is rejected because it would pass the single-glyph test below without
    // being a ligature.
    if (!family.isEmpty() && key.size() > 1) {
        QFont font(family);
        // Any pixel size works here because only the glyph index is kept; draw sets the size it
        // needs.
        font.setPixelSize(48);
        QTextLayout layout(key, font);
        layout.beginLayout();
        layout.createLine();
        layout.endLayout();
        const QList<QGlyphRun> runs = layout.glyphRuns();
        // A name the font knows shapes to exactly one glyph in the icon font itself. Anything
        // else, such as separate letters or a glyph from a fallback font, is rejected.
        if (runs.size() == 1 && runs.first().glyphIndexes().size() == 1 &&
            runs.first().rawFont().familyName() == family)
            out = Resolved{runs.first().rawFont(), runs.first().glyphIndexes().first()};
    }
    if (!out)
        qWarning("Glyphs: no symbol named \"%s\"", qPrintable(key));
    return *cache.insert(key, out);
}

using GlyphColor = std::variant<QColor, Tone>;

class GlyphIconEngine : public QIconEngine
{
public:
    GlyphIconEngine(QString name, GlyphColor color) : name_(std::move(name)), color_(color) {}

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State) override
    {
        // A fixed QColor is used as given; a tone is looked up against the palette in force at
        // this paint.
        QColor c = std::holds_alternative<QColor>(color_)
                       ? std::get<QColor>(color_)
                       : toneColor(std::get<Tone>(color_), VisionColors::current());
        // Disabled icons keep 38% of their alpha, so 255 becomes about 97.
        if (mode == QIcon::Disabled)
            c.setAlphaF(c.alphaF() * 0.38f);
        Glyphs::draw(*painter, rect, name_, c);
    }

    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        // The icon is rendered through paint into a transparent pixmap, so the pixmap and directly
        // painted forms look the same.
        QPixmap pm(size);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        paint(&p, QRect(QPoint(), size), mode, state);
        return pm;
    }

    QIconEngine *clone() const override { return new GlyphIconEngine(name_, color_); }
    QString key() const override { return QStringLiteral("velt-glyph"); }
    QString iconName() override { return Glyphs::canonicalName(name_); }
    // QIcon::isNull is true for names the font lacks.
    bool isNull() override { return !Glyphs::exists(name_); }

private:
    QString name_;
    GlyphColor color_;
};

} // namespace

QString Glyphs::family()
{
    return registeredFamily();
}

QString Glyphs::canonicalName(const QString &name)
{
    // At most one suffix is removed, and only at the end: "home_outlined" becomes "home", and
    // other names come back unchanged.
    for (const auto suffix :
         {QLatin1String("_outlined"), QLatin1String("_rounded"), QLatin1String("_sharp")}) {
        if (name.endsWith(suffix))
            return name.chopped(suffix.size());
    }
    return name;
}

bool Glyphs::exists(const QString &name)
{
    return resolve(name).has_value();
}

void Glyphs::draw(QPainter &painter, const QRectF &rect, const QString &name, const QColor &color,
                  qreal size)
{
    const auto &r = resolve(name);
    if (!r)
        return;
    // A size of 0 uses the rect's shorter side; a result of 0 or less draws nothing.
    const qreal px = size > 0 ? size : std::min(rect.width(), rect.height());
    if (px <= 0)
        return;
    QRawFont font = r->font;
    font.setPixelSize(px);
    // The glyph's horizontal advance at this size; it is used to centre the glyph horizontally.
    const qreal advance = font.advancesForGlyphIndexes(QList<quint32>{r->glyph}).value(0).x();
    // The symbol fills its em box: centre the box, then snap to whole pixels for crisp edges.
    const QPointF origin(
        std::round(rect.center().x() - advance / 2),
        std::round(rect.center().y() - (font.ascent() + font.descent()) / 2 + font.ascent()));
    QGlyphRun run;
    run.setRawFont(font);
    run.setGlyphIndexes({r->glyph});
    run.setPositions({QPointF(0, 0)});
    // Save and restore keep the pen change from reaching the caller's painter.
    painter.save();
    painter.setPen(color);
    painter.drawGlyphRun(origin, run);
    painter.restore();
}

// The icon's colour is fixed at creation, while the Tone overload below picks its colour at each
// paint.
QIcon Glyphs::icon(const QString &name, const QColor &color)
{
    return QIcon(new GlyphIconEngine(name, color));
}

QIcon Glyphs::icon(const QString &name, Tone tone)
{
    return QIcon(new GlyphIconEngine(name, tone));
}
