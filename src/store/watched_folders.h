#pragma once

#include <QDateTime>
#include <QList>
#include <QSqlDatabase>
#include <QString>

namespace tj {

// A folder whose new exports are imported while the program runs (WatchedFolders, a table of the
// journal's own).
struct WatchedFolder
{
    static constexpr qint64 kAccountsFromFile = -1;

    qint64 folderId = 0;
    QString folder;
    QString formatId;                       // empty: recognised from each file's header
    qint64 idNoAccount = kAccountsFromFile; // every trade to this account, or the file's accounts
    QDateTime watchedSince;                 // files last changed before it were there already

    bool accountsFromFile() const { return idNoAccount == kAccountsFromFile; }
};

class WatchedFolderRepository
{
public:
    explicit WatchedFolderRepository(QSqlDatabase db) : m_db(std::move(db)) {}

    bool list(QList<WatchedFolder> *folders, QString *error) const;
    // Adds the folder (its folderId is set); a folder watched already is refused with a message.
    bool add(WatchedFolder *folder, QString *error);
    bool remove(qint64 folderId, QString *error);

private:
    bool ensureTable(QString *error);

    QSqlDatabase m_db;
};

} // namespace tj
