#pragma once

#include <QSqlDatabase>
#include <QString>

namespace tj {

class JournalDatabase;

// Schema upgrades and checks run when a journal is opened.
class StartupMaintenance
{
public:
    explicit StartupMaintenance(QSqlDatabase db) : m_db(std::move(db)) {}
    // As above; before the first change of the schema the journal is backed up ("restructure"),
    // and a failed backup stops the change.
    explicit StartupMaintenance(JournalDatabase &journal);

    // Adds Days.IdNoAccount (existing days read 0) when the table lacks it.
    bool restructureDays(QString *error);
    // Adds Accounts.isActive (existing accounts read 1) when the table lacks it.
    bool restructureAccounts(QString *error);

    // True when the first row of SQLite's integrity check reads exactly "ok".
    bool integrityOk(QString *error);

    bool indexExists(const QString &indexName, bool *exists, QString *error);
    bool initializeIndexes(QString *error);

private:
    bool ensureColumn(const QString &table, const QString &column, const QString &alterStatement,
                      QString *error);

    QSqlDatabase m_db;
    JournalDatabase *m_journal = nullptr; // backed up before the first change, when set
    bool m_backedUp = false;
};

} // namespace tj
