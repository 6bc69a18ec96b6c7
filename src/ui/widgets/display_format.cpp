#include "ui/widgets/display_format.h"

#include "core/amount_format.h"

#include <QLocale>

namespace tj {

QString fixedTwoDecimals(double value)
{
    return formatAmount(value); // rounded as the colouring sees it: never "-0.00"
}

QString generalNumber(double value)
{
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale.toString(value, 'g', 15);
}

} // namespace tj
