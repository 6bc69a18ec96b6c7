/*
 * Reads and writes the journal's lookup tables (markets, setups and accounts), each repository
 * holding its own database handle and running every statement through execStatement with named
 * bindings, any error going back through the error pointer. Text fields are cut to their column
 * widths before binding, so an over-long name is stored shortened rather than refused. Markets are
 * checked before they are written, and only the instrument symbol is required. Account 0 is
 * guarded: rename, delete and deactivation refuse it. Deleting any other account clears its days,
 * trades and charts in one all-or-nothing batch.
 */
#include "store/lookup_repositories.h"

#include "store/field_rules.h"
#include "store/sql_util.h"

#include <QCollator>
#include <QSqlQuery>

#include <algorithm>

namespace tj {

namespace {

// Reads a row selected with kMarketColumns; indexes 0 to 5 follow that list's order, so the two
// must change together.
Market marketFromQuery(const QSqlQuery &query)
{
    Market market;
    market.idNoMarket = query.value(0).toLongLong();
    market.marketName = query.value(1).toString();
    market.tickValue = query.value(2).toDouble();
    market.tickSize = query.value(3).toDouble();
    market.tickId = query.value(4).toString();
    market.cost = query.value(5).toDouble();
    return market;
}

const QString kMarketColumns = QStringLiteral("IdNoMarket, MarketName, TickValue, TickSize, TickId, Cost");

// Only the instrument symbol is required; one made only of spaces, such as "  ", counts as empty
// and is refused before any SQL runs.
bool validateMarket(const Market &market, QString *error)
{
    if (market.tickId.trimmed().isEmpty()) {
        if (error)
            *error = requiredFieldMessage(QStringLiteral("Instrument"));
        return false;
    }
    return true;
}

// Shared by insert and update; :IdNoMarket is left out because insert lets the database assign it
// and update adds it itself.
QVariantMap marketBindings(const Market &market)
{
    return {{QStringLiteral(":MarketName"), cutToWidth(market.marketName, width::MarketName)},
            {QStringLiteral(":TickValue"), market.tickValue},
            {QStringLiteral(":TickSize"), market.tickSize},
            {QStringLiteral(":TickId"), cutToWidth(market.tickId, width::MarketTickId)},
            {QStringLiteral(":Cost"), market.cost}};
}

// Account 0 holds the days filed under "All": without it they would be hidden or deleted.
const QString kAllAccountNotDeactivated =
    QStringLiteral("This account holds the days filed under \"All\" and cannot be deactivated.");
const QString kAllAccountNotDeleted =
    QStringLiteral("This account holds the days filed under \"All\" and cannot be deleted.");
const QString kAllAccountNotRenamed =
    QStringLiteral("This account holds the days filed under \"All\" and cannot be renamed.");

} // namespace

// The vector is cleared only after the SELECT succeeds, so on failure the caller's list keeps what
// it held.
bool MarketRepository::list(QVector<Market> *markets, QString *error) const
{
    QSqlQuery query(m_db);
    query.setForwardOnly(true);
    if (!execStatement(query,
                       QStringLiteral("SELECT %1 FROM Markets ORDER BY MarketName DESC").arg(kMarketColumns),
                       {}, error))
        return false;
    markets->clear();
    while (query.next())
        markets->append(marketFromQuery(query));
    return true;
}

// Sets *market to nullopt when no row matches; when several markets share the symbol, ordering by
// id with LIMIT 1 returns the one with the lowest IdNoMarket.
bool MarketRepository::findByTickId(const QString &tickId, std::optional<Market> *market,
                                    QString *error) const
{
    QSqlQuery query(m_db);
    if (!execStatement(
            query,
            QStringLiteral("SELECT %1 FROM Markets WHERE TickId = :TickId ORDER BY IdNoMarket LIMIT 1")
                .arg(kMarketColumns),
            {{QStringLiteral(":TickId"), tickId}}, error))
        return false;
    *market = query.next() ? std::optional<Market>(marketFromQuery(query)) : std::nullopt;
    return true;
}

bool MarketRepository::insert(Market *market, QString *error)
{
    if (!validateMarket(*market, error))
        return false;
    QSqlQuery query(m_db);
    if (!execStatement(query,
                       QStringLiteral("INSERT INTO Markets (MarketName, TickValue, TickSize, TickId, Cost)"
                                      " VALUES (:MarketName, :TickValue, :TickSize, :TickId, :Cost)"),
                       marketBindings(*market), error))
        return false;
    // Writes the new key back so the caller's Market can be updated or removed without reloading
    // the list.
    market->idNoMarket = query.lastInsertId().toLongLong();
    return true;
}

bool MarketRepository::update(const Market &market, QString *error)
{
    if (!validateMarket(market, error))
        return false;
    QVariantMap bindings = marketBindings(market);
    // The key only selects the row; it is not in the SET list, so a market's id never changes
    // through update.
    bindings.insert(QStringLiteral(":IdNoMarket"), market.idNoMarket);
    QSqlQuery query(m_db);
    return execStatement(query,
                         QStringLiteral("UPDATE Markets SET MarketName = :MarketName, TickValue = :TickValue,"
                                        " TickSize = :TickSize, TickId = :TickId, Cost = :Cost"
                                        " WHERE IdNoMarket = :IdNoMarket"),
                         bindings, error);
}

bool MarketRepository::remove(qint64 idNoMarket, QString *error)
{
    QSqlQuery query(m_db);
    return execStatement(query, QStringLiteral("DELETE FROM Markets WHERE IdNoMarket = :IdNoMarket"),
                         {{QStringLiteral(":IdNoMarket"), idNoMarket}}, error);
}

bool SetupRepository::list(QVector<Setup> *setups, QString *error) const
{
    QSqlQuery query(m_db);
    query.setForwardOnly(true);
    if (!execStatement(query, QStringLiteral("SELECT SetupName, Description FROM Setups ORDER BY SetupName"),
                       {}, error))
        return false;
    setups->clear();
    while (query.next())
        setups->append({query.value(0).toString(), query.value(1).toString()});
    return true;
}

// Both fields are cut to their column widths before binding; unlike markets, nothing is checked
// first.
bool SetupRepository::insert(const Setup &setup, QString *error)
{
    QSqlQuery query(m_db);
    return execStatement(
        query, QStringLiteral("INSERT INTO Setups (SetupName, Description) VALUES (:Name, :Description)"),
        {{QStringLiteral(":Name"), cutToWidth(setup.setupName, width::SetupName)},
         {QStringLiteral(":Description"), cutToWidth(setup.description, width::SetupDescription)}},
        error);
}

bool AccountRepository::list(QVector<Account> *accounts, QString *error) const
{
    QSqlQuery query(m_db);
    query.setForwardOnly(true);
    if (!execStatement(query,
                       QStringLiteral("SELECT IdNoAccount, Description, AcType, isActive FROM Accounts"
                                      " ORDER BY Description, IdNoAccount"),
                       {}, error))
        return false;
    accounts->clear();
    while (query.next()) {
        Account account;
        account.idNoAccount = query.value(0).toLongLong();
        account.description = query.value(1).toString();
        account.acType = query.value(2).toString();
        account.isActive = readStoredBool(query.value(3), true);
        accounts->append(account);
    }
    // Names sort as the trader's language does, ignoring case ("alpha" before "Zeta").
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // stable_sort keeps the SQL order for names the collator counts equal, so "Main" with id 3
    // stays before "main" with id 7, the id tiebreak coming from the ORDER BY.
    std::stable_sort(accounts->begin(), accounts->end(), [&collator](const Account &a, const Account &b) {
        return collator.compare(a.description, b.description) < 0;
    });
    return true;
}

bool AccountRepository::insert(Account *account, std::optional<bool> isActive, QString *error)
{
    // With no flag given the account is made active, and the chosen flag is written back into
    // *account along with its new id below.
    account->isActive = isActive.value_or(true);
    QSqlQuery query(m_db);
    if (!execStatement(
            query,
            QStringLiteral("INSERT INTO Accounts (Description, AcType, isActive)"
                           " VALUES (:Description, :AcType, :isActive)"),
            {{QStringLiteral(":Description"), cutToWidth(account->description, width::AccountDescription)},
             {QStringLiteral(":AcType"), cutToWidth(account->acType, width::AccountType)},
             {QStringLiteral(":isActive"), account->isActive ? 1 : 0}},
            error))
        return false;
    account->idNoAccount = query.lastInsertId().toLongLong();
    return true;
}

// Writes name, type and flag of the row with the given id, the flag stored as 1 or 0 in the same
// form insert uses.
bool AccountRepository::update(const Account &account, QString *error)
{
    QSqlQuery query(m_db);
    return execStatement(
        query,
        QStringLiteral("UPDATE Accounts SET Description = :Description, AcType = :AcType,"
                       " isActive = :isActive WHERE IdNoAccount = :IdNoAccount"),
        {{QStringLiteral(":Description"), cutToWidth(account.description, width::AccountDescription)},
         {QStringLiteral(":AcType"), cutToWidth(account.acType, width::AccountType)},
         {QStringLiteral(":isActive"), account.isActive ? 1 : 0},
         {QStringLiteral(":IdNoAccount"), account.idNoAccount}},
        error);
}

bool AccountRepository::rename(qint64 idNoAccount, const QString &name, QString *error)
{
    // The guard runs before any SQL, so renaming account 0 sets the error and leaves the row
    // untouched.
    if (!mayRename(idNoAccount, error))
        return false;
    QSqlQuery query(m_db);
    return execStatement(
        query,
        QStringLiteral("UPDATE Accounts SET Description = :Description WHERE IdNoAccount = :IdNoAccount"),
        {{QStringLiteral(":Description"), cutToWidth(name, width::AccountDescription)},
         {QStringLiteral(":IdNoAccount"), idNoAccount}},
        error);
}

bool AccountRepository::toggleActive(qint64 idNoAccount, QString *error)
{
    const QVariantMap bindings{{QStringLiteral(":IdNoAccount"), idNoAccount}};
    QSqlQuery query(m_db);
    if (!execStatement(query,
                       QStringLiteral("SELECT isActive FROM Accounts WHERE IdNoAccount = :IdNoAccount"),
                       bindings, error))
        return false;
    if (!query.next())
        return true; // no such account: nothing to switch
    const bool active = readStoredBool(query.value(0), false);
    // Releases the SELECT's result so the same query object can run the UPDATE below.
    query.finish();
    // Account 0 is refused only when it is active; an inactive account 0 may still be switched on.
    if (active && idNoAccount == 0) {
        if (error)
            *error = kAllAccountNotDeactivated;
        return false;
    }
    QVariantMap update = bindings;
    // The new flag is the opposite of what was read: active stores 0, anything read as inactive
    // stores 1.
    update.insert(QStringLiteral(":isActive"), active ? 0 : 1);
    return execStatement(
        query, QStringLiteral("UPDATE Accounts SET isActive = :isActive WHERE IdNoAccount = :IdNoAccount"),
        update, error);
}

// Static and needs no database, so it can be called without a repository; error may be null.
bool AccountRepository::mayRename(qint64 idNoAccount, QString *error)
{
    if (idNoAccount != 0)
        return true;
    if (error)
        *error = kAllAccountNotRenamed;
    return false;
}

bool AccountRepository::mayDelete(qint64 idNoAccount, QString *error)
{
    if (idNoAccount != 0)
        return true;
    if (error)
        *error = kAllAccountNotDeleted;
    return false;
}

bool AccountRepository::deleteCascade(qint64 idNoAccount, QString *error)
{
    if (!mayDelete(idNoAccount, error))
        return false;
    // Subquery pasted into the first two deletes; it uses the same :IdNoAccount binding given to
    // all four statements.
    const QString daysOfAccount =
        QStringLiteral("SELECT IdNoDays FROM Days WHERE IdNoAccount = :IdNoAccount");
    // Order matters: trades and charts are found through Days, so they go before the Days rows the
    // subquery reads, and the account row goes last.
    return execAllOrNothing(
        m_db,
        {QStringLiteral("DELETE FROM Trades WHERE IdNoDays IN (%1)").arg(daysOfAccount),
         QStringLiteral("DELETE FROM DayCharts WHERE IdNoDays IN (%1)").arg(daysOfAccount),
         QStringLiteral("DELETE FROM Days WHERE IdNoAccount = :IdNoAccount"),
         QStringLiteral("DELETE FROM Accounts WHERE IdNoAccount = :IdNoAccount")},
        {{QStringLiteral(":IdNoAccount"), idNoAccount}}, error);
}

} // namespace tj
