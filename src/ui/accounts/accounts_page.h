#pragma once

#include "core/journal_types.h"

#include <QWidget>

#include <optional>

class QTableView;

namespace tj {

class AccountTableModel;
class JournalDatabase;

// The "Accounts" page of the settings window: the accounts by name, with "Add account",
// rename by double click, "Activation", "Rules…" and the context menu's "Delete account". Every change is
// stored at once.
class AccountsPage : public QWidget
{
    Q_OBJECT

public:
    AccountsPage(JournalDatabase &database, QWidget *parent = nullptr);

    // Re-reads the accounts; the current account stays current while it exists.
    void reload();

    void addAccount();
    void renameAccount();
    void toggleActivation();
    // "Rules…": the rules of the current account, stored when the rules window is saved.
    void editRules();
    void deleteAccount();

signals:
    // An account and everything filed under it were deleted: the day list must be rebuilt.
    void accountDeleted();
    // An account's rules were stored.
    void rulesChanged();

private:
    std::optional<Account> currentAccount() const;
    void reloadAndSelect(qint64 idNoAccount);
    bool showError(bool ok, const QString &error);

    JournalDatabase &m_database;
    AccountTableModel *m_model = nullptr;
    QTableView *m_grid = nullptr;
};

} // namespace tj
