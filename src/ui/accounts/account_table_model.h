#pragma once

#include "core/journal_types.h"

#include <QAbstractTableModel>
#include <QVector>

namespace tj {

// The accounts as the Accounts page lists them: "Account name" and "Is active" (1 or 0).
class AccountTableModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    using QAbstractTableModel::QAbstractTableModel;

    void setAccounts(QVector<Account> accounts);
    const QVector<Account> &accounts() const { return m_accounts; }
    // The row of the account, or -1.
    int rowOf(qint64 idNoAccount) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QVector<Account> m_accounts;
};

} // namespace tj
