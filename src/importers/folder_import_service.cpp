/*
 * Runs the journal's watched folders while the program is open: the watcher reports each file that
 * has settled, enqueue queues it once, and importPending drains the queue in order through
 * importWatchedFile. Each file's outcome is announced with imported or failed, and journalChanged
 * is announced once per drain if any trades were filed. While the mayImportNow callback refuses,
 * the queue is kept and a 500 ms timer retries. reload and setSettleTime both build the watches
 * from m_folders, so nothing is watched or imported until reload has filled it.
 */
#include "importers/folder_import_service.h"

#include "store/journal_database.h"

#include <QDir>

namespace tj {

FolderImportService::FolderImportService(JournalDatabase &database, QString homePath, QObject *parent)
    : QObject(parent), m_database(database), m_homePath(std::move(homePath)),
      m_watcher(std::make_unique<ExportFolderWatcher>())
{
    connect(m_watcher.get(), &ExportFolderWatcher::fileSettled, this, &FolderImportService::enqueue);
    // The timer repeats every 500 ms while importing is held back, and importPending stops it once
    // it runs.
    m_retry.setInterval(500);
    connect(&m_retry, &QTimer::timeout, this, &FolderImportService::importPending);
}

void FolderImportService::setSettleTime(std::chrono::milliseconds settleTime)
{
    // Replacing the watcher drops the old one together with its connection and watches, so both
    // are set up again on the new one, each from the folder's watchedSince.
    m_watcher = std::make_unique<ExportFolderWatcher>(settleTime);
    connect(m_watcher.get(), &ExportFolderWatcher::fileSettled, this, &FolderImportService::enqueue);
    for (const WatchedFolder &folder : std::as_const(m_folders))
        m_watcher->watch(folder.folder, folder.watchedSince);
}

bool FolderImportService::reload(QString *error)
{
    // Everything is unwatched before the list is read, so a failed read leaves no folder watched
    // and m_folders empty. Files still queued from then on are skipped.
    m_watcher->unwatchAll();
    m_folders.clear();
    if (!WatchedFolderRepository(m_database.connection()).list(&m_folders, error))
        return false;
    for (const WatchedFolder &folder : std::as_const(m_folders))
        m_watcher->watch(folder.folder, folder.watchedSince);
    return true;
}

void FolderImportService::stop()
{
    m_watcher->unwatchAll();
    // Files that have settled but have not been imported yet are dropped, not kept for later.
    m_pending.clear();
    m_retry.stop();
}

void FolderImportService::enqueue(const QString &folder, const QString &file)
{
    const QPair<QString, QString> entry(folder, file);
    // A file that settles again before it is imported keeps its first place in the queue.
    if (!m_pending.contains(entry))
        m_pending.append(entry);
    importPending();
}

void FolderImportService::importPending()
{
    // With no callback set, imports always run at once.
    if (m_mayImportNow && !m_mayImportNow()) {
        m_retry.start();
        return;
    }
    m_retry.stop();
    // The settings are read once per drain, so every file in one pass is imported with the same
    // settings.
    const UnattendedImportSettings settings = UnattendedImportSettings::read(m_homePath);
    bool filed = false;
    while (!m_pending.isEmpty()) {
        const auto [folderPath, file] = m_pending.takeFirst();
        // A queued file is imported only if its folder is still in m_folders, matched against the
        // cleaned form of each watched path. A folder removed by reload after the file settled
        // drops the file.
        const auto folder = std::find_if(m_folders.cbegin(), m_folders.cend(),
                                         [&path = folderPath](const WatchedFolder &watched) {
                                             return QDir::cleanPath(watched.folder) == path;
                                         });
        if (folder == m_folders.cend())
            continue; // no longer watched
        const WatchedImportOutcome outcome = importWatchedFile(m_database, *folder, file, settings);
        switch (outcome.kind) {
        case WatchedImportOutcome::Kind::SameBytes:
            break;
        case WatchedImportOutcome::Kind::Imported:
            // SameBytes emits nothing. journalChanged waits until the queue is empty and fires
            // only if some import filed at least one trade.
            filed = filed || outcome.result.counts.tradesFiled > 0;
            emit imported(outcome.notice);
            break;
        case WatchedImportOutcome::Kind::Failed:
            emit failed(outcome.notice);
            break;
        }
    }
    if (filed)
        emit journalChanged();
}

} // namespace tj
