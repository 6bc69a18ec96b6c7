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
    // With rows known to come in the order of their entry times, a round trip is complete as soon
    // as a row enters later, and is handed out then: memory stays flat however long the file.
    void setEntriesInOrder(bool inOrder) { m_entriesInOrder = inOrder; }

    void add(const ParsedFill &entry, const ParsedFill &exit, bool isLong);
    // The round trips no later row can add to, in the order takeTrips() would give them.
    QList<RoundTrip> takeCompleteTrips();
    // Every round trip still held, in the order of their entry times.
    QList<RoundTrip> takeTrips();

private:
    struct Key
    {
        QString account;
        QString contract;
        bool isLong = true;
        qint64 entryTime = 0; // ms since the epoch, or the row of an entry without a time
        bool timed = true;
        bool operator==(const Key &) const = default;
        friend size_t qHash(const Key &key, size_t seed = 0)
        {
            return qHashMulti(seed, key.account, key.contract, key.isLong, key.entryTime, key.timed);
        }
    };

    qsizetype findTrip(const Key &key) const; // -1 when none is held

    bool m_entriesInOrder = false;
    QDateTime m_latestEntry;
    QList<RoundTrip> m_complete;
    QList<RoundTrip> m_trips;
    QList<Key> m_tripKeys;         // the keys of m_trips
    QHash<Key, qsizetype> m_index; // -> m_trips, once the rows have left entry-time order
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
