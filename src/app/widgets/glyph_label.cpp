/*
 * Paints a named glyph, with the tone's colour taken from the current palette at each paint.
 */
#include "widgets/glyph_label.h"

#include <QPainter>

#include "theme/glyphs.h"

GlyphLabel::GlyphLabel(const QString &name, Tone tone, int size, QWidget *parent)
    : QWidget(parent), name_(name), tone_(tone), size_(size)
{
    // The fixed policy keeps the widget at size_ square.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void GlyphLabel::setGlyph(const QString &name, Tone tone)
{
    name_ = name;
    tone_ = tone;
    update();
}

void GlyphLabel::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    Glyphs::draw(p, QRectF(rect()), name_, toneColor(tone_, VisionColors::current()), size_);
}
