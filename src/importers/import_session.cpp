#include "importers/import_session.h"

#include "core/work_reporter.h"
#include "store/journal_database.h"

namespace tj {

qint64 importAccountId(const QStringList &selectedAccounts)
{
    if (selectedAccounts.isEmpty())
        return 0;
    bool ok = false;
    const qint64 id = selectedAccounts.first().trimmed().toLongLong(&ok, 10);
    return ok ? id : 0;
}

ImportSession::ImportSession(JournalDatabase &database, const QStringList &selectedAccounts,
                             WorkReporter &reporter)
    : m_reporter(reporter), m_database(database), m_writer(database),
      m_accountId(tj::importAccountId(selectedAccounts))
{
}

bool ImportSession::start(QString *error)
{
    return m_database.backupJournal(QStringLiteral("import"), error) && m_writer.begin(error);
}

void ImportSession::setUpProgress(int lineCount)
{
    m_progressMaximum = lineCount;
    m_progress = 0;
    m_reporter.setProgressRange(0, lineCount);
    m_reporter.setProgress(0);
}

void ImportSession::advanceProgress()
{
    m_reporter.setProgress(++m_progress);
}

ImportSession::TickSizeLookup ImportSession::lookupMarketTickSize(const QString &tickId,
                                                                  const QString &question, double *tickSize,
                                                                  QString *error)
{
    std::optional<double> found;
    if (!m_writer.lookupMarketTickSize(tickId, &found, error))
        return TickSizeLookup::Failed;
    if (found) {
        *tickSize = *found;
        return TickSizeLookup::Found;
    }
    *tickSize = 0.0;
    if (m_missingMarketAnswer == MissingMarketAnswer::NotAsked)
        m_missingMarketAnswer =
            m_reporter.askOkCancel(question) ? MissingMarketAnswer::Ok : MissingMarketAnswer::Cancel;
    return m_missingMarketAnswer == MissingMarketAnswer::Ok ? TickSizeLookup::MissingGoOn
                                                            : TickSizeLookup::Cancelled;
}

bool ImportSession::appendImportedTrade(const QDate &date, const ImportedTrade &trade, QString *error)
{
    return m_writer.writeTrade(date, m_accountId, trade, error);
}

ImportResult ImportSession::finishImport(ImportOutcome outcome, const QString &error)
{
    ImportResult result;
    result.outcome = outcome;
    result.error = error;
    QString commitError;
    if (!m_writer.finish(&commitError)) {
        result.outcome = ImportOutcome::Failed;
        result.error = commitError;
    }
    result.tradesImported = m_writer.tradesWritten();
    m_reporter.setProgress(m_progressMaximum);
    return result;
}

} // namespace tj
