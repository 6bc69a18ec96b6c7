#include "store/import_writer.h"

#include "core/import_parsing.h"
#include "store/field_rules.h"
#include "store/import_duplicates.h"
#include "store/import_history.h"
#include "store/journal_database.h"
#include "store/sql_util.h"

#include <QDateTime>
#include <QSqlError>
#include <QVariant>

#include <sqlite3.h>

#include <algorithm>
#include <cmath>

namespace tj {

namespace {

const char *const kCreateImportTables =
    "CREATE TABLE IF NOT EXISTS ImportedTrades (IdNoTrade INTEGER PRIMARY KEY, Source TEXT NOT NULL,"
    " SourceKey TEXT NOT NULL, ImportedAt TEXT NOT NULL);"
    "CREATE TABLE IF NOT EXISTS TradeTimes (IdNoTrade INTEGER PRIMARY KEY, EntryTime TEXT, ExitTime TEXT);"
    "CREATE TABLE IF NOT EXISTS TradeFills (IdNoTrade INTEGER NOT NULL, FillNo INTEGER NOT NULL,"
    " FillTime TEXT, Side TEXT NOT NULL, Quantity INTEGER NOT NULL, Price DOUBLE NOT NULL, Fees DOUBLE,"
    " FillId TEXT, OrderId TEXT, FillKey TEXT, PRIMARY KEY (IdNoTrade, FillNo));";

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

// The text stays alive and unchanged until the statement has run: SQLite need not copy it. The
// journal stores UTF-8; ASCII text (nearly all an import writes) is narrowed here into a buffer of
// the parameter's own, which spares SQLite its own conversion. Every statement is bound and run
// before the next is bound, so a buffer per parameter number is enough.
void ImportWriter::bindText(sqlite3_stmt *statement, int index, const QString &text)
{
    const qsizetype size = text.size();
    const char16_t *wide = reinterpret_cast<const char16_t *>(text.utf16());
    if (std::any_of(wide, wide + size, [](char16_t c) { return c >= 0x80; })) {
        sqlite3_bind_text16(statement, index, wide, int(size * sizeof(char16_t)), SQLITE_STATIC);
        return;
    }
    if (m_narrowed.size() < index)
        m_narrowed.resize(index);
    QByteArray &buffer = m_narrowed[index - 1];
    buffer.resize(size);
    char *narrow = buffer.data();
    for (qsizetype i = 0; i < size; ++i)
        narrow[i] = char(wide[i]);
    sqlite3_bind_text(statement, index, narrow, int(size), SQLITE_STATIC);
}

ImportWriter::~ImportWriter()
{
    if (m_active)
        finish(nullptr);
    finalizeAll();
}

void ImportWriter::finalizeAll()
{
    for (sqlite3_stmt **statement :
         {&m_findDay, &m_insertDay, &m_insertTrade, &m_readTrade, &m_insertSource, &m_addToDay, &m_findMarket,
          &m_insertTimes, &m_clearFills, &m_insertFill, &m_tagTrade, &m_tagDay}) {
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
    sqlite3_reset(statement);
    return fail(error);
}

// A failed statement undoes the whole import, so no half-written row can stay.
bool ImportWriter::fail(QString *error)
{
    rollback();
    if (error)
        *error = nothingFiledMessage(m_failureCode, m_failureText);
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
    m_dayResults.clear();
    m_dayOrder.clear();
    m_markets.clear();
    m_tradesWritten = 0;
    m_daysCreated = 0;
    m_rolledBack = false;
    m_importedAt = QDateTime::currentDateTime().toString(Qt::ISODate);
    QSqlDatabase db = m_database.connection();
    sqlite3 *connection = sqliteHandle(db);
    if (!connection) {
        if (error)
            *error = QStringLiteral("The journal is not open.");
        return false;
    }
    if (!db.transaction()) {
        if (error)
            *error = db.lastError().text();
        return false;
    }
    m_handle = connection;
    if (sqlite3_exec(m_handle, kCreateImportTables, nullptr, nullptr, nullptr) != SQLITE_OK ||
        sqlite3_exec(m_handle, ImportHistory::createTablesSql(), nullptr, nullptr, nullptr) != SQLITE_OK) {
        if (error)
            *error = QString::fromUtf8(sqlite3_errmsg(m_handle));
        sqlite3_exec(m_handle, "ROLLBACK", nullptr, nullptr, nullptr);
        return false;
    }
    if (m_history && !ImportHistory::insert(m_handle, m_history, error)) {
        sqlite3_exec(m_handle, "ROLLBACK", nullptr, nullptr, nullptr);
        return false;
    }
    finalizeAll();
    m_handle = connection;
    const bool prepared =
        prepare(&m_findDay,
                "SELECT IdNoDays FROM Days WHERE Date = ?1 AND IdNoAccount = ?2 ORDER BY IdNoDays LIMIT 1",
                error) &&
        prepare(&m_insertDay,
                "INSERT INTO Days (Date, Description, DayNo, MonthNo, YearNo, SumTrades, IdNoAccount)"
                " VALUES (?1, ?2, ?3, ?4, ?5, 0, ?6)",
                error) &&
        prepare(&m_insertTrade,
                "INSERT INTO Trades (IdNoDays, Market, PriceEntry, PriceTargetScalp, ContScalp, SumTotal,"
                " TicksScalp, LongOrShort, SumFees, ContRunner, TicksRunner, PriceTargetRunner)"
                " VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12)",
                error) &&
        // The row as stored, so the history keeps what the trade was when it was filed. (A
        // separate read by key costs a fraction of what RETURNING does in SQLite.)
        prepare(&m_readTrade, "SELECT * FROM Trades WHERE IdNoTrade = ?1", error) &&
        prepare(
            &m_tagTrade,
            "INSERT OR REPLACE INTO ImportHistoryTrades (IdNoTrade, ImportId, RowDigest) VALUES (?1, ?2, ?3)",
            error) &&
        prepare(
            &m_tagDay,
            "INSERT OR REPLACE INTO ImportHistoryDays (IdNoDays, ImportId, Description) VALUES (?1, ?2, ?3)",
            error) &&
        // A journal whose Trades key is no AUTOINCREMENT hands a deleted trade's id out again: rows
        // the deleted trade left here belong to nobody and give way.
        prepare(&m_insertTimes,
                "INSERT OR REPLACE INTO TradeTimes (IdNoTrade, EntryTime, ExitTime) VALUES (?1, ?2, ?3)",
                error) &&
        prepare(&m_clearFills, "DELETE FROM TradeFills WHERE IdNoTrade = ?1", error) &&
        prepare(&m_insertFill,
                "INSERT INTO TradeFills (IdNoTrade, FillNo, FillTime, Side, Quantity, Price, Fees, FillId,"
                " OrderId, FillKey) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10)",
                error) &&
        prepare(&m_insertSource,
                "INSERT OR REPLACE INTO ImportedTrades (IdNoTrade, Source, SourceKey, ImportedAt) VALUES "
                "(?1, ?2, ?3, ?4)",
                error) &&
        prepare(&m_addToDay, "UPDATE Days SET SumTrades = COALESCE(SumTrades, 0) + ?1 WHERE IdNoDays = ?2",
                error) &&
        prepare(&m_findMarket, "SELECT TickSize, Cost, TickValue FROM Markets WHERE TickId = ?1 LIMIT 1",
                error);
    if (!prepared) {
        sqlite3_exec(m_handle, "ROLLBACK", nullptr, nullptr, nullptr);
        finalizeAll();
        return false;
    }
    // New trades take ids above the highest there is: only fills left above it can be in their way.
    sqlite3_stmt *stale = nullptr;
    m_staleFillsPossible = sqlite3_prepare_v2(m_handle,
                                              "SELECT EXISTS (SELECT 1 FROM TradeFills WHERE IdNoTrade >"
                                              " (SELECT IFNULL(MAX(IdNoTrade), 0) FROM Trades))",
                                              -1, &stale, nullptr) != SQLITE_OK ||
                           sqlite3_step(stale) != SQLITE_ROW || sqlite3_column_int(stale, 0) != 0;
    sqlite3_finalize(stale);
    m_active = true;
    return true;
}

void ImportWriter::rollback()
{
    if (!m_active)
        return;
    if (!sqlite3_get_autocommit(m_handle))
        sqlite3_exec(m_handle, "ROLLBACK", nullptr, nullptr, nullptr);
    m_rolledBack = true;
    m_tradesWritten = 0;
    m_daysCreated = 0;
    m_days.clear();
    m_dayResults.clear();
    m_dayOrder.clear();
}

bool ImportWriter::writeDayTotals(QString *error)
{
    for (const qint64 idNoDays : std::as_const(m_dayOrder)) {
        // Results in cents add up with a binary remainder (200 - 204.12); it is not the trader's money.
        sqlite3_bind_double(m_addToDay, 1, std::round(m_dayResults.value(idNoDays) * 1e8) / 1e8);
        sqlite3_bind_int64(m_addToDay, 2, idNoDays);
        if (!run(m_addToDay, error))
            return false;
    }
    m_dayResults.clear();
    m_dayOrder.clear();
    return true;
}

bool ImportWriter::finish(QString *error)
{
    if (!m_active)
        return true;
    if (!m_rolledBack) {
        QString totalsError;
        bool written = writeDayTotals(&totalsError);
        if (written && m_history) {
            m_history->tradesFiled = m_tradesWritten;
            m_history->daysCreated = m_daysCreated;
            written = ImportHistory::update(m_handle, *m_history, &totalsError);
            if (!written) {
                m_failureCode = sqlite3_extended_errcode(m_handle);
                m_failureText = totalsError;
            }
        }
        if (written) {
            // Committed on SQLite directly: Qt's commit error carries no error code.
            if (sqlite3_exec(m_handle, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK) {
                m_active = false;
                return true;
            }
            m_failureCode = sqlite3_extended_errcode(m_handle);
            m_failureText = QString::fromUtf8(sqlite3_errmsg(m_handle));
            // A commit that failed may leave the transaction open: undo it, so the journal is as it
            // was and no hot journal file stays behind.
            rollback();
        }
    }
    m_active = false;
    m_tradesWritten = 0;
    m_daysCreated = 0;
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
        found = ImportMarket{sqlite3_column_double(m_findMarket, 0), sqlite3_column_double(m_findMarket, 1),
                             sqlite3_column_double(m_findMarket, 2)};
    sqlite3_reset(m_findMarket);
    m_markets.insert(tickId, found);
    *market = found;
    return true;
}

bool ImportWriter::findOrCreateDay(const QDate &date, qint64 accountId, qint64 *idNoDays, QString *error)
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
        const QString description = cutToWidth(importDayDescription(date), width::DayDescription);
        bindText(m_insertDay, 2, description);
        sqlite3_bind_int(m_insertDay, 3, date.day());
        sqlite3_bind_int(m_insertDay, 4, date.month());
        sqlite3_bind_int(m_insertDay, 5, date.year());
        sqlite3_bind_int64(m_insertDay, 6, accountId);
        if (!run(m_insertDay, error))
            return false;
        *idNoDays = sqlite3_last_insert_rowid(m_handle);
        if (!tagDay(*idNoDays, description, error))
            return false;
        ++m_daysCreated;
    }
    m_days.insert(key, *idNoDays);
    return true;
}

bool ImportWriter::insertTrade(qint64 idNoDays, const ImportedTrade &trade, QString *error)
{
    sqlite3_bind_int64(m_insertTrade, 1, idNoDays);
    const QString market = cutToWidth(trade.market, width::TradeMarket);
    bindText(m_insertTrade, 2, market);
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
    if (trade.contRunner) {
        sqlite3_bind_int(m_insertTrade, 10, *trade.contRunner);
        sqlite3_bind_int(m_insertTrade, 11, trade.ticksRunner);
    } else {
        sqlite3_bind_null(m_insertTrade, 10);
        sqlite3_bind_null(m_insertTrade, 11);
    }
    bindOptional(m_insertTrade, 12, trade.priceTargetRunner);
    if (!run(m_insertTrade, error))
        return false;
    if (!m_history)
        return true;
    sqlite3_bind_int64(m_readTrade, 1, sqlite3_last_insert_rowid(m_handle));
    bool row = false;
    if (!step(m_readTrade, &row, error))
        return false;
    if (row)
        m_rowDigest = tradeRowDigest(m_readTrade);
    sqlite3_reset(m_readTrade);
    return true;
}

bool ImportWriter::tagTrade(qint64 idNoTrade, const QByteArray &rowDigest, QString *error)
{
    if (!m_history)
        return true;
    sqlite3_bind_int64(m_tagTrade, 1, idNoTrade);
    sqlite3_bind_int64(m_tagTrade, 2, m_history->importId);
    sqlite3_bind_blob(m_tagTrade, 3, rowDigest.constData(), int(rowDigest.size()), SQLITE_STATIC);
    return run(m_tagTrade, error);
}

bool ImportWriter::tagDay(qint64 idNoDays, const QString &description, QString *error)
{
    if (!m_history)
        return true;
    sqlite3_bind_int64(m_tagDay, 1, idNoDays);
    sqlite3_bind_int64(m_tagDay, 2, m_history->importId);
    bindText(m_tagDay, 3, description);
    return run(m_tagDay, error);
}

bool ImportWriter::insertTiming(qint64 idNoTrade, const ImportedTrade &trade, QString *error)
{
    const TradeTiming &timing = trade.timing;
    if (timing.isEmpty())
        return true;
    sqlite3_bind_int64(m_insertTimes, 1, idNoTrade);
    const QString entry = wallClockText(timing.entryTime);
    const QString exit = wallClockText(timing.exitTime);
    if (entry.isEmpty())
        sqlite3_bind_null(m_insertTimes, 2);
    else
        bindText(m_insertTimes, 2, entry);
    if (exit.isEmpty())
        sqlite3_bind_null(m_insertTimes, 3);
    else
        bindText(m_insertTimes, 3, exit);
    if (!run(m_insertTimes, error))
        return false;
    if (m_staleFillsPossible) {
        sqlite3_bind_int64(m_clearFills, 1, idNoTrade);
        if (!run(m_clearFills, error))
            return false;
    }
    int number = 0;
    for (const TradeFill &fill : timing.fills) {
        sqlite3_bind_int64(m_insertFill, 1, idNoTrade);
        sqlite3_bind_int(m_insertFill, 2, ++number);
        const QString time = wallClockText(fill.time);
        const QString key = fill.fillId.isEmpty() ? QString() : fillKey(trade.fillAccount, fill.fillId);
        if (time.isEmpty())
            sqlite3_bind_null(m_insertFill, 3);
        else
            bindText(m_insertFill, 3, time);
        bindText(m_insertFill, 4, fill.isBuy ? QStringLiteral("B") : QStringLiteral("S"));
        sqlite3_bind_int(m_insertFill, 5, fill.quantity);
        sqlite3_bind_double(m_insertFill, 6, fill.price);
        bindOptional(m_insertFill, 7, fill.fees);
        for (const auto &[index, text] : {std::pair{8, &fill.fillId}, std::pair{9, &fill.orderId}}) {
            if (text->isEmpty())
                sqlite3_bind_null(m_insertFill, index);
            else
                bindText(m_insertFill, index, *text);
        }
        if (key.isEmpty())
            sqlite3_bind_null(m_insertFill, 10);
        else
            bindText(m_insertFill, 10, key);
        if (!run(m_insertFill, error))
            return false;
    }
    return true;
}

bool ImportWriter::writeTrade(const QDate &date, qint64 accountId, const ImportedTrade &trade, QString *error)
{
    return writeTrade(date, accountId, trade, TradeSource(), error);
}

bool ImportWriter::writeTrade(const QDate &date, qint64 accountId, const ImportedTrade &trade,
                              const TradeSource &source, QString *error)
{
    if (!m_active || m_rolledBack) {
        if (error)
            *error = nothingFiledMessage(m_failureCode, m_failureText);
        return false;
    }
    qint64 idNoDays = 0;
    if (!findOrCreateDay(date, accountId, &idNoDays, error) || !insertTrade(idNoDays, trade, error))
        return false;
    const qint64 idNoTrade = sqlite3_last_insert_rowid(m_handle);
    if (!insertTiming(idNoTrade, trade, error) || !tagTrade(idNoTrade, m_rowDigest, error))
        return false;
    if (!source.key.isEmpty()) {
        sqlite3_bind_int64(m_insertSource, 1, idNoTrade);
        bindText(m_insertSource, 2, source.format);
        bindText(m_insertSource, 3, source.key);
        bindText(m_insertSource, 4, m_importedAt);
        if (!run(m_insertSource, error))
            return false;
    }
    auto total = m_dayResults.find(idNoDays);
    if (total == m_dayResults.end()) {
        m_dayResults.insert(idNoDays, trade.sumTotal);
        m_dayOrder.append(idNoDays);
    } else {
        *total += trade.sumTotal;
    }
    ++m_tradesWritten;
    return true;
}

} // namespace tj
