#pragma once

#include <QDate>
#include <QHash>
#include <QSqlQuery>
#include <QString>

#include <optional>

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

// Writes the days and trades of one import. Everything between begin() and finish() is one
// transaction, committed by finish() however the import ended, so a stopped import keeps its
// earlier rows and a crash leaves the journal as it was. Days are cached by date and account and
// markets by tick id; the statements are prepared once.
class ImportWriter
{
public:
    explicit ImportWriter(JournalDatabase &database);
    ~ImportWriter(); // commits a transaction that is still open
    ImportWriter(const ImportWriter &) = delete;
    ImportWriter &operator=(const ImportWriter &) = delete;

    bool begin(QString *error);
    bool finish(QString *error);
    bool isActive() const { return m_active; }

    // Sets *tickSize to the TickSize of the first Markets row with this TickId, or to nothing when
    // there is none.
    bool lookupMarketTickSize(const QString &tickId, std::optional<double> *tickSize, QString *error);

    // The first day of this date and account, or a new one (Description written out in words,
    // SumTrades 0).
    bool findOrCreateImportDay(const QDate &date, qint64 accountId, qint64 *idNoDays, QString *error);

    // Inserts the trade under the day and adds its SumTotal to the day's SumTrades.
    bool appendImportedTrade(qint64 idNoDays, const ImportedTrade &trade, QString *error);

    // findOrCreateImportDay and appendImportedTrade as one unit: on a database error nothing of the
    // row stays (no empty new day, no trade without its day total).
    bool writeTrade(const QDate &date, qint64 accountId, const ImportedTrade &trade, QString *error);

    int tradesWritten() const { return m_tradesWritten; }

private:
    bool prepare(QSqlQuery &query, const QString &statement, QString *error);
    bool exec(QSqlQuery &query, QString *error);

    JournalDatabase &m_database;
    bool m_active = false;
    bool m_prepared = false;
    int m_tradesWritten = 0;
    QSqlQuery m_findDay;
    QSqlQuery m_insertDay;
    QSqlQuery m_insertTrade;
    QSqlQuery m_addToDay;
    QSqlQuery m_findMarket;
    QSqlQuery m_savepoint;
    QSqlQuery m_release;
    QSqlQuery m_rollbackTo;
    QHash<QString, qint64> m_days; // "yyyy-mm-dd/account" -> IdNoDays
    QHash<QString, std::optional<double>> m_markets;
};

} // namespace tj
