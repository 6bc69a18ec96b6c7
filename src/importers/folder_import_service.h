#pragma once

#include "importers/export_folder_watcher.h"
#include "importers/watched_import.h"
#include "store/watched_folders.h"

#include <QList>
#include <QObject>
#include <QStringList>
#include <QTimer>

#include <functional>

namespace tj {

class JournalDatabase;

// The watched folders of a journal while the program runs: each export that settles in one is
// imported, one after the other, and the outcome is announced. While `mayImportNow` says no (a
// window of the program is open and modal) settled files wait and are imported once it says yes.
class FolderImportService : public QObject
{
    Q_OBJECT

public:
    FolderImportService(JournalDatabase &database, QString homePath, QObject *parent = nullptr);

    // Re-reads the journal's watched folders and watches them; false with the reason when they
    // cannot be read.
    bool reload(QString *error);
    void stop();
    void setMayImportNow(std::function<bool()> mayImportNow) { m_mayImportNow = std::move(mayImportNow); }
    // For tests: how long a file must hold still.
    void setSettleTime(std::chrono::milliseconds settleTime);

signals:
    // An import ran (imported) or failed; `notice` says so in one line.
    void imported(const QString &notice);
    void failed(const QString &notice);
    // Trades were filed: the day list and what follows it are out of date.
    void journalChanged();

private:
    void enqueue(const QString &folder, const QString &file);
    void importPending();

    JournalDatabase &m_database;
    QString m_homePath;
    std::unique_ptr<ExportFolderWatcher> m_watcher;
    QList<WatchedFolder> m_folders;
    QList<QPair<QString, QString>> m_pending; // (folder, file) in the order they settled
    QTimer m_retry;
    std::function<bool()> m_mayImportNow;
};

} // namespace tj
