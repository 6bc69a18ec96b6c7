#include "store/statistics_queries.h"

#include "core/account_selection.h"
#include "core/import_parsing.h"
#include "store/day_order_table.h"
#include "store/day_repository.h"
#include "store/huge_page_allocator.h"
#include "store/sql_util.h"
#include "store/trade_timing_repository.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QSqlQuery>

#include <sqlite3.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

namespace tj {

namespace {

// LongOrShort as the journal may hold it: a number, or a text such as "True"; empty is long.
bool storedDirection(sqlite3_stmt *statement, int column)
{
    switch (sqlite3_column_type(statement, column)) {
    case SQLITE_NULL:
        return true;
    case SQLITE_INTEGER:
    case SQLITE_FLOAT:
        return sqlite3_column_double(statement, column) != 0.0;
    default:
        return readStoredBool(
            QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, column))), true);
    }
}

// The entry's hour and the time held, from stamps written "yyyy-MM-ddTHH:mm:ss" in two columns
// starting at `column`; -1 for what the stamps cannot tell.
struct HeldTimes
{
    int entryHour = -1;
    int holdSeconds = -1;
};

HeldTimes readTimes(sqlite3_stmt *statement, int column)
{
    HeldTimes times;
    const auto stamp = [statement](int at) -> std::optional<qint64> {
        if (sqlite3_column_type(statement, at) != SQLITE_TEXT)
            return std::nullopt;
        const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(statement, at));
        return wallClockMsecs(QByteArrayView(text, sqlite3_column_bytes(statement, at)));
    };
    const std::optional<qint64> entry = stamp(column);
    if (!entry)
        return times;
    constexpr qint64 kMsecsPerDay = 86400000;
    times.entryHour = int((*entry % kMsecsPerDay + kMsecsPerDay) % kMsecsPerDay / 3600000);
    const std::optional<qint64> exit = stamp(column + 1);
    if (exit && *exit >= *entry)
        times.holdSeconds = int(std::min<qint64>((*exit - *entry) / 1000, std::numeric_limits<int>::max()));
    return times;
}

// Texts of a column numbered in the order they first come up, each decoded once: markets and
// setups repeat. Number 0 is the column's NULL.
class TextNumbers
{
public:
    TextNumbers() { m_texts.append(QString()); }

    int number(sqlite3_stmt *statement, int column)
    {
        const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(statement, column));
        return text ? number(QByteArrayView(text, sqlite3_column_bytes(statement, column))) : 0;
    }

    int number(QByteArrayView raw)
    {
        // A journal has a handful of markets and setups: a look along them beats hashing.
        if (m_raw.size() <= kLookAlong) {
            for (qsizetype i = 0; i < m_raw.size(); ++i) {
                const QByteArray &known = m_raw[i];
                if (known.size() == raw.size() && std::memcmp(known.constData(), raw.data(), raw.size()) == 0)
                    return int(i) + 1;
            }
        } else if (const auto known = m_numbers.constFind(QByteArray::fromRawData(raw.data(), raw.size()));
                   known != m_numbers.cend()) {
            return *known;
        }
        const int number = int(m_texts.size());
        m_raw.append(raw.toByteArray());
        m_numbers.insert(m_raw.last(), number);
        m_texts.append(QString::fromUtf8(raw));
        return number;
    }
    const QString &text(int number) const { return m_texts.at(number); }

    // The number here of each of `other`'s numbers.
    QList<int> renumbered(const TextNumbers &other)
    {
        QList<int> numbers{0};
        for (const QByteArray &raw : other.m_raw)
            numbers.append(number(raw));
        return numbers;
    }

private:
    static constexpr qsizetype kLookAlong = 16;
    QList<QByteArray> m_raw; // the texts as stored; number i + 1 is m_raw[i]
    QHash<QByteArray, int> m_numbers;
    QList<QString> m_texts;
};

// A trade as far as the statistics need it, from the columns of statisticsTradesStatement
// starting at `first`.
class TradeRowReader
{
public:
    void read(sqlite3_stmt *statement, int first, Trade *trade)
    {
        trade->idNoTrade = sqlite3_column_int64(statement, first);
        trade->idNoDays = sqlite3_column_int64(statement, first + 1);
        trade->ticksScalp = sqlite3_column_int(statement, first + 2);
        trade->ticksRunner = sqlite3_column_int(statement, first + 3);
        trade->sumFees = sqlite3_column_double(statement, first + 4);
        trade->sumTotal = sqlite3_column_double(statement, first + 5);
        trade->market = m_markets.text(m_markets.number(statement, first + 6));
        trade->tradeSetup = m_setups.text(m_setups.number(statement, first + 7));
        trade->longOrShort = storedDirection(statement, first + 8);
        const HeldTimes times = readTimes(statement, first + 9);
        trade->entryHour = times.entryHour;
        trade->holdSeconds = times.holdSeconds;
    }

private:
    TextNumbers m_markets;
    TextNumbers m_setups;
};

const char *const kTradeColumns =
    "t.IdNoTrade, t.IdNoDays, t.TicksScalp, t.TicksRunner, t.SumFees, t.SumTotal,"
    " t.Market, t.TradeSetup, t.LongOrShort, ";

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

    qint64 size() const { return last >= first ? last - first + 1 : 0; }
    KeyRange lowerHalf() const { return {first, first + (last - first) / 2}; }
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

// The trades of days that make up much of the journal, read in key order rather than a seek
// per trade, and handed out day by day from memory. A large journal is read in two halves side by
// side, the upper one on a connection of its own.
class WholeJournalWalk
{
public:
    enum class Halves
    {
        Never,
        WhenLarge,
        Always
    };

    bool read(sqlite3 *handle, bool withTimes, const QList<Day> &days, Halves halves, QString *error);
    void handOut(const QList<Day> &days, const std::function<void(const Day &)> &onDay,
                 const std::function<void(const Trade &)> &onTrade) const;

private:
    // A half takes about as long as opening a connection and starting a thread from here on.
    static constexpr qint64 kHalvesFrom = 20000;

    HeldTrades m_held;
};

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
    m_held.trades.reserve(roomFor(keys));
    const bool inHalves = transaction && transaction->isOpen() && keys.size() >= 2 &&
                          (halves == Halves::Always || keys.size() >= kHalvesFrom) && readableBeside(handle);
    if (!inHalves)
        return m_held.scan(handle, keys, withTimes, positionOf, error);
    // The connection serves one thread at a time: what the other reads is taken from it here.
    const JournalFileAccess journal = JournalFileAccess::of(handle);
    HeldTrades upper;
    upper.trades.reserve(roomFor(keys.upperHalf()));
    bool upperRead = false;
    {
        const std::jthread beside([&] {
            upperRead = scanOnOwnConnection(journal, keys.upperHalf(), withTimes, positionOf, &upper);
        });
        if (!m_held.scan(handle, keys.lowerHalf(), withTimes, positionOf, error))
            return false;
    }
    // A half the other connection could not read is read here, still inside the transaction.
    if (!upperRead) {
        upper = HeldTrades();
        if (!upper.scan(handle, keys.upperHalf(), withTimes, positionOf, error))
            return false;
    }
    m_held.append(upper);
    return true;
}

void WholeJournalWalk::handOut(const QList<Day> &days, const std::function<void(const Day &)> &onDay,
                               const std::function<void(const Trade &)> &onTrade) const
{
    const auto &held = m_held.trades;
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
                trade.market = m_held.markets.text(market);
            }
            if (source.setup != setup) {
                setup = source.setup;
                trade.tradeSetup = m_held.setups.text(setup);
            }
            trade.longOrShort = source.longOrShort;
            trade.entryHour = source.entryHour;
            trade.holdSeconds = source.holdSeconds;
            onTrade(trade);
        }
    }
}

WholeJournalWalk::Halves halvesOf(TradeReadPlan plan)
{
    switch (plan) {
    case TradeReadPlan::WholeJournal:
        return WholeJournalWalk::Halves::Never;
    case TradeReadPlan::WholeJournalInHalves:
        return WholeJournalWalk::Halves::Always;
    default:
        return WholeJournalWalk::Halves::WhenLarge;
    }
}

// The number of days in the journal, to weigh a selection against.
bool journalDayCount(sqlite3 *handle, qint64 *count, QString *error)
{
    sqlite3_stmt *statement = nullptr;
    const bool ok =
        sqlite3_prepare_v2(handle, "SELECT COUNT(*) FROM Days", -1, &statement, nullptr) == SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW;
    if (ok)
        *count = sqlite3_column_int64(statement, 0);
    else if (error)
        *error = QString::fromUtf8(sqlite3_errmsg(handle));
    sqlite3_finalize(statement);
    return ok;
}

} // namespace

QByteArray statisticsTradesStatement(const QList<qint64> &dayIds, bool withTimes)
{
    // The ids are integers read from the journal; written as numbers they cannot change the
    // statement, and a list of any length needs no bound-parameter limit.
    QByteArray sql = QByteArray("SELECT ") + kTradeColumns;
    sql += withTimes ? "tt.EntryTime, tt.ExitTime FROM Trades t LEFT JOIN TradeTimes tt ON tt.IdNoTrade "
                       "= t.IdNoTrade"
                     : "NULL, NULL FROM Trades t";
    sql += " WHERE t.IdNoDays IN (";
    sql.reserve(sql.size() + dayIds.size() * 8 + 40);
    for (qsizetype i = 0; i < dayIds.size(); ++i) {
        if (i > 0)
            sql.append(',');
        sql.append(QByteArray::number(dayIds[i]));
    }
    sql.append(") ORDER BY t.IdNoDays, t.IdNoTrade");
    return sql;
}

bool statisticsTrades(const QSqlDatabase &db, const QList<qint64> &dayIds, QList<Trade> *trades,
                      QString *error)
{
    trades->clear();
    if (dayIds.isEmpty())
        return true;
    sqlite3 *handle = sqliteHandle(db);
    if (!handle) {
        if (error)
            *error = QStringLiteral("The journal is not open.");
        return false;
    }
    bool withTimes = false;
    if (!TradeTimingRepository::hasTimingTables(db, error, &withTimes))
        return false;
    const QByteArray sql = statisticsTradesStatement(dayIds, withTimes);
    sqlite3_stmt *statement = nullptr;
    if (sqlite3_prepare_v2(handle, sql.constData(), int(sql.size()), &statement, nullptr) != SQLITE_OK) {
        if (error)
            *error = QString::fromUtf8(sqlite3_errmsg(handle));
        return false;
    }
    TradeRowReader reader;
    int rc = SQLITE_OK;
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW)
        reader.read(statement, 0, &trades->emplace_back());
    const bool ok = rc == SQLITE_DONE;
    if (!ok) {
        trades->clear();
        if (error)
            *error = QString::fromUtf8(sqlite3_errmsg(handle));
    }
    sqlite3_finalize(statement);
    return ok;
}

bool accountNames(const QSqlDatabase &db, AccountNames *names, QString *error)
{
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (!execStatement(query, QStringLiteral("SELECT IdNoAccount, Description FROM Accounts"), {}, error))
        return false;
    names->clear();
    while (query.next())
        names->insert(query.value(0).toLongLong(), query.value(1).toString());
    // Account 0 holds the days filed under "All" and goes by that name in the windows, the
    // statistics and the exports alike.
    if (names->contains(0))
        names->insert(0, accountName({}, 0));
    return true;
}

bool walkDaysAndTrades(const QSqlDatabase &db, const QList<Day> &days,
                       const std::function<void(const Day &)> &onDay,
                       const std::function<void(const Trade &)> &onTrade, QString *error, TradeReadPlan plan)
{
    sqlite3 *handle = sqliteHandle(db);
    if (!handle) {
        if (error)
            *error = QStringLiteral("The journal is not open.");
        return false;
    }
    bool withTimes = false;
    if (!TradeTimingRepository::hasTimingTables(db, error, &withTimes))
        return false;
    if (plan == TradeReadPlan::Automatic) {
        // A seek per trade costs about twice a step of a plain scan: from half the journal's days on,
        // reading every trade is the cheaper way.
        qint64 journalDays = 0;
        if (!journalDayCount(handle, &journalDays, error))
            return false;
        if (days.size() * 2 < journalDays)
            plan = TradeReadPlan::DayByDay;
    }
    if (plan != TradeReadPlan::DayByDay) {
        WholeJournalWalk walk;
        if (!walk.read(handle, withTimes, days, halvesOf(plan), error))
            return false;
        walk.handOut(days, onDay, onTrade);
        return true;
    }
    DayOrderTable order(handle);
    if (!order.fill(days, error))
        return false;
    // CROSS JOIN keeps the positions outside: the trades come day after day, unsorted.
    QByteArray sql = QByteArray("SELECT o.Position, ") + kTradeColumns;
    sql += withTimes ? "tt.EntryTime, tt.ExitTime FROM temp.TjDayOrder o CROSS JOIN Trades t"
                       " ON t.IdNoDays = o.IdNoDays LEFT JOIN TradeTimes tt ON tt.IdNoTrade = t.IdNoTrade"
                     : "NULL, NULL FROM temp.TjDayOrder o CROSS JOIN Trades t ON t.IdNoDays = o.IdNoDays";
    sql += " ORDER BY o.Position, t.IdNoTrade";
    sqlite3_stmt *statement = nullptr;
    if (sqlite3_prepare_v2(handle, sql.constData(), int(sql.size()), &statement, nullptr) != SQLITE_OK) {
        if (error)
            *error = QString::fromUtf8(sqlite3_errmsg(handle));
        return false;
    }
    TradeRowReader reader;
    Trade trade;
    qsizetype nextDay = 0;
    int rc = SQLITE_OK;
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
        const qsizetype position = sqlite3_column_int64(statement, 0);
        while (nextDay <= position && nextDay < days.size())
            onDay(days[nextDay++]);
        reader.read(statement, 1, &trade);
        onTrade(trade);
    }
    const bool ok = rc == SQLITE_DONE;
    if (!ok && error)
        *error = QString::fromUtf8(sqlite3_errmsg(handle));
    sqlite3_finalize(statement);
    while (ok && nextDay < days.size())
        onDay(days[nextDay++]);
    return ok;
}

bool computeStatistics(const QSqlDatabase &db, const QList<Day> &days, StatisticsResult *result,
                       QString *error, WorkReporter *reporter, BreakEvenTolerance tolerance)
{
    QList<Day> ascending = days;
    std::stable_sort(ascending.begin(), ascending.end(), dayOrderLess);
    AccountNames names;
    if (!accountNames(db, &names, error))
        return false;
    StatisticsBuilder builder(ascending.size(), reporter, names, tolerance);
    if (!walkDaysAndTrades(
            db, ascending, [&builder](const Day &day) { builder.addDay(day); },
            [&builder](const Trade &trade) { builder.addTrade(trade); }, error))
        return false;
    *result = builder.finish();
    return true;
}

bool computeStatistics(const QSqlDatabase &db, const DayListFilter &filter, StatisticsResult *result,
                       QString *error, WorkReporter *reporter, BreakEvenTolerance tolerance)
{
    QVector<Day> days;
    if (!DayRepository(db).listDays(filter, &days, error))
        return false;
    return computeStatistics(db, days, result, error, reporter, tolerance);
}

} // namespace tj
