#include "ui/display_format.h"

#include <QApplication>
#include <QLocale>
#include <QPalette>

namespace tj {

QString fixedTwoDecimals(double value)
{
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale.toString(value, 'f', 2);
}

QString generalNumber(double value)
{
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale.toString(value, 'g', 15);
}

} // namespace tj

namespace tj {

QColor toQColor(ColorValue value)
{
    if (!isSystemColor(value))
        return QColor(colorRed(value), colorGreen(value), colorBlue(value));
    // Windows system colour numbers mapped to the nearest palette roles.
    const QPalette palette = QApplication::palette();
    switch (value & 0xFFu) {
    case 5: // window
        return palette.color(QPalette::Base);
    case 8: // window text
    case 18: // button text
    case 7: // menu text
        return palette.color(QPalette::Text);
    case 13: // highlight
        return palette.color(QPalette::Highlight);
    case 14: // highlight text
        return palette.color(QPalette::HighlightedText);
    case 17: // gray text
        return palette.color(QPalette::Disabled, QPalette::Text);
    case 24: // info background
        return palette.color(QPalette::ToolTipBase);
    case 23: // info text
        return palette.color(QPalette::ToolTipText);
    default: // button face and the rest
        return palette.color(QPalette::Button);
    }
}

} // namespace tj
