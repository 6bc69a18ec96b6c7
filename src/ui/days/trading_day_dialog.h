#pragma once

#include "core/journal_types.h"

#include <QDialog>
#include <QStringList>
#include <QVector>

class QComboBox;
class QDateEdit;
class QLineEdit;

namespace tj {

// The "New trading day" window: the date, description and account of a new or stored day.
// It edits a Day value; the caller stores it when the window is accepted.
class TradingDayDialog : public QDialog
{
    Q_OBJECT

public:
    explicit TradingDayDialog(QWidget *parent = nullptr);

    // Shows the day; accounts are the journal's accounts in list order (only active ones are
    // offered). A day not stored yet preselects the first selected account.
    void setDay(const Day &day, const QVector<Account> &accounts, const QStringList &selectedAccounts);
    // The day with the window's date, description and account.
    Day day() const;

    // The account id a day starts with: a new day takes the first selected account (0 when it is
    // not a number or the selection is empty), a stored day its own.
    static qint64 accountToPreselect(const Day &day, const QStringList &selectedAccounts);

private:
    Day m_day;
    QDateEdit *m_date = nullptr;
    QLineEdit *m_description = nullptr;
    QComboBox *m_account = nullptr;
};

} // namespace tj
