/*
 * Carries out the import-history commands on a journal folder. runImportHistory lists imports as
 * an aligned text table or as JSON. runUndoImport first plans removing an import's trades and
 * days, then applies the plan. runWatch imports each settled file in a folder until SIGINT or
 * SIGTERM. Each command opens the existing journal itself and writes to the given out/err streams;
 * bad arguments return kExitUsage and journal failures return kExitJournalError. The watch runs
 * inside a QEventLoop: the watcher's fileSettled signal drives importWatchedFile, while a timer
 * polls the flag the signal handler sets.
 */
#include "commands/import_history_commands.h"

#include "commands/journal_commands.h"
#include "importers/export_folder_watcher.h"
#include "importers/import_formats.h"
#include "importers/watched_import.h"
#include "store/import_history.h"
#include "store/import_undo.h"
#include "store/journal_database.h"
#include "store/lookup_repositories.h"
#include "store/startup_maintenance.h"

#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QTextStream>
#include <QTimer>

#include <algorithm>
#include <csignal>

namespace tj {

namespace {

// volatile std::sig_atomic_t is the type a signal handler may write portably. requestStop sets the
// flag, and runWatch's timer reads it.
volatile std::sig_atomic_t g_stopRequested = 0;

// Has C linkage so it can be passed to std::signal. It does nothing but raise the flag, because
// little else is allowed inside a signal handler.
extern "C" void requestStop(int)
{
    g_stopRequested = 1;
}

// Formats to minute precision in the C locale, so the output does not depend on the user's locale;
// an invalid time gives an empty string.
QString shortStamp(const QDateTime &time)
{
    return time.isValid() ? QLocale::c().toString(time, QStringLiteral("yyyy-MM-dd HH:mm")) : QString();
}

// Gives one JSON object per entry with ISO dates. undoneAt is JSON null, not an empty string, when
// the import has not been undone.
QJsonObject jsonOf(const ImportHistoryEntry &entry)
{
    return QJsonObject{
        {QStringLiteral("id"), entry.importId},
        {QStringLiteral("startedAt"), entry.startedAt.toString(Qt::ISODate)},
        {QStringLiteral("file"), entry.filePath},
        {QStringLiteral("fileHash"), entry.fileHash},
        {QStringLiteral("format"), entry.format},
        {QStringLiteral("accounts"), entry.accounts},
        {QStringLiteral("origin"), entry.origin},
        {QStringLiteral("tradesFiled"), entry.tradesFiled},
        {QStringLiteral("daysCreated"), entry.daysCreated},
        {QStringLiteral("duplicatesSkipped"), entry.duplicatesSkipped},
        {QStringLiteral("rowsSkipped"), entry.rowsSkipped},
        {QStringLiteral("outcome"), entry.outcome},
        {QStringLiteral("message"), entry.message},
        {QStringLiteral("undoneAt"),
         entry.undone() ? QJsonValue(entry.undoneAt.toString(Qt::ISODate)) : QJsonValue()},
    };
}

// The outcome as the list shows it: "Completed", "Completed, undone 2026-12-17 09:20".
QString outcomeShown(const ImportHistoryEntry &entry)
{
    return entry.undone() ? entry.outcome + QStringLiteral(", undone ") + shortStamp(entry.undoneAt)
                          : entry.outcome;
}

// Works in two passes: first each column's width is the longest cell in that column over all rows,
// the header included; then every cell but the last is padded to that width plus 2. With "Id" and
// "12" in a column, each becomes 4 characters wide. The last cell is left unpadded, so lines carry
// no trailing spaces.
void printTable(const QList<QStringList> &rows, QTextStream &out)
{
    QList<int> widths;
    for (const QStringList &row : rows) {
        for (int column = 0; column < row.size(); ++column) {
            // Rows may have different lengths; widths grows whenever a row has more columns than
            // any row before it.
            if (widths.size() <= column)
                widths.append(0);
            widths[column] = std::max(widths[column], int(row.at(column).size()));
        }
    }
    for (const QStringList &row : rows) {
        QString line;
        for (int column = 0; column < row.size(); ++column)
            line += column + 1 < row.size() ? row.at(column).leftJustified(widths.at(column) + 2)
                                            : row.at(column);
        out << line << '\n';
    }
}

// True only when the journal lists an account with this id that is active. A failure to list keeps
// the repository's error. An inactive or unknown id gets its own message.
bool checkActiveAccount(JournalDatabase &journal, qint64 id, QString *error)
{
    QVector<Account> accounts;
    if (!AccountRepository(journal.connection()).list(&accounts, error))
        return false;
    const bool active = std::any_of(accounts.cbegin(), accounts.cend(), [id](const Account &account) {
        return account.idNoAccount == id && account.isActive;
    });
    if (!active)
        *error = QStringLiteral("--account %1 is not an active account of this journal").arg(id);
    return active;
}

} // namespace

int runImportHistory(const QString &journalFolder, const QString &format, QTextStream &out, QTextStream &err)
{
    // The format is checked before the journal is opened. "json" gives JSON, "text" or empty gives
    // the table, and anything else returns kExitUsage.
    const bool json = format == QLatin1String("json");
    if (!json && !format.isEmpty() && format != QLatin1String("text")) {
        err << "--imports prints text or json, not " << format << Qt::endl;
        return kExitUsage;
    }
    JournalDatabase journal(journalFilePath(journalFolder));
    QString error;
    QList<ImportHistoryEntry> entries;
    // The database object is built from the path first; openExistingJournal then opens it. A
    // failure there or in the listing is reported as a journal error.
    if (!openExistingJournal(journalFolder, &journal, &error) ||
        !ImportHistory(journal.connection()).list(&entries, &error)) {
        err << error << Qt::endl;
        return kExitJournalError;
    }
    if (json) {
        QJsonArray array;
        for (const ImportHistoryEntry &entry : std::as_const(entries))
            array.append(jsonOf(entry));
        // JSON is printed even when there are no entries (an empty array); only the text form
        // prints "No imports yet."
        out << QJsonDocument(array).toJson(QJsonDocument::Indented);
        return kExitOk;
    }
    if (entries.isEmpty()) {
        out << "No imports yet." << Qt::endl;
        return kExitOk;
    }
    // Rows follow the order ImportHistory::list returns. This header row also feeds the column
    // widths in printTable.
    QList<QStringList> rows{{QStringLiteral("Id"), QStringLiteral("Started"), QStringLiteral("File"),
                             QStringLiteral("Format"), QStringLiteral("From"), QStringLiteral("Accounts"),
                             QStringLiteral("Trades"), QStringLiteral("Days"), QStringLiteral("Duplicates"),
                             QStringLiteral("Skipped"), QStringLiteral("Outcome")}};
    for (const ImportHistoryEntry &entry : std::as_const(entries))
        rows.append({QString::number(entry.importId), shortStamp(entry.startedAt), entry.fileName(),
                     entry.format, entry.origin, entry.accounts, QString::number(entry.tradesFiled),
                     QString::number(entry.daysCreated), QString::number(entry.duplicatesSkipped),
                     QString::number(entry.rowsSkipped), outcomeShown(entry)});
    printTable(rows, out);
    // The rows end with '\n', not Qt::endl, so the stream is flushed once here.
    out.flush();
    return kExitOk;
}

int runUndoImport(const QString &journalFolder, const QString &importId, bool removeEdited, QTextStream &out,
                  QTextStream &err)
{
    bool ok = false;
    const qint64 id = importId.toLongLong(&ok);
    // Only a positive integer is accepted: "0", "-2" or "abc" give kExitUsage before the journal
    // is touched.
    if (!ok || id <= 0) {
        err << "--undo-import needs an import id (see --imports), not " << importId << Qt::endl;
        return kExitUsage;
    }
    JournalDatabase journal(journalFilePath(journalFolder));
    QString error;
    ImportUndoPlan plan;
    ImportUndo undo(journal);
    // The plan is made before anything changes, so the check for edited trades below can still
    // stop the whole undo.
    if (!openExistingJournal(journalFolder, &journal, &error) || !undo.plan(id, &plan, &error)) {
        err << error << Qt::endl;
        return kExitJournalError;
    }
    // Without --yes, an import whose trades were edited since is refused as a whole: the list is
    // printed and nothing is removed.
    if (!plan.editedTrades.isEmpty() && !removeEdited) {
        err << plan.editedList() << '\n'
            << "Nothing was undone. Add --yes to remove these trades too." << Qt::endl;
        return kExitJournalError;
    }
    // The counts come from the plan before it is applied and are reported only if applying
    // succeeds.
    const int trades = plan.tradesRemoved(removeEdited);
    const int daysRemoved = plan.daysRemoved(removeEdited);
    if (!undo.apply(plan, removeEdited, &error)) {
        err << error << Qt::endl;
        return kExitJournalError;
    }
    out << "Import " << id << " undone: " << trades << (trades == 1 ? " trade" : " trades") << " and "
        << daysRemoved << (daysRemoved == 1 ? " day" : " days") << " removed";
    // Days the import created but that were not removed are reported as kept; e.g. 5 created and 3
    // removed prints ", 2 days it created kept".
    if (const int kept = int(plan.createdDays.size()) - daysRemoved; kept > 0)
        out << ", " << kept << (kept == 1 ? " day it created kept" : " days it created kept");
    out << '.' << Qt::endl;
    return kExitOk;
}

int runWatch(const QString &journalFolder, const WatchRequest &request, QTextStream &out, QTextStream &err)
{
    // The folder and format are checked before the journal is opened. An empty format id is
    // allowed and means each file's header decides.
    if (!QFileInfo(request.folder).isDir()) {
        err << "There is no folder " << QDir::toNativeSeparators(request.folder) << Qt::endl;
        return kExitUsage;
    }
    if (!request.formatId.isEmpty() && !findImportFormat(request.formatId)) {
        err << "Unknown import format: " << request.formatId << Qt::endl;
        return kExitUsage;
    }
    JournalDatabase journal(journalFilePath(journalFolder));
    QString error;
    if (!openExistingJournal(journalFolder, &journal, &error) ||
        !StartupMaintenance(journal).restructureDays(&error)) {
        err << error << Qt::endl;
        return kExitJournalError;
    }
    // An account given with --watch must be an active account of this journal, otherwise the
    // command returns kExitUsage.
    if (request.accountId && !checkActiveAccount(journal, *request.accountId, &error)) {
        err << error << Qt::endl;
        return kExitUsage;
    }
    WatchedFolder folder;
    folder.folder = QDir(request.folder).absolutePath();
    folder.formatId = request.formatId;
    // Without --account, the folder takes its accounts from each file.
    folder.idNoAccount = request.accountId.value_or(WatchedFolder::kAccountsFromFile);
    // watchedSince is also passed to the watcher, so only exports saved from now on are imported.
    folder.watchedSince = QDateTime::currentDateTime();
    // The unattended-import settings are read once, so changes made to them while the watch runs
    // are not seen.
    const UnattendedImportSettings settings = UnattendedImportSettings::read(journalFolder);

    ExportFolderWatcher watcher;
    QEventLoop loop;
    QObject::connect(
        &watcher, &ExportFolderWatcher::fileSettled, &loop, [&](const QString &, const QString &file) {
            // Runs on the loop's thread for each settled file. A file with the same bytes as
            // before prints nothing; an imported file goes to out; any other outcome goes to err.
            // Each line is prefixed with the time as HH:mm:ss.
            const WatchedImportOutcome outcome = importWatchedFile(journal, folder, file, settings);
            if (outcome.kind == WatchedImportOutcome::Kind::SameBytes)
                return;
            QTextStream &stream = outcome.kind == WatchedImportOutcome::Kind::Imported ? out : err;
            stream << QLocale::c().toString(QTime::currentTime(), QStringLiteral("HH:mm:ss")) << ' '
                   << outcome.notice;
            // The import id is added only when the outcome carries a positive one.
            if (outcome.result.importId > 0)
                stream << " (import " << outcome.result.importId << ')';
            stream << Qt::endl;
        });
    // A signal only raises a flag: the file in progress is imported to its end, then the loop ends.
    g_stopRequested = 0;
    std::signal(SIGINT, requestStop);
    std::signal(SIGTERM, requestStop);
    QTimer stopCheck;
    // The flag is polled every 100 ms from the loop. An import runs inside a fileSettled handler
    // on this same thread, so the check only runs between files.
    QObject::connect(&stopCheck, &QTimer::timeout, &loop, [&loop] {
        if (g_stopRequested)
            loop.quit();
    });
    stopCheck.start(100);
    // Watching starts after every connection is made, so the first settled file already reaches
    // the handler.
    watcher.watch(folder.folder, folder.watchedSince);
    out << "Watching " << QDir::toNativeSeparators(folder.folder) << " for exports; stop with Ctrl+C."
        << Qt::endl;
    loop.exec();
    // The default handlers are restored, so a later SIGINT or SIGTERM ends the process as usual.
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGTERM, SIG_DFL);
    out << "Stopped watching " << QDir::toNativeSeparators(folder.folder) << '.' << Qt::endl;
    return kExitOk;
}

} // namespace tj
