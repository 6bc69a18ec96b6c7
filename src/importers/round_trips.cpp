/*
 * Turns fills into round trips in two ways. walkPositions groups fills by account and contract,
 * orders each group by time and walks a signed position, cutting a round trip each time the
 * position returns to flat and reporting what the file leaves open. EntryGrouping instead takes
 * each entry with its exit as given and merges pairs that share account, contract, side and entry
 * time, releasing trips early while entries arrive in time order. PairedFills merges fills that
 * repeat a fill id, and legsOf prices a trip's entry and its scalp and runner exits.
 */
#include "importers/round_trips.h"

#include "core/run_sort.h"

#include <algorithm>
#include <cstdlib>

namespace tj {

namespace {

bool earlier(const ParsedFill &a, const ParsedFill &b)
{
    // Equal times fall back to sequence, which for numeric fill ids PairedFills sets to the id.
    if (a.fill.time != b.fill.time)
        return a.fill.time < b.fill.time;
    return a.sequence < b.sequence;
}

// The part of a fill that belongs to one round trip, its fees shared by quantity.
ParsedFill partOf(const ParsedFill &fill, int quantity)
{
    ParsedFill part = fill;
    if (fill.fill.fees && fill.fill.quantity > 0)
        part.fill.fees = *fill.fill.fees * quantity / fill.fill.quantity;
    part.fill.quantity = quantity;
    return part;
}

// The trip takes its identity and side from its first fill; EntryGrouping overrides the side
// afterwards.
RoundTrip openTrip(const ParsedFill &first)
{
    RoundTrip trip;
    trip.account = first.account;
    trip.market = first.market;
    trip.contract = first.contract;
    trip.fileTickSize = first.fileTickSize;
    trip.isLong = first.fill.isBuy;
    trip.firstRow = first.row;
    trip.entries.append(first);
    return trip;
}

// Weighted by quantity: 1 at 100 and 3 at 104 average (100 + 312) / 4 = 103. No quantity gives 0.
double averagePrice(const QList<ParsedFill> &fills)
{
    double amount = 0.0;
    qint64 quantity = 0;
    for (const ParsedFill &fill : fills) {
        amount += fill.fill.price * fill.fill.quantity;
        quantity += fill.fill.quantity;
    }
    return quantity > 0 ? amount / double(quantity) : 0.0;
}

int totalQuantity(const QList<ParsedFill> &fills)
{
    int quantity = 0;
    for (const ParsedFill &fill : fills)
        quantity += fill.fill.quantity;
    return quantity;
}

// Cuts the fills of one account and contract, already in time order, into round trips.
void walkOne(const QList<ParsedFill> &fills, RoundTripBuild *build)
{
    // A trip is appended only when the position returns to zero, and the next fill at zero
    // replaces it.
    RoundTrip trip;
    int position = 0; // signed: bought minus sold
    for (const ParsedFill &fill : fills) {
        // Fills with no positive quantity are ignored entirely.
        if (fill.fill.quantity <= 0)
            continue;
        const int signedQuantity = fill.fill.isBuy ? fill.fill.quantity : -fill.fill.quantity;
        if (position == 0) {
            trip = openTrip(fill);
            position = signedQuantity;
            continue;
        }
        trip.firstRow = std::min(trip.firstRow, fill.row);
        if ((position > 0) == (signedQuantity > 0)) {
            trip.entries.append(fill);
            position += signedQuantity;
            continue;
        }
        // An opposing fill closes at most the open size, and the rest of it reverses the position.
        // Example: long 2, a sell of 5 closes 2 as an exit part carrying 2/5 of its fees, files
        // the trip, then opens a short trip of 3 with the remainder.
        const int closing = std::min(std::abs(signedQuantity), std::abs(position));
        trip.exits.append(closing == fill.fill.quantity ? fill : partOf(fill, closing));
        position += signedQuantity > 0 ? closing : -closing;
        if (position != 0)
            continue;
        build->trips.append(trip);
        const int reversed = fill.fill.quantity - closing;
        if (reversed > 0) {
            trip = openTrip(partOf(fill, reversed));
            position = fill.fill.isBuy ? reversed : -reversed;
        }
    }
    // A position still open at the end is not filed. Its fills are counted and it is described by
    // contract, account, size and side, e.g. "NQ in A: 1 short".
    if (position != 0) {
        build->openFills += int(trip.entries.size() + trip.exits.size());
        build->openPositions.append(
            QStringLiteral("%1%2: %3 %4")
                .arg(trip.contract,
                     trip.account.isEmpty() ? QString() : QStringLiteral(" in ") + trip.account)
                .arg(std::abs(position))
                .arg(position > 0 ? QStringLiteral("long") : QStringLiteral("short")));
    }
}

// Most lists are in order already, and most round trips have a single entry and exit.
template <typename List, typename Less> void sortStably(List *list, Less less)
{
    stableSortByRuns(list->begin(), list->end(), less);
}

void sortTrips(QList<RoundTrip> *trips)
{
    // Stable, so trips with equal entry times keep their earlier order, which is group order by
    // first appearance.
    sortStably(trips, [](const RoundTrip &a, const RoundTrip &b) { return a.entryTime() < b.entryTime(); });
}

} // namespace

int RoundTrip::quantity() const
{
    return totalQuantity(entries);
}

RoundTripBuild walkPositions(QList<ParsedFill> fills)
{
    // Group by account and contract in the order they first come up, then order each group by time.
    QHash<QString, qsizetype> groupOf;
    QList<QList<ParsedFill>> groups;
    for (ParsedFill &fill : fills) {
        // The 0x1f separator keeps account and contract apart, so "AB" with "C" and "A" with "BC"
        // form different groups.
        const QString key = fill.account + u'\x1f' + fill.contract;
        auto found = groupOf.constFind(key);
        if (found == groupOf.constEnd()) {
            found = groupOf.insert(key, groups.size());
            groups.append(QList<ParsedFill>());
        }
        groups[*found].append(std::move(fill));
    }
    RoundTripBuild build;
    for (QList<ParsedFill> &group : groups) {
        sortStably(&group, earlier);
        walkOne(group, &build);
    }
    // The trips of all groups are then merged into one entry-time order.
    sortTrips(&build.trips);
    return build;
}

// Entries are expected in time order. While they are, a strictly later valid entry time moves
// every held trip to m_complete, since no later pair can join them. An earlier or invalid time
// switches to unordered mode for good, and from then every trip stays held until takeTrips.
void EntryGrouping::add(const ParsedFill &entry, const ParsedFill &exit, bool isLong)
{
    const QDateTime &when = entry.fill.time;
    if (m_entriesInOrder) {
        if (when.isValid() && (!m_latestEntry.isValid() || when > m_latestEntry)) {
            m_latestEntry = when;
            m_complete.append(std::move(m_trips));
            m_trips.clear();
            m_tripKeys.clear();
        } else if (!when.isValid() || when < m_latestEntry) {
            m_entriesInOrder = false; // not as promised: hold every round trip from here on
            // m_tripKeys and m_trips are appended and cleared together, so key i belongs to trip
            // i.
            for (qsizetype i = 0; i < m_tripKeys.size(); ++i)
                m_index.insert(m_tripKeys.at(i), i);
        }
    }
    // A row whose entry time could not be read is a trade of its own.
    const Key key{entry.account, entry.contract, isLong,
                  when.isValid() ? when.toMSecsSinceEpoch() : qint64(entry.row), when.isValid()};
    // The key's validity flag keeps a row number from matching a time in milliseconds.
    const qsizetype found = findTrip(key);
    // A new key opens a trip holding this exit; the side comes from the caller, not the entry's
    // buy flag.
    if (found < 0) {
        if (!m_entriesInOrder)
            m_index.insert(key, m_trips.size());
        m_tripKeys.append(key);
        RoundTrip trip = openTrip(entry);
        trip.isLong = isLong;
        trip.exits.append(exit);
        m_trips.append(std::move(trip));
        return;
    }
    // Pairs with the same key merge, each adding its entry and its exit to the one trip.
    RoundTrip &trip = m_trips[found];
    trip.entries.append(entry);
    trip.exits.append(exit);
    trip.firstRow = std::min(trip.firstRow, entry.row);
}

qsizetype EntryGrouping::findTrip(const Key &key) const
{
    if (m_entriesInOrder) { // only the trips of the latest entry time are held: a handful
        const auto found = std::find(m_tripKeys.cbegin(), m_tripKeys.cend(), key);
        return found == m_tripKeys.cend() ? -1 : found - m_tripKeys.cbegin();
    }
    // In unordered mode the hash finds any held trip; -1 means none.
    return m_index.value(key, -1);
}

namespace {

QList<RoundTrip> inTimeOrder(QList<RoundTrip> trips)
{
    for (RoundTrip &trip : trips) {
        sortStably(&trip.entries, earlier);
        sortStably(&trip.exits, earlier);
    }
    sortTrips(&trips);
    return trips;
}

} // namespace

// Returns only trips closed off by a later entry time, with their entries, exits and the list
// itself in time order; held trips stay to take more pairs.
QList<RoundTrip> EntryGrouping::takeCompleteTrips()
{
    QList<RoundTrip> complete = std::move(m_complete);
    m_complete.clear();
    return inTimeOrder(std::move(complete));
}

// Returns every trip, complete or held, and empties all containers.
QList<RoundTrip> EntryGrouping::takeTrips()
{
    QList<RoundTrip> trips = std::move(m_complete);
    trips.append(std::move(m_trips));
    m_complete.clear();
    m_trips.clear();
    m_tripKeys.clear();
    m_index.clear();
    return inTimeOrder(std::move(trips));
}

void PairedFills::add(const ParsedFill &fill)
{
    // Fills without an id cannot be matched, so each is kept on its own.
    if (fill.fill.fillId.isEmpty()) {
        m_fills.append(fill);
        return;
    }
    // Ids are matched per account, joined with the same 0x1f separator.
    const QString key = fill.account + u'\x1f' + fill.fill.fillId;
    const auto found = m_index.constFind(key);
    if (found == m_index.constEnd()) {
        m_index.insert(key, m_fills.size());
        m_fills.append(fill);
        bool numeric = false;
        const qint64 id = fill.fill.fillId.toLongLong(&numeric);
        if (numeric) // fill ids grow with time: they order the fills of one second
            m_fills.last().sequence = id;
        return;
    }
    // A repeated id adds its quantity and fees to the first fill seen, and its price and time are
    // dropped. Example: id 17 arriving with 1 and then 2 contracts becomes one fill of 3.
    TradeFill &kept = m_fills[*found].fill;
    kept.quantity += fill.fill.quantity;
    if (fill.fill.fees)
        kept.fees = kept.fees.value_or(0.0) + *fill.fill.fees;
}

QList<ParsedFill> PairedFills::take()
{
    QList<ParsedFill> fills = std::move(m_fills);
    m_fills.clear();
    m_index.clear();
    return fills;
}

RoundTripLegs legsOf(const RoundTrip &trip)
{
    RoundTripLegs legs;
    legs.entryPrice = averagePrice(trip.entries);
    // With no exits, only entryPrice is set.
    if (trip.exits.isEmpty())
        return legs;
    // The scalp is the first exit's order (the first exit alone when the file names no orders),
    // the runner every other exit. Summed in place: a round trip is priced for every trade filed.
    const QString &firstOrder = trip.exits.first().fill.orderId;
    double scalpAmount = 0.0;
    double runnerAmount = 0.0;
    for (qsizetype i = 0; i < trip.exits.size(); ++i) {
        const TradeFill &exit = trip.exits.at(i).fill;
        // Example: exits A 1 at 105, A 1 at 107 and B 2 at 110 give a scalp of 2 at 106 and a
        // runner of 2 at 110.
        const bool inScalp = firstOrder.isEmpty() ? i == 0 : exit.orderId == firstOrder;
        (inScalp ? legs.scalpQuantity : legs.runnerQuantity) += exit.quantity;
        (inScalp ? scalpAmount : runnerAmount) += exit.price * exit.quantity;
    }
    // A leg with no quantity is priced 0.
    legs.scalpPrice = legs.scalpQuantity > 0 ? scalpAmount / double(legs.scalpQuantity) : 0.0;
    legs.runnerPrice = legs.runnerQuantity > 0 ? runnerAmount / double(legs.runnerQuantity) : 0.0;
    return legs;
}

} // namespace tj
