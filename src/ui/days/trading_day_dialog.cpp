/*
 * Edits one trading day in a small fixed-size window. setDay loads a Day and fills the date, the
 * description and the account list. day() returns that same Day with only the three edited fields
 * replaced, so fields the window does not show pass through unchanged. The account list always
 * starts with "All", whose item data is 0, followed by the picked accounts, each item carrying its
 * id as data.
 */
#include "ui/days/trading_day_dialog.h"

#include "core/account_selection.h"
#include "core/clock.h"
#include "ui/widgets/date_field.h"
#include "ui/widgets/dialog_buttons.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>

namespace tj {

TradingDayDialog::TradingDayDialog(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frNewTradeDay"));
    setWindowTitle(QStringLiteral("New trading day"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    m_date = new DateField;
    m_date->setObjectName(QStringLiteral("DateTimePicker1"));
    m_date->setCalendarPopup(true);
    m_description = new QLineEdit;
    m_description->setObjectName(QStringLiteral("Edit1"));
    m_description->setMaxLength(100);
    m_description->setMinimumWidth(320);
    m_account = new QComboBox;
    m_account->setObjectName(QStringLiteral("cbAccount"));
    m_account->setEditable(false); // only its items can be chosen
    form->addRow(QStringLiteral("Date"), m_date);
    form->addRow(QStringLiteral("Description"), m_description);
    form->addRow(QStringLiteral("Account"), m_account);
    layout->addLayout(form);

    layout->addLayout(
        makeSaveCancelRow(this, QStringLiteral("SpeedButton1"), QStringLiteral("SpeedButton2")));
    // The window stays at the size its content asks for when it is built.
    setFixedSize(sizeHint());
}

qint64 TradingDayDialog::accountToPreselect(const Day &day, const QStringList &selectedAccounts)
{
    // A day with a positive id is a stored one and keeps its own account. Otherwise the first
    // selected entry is parsed after trimming: " 12 " gives 12, and text that is not a number
    // gives 0, the item of "All".
    if (day.idNoDays > 0)
        return day.idNoAccount;
    if (selectedAccounts.isEmpty())
        return 0;
    bool ok = false;
    const qint64 id = selectedAccounts.first().trimmed().toLongLong(&ok);
    return ok ? id : 0;
}

void TradingDayDialog::setDay(const Day &day, const QVector<Account> &accounts,
                              const QStringList &selectedAccounts)
{
    m_day = day;
    // A day without a valid date starts at today.
    m_date->setDate(day.date.isValid() ? day.date : Clock::today());
    m_description->setText(day.description);
    m_account->clear();
    m_account->addItem(QStringLiteral("All"), qint64(0));
    // The accounts the selection window offers: "All" stands for account 0.
    const AccountPickList offered = accountPickList(accounts, {});
    for (qsizetype item = 0; item < offered.ids.size(); ++item)
        m_account->addItem(offered.names.at(item), offered.ids.at(item));
    m_account->setCurrentIndex(0);
    // When no item holds the wanted id, findData gives -1 and "All", selected just before, stays
    // selected.
    const int preselected = m_account->findData(accountToPreselect(day, selectedAccounts));
    if (preselected >= 0)
        m_account->setCurrentIndex(preselected);
    m_date->setFocus();
}

Day TradingDayDialog::day() const
{
    Day day = m_day;
    day.date = m_date->date();
    day.description = m_description->text();
    // The item data is the account id, 0 for "All".
    day.idNoAccount = m_account->currentData().toLongLong();
    return day;
}

} // namespace tj
