/*
 * Maps the account names of an import file to journal accounts. propose() reads the remembered
 * pairs from ImportAccounts, if that table exists, and the active accounts, then suggests one
 * journal account per file account without writing anything. apply() then creates the accounts
 * still marked new, stores every pair and returns the id of each. The caller can show the
 * proposal, let the user change it, and pass it on to apply().
 */
#include "store/import_accounts.h"

#include "store/field_rules.h"
#include "store/lookup_repositories.h"
#include "store/sql_util.h"

#include <QSqlQuery>

namespace tj {

namespace {
// FileAccount is the key, so each file account has at most one remembered journal account.
const QString kCreateTable = QStringLiteral(
    "CREATE TABLE IF NOT EXISTS ImportAccounts (FileAccount TEXT PRIMARY KEY, IdNoAccount INTEGER NOT NULL)");
} // namespace

bool ImportAccountMap::activeAccounts(QVector<Account> *accounts, QString *error) const
{
    QVector<Account> all;
    if (!AccountRepository(m_db).list(&all, error))
        return false;
    accounts->clear();
    for (const Account &account : std::as_const(all)) {
        if (account.isActive)
            accounts->append(account);
    }
    return true;
}

bool ImportAccountMap::propose(const QStringList &fileAccounts, QList<ImportAccountChoice> *choices,
                               QString *error) const
{
    choices->clear();
    QVector<Account> accounts;
    if (!activeAccounts(&accounts, error))
        return false;
    QHash<QString, qint64> remembered;
    QSqlQuery query(m_db);
    query.setForwardOnly(true);
    bool exists = false;
    if (!tableExists(m_db, QStringLiteral("ImportAccounts"), &exists, error))
        return false;
    if (exists) {
        if (!execStatement(query, QStringLiteral("SELECT FileAccount, IdNoAccount FROM ImportAccounts"), {},
                           error))
            return false;
        while (query.next())
            remembered.insert(query.value(0).toString(), query.value(1).toLongLong());
    }
    // A remembered id counts only while it is among the active accounts. One made inactive since
    // is ignored, and the name is matched afresh.
    const auto isActive = [&accounts](qint64 id) {
        return std::any_of(accounts.cbegin(), accounts.cend(),
                           [id](const Account &account) { return account.idNoAccount == id; });
    };
    for (const QString &name : fileAccounts) {
        // Starts as kNewAccount, which stays when neither a remembered nor a same-named active
        // account is found.
        ImportAccountChoice choice{name, ImportAccountChoice::kNewAccount};
        const auto kept = remembered.constFind(name);
        if (kept != remembered.constEnd() && isActive(*kept)) {
            choice.idNoAccount = *kept;
        } else {
            // The name is cut to the description width first. A 60-character file name then
            // matches an account whose description holds its first 50. The first match in list
            // order wins.
            const QString cut = cutToWidth(name, width::AccountDescription);
            for (const Account &account : std::as_const(accounts)) {
                if (account.description.compare(cut, Qt::CaseInsensitive) == 0) {
                    choice.idNoAccount = account.idNoAccount;
                    break;
                }
            }
        }
        choices->append(choice);
    }
    return true;
}

bool ImportAccountMap::ensureTable(QString *error)
{
    QSqlQuery query(m_db);
    return execStatement(query, kCreateTable, {}, error);
}

bool ImportAccountMap::apply(const QList<ImportAccountChoice> &choices, QHash<QString, qint64> *accountIds,
                             QStringList *created, QString *error)
{
    accountIds->clear();
    // An empty list creates no table, but accountIds is still cleared.
    if (choices.isEmpty())
        return true;
    if (!ensureTable(error))
        return false;
    AccountRepository repository(m_db);
    QSqlQuery remember(m_db);
    for (const ImportAccountChoice &choice : choices) {
        qint64 id = choice.idNoAccount;
        if (id == ImportAccountChoice::kNewAccount) {
            Account account;
            account.description = choice.fileAccount;
            if (!repository.insert(&account, true, error))
                return false;
            id = account.idNoAccount;
            // The cut name is recorded. `created` is only appended to, never cleared.
            created->append(cutToWidth(choice.fileAccount, width::AccountDescription));
        }
        // INSERT OR REPLACE overwrites an earlier pair for the same file account, so propose()
        // offers the latest choice next time. On a failure, earlier choices may already be
        // written; the caller's transaction decides whether they stay.
        if (!execStatement(
                remember,
                QStringLiteral("INSERT OR REPLACE INTO ImportAccounts (FileAccount, IdNoAccount)"
                               " VALUES (:FileAccount, :IdNoAccount)"),
                {{QStringLiteral(":FileAccount"), choice.fileAccount}, {QStringLiteral(":IdNoAccount"), id}},
                error))
            return false;
        accountIds->insert(choice.fileAccount, id);
    }
    return true;
}

} // namespace tj
