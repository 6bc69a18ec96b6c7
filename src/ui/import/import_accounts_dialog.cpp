/*
 * Lets the user map each account named in an import file to a journal account or to a new one. The
 * constructor builds one combo box per proposed choice, in the proposal's order, and keeps them in
 * m_boxes. choices() pairs the boxes back up by position, so the i-th box answers for the i-th
 * choice. The first item of every box carries ImportAccountChoice::kNewAccount as data, followed
 * by every journal account with its id as data.
 */
#include "ui/import/import_accounts_dialog.h"

#include "core/account_selection.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace tj {

ImportAccountsDialog::ImportAccountsDialog(const QList<ImportAccountChoice> &proposal,
                                           const QVector<Account> &accounts, QWidget *parent)
    : QDialog(parent), m_choices(proposal)
{
    setObjectName(QStringLiteral("frImportAccounts"));
    setWindowTitle(QStringLiteral("Accounts of the import file"));
    auto *layout = new QVBoxLayout(this);
    auto *intro = new QLabel(QStringLiteral("The file names these accounts. File the trades of each under:"));
    intro->setWordWrap(true);
    layout->addWidget(intro);

    auto *form = new QFormLayout;
    for (const ImportAccountChoice &choice : proposal) {
        auto *box = new QComboBox;
        box->setObjectName(QStringLiteral("account_") + choice.fileAccount);
        box->addItem(QStringLiteral("New account \"%1\"").arg(choice.fileAccount),
                     ImportAccountChoice::kNewAccount);
        for (const Account &account : accounts) {
            const QString shown = accountName(accounts, account.idNoAccount);
            // An account whose name comes back empty is listed by its id.
            box->addItem(shown.isEmpty() ? QString::number(account.idNoAccount) : shown, account.idNoAccount);
        }
        // A proposed id that no item holds gives findData -1, clamped to item 0, the new account.
        box->setCurrentIndex(qMax(0, box->findData(choice.idNoAccount)));
        box->setSizeAdjustPolicy(QComboBox::AdjustToContents);
        // The file's name is text, never markup.
        auto *name = new QLabel(choice.fileAccount);
        name->setTextFormat(Qt::PlainText);
        form->addRow(name, box);
        m_boxes.append(box);
    }
    layout->addLayout(form);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

QList<ImportAccountChoice> ImportAccountsDialog::choices() const
{
    QList<ImportAccountChoice> chosen = m_choices;
    for (qsizetype i = 0; i < chosen.size(); ++i)
        chosen[i].idNoAccount = m_boxes.at(i)->currentData().toLongLong();
    return chosen;
}

} // namespace tj
