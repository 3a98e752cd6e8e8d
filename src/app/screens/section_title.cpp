/*
 * Gives a card heading plain text, the font at size 16 and weight 600, and the strong text tone.
 */
#include "screens/section_title.h"

#include "theme/app_theme.h"
#include "theme/style_roles.h"

SectionTitle::SectionTitle(const QString &title, QWidget *parent) : QLabel(title, parent)
{
    setTextFormat(Qt::PlainText);
    setFont(appFont(16, 600));
    setTextTone(this, Tone::textStrong);
}
