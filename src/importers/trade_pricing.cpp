/*
 * Turns parsed trades and walked round trips into the journal's ImportedTrade, and builds the keys
 * that recognise a trade already filed. priceTrade works from one row's own prices and result,
 * adjusting it by ProfitBasis; priceRoundTrip recomputes the money from every fill, so it relies
 * on the point value and ignores any result the file states. The key builders prefer the file's
 * fill ids and fall back to account, day, market, side, quantity and prices scaled to millionths.
 * entryFillOf and exitFillOf split a one-row trade into the two fills the round-trip path
 * consumes.
 */
#include "importers/trade_pricing.h"

#include "core/amount_format.h"
#include "core/import_parsing.h"

#include <algorithm>
#include <cmath>

namespace tj {

namespace {

// To the cent as the journal rounds amounts. Sums of amounts in cents lie a hair off a whole cent,
// never near a half cent: those are rounded directly, the rest the decimal way.
double cents(double amount)
{
    // Example: 0.1 + 0.2 scales to 30.000000000000004, within 0.25 of 30, giving 0.30; 12.345
    // scales to about 1234.5, half a cent from both neighbours, so it goes to roundAmount. Scaled
    // magnitudes of 1e13 and more also go to roundAmount.
    const double scaled = amount * 100.0;
    const double nearest = std::round(scaled);
    if (std::fabs(scaled - nearest) < 0.25 && std::fabs(scaled) < 1e13)
        return nearest / 100.0;
    return roundAmount(amount).value;
}

// Whether the file's result is the bare price move: then its fees are still to be taken off.
bool isGrossMove(const ParsedTrade &parsed, const std::optional<ImportMarket> &market)
{
    // Without a market or a positive point value the gross move cannot be computed, so the result
    // counts as net.
    if (!market || market->pointValue() <= 0.0)
        return false;
    const double move = (parsed.exitPrice - parsed.entryPrice) * (parsed.isLong ? 1.0 : -1.0);
    const double gross = move * parsed.quantity * market->pointValue();
    // The tolerance is half a cent plus a billionth of the gross. Example: long 2 contracts from
    // 100 to 101 at point value 5 gives gross 10; a profit of 10 counts as gross, 9.20 does not.
    return std::fabs(parsed.profit - gross) < 0.005 + 1e-9 * std::fabs(gross);
}

// Appends the whole number without a temporary string.
void appendNumber(QString &text, qint64 number)
{
    // Digits are written from the end of the buffer backwards; 24 slots hold the 20 digits of the
    // largest unsigned 64-bit magnitude plus a sign.
    char16_t digits[24];
    int at = 24;
    const bool negative = number < 0;
    // Negating in unsigned arithmetic keeps the most negative qint64 valid, whose magnitude no
    // qint64 can hold.
    quint64 rest = negative ? quint64(0) - quint64(number) : quint64(number);
    do {
        digits[--at] = char16_t(u'0' + rest % 10);
        rest /= 10;
    } while (rest > 0);
    if (negative)
        digits[--at] = u'-';
    text.append(reinterpret_cast<const QChar *>(digits + at), 24 - at);
}

} // namespace

PricedTrade priceTrade(const ParsedTrade &parsed, const std::optional<ImportMarket> &market)
{
    PricedTrade priced;
    ImportedTrade &trade = priced.trade;
    // marketFiledAs, when set, replaces the file's market name.
    trade.market = parsed.marketFiledAs.isEmpty() ? parsed.market : parsed.marketFiledAs;
    trade.priceEntry = parsed.entryPrice;
    if (parsed.storesExitPrice)
        trade.priceTargetScalp = parsed.exitPrice;
    trade.contScalp = parsed.quantity;
    trade.longOrShort = parsed.isLong;
    // A tick count given by the file wins; otherwise it comes from the market's tick size, sign
    // flipped for shorts, and is left untouched when neither exists.
    if (parsed.ticks)
        trade.ticksScalp = *parsed.ticks;
    else if (market && market->tickSize != 0.0)
        trade.ticksScalp = roundToInt((parsed.exitPrice - parsed.entryPrice) / market->tickSize *
                                      (parsed.isLong ? 1.0 : -1.0));

    trade.timing.entryTime = parsed.entryTime;
    trade.timing.exitTime = parsed.exitTime;
    trade.sumTotal = parsed.profit;
    trade.sumFees = parsed.fees;
    switch (parsed.basis) {
    case ProfitBasis::Net:
        break;
    case ProfitBasis::Gross:
        // Gross: when the file gives no fees or fees of 0, the market's cost per contract times
        // the quantity becomes the fees, e.g. 4.50 and 3 contracts give 13.50; the total is
        // reduced only when some fees exist.
        if ((!parsed.fees || *parsed.fees == 0.0) && market && market->cost > 0.0)
            trade.sumFees = cents(market->cost * parsed.quantity);
        if (trade.sumFees)
            trade.sumTotal = cents(parsed.profit - *trade.sumFees);
        break;
    case ProfitBasis::GrossOrNet:
        // GrossOrNet subtracts the file's positive fees only when the result equals the bare price
        // move; feesTakenOff records that it did.
        if (parsed.fees && *parsed.fees > 0.0 && isGrossMove(parsed, market)) {
            trade.sumTotal = cents(parsed.profit - *parsed.fees);
            priced.feesTakenOff = true;
        }
        break;
    }
    return priced;
}

namespace {

int ticksBetween(double from, double to, double tickSize, bool isLong)
{
    return tickSize > 0.0 ? roundToInt((to - from) / tickSize * (isLong ? 1.0 : -1.0)) : 0;
}

} // namespace

PricedTrade priceRoundTrip(const RoundTrip &trip, const std::optional<ImportMarket> &market)
{
    PricedTrade priced;
    ImportedTrade &trade = priced.trade;
    const RoundTripLegs legs = legsOf(trip);
    // The market's tick size comes first; the file's applies only when the market has none, and a
    // size of 0 makes ticksBetween return 0.
    const double tickSize =
        market && market->tickSize > 0.0 ? market->tickSize : trip.fileTickSize.value_or(0.0);
    trade.market = trip.market;
    trade.longOrShort = trip.isLong;
    trade.priceEntry = legs.entryPrice;
    trade.contScalp = legs.scalpQuantity;
    trade.priceTargetScalp = legs.scalpPrice;
    trade.ticksScalp = ticksBetween(legs.entryPrice, legs.scalpPrice, tickSize, trip.isLong);
    if (legs.runnerQuantity > 0) {
        trade.contRunner = legs.runnerQuantity;
        trade.priceTargetRunner = legs.runnerPrice;
        trade.ticksRunner = ticksBetween(legs.entryPrice, legs.runnerPrice, tickSize, trip.isLong);
    }

    // Sold minus bought: the points won over every contract, whatever the direction.
    double points = 0.0;
    double fees = 0.0;
    bool fileHasFees = false;
    trade.timing.fills.reserve(trip.entries.size() + trip.exits.size());
    // Buys count negative and sells positive, so over a closed trip the sum is the points won in
    // either direction. Example: buy 2 at 100, sell 2 at 101.5 gives -200 + 203 = 3 points.
    for (const QList<ParsedFill> *side : {&trip.entries, &trip.exits}) {
        for (const ParsedFill &fill : *side) {
            points += fill.fill.price * fill.fill.quantity * (fill.fill.isBuy ? -1.0 : 1.0);
            if (fill.fill.fees) {
                fees += *fill.fill.fees;
                fileHasFees = true;
            }
            trade.timing.fills.append(fill.fill);
        }
    }
    // std::sort is not stable, so fills with equal times may end up in any order.
    std::sort(trade.timing.fills.begin(), trade.timing.fills.end(),
              [](const TradeFill &a, const TradeFill &b) { return a.time < b.time; });
    trade.timing.entryTime = trip.entryTime();
    trade.timing.exitTime = trip.exitTime();
    trade.fillAccount = trip.account;
    // The market's cost stands in only when no fill carried fees; a fill fee of 0 still counts as
    // the file giving fees.
    if (!fileHasFees && market && market->cost > 0.0)
        fees = market->cost * trip.quantity();
    // sumFees stays unset when neither the file nor the market gives a cost, and fees then stays 0
    // in the total.
    if (fileHasFees || (market && market->cost > 0.0))
        trade.sumFees = cents(fees);
    // Without a market the point value is 0 and the total is just minus the fees.
    const double pointValue = market ? market->pointValue() : 0.0;
    trade.sumTotal = cents(points * pointValue - fees);
    return priced;
}

namespace {

// The file's ids of the round trip's fills, joined: a side with a fill that has none drops the
// ids gathered so far (the keys journals hold were made so).
QString roundTripIds(const RoundTrip &trip)
{
    QStringList ids;
    for (const QList<ParsedFill> *side : {&trip.entries, &trip.exits}) {
        for (const ParsedFill &fill : *side) {
            // The break leaves only the inner loop: exits processed afterwards still append their
            // ids, so the key may hold the exit ids alone.
            if (fill.fill.fillId.isEmpty()) {
                ids.clear();
                break;
            }
            // An id repeated within the trip is kept once, in first-seen order.
            if (!ids.contains(fill.fill.fillId))
                ids.append(fill.fill.fillId);
        }
    }
    return ids.join(u',');
}

// What tells a trade apart when the file gives it ids of its own.
QString idsKey(const QString &account, const QString &ids)
{
    return account + QLatin1String("|ids|") + ids;
}

// What tells a trade apart otherwise: its day, market, side, size and prices.
QString factsKey(const QString &account, const QDate &date, const QString &market, bool isLong, int quantity,
                 double entryPrice, double exitPrice)
{
    QString key;
    key.reserve(96);
    key += account;
    key += u'|';
    appendSqlDate(key, date);
    key += u'|';
    key += market;
    key += isLong ? QLatin1String("|L|") : QLatin1String("|S|");
    appendNumber(key, quantity);
    key += u'|';
    // Prices are scaled to millionths and rounded, so float noise below that does not change the
    // key. Example: 15123.25 becomes 15123250000.
    appendNumber(key, std::llround(entryPrice * 1e6));
    key += u'|';
    appendNumber(key, std::llround(exitPrice * 1e6));
    return key;
}

} // namespace

QString roundTripSourceKey(const RoundTrip &trip, const QDate &date)
{
    const QString ids = roundTripIds(trip);
    if (!ids.isEmpty())
        return idsKey(trip.account, ids);
    const RoundTripLegs legs = legsOf(trip);
    const int quantity = trip.quantity();
    // The exit price is the quantity-weighted average of scalp and runner, e.g. 1 at 101 and 2 at
    // 104 gives 103; max(1, …) guards a zero quantity.
    const double exitPrice = (legs.scalpPrice * legs.scalpQuantity + legs.runnerPrice * legs.runnerQuantity) /
                             std::max(1, quantity);
    return factsKey(trip.account, date, trip.market, trip.isLong, quantity, legs.entryPrice, exitPrice);
}

namespace {

ParsedFill fillOf(const ParsedTrade &parsed, bool isEntry)
{
    ParsedFill fill;
    fill.row = parsed.row;
    fill.account = parsed.account;
    fill.market = parsed.marketFiledAs.isEmpty() ? parsed.market : parsed.marketFiledAs;
    fill.contract = parsed.contract.isEmpty() ? parsed.market : parsed.contract;
    fill.fileTickSize = parsed.fileTickSize;
    // The entry's sequence is twice the row and the exit's one more, so the entry sorts first and
    // rows keep file order when times tie.
    fill.sequence = parsed.row * 2 + (isEntry ? 0 : 1);
    fill.fill.time = isEntry ? parsed.entryTime : parsed.exitTime;
    fill.date = parsed.date;
    // A long's entry is a buy and its exit a sell; a short's is the reverse.
    fill.fill.isBuy = parsed.isLong == isEntry;
    fill.fill.quantity = parsed.quantity;
    fill.fill.price = isEntry ? parsed.entryPrice : parsed.exitPrice;
    fill.fill.fillId = isEntry ? parsed.entryFillId : parsed.exitFillId;
    if (!isEntry) // a row's costs are those of its whole round trip
        fill.fill.fees = parsed.fees;
    return fill;
}

} // namespace

ParsedFill entryFillOf(const ParsedTrade &parsed)
{
    return fillOf(parsed, true);
}

ParsedFill exitFillOf(const ParsedTrade &parsed)
{
    return fillOf(parsed, false);
}

QString tradeSourceKey(const ParsedTrade &parsed)
{
    // The facts key uses marketFiledAs when set, matching the market priceTrade files.
    if (!parsed.sourceIds.isEmpty())
        return idsKey(parsed.account, parsed.sourceIds);
    return factsKey(parsed.account, parsed.date,
                    parsed.marketFiledAs.isEmpty() ? parsed.market : parsed.marketFiledAs, parsed.isLong,
                    parsed.quantity, parsed.entryPrice, parsed.exitPrice);
}

} // namespace tj
