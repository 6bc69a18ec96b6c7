/*
 * Imports one file from a watched folder with no one to answer. It hashes the file and returns at
 * once when the import history already holds that hash. It then takes the folder's format, or one
 * recognised from the file, and records a failed history entry when neither gives one. Otherwise
 * it fills an ImportRequest from the folder and the stored settings and hands it to runImport with
 * a reporter that answers Yes. The notice is built from the run's counts and the history entry the
 * run left.
 */
#include "importers/watched_import.h"

#include "core/app_settings.h"
#include "core/work_reporter.h"
#include "importers/import_formats.h"
#include "store/import_history.h"
#include "store/journal_database.h"

#include <QFileInfo>

namespace tj {

namespace {

// Answers as the trader would want while trading: duplicates skipped, nothing else agreed to.
class UnattendedReporter : public SilentReporter
{
public:
    // Every three-way question gets Yes; questions not overridden here keep SilentReporter's
    // answers.
    YesNoCancel askYesNoCancel(const QString &) override { return YesNoCancel::Yes; }
};

QString failedNotice(const QString &fileName, const QString &reason)
{
    return QStringLiteral("%1 could not be imported: %2").arg(fileName, reason);
}

} // namespace

// Each setting is read from the journal folder on its own, replacing the struct's defaults.
UnattendedImportSettings UnattendedImportSettings::read(const QString &homePath)
{
    UnattendedImportSettings settings;
    settings.nt8DateFormat = readNt8DateFormat(homePath);
    settings.tradingDayStart = readTradingDayStart(homePath);
    settings.oneTradePerRow = readOneTradePerRow(homePath);
    return settings;
}

WatchedImportOutcome importWatchedFile(JournalDatabase &database, const WatchedFolder &folder,
                                       const QString &filePath, const UnattendedImportSettings &settings)
{
    WatchedImportOutcome outcome;
    const QString fileName = QFileInfo(filePath).fileName();
    QString error;
    QString hash = fileContentHash(filePath, &error);
    bool seen = false;
    // A hash the history could not be asked about is cleared, so nothing is recorded under it.
    if (!hash.isEmpty() && !ImportHistory(database.connection()).holdsFileHash(hash, &seen, &error))
        hash.clear();
    // The same bytes leave the result and notice empty, and nothing is written to the history.
    if (seen) {
        outcome.kind = WatchedImportOutcome::Kind::SameBytes;
        return outcome;
    }

    ImportRequest request;
    request.file = filePath;
    request.origin = ImportOrigin::WatchedFolder;
    // An empty formatId means the format is recognised from the file, and recogniseImportFormat's
    // error explains a null result; a named id that is unknown replaces that error text below.
    request.format = folder.formatId.isEmpty() ? recogniseImportFormat(filePath, &error)
                                               : findImportFormat(folder.formatId);
    if (!request.format) {
        if (!folder.formatId.isEmpty())
            error = QStringLiteral("Unknown import format: %1").arg(folder.formatId);
        // Recorded so the trader finds it in the history, as every other failure.
        ImportHistoryEntry entry;
        entry.startedAt = QDateTime::currentDateTime();
        entry.filePath = filePath;
        entry.fileHash = hash;
        // The folder's id is stored as given, so it is empty when recognition failed.
        entry.format = folder.formatId;
        entry.origin = importOriginText(ImportOrigin::WatchedFolder);
        entry.outcome = QStringLiteral("Failed");
        entry.message = error;
        QString recordError;
        // recordError is not looked at: the failure is returned whatever the history write does,
        // and importId is whatever record left in the entry.
        ImportHistory(database.connection()).record(&entry, &recordError);
        outcome.result.error = error;
        outcome.result.importId = entry.importId;
        outcome.notice = failedNotice(fileName, error);
        return outcome;
    }
    if (folder.accountsFromFile()) {
        request.accountsFromFile = true;
    } else {
        // Without accounts from the file, the folder's one account id, as text, is the only
        // account selected.
        request.selectedAccounts = {QString::number(folder.idNoAccount)};
    }
    request.dateFormat = settings.nt8DateFormat;
    request.tradingDayStart = settings.tradingDayStart;
    request.oneTradePerRow = settings.oneTradePerRow;
    // With no questions allowed and missing markets skipped, runImport never waits on a person;
    // rows of markets the journal lacks are left out.
    request.canAsk = false;
    request.missingMarket = MissingMarketRule::Skip;

    UnattendedReporter reporter;
    outcome.result = runImport(database, request, reporter);
    // Failed and Cancelled keep kind at its default, Failed; a cancel without an error text is
    // called "cancelled".
    if (outcome.result.outcome == ImportOutcome::Failed ||
        outcome.result.outcome == ImportOutcome::Cancelled) {
        outcome.notice = failedNotice(fileName, outcome.result.error.isEmpty() ? QStringLiteral("cancelled")
                                                                               : outcome.result.error);
        return outcome;
    }
    outcome.kind = WatchedImportOutcome::Kind::Imported;
    ImportHistoryEntry entry;
    // The history entry supplies the accounts and the message; the lookup's error is ignored, so a
    // failed lookup leaves them as default-constructed.
    ImportHistory(database.connection()).find(outcome.result.importId, &entry, &error);
    const ImportCounts &counts = outcome.result.counts;
    // Example: 5 filed gives "Imported 5 trades from Performance.csv into …", 1 gives "trade"; 0
    // filed gives "Nothing new in Performance.csv (3 duplicates skipped)".
    if (counts.tradesFiled > 0)
        outcome.notice =
            QStringLiteral("Imported %1 %2 from %3 into %4")
                .arg(counts.tradesFiled)
                .arg(counts.tradesFiled == 1 ? QStringLiteral("trade") : QStringLiteral("trades"), fileName,
                     entry.accounts);
    else
        outcome.notice = QStringLiteral("Nothing new in %1 (%2 duplicates skipped)")
                             .arg(fileName)
                             .arg(counts.duplicatesSkipped);
    // A stopped run still counts as Imported; only the first line of the history message is
    // appended.
    if (outcome.result.outcome == ImportOutcome::Stopped)
        outcome.notice += QStringLiteral("; the import stopped: %1").arg(entry.message.section(u'\n', 0, 0));
    return outcome;
}

} // namespace tj
