#pragma once

#include <QSqlDatabase>
#include <QString>

namespace tj {

// Schema upgrades and checks run when a journal is opened.
class StartupMaintenance
{
public:
    explicit StartupMaintenance(QSqlDatabase db) : m_db(std::move(db)) {}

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
};

} // namespace tj
