#include "store/whole_journal_walk.h"

#include "store/huge_page_allocator.h"
#include "store/trade_row_reading.h"

#include <QHash>

#include <algorithm>
#include <limits>
#include <optional>
#include <thread>
#include <vector>

namespace tj {

namespace {

// The position of each day of a walk by its IdNoDays. Day ids run from 1 up without many gaps, so
// they index a table; a journal with ids far apart has them hashed.
class DayPositions
{
public:
    explicit DayPositions(const QList<Day> &days)
    {
        qint64 highest = 0;
        for (const Day &day : days)
            highest = std::max(highest, day.idNoDays);
        const bool dense = highest < 4 * days.size() + 1024;
        if (dense)
            m_table.assign(std::size_t(highest + 1), -1);
        // The first of a day listed twice holds its place.
        for (qsizetype i = days.size() - 1; i >= 0; --i) {
            const qint64 id = days[i].idNoDays;
            if (dense && id >= 0)
                m_table[std::size_t(id)] = int(i);
            else
                m_hashed.insert(id, int(i));
        }
    }

    // -1 for a day that is not walked.
    int of(qint64 idNoDays) const
    {
        if (idNoDays >= 0 && idNoDays < qint64(m_table.size()))
            return m_table[std::size_t(idNoDays)];
        return m_hashed.value(idNoDays, -1);
    }

private:
    std::vector<int> m_table;
    QHash<qint64, int> m_hashed;
};

// A trade of a whole-journal read, in 64 bytes.
struct HeldTrade
{
    qint64 idNoTrade;
    qint64 idNoDays;
    double sumFees;
    double sumTotal;
    int ticksScalp;
    int ticksRunner;
    int market;
    int setup;
    int holdSeconds;
    int position; // of the trade's day in the walk
    qint8 entryHour;
    bool longOrShort;
};

// The trade keys from `first` to `last`; empty when `last` is below `first`.
struct KeyRange
{
    qint64 first = 1;
    qint64 last = 0;

    // Counted in unsigned numbers: the keys may lie anywhere in 64 bits.
    quint64 span() const { return quint64(last) - quint64(first); }
    qint64 size() const
    {
        if (last < first)
            return 0;
        return span() < quint64(std::numeric_limits<qint64>::max()) ? qint64(span()) + 1
                                                                    : std::numeric_limits<qint64>::max();
    }
    KeyRange lowerHalf() const { return {first, first + qint64(span() / 2)}; }
    KeyRange upperHalf() const { return {lowerHalf().last + 1, last}; }
};

using Statement = std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt *)>;

Statement prepareStatement(sqlite3 *handle, const QByteArray &sql)
{
    sqlite3_stmt *statement = nullptr;
    sqlite3_prepare_v2(handle, sql.constData(), int(sql.size()), &statement, nullptr);
    return Statement(statement, sqlite3_finalize);
}

bool failedOn(sqlite3 *handle, QString *error)
{
    if (error)
        *error = QString::fromUtf8(sqlite3_errmsg(handle));
    return false;
}

// The lowest and highest trade key. Each end is a search of its own: MAX(k) - MIN(k) in one
// select scans the whole table.
bool readKeyRange(sqlite3 *handle, KeyRange *keys, QString *error)
{
    const Statement ends = prepareStatement(
        handle, "SELECT (SELECT MIN(IdNoTrade) FROM Trades), (SELECT MAX(IdNoTrade) FROM Trades)");
    if (!ends || sqlite3_step(ends.get()) != SQLITE_ROW)
        return failedOn(handle, error);
    if (sqlite3_column_type(ends.get(), 0) != SQLITE_NULL)
        *keys = {sqlite3_column_int64(ends.get(), 0), sqlite3_column_int64(ends.get(), 1)};
    return true;
}

} // namespace

// Trades of one range of keys, in key order, with the texts they number.
struct HeldTrades
{
    std::vector<HeldTrade, HugePageAllocator<HeldTrade>> trades;
    TextNumbers markets;
    TextNumbers setups;

    // Two plain scans in key order: Trades, and TradeTimes stepped beside it.
    bool scan(sqlite3 *handle, KeyRange keys, bool withTimes, const DayPositions &positionOf, QString *error);
    // Adds the trades of `above`, whose keys all lie above these, its texts numbered as these are.
    void append(const HeldTrades &above);
};

bool HeldTrades::scan(sqlite3 *handle, KeyRange keys, bool withTimes, const DayPositions &positionOf,
                      QString *error)
{
    const Statement tradeRows = prepareStatement(
        handle, QByteArray("SELECT ") + kTradeColumns +
                    "NULL FROM Trades t WHERE t.IdNoTrade BETWEEN ?1 AND ?2 ORDER BY t.IdNoTrade");
    const Statement timeRows =
        withTimes ? prepareStatement(handle, "SELECT IdNoTrade, EntryTime, ExitTime FROM TradeTimes"
                                             " WHERE IdNoTrade BETWEEN ?1 AND ?2 ORDER BY IdNoTrade")
                  : Statement(nullptr, sqlite3_finalize);
    if (!tradeRows || (withTimes && !timeRows))
        return failedOn(handle, error);
    for (sqlite3_stmt *statement : {tradeRows.get(), timeRows.get()}) {
        if (statement) {
            sqlite3_bind_int64(statement, 1, keys.first);
            sqlite3_bind_int64(statement, 2, keys.last);
        }
    }
    sqlite3_stmt *times = timeRows.get();
    int timesStep = withTimes ? sqlite3_step(times) : SQLITE_DONE;
    int tradesStep = SQLITE_OK;
    while ((tradesStep = sqlite3_step(tradeRows.get())) == SQLITE_ROW) {
        sqlite3_stmt *row = tradeRows.get();
        const qint64 idNoTrade = sqlite3_column_int64(row, 0);
        while (timesStep == SQLITE_ROW && sqlite3_column_int64(times, 0) < idNoTrade)
            timesStep = sqlite3_step(times);
        const qint64 idNoDays = sqlite3_column_int64(row, 1);
        const int position = positionOf.of(idNoDays);
        if (position < 0)
            continue;
        const HeldTimes held = timesStep == SQLITE_ROW && sqlite3_column_int64(times, 0) == idNoTrade
                                   ? readTimes(times, 1)
                                   : HeldTimes();
        trades.push_back({idNoTrade, idNoDays, sqlite3_column_double(row, 4), sqlite3_column_double(row, 5),
                          sqlite3_column_int(row, 2), sqlite3_column_int(row, 3), markets.number(row, 6),
                          setups.number(row, 7), held.holdSeconds, position, qint8(held.entryHour),
                          storedDirection(row, 8)});
    }
    if (tradesStep != SQLITE_DONE || (timesStep != SQLITE_ROW && timesStep != SQLITE_DONE))
        return failedOn(handle, error);
    return true;
}

void HeldTrades::append(const HeldTrades &above)
{
    const QList<int> marketOf = markets.renumbered(above.markets);
    const QList<int> setupOf = setups.renumbered(above.setups);
    trades.reserve(trades.size() + above.trades.size());
    for (HeldTrade held : above.trades) {
        held.market = marketOf.at(held.market);
        held.setup = setupOf.at(held.setup);
        trades.push_back(held);
    }
}

namespace {

// A read transaction on a connection that has none open. While it lasts no writer can commit to a
// journal in a rollback journal, so a read on another connection sees the journal as this one does.
class ReadTransaction
{
public:
    explicit ReadTransaction(sqlite3 *handle)
        : m_handle(handle), m_open(sqlite3_get_autocommit(handle) &&
                                   sqlite3_exec(handle, "BEGIN", nullptr, nullptr, nullptr) == SQLITE_OK)
    {
    }
    // Never left open: the connection's next write would stay uncommitted.
    ~ReadTransaction()
    {
        if (m_open && sqlite3_exec(m_handle, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
            sqlite3_exec(m_handle, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    ReadTransaction(const ReadTransaction &) = delete;
    ReadTransaction &operator=(const ReadTransaction &) = delete;

    bool isOpen() const { return m_open; }

private:
    sqlite3 *m_handle;
    bool m_open;
};

// A journal file kept in a rollback journal (a WAL journal lets writers commit beside readers).
bool readableBeside(sqlite3 *handle)
{
    const char *file = sqlite3_db_filename(handle, "main");
    if (!file || !*file)
        return false;
    const Statement mode = prepareStatement(handle, "PRAGMA journal_mode");
    return mode && sqlite3_step(mode.get()) == SQLITE_ROW &&
           qstricmp(reinterpret_cast<const char *>(sqlite3_column_text(mode.get(), 0)), "wal") != 0;
}

// How a connection reaches its journal file: the path, and the size of its memory map.
struct JournalFileAccess
{
    QByteArray path;
    qint64 mapSize = 0;

    static JournalFileAccess of(sqlite3 *handle)
    {
        JournalFileAccess access{sqlite3_db_filename(handle, "main"), 0};
        if (const Statement map = prepareStatement(handle, "PRAGMA mmap_size");
            map && sqlite3_step(map.get()) == SQLITE_ROW)
            access.mapSize = sqlite3_column_int64(map.get(), 0);
        return access;
    }
};

// Reads a range of trades on a connection of its own, read-only. It does not wait for a lock: a
// writer queued for the journal would wait on this read.
bool scanOnOwnConnection(const JournalFileAccess &journal, KeyRange keys, bool withTimes,
                         const DayPositions &positionOf, HeldTrades *held)
{
    sqlite3 *handle = nullptr;
    const bool opened = sqlite3_open_v2(journal.path.constData(), &handle,
                                        SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr) == SQLITE_OK;
    const QByteArray mapping = "PRAGMA mmap_size = " + QByteArray::number(journal.mapSize);
    const bool read = opened &&
                      sqlite3_exec(handle, mapping.constData(), nullptr, nullptr, nullptr) == SQLITE_OK &&
                      held->scan(handle, keys, withTimes, positionOf, nullptr);
    sqlite3_close(handle);
    return read;
}

// A half takes about as long as opening a connection and starting a thread from here on.
constexpr qint64 kHalvesFrom = 20000;

} // namespace

WholeJournalWalk::WholeJournalWalk() : m_held(std::make_unique<HeldTrades>()) {}

WholeJournalWalk::~WholeJournalWalk() = default;

bool WholeJournalWalk::read(sqlite3 *handle, bool withTimes, const QList<Day> &days, Halves halves,
                            QString *error)
{
    const DayPositions positionOf(days);
    const bool twoCores = std::thread::hardware_concurrency() > 1;
    // Opened before the keys are read, so both halves read the same journal.
    std::optional<ReadTransaction> transaction;
    if (halves != Halves::Never && twoCores)
        transaction.emplace(handle);
    KeyRange keys;
    if (!readKeyRange(handle, &keys, error))
        return false;
    // Room for the trades at once (keys run about one per trade); pages never filled cost nothing.
    const auto roomFor = [](KeyRange range) {
        return std::size_t(std::min<qint64>(range.size(), 2'000'000));
    };
    m_held->trades.reserve(roomFor(keys));
    const bool inHalves = transaction && transaction->isOpen() && keys.size() >= 2 &&
                          (halves == Halves::Always || keys.size() >= kHalvesFrom) && readableBeside(handle);
    if (!inHalves)
        return m_held->scan(handle, keys, withTimes, positionOf, error);
    // The connection serves one thread at a time: what the other reads is taken from it here.
    const JournalFileAccess journal = JournalFileAccess::of(handle);
    HeldTrades upper;
    upper.trades.reserve(roomFor(keys.upperHalf()));
    bool upperRead = false;
    {
        const std::jthread beside([&] {
            upperRead = scanOnOwnConnection(journal, keys.upperHalf(), withTimes, positionOf, &upper);
        });
        if (!m_held->scan(handle, keys.lowerHalf(), withTimes, positionOf, error))
            return false;
    }
    // A half the other connection could not read is read here, still inside the transaction.
    if (!upperRead) {
        upper = HeldTrades();
        if (!upper.scan(handle, keys.upperHalf(), withTimes, positionOf, error))
            return false;
    }
    m_held->append(upper);
    return true;
}

void WholeJournalWalk::handOut(const QList<Day> &days, const std::function<void(const Day &)> &onDay,
                               const std::function<void(const Trade &)> &onTrade) const
{
    const auto &held = m_held->trades;
    // A counting sort by day position; trades of one day keep their key order.
    QList<qsizetype> dayStart(days.size() + 1, 0);
    for (const HeldTrade &trade : held)
        ++dayStart[trade.position + 1];
    for (qsizetype i = 1; i < dayStart.size(); ++i)
        dayStart[i] += dayStart[i - 1];
    QList<qsizetype> next = dayStart;
    std::vector<qsizetype, HugePageAllocator<qsizetype>> order(held.size());
    for (std::size_t i = 0; i < held.size(); ++i)
        order[next[held[i].position]++] = qsizetype(i);
    Trade trade;
    int market = 0; // the texts trade holds: NULL, as a new Trade's
    int setup = 0;
    for (qsizetype day = 0; day < days.size(); ++day) {
        onDay(days[day]);
        for (qsizetype k = dayStart[day]; k < dayStart[day + 1]; ++k) {
            const HeldTrade &source = held[order[k]];
            trade.idNoTrade = source.idNoTrade;
            trade.idNoDays = source.idNoDays;
            trade.ticksScalp = source.ticksScalp;
            trade.ticksRunner = source.ticksRunner;
            trade.sumFees = source.sumFees;
            trade.sumTotal = source.sumTotal;
            // Set only when it changes: a string's assignment costs two atomic counts.
            if (source.market != market) {
                market = source.market;
                trade.market = m_held->markets.text(market);
            }
            if (source.setup != setup) {
                setup = source.setup;
                trade.tradeSetup = m_held->setups.text(setup);
            }
            trade.longOrShort = source.longOrShort;
            trade.entryHour = source.entryHour;
            trade.holdSeconds = source.holdSeconds;
            onTrade(trade);
        }
    }
}

} // namespace tj
