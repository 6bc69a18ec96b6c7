#include "importers/trade_pricing.h"

#include "core/amount_format.h"
#include "core/import_parsing.h"

#include <cmath>

namespace tj {

namespace {

double cents(double amount)
{
    return roundAmount(amount).value;
}

// Whether the file's result is the bare price move: then its fees are still to be taken off.
bool isGrossMove(const ParsedTrade &parsed, const std::optional<ImportMarket> &market)
{
    if (!market || market->pointValue() <= 0.0)
        return false;
    const double move = (parsed.exitPrice - parsed.entryPrice) * (parsed.isLong ? 1.0 : -1.0);
    const double gross = move * parsed.quantity * market->pointValue();
    return std::fabs(parsed.profit - gross) < 0.005 + 1e-9 * std::fabs(gross);
}

} // namespace

PricedTrade priceTrade(const ParsedTrade &parsed, const std::optional<ImportMarket> &market)
{
    PricedTrade priced;
    ImportedTrade &trade = priced.trade;
    trade.market = parsed.marketFiledAs.isEmpty() ? parsed.market : parsed.marketFiledAs;
    trade.priceEntry = parsed.entryPrice;
    if (parsed.storesExitPrice)
        trade.priceTargetScalp = parsed.exitPrice;
    trade.contScalp = parsed.quantity;
    trade.longOrShort = parsed.isLong;
    if (parsed.ticks)
        trade.ticksScalp = *parsed.ticks;
    else if (market && market->tickSize != 0.0)
        trade.ticksScalp = roundToInt((parsed.exitPrice - parsed.entryPrice) / market->tickSize *
                                      (parsed.isLong ? 1.0 : -1.0));

    trade.sumTotal = parsed.profit;
    trade.sumFees = parsed.fees;
    switch (parsed.basis) {
    case ProfitBasis::Net:
        break;
    case ProfitBasis::Gross:
        if ((!parsed.fees || *parsed.fees == 0.0) && market && market->cost > 0.0)
            trade.sumFees = cents(market->cost * parsed.quantity);
        if (trade.sumFees)
            trade.sumTotal = cents(parsed.profit - *trade.sumFees);
        break;
    case ProfitBasis::GrossOrNet:
        if (parsed.fees && *parsed.fees > 0.0 && isGrossMove(parsed, market)) {
            trade.sumTotal = cents(parsed.profit - *parsed.fees);
            priced.feesTakenOff = true;
        }
        break;
    }
    return priced;
}

QString tradeSourceKey(const ParsedTrade &parsed)
{
    QString key;
    key.reserve(96);
    key += parsed.account;
    key += u'|';
    if (!parsed.sourceIds.isEmpty()) {
        key += QLatin1String("ids|");
        key += parsed.sourceIds;
        return key;
    }
    key += formatSqlDate(parsed.date);
    key += u'|';
    key += parsed.marketFiledAs.isEmpty() ? parsed.market : parsed.marketFiledAs;
    key += parsed.isLong ? QLatin1String("|L|") : QLatin1String("|S|");
    key += QString::number(parsed.quantity);
    key += u'|';
    key += QString::number(std::llround(parsed.entryPrice * 1e6));
    key += u'|';
    key += QString::number(std::llround(parsed.exitPrice * 1e6));
    return key;
}

} // namespace tj
