/*
 * Reads the trades behind the statistics straight through SQLite's C interface and feeds them, day
 * after day, to the statistics builder. statisticsTrades reads the trades of a list of day ids in
 * one statement. walkDaysAndTrades either joins a temporary position table day by day or has a
 * WholeJournalWalk read the journal at once, then calls onDay for each day followed by onTrade for
 * its trades. computeStatistics sorts the days, loads the account names and runs one walk into a
 * StatisticsBuilder. Each path needs the open connection handle and first asks whether the time
 * columns come from TradeTimes or are selected as NULL.
 */
#include "store/statistics_queries.h"

#include "core/account_selection.h"
#include "store/day_order_table.h"
#include "store/day_repository.h"
#include "store/sql_util.h"
#include "store/trade_row_reading.h"
#include "store/trade_timing_repository.h"
#include "store/whole_journal_walk.h"

#include <QByteArray>
#include <QSqlQuery>

#include <sqlite3.h>

#include <algorithm>

namespace tj {

namespace {

// Automatic maps to WhenLarge; DayByDay also does, though it never builds a walk.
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
    // The statement is finalized whatever happened; sqlite3_finalize accepts the null statement a
    // failed prepare leaves.
    sqlite3_stmt *statement = nullptr;
    const bool ok =
        sqlite3_prepare_v2(handle, "SELECT COUNT(*) FROM Days", -1, &statement, nullptr) == SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW;
    // *count is written only on success.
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
    // Both branches end in two time columns, so the reader finds them at the same place whether or
    // not TradeTimes exists.
    sql += withTimes ? "tt.EntryTime, tt.ExitTime FROM Trades t LEFT JOIN TradeTimes tt ON tt.IdNoTrade "
                       "= t.IdNoTrade"
                     : "NULL, NULL FROM Trades t";
    sql += " WHERE t.IdNoDays IN (";
    // About eight characters per id are reserved up front, plus room for the closing clause, so a
    // long list rarely regrows the buffer.
    sql.reserve(sql.size() + dayIds.size() * 8 + 40);
    // For ids 3, 17 and 42 the list reads "3,17,42".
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
    // An empty list gives an empty result and success without touching the database or checking
    // that it is open.
    if (dayIds.isEmpty())
        return true;
    sqlite3 *handle = sqliteHandle(db);
    if (!handle) {
        if (error)
            *error = QStringLiteral("The journal is not open.");
        return false;
    }
    bool withTimes = false;
    // hasTimingTables says whether TradeTimes exists; its failure ends the read with its own error
    // text.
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
    // Each row is read straight into a new element at the end of the list, the trade columns
    // starting at column 0.
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW)
        reader.read(statement, 0, &trades->emplace_back());
    const bool ok = rc == SQLITE_DONE;
    if (!ok) {
        // A step that ends in an error drops the trades read so far, so callers get all rows or
        // none.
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
    // The names are cleared only after the query ran, so a failed query leaves the map as it was.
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
        // Example: 300 selected days in a journal of 1000 gives 600 < 1000, so the walk goes day
        // by day; 500 or more days keep the whole-journal plan.
        if (days.size() * 2 < journalDays)
            plan = TradeReadPlan::DayByDay;
    }
    if (plan != TradeReadPlan::DayByDay) {
        // The whole-journal walk reads first and then hands out in the given order of days, so no
        // callback runs when its read fails.
        WholeJournalWalk walk;
        if (!walk.read(handle, withTimes, days, halvesOf(plan), error))
            return false;
        walk.handOut(days, onDay, onTrade);
        return true;
    }
    // DayOrderTable fills temp.TjDayOrder with a position and IdNoDays per day, which the
    // statement below joins to return trades in the caller's order.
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
        // Every day up to and including this row's position is handed out first, so days without
        // trades still reach onDay in their place.
        const qsizetype position = sqlite3_column_int64(statement, 0);
        // If the first row has position 2 and days 0 and 1 have no trades, days 0, 1 and 2 are
        // handed out before that row's trade.
        while (nextDay <= position && nextDay < days.size())
            onDay(days[nextDay++]);
        // Column 0 is the position, so the trade columns start at 1; the same Trade object is
        // passed to onTrade on every row.
        reader.read(statement, 1, &trade);
        onTrade(trade);
    }
    const bool ok = rc == SQLITE_DONE;
    if (!ok && error)
        *error = QString::fromUtf8(sqlite3_errmsg(handle));
    sqlite3_finalize(statement);
    // Trailing days without trades are handed out only after a complete read; after an error the
    // walk stops where it failed.
    while (ok && nextDay < days.size())
        onDay(days[nextDay++]);
    return ok;
}

bool computeStatistics(const QSqlDatabase &db, const QList<Day> &days, StatisticsResult *result,
                       QString *error, WorkReporter *reporter, BreakEvenTolerance tolerance)
{
    // The days are copied and sorted; stable_sort keeps days that compare equal in their given
    // order.
    QList<Day> ascending = days;
    std::stable_sort(ascending.begin(), ascending.end(), dayOrderLess);
    AccountNames names;
    if (!accountNames(db, &names, error))
        return false;
    StatisticsBuilder builder(ascending.size(), reporter, names, tolerance);
    // The plan is left Automatic, so the number of selected days against the journal's decides how
    // trades are read.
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
    // The listed days are sorted again by the overload above before the walk.
    if (!DayRepository(db).listDays(filter, &days, error))
        return false;
    return computeStatistics(db, days, result, error, reporter, tolerance);
}

} // namespace tj
