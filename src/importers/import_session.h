#pragma once

#include "store/import_writer.h"

#include <QDate>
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
    Cancelled, // Cancel at the missing-market question
    Failed,    // the file could not be read, or a database error; ImportResult::error says why
};

struct ImportResult
{
    ImportOutcome outcome = ImportOutcome::Failed;
    QString error; // Failed only: the text for an error box, not yet shown to anyone
    int tradesImported = 0;

    bool completed() const { return outcome == ImportOutcome::Completed; }
};

// The account under which an import files new days: the first entry of the account selection
// read as a decimal integer, 0 when the selection is empty (or the entry is no number).
qint64 importAccountId(const QStringList &selectedAccounts);

// The state of one import: its account, the missing-market answer, the progress and the writer.
// The importers create one per run; finishImport() ends it however the import ended.
class ImportSession
{
public:
    enum class MissingMarketAnswer
    {
        NotAsked,
        Ok,
        Cancel
    };
    enum class TickSizeLookup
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

    // Looks the market up; a missing one asks `question` once per import (OK goes on with
    // *tickSize = 0, Cancel ends the import). Failed carries the database error in *error.
    TickSizeLookup lookupMarketTickSize(const QString &tickId, const QString &question, double *tickSize,
                                        QString *error);

    // The day of this date under the import's account, the trade under it, its result added to the
    // day's SumTrades: all of the row or nothing of it.
    bool appendImportedTrade(const QDate &date, const ImportedTrade &trade, QString *error);

    // Commits what was written and puts the progress at its maximum. A commit error turns the
    // outcome into Failed. The caller rebuilds its day list afterwards.
    ImportResult finishImport(ImportOutcome outcome, const QString &error = QString());

private:
    WorkReporter &m_reporter;
    JournalDatabase &m_database;
    ImportWriter m_writer;
    qint64 m_accountId;
    MissingMarketAnswer m_missingMarketAnswer = MissingMarketAnswer::NotAsked;
    int m_progressMaximum = 0;
    int m_progress = 0;
};

} // namespace tj
