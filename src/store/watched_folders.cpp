/*
 * Keeps the watched folders in a WatchedFolders table that is created on demand. list only reads
 * and never creates the table, while add and remove create it first. add turns the path into a
 * clean absolute one and refuses a folder already on the list before inserting it. A NULL
 * IdNoAccount column stands for taking the accounts from each file.
 */
#include "store/watched_folders.h"

#include "store/sql_util.h"

#include <QDir>
#include <QSqlQuery>
#include <QVariant>

namespace tj {

bool WatchedFolderRepository::ensureTable(QString *error)
{
    QSqlQuery query(m_db);
    return execStatement(
        query,
        QStringLiteral("CREATE TABLE IF NOT EXISTS WatchedFolders (FolderId INTEGER PRIMARY KEY"
                       " AUTOINCREMENT, Folder TEXT NOT NULL, Format TEXT, IdNoAccount INTEGER,"
                       " WatchedSince TEXT NOT NULL)"),
        {}, error);
}

bool WatchedFolderRepository::list(QList<WatchedFolder> *folders, QString *error) const
{
    folders->clear();
    bool exists = false;
    // On a journal without the table, list succeeds with an empty list and leaves the file
    // unchanged.
    if (!tableExists(m_db, QStringLiteral("WatchedFolders"), &exists, error))
        return false;
    if (!exists)
        return true;
    QSqlQuery query(m_db);
    if (!execStatement(
            query,
            QStringLiteral("SELECT FolderId, Folder, Format, IdNoAccount, WatchedSince FROM WatchedFolders"
                           " ORDER BY FolderId"),
            {}, error))
        return false;
    while (query.next()) {
        WatchedFolder folder;
        folder.folderId = query.value(0).toLongLong();
        folder.folder = query.value(1).toString();
        folder.formatId = query.value(2).toString();
        // A NULL account maps back to kAccountsFromFile, the value add stores as NULL.
        folder.idNoAccount =
            query.value(3).isNull() ? WatchedFolder::kAccountsFromFile : query.value(3).toLongLong();
        // This parses the same ISO-with-milliseconds form that add writes; text in any other form
        // gives an invalid QDateTime.
        folder.watchedSince = QDateTime::fromString(query.value(4).toString(), Qt::ISODateWithMs);
        folders->append(folder);
    }
    return true;
}

bool WatchedFolderRepository::add(WatchedFolder *folder, QString *error)
{
    QList<WatchedFolder> watched;
    if (!ensureTable(error) || !list(&watched, error))
        return false;
    // A relative path is resolved against the current directory and then cleaned, so
    // "C:/exports/../exports/" and "C:/exports" both become "C:/exports" before the exact,
    // case-sensitive comparison with the stored paths.
    const QString path = QDir::cleanPath(QDir(folder->folder).absolutePath());
    for (const WatchedFolder &other : std::as_const(watched)) {
        if (QDir::cleanPath(other.folder) == path) {
            *error = QStringLiteral("%1 is watched already.").arg(QDir::toNativeSeparators(path));
            return false;
        }
    }
    // The caller's struct gets the normalised path, matching what is stored.
    folder->folder = path;
    QSqlQuery query(m_db);
    if (!execStatement(query,
                       QStringLiteral("INSERT INTO WatchedFolders (Folder, Format, IdNoAccount, WatchedSince)"
                                      " VALUES (:Folder, :Format, :Account, :Since)"),
                       {{QStringLiteral(":Folder"), path},
                        {QStringLiteral(":Format"), folder->formatId},
                        {QStringLiteral(":Account"), folder->accountsFromFile()
                                                         ? QVariant(QMetaType(QMetaType::LongLong))
                                                         : QVariant(folder->idNoAccount)},
                        {QStringLiteral(":Since"), folder->watchedSince.toString(Qt::ISODateWithMs)}},
                       error))
        return false;
    // The new row's AUTOINCREMENT key becomes the folder's id.
    folder->folderId = query.lastInsertId().toLongLong();
    return true;
}

bool WatchedFolderRepository::remove(qint64 folderId, QString *error)
{
    QSqlQuery query(m_db);
    // Removing an id that is not in the table still succeeds and deletes nothing.
    return ensureTable(error) &&
           execStatement(query, QStringLiteral("DELETE FROM WatchedFolders WHERE FolderId = :Id"),
                         {{QStringLiteral(":Id"), folderId}}, error);
}

} // namespace tj
