/*
 * Runs the Accounts page: a button bar over a read-only grid backed by AccountTableModel. Each
 * action takes the current row, asks the user where needed, writes through AccountRepository or
 * AccountRulesRepository on the database's connection, and then reloads. reloadAndSelect is the
 * single path that rereads the accounts and restores a selection. showError turns a repository's
 * bool-and-message result into a message box and returns the bool, so callers can stop early. Only
 * deletions and saved rules are reported outward, through accountDeleted and rulesChanged.
 */
#include "ui/accounts/accounts_page.h"

#include "core/account_selection.h"
#include "store/account_rules_repository.h"
#include "store/journal_database.h"
#include "store/lookup_repositories.h"
#include "ui/accounts/account_rules_dialog.h"
#include "ui/accounts/account_table_model.h"
#include "ui/widgets/prompter.h"

#include <QAction>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace tj {

namespace {

// Widths are given for 144 pixels per inch; Qt's logical pixels are for 96.
constexpr int scaled(int width)
{
    // For example, 750 becomes 500 and 96 becomes 64.
    return width * 96 / 144;
}

QPushButton *barButton(const QString &name, const QString &caption, const QString &icon, QWidget *parent)
{
    auto *button = new QPushButton(QIcon(QStringLiteral(":/icons/%1.svg").arg(icon)), caption, parent);
    button->setObjectName(name);
    // This keeps the buttons from becoming the default button of an enclosing dialog and taking
    // the Enter key.
    button->setAutoDefault(false);
    return button;
}

} // namespace

AccountsPage::AccountsPage(JournalDatabase &database, QWidget *parent) : QWidget(parent), m_database(database)
{
    setObjectName(QStringLiteral("TabSheet5"));
    m_model = new AccountTableModel(this);

    auto *add = barButton(QStringLiteral("SpeedButton16"), QStringLiteral("Add account"),
                          QStringLiteral("add"), this);
    auto *activation = barButton(QStringLiteral("SpeedButton15"), QStringLiteral("Activation"),
                                 QStringLiteral("check"), this);
    auto *rules = barButton(QStringLiteral("btnAccountRules"), QStringLiteral("Rules…"),
                            QStringLiteral("settings"), this);
    rules->setToolTip(QStringLiteral("The rules of a funded or evaluation account"));
    auto *bar = new QHBoxLayout;
    bar->addWidget(add);
    bar->addStretch(1);
    bar->addWidget(rules);
    bar->addWidget(activation);

    m_grid = new QTableView(this);
    m_grid->setObjectName(QStringLiteral("DBGrid3"));
    m_grid->setModel(m_model);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    // The grid is read-only; renaming goes through a double click and an input box.
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setWordWrap(false);
    m_grid->verticalHeader()->setDefaultSectionSize(22);
    m_grid->verticalHeader()->setFixedWidth(14); // the row indicator column
    m_grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_grid->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_grid->setColumnWidth(0, scaled(750));
    m_grid->setColumnWidth(1, scaled(96));

    m_grid->setContextMenuPolicy(Qt::CustomContextMenu);
    auto *menu = new QMenu(m_grid);
    menu->setObjectName(QStringLiteral("PopupMenu1"));
    auto *remove = menu->addAction(QStringLiteral("Delete account"));
    remove->setObjectName(QStringLiteral("Deleteaccount1"));

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(m_grid, 1);

    connect(add, &QPushButton::clicked, this, &AccountsPage::addAccount);
    connect(activation, &QPushButton::clicked, this, &AccountsPage::toggleActivation);
    connect(rules, &QPushButton::clicked, this, &AccountsPage::editRules);
    connect(m_grid, &QTableView::doubleClicked, this, &AccountsPage::renameAccount);
    connect(m_grid, &QTableView::customContextMenuRequested, this,
            [this, menu](const QPoint &at) { menu->popup(m_grid->viewport()->mapToGlobal(at)); });
    connect(remove, &QAction::triggered, this, &AccountsPage::deleteAccount);
}

void AccountsPage::reload()
{
    const std::optional<Account> current = currentAccount();
    // With no current row the id is -1, which makes reloadAndSelect select the first row.
    reloadAndSelect(current ? current->idNoAccount : -1);
}

void AccountsPage::reloadAndSelect(qint64 idNoAccount)
{
    QVector<Account> accounts;
    QString error;
    if (!showError(AccountRepository(m_database.connection()).list(&accounts, &error), error))
        return;
    m_model->setAccounts(std::move(accounts));
    // rowOf gives -1 for an id that is no longer listed, or for -1 itself, so selection falls back
    // to row 0. With an empty list, row 0 is not below rowCount and nothing is selected.
    const int row = std::max(m_model->rowOf(idNoAccount), 0);
    if (row < m_model->rowCount())
        m_grid->selectRow(row);
}

std::optional<Account> AccountsPage::currentAccount() const
{
    const QModelIndex index = m_grid->currentIndex();
    if (!index.isValid() || index.row() >= m_model->rowCount())
        return std::nullopt;
    return m_model->accounts().at(index.row());
}

bool AccountsPage::showError(bool ok, const QString &error)
{
    if (!ok)
        Prompter::instance().error(this, error);
    return ok;
}

void AccountsPage::addAccount()
{
    const std::optional<QString> name = Prompter::instance().inputText(
        this, QStringLiteral("Add account"), QStringLiteral("Please enter the account name:"), QString());
    // Cancel or an empty name adds nothing.
    if (!name || name->isEmpty())
        return;
    // An empty text from accountNameProblem means the name is accepted; any other text is shown as
    // a warning and nothing is stored.
    if (const QString problem = accountNameProblem(*name, m_model->accounts()); !problem.isEmpty()) {
        Prompter::instance().warning(this, problem);
        return;
    }
    Account account;
    account.description = *name;
    QString error;
    // The new row is selected by the id held in account after the insert. An id that is not listed
    // selects the first row.
    if (showError(AccountRepository(m_database.connection()).insert(&account, true, &error), error))
        reloadAndSelect(account.idNoAccount);
}

void AccountsPage::renameAccount()
{
    const std::optional<Account> account = currentAccount();
    if (!account)
        return;
    QString error;
    // Refused before the question, which would offer a name that never shows.
    if (!showError(AccountRepository::mayRename(account->idNoAccount, &error), error))
        return;
    const std::optional<QString> name = Prompter::instance().inputText(
        this, QStringLiteral("Edit account"), QStringLiteral("Change account name:"), account->description);
    // Cancel keeps the name; an account is never renamed to an empty name.
    if (!name || name->isEmpty())
        return;
    // Unlike in addAccount, the check is also given the id of the account being renamed.
    if (const QString problem = accountNameProblem(*name, m_model->accounts(), account->idNoAccount);
        !problem.isEmpty()) {
        Prompter::instance().warning(this, problem);
        return;
    }
    if (showError(AccountRepository(m_database.connection()).rename(account->idNoAccount, *name, &error),
                  error))
        reloadAndSelect(account->idNoAccount);
}

void AccountsPage::toggleActivation()
{
    const std::optional<Account> account = currentAccount();
    if (!account)
        return;
    QString error;
    // A failed toggle is reported, but the list is reloaded anyway and the same account stays
    // selected.
    showError(AccountRepository(m_database.connection()).toggleActive(account->idNoAccount, &error), error);
    reloadAndSelect(account->idNoAccount);
}

void AccountsPage::editRules()
{
    const std::optional<Account> account = currentAccount();
    if (!account)
        return;
    AccountRulesRepository repository(m_database.connection());
    AccountRules rules;
    QString error;
    // If the rules cannot be loaded, no window opens.
    if (!showError(repository.load(account->idNoAccount, &rules, &error), error))
        return;
    AccountRulesDialog dialog(accountName(m_model->accounts(), account->idNoAccount), this);
    dialog.setRules(rules);
    // Rules that compare equal to the loaded ones are not saved, and rulesChanged is not emitted.
    if (dialog.exec() != QDialog::Accepted || dialog.rules() == rules)
        return;
    if (showError(repository.save(account->idNoAccount, dialog.rules(), &error), error))
        emit rulesChanged();
}

void AccountsPage::deleteAccount()
{
    Prompter &prompter = Prompter::instance();
    const std::optional<Account> account = currentAccount();
    QString error;
    // Refused before the questions, which would promise a deletion that cannot happen.
    if (account && !showError(AccountRepository::mayDelete(account->idNoAccount, &error), error))
        return;
    // With no current row, mayDelete is not called and nothing happens.
    if (!account)
        return;
    // The questions name the account, so the trader sees which one goes.
    if (!prompter.askYesNo(
            this, QStringLiteral("Do you want to delete the account \"%1\"?").arg(account->description)))
        return;
    if (!prompter.askYesNo(this,
                           QStringLiteral("Are you sure? All days, trades and charts linked to the account "
                                          "\"%1\" will be deleted too.")
                               .arg(account->description)))
        return;
    // One call removes the account along with what is filed under it; the page then reloads only
    // if that call succeeded.
    if (!showError(AccountRepository(m_database.connection()).deleteCascade(account->idNoAccount, &error),
                   error))
        return;
    // Passing -1 selects the first remaining row.
    reloadAndSelect(-1);
    // Emitted only after a successful delete, before the closing message.
    emit accountDeleted();
    prompter.information(this, QStringLiteral("Account deleted"));
}

} // namespace tj
