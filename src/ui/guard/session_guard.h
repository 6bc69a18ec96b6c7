#pragma once

#include "core/account_rules.h"

#include <QWidget>

class QLabel;
class QProgressBar;

namespace tj {

class DayListHub;
class JournalDatabase;

// The session guard: a small window that stays on top of the trading platform and shows, for
// the selected account with rules, today's net and trades, how much of the daily loss limit and
// of the trailing drawdown is left (green, amber within 25 % of the limit, red once it is broken)
// and the account's status. It follows every change of the listed days, so a trade stored, edited,
// deleted or imported shows at once.
class SessionGuard : public QWidget
{
    Q_OBJECT

public:
    SessionGuard(JournalDatabase *journal, DayListHub *hub, QWidget *parent = nullptr);

    // Reads the account's rules and days again.
    void refresh();

    // The account the guard shows: the first selected one, or under "All" the first active
    // account (by name) that has rules; -1 when there is none.
    qint64 accountShown() const { return m_account; }

private:
    void showBar(QProgressBar *bar, QLabel *caption, std::optional<Cents> remaining, Cents allowance,
                 const QString &text);
    void showNothing(const QString &reason);

    JournalDatabase *m_journal;
    DayListHub *m_hub;
    qint64 m_account = -1;
    QLabel *m_name = nullptr;
    QLabel *m_status = nullptr;
    QLabel *m_today = nullptr;
    QLabel *m_dailyCaption = nullptr;
    QProgressBar *m_daily = nullptr;
    QLabel *m_floorCaption = nullptr;
    QProgressBar *m_floor = nullptr;
    QLabel *m_note = nullptr;
};

} // namespace tj
