#pragma once

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QString>
#include <QTimer>

#include <chrono>

namespace tj {

// Watches folders for exports a platform writes: a new or changed CSV or text file is reported
// once, when its size and modification time have held still for the settle time (a platform
// writes a large export in several chunks). Files that were there, unchanged, before the folder was
// watched are not reported. The folders are looked at a few times per settle time; a listing is
// cheap, and it works the same on every file system, network drives included.
class ExportFolderWatcher : public QObject
{
    Q_OBJECT

public:
    explicit ExportFolderWatcher(std::chrono::milliseconds settleTime = std::chrono::seconds(2),
                                 QObject *parent = nullptr);

    // Starts watching; files last changed before `since` count as there already.
    void watch(const QString &folder, const QDateTime &since);
    void unwatch(const QString &folder);
    void unwatchAll();
    QStringList folders() const { return m_folders.keys(); }

    // Looks at every folder now (the timer does so on its own).
    void scan();

signals:
    // A file that stopped changing: import it.
    void fileSettled(const QString &folder, const QString &filePath);

private:
    struct FileState
    {
        qint64 size = -1;
        QDateTime modified;
        qint64 unchangedSince = 0; // ms of the watcher's clock when it was last seen changing
        bool reported = false;     // reported in this state
    };
    struct Folder
    {
        QDateTime since;
        QHash<QString, FileState> files;
    };

    void scanFolder(const QString &path, Folder &folder);

    std::chrono::milliseconds m_settleTime;
    QTimer m_timer;
    QHash<QString, Folder> m_folders;
};

} // namespace tj
