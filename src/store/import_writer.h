#pragma once

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>

#include <optional>

struct sqlite3;
struct sqlite3_stmt;

namespace tj {

class JournalDatabase;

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
    bool longOrShort = true; // true = long
};

// What an import needs of a market: its tick size and its round-trip cost per contract (0 when
// the market has none).
struct ImportMarket
{
    double tickSize = 0.0;
    double cost = 0.0;
    bool operator==(const ImportMarket &) const = default;
};

// Writes the days and trades of one import. Everything between begin() and finish() is one
// transaction, committed by finish() however the import ended, so a stopped import keeps its
// earlier rows and a crash leaves the journal as it was. A full disk or an I/O error can make
// SQLite roll the whole transaction back, or make the commit fail: then nothing of the import is
// filed, and finish() fails with a message that says so and names the cause. Days are cached by date and
// account and markets by tick id; the statements are prepared once and run on SQLite directly (Qt's binding
// costs more than the statements themselves at 100,000 rows).
class ImportWriter
{
public:
    explicit ImportWriter(JournalDatabase &database);
    ~ImportWriter(); // commits a transaction that is still open
    ImportWriter(const ImportWriter &) = delete;
    ImportWriter &operator=(const ImportWriter &) = delete;

    bool begin(QString *error);
    bool finish(QString *error);
    // True once SQLite has rolled the import's transaction back on its own.
    bool rolledBack() const { return m_rolledBack; }
    bool isActive() const { return m_active; }

    // Sets *market to the TickSize and Cost of the first Markets row with this TickId, or to nothing
    // when there is none.
    bool lookupMarket(const QString &tickId, std::optional<ImportMarket> *market, QString *error);

    // The first day of this date and account, or a new one (Description written out in words,
    // SumTrades 0).
    bool findOrCreateImportDay(const QDate &date, qint64 accountId, qint64 *idNoDays, QString *error);

    // Inserts the trade under the day and adds its SumTotal to the day's SumTrades.
    bool appendImportedTrade(qint64 idNoDays, const ImportedTrade &trade, QString *error);

    // findOrCreateImportDay and appendImportedTrade as one unit: on a database error nothing of the
    // row stays (no empty new day, no trade without its day total).
    bool writeTrade(const QDate &date, qint64 accountId, const ImportedTrade &trade, QString *error);

    struct DatedTrade
    {
        QDate date;
        ImportedTrade trade;
    };
    // The trades in their order, each under the day of its date, and each day's SumTrades grown by
    // the results of its trades (one update per day). All of it or, on a database error, nothing.
    bool writeTrades(const QList<DatedTrade> &trades, qint64 accountId, QString *error);

    int tradesWritten() const { return m_tradesWritten; }

private:
    bool prepare(sqlite3_stmt **statement, const char *sql, QString *error);
    bool step(sqlite3_stmt *statement, bool *row, QString *error);
    bool run(sqlite3_stmt *statement, QString *error);
    bool insertTrade(qint64 idNoDays, const ImportedTrade &trade, QString *error);
    bool addToDayTotal(qint64 idNoDays, double result, QString *error);
    void finalizeAll();

    JournalDatabase &m_database;
    bool m_active = false;
    bool m_rolledBack = false;
    int m_failureCode = 0; // SQLite's code and text of the last failed statement
    QString m_failureText;
    int m_tradesWritten = 0;
    sqlite3 *m_handle = nullptr;
    sqlite3_stmt *m_findDay = nullptr;
    sqlite3_stmt *m_insertDay = nullptr;
    sqlite3_stmt *m_insertTrade = nullptr;
    sqlite3_stmt *m_addToDay = nullptr;
    sqlite3_stmt *m_findMarket = nullptr;
    sqlite3_stmt *m_savepoint = nullptr;
    sqlite3_stmt *m_release = nullptr;
    sqlite3_stmt *m_rollbackTo = nullptr;
    QHash<QPair<qint64, qint64>, qint64> m_days; // (Julian day, account) -> IdNoDays
    QHash<QString, std::optional<ImportMarket>> m_markets;
};

} // namespace tj
