#pragma once

#include "core/import_parsing.h"
#include "core/journal_types.h"
#include "store/early_writeback.h"

#include <QByteArray>
#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QVarLengthArray>

#include <memory>
#include <optional>

struct sqlite3;
struct sqlite3_stmt;

namespace tj {

class JournalDatabase;
struct ImportHistoryEntry;

// The columns an importer sets on a new Trades row; an empty optional leaves its column empty.
struct ImportedTrade
{
    QString market; // Markets.TickId, cut to the width of Trades.Market
    double priceEntry = 0.0;
    std::optional<double> priceTargetScalp;
    std::optional<int> contScalp;
    int ticksScalp = 0;
    double sumTotal = 0.0;
    std::optional<double> sumFees;
    bool longOrShort = true;       // true = long
    std::optional<int> contRunner; // empty: no runner leg (TicksRunner and PriceTargetRunner stay empty)
    int ticksRunner = 0;
    std::optional<double> priceTargetRunner;
    TradeTiming timing;  // kept in TradeTimes and TradeFills when it holds anything
    QString fillAccount; // the file's account of the fills: with a fill id, what tells a fill apart
};

// What an import needs of a market: its tick size and value, and its round-trip cost per contract
// (0 when the market has none).
struct ImportMarket
{
    double tickSize = 0.0;
    double cost = 0.0;
    double tickValue = 0.0;
    bool operator==(const ImportMarket &) const = default;
    // The money of one point of price for one contract; 0 when the market cannot say.
    double pointValue() const { return tickSize > 0.0 ? tickValue / tickSize : 0.0; }
};

// Where an imported trade came from, kept beside it in ImportedTrades (the journal's own table;
// the six tables keep their columns): the format and the key that tells the trade apart. Its
// times and fills go to TradeTimes and TradeFills, tables of the journal's own too.
struct TradeSource
{
    QString format; // the import format's id
    QString key;    // what the trade is: the file's ids, or its account, day, market, side, size, prices
};

// Writes the days and trades of one import as the rows come, in one transaction that finish()
// commits however the import ended, so a stopped import keeps its earlier rows and a crash leaves
// the journal as it was. Day totals grow in memory and are written once per day by finish(). A
// database error undoes the whole import at once (SQLite may do so itself on a full disk or an I/O
// error): nothing of it is filed, and the writeTrade() or finish() that meets it says so and names
// the cause. The journal's days are read once by begin() and kept by date and account, markets by
// tick id as they are met. Trades are held and written a batch at a time, with the ids SQLite would
// give them, each table's rows in a few multi-row statements: SQLite's work per statement is most
// of what a small insert costs, and a trade takes rows in five tables. The statements are prepared
// once and run on SQLite directly (Qt's binding costs more than the statements themselves at
// 100,000 rows). New days take their ids the same way and are written with the batch that first
// files a trade under them, so between begin() and finish() the connection is needed only for a
// market not met yet.
class ImportWriter
{
public:
    explicit ImportWriter(JournalDatabase &database);
    ~ImportWriter(); // commits a transaction that is still open
    ImportWriter(const ImportWriter &) = delete;
    ImportWriter &operator=(const ImportWriter &) = delete;

    // Keeps the import in the history (call before begin()): begin() adds the entry, every trade and
    // day written is tagged with it, and finish() writes its counts and outcome as the caller left
    // them in *entry, all inside the import's transaction. An import undone takes its entry along.
    void keepHistory(ImportHistoryEntry *entry) { m_history = entry; }

    // Writes the batches on a thread of their own while the caller goes on reading (call before
    // begin()). Only for a caller that leaves the journal's connection alone until finish(): a
    // failure then comes with a later writeTrade() or with finish(), and undoes the import as ever.
    void writeInBackground(bool background) { m_writeInBackground = background; }

    // Opens the transaction (and the ImportedTrades table, created when first needed).
    bool begin(QString *error);
    // Writes the day totals (and the history entry) and commits; false with the reason when nothing
    // of the import stays.
    bool finish(QString *error);
    // Undoes everything the import wrote (Cancel at a question that comes after rows were written).
    void rollback();
    // True once the import's transaction has been undone.
    bool rolledBack() const { return m_rolledBack; }
    bool isActive() const { return m_active; }

    // Sets *market to the TickSize, Cost and TickValue of the first Markets row with this TickId,
    // or to nothing when there is none.
    bool lookupMarket(const QString &tickId, std::optional<ImportMarket> *market, QString *error);

    // Files the trade under the day of this date and account (created when missing: Description
    // written out in words, SumTrades 0), keeps its source, and adds its result to the day's total.
    bool writeTrade(const QDate &date, qint64 accountId, const ImportedTrade &trade,
                    const TradeSource &source, QString *error);
    // The same without a source (a trade that is not told apart by a key).
    bool writeTrade(const QDate &date, qint64 accountId, const ImportedTrade &trade, QString *error);

    int tradesWritten() const { return m_tradesWritten; }
    int daysCreated() const { return m_daysCreated; }

private:
    class BatchThread;

    // A trade taken by writeTrade(), written with the next batch.
    struct PendingTrade
    {
        qint64 idNoTrade = 0;
        qint64 idNoDays = 0;
        QByteArray market; // in UTF-8, cut to the width of Trades.Market
        ImportedTrade trade;
        QByteArray sourceFormat; // the TradeSource, in UTF-8; no key: no source kept
        QByteArray sourceKey;
        WallClockChars entryTime; // as TradeTimes keeps them; empty: none
        WallClockChars exitTime;
        QByteArray digest; // the row as stored, as the history keeps it; empty: read back once written
        QVarLengthArray<WallClockChars, 2> fillTimes; // the times of trade.timing.fills, as kept
    };
    // A day a trade of the batch is filed under, new to the journal.
    struct PendingDay
    {
        qint64 idNoDays = 0;
        QDate date;
        qint64 accountId = 0;
        QString description;
    };
    // What writeTrade() has taken since the last batch was written: its new days come first.
    struct PendingBatch
    {
        QList<PendingDay> days;
        QList<PendingTrade> trades;
    };
    // An INSERT prepared for a whole batch of rows and for one row.
    struct BatchedInsert
    {
        sqlite3_stmt *batch = nullptr;
        sqlite3_stmt *single = nullptr;
        int columns = 0;
    };

    void bindText(sqlite3_stmt *statement, int index, const QString &text);
    bool prepare(sqlite3_stmt **statement, const char *sql, QString *error);
    // Steps the statement, keeping SQLite's code and text when it fails; undoes nothing (a batch
    // written in the background fails this way, and the caller's thread undoes the import).
    bool stepStatement(sqlite3_stmt *statement, bool *row);
    bool runStatement(sqlite3_stmt *statement);
    bool step(sqlite3_stmt *statement, bool *row, QString *error);
    bool run(sqlite3_stmt *statement, QString *error);
    bool prepareBatched(BatchedInsert *insert, const char *head, int columns, QString *error);
    // Runs `insert` for `rows` rows, bindRow(statement, offset, row) binding row `row` at the
    // parameters after `offset`.
    template <typename BindRow> bool insertRows(const BatchedInsert &insert, qsizetype rows, BindRow bindRow);
    // Reads the statement's rows, onRow(statement) taking each until it returns false; false (the
    // import undone) when the statement fails.
    template <typename OnRow> bool readRows(const char *sql, QString *error, OnRow onRow);
    bool findNextId(const char *table, const char *key, qint64 *next, QString *error);
    bool loadDays(QString *error);
    bool planRowDigests(QString *error);
    qint64 dayOf(const QDate &date, qint64 accountId);
    QByteArray rowDigest(const PendingTrade &pending) const;
    // Hands the batch to the writing thread, or writes it at once.
    bool flushPending(QString *error);
    // Waits until the batch in the background is written; false (the import undone) if it failed.
    bool settleBackground(QString *error);
    // Writes every table's rows of the batch in turn; may run on the writing thread.
    bool writeBatch(PendingBatch &batch);
    // The pending trades `predicate` holds for, in their order.
    template <typename Predicate>
    static QList<const PendingTrade *> pendingWhere(const QList<PendingTrade> &trades, Predicate predicate);
    bool insertDays(const QList<PendingDay> &days);
    bool clearLeftovers(const QList<PendingTrade> &trades);
    bool insertTrades(const QList<PendingTrade> &trades);
    bool insertTimes(const QList<PendingTrade> &trades);
    bool insertFills(const QList<PendingTrade> &trades);
    bool tagTrades(QList<PendingTrade> &trades);
    bool insertSources(const QList<PendingTrade> &trades);
    bool writeDayTotals(QString *error);
    bool fail(QString *error);
    void finalizeAll();

    JournalDatabase &m_database;
    bool m_active = false;
    bool m_rolledBack = false;
    int m_failureCode = 0; // SQLite's code and text of the last failed statement
    QString m_failureText;
    int m_tradesWritten = 0;
    int m_daysCreated = 0;
    QByteArray m_importedAt; // in UTF-8
    sqlite3 *m_handle = nullptr;
    sqlite3_stmt *m_insertDay = nullptr;
    sqlite3_stmt *m_readTrades = nullptr;
    sqlite3_stmt *m_addToDay = nullptr;
    sqlite3_stmt *m_findMarket = nullptr;
    sqlite3_stmt *m_tagDay = nullptr;
    sqlite3_stmt *m_clearLeftovers[3] = {}; // the rows of TradeTimes, ImportedTrades and the history
    BatchedInsert m_insertTrades;
    BatchedInsert m_insertTimes;
    BatchedInsert m_insertFills;
    BatchedInsert m_insertFillsWithoutIds; // leaves FillId, OrderId and FillKey empty
    BatchedInsert m_tagTrades;
    BatchedInsert m_insertSources;
    ImportHistoryEntry *m_history = nullptr;
    bool m_writeInBackground = false;
    std::unique_ptr<BatchThread> m_batchThread; // while an import writes in the background
    EarlyWriteback m_writeback;                 // of the journal's file, every few batches
    int m_batchesFlushed = 0;
    qint64 m_nextTradeId = 1;
    qint64 m_nextDayId = 1;
    PendingBatch m_pending;
    // Where each column of the journal's Trades table takes its value from: a parameter of the
    // insert (1 to 13), or 0 for a column the import leaves empty. Empty when the table can turn a
    // value into something else (a default, a trigger, a column that converts): then the history
    // reads each row back as stored.
    QList<int> m_digestSources;
    // (Julian day, account) -> IdNoDays: the journal's days (the first of a date and account) and
    // the import's own
    QHash<QPair<qint64, qint64>, qint64> m_days;
    QHash<qint64, double> m_dayResults; // IdNoDays -> results not yet added to SumTrades
    QList<qint64> m_dayOrder;           // the days of m_dayResults, in the order they came up
    QHash<QString, std::optional<ImportMarket>> m_markets;
    // ASCII text bound, one buffer per parameter number; only ever used by one thread at a time
    QList<QByteArray> m_narrowed;
};

} // namespace tj
