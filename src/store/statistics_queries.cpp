#include "store/statistics_queries.h"

#include "core/account_selection.h"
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
        return QDateTime::fromString(
            QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, at))),
            Qt::ISODateWithMs);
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

} // namespace

QByteArray statisticsTradesStatement(const QList<qint64> &dayIds, bool withTimes)
{
    // The ids are integers read from the journal; written as numbers they cannot change the
    // statement, and a list of any length needs no bound-parameter limit.
    QByteArray sql = "SELECT t.IdNoTrade, t.IdNoDays, t.TicksScalp, t.TicksRunner, t.SumFees, t.SumTotal,"
                     " t.Market, t.TradeSetup, t.LongOrShort, ";
    sql +=
        withTimes
            ? "tt.EntryTime, tt.ExitTime FROM Trades t LEFT JOIN TradeTimes tt ON tt.IdNoTrade = t.IdNoTrade"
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
    TextColumn markets;
    TextColumn setups;
    int rc = SQLITE_OK;
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
        Trade &trade = trades->emplace_back();
        trade.idNoTrade = sqlite3_column_int64(statement, 0);
        trade.idNoDays = sqlite3_column_int64(statement, 1);
        trade.ticksScalp = sqlite3_column_int(statement, 2);
        trade.ticksRunner = sqlite3_column_int(statement, 3);
        trade.sumFees = sqlite3_column_double(statement, 4);
        trade.sumTotal = sqlite3_column_double(statement, 5);
        trade.market = markets.read(statement, 6);
        trade.tradeSetup = setups.read(statement, 7);
        trade.longOrShort = storedDirection(statement, 8);
        readTimes(statement, 9, &trade);
    }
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

bool computeStatistics(const QSqlDatabase &db, const QList<Day> &days, StatisticsResult *result,
                       QString *error, WorkReporter *reporter)
{
    QList<qint64> dayIds;
    dayIds.reserve(days.size());
    for (const Day &day : days)
        dayIds.append(day.idNoDays);
    QList<Trade> trades;
    AccountNames names;
    if (!statisticsTrades(db, dayIds, &trades, error) || !accountNames(db, &names, error))
        return false;
    *result = generateStats(days, trades, reporter, names);
    return true;
}

bool computeStatistics(const QSqlDatabase &db, const DayListFilter &filter, StatisticsResult *result,
                       QString *error, WorkReporter *reporter)
{
    QVector<Day> days;
    if (!DayRepository(db).listDays(filter, &days, error))
        return false;
    return computeStatistics(db, days, result, error, reporter);
}

} // namespace tj
