#pragma once

#include "store/import_writer.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace tj {

class JournalDatabase;
class WorkReporter;

enum class ImportOutcome
{
    Completed, // every row went through; the completion message has been shown
    Stopped,   // a row message stopped the import (already shown)
    Cancelled, // Cancel at the missing-market or the duplicates question
    Failed,    // the file could not be read, or a database error; ImportResult::error says why
};

// What an import did, for the trader: shown after the completion message and on the command line.
struct ImportCounts
{
    int tradesFiled = 0;
    int daysCreated = 0;
    int duplicatesSkipped = 0;
    int rowsSkipped = 0; // rows passed over with a warning

    // "Trades filed: 5, days created: 3, duplicates skipped: 0, rows skipped with a warning: 0"
    QString text() const;
};

struct ImportResult
{
    ImportOutcome outcome = ImportOutcome::Failed;
    QString error; // Failed only: the text for an error box, not yet shown to anyone
    ImportCounts counts;

    bool completed() const { return outcome == ImportOutcome::Completed; }
};

// The account under which an import files new days: the first entry of the account selection
// read as a decimal integer, 0 when the selection is empty (or the entry is no number).
qint64 importAccountId(const QStringList &selectedAccounts);

// The state of one import: its account, the missing-market answer, the progress, the trades read
// so far and the writer. The importers create one per run, read their rows into it with
// queueTrade(), and end it through stop(), cancel(), complete() or finishImport(). The trades
// read are filed together when the import ends (by a stop, Cancel at the missing-market question,
// or the last row), after the question about the trades the journal already holds.
class ImportSession
{
public:
    enum class MissingMarketAnswer
    {
        NotAsked,
        Ok,
        Cancel
    };
    enum class MarketLookup
    {
        Found,
        MissingGoOn,
        Cancelled,
        Failed
    };

    ImportSession(JournalDatabase &database, const QStringList &selectedAccounts, WorkReporter &reporter);

    qint64 importAccountId() const { return m_accountId; }
    WorkReporter &reporter() { return m_reporter; }

    // Backs the journal up ("import") and opens the import's transaction; a failed backup stops
    // the import before anything is written.
    bool start(QString *error);

    void setUpProgress(int lineCount);
    void advanceProgress();

    // Looks the market up; a missing one asks `question` once per import (OK goes on with no
    // market, Cancel ends the import). Failed carries the database error in *error.
    MarketLookup lookupMarket(const QString &tickId, const QString &question,
                              std::optional<ImportMarket> *market, QString *error);
    // The market without any question (an importer that takes the tick size from the file).
    bool findMarket(const QString &tickId, std::optional<ImportMarket> *market, QString *error);

    // A trade read from the file, to be filed when the import ends.
    void queueTrade(const QDate &date, const ImportedTrade &trade);
    // Passes a row over with a warning; the import goes on.
    void skipRow(const QString &warning);

    // Files the trades read, shows `message` and ends the import as Stopped; the rows before stay.
    ImportResult stop(const QString &message);
    // Files the trades read and ends the import as Cancelled (Cancel at the missing-market question).
    ImportResult cancel();
    // Files the trades read and ends the import as Failed with `error` (not shown yet).
    ImportResult fail(const QString &error);
    // "The import stopped on a database error: " + error
    static QString databaseFailure(const QString &error);
    // Files the trades read, then says `message` with the counts.
    ImportResult complete(const QString &message);
    // Commits what was written and puts the progress at its maximum. A commit error turns the
    // outcome into Failed. The caller rebuilds its day list afterwards.
    ImportResult finishImport(ImportOutcome outcome, const QString &error = QString());

private:
    // Asks about the trades the journal already holds, then writes the rest; false when the import
    // ended meanwhile (Cancel at the question, a database error), *ended then holding its result.
    bool fileQueuedTrades(ImportResult *ended);

    WorkReporter &m_reporter;
    JournalDatabase &m_database;
    ImportWriter m_writer;
    qint64 m_accountId;
    MissingMarketAnswer m_missingMarketAnswer = MissingMarketAnswer::NotAsked;
    int m_progressMaximum = 0;
    int m_progress = 0;
    QList<ImportWriter::DatedTrade> m_queued;
    ImportCounts m_counts;
};

} // namespace tj
