/*
 * Builds the account pick list, keeps its ticks consistent, turns it back into a selection, and
 * supplies the texts and names shown for accounts. A selection is a list of account ids as text,
 * with "0" standing for the journal's "All" account. accountPickList turns a selection into ticks;
 * applyAccountClick runs after each toggle; selectionOfPickList turns the ticks back into a
 * selection. The `checked` list is offset by one from `ids` and `names` because "All" sits at item
 * 0.
 */
#include "core/account_selection.h"

#include "core/day_list_query.h"

#include <algorithm>

namespace tj {

AccountPickList accountPickList(const QVector<Account> &accounts, const QStringList &selectedAccounts)
{
    AccountPickList list;
    // Item 0 ("All") is ticked when meansAllAccounts accepts the selection; accounts keep their
    // own ticks, so the list may start with both ticked.
    list.checked.append(meansAllAccounts(selectedAccounts));
    for (const Account &account : accounts) {
        // Inactive accounts and account 0 get no item, so `ids` may be shorter than `accounts`.
        if (!account.isActive || account.idNoAccount == 0)
            continue;
        list.ids.append(account.idNoAccount);
        list.names.append(account.description);
        list.checked.append(selectedAccounts.contains(QString::number(account.idNoAccount)));
    }
    return list;
}

void applyAccountClick(QList<bool> *checked, int clicked)
{
    // An index outside the list is ignored.
    if (clicked < 0 || clicked >= checked->size())
        return;
    if (clicked == 0) {
        if (checked->at(0))
            std::fill(checked->begin() + 1, checked->end(), false);
    } else if (checked->at(clicked)) {
        (*checked)[0] = false;
    }
    // Ticking "All" clears every account; unticking the last account brings "All" back. For
    // example, [false, true, false] after item 1 is unticked becomes [false, false, false], and
    // this step ticks "All" again.
    if (std::none_of(checked->begin() + 1, checked->end(), [](bool ticked) { return ticked; }))
        (*checked)[0] = true;
}

QStringList selectionOfPickList(const AccountPickList &list)
{
    QStringList selection;
    for (qsizetype item = 0; item < list.ids.size(); ++item)
        if (list.checked.value(item + 1))
            selection.append(QString::number(list.ids.at(item)));
    if (selection.isEmpty())
        selection.append(QStringLiteral("0"));
    return selection;
}

QStringList accountLabelTexts(const QStringList &selectedAccounts, const QVector<Account> &accounts)
{
    // The nine labels start empty; unused labels stay empty.
    QStringList texts(kAccountLabelCount);
    if (meansAllAccounts(selectedAccounts)) {
        texts[0] = QStringLiteral("All accounts selected");
        return texts;
    }
    if (selectedAccounts.size() > kAccountLabelCount) {
        texts[0] = QStringLiteral("More than 9 accounts selected");
        return texts;
    }
    for (qsizetype entry = 0; entry < selectedAccounts.size(); ++entry) {
        // A text that is not an integer stands for account 0.
        const qint64 id = selectedAccounts.at(entry).trimmed().toLongLong();
        const auto found = std::find_if(accounts.begin(), accounts.end(),
                                        [id](const Account &account) { return account.idNoAccount == id; });
        // Only the first account with the id counts. "abc" becomes id 0 and shows "Unknown
        // account" unless an account 0 is among `accounts`.
        texts[entry] = found != accounts.end() ? found->description : QStringLiteral("Unknown account");
    }
    return texts;
}

QString accountNameProblem(const QString &name, const QVector<Account> &accounts, qint64 ownId)
{
    if (name.trimmed().isEmpty())
        return QStringLiteral("An account name needs more than blanks.");
    // Both sides are trimmed and case-folded, so " Beta " clashes with "beta".
    const QString folded = name.trimmed().toCaseFolded();
    for (const Account &account : accounts) {
        if (account.idNoAccount != ownId && account.description.trimmed().toCaseFolded() == folded)
            return QStringLiteral("There is already an account named \"%1\". Choose another name.")
                .arg(account.description);
    }
    return QString();
}

QString accountName(const QVector<Account> &accounts, qint64 idNoAccount)
{
    if (idNoAccount == 0)
        return QStringLiteral("All");
    for (const Account &account : accounts) {
        if (account.idNoAccount == idNoAccount)
            return account.description;
    }
    return QStringLiteral("account %1").arg(idNoAccount);
}

} // namespace tj
