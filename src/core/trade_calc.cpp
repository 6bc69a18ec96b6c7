/*
 * Parses the four count fields of a trade and works out its fees and net amount. calcTrade
 * normalises each text and parses it with parseCount. Once all four parse, it multiplies ticks by
 * contracts and the tick value and subtracts contracts times cost. sameCounts compares count texts
 * by value, and the market helpers pick a row and its rates from a list of markets.
 */
#include "core/trade_calc.h"

#include "core/amount_format.h"

#include <limits>

namespace tj {

namespace {

QString normalised(const QString &text)
{
    const QString trimmed = text.trimmed();
    // An empty or blank field counts as "0", so an untouched field adds nothing and still parses.
    return trimmed.isEmpty() ? QStringLiteral("0") : trimmed;
}

} // namespace

bool parseCount(const QString &text, qint32 *value, QString *error)
{
    const QString trimmed = text.trimmed();
    qsizetype i = 0;
    bool negative = false;
    if (i < trimmed.size() && (trimmed[i] == u'+' || trimmed[i] == u'-')) {
        negative = trimmed[i] == u'-';
        ++i;
    }
    qint64 magnitude = 0;
    // A minus sign allows one more than the positive maximum, so "-2147483648" parses while
    // "2147483648" fails; a sign with no digits, or empty text, is invalid.
    const qint64 limit =
        negative ? qint64(std::numeric_limits<qint32>::max()) + 1 : std::numeric_limits<qint32>::max();
    bool valid = i < trimmed.size();
    for (; valid && i < trimmed.size(); ++i) {
        const QChar c = trimmed[i];
        if (c < u'0' || c > u'9') {
            valid = false;
            break;
        }
        magnitude = magnitude * 10 + (c.unicode() - u'0');
        // Once the limit is passed the loop condition stops at the next step, so magnitude stays
        // far inside the qint64 range.
        if (magnitude > limit)
            valid = false;
    }
    if (!valid) {
        if (error)
            *error = QStringLiteral("'%1' is not a valid integer value").arg(text);
        return false;
    }
    *value = static_cast<qint32>(negative ? -magnitude : magnitude);
    return true;
}

TradeCalcResult calcTrade(const TradeCountTexts &texts, double tickValue, double cost, const QLocale &locale)
{
    TradeCalcResult result;
    result.counts.ticksScalp = normalised(texts.ticksScalp);
    result.counts.ticksRunner = normalised(texts.ticksRunner);
    result.counts.contScalp = normalised(texts.contScalp);
    result.counts.contRunner = normalised(texts.contRunner);

    qint32 ticksScalp = 0;
    qint32 ticksRunner = 0;
    qint32 contScalp = 0;
    qint32 contRunner = 0;
    // The first field that fails leaves its message in result.error and returns before ok is set;
    // the normalised texts are filled in either way.
    if (!parseCount(result.counts.ticksScalp, &ticksScalp, &result.error) ||
        !parseCount(result.counts.ticksRunner, &ticksRunner, &result.error) ||
        !parseCount(result.counts.contScalp, &contScalp, &result.error) ||
        !parseCount(result.counts.contRunner, &contRunner, &result.error))
        return result;

    // Counts are 32-bit, so their products and sums always fit in 64 bits: none of them wraps.
    const double scalp = double(qint64(ticksScalp) * contScalp) * tickValue;
    const double runner = double(qint64(ticksRunner) * contRunner) * tickValue;
    const double fees = double(qint64(contScalp) + contRunner) * cost;
    // Example: 8 ticks on 2 scalp contracts and 12 ticks on 1 runner, at tick value 12.5 and cost
    // 4.5, give 200 + 150 - 13.5 = 336.5.
    const double total = (scalp + runner) - fees;

    result.ok = true;
    result.fees = roundAmount(fees).value;
    result.total = roundAmount(total).value;
    result.feesText = formatAmountGrouped(fees, locale);
    result.totalText = formatAmountGrouped(total, locale);
    return result;
}

bool sameCounts(const TradeCountTexts &a, const TradeCountTexts &b)
{
    const auto same = [](const QString &x, const QString &y) {
        const QString left = normalised(x);
        const QString right = normalised(y);
        qint32 leftValue = 0;
        qint32 rightValue = 0;
        if (parseCount(left, &leftValue, nullptr) && parseCount(right, &rightValue, nullptr))
            return leftValue == rightValue;
        // When either side does not parse, the trimmed texts are compared instead, while "007" and
        // "7" are equal by value.
        return left == right;
    };
    return same(a.contScalp, b.contScalp) && same(a.contRunner, b.contRunner) &&
           same(a.ticksScalp, b.ticksScalp) && same(a.ticksRunner, b.ticksRunner);
}

QString ticksAfterLeaving(const QString &contractsText, const QString &ticksText)
{
    // Only the exact text "0" clears the ticks; "00" or " 0" keeps them.
    return contractsText == QLatin1String("0") ? QStringLiteral("0") : ticksText;
}

qsizetype followMarket(const QList<Market> &markets, const QString &tradeMarket, qsizetype currentRow)
{
    // An empty market name, or one matching no tickId, keeps the current row; otherwise the first
    // matching row wins.
    if (tradeMarket.isEmpty())
        return currentRow;
    for (qsizetype row = 0; row < markets.size(); ++row) {
        if (markets[row].tickId == tradeMarket)
            return row;
    }
    return currentRow;
}

MarketRates marketRates(const QList<Market> &markets, qsizetype row)
{
    // A row out of range gives a value-initialised MarketRates.
    if (row < 0 || row >= markets.size())
        return {};
    return {markets[row].tickValue, markets[row].cost};
}

} // namespace tj
