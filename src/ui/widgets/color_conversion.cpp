#include "ui/widgets/color_conversion.h"

#include <QGuiApplication>
#include <QPalette>

namespace tj {

namespace {

// The palette colour that plays the part of system colour number nn.
QColor systemColor(int number)
{
    const QPalette palette = QGuiApplication::palette();
    switch (number) {
    case 0:  // scroll bar
    case 15: // button face
        return palette.color(QPalette::Button);
    case 1:  // desktop
    case 4:  // menu
    case 10: // active border
    case 11: // inactive border
    case 30: // menu bar
        return palette.color(QPalette::Window);
    case 2:  // active caption
    case 13: // highlight
    case 27: // gradient active caption
    case 29: // menu highlight
        return palette.color(QPalette::Highlight);
    case 3:  // inactive caption
    case 28: // gradient inactive caption
        return palette.color(QPalette::Inactive, QPalette::Highlight);
    case 5: // window
        return palette.color(QPalette::Base);
    case 6:  // window frame
    case 21: // 3D dark shadow
        return palette.color(QPalette::Shadow);
    case 7:  // menu text
    case 19: // inactive caption text
        return palette.color(QPalette::WindowText);
    case 8: // window text
        return palette.color(QPalette::Text);
    case 9:  // caption text
    case 14: // highlight text
        return palette.color(QPalette::HighlightedText);
    case 12: // application workspace
    case 16: // button shadow
        return palette.color(QPalette::Dark);
    case 17: // grey text
        return palette.color(QPalette::Disabled, QPalette::Text);
    case 18: // button text
        return palette.color(QPalette::ButtonText);
    case 20: // button highlight
        return palette.color(QPalette::Light);
    case 22: // 3D light
        return palette.color(QPalette::Midlight);
    case 23: // info text
        return palette.color(QPalette::ToolTipText);
    case 24: // info background
        return palette.color(QPalette::ToolTipBase);
    case 26: // hot light
        return palette.color(QPalette::Link);
    default:
        return palette.color(QPalette::Window);
    }
}

} // namespace

QColor toQColor(ColorValue value)
{
    if (value == kColorNone)
        return QColor(Qt::transparent);
    if (value == kColorDefault)
        return QGuiApplication::palette().color(QPalette::Base);
    if (isSystemColor(value))
        return systemColor(int(value & 0xFF));
    return QColor(colorRed(value), colorGreen(value), colorBlue(value));
}

ColorValue fromQColor(const QColor &color)
{
    const QColor rgb = color.toRgb();
    return rgbColor(rgb.red(), rgb.green(), rgb.blue());
}

} // namespace tj
