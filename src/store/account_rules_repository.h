#pragma once

#include "core/account_rules.h"
#include "core/statistics_report.h"

#include <QHash>
#include <QSqlDatabase>

namespace tj {

// The rules of funded and evaluation accounts, in AccountRules: a table of the journal's own,
// created when rules are first stored, one row per account that has any. Journals without it read
// as journals without rules.
class AccountRulesRepository
{
public:
    explicit AccountRulesRepository(QSqlDatabase db) : m_db(std::move(db)) {}

    // The rules of every existing account that has some.
    bool loadAll(QHash<qint64, AccountRules> *rules, QString *error) const;
    // Empty rules when the account has none.
    bool load(qint64 idNoAccount, AccountRules *rules, QString *error) const;
    // Stores the account's rules; rules without any value remove its row.
    bool save(qint64 idNoAccount, const AccountRules &rules, QString *error);

    // What the rules read of the account: every day and trade of it, whatever the day list shows.
    bool loadHistory(qint64 idNoAccount, QList<RuleDay> *days, QList<RuleTrade> *trades,
                     QString *error) const;
    // The account's standing on `today` under the rules.
    bool standing(qint64 idNoAccount, const AccountRules &rules, const QDate &today,
                  AccountStanding *standing, QString *error) const;

    // The selected accounts (all active ones under "All") that have rules, each with its standing,
    // in the order of the accounts (name, then id). The rules read all of an account's days,
    // whatever range the day list shows.
    bool selectedStandings(const QStringList &selected, const QDate &today,
                           QList<AccountRulesReport> *reports, QString *error) const;

private:
    bool hasTable(bool *exists, QString *error) const;

    QSqlDatabase m_db;
};

} // namespace tj
