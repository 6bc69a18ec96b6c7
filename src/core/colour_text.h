#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace tj {

// A colour as the settings file stores it: a 32-bit number whose bytes are, from the least
// significant, red, green, blue and 0 ($00BBGGRR) for an ordinary colour. $FF0000nn stands for
// system colour number nn; clNone ($1FFFFFFF) and clDefault ($20000000) are special values.
using ColorValue = quint32;

inline constexpr ColorValue kColorNone = 0x1FFFFFFFu;
inline constexpr ColorValue kColorDefault = 0x20000000u;

struct ColorName
{
    const char *name;
    ColorValue value;
};

// The colour-name list in its fixed order: the basic colours, the system and special colours,
// the CSS keywords (with clLtGray, clDkGray and clLegacySkyBlue after clLightyellow), clNull.
// When several names share a value the first one is the written form.
const QList<ColorName> &colorNames();

// The ordinary colour of red, green and blue (each 0..255).
constexpr ColorValue rgbColor(int red, int green, int blue)
{
    return ColorValue(red & 0xFF) | (ColorValue(green & 0xFF) << 8) | (ColorValue(blue & 0xFF) << 16);
}
constexpr int colorRed(ColorValue value)
{
    return int(value & 0xFF);
}
constexpr int colorGreen(ColorValue value)
{
    return int((value >> 8) & 0xFF);
}
constexpr int colorBlue(ColorValue value)
{
    return int((value >> 16) & 0xFF);
}
// True for $FF0000nn, a system colour of number nn.
constexpr bool isSystemColor(ColorValue value)
{
    return (value & 0xFFFFFF00u) == 0xFF000000u;
}

// The first name of the list with this value, otherwise "$" and 8 upper-case hexadecimal digits.
QString colorToText(ColorValue value);

// Reads, in this order: a name of the list (letter case ignored), "#RRGGBB" or "#RGB", a
// decimal integer, a hexadecimal integer after "$" or "0x". Anything else gives nothing.
std::optional<ColorValue> colorFromText(const QString &text);

// The same, with the error "'%s' is not a valid color value" for unreadable text.
bool colorFromText(const QString &text, ColorValue *value, QString *error);
QString invalidColorMessage(const QString &text);

} // namespace tj
