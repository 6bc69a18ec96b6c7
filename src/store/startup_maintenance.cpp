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
    static const std::pair<const char *, const char *> kIndexes[] = {
        {"idx_days_monthno_yearno",
         "CREATE INDEX IF NOT EXISTS idx_days_monthno_yearno ON DAYS (MONTHNO, YEARNO)"},
        {"idx_days_idnoaccount", "CREATE INDEX IF NOT EXISTS idx_days_idnoaccount ON DAYS (IdNoAccount)"},
        {"idx_trades_idnodays", "CREATE INDEX IF NOT EXISTS idx_trades_idnodays ON TRADES (IdNoDays)"},
        {"idx_trades_tradesetup", "CREATE INDEX IF NOT EXISTS idx_trades_tradesetup ON TRADES (TradeSetup)"},
        {"idx_daycharts_idnodays",
         "CREATE INDEX IF NOT EXISTS idx_daycharts_idnodays ON DayCharts (IdNoDays)"},
    };
    for (const auto &[name, statement] : kIndexes) {
        bool exists = false;
        if (!indexExists(QString::fromLatin1(name), &exists, error))
            return false;
        if (exists)
            continue;
        QSqlQuery query(m_db);
        if (!execStatement(query, QString::fromLatin1(statement), {}, error))
            return false;
    }
    return true;
}

} // namespace tj
