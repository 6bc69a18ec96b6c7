#pragma once

#include <QLocale>
#include <QString>

#include <optional>

namespace tj {

// Money amounts are shown and stored with exactly two decimals, rounded half away from zero on
// the value's decimal form (15 significant digits, so 1.005 rounds to 1.01 as the trader reads it).
struct RoundedAmount
{
    bool negative = false; // never set for an amount that rounds to zero
    QString integerDigits; // at least one digit, no leading zeros beyond a single "0"
    QString decimalDigits; // exactly two digits
    double value = 0.0;    // the rounded amount, equal to the texts below with separators dropped
};

RoundedAmount roundAmount(double value);

// -1, 0 or 1: the sign of the amount as shown with two decimals. Win and loss colours and signs
// follow it, so a day whose trades cancel out (a sum a hair below zero) is neither.
int resultSign(double value);

// "0.00": two decimals, the locale's decimal separator, no thousands separator.
QString formatAmount(double value, const QLocale &locale = QLocale());
// "#,##0.00": as above with the locale's thousands separator every three digits.
QString formatAmountGrouped(double value, const QLocale &locale = QLocale());

// An amount as the trader types it in the locale: an optional sign, digits with the locale's
// thousands separator between groups of three (or none), and the decimal separator. A blank text
// is 0, like a blank count. Anything else, or a value beyond what a double holds, is no amount.
std::optional<double> parseAmount(const QString &text, const QLocale &locale = QLocale());

} // namespace tj
