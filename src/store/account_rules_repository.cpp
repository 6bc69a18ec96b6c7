/*
 * Stores per-account trading rules in an optional AccountRules table and evaluates them against
 * the account's journal history. Reads and writes share kColumns, so its order must match the
 * offsets rulesFromQuery reads. Nullable columns map to empty optionals and back through
 * optionalDouble, optionalInt and stored. The table is created only by save, so load and loadAll
 * check hasTable first and treat a missing table as no rules. standing loads an account's days and
 * trades with loadHistory and hands them to evaluateAccount, and selectedStandings joins loadAll
 * with the account list to build one report per chosen account.
 */
#include "store/account_rules_repository.h"

#include "core/day_list_query.h"
#include "store/lookup_repositories.h"
#include "store/sql_util.h"

#include <QSqlQuery>

namespace tj {

namespace {

// The order matters: rulesFromQuery reads these columns by position, and save names them in this
// order in its INSERT.
const QString kColumns = QStringLiteral(
    "StartingBalance, DailyLossLimit, TrailingDrawdown, TrailingMode, TrailingStopsAt, ProfitTarget,"
    " MaxContracts, MinTradingDays, ConsistencyPercent");

std::optional<double> optionalDouble(const QVariant &value)
{
    return value.isNull() ? std::nullopt : std::optional<double>(value.toDouble());
}

std::optional<int> optionalInt(const QVariant &value)
{
    return value.isNull() ? std::nullopt : std::optional<int>(value.toInt());
}

// An empty optional becomes a null QVariant, stored as SQL NULL, which optionalDouble and
// optionalInt read back as empty.
template <typename T> QVariant stored(const std::optional<T> &value)
{
    return value ? QVariant(*value) : QVariant();
}

// The columns of kColumns from `first` on.
AccountRules rulesFromQuery(const QSqlQuery &query, int first)
{
    AccountRules rules;
    rules.startingBalance = optionalDouble(query.value(first));
    rules.dailyLossLimit = optionalDouble(query.value(first + 1));
    rules.trailingDrawdown = optionalDouble(query.value(first + 2));
    // Only the text "close" gives AtClose; "eod", NULL or any other text reads as EndOfDay.
    rules.trailingMode = query.value(first + 3).toString() == QLatin1String("close") ? TrailingMode::AtClose
                                                                                     : TrailingMode::EndOfDay;
    rules.trailingStopsAt = optionalDouble(query.value(first + 4));
    rules.profitTarget = optionalDouble(query.value(first + 5));
    rules.maxContracts = optionalInt(query.value(first + 6));
    rules.minTradingDays = optionalInt(query.value(first + 7));
    rules.consistencyPercent = optionalDouble(query.value(first + 8));
    return rules;
}

} // namespace

bool AccountRulesRepository::hasTable(bool *exists, QString *error) const
{
    return tableExists(m_db, QStringLiteral("AccountRules"), exists, error);
}

bool AccountRulesRepository::loadAll(QHash<qint64, AccountRules> *rules, QString *error) const
{
    // Cleared first, so a failure or a missing table leaves an empty hash.
    rules->clear();
    bool exists = false;
    if (!hasTable(&exists, error))
        return false;
    if (!exists)
        return true;
    // Rows of deleted accounts are left behind by the deletion, which knows only the six tables;
    // account ids are never given again, so they only need to be passed over.
    QSqlQuery query(m_db);
    query.setForwardOnly(true);
    if (!execStatement(query,
                       QStringLiteral("SELECT r.IdNoAccount, %1 FROM AccountRules r WHERE r.IdNoAccount IN "
                                      "(SELECT IdNoAccount FROM Accounts)")
                           .arg(kColumns),
                       {}, error))
        return false;
    while (query.next()) {
        const AccountRules stored = rulesFromQuery(query, 1);
        // Rows without any value are skipped, so the hash holds only accounts with at least one
        // rule.
        if (!stored.isEmpty())
            rules->insert(query.value(0).toLongLong(), stored);
    }
    return true;
}

bool AccountRulesRepository::load(qint64 idNoAccount, AccountRules *rules, QString *error) const
{
    *rules = {};
    bool exists = false;
    if (!hasTable(&exists, error))
        return false;
    if (!exists)
        return true;
    QSqlQuery query(m_db);
    if (!execStatement(
            query,
            QStringLiteral("SELECT %1 FROM AccountRules WHERE IdNoAccount = :IdNoAccount").arg(kColumns),
            {{QStringLiteral(":IdNoAccount"), idNoAccount}}, error))
        return false;
    // IdNoAccount is the primary key, so at most one row can match.
    if (query.next())
        *rules = rulesFromQuery(query, 0);
    return true;
}

bool AccountRulesRepository::save(qint64 idNoAccount, const AccountRules &rules, QString *error)
{
    // Creates the table on first use; when it already exists the statement does nothing.
    QSqlQuery query(m_db);
    if (!execStatement(
            query,
            QStringLiteral("CREATE TABLE IF NOT EXISTS AccountRules (IdNoAccount INTEGER PRIMARY KEY,"
                           " StartingBalance REAL, DailyLossLimit REAL, TrailingDrawdown REAL,"
                           " TrailingMode TEXT, TrailingStopsAt REAL, ProfitTarget REAL,"
                           " MaxContracts INTEGER, MinTradingDays INTEGER, ConsistencyPercent REAL)"),
            {}, error))
        return false;
    // Empty rules delete the row instead of storing all NULLs, so load and loadAll report the
    // account as having none.
    if (rules.isEmpty())
        return execStatement(query,
                             QStringLiteral("DELETE FROM AccountRules WHERE IdNoAccount = :IdNoAccount"),
                             {{QStringLiteral(":IdNoAccount"), idNoAccount}}, error);
    // INSERT OR REPLACE on the IdNoAccount primary key overwrites any earlier row; TrailingMode is
    // written as "close" or "eod", the texts rulesFromQuery reads.
    return execStatement(
        query,
        QStringLiteral(
            "INSERT OR REPLACE INTO AccountRules (IdNoAccount, %1) VALUES (:IdNoAccount,"
            " :StartingBalance, :DailyLossLimit, :TrailingDrawdown, :TrailingMode, :TrailingStopsAt,"
            " :ProfitTarget, :MaxContracts, :MinTradingDays, :ConsistencyPercent)")
            .arg(kColumns),
        {{QStringLiteral(":IdNoAccount"), idNoAccount},
         {QStringLiteral(":StartingBalance"), stored(rules.startingBalance)},
         {QStringLiteral(":DailyLossLimit"), stored(rules.dailyLossLimit)},
         {QStringLiteral(":TrailingDrawdown"), stored(rules.trailingDrawdown)},
         {QStringLiteral(":TrailingMode"),
          rules.trailingMode == TrailingMode::AtClose ? QStringLiteral("close") : QStringLiteral("eod")},
         {QStringLiteral(":TrailingStopsAt"), stored(rules.trailingStopsAt)},
         {QStringLiteral(":ProfitTarget"), stored(rules.profitTarget)},
         {QStringLiteral(":MaxContracts"), stored(rules.maxContracts)},
         {QStringLiteral(":MinTradingDays"), stored(rules.minTradingDays)},
         {QStringLiteral(":ConsistencyPercent"), stored(rules.consistencyPercent)}},
        error);
}

// Reads Days and Trades only and never checks for AccountRules, so it works for journals without
// the table. One query object runs both statements in turn.
bool AccountRulesRepository::loadHistory(qint64 idNoAccount, QList<RuleDay> *days, QList<RuleTrade> *trades,
                                         QString *error) const
{
    days->clear();
    trades->clear();
    const QVariantMap account{{QStringLiteral(":IdNoAccount"), idNoAccount}};
    QSqlQuery query(m_db);
    query.setForwardOnly(true);
    if (!execStatement(
            query,
            QStringLiteral("SELECT d.Date, d.SumTrades, (SELECT COUNT(*) FROM Trades t WHERE t.IdNoDays ="
                           " d.IdNoDays) FROM Days d WHERE d.IdNoAccount = :IdNoAccount"),
            account, error))
        return false;
    // Per day: the stored date, its sum in cents and its trade count from the correlated subquery.
    while (query.next())
        days->append(
            {readStoredDate(query.value(0)), toCents(query.value(1).toDouble()), query.value(2).toInt()});
    // The journal keeps no time of a trade's close: at-close trailing follows the day ends.
    if (!execStatement(
            query,
            QStringLiteral("SELECT d.Date, t.SumTotal, t.ContScalp, t.ContRunner FROM Trades t JOIN Days d"
                           " ON d.IdNoDays = t.IdNoDays WHERE d.IdNoAccount = :IdNoAccount"),
            account, error))
        return false;
    // Per trade: its day's date, a default-built second field, its total in cents, and its
    // contracts as scalp plus runner.
    while (query.next())
        trades->append({readStoredDate(query.value(0)),
                        {},
                        toCents(query.value(1).toDouble()),
                        query.value(2).toInt() + query.value(3).toInt()});
    return true;
}

bool AccountRulesRepository::standing(qint64 idNoAccount, const AccountRules &rules, const QDate &today,
                                      AccountStanding *standing, QString *error) const
{
    QList<RuleDay> days;
    QList<RuleTrade> trades;
    // The history is read again on each call; nothing is kept between accounts.
    if (!loadHistory(idNoAccount, &days, &trades, error))
        return false;
    *standing = evaluateAccount(rules, days, trades, today);
    return true;
}

bool AccountRulesRepository::selectedStandings(const QStringList &selected, const QDate &today,
                                               QList<AccountRulesReport> *reports, QString *error) const
{
    reports->clear();
    QHash<qint64, AccountRules> rules;
    QVector<Account> accounts;
    if (!loadAll(&rules, error))
        return false;
    // Without any rules there are no reports, and the account list is not read at all.
    if (rules.isEmpty())
        return true;
    if (!AccountRepository(m_db).list(&accounts, error))
        return false;
    const bool all = meansAllAccounts(selected);
    for (const Account &account : std::as_const(accounts)) {
        const auto accountRules = rules.constFind(account.idNoAccount);
        if (accountRules == rules.cend())
            continue;
        // Under "All", inactive accounts are skipped. Otherwise the account's id, written as a
        // decimal string, must be in the selection, whether or not the account is active.
        if (all ? !account.isActive : !selected.contains(QString::number(account.idNoAccount)))
            continue;
        AccountRulesReport report{account.idNoAccount, account.description, *accountRules, {}};
        // A failure returns at once and leaves the earlier accounts' reports in the list.
        if (!standing(account.idNoAccount, report.rules, today, &report.standing, error))
            return false;
        reports->append(report);
    }
    return true;
}

} // namespace tj
