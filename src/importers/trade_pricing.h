#pragma once

#include "importers/parsed_trade.h"
#include "importers/round_trips.h"
#include "store/import_writer.h"

#include <optional>

namespace tj {

// A trade as the journal files it.
struct PricedTrade
{
    ImportedTrade trade;
    bool feesTakenOff = false; // the file's gross result became net here
};

// Prices a trade read from a file with its market (none when the journal lacks it): the tick
// count from the file's own tick size or the market's; the money net of fees. A gross result loses
// the file's fees, or the market's round-trip cost per contract when the file gives none (or 0). A result
// that may be either (NinjaTrader 8) counts as gross when it equals the price move times the
// quantity and the point value, and as net otherwise.
PricedTrade priceTrade(const ParsedTrade &parsed, const std::optional<ImportMarket> &market);

// What tells the trade apart from every other: the file's own ids with its account, else its
// account, day, market, side, quantity and entry and exit prices. Never the computed result, which
// a new cost or point value changes.
QString tradeSourceKey(const ParsedTrade &parsed);

// Prices a round trip: its legs in ticks of the market's tick size (else the file's), and its
// money exactly from the fills: the price moves times the point value, less the fills' fees (or
// the market's round-trip cost per contract when the file gives none), to the cent.
PricedTrade priceRoundTrip(const RoundTrip &trip, const std::optional<ImportMarket> &market);

// What tells the round trip apart: its account and the ids of its fills when every fill has one,
// else its account, day, market, side, quantity and average entry and exit prices.
QString roundTripSourceKey(const RoundTrip &trip, const QDate &date);

// The two fills of a row that pairs one entry with one exit.
ParsedFill entryFillOf(const ParsedTrade &parsed);
ParsedFill exitFillOf(const ParsedTrade &parsed);

} // namespace tj
