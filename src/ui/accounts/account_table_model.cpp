/*
 * Presents a list of accounts as a flat two-column table: the name and the active flag.
 * setAccounts swaps the whole list inside a model reset, so attached views drop their selection
 * and read everything again.
 */
#include "ui/accounts/account_table_model.h"

#include "core/account_selection.h"

namespace tj {

void AccountTableModel::setAccounts(QVector<Account> accounts)
{
    beginResetModel();
    m_accounts = std::move(accounts);
    endResetModel();
}

int AccountTableModel::rowOf(qint64 idNoAccount) const
{
    // Linear search; if two rows share an id, the first one is returned.
    for (int row = 0; row < m_accounts.size(); ++row)
        if (m_accounts.at(row).idNoAccount == idNoAccount)
            return row;
    return -1;
}

int AccountTableModel::rowCount(const QModelIndex &parent) const
{
    // The table is flat: any valid parent has no rows.
    return parent.isValid() ? 0 : static_cast<int>(m_accounts.size());
}

int AccountTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : 2;
}

QVariant AccountTableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_accounts.size() || role != Qt::DisplayRole)
        return {};
    const Account &account = m_accounts.at(index.row());
    // The name column comes from accountName over the whole list, not straight from description.
    // The second column is 1 or 0.
    return index.column() == 0 ? QVariant(accountName(m_accounts, account.idNoAccount))
                               : QVariant(account.isActive ? 1 : 0);
}

QVariant AccountTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // The row header is the grid's row indicator, without numbers.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    // Every section other than 0 is labelled "Is active".
    return section == 0 ? QStringLiteral("Account name") : QStringLiteral("Is active");
}

} // namespace tj
