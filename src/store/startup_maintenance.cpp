/*
 * Brings an opened journal's schema up to what the program reads. restructureDays and
 * restructureAccounts add a missing column through ensureColumn, initializeIndexes creates each
 * listed index that is absent, and integrityOk runs SQLite's check. When built from a
 * JournalDatabase the object backs the journal up once, before its first schema change. m_backedUp
 * carries that across calls, so restructuring both tables makes one backup.
 */
#include "store/startup_maintenance.h"

#include "store/journal_database.h"
#include "store/sql_util.h"

#include <QSqlQuery>

namespace tj {

StartupMaintenance::StartupMaintenance(JournalDatabase &journal)
    : m_db(journal.connection()), m_journal(&journal)
{
}

bool StartupMaintenance::ensureColumn(const QString &table, const QString &column,
                                      const QString &alterStatement, QString *error)
{
    QSqlQuery query(m_db);
    if (!execStatement(query, QStringLiteral("PRAGMA table_info(%1)").arg(table), {}, error))
        return false;
    bool found = false;
    bool sawTable = false;
    // The loop stops at the first matching name; a table that gives no rows is reported as missing
    // rather than as lacking the column.
    while (query.next() && !found) {
        sawTable = true;
        found = query.value(QStringLiteral("name")).toString().compare(column, Qt::CaseInsensitive) == 0;
    }
    query.finish();
    if (!sawTable) {
        if (error)
            *error = QStringLiteral("no such table: %1").arg(table);
        return false;
    }
    if (found)
        return true;
    // The backup is made only when a column is really missing, at most once per object; an object
    // built from a QSqlDatabase makes none.
    if (m_journal && !m_backedUp) {
        if (!m_journal->backupJournal(QStringLiteral("restructure"), error))
            return false;
        m_backedUp = true;
    }
    return execStatement(query, alterStatement, {}, error);
}

bool StartupMaintenance::restructureDays(QString *error)
{
    return ensureColumn(QStringLiteral("days"), QStringLiteral("IdNoAccount"),
                        QStringLiteral("ALTER TABLE days ADD COLUMN IdNoAccount INTEGER NOT NULL DEFAULT 0"),
                        error);
}

bool StartupMaintenance::restructureAccounts(QString *error)
{
    return ensureColumn(QStringLiteral("accounts"), QStringLiteral("isActive"),
                        QStringLiteral("ALTER TABLE accounts ADD COLUMN isActive INTEGER NOT NULL DEFAULT 1"),
                        error);
}

bool StartupMaintenance::integrityOk(QString *error)
{
    QSqlQuery query(m_db);
    if (!execStatement(query, QStringLiteral("PRAGMA integrity_check"), {}, error))
        return false;
    // Any other first row, or none, gives false with no error text; false with the error set means
    // the check could not run.
    return query.next() && query.value(0).toString() == QLatin1String("ok");
}

bool StartupMaintenance::indexExists(const QString &indexName, bool *exists, QString *error)
{
    QSqlQuery query(m_db);
    if (!execStatement(
            query,
            QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'index' AND name = :IndexName"),
            {{QStringLiteral(":IndexName"), indexName}}, error))
        return false;
    *exists = query.next() && query.value(0).toInt() > 0;
    return true;
}

bool StartupMaintenance::initializeIndexes(QString *error)
{
    // Indexes are checked by name only, so a journal that already has one keeps its definition;
    // the first failure stops the loop and leaves the indexes created so far in place.
    for (const JournalIndex &index : kJournalIndexes) {
        bool exists = false;
        if (!indexExists(QString::fromLatin1(index.name), &exists, error))
            return false;
        if (exists)
            continue;
        QSqlQuery query(m_db);
        if (!execStatement(query, QString::fromLatin1(index.statement), {}, error))
            return false;
    }
    return true;
}

} // namespace tj
