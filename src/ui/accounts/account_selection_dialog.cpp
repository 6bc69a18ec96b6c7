/*
 * Shows the active accounts as a checkable list headed by "All" and keeps the ticks in an
 * AccountPickList. After each toggle, applyAccountClick adjusts the other ticks. setAccounts
 * builds the pick list and the items. onItemChanged records a toggle, applies the rule and redraws
 * every tick through showChecks. m_showingChecks is set while the code sets ticks itself, so the
 * itemChanged signals this causes are ignored and do not recurse.
 */
#include "ui/accounts/account_selection_dialog.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace tj {

namespace {

// The window's size is given for 144 pixels per inch; Qt's logical pixels are for 96.
constexpr int kWidth = 480 * 96 / 144;
// With integer division, kWidth is 320 and kHeight is 360.
constexpr int kHeight = 540 * 96 / 144;

} // namespace

AccountSelectionDialog::AccountSelectionDialog(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frSelectAccounts"));
    setWindowTitle(QStringLiteral("Select accounts"));
    // These flags give the window only a title bar and a close box.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("chkListAccounts"));
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    auto *apply = new QPushButton(QStringLiteral("Apply"), this);
    apply->setObjectName(QStringLiteral("Button1"));
    apply->setIcon(QIcon(QStringLiteral(":/icons/check.svg")));

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(apply);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_list, 1);
    layout->addLayout(buttons);
    setFixedSize(kWidth, kHeight);

    // itemChanged follows every toggle: a click on the box, the space bar, a double click.
    connect(m_list, &QListWidget::itemChanged, this, &AccountSelectionDialog::onItemChanged);
    connect(apply, &QPushButton::clicked, this, &QDialog::accept);
}

void AccountSelectionDialog::setAccounts(const QVector<Account> &accounts,
                                         const QStringList &selectedAccounts)
{
    m_pickList = accountPickList(accounts, selectedAccounts);
    // Adding items and setting their flags emit itemChanged. The flag keeps onItemChanged from
    // reading ticks before showChecks has set them.
    m_showingChecks = true;
    m_list->clear();
    m_list->addItem(QStringLiteral("All"));
    for (const QString &name : std::as_const(m_pickList.names))
        m_list->addItem(name);
    for (int row = 0; row < m_list->count(); ++row)
        m_list->item(row)->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    m_showingChecks = false;
    showChecks();
    m_list->setCurrentRow(0);
}

QStringList AccountSelectionDialog::selectedAccounts() const
{
    return selectionOfPickList(m_pickList);
}

void AccountSelectionDialog::onItemChanged(QListWidgetItem *item)
{
    if (m_showingChecks)
        return;
    const int row = m_list->row(item);
    // Rows index m_pickList.checked directly, with row 0 being "All". A row that has no entry
    // there is ignored.
    if (row < 0 || row >= m_pickList.checked.size())
        return;
    m_pickList.checked[row] = item->checkState() == Qt::Checked;
    // applyAccountClick may change other rows' ticks, so the whole list is redrawn afterwards.
    applyAccountClick(&m_pickList.checked, row);
    showChecks();
}

void AccountSelectionDialog::showChecks()
{
    m_showingChecks = true;
    for (int row = 0; row < m_list->count(); ++row)
        m_list->item(row)->setCheckState(m_pickList.checked.value(row) ? Qt::Checked : Qt::Unchecked);
    m_showingChecks = false;
}

} // namespace tj
