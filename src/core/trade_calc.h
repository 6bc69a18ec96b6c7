#pragma once

#include "core/journal_types.h"

#include <QList>
#include <QLocale>
#include <QString>

namespace tj {

// The four count fields of a trade as the trade windows show them.
struct TradeCountTexts
{
    QString contScalp;
    QString contRunner;
    QString ticksScalp;
    QString ticksRunner;
};

struct TradeCalcResult
{
    // The count texts after normalising: a blank field reads "0", others lose surrounding
    // blanks. Valid even when the calculation stopped, so the window shows the "0"s it wrote.
    TradeCountTexts counts;
    bool ok = false;
    QString error; // "'x' is not a valid integer value" for the first count that is not a number
    // Only when ok: the values to store (rounded to two decimals, equal to the display texts
    // with the separators dropped) and the display texts ("1,910.00"). When the calculation
    // stops, the window keeps the fees and result texts it showed.
    double fees = 0.0;
    double total = 0.0;
    QString feesText;
    QString totalText;
};

// Fees and net result of a trade: each contract of either leg pays the roundtrip cost; each leg
// earns its ticks times its contracts times the tick value. Counts are 32-bit integers; their
// products and sums are exact 64-bit integers, and the money is computed in double precision.
TradeCalcResult calcTrade(const TradeCountTexts &texts, double tickValue, double cost,
                          const QLocale &locale = QLocale());

// Reads a count as a 32-bit integer: an optional sign followed by decimal digits, surrounding
// blanks ignored. On failure sets error to "'text' is not a valid integer value".
bool parseCount(const QString &text, qint32 *value, QString *error);

// Whether two sets of count texts stand for the same counts: a blank reads as 0 and "007" as 7;
// texts that are not whole numbers are the same only when they read the same.
bool sameCounts(const TradeCountTexts &a, const TradeCountTexts &b);

// Leaving a ticks field of the new-trade window: when its leg's contracts text is exactly "0",
// the ticks text becomes "0" too (the leg was not traded).
QString ticksAfterLeaving(const QString &contractsText, const QString &ticksText);

// The market row the trade windows stand on after the trade's Market became tradeMarket: the
// row whose TickId equals it, or, for an empty or unknown Market, the row it stood on before.
qsizetype followMarket(const QList<Market> &markets, const QString &tradeMarket, qsizetype currentRow);

// Tick value and cost of the given row; a row outside the list (an empty market list) gives 0.
struct MarketRates
{
    double tickValue = 0.0;
    double cost = 0.0;
};
MarketRates marketRates(const QList<Market> &markets, qsizetype row);

} // namespace tj
