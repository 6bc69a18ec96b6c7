#pragma once

#include <QString>
#include <Qt>

namespace tj {

// The role under which list models give the raw result of a row, for the result colouring.
inline constexpr int ResultValueRole = Qt::UserRole + 1;

// "0.00": two decimals with the locale's decimal separator and no grouping.
QString fixedTwoDecimals(double value);

// A number as stored, in the locale's general form (no fixed decimals, no grouping).
QString generalNumber(double value);

} // namespace tj
