#include "importers/import_session.h"

#include "core/work_reporter.h"
#include "store/import_duplicates.h"
#include "store/journal_database.h"

#include <QSet>

#include <algorithm>

namespace tj {

QString ImportCounts::text() const
{
    return QStringLiteral("Trades filed: %1, days created: %2, duplicates skipped: %3, rows skipped with a "
                          "warning: %4")
        .arg(tradesFiled)
        .arg(daysCreated)
        .arg(duplicatesSkipped)
        .arg(rowsSkipped);
}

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

ImportSession::MarketLookup ImportSession::lookupMarket(const QString &tickId, const QString &question,
                                                        std::optional<ImportMarket> *market, QString *error)
{
    if (!m_writer.lookupMarket(tickId, market, error))
        return MarketLookup::Failed;
    if (*market)
        return MarketLookup::Found;
    if (m_missingMarketAnswer == MissingMarketAnswer::NotAsked)
        m_missingMarketAnswer =
            m_reporter.askOkCancel(question) ? MissingMarketAnswer::Ok : MissingMarketAnswer::Cancel;
    return m_missingMarketAnswer == MissingMarketAnswer::Ok ? MarketLookup::MissingGoOn
                                                            : MarketLookup::Cancelled;
}

bool ImportSession::findMarket(const QString &tickId, std::optional<ImportMarket> *market, QString *error)
{
    return m_writer.lookupMarket(tickId, market, error);
}

void ImportSession::queueTrade(const QDate &date, const ImportedTrade &trade)
{
    m_queued.append({date, trade});
}

void ImportSession::skipRow(const QString &warning)
{
    m_reporter.warning(warning);
    ++m_counts.rowsSkipped;
}

QString ImportSession::databaseFailure(const QString &error)
{
    return QStringLiteral("The import stopped on a database error: ") + error;
}

bool ImportSession::fileQueuedTrades(ImportResult *ended)
{
    if (m_queued.isEmpty())
        return true;
    const auto [first, last] = std::minmax_element(
        m_queued.cbegin(), m_queued.cend(),
        [](const ImportWriter::DatedTrade &a, const ImportWriter::DatedTrade &b) { return a.date < b.date; });
    StoredTradeIndex stored;
    QString error;
    if (!stored.load(m_database, m_accountId, first->date, last->date, &error)) {
        *ended = finishImport(ImportOutcome::Failed, databaseFailure(error));
        return false;
    }

    QList<bool> alreadyStored(m_queued.size(), false);
    int duplicates = 0;
    for (qsizetype i = 0; i < m_queued.size(); ++i) {
        if (stored.claim(m_queued.at(i).date, m_queued.at(i).trade)) {
            alreadyStored[i] = true;
            ++duplicates;
        }
    }
    bool skipDuplicates = false;
    if (duplicates > 0) {
        const QString question =
            QStringLiteral("%1 of the %2 trades in this file are already in the journal. Skip them?")
                .arg(duplicates)
                .arg(m_queued.size());
        switch (m_reporter.askYesNoCancel(question)) {
        case YesNoCancel::Yes:
            skipDuplicates = true;
            break;
        case YesNoCancel::No:
            break;
        case YesNoCancel::Cancel:
            m_queued.clear();
            *ended = finishImport(ImportOutcome::Cancelled);
            return false;
        }
    }

    QList<ImportWriter::DatedTrade> filed;
    filed.reserve(m_queued.size());
    QSet<qint64> newDays;
    for (qsizetype i = 0; i < m_queued.size(); ++i) {
        if (skipDuplicates && alreadyStored.at(i)) {
            ++m_counts.duplicatesSkipped;
            continue;
        }
        filed.append(m_queued.at(i));
        if (!stored.hasDay(m_queued.at(i).date))
            newDays.insert(m_queued.at(i).date.toJulianDay());
    }
    m_queued.clear();
    if (!m_writer.writeTrades(filed, m_accountId, &error)) {
        *ended = finishImport(ImportOutcome::Failed, databaseFailure(error));
        return false;
    }
    m_counts.daysCreated += int(newDays.size());
    return true;
}

ImportResult ImportSession::stop(const QString &message)
{
    ImportResult ended;
    if (!fileQueuedTrades(&ended))
        return ended;
    m_reporter.warning(message);
    return finishImport(ImportOutcome::Stopped);
}

ImportResult ImportSession::cancel()
{
    ImportResult ended;
    if (!fileQueuedTrades(&ended))
        return ended;
    return finishImport(ImportOutcome::Cancelled);
}

ImportResult ImportSession::fail(const QString &error)
{
    ImportResult ended;
    if (!fileQueuedTrades(&ended))
        return ended;
    return finishImport(ImportOutcome::Failed, error);
}

ImportResult ImportSession::complete(const QString &message)
{
    ImportResult ended;
    if (!fileQueuedTrades(&ended))
        return ended;
    ImportResult result = finishImport(ImportOutcome::Completed);
    if (result.completed())
        m_reporter.information(message + u'\n' + result.counts.text());
    return result;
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
    m_counts.tradesFiled = m_writer.tradesWritten();
    result.counts = m_counts;
    m_reporter.setProgress(m_progressMaximum);
    return result;
}

} // namespace tj
