/*
 * Parses, prints and applies an account's trading rules. A static table maps each rule key to its
 * kind and to a pointer to the matching AccountRules member, so setAccountRule, accountRuleText
 * and accountRuleKeys share one key list and one order. evaluateAccount turns per-day totals and
 * per-trade contract counts into an AccountStanding. It walks the dates in order, accumulating a
 * balance, recording breaches of the daily loss, trailing drawdown and contract limits, and
 * marking the first date the account failed or passed. The trailing floor follows either day-end
 * balances or, in at-close mode when every trade has a close time, each trade's close.
 */
#include "core/account_rules.h"

#include <QLocale>

#include <algorithm>
#include <cmath>

namespace tj {

namespace {

// The kind decides how a value is parsed and which member pointer is used: Amount and Percent use
// amount, Count uses count, and Mode uses neither.
enum class KeyKind
{
    Amount,
    Count,
    Percent,
    Mode,
};

// Each entry sets at most one of amount and count. trailingMode has both null and is handled
// through its Mode kind.
struct RuleKey
{
    const char *key;
    KeyKind kind;
    std::optional<double> AccountRules::*amount;
    std::optional<int> AccountRules::*count;
};

const QList<RuleKey> &ruleKeys()
{
    // This order is the one shown in error messages and in printed rules. consistencyPercent is
    // stored as a double, and its Percent kind bounds it to 0..100.
    static const QList<RuleKey> keys{
        {"startingBalance", KeyKind::Amount, &AccountRules::startingBalance, nullptr},
        {"dailyLossLimit", KeyKind::Amount, &AccountRules::dailyLossLimit, nullptr},
        {"trailingDrawdown", KeyKind::Amount, &AccountRules::trailingDrawdown, nullptr},
        {"trailingMode", KeyKind::Mode, nullptr, nullptr},
        {"trailingStopsAt", KeyKind::Amount, &AccountRules::trailingStopsAt, nullptr},
        {"profitTarget", KeyKind::Amount, &AccountRules::profitTarget, nullptr},
        {"maxContracts", KeyKind::Count, nullptr, &AccountRules::maxContracts},
        {"minTradingDays", KeyKind::Count, nullptr, &AccountRules::minTradingDays},
        {"consistencyPercent", KeyKind::Percent, &AccountRules::consistencyPercent, nullptr},
    };
    return keys;
}

const RuleKey *findKey(const QString &key)
{
    // A linear, case-sensitive exact match; an unknown key gives nullptr.
    for (const RuleKey &known : ruleKeys())
        if (key == QLatin1String(known.key))
            return &known;
    return nullptr;
}

QString numberText(double value)
{
    // Whole values print without decimals and all others with two. For example, 2500.0 gives
    // "2500" and 12.5 gives "12.50".
    return QString::number(value, 'f', std::round(value) == value ? 0 : 2);
}

} // namespace

bool AccountRules::isEmpty() const
{
    // Emptiness relies on operator==: the rules are empty exactly when they equal a
    // default-constructed AccountRules.
    return *this == AccountRules();
}

QStringList accountRuleKeys()
{
    QStringList keys;
    for (const RuleKey &key : ruleKeys())
        keys.append(QString::fromLatin1(key.key));
    return keys;
}

bool setAccountRule(AccountRules *rules, const QString &key, const QString &value, QString *error)
{
    const RuleKey *rule = findKey(key);
    if (!rule) {
        *error = QStringLiteral("'%1' is not a rule; the rules are %2.")
                     .arg(key, accountRuleKeys().join(QStringLiteral(", ")));
        return false;
    }
    const QString text = value.trimmed();
    if (rule->kind == KeyKind::Mode) {
        // An empty value resets the mode to eod instead of clearing it, and the match is
        // case-sensitive, so "EOD" is refused.
        if (text.isEmpty() || text == QLatin1String("eod"))
            rules->trailingMode = TrailingMode::EndOfDay;
        else if (text == QLatin1String("close"))
            rules->trailingMode = TrailingMode::AtClose;
        else {
            *error = QStringLiteral("trailingMode must be eod or close, not '%1'.").arg(value);
            return false;
        }
        return true;
    }
    // An empty value clears the rule; whether amount is non-null decides which kind of member is
    // reset.
    if (text.isEmpty()) {
        if (rule->amount)
            (rules->*rule->amount).reset();
        else
            (rules->*rule->count).reset();
        return true;
    }
    // Written the same on every machine: a point for decimals, no thousands separators.
    QLocale c = QLocale::c();
    // Group separators are rejected, so "1,000" fails instead of being read as 1000.
    c.setNumberOptions(QLocale::RejectGroupSeparator);
    bool ok = false;
    if (rule->kind == KeyKind::Count) {
        const int count = c.toInt(text, &ok);
        // For example, "3" is stored, while "-1" and "2.5" are refused.
        if (!ok || count < 0) {
            *error = QStringLiteral("%1 must be a whole number of 0 or more, not '%2'.").arg(key, value);
            return false;
        }
        rules->*rule->count = count;
        return true;
    }
    const double amount = c.toDouble(text, &ok);
    // Only startingBalance may be negative, and infinities and NaN are refused. Percent is capped
    // at 100, so consistencyPercent=40 stores 40.0 while 150 is refused.
    if (!ok || !std::isfinite(amount) || (key != QLatin1String("startingBalance") && amount < 0) ||
        (rule->kind == KeyKind::Percent && amount > 100)) {
        *error = rule->kind == KeyKind::Percent
                     ? QStringLiteral("%1 must be a number from 0 to 100, not '%2'.").arg(key, value)
                     : QStringLiteral("%1 must be a number%3, not '%2'.")
                           .arg(key, value,
                                key == QLatin1String("startingBalance") ? QString()
                                                                        : QStringLiteral(" of 0 or more"));
        return false;
    }
    rules->*rule->amount = amount;
    return true;
}

QString accountRuleText(const AccountRules &rules, const QString &key)
{
    const RuleKey *rule = findKey(key);
    if (!rule)
        return {};
    // The Mode case always returns text, so trailingMode is never empty here. A count or amount
    // gives empty text when it is unset.
    switch (rule->kind) {
    case KeyKind::Mode:
        return rules.trailingMode == TrailingMode::AtClose ? QStringLiteral("close") : QStringLiteral("eod");
    case KeyKind::Count:
        return (rules.*rule->count) ? QString::number(*(rules.*rule->count)) : QString();
    case KeyKind::Amount:
    case KeyKind::Percent:
        break;
    }
    return (rules.*rule->amount) ? numberText(*(rules.*rule->amount)) : QString();
}

QString ruleKindKey(RuleKind kind)
{
    switch (kind) {
    case RuleKind::DailyLoss:
        return QStringLiteral("dailyLoss");
    case RuleKind::TrailingDrawdown:
        return QStringLiteral("trailingDrawdown");
    case RuleKind::MaxContracts:
        // MaxContracts, and any value outside the listed cases, falls through to the key after the
        // switch.
        break;
    }
    return QStringLiteral("maxContracts");
}

QString ruleKindName(RuleKind kind)
{
    switch (kind) {
    case RuleKind::DailyLoss:
        return QStringLiteral("Daily loss limit");
    case RuleKind::TrailingDrawdown:
        return QStringLiteral("Trailing drawdown");
    case RuleKind::MaxContracts:
        break;
    }
    return QStringLiteral("Maximum contracts");
}

QString accountStatusKey(AccountStatus status)
{
    switch (status) {
    case AccountStatus::Active:
        return QStringLiteral("active");
    case AccountStatus::Passed:
        return QStringLiteral("passed");
    case AccountStatus::Failed:
        // Failed, and any value outside the listed cases, falls through to "failed".
        break;
    }
    return QStringLiteral("failed");
}

namespace {

// The floor below a peak: the drawdown under it, never above the balance where it stops rising.
struct Trailing
{
    Cents drawdown = 0;
    std::optional<Cents> stopsAt;
    Cents peak = 0;
    Cents floor = 0;

    // The peak only rises, so the floor never falls. Starting at a peak of 50000.00 with a
    // drawdown of 2500.00, the floor is 47500.00. A peak of 53000.00 lifts it to 50500.00, or caps
    // it at 50000.00 when stopsAt is 50000.00.
    void follow(Cents balance)
    {
        peak = std::max(peak, balance);
        floor = peak - drawdown;
        if (stopsAt)
            floor = std::min(floor, *stopsAt);
    }
};

// net and trades add up every RuleDay on the date. mostContracts is the largest contract count of
// any trade on that date.
struct DateTotal
{
    Cents net = 0;
    int trades = 0;
    int mostContracts = 0;
    std::optional<Cents> closeBreach; // the balance at the first close at or below the floor
    std::optional<Cents> floorAfter;  // at-close trailing: the floor after the date's last close
};

// Without a percentage any result is consistent. Otherwise the profit must be positive and the
// best day at most that share of it: at 40% with a profit of 1000, a best day of up to 400 passes.
bool consistent(const AccountRules &rules, Cents bestDay, Cents profit)
{
    if (!rules.consistencyPercent)
        return true;
    return profit > 0 && double(bestDay) <= *rules.consistencyPercent / 100.0 * double(profit);
}

} // namespace

AccountStanding evaluateAccount(const AccountRules &rules, const QList<RuleDay> &days,
                                const QList<RuleTrade> &trades, const QDate &today)
{
    AccountStanding s;
    // A missing starting balance counts as 0. The target is the starting balance plus the profit
    // target.
    s.startingBalance = toCents(rules.startingBalance.value_or(0.0));
    if (rules.profitTarget)
        s.target = s.startingBalance + toCents(*rules.profitTarget);

    // QMap keeps the dates ascending, so the walk below is chronological. A date that has trades
    // but no RuleDay gets a net of 0 and 0 trades.
    QMap<QDate, DateTotal> dates;
    for (const RuleDay &day : days) {
        DateTotal &total = dates[day.date];
        total.net += day.net;
        total.trades += day.trades;
    }
    for (const RuleTrade &trade : trades) {
        DateTotal &total = dates[trade.date];
        total.mostContracts = std::max(total.mostContracts, trade.contracts);
    }

    std::optional<Trailing> trailing;
    if (rules.trailingDrawdown) {
        trailing = Trailing{toCents(*rules.trailingDrawdown), std::nullopt, s.startingBalance, 0};
        if (rules.trailingStopsAt)
            trailing->stopsAt = toCents(*rules.trailingStopsAt);
        trailing->follow(s.startingBalance);
    }

    // The floor in force before the first date; it is nullopt when there is no trailing drawdown.
    const std::optional<Cents> firstFloor = trailing ? std::optional<Cents>(trailing->floor) : std::nullopt;

    // At-close trailing walks the trades by their close; without a time for every trade it cannot
    // order them and follows the day ends instead.
    bool atClose = trailing && rules.trailingMode == TrailingMode::AtClose;
    // A single trade without a valid close time switches the whole evaluation to day ends and sets
    // trailedDayEnds.
    if (atClose && std::any_of(trades.cbegin(), trades.cend(),
                               [](const RuleTrade &trade) { return !trade.closeAt.isValid(); })) {
        atClose = false;
        s.trailedDayEnds = true;
    }
    if (atClose) {
        // A copy sorted by close time; the stable sort keeps the input order for equal times.
        // closeBreach records only the first breaching close of a date. floorAfter, set after
        // follow, ends as the floor after that date's last close.
        QList<RuleTrade> byClose = trades;
        std::stable_sort(byClose.begin(), byClose.end(),
                         [](const RuleTrade &a, const RuleTrade &b) { return a.closeAt < b.closeAt; });
        Trailing closes = *trailing;
        Cents balance = s.startingBalance;
        for (const RuleTrade &trade : std::as_const(byClose)) {
            DateTotal &total = dates[trade.date];
            balance += trade.net;
            if (balance <= closes.floor && !total.closeBreach)
                total.closeBreach = balance;
            closes.follow(balance);
            total.floorAfter = closes.floor;
        }
        // The peak and floor from the close walk are carried over, so the final peak reflects
        // intraday highs.
        trailing->peak = closes.peak;
        trailing->floor = closes.floor;
    }

    Cents balance = s.startingBalance;
    Cents bestDay = 0;
    bool haveBestDay = false;
    std::optional<Cents> floor = firstFloor; // the floor in force before the date
    for (auto it = dates.cbegin(); it != dates.cend(); ++it) {
        const QDate &date = it.key();
        const DateTotal &total = it.value();
        balance += total.net;
        // Only dates with trades count as trading days. bestDay is the highest net among them,
        // which is negative if every trading day lost.
        if (total.trades > 0) {
            ++s.tradingDays;
            if (!haveBestDay || total.net > bestDay)
                bestDay = total.net;
            haveBestDay = true;
        }
        // Marks where this date's breaches begin, so the status check sees only new ones.
        const qsizetype breachesBefore = s.breaches.size();
        // A net equal to the limit counts as a breach: a limit of 1000 with a net of -1000
        // breaches.
        if (rules.dailyLossLimit && total.net <= -toCents(*rules.dailyLossLimit))
            s.breaches.append({date, RuleKind::DailyLoss, total.net});
        if (trailing && !atClose) {
            // The day-end balance is compared with the floor set before this date, and only then
            // does the floor follow the new balance.
            if (balance <= *floor)
                s.breaches.append({date, RuleKind::TrailingDrawdown, balance});
            trailing->follow(balance);
            floor = trailing->floor;
        } else if (atClose) {
            if (total.closeBreach)
                s.breaches.append({date, RuleKind::TrailingDrawdown, *total.closeBreach});
            if (total.floorAfter)
                floor = total.floorAfter;
        }
        if (rules.maxContracts && total.mostContracts > *rules.maxContracts)
            s.breaches.append({date, RuleKind::MaxContracts, total.mostContracts});

        // targetReachedOn records the first date the target is met, whatever the status is.
        const bool reached = s.target && balance >= *s.target;
        if (reached && !s.targetReachedOn.isValid())
            s.targetReachedOn = date;
        // The status leaves Active at most once. Failure is checked before passing, so a breach on
        // the same date the target is reached still fails the account. failedRule is that date's
        // first breach, in the order daily loss, trailing drawdown, contracts.
        if (s.status == AccountStatus::Active) {
            if (s.breaches.size() > breachesBefore) {
                s.status = AccountStatus::Failed;
                s.failedOn = date;
                s.failedRule = s.breaches.at(breachesBefore).rule;
            } else if (reached && s.tradingDays >= rules.minTradingDays.value_or(0) &&
                       consistent(rules, bestDay, balance - s.startingBalance)) {
                s.status = AccountStatus::Passed;
                s.passedOn = date;
            }
        }
        // Each curve point carries the floor in force after its date.
        s.curve.append({date, balance, floor});
        // todayNet and todayTrades are set only when today appears among the dates.
        if (date == today) {
            s.todayNet = total.net;
            s.todayTrades = total.trades;
        }
    }

    s.balance = balance;
    s.floor = floor;
    // Without trailing, the peak is the largest of the starting balance, the final balance and
    // every curve balance.
    s.peak = trailing ? trailing->peak : std::max(s.startingBalance, balance);
    if (!trailing) {
        for (const BalancePoint &point : std::as_const(s.curve))
            s.peak = std::max(s.peak, point.balance);
    }
    s.consistencyMet = consistent(rules, bestDay, balance - s.startingBalance);
    if (rules.dailyLossLimit)
        s.toDailyLimit = toCents(*rules.dailyLossLimit) + s.todayNet;
    if (floor)
        s.toFloor = balance - *floor;
    return s;
}

QMap<QDate, QList<RuleKind>> breachesByDate(const QList<RuleBreach> &breaches)
{
    QMap<QDate, QList<RuleKind>> byDate;
    // Within a date, the breaches keep the order in which they were recorded.
    for (const RuleBreach &breach : breaches)
        byDate[breach.date].append(breach.rule);
    return byDate;
}

GuardLevel guardLevel(Cents remaining, Cents allowance)
{
    // At 0 or below the limit is broken. A remaining amount of a quarter of the allowance or less
    // is Near: with an allowance of 1000, 250 is Near and 251 is Safe. An allowance of 0 is never
    // Near.
    if (remaining <= 0)
        return GuardLevel::Broken;
    if (allowance > 0 && remaining * 4 <= allowance)
        return GuardLevel::Near;
    return GuardLevel::Safe;
}

} // namespace tj
