#pragma once

#include <QColor>
#include <QString>

#include <optional>

#include "theme/app_theme.h"

// The badge colour of a tag state, by its exact code (case included); an unknown code and
// none take the palette's faint text colour, the resting states its muted one, so both follow
// the theme in force.
QColor stateColor(const std::optional<QString> &state,
                  const VisionColors &palette = VisionColors::current());
