#include "store/statistics_queries.h"

#include "core/account_selection.h"
#include "core/import_parsing.h"
#include "store/day_order_table.h"
#include "store/day_repository.h"
#include "store/sql_util.h"
#include "store/trade_timing_repository.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QSqlQuery>

#include <sqlite3.h>

#include <algorithm>
#include <limits>

namespace tj {

namespace {

// Texts of a column as QStrings, decoded once per distinct text: markets and setups repeat.
class TextColumn
{
public:
    QString read(sqlite3_stmt *statement, int column)
    {
        const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(statement, column));
        if (!text)
            return {};
        const int size = sqlite3_column_bytes(statement, column);
        const QByteArray raw = QByteArray::fromRawData(text, size);
        if (raw == m_lastRaw)
            return m_lastText;
        auto known = m_texts.constFind(raw);
        if (known == m_texts.cend())
            known = m_texts.insert(QByteArray(text, size), QString::fromUtf8(text, size));
        m_lastRaw = known.key(); // owned by the hash, unlike raw
        m_lastText = known.value();
        return m_lastText;
    }

private:
    QHash<QByteArray, QString> m_texts;
    QByteArray m_lastRaw;
    QString m_lastText;
};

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

// The entry's hour and the time held, from stamps written "yyyy-MM-ddTHH:mm:ss".
void readTimes(sqlite3_stmt *statement, int column, Trade *trade)
{
    if (sqlite3_column_type(statement, column) != SQLITE_TEXT)
        return;
    const auto stamp = [statement](int at) {
        return parseWallClockText(
            QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, at))));
    };
    const QDateTime entry = stamp(column);
    if (!entry.isValid())
        return;
    trade->entryHour = entry.time().hour();
    if (sqlite3_column_type(statement, column + 1) == SQLITE_TEXT) {
        const QDateTime exit = stamp(column + 1);
        if (exit.isValid() && exit >= entry)
            trade->holdSeconds = int(std::min<qint64>(entry.secsTo(exit), std::numeric_limits<int>::max()));
    }
}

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
        trade->market = m_markets.read(statement, first + 6);
        trade->tradeSetup = m_setups.read(statement, first + 7);
        trade->longOrShort = storedDirection(statement, first + 8);
        trade->entryHour = -1; // the reader may fill one trade again and again
        trade->holdSeconds = -1;
        readTimes(statement, first + 9, trade);
    }

private:
    TextColumn m_markets;
    TextColumn m_setups;
};

const char *const kTradeColumns =
    "t.IdNoTrade, t.IdNoDays, t.TicksScalp, t.TicksRunner, t.SumFees, t.SumTotal,"
    " t.Market, t.TradeSetup, t.LongOrShort, ";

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
                       const std::function<void(const Trade &)> &onTrade, QString *error)
{
    sqlite3 *handle = sqliteHandle(db);
    bool withTimes = false;
    if (!TradeTimingRepository::hasTimingTables(db, error, &withTimes))
        return false;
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
