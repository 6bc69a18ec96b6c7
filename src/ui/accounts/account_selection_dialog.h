#pragma once

#include "core/account_selection.h"

#include <QDialog>

class QListWidget;
class QListWidgetItem;

namespace tj {

// "Select accounts": which accounts' days the main window lists and which account new days and
// imports take. The first item "All" stands for every active account; the others are the active
// accounts. Ticking keeps "All" and the accounts consistent, by mouse or by keyboard. "Apply"
// accepts; the close box rejects and the ticks made are forgotten.
class AccountSelectionDialog : public QDialog
{
    Q_OBJECT

public:
    explicit AccountSelectionDialog(QWidget *parent = nullptr);

    // Fills the list from the accounts (in name, then id order) ticked from the selection.
    void setAccounts(const QVector<Account> &accounts, const QStringList &selectedAccounts);
    // The selection "Apply" gives.
    QStringList selectedAccounts() const;

private:
    void onItemChanged(QListWidgetItem *item);
    void showChecks();

    QListWidget *m_list = nullptr;
    AccountPickList m_pickList;
    bool m_showingChecks = false;
};

} // namespace tj
