/*
 * Polls each watched folder on a timer and emits fileSettled once for a CSV or text file whose
 * size and modification time have stayed the same for the settle time. watch resets a folder's
 * table and lists it at once, so files already present are recorded before the timer runs. Each
 * pass of scanFolder replaces the table with the current listing, so a deleted file drops out and
 * a re-created one starts over. Signals go out only after the table is stored, because a connected
 * slot may unwatch folders.
 */
#include "importers/export_folder_watcher.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace tj {

namespace {

bool isExportFile(const QFileInfo &file)
{
    // Platforms and browsers write under a temporary name and rename at the end.
    const QString suffix = file.suffix().toLower();
    // Only visible regular files with a .csv or .txt suffix, in any case, qualify, and names
    // starting with "~$" are skipped. A file is therefore seen only once it carries its final
    // name.
    return file.isFile() && !file.isHidden() && !file.fileName().startsWith(QLatin1String("~$")) &&
           (suffix == QLatin1String("csv") || suffix == QLatin1String("txt"));
}

qint64 nowMs()
{
    return QDateTime::currentMSecsSinceEpoch();
}

} // namespace

ExportFolderWatcher::ExportFolderWatcher(std::chrono::milliseconds settleTime, QObject *parent)
    : QObject(parent), m_settleTime(settleTime)
{
    // Polls four times per settle time, but never more often than every 50 ms: a 2000 ms settle
    // gives 500 ms, and a 100 ms settle gives 50 ms.
    m_timer.setInterval(std::max<qint64>(50, m_settleTime.count() / 4));
    connect(&m_timer, &QTimer::timeout, this, &ExportFolderWatcher::scan);
}

void ExportFolderWatcher::watch(const QString &folder, const QDateTime &since)
{
    // The cleaned path is the key, so "a/b/" and "a/b" are one folder. Watching again clears the
    // known files, so they are judged anew against the new `since`.
    Folder &watched = m_folders[QDir::cleanPath(folder)];
    watched.since = since;
    watched.files.clear();
    scanFolder(QDir::cleanPath(folder), watched);
    if (!m_timer.isActive())
        m_timer.start();
}

void ExportFolderWatcher::unwatch(const QString &folder)
{
    // The timer stops with the last folder, and restarts only through watch.
    m_folders.remove(QDir::cleanPath(folder));
    if (m_folders.isEmpty())
        m_timer.stop();
}

void ExportFolderWatcher::unwatchAll()
{
    m_folders.clear();
    m_timer.stop();
}

void ExportFolderWatcher::scan()
{
    // A slot connected to fileSettled may unwatch folders: walk a copy of the keys.
    const QStringList paths = m_folders.keys();
    // Each key is looked up again and skipped once an earlier slot has removed it.
    for (const QString &path : paths) {
        auto folder = m_folders.find(path);
        if (folder != m_folders.end())
            scanFolder(path, *folder);
    }
}

void ExportFolderWatcher::scanFolder(const QString &path, Folder &folder)
{
    const qint64 now = nowMs();
    const QFileInfoList entries = QDir(path).entryInfoList(QDir::Files | QDir::NoDotAndDotDot);
    QHash<QString, FileState> seen;
    QStringList settled;
    for (const QFileInfo &entry : entries) {
        if (!isExportFile(entry))
            continue;
        const QString file = entry.absoluteFilePath();
        // A file not seen before gets the default state with size -1, which differs from every
        // real size, so its first look always counts as a change.
        FileState state = folder.files.value(file);
        const bool changed = state.size != entry.size() || state.modified != entry.lastModified();
        // Any change restarts the settle clock and clears `reported`, so a file that changes after
        // being reported is reported again once it holds still.
        if (changed) {
            const bool firstLook = state.size < 0;
            state.size = entry.size();
            state.modified = entry.lastModified();
            state.unchangedSince = now;
            // At the first look a file older than the watch was there already.
            state.reported = firstLook && folder.since.isValid() && entry.lastModified() < folder.since;
        } else if (!state.reported && state.size > 0 && now - state.unchangedSince >= m_settleTime.count()) {
            // Reached once per state. An empty file never settles. The clock runs from the scan
            // that last saw a change: with a 2000 ms settle and 500 ms polls, the report comes on
            // the first scan at least 2000 ms after that one.
            state.reported = true;
            settled.append(file);
        }
        seen.insert(file, state);
    }
    // Files no longer listed drop out here. If such a file comes back, it starts again at size -1.
    folder.files = seen;
    // The emits come after the store, so a slot that unwatches this folder cannot leave the loop
    // writing into a removed entry.
    for (const QString &file : std::as_const(settled))
        emit fileSettled(path, file);
}

} // namespace tj
