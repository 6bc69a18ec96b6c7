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
#include <array>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <iterator>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace tj {

namespace {

// TradeFills is keyed by its trade and number alone: stored in that key's own tree (WITHOUT ROWID),
// a fill is one insert instead of a row and an index entry. Journals that have the table keep it.
const char *const kCreateImportTables =
    "CREATE TABLE IF NOT EXISTS ImportedTrades (IdNoTrade INTEGER PRIMARY KEY, Source TEXT NOT NULL,"
    " SourceKey TEXT NOT NULL, ImportedAt TEXT NOT NULL);"
    "CREATE TABLE IF NOT EXISTS TradeTimes (IdNoTrade INTEGER PRIMARY KEY, EntryTime TEXT, ExitTime TEXT);"
    "CREATE TABLE IF NOT EXISTS TradeFills (IdNoTrade INTEGER NOT NULL, FillNo INTEGER NOT NULL,"
    " FillTime TEXT, Side TEXT NOT NULL, Quantity INTEGER NOT NULL, Price DOUBLE NOT NULL, Fees DOUBLE,"
    " FillId TEXT, OrderId TEXT, FillKey TEXT, PRIMARY KEY (IdNoTrade, FillNo)) WITHOUT ROWID;";

// Trades held before they are written, and the rows of one insert: 128 rows of Trades take 1,664
// parameters (SQLite takes up to 32,766).
constexpr int kBatchRows = 128;
// Trades handed to the writing thread at once: enough to keep the hand-overs rare.
constexpr int kBackgroundBatchRows = 256;

// "INSERT INTO T (a, b) VALUES (?, ?), (?, ?)", for `rows` rows of `columns` parameters.
QByteArray multiRowInsert(const char *head, int columns, int rows)
{
    QByteArray row = "(?";
    for (int column = 1; column < columns; ++column)
        row += ", ?";
    row += ')';
    QByteArray sql = head;
    sql += ' ';
    for (int i = 0; i < rows; ++i) {
        if (i > 0)
            sql += ", ";
        sql += row;
    }
    return sql;
}

// The columns the import sets on a Trades row, in the order of the insert's parameters.
const char *const kTradeColumns[] = {
    "IdNoTrade",  "IdNoDays",    "Market",  "PriceEntry", "PriceTargetScalp", "ContScalp",        "SumTotal",
    "TicksScalp", "LongOrShort", "SumFees", "ContRunner", "TicksRunner",      "PriceTargetRunner"};
constexpr int kTradeParameters = int(std::size(kTradeColumns));

// A value of the Trades insert: bound to its parameter, and taken into the history's digest of
// the row as SQLite will store it.
struct TradeValue
{
    enum class Kind
    {
        Null,
        Integer,
        Real,
        Text
    } kind = Kind::Null;
    qint64 integer = 0;
    double real = 0.0;
    QByteArrayView text;

    static TradeValue of(qint64 value) { return {Kind::Integer, value, 0.0, {}}; }
    static TradeValue of(double value) { return {Kind::Real, 0, value, {}}; }
    template <typename T> static TradeValue of(const std::optional<T> &value)
    {
        return value ? of(*value) : TradeValue();
    }
    static TradeValue of(int value) { return of(qint64(value)); }

    void bind(sqlite3_stmt *statement, int index) const
    {
        switch (kind) {
        case Kind::Null:
            sqlite3_bind_null(statement, index);
            break;
        case Kind::Integer:
            sqlite3_bind_int64(statement, index, integer);
            break;
        case Kind::Real:
            sqlite3_bind_double(statement, index, real);
            break;
        case Kind::Text:
            sqlite3_bind_text(statement, index, text.data(), int(text.size()), SQLITE_STATIC);
            break;
        }
    }
    void addTo(TradeRowDigest *digest) const
    {
        switch (kind) {
        case Kind::Null:
            digest->addNull();
            break;
        case Kind::Integer:
            digest->addNumber(double(integer));
            break;
        case Kind::Real:
            digest->addNumber(real);
            break;
        case Kind::Text:
            digest->addText(text);
            break;
        }
    }
};

// SQLite's affinity of a declared column type, as far as it can change a value bound: text
// affinity turns numbers into text, numeric ones turn text that reads as a number into one.
bool hasTextAffinity(const QByteArray &declared)
{
    const QByteArray type = declared.toUpper();
    return !type.contains("INT") && (type.contains("CHAR") || type.contains("CLOB") || type.contains("TEXT"));
}

bool hasNumericAffinity(const QByteArray &declared)
{
    const QByteArray type = declared.toUpper();
    return !type.isEmpty() && !type.contains("BLOB") && !hasTextAffinity(declared);
}

// The chars stay alive and unchanged until the statement has run.
void bindWallClock(sqlite3_stmt *statement, int index, const WallClockChars &time)
{
    if (time.size == 0)
        sqlite3_bind_null(statement, index);
    else
        sqlite3_bind_text(statement, index, time.text, time.size, SQLITE_STATIC);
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

// Writes the import's batches on a thread of its own, in turn, while the importer fills the next.
// A few batches may wait, so that neither side stalls on the other's rows that take longer. The
// journal's connection belongs to the thread from the first hand-over until wait() returns.
class ImportWriter::BatchThread
{
public:
    explicit BatchThread(ImportWriter &writer)
        : m_thread([this, &writer](std::stop_token stop) { writeBatches(writer, stop); })
    {
    }
    ~BatchThread() { wait(); } // the thread then stops and is joined
    BatchThread(const BatchThread &) = delete;
    BatchThread &operator=(const BatchThread &) = delete;

    // Waits until every batch handed over is written, or dropped after one failed; false once a
    // batch has failed.
    bool wait()
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [this] { return m_waiting.empty() && !m_writing; });
        return !m_failed;
    }
    // Hands the batch over, first waiting while enough others wait; false once a batch has failed
    // (this one is then not taken).
    bool handOver(PendingBatch &&batch)
    {
        std::vector<PendingBatch> written;
        {
            std::unique_lock lock(m_mutex);
            m_changed.wait(lock, [this] { return m_waiting.size() < kWaitingBatches || m_failed; });
            written.swap(m_written);
            if (m_failed)
                return false;
            m_waiting.push_back(std::move(batch));
        }
        m_changed.notify_all();
        return true; // the batches written are freed here, by the thread that has time to spare
    }

private:
    static constexpr size_t kWaitingBatches = 3;

    void writeBatches(ImportWriter &writer, const std::stop_token &stop)
    {
        std::unique_lock lock(m_mutex);
        while (m_changed.wait(lock, stop, [this] { return !m_waiting.empty(); })) {
            PendingBatch batch = std::move(m_waiting.front());
            m_waiting.pop_front();
            m_writing = !m_failed; // nothing more is written once a batch failed
            if (m_writing) {
                lock.unlock();
                const bool written = writer.writeBatch(batch);
                lock.lock();
                m_failed = !written;
                m_writing = false;
            }
            m_written.push_back(std::move(batch));
            m_changed.notify_all();
        }
    }

    std::mutex m_mutex;
    std::condition_variable_any m_changed;
    std::deque<PendingBatch> m_waiting;
    std::vector<PendingBatch> m_written; // freed by the next handOver()
    bool m_writing = false;
    bool m_failed = false;
    std::jthread m_thread; // last: starts once the rest is in place
};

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
    m_batchThread.reset();
    finalizeAll();
}

void ImportWriter::finalizeAll()
{
    for (sqlite3_stmt **statement : {&m_insertDay, &m_readTrades, &m_addToDay, &m_findMarket, &m_tagDay,
                                     &m_clearLeftovers[0], &m_clearLeftovers[1], &m_clearLeftovers[2]}) {
        sqlite3_finalize(*statement);
        *statement = nullptr;
    }
    for (BatchedInsert *insert : {&m_insertTrades, &m_insertTimes, &m_insertFills, &m_insertFillsWithoutIds,
                                  &m_tagTrades, &m_insertSources}) {
        sqlite3_finalize(insert->batch);
        sqlite3_finalize(insert->single);
        *insert = BatchedInsert();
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

bool ImportWriter::prepareBatched(BatchedInsert *insert, const char *head, int columns, QString *error)
{
    insert->columns = columns;
    return prepare(&insert->batch, multiRowInsert(head, columns, kBatchRows).constData(), error) &&
           prepare(&insert->single, multiRowInsert(head, columns, 1).constData(), error);
}

template <typename OnRow> bool ImportWriter::readRows(const char *sql, QString *error, OnRow onRow)
{
    sqlite3_stmt *statement = nullptr;
    if (!prepare(&statement, sql, error))
        return false;
    const std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt *)> finalizer(statement, sqlite3_finalize);
    bool row = false;
    while (step(statement, &row, error)) {
        if (!row || !onRow(statement))
            return true;
    }
    return false;
}

bool ImportWriter::stepStatement(sqlite3_stmt *statement, bool *row)
{
    const int rc = sqlite3_step(statement);
    if (rc == SQLITE_ROW || rc == SQLITE_DONE) {
        *row = rc == SQLITE_ROW;
        return true;
    }
    m_failureCode = sqlite3_extended_errcode(m_handle);
    m_failureText = QString::fromUtf8(sqlite3_errmsg(m_handle));
    sqlite3_reset(statement);
    return false;
}

// Runs a statement that returns no rows and makes it ready for the next run.
bool ImportWriter::runStatement(sqlite3_stmt *statement)
{
    bool row = false;
    const bool ok = stepStatement(statement, &row);
    sqlite3_reset(statement);
    return ok;
}

bool ImportWriter::step(sqlite3_stmt *statement, bool *row, QString *error)
{
    return stepStatement(statement, row) || fail(error);
}

bool ImportWriter::run(sqlite3_stmt *statement, QString *error)
{
    return runStatement(statement) || fail(error);
}

// A failed statement undoes the whole import, so no half-written row can stay.
bool ImportWriter::fail(QString *error)
{
    rollback();
    if (error)
        *error = nothingFiledMessage(m_failureCode, m_failureText);
    return false;
}

template <typename BindRow>
bool ImportWriter::insertRows(const BatchedInsert &insert, qsizetype rows, BindRow bindRow)
{
    qsizetype row = 0;
    for (; rows - row >= kBatchRows; row += kBatchRows) {
        for (int i = 0; i < kBatchRows; ++i)
            bindRow(insert.batch, i * insert.columns, row + i);
        if (!runStatement(insert.batch))
            return false;
    }
    for (; row < rows; ++row) {
        bindRow(insert.single, 0, row);
        if (!runStatement(insert.single))
            return false;
    }
    return true;
}

// The id SQLite would give the next row of `table`: above the highest there is and, where the key
// counts up (AUTOINCREMENT), above the highest there ever was.
bool ImportWriter::findNextId(const char *table, const char *key, qint64 *next, QString *error)
{
    sqlite3_stmt *statement = nullptr;
    // A journal whose tables have no AUTOINCREMENT key has no sqlite_sequence to ask.
    const QByteArray counted = QByteArrayLiteral("SELECT MAX(IFNULL((SELECT MAX(") + key + ") FROM " + table +
                               "), 0), IFNULL((SELECT MAX(seq) FROM sqlite_sequence WHERE name = '" + table +
                               "'), 0))";
    const QByteArray highest = QByteArrayLiteral("SELECT IFNULL(MAX(") + key + "), 0) FROM " + table;
    if (sqlite3_prepare_v2(m_handle, counted.constData(), -1, &statement, nullptr) != SQLITE_OK &&
        !prepare(&statement, highest.constData(), error))
        return false;
    bool row = false;
    const bool read = step(statement, &row, error);
    if (read && row)
        *next = sqlite3_column_int64(statement, 0) + 1;
    sqlite3_finalize(statement);
    return read;
}

// The journal's days by date and account, the first of each as the import files under it. A date
// kept in another form than the import writes is no day of that date to the import.
bool ImportWriter::loadDays(QString *error)
{
    m_days.clear();
    return readRows(
        "SELECT IdNoDays, Date, IdNoAccount FROM Days WHERE IdNoAccount IS NOT NULL ORDER BY IdNoDays", error,
        [this](sqlite3_stmt *statement) {
            const QString text =
                QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, 1)));
            const QDate date = QDate::fromString(text, Qt::ISODate);
            const QPair<qint64, qint64> key(date.toJulianDay(), sqlite3_column_int64(statement, 2));
            if (date.isValid() && sqlite3_column_type(statement, 1) == SQLITE_TEXT &&
                formatSqlDate(date) == text && !m_days.contains(key))
                m_days.insert(key, sqlite3_column_int64(statement, 0));
            return true;
        });
}

bool ImportWriter::planRowDigests(QString *error)
{
    m_digestSources.clear();
    bool triggered = false;
    if (!readRows("SELECT COUNT(*) FROM sqlite_schema WHERE type = 'trigger' AND tbl_name = 'Trades'", error,
                  [&triggered](sqlite3_stmt *statement) {
                      triggered = sqlite3_column_int(statement, 0) > 0;
                      return false;
                  }))
        return false;
    if (triggered)
        return true;
    QList<int> sources;
    bool storedAsBound = true;
    const bool read = readRows(
        "SELECT name, type, dflt_value IS NOT NULL, hidden FROM pragma_table_xinfo('Trades')", error,
        [&sources, &storedAsBound](sqlite3_stmt *columns) {
            const QByteArray name(reinterpret_cast<const char *>(sqlite3_column_text(columns, 0)));
            const QByteArray type(reinterpret_cast<const char *>(sqlite3_column_text(columns, 1)));
            const auto parameter =
                std::find_if(std::begin(kTradeColumns), std::end(kTradeColumns),
                             [&name](const char *column) { return qstricmp(column, name) == 0; });
            const int source =
                parameter == std::end(kTradeColumns) ? 0 : int(parameter - std::begin(kTradeColumns)) + 1;
            const bool isText = source > 0 && qstricmp(kTradeColumns[source - 1], "Market") == 0;
            storedAsBound = sqlite3_column_int(columns, 3) == 0 &&
                            (source > 0 ? (isText ? !hasNumericAffinity(type) : !hasTextAffinity(type))
                                        : sqlite3_column_int(columns, 2) == 0);
            sources.append(source);
            return storedAsBound; // a column stored otherwise settles it
        });
    if (read && storedAsBound)
        m_digestSources = sources;
    return read;
}

bool ImportWriter::begin(QString *error)
{
    m_days.clear();
    m_dayResults.clear();
    m_dayOrder.clear();
    m_markets.clear();
    m_pending = PendingBatch();
    m_tradesWritten = 0;
    m_daysCreated = 0;
    m_rolledBack = false;
    m_importedAt = QDateTime::currentDateTime().toString(Qt::ISODate).toUtf8();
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
    m_active = true; // a failure from here on rolls back through fail()
    sqlite3_stmt *clearStaleFills = nullptr;
    const bool prepared =
        prepare(
            &m_insertDay,
            "INSERT INTO Days (IdNoDays, Date, Description, DayNo, MonthNo, YearNo, SumTrades, IdNoAccount)"
            " VALUES (?1, ?2, ?3, ?4, ?5, ?6, 0, ?7)",
            error) &&
        prepareBatched(
            &m_insertTrades,
            "INSERT OR FAIL INTO Trades (IdNoTrade, IdNoDays, Market, PriceEntry, PriceTargetScalp,"
            " ContScalp, SumTotal, TicksScalp, LongOrShort, SumFees, ContRunner, TicksRunner,"
            " PriceTargetRunner) VALUES",
            13, error) &&
        // The rows as stored, so the history keeps what each trade was when it was filed.
        prepare(&m_readTrades, "SELECT * FROM Trades WHERE IdNoTrade BETWEEN ?1 AND ?2 ORDER BY IdNoTrade",
                error) &&
        prepareBatched(&m_tagTrades,
                       "INSERT OR FAIL INTO ImportHistoryTrades (IdNoTrade, ImportId, RowDigest) VALUES", 3,
                       error) &&
        prepare(
            &m_tagDay,
            "INSERT OR REPLACE INTO ImportHistoryDays (IdNoDays, ImportId, Description) VALUES (?1, ?2, ?3)",
            error) &&
        prepareBatched(&m_insertTimes,
                       "INSERT OR FAIL INTO TradeTimes (IdNoTrade, EntryTime, ExitTime) VALUES", 3, error) &&
        prepareBatched(&m_insertFills,
                       "INSERT OR FAIL INTO TradeFills (IdNoTrade, FillNo, FillTime, Side, Quantity,"
                       " Price, Fees, FillId, OrderId, FillKey) VALUES",
                       10, error) &&
        prepareBatched(&m_insertFillsWithoutIds,
                       "INSERT OR FAIL INTO TradeFills (IdNoTrade, FillNo, FillTime, Side, Quantity,"
                       " Price, Fees) VALUES",
                       7, error) &&
        prepareBatched(&m_insertSources,
                       "INSERT OR FAIL INTO ImportedTrades (IdNoTrade, Source, SourceKey, ImportedAt) VALUES",
                       4, error) &&
        // A journal whose Trades key is no AUTOINCREMENT hands a deleted trade's id out again: rows
        // the deleted trade left belong to nobody and give way.
        prepare(&m_clearLeftovers[0], "DELETE FROM TradeTimes WHERE IdNoTrade BETWEEN ?1 AND ?2", error) &&
        prepare(&m_clearLeftovers[1], "DELETE FROM ImportedTrades WHERE IdNoTrade BETWEEN ?1 AND ?2",
                error) &&
        prepare(&m_clearLeftovers[2], "DELETE FROM ImportHistoryTrades WHERE IdNoTrade BETWEEN ?1 AND ?2",
                error) &&
        prepare(&m_addToDay, "UPDATE Days SET SumTrades = COALESCE(SumTrades, 0) + ?1 WHERE IdNoDays = ?2",
                error) &&
        prepare(&m_findMarket, "SELECT TickSize, Cost, TickValue FROM Markets WHERE TickId = ?1 LIMIT 1",
                error) &&
        findNextId("Trades", "IdNoTrade", &m_nextTradeId, error) &&
        findNextId("Days", "IdNoDays", &m_nextDayId, error) && loadDays(error) && planRowDigests(error) &&
        prepare(&clearStaleFills, "DELETE FROM TradeFills WHERE IdNoTrade >= ?1", error);
    if (prepared) {
        // Fills a deleted trade left where the new trades' ids go belong to nobody.
        sqlite3_bind_int64(clearStaleFills, 1, m_nextTradeId);
        const bool cleared = run(clearStaleFills, error);
        sqlite3_finalize(clearStaleFills);
        m_writeback = EarlyWriteback(sqlite3_db_filename(m_handle, "main"));
        m_batchesFlushed = 0;
        if (cleared && m_writeInBackground)
            m_batchThread = std::make_unique<BatchThread>(*this);
        return cleared;
    }
    sqlite3_finalize(clearStaleFills);
    if (!m_rolledBack)
        sqlite3_exec(m_handle, "ROLLBACK", nullptr, nullptr, nullptr);
    m_active = false;
    finalizeAll();
    return false;
}

void ImportWriter::rollback()
{
    if (!m_active)
        return;
    m_batchThread.reset(); // the connection is this thread's again
    if (!sqlite3_get_autocommit(m_handle))
        sqlite3_exec(m_handle, "ROLLBACK", nullptr, nullptr, nullptr);
    m_rolledBack = true;
    m_tradesWritten = 0;
    m_daysCreated = 0;
    m_days.clear();
    m_dayResults.clear();
    m_dayOrder.clear();
    m_pending = PendingBatch();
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
        bool written =
            flushPending(&totalsError) && settleBackground(&totalsError) && writeDayTotals(&totalsError);
        m_batchThread.reset();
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
    if (!settleBackground(error))
        return false;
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

// The day the trade is filed under: the journal's, or one the import creates, written with the
// batch that holds the trade.
qint64 ImportWriter::dayOf(const QDate &date, qint64 accountId)
{
    const QPair<qint64, qint64> key(date.toJulianDay(), accountId);
    const auto known = m_days.constFind(key);
    if (known != m_days.constEnd())
        return *known;
    const qint64 idNoDays = m_nextDayId++;
    m_pending.days.append(
        {idNoDays, date, accountId, cutToWidth(importDayDescription(date), width::DayDescription)});
    m_days.insert(key, idNoDays);
    ++m_daysCreated;
    return idNoDays;
}

bool ImportWriter::insertDays(const QList<PendingDay> &days)
{
    for (const PendingDay &day : days) {
        const QString dateText = formatSqlDate(day.date);
        sqlite3_bind_int64(m_insertDay, 1, day.idNoDays);
        bindText(m_insertDay, 2, dateText);
        bindText(m_insertDay, 3, day.description);
        sqlite3_bind_int(m_insertDay, 4, day.date.day());
        sqlite3_bind_int(m_insertDay, 5, day.date.month());
        sqlite3_bind_int(m_insertDay, 6, day.date.year());
        sqlite3_bind_int64(m_insertDay, 7, day.accountId);
        if (!runStatement(m_insertDay))
            return false;
        if (m_history) {
            sqlite3_bind_int64(m_tagDay, 1, day.idNoDays);
            sqlite3_bind_int64(m_tagDay, 2, m_history->importId);
            bindText(m_tagDay, 3, day.description);
            if (!runStatement(m_tagDay))
                return false;
        }
    }
    return true;
}

namespace {

std::array<TradeValue, kTradeParameters> tradeValues(qint64 idNoTrade, qint64 idNoDays, QByteArrayView market,
                                                     const ImportedTrade &trade)
{
    TradeValue marketValue;
    marketValue.kind = TradeValue::Kind::Text;
    marketValue.text = market;
    return {TradeValue::of(idNoTrade),
            TradeValue::of(idNoDays),
            marketValue,
            TradeValue::of(trade.priceEntry),
            TradeValue::of(trade.priceTargetScalp),
            TradeValue::of(trade.contScalp),
            TradeValue::of(trade.sumTotal),
            TradeValue::of(trade.ticksScalp),
            TradeValue::of(trade.longOrShort ? 1 : 0),
            TradeValue::of(trade.sumFees),
            TradeValue::of(trade.contRunner),
            trade.contRunner ? TradeValue::of(trade.ticksRunner) : TradeValue(),
            TradeValue::of(trade.priceTargetRunner)};
}

} // namespace

bool ImportWriter::insertTrades(const QList<PendingTrade> &trades)
{
    const auto bindTrade = [&trades](sqlite3_stmt *statement, int at, qsizetype row) {
        const PendingTrade &pending = trades.at(row);
        const auto values = tradeValues(pending.idNoTrade, pending.idNoDays, pending.market, pending.trade);
        for (int i = 0; i < kTradeParameters; ++i)
            values[i].bind(statement, at + i + 1);
    };
    return insertRows(m_insertTrades, trades.size(), bindTrade);
}

template <typename Predicate>
QList<const ImportWriter::PendingTrade *> ImportWriter::pendingWhere(const QList<PendingTrade> &trades,
                                                                     Predicate predicate)
{
    QList<const PendingTrade *> chosen;
    for (const PendingTrade &pending : trades) {
        if (predicate(pending))
            chosen.append(&pending);
    }
    return chosen;
}

bool ImportWriter::insertTimes(const QList<PendingTrade> &trades)
{
    const QList<const PendingTrade *> timed =
        pendingWhere(trades, [](const PendingTrade &pending) { return !pending.trade.timing.isEmpty(); });
    const auto bindTimes = [&timed](sqlite3_stmt *statement, int at, qsizetype row) {
        const PendingTrade &pending = *timed.at(row);
        sqlite3_bind_int64(statement, at + 1, pending.idNoTrade);
        bindWallClock(statement, at + 2, pending.entryTime);
        bindWallClock(statement, at + 3, pending.exitTime);
    };
    return insertRows(m_insertTimes, timed.size(), bindTimes);
}

bool ImportWriter::insertFills(const QList<PendingTrade> &trades)
{
    struct FillRow
    {
        const PendingTrade *pending;
        const TradeFill *fill;
        int number;
        const WallClockChars *time;
        QString key;
    };
    QList<FillRow> rows;
    for (const PendingTrade &pending : trades) {
        int number = 0;
        for (const TradeFill &fill : pending.trade.timing.fills) {
            rows.append(
                {&pending, &fill, number + 1, &pending.fillTimes.at(number),
                 fill.fillId.isEmpty() ? QString() : fillKey(pending.trade.fillAccount, fill.fillId)});
            ++number;
        }
    }
    // Report rows carry no fill or order ids: their columns are then left empty, not bound empty.
    const bool withIds = std::any_of(rows.cbegin(), rows.cend(), [](const FillRow &row) {
        return !row.fill->fillId.isEmpty() || !row.fill->orderId.isEmpty() || !row.key.isEmpty();
    });
    const auto bindFill = [this, &rows, withIds](sqlite3_stmt *statement, int at, qsizetype row) {
        const FillRow &fillRow = rows.at(row);
        const TradeFill &fill = *fillRow.fill;
        sqlite3_bind_int64(statement, at + 1, fillRow.pending->idNoTrade);
        sqlite3_bind_int(statement, at + 2, fillRow.number);
        sqlite3_bind_text(statement, at + 4, fill.isBuy ? "B" : "S", 1, SQLITE_STATIC);
        sqlite3_bind_int(statement, at + 5, fill.quantity);
        sqlite3_bind_double(statement, at + 6, fill.price);
        bindOptional(statement, at + 7, fill.fees);
        bindWallClock(statement, at + 3, *fillRow.time);
        if (!withIds)
            return;
        for (const auto &[index, text] : {std::pair{at + 8, &fill.fillId}, std::pair{at + 9, &fill.orderId},
                                          std::pair{at + 10, &fillRow.key}}) {
            if (text->isEmpty())
                sqlite3_bind_null(statement, index);
            else
                bindText(statement, index, *text);
        }
    };
    return insertRows(withIds ? m_insertFills : m_insertFillsWithoutIds, rows.size(), bindFill);
}

// The pending trade's row as SQLite will store it, taken from the values written; empty when the
// table may store something else, and the row is read back once written.
QByteArray ImportWriter::rowDigest(const PendingTrade &pending) const
{
    if (!m_history || m_digestSources.isEmpty())
        return {};
    const auto values = tradeValues(pending.idNoTrade, pending.idNoDays, pending.market, pending.trade);
    TradeRowDigest digest;
    for (const int source : std::as_const(m_digestSources)) {
        if (source > 0)
            values[source - 1].addTo(&digest);
        else
            digest.addNull();
    }
    return digest.result();
}

// Keeps each pending trade in the history with its row as stored: taken from the values written
// where the table stores them as they are, else read back in one range.
bool ImportWriter::tagTrades(QList<PendingTrade> &trades)
{
    if (!m_history || trades.isEmpty())
        return true;
    if (m_digestSources.isEmpty()) {
        const qint64 first = trades.first().idNoTrade;
        sqlite3_bind_int64(m_readTrades, 1, first);
        sqlite3_bind_int64(m_readTrades, 2, trades.last().idNoTrade);
        bool row = false;
        while (true) {
            if (!stepStatement(m_readTrades, &row))
                return false;
            if (!row)
                break;
            const qint64 index = sqlite3_column_int64(m_readTrades, 0) - first;
            if (index >= 0 && index < trades.size())
                trades[index].digest = tradeRowDigest(m_readTrades);
        }
        sqlite3_reset(m_readTrades);
    }
    const auto bindTag = [this, &trades](sqlite3_stmt *statement, int at, qsizetype row) {
        const PendingTrade &pending = trades.at(row);
        sqlite3_bind_int64(statement, at + 1, pending.idNoTrade);
        sqlite3_bind_int64(statement, at + 2, m_history->importId);
        sqlite3_bind_blob(statement, at + 3, pending.digest.constData(), int(pending.digest.size()),
                          SQLITE_STATIC);
    };
    return insertRows(m_tagTrades, trades.size(), bindTag);
}

bool ImportWriter::insertSources(const QList<PendingTrade> &trades)
{
    const QList<const PendingTrade *> sourced =
        pendingWhere(trades, [](const PendingTrade &pending) { return !pending.sourceKey.isEmpty(); });
    const auto bindSource = [this, &sourced](sqlite3_stmt *statement, int at, qsizetype row) {
        const PendingTrade &pending = *sourced.at(row);
        sqlite3_bind_int64(statement, at + 1, pending.idNoTrade);
        for (const auto &[index, text] :
             {std::pair{at + 2, &pending.sourceFormat}, std::pair{at + 3, &pending.sourceKey},
              std::pair{at + 4, &std::as_const(m_importedAt)}})
            sqlite3_bind_text(statement, index, text->constData(), int(text->size()), SQLITE_STATIC);
    };
    return insertRows(m_insertSources, sourced.size(), bindSource);
}

bool ImportWriter::clearLeftovers(const QList<PendingTrade> &trades)
{
    if (trades.isEmpty())
        return true;
    for (sqlite3_stmt *clear : m_clearLeftovers) {
        sqlite3_bind_int64(clear, 1, trades.first().idNoTrade);
        sqlite3_bind_int64(clear, 2, trades.last().idNoTrade);
        if (!runStatement(clear))
            return false;
    }
    return true;
}

// The inserts stop at a failing row (OR FAIL) rather than undo their own rows first: a failure
// undoes the whole import anyway, and SQLite then keeps no journal of each statement.
bool ImportWriter::writeBatch(PendingBatch &batch)
{
    return insertDays(batch.days) && clearLeftovers(batch.trades) && insertTrades(batch.trades) &&
           insertTimes(batch.trades) && insertFills(batch.trades) && tagTrades(batch.trades) &&
           insertSources(batch.trades);
}

bool ImportWriter::settleBackground(QString *error)
{
    return !m_batchThread || m_batchThread->wait() || fail(error);
}

bool ImportWriter::flushPending(QString *error)
{
    if (m_pending.days.isEmpty() && m_pending.trades.isEmpty())
        return true;
    // The pages SQLite handed the system when its cache filled go to disk while the import goes
    // on, rather than all at the commit, which then waited on the disk alone. Asked here, the
    // system's share of that work falls to this thread, not to the one writing in the background.
    constexpr int kBatchesPerWriteback = 8;
    if (++m_batchesFlushed % kBatchesPerWriteback == 0)
        m_writeback.start();
    if (!m_batchThread) {
        const bool written = writeBatch(m_pending);
        m_pending = PendingBatch();
        return written || fail(error);
    }
    return m_batchThread->handOver(std::exchange(m_pending, PendingBatch())) || fail(error);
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
    const qint64 idNoDays = dayOf(date, accountId);
    PendingTrade &pending =
        m_pending.trades.emplace_back(PendingTrade{m_nextTradeId++,
                                                   idNoDays,
                                                   cutToWidth(trade.market, width::TradeMarket).toUtf8(),
                                                   trade,
                                                   source.format.toUtf8(),
                                                   source.key.toUtf8(),
                                                   wallClockChars(trade.timing.entryTime),
                                                   wallClockChars(trade.timing.exitTime),
                                                   {},
                                                   {}});
    pending.digest = rowDigest(pending);
    for (const TradeFill &fill : trade.timing.fills)
        pending.fillTimes.append(wallClockChars(fill.time));
    const int batchRows = m_batchThread ? kBackgroundBatchRows : kBatchRows;
    if (m_pending.trades.size() >= batchRows && !flushPending(error))
        return false;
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
