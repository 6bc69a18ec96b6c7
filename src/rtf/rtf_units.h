#pragma once

#include <algorithm>
#include <cmath>

namespace tj::rtf {

// RTF gives lengths in twips, 1440 an inch; the editor lays out in pixels, 96 an inch.
constexpr int kTwipsPerPixel = 15;

constexpr double pixelsOfTwips(double twips)
{
    return twips / kTwipsPerPixel;
}

// Whole twips; NaN gives 0 and lengths far past any page are cut so that they fit an int.
inline int twipsOfPixels(double pixels)
{
    if (!std::isfinite(pixels))
        return 0;
    return static_cast<int>(std::lround(std::clamp(pixels * kTwipsPerPixel, -1.0e8, 1.0e8)));
}

// Metafile pictures give their own size in hundredths of a millimetre.
constexpr double pixelsOfHundredthsOfMillimetre(double length)
{
    return length * 96.0 / 2540.0;
}

} // namespace tj::rtf
