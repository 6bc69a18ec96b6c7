/*
 * Formats numbers in the current locale without group separators: fixed to two decimals, or
 * general with up to 15 significant digits.
 */
#include "ui/display_format.h"

#include <QLocale>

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
