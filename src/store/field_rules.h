#pragma once

#include <QString>
#include <QVariant>

namespace tj {

// "Field '%s' must have a value" with the column's display label.
QString requiredFieldMessage(const QString &label);

// True when the value counts as empty for a required column (null, or blank text).
bool isEmptyValue(const QVariant &value);

// A text cut to its column width (in UTF-16 code units), as assigning it to the column does. A
// character of two code units that does not fit whole is left out.
QString cutToWidth(const QString &text, int width);

// Column widths of the journal's text columns.
namespace width {
inline constexpr int DayTags = 100;
inline constexpr int DayDescription = 100;
inline constexpr int TradeDescription = 50;
inline constexpr int TradeMarket = 20;
inline constexpr int TradeSetup = 30;
inline constexpr int ChartDescription = 50;
inline constexpr int MarketName = 30;
inline constexpr int MarketTickId = 10;
inline constexpr int SetupName = 25;
inline constexpr int SetupDescription = 100;
inline constexpr int AccountDescription = 50;
inline constexpr int AccountType = 20;
} // namespace width

} // namespace tj
