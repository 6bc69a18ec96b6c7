#pragma once

#include "importers/parsed_fill.h"

#include <QHash>
#include <QList>
#include <QStringList>

namespace tj {

// A trade as the trader made it: from a position leaving 0 until it is back at 0, in one account
// and contract. Its fills are split where a fill crossed 0 (the part that closed ends one round
// trip, the rest opens the next), their fees shared by quantity.
struct RoundTrip
{
    QString account;
    QString market;
    QString contract;
    std::optional<double> fileTickSize;
    bool isLong = true;
    QList<ParsedFill> entries; // in time order
    QList<ParsedFill> exits;   // in time order
    int firstRow = 0;          // the earliest row of its fills, for messages

    int quantity() const;
    QDateTime entryTime() const { return entries.isEmpty() ? QDateTime() : entries.first().fill.time; }
    QDateTime exitTime() const { return exits.isEmpty() ? QDateTime() : exits.last().fill.time; }
    // The day of its entry, when the file gives no time for it.
    QDate entryDate() const { return entries.isEmpty() ? QDate() : entries.first().date; }
};

struct RoundTripBuild
{
    QList<RoundTrip> trips;    // in the order of their entry times
    int openFills = 0;         // fills of positions the file leaves open: not filed
    QStringList openPositions; // "MNQH5 in Sim101: 2 long", one per position left open
};

// Walks the fills of each account and contract in time order (the sequence breaks ties) and cuts
// them into round trips.
RoundTripBuild walkPositions(QList<ParsedFill> fills);

// Gathers the fills of rows that each pair one entry with one exit (NinjaTrader 8's Trades grid):
// the rows of one account, contract, direction and entry time are one round trip.
class EntryGrouping
{
public:
    void add(const ParsedFill &entry, const ParsedFill &exit, bool isLong);
    QList<RoundTrip> takeTrips();

private:
    QList<RoundTrip> m_trips;
    QHash<QString, qsizetype> m_index; // account|contract|direction|entry time -> m_trips
};

// Gathers the fills of rows that each pair a buy fill with a sell fill (Tradovate's reports): a
// fill that several rows pair is kept once, with the quantity and fees they pair together.
class PairedFills
{
public:
    void add(const ParsedFill &fill);
    QList<ParsedFill> take();

private:
    QList<ParsedFill> m_fills;
    QHash<QString, qsizetype> m_index; // account|fill id -> m_fills
};

// The legs of a round trip: the first exit order (the fills of one order id, or the first exit
// fill where the file names no orders) is the scalp, every later exit the runner.
struct RoundTripLegs
{
    double entryPrice = 0.0; // quantity-weighted
    int scalpQuantity = 0;
    double scalpPrice = 0.0;
    int runnerQuantity = 0;
    double runnerPrice = 0.0; // 0 when there is no runner
};
RoundTripLegs legsOf(const RoundTrip &trip);

} // namespace tj
