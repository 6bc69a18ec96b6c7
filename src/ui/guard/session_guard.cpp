/*
 * Fills an always-on-top tool window for one account with rules. refresh, called directly or on
 * every list change of the hub while the window is visible, loads all account rules and the
 * account list, picks the account to show, asks the rules repository for its standing as of today
 * and writes it into the labels and two progress bars. Any load failure or missing account ends in
 * showNothing instead. showBar turns a remaining amount and its allowance into bar fill, text and
 * colour by guard level, and m_account records the account shown, or -1.
 */
#include "ui/guard/session_guard.h"

#include "core/clock.h"
#include "core/day_list_query.h"
#include "core/statistics_format.h"
#include "store/account_rules_repository.h"
#include "store/journal_database.h"
#include "store/lookup_repositories.h"
#include "ui/main/day_list_hub.h"

#include <QLabel>
#include <QLocale>
#include <QProgressBar>
#include <QVBoxLayout>

#include <algorithm>

namespace tj {

namespace {

QString amount(Cents cents)
{
    return formatFigureAmount(fromCents(cents), QLocale());
}

// Broken, and any value not matched, reads as broken, because its case leaves the switch for the
// final return.
QString levelName(GuardLevel level)
{
    switch (level) {
    case GuardLevel::Safe:
        return QStringLiteral("safe");
    case GuardLevel::Near:
        return QStringLiteral("near");
    case GuardLevel::Broken:
        break;
    }
    return QStringLiteral("broken");
}

// The colour is written into each bar's chunk style by showBar; as in levelName, an unmatched
// value gets the broken colour.
QString levelColour(GuardLevel level)
{
    switch (level) {
    case GuardLevel::Safe:
        return QStringLiteral("#81c784");
    case GuardLevel::Near:
        return QStringLiteral("#ffb74d");
    case GuardLevel::Broken:
        break;
    }
    return QStringLiteral("#e57373");
}

// Bars run from 0 to this many steps, so a share of 0.4 fills 400 steps.
constexpr int kBarSteps = 1000;

} // namespace

SessionGuard::SessionGuard(JournalDatabase *journal, DayListHub *hub, QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint), m_journal(journal), m_hub(hub)
{
    setObjectName(QStringLiteral("frSessionGuard"));
    setWindowTitle(QStringLiteral("Session guard"));
    setAttribute(Qt::WA_ShowWithoutActivating); // the trading platform keeps the focus
    auto *layout = new QVBoxLayout(this);
    const auto label = [this, layout](const QString &name) {
        auto *l = new QLabel(this);
        l->setObjectName(name);
        l->setWordWrap(true);
        layout->addWidget(l);
        return l;
    };
    const auto bar = [this, layout](const QString &name) {
        auto *b = new QProgressBar(this);
        b->setObjectName(name);
        b->setRange(0, kBarSteps);
        b->setTextVisible(true);
        b->setAlignment(Qt::AlignCenter);
        layout->addWidget(b);
        return b;
    };
    m_name = label(QStringLiteral("lblGuardAccount"));
    QFont bold = m_name->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.2);
    m_name->setFont(bold);
    m_status = label(QStringLiteral("lblGuardStatus"));
    m_today = label(QStringLiteral("lblGuardToday"));
    m_dailyCaption = label(QStringLiteral("lblGuardDaily"));
    m_daily = bar(QStringLiteral("pbDailyLimit"));
    m_floorCaption = label(QStringLiteral("lblGuardFloor"));
    m_floor = bar(QStringLiteral("pbTrailingFloor"));
    m_note = label(QStringLiteral("lblGuardNote"));
    m_note->setStyleSheet(QStringLiteral("color: #666;"));
    layout->addStretch(1);
    setMinimumWidth(360);

    // A hidden guard skips the reload, so what it shows may be older than the last list change
    // until refresh runs again.
    connect(m_hub, &DayListHub::listChanged, this, [this] {
        if (isVisible())
            refresh();
    });
}

void SessionGuard::showNothing(const QString &reason)
{
    m_name->setText(QStringLiteral("No account with rules"));
    m_status->setText(reason);
    // Only the name and status labels stay visible; refresh shows the others again where it has
    // data.
    for (QWidget *w :
         std::initializer_list<QWidget *>{m_today, m_dailyCaption, m_daily, m_floorCaption, m_floor, m_note})
        w->hide();
}

void SessionGuard::showBar(QProgressBar *bar, QLabel *caption, std::optional<Cents> remaining,
                           Cents allowance, const QString &text)
{
    // With no remaining amount the caption and bar are hidden and their contents are left as they
    // were.
    caption->setVisible(remaining.has_value());
    bar->setVisible(remaining.has_value());
    if (!remaining)
        return;
    const GuardLevel level = guardLevel(*remaining, allowance);
    // Example: 30000 cents left of a 50000-cent allowance is a share of 0.6, 600 steps; a negative
    // remaining clamps to 0, and a zero allowance gives an empty bar rather than dividing by zero.
    const double share = allowance > 0 ? std::clamp(double(*remaining) / double(allowance), 0.0, 1.0) : 0.0;
    bar->setValue(int(share * kBarSteps));
    bar->setFormat(text);
    bar->setProperty("level", levelName(level));
    // A broken limit shows as a full red bar: the colour must not vanish with the allowance.
    if (level == GuardLevel::Broken)
        bar->setValue(kBarSteps);
    bar->setStyleSheet(
        QStringLiteral("QProgressBar { border: 1px solid #999; border-radius: 3px; background: #eee;"
                       " color: #111; min-height: 22px; } QProgressBar::chunk { background: %1; }")
            .arg(levelColour(level)));
}

void SessionGuard::refresh()
{
    // Reset first, so every early return below leaves accountShown at -1.
    m_account = -1;
    if (!m_journal || !m_hub->isJournalOpen()) {
        showNothing(QStringLiteral("No journal is open."));
        return;
    }
    AccountRulesRepository repository(m_journal->connection());
    QHash<qint64, AccountRules> allRules;
    QVector<Account> accounts;
    QString error;
    if (!repository.loadAll(&allRules, &error) ||
        !AccountRepository(m_journal->connection()).list(&accounts, &error)) {
        showNothing(error);
        return;
    }
    const QStringList &selected = m_hub->filter().selectedAccounts;
    const Account *account = nullptr;
    for (const Account &a : std::as_const(accounts)) {
        // Under the all-accounts selection the first active account with rules, in the list's
        // order, is taken; otherwise the account whose id matches the first selected entry after
        // trimming, whether it has rules or not.
        const bool candidate = meansAllAccounts(selected)
                                   ? a.isActive && allRules.contains(a.idNoAccount)
                                   : selected.first().trimmed() == QString::number(a.idNoAccount);
        if (candidate) {
            account = &a;
            break;
        }
    }
    // The single-selection path can pick an account without rules, and no match leaves account
    // null; both end here.
    if (!account || !allRules.contains(account->idNoAccount)) {
        showNothing(QStringLiteral("Select an account that has rules (Settings → Accounts → Rules…)."));
        return;
    }
    m_account = account->idNoAccount;
    const AccountRules rules = allRules.value(m_account);
    AccountStanding s;
    if (!repository.standing(m_account, rules, Clock::today(), &s, &error)) {
        showNothing(error);
        return;
    }

    m_name->setText(account->description);
    QString status;
    QString colour = QStringLiteral("#2e7d32");
    switch (s.status) {
    case AccountStatus::Active:
        status = QStringLiteral("Active");
        colour = QStringLiteral("#333");
        // The distance to the target is floored at 0, so a balance already past the target shows
        // 0.
        if (s.target)
            status +=
                QStringLiteral(" · %1 to the target").arg(amount(std::max<Cents>(0, *s.target - s.balance)));
        break;
    case AccountStatus::Passed:
        status = QStringLiteral("Passed on %1").arg(QLocale().toString(s.passedOn, QLocale::ShortFormat));
        break;
    case AccountStatus::Failed:
        status = QStringLiteral("Failed on %1: %2")
                     .arg(QLocale().toString(s.failedOn, QLocale::ShortFormat), ruleKindName(s.failedRule));
        colour = QStringLiteral("#c62828");
        break;
    }
    m_status->setText(status);
    m_status->setStyleSheet(QStringLiteral("color: %1; font-weight: bold;").arg(colour));
    m_today->show();
    // Singular only for exactly one trade; zero trades read as plural.
    m_today->setText(QStringLiteral("Today: %1 in %2 · balance %3")
                         .arg(amount(s.todayNet),
                              s.todayTrades == 1 ? QStringLiteral("1 trade")
                                                 : QStringLiteral("%1 trades").arg(s.todayTrades),
                              amount(s.balance)));

    // Without a daily loss limit the allowance is 0, which showBar draws as an empty bar if a
    // remaining amount still comes.
    const Cents limit = rules.dailyLossLimit ? toCents(*rules.dailyLossLimit) : 0;
    m_dailyCaption->setText(QStringLiteral("Daily loss limit %1").arg(amount(limit)));
    showBar(m_daily, m_dailyCaption, s.toDailyLimit, limit,
            !s.toDailyLimit       ? QString()
            : *s.toDailyLimit > 0 ? QStringLiteral("%1 left today").arg(amount(*s.toDailyLimit))
                                  : QStringLiteral("Broken: %1 today").arg(amount(s.todayNet)));
    const Cents drawdown = rules.trailingDrawdown ? toCents(*rules.trailingDrawdown) : 0;
    m_floorCaption->setText(QStringLiteral("Trailing floor %1").arg(s.floor ? amount(*s.floor) : QString()));
    showBar(m_floor, m_floorCaption, s.toFloor, drawdown,
            !s.toFloor       ? QString()
            : *s.toFloor > 0 ? QStringLiteral("%1 above the floor").arg(amount(*s.toFloor))
                             : QStringLiteral("%1 under the floor").arg(amount(-*s.toFloor)));
    // The note shows only when the standing reports that the floor trailed the day ends.
    m_note->setVisible(s.trailedDayEnds);
    m_note->setText(
        QStringLiteral("The floor follows the day ends: the journal holds no closing times of the "
                       "trades."));
    // The window resizes to the labels and bars now shown or hidden.
    adjustSize();
}

} // namespace tj
