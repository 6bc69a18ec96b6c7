#pragma once

#include "core/journal_types.h"

#include <QList>
#include <QStringList>
#include <QVector>

namespace tj {

// The account pick list: item 0 is "All", then one item per offered account. Account 0 is the
// journal's own "All" account, so the "All" item stands for it and it is never listed twice.
struct AccountPickList
{
    QList<qint64> ids;   // the account of each item after "All", in list order
    QStringList names;   // its name
    QList<bool> checked; // item 0 is "All"; size is ids.size() + 1
};

// The active accounts other than account 0, in the given order (name, then id), ticked from the
// selection; "All" is ticked when the selection holds "0" or is empty.
AccountPickList accountPickList(const QVector<Account> &accounts, const QStringList &selectedAccounts);

// Keeps "All" and the accounts consistent after the box of item `clicked` was toggled: a ticked
// account unticks "All", ticking "All" unticks every account, and "All" is ticked again whenever
// no account is left ticked.
void applyAccountClick(QList<bool> *checked, int clicked);

// The selection "Apply" gives: the ticked accounts' ids in list order, or "0" when none is ticked.
QStringList selectionOfPickList(const AccountPickList &list);

// Why `name` cannot be the name of an account, or empty when it can: a name of blanks only, or one
// that differs from another account's only in letter case ("Beta" and "beta"), would name no
// account plainly. The account renamed (ownId) does not count against itself.
QString accountNameProblem(const QString &name, const QVector<Account> &accounts, qint64 ownId = -1);

// The name an account goes by: "All" for account 0, else its description ("account N" for an id
// that is not among `accounts`).
QString accountName(const QVector<Account> &accounts, qint64 idNoAccount);

inline constexpr int kAccountLabelCount = 9;

// The texts of the nine account labels for a selection, accounts looked up among all of them.
QStringList accountLabelTexts(const QStringList &selectedAccounts, const QVector<Account> &accounts);

} // namespace tj
