#pragma once

#include "core/colour_text.h"

#include <QColor>

namespace tj {

// The colour to draw for a stored colour value. System colours ($FF0000nn) take the matching
// colour of the application palette, clNone is transparent, clDefault the palette's base colour.
QColor toQColor(ColorValue value);

// The ordinary colour value ($00BBGGRR) of a chosen colour.
ColorValue fromQColor(const QColor &color);

} // namespace tj
