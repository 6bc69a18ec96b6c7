#include "store/import_writer.h"

#include "core/import_parsing.h"
#include "store/field_rules.h"
#include "store/journal_database.h"
#include "store/sql_util.h"

#include <QSqlError>
#include <QVariant>

#include <sqlite3.h>

namespace tj {

namespace {

void bindText(sqlite3_stmt *statement, int index, const QString &text)
{
    sqlite3_bind_text16(statement, index, text.utf16(), int(text.size() * sizeof(char16_t)),
                        SQLITE_TRANSIENT);
}

void bindOptional(sqlite3_stmt *statement, int index, const std::optional<double> &value)
{
    if (value)
        sqlite3_bind_double(statement, index, *value);
    else
        sqlite3_bind_null(statement, index);
}

// What the user reads when nothing of the import reached the journal.
QString nothingFiledMessage(int code, const QString &sqliteText)
{
    QString cause = sqliteText;
    if ((code & 0xff) == SQLITE_FULL)
        cause = QStringLiteral("the disk is full");
    else if ((code & 0xff) == SQLITE_IOERR)
        cause = QStringLiteral("the journal file could not be written (disk I/O error)");
    return QStringLiteral("The import failed: %1. Nothing of this import was filed; the journal is as it "
                          "was before the import.")
        .arg(cause);
}

} // namespace

ImportWriter::ImportWriter(JournalDatabase &database) : m_database(database) {}

ImportWriter::~ImportWriter()
{
    if (m_active)
        finish(nullptr);
    finalizeAll();
}

void ImportWriter::finalizeAll()
{
    for (sqlite3_stmt **statement : {&m_findDay, &m_insertDay, &m_insertTrade, &m_addToDay, &m_findMarket,
                                     &m_savepoint, &m_release, &m_rollbackTo}) {
        sqlite3_finalize(*statement);
        *statement = nullptr;
    }
    m_handle = nullptr;
}

bool ImportWriter::prepare(sqlite3_stmt **statement, const char *sql, QString *error)
{
    if (sqlite3_prepare_v2(m_handle, sql, -1, statement, nullptr) == SQLITE_OK)
        return true;
    if (error)
        *error = QString::fromUtf8(sqlite3_errmsg(m_handle));
    return false;
}

bool ImportWriter::step(sqlite3_stmt *statement, bool *row, QString *error)
{
    const int rc = sqlite3_step(statement);
    if (rc == SQLITE_ROW || rc == SQLITE_DONE) {
        *row = rc == SQLITE_ROW;
        return true;
    }
    m_failureCode = sqlite3_extended_errcode(m_handle);
    m_failureText = QString::fromUtf8(sqlite3_errmsg(m_handle));
    if (error)
        *error = m_failureText;
    sqlite3_reset(statement);
    // Out of the transaction without a COMMIT: SQLite has undone all of it.
    if (m_active && sqlite3_get_autocommit(m_handle))
        m_rolledBack = true;
    return false;
}

// Runs a statement that returns no rows and makes it ready for the next run.
bool ImportWriter::run(sqlite3_stmt *statement, QString *error)
{
    bool row = false;
    const bool ok = step(statement, &row, error);
    sqlite3_reset(statement);
    return ok;
}

bool ImportWriter::begin(QString *error)
{
    m_days.clear();
    m_markets.clear();
    m_tradesWritten = 0;
    m_rolledBack = false;
    QSqlDatabase db = m_database.connection();
    sqlite3 *connection = sqliteHandle(db);
    if (!connection) {
        if (error)
            *error = QStringLiteral("The journal is not open.");
        return false;
    }
    if (connection != m_handle) {
        finalizeAll();
        m_handle = connection;
        const bool prepared =
            prepare(
                &m_findDay,
                "SELECT IdNoDays FROM Days WHERE Date = ?1 AND IdNoAccount = ?2 ORDER BY IdNoDays LIMIT 1",
                error) &&
            prepare(&m_insertDay,
                    "INSERT INTO Days (Date, Description, DayNo, MonthNo, YearNo, SumTrades, IdNoAccount)"
                    " VALUES (?1, ?2, ?3, ?4, ?5, 0, ?6)",
                    error) &&
            prepare(&m_insertTrade,
                    "INSERT INTO Trades (IdNoDays, Market, PriceEntry, PriceTargetScalp, ContScalp, SumTotal,"
                    " TicksScalp, LongOrShort, SumFees) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)",
                    error) &&
            prepare(&m_addToDay,
                    "UPDATE Days SET SumTrades = COALESCE(SumTrades, 0) + ?1 WHERE IdNoDays = ?2", error) &&
            prepare(&m_findMarket, "SELECT TickSize, Cost FROM Markets WHERE TickId = ?1 LIMIT 1", error) &&
            prepare(&m_savepoint, "SAVEPOINT import_row", error) &&
            prepare(&m_release, "RELEASE import_row", error) &&
            prepare(&m_rollbackTo, "ROLLBACK TO import_row", error);
        if (!prepared) {
            finalizeAll();
            return false;
        }
    }
    if (!db.transaction()) {
        if (error)
            *error = db.lastError().text();
        return false;
    }
    m_active = true;
    return true;
}

bool ImportWriter::finish(QString *error)
{
    if (!m_active)
        return true;
    m_active = false;
    if (!m_rolledBack) {
        // Committed on SQLite directly: Qt's commit error carries no error code.
        if (sqlite3_exec(m_handle, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK)
            return true;
        m_failureCode = sqlite3_extended_errcode(m_handle);
        m_failureText = QString::fromUtf8(sqlite3_errmsg(m_handle));
        // A commit that failed may leave the transaction open: undo it, so the journal is as it
        // was and no hot journal file stays behind.
        if (!sqlite3_get_autocommit(m_handle))
            sqlite3_exec(m_handle, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    m_tradesWritten = 0;
    if (error)
        *error = nothingFiledMessage(m_failureCode, m_failureText);
    return false;
}

bool ImportWriter::lookupMarket(const QString &tickId, std::optional<ImportMarket> *market, QString *error)
{
    const auto cached = m_markets.constFind(tickId);
    if (cached != m_markets.constEnd()) {
        *market = *cached;
        return true;
    }
    bindText(m_findMarket, 1, tickId);
    bool row = false;
    if (!step(m_findMarket, &row, error))
        return false;
    std::optional<ImportMarket> found;
    if (row)
        found = ImportMarket{sqlite3_column_double(m_findMarket, 0), sqlite3_column_double(m_findMarket, 1)};
    sqlite3_reset(m_findMarket);
    m_markets.insert(tickId, found);
    *market = found;
    return true;
}

bool ImportWriter::findOrCreateImportDay(const QDate &date, qint64 accountId, qint64 *idNoDays,
                                         QString *error)
{
    const QPair<qint64, qint64> key(date.toJulianDay(), accountId);
    const auto cached = m_days.constFind(key);
    if (cached != m_days.constEnd()) {
        *idNoDays = *cached;
        return true;
    }
    const QString dateText = formatSqlDate(date);
    bindText(m_findDay, 1, dateText);
    sqlite3_bind_int64(m_findDay, 2, accountId);
    bool row = false;
    if (!step(m_findDay, &row, error))
        return false;
    if (row) {
        *idNoDays = sqlite3_column_int64(m_findDay, 0);
        sqlite3_reset(m_findDay);
    } else {
        sqlite3_reset(m_findDay);
        bindText(m_insertDay, 1, dateText);
        bindText(m_insertDay, 2, cutToWidth(importDayDescription(date), width::DayDescription));
        sqlite3_bind_int(m_insertDay, 3, date.day());
        sqlite3_bind_int(m_insertDay, 4, date.month());
        sqlite3_bind_int(m_insertDay, 5, date.year());
        sqlite3_bind_int64(m_insertDay, 6, accountId);
        if (!run(m_insertDay, error))
            return false;
        *idNoDays = sqlite3_last_insert_rowid(m_handle);
    }
    m_days.insert(key, *idNoDays);
    return true;
}

bool ImportWriter::appendImportedTrade(qint64 idNoDays, const ImportedTrade &trade, QString *error)
{
    if (!insertTrade(idNoDays, trade, error) || !addToDayTotal(idNoDays, trade.sumTotal, error))
        return false;
    ++m_tradesWritten;
    return true;
}

bool ImportWriter::insertTrade(qint64 idNoDays, const ImportedTrade &trade, QString *error)
{
    sqlite3_bind_int64(m_insertTrade, 1, idNoDays);
    bindText(m_insertTrade, 2, cutToWidth(trade.market, width::TradeMarket));
    sqlite3_bind_double(m_insertTrade, 3, trade.priceEntry);
    bindOptional(m_insertTrade, 4, trade.priceTargetScalp);
    if (trade.contScalp)
        sqlite3_bind_int(m_insertTrade, 5, *trade.contScalp);
    else
        sqlite3_bind_null(m_insertTrade, 5);
    sqlite3_bind_double(m_insertTrade, 6, trade.sumTotal);
    sqlite3_bind_int(m_insertTrade, 7, trade.ticksScalp);
    sqlite3_bind_int(m_insertTrade, 8, trade.longOrShort ? 1 : 0);
    bindOptional(m_insertTrade, 9, trade.sumFees);
    return run(m_insertTrade, error);
}

bool ImportWriter::addToDayTotal(qint64 idNoDays, double result, QString *error)
{
    sqlite3_bind_double(m_addToDay, 1, result);
    sqlite3_bind_int64(m_addToDay, 2, idNoDays);
    return run(m_addToDay, error);
}

bool ImportWriter::writeTrade(const QDate &date, qint64 accountId, const ImportedTrade &trade, QString *error)
{
    return writeTrades({{date, trade}}, accountId, error);
}

bool ImportWriter::writeTrades(const QList<DatedTrade> &trades, qint64 accountId, QString *error)
{
    if (!run(m_savepoint, error))
        return false;
    const QHash<QPair<qint64, qint64>, qint64> daysBefore = m_days;
    const int writtenBefore = m_tradesWritten;
    QList<QPair<qint64, double>> dayResults; // in the order the days come up
    QHash<qint64, qsizetype> dayIndex;
    bool ok = true;
    for (const DatedTrade &dated : trades) {
        qint64 idNoDays = 0;
        if (!findOrCreateImportDay(dated.date, accountId, &idNoDays, error) ||
            !insertTrade(idNoDays, dated.trade, error)) {
            ok = false;
            break;
        }
        const auto known = dayIndex.constFind(idNoDays);
        if (known == dayIndex.cend()) {
            dayIndex.insert(idNoDays, dayResults.size());
            dayResults.append({idNoDays, dated.trade.sumTotal});
        } else {
            dayResults[*known].second += dated.trade.sumTotal;
        }
        ++m_tradesWritten;
    }
    for (qsizetype i = 0; ok && i < dayResults.size(); ++i)
        ok = addToDayTotal(dayResults.at(i).first, dayResults.at(i).second, error);
    if (ok)
        return run(m_release, error);
    if (m_rolledBack)
        return false; // the whole import is gone; finish() reports it
    // Undo what was written, and forget the days that no longer exist.
    run(m_rollbackTo, nullptr);
    run(m_release, nullptr);
    m_days = daysBefore;
    m_tradesWritten = writtenBefore;
    return false;
}

} // namespace tj
