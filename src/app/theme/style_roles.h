#pragma once

#include "theme/app_theme.h"

class QAbstractButton;
class QCheckBox;
class QWidget;

// How a standard widget asks the generated style sheet for one of its looks. Each call sets a
// dynamic property and re-polishes the widget, so the look follows every theme switch.
enum class ButtonVariant {
    primary,  // filled in its tone, white text
    gradient, // filled with the brand gradient
    outlined, // tone-coloured text in a 1-point outline
    text,     // tone-coloured text, no box
    chip      // rounded, checkable filter chip
};

void setButtonStyle(QAbstractButton *button, ButtonVariant variant, Tone tone = Tone::accent);
// A label's text colour by tone (labels without a tone use the palette's body text colour).
void setTextTone(QWidget *label, Tone tone);
// The red outline of a field that failed validation.
void setFieldError(QWidget *field, bool error);
// Draws a check box as an on/off switch (accent track when on).
void makeSwitch(QCheckBox *box);

// Re-applies the style sheet's rules after a property the rules match on changed.
void repolish(QWidget *widget);
