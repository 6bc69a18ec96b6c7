#pragma once

#include "core/trading_figures.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

namespace tj {

// How the trailing floor follows the balance: at each day's end, or at each trade's close.
enum class TrailingMode
{
    EndOfDay,
    AtClose,
};

// The rules a proprietary firm sets on an evaluation or funded account. Every rule is optional;
// amounts are in the journal's currency.
struct AccountRules
{
    std::optional<double> startingBalance; // none: 0
    std::optional<double> dailyLossLimit;  // a day whose net is at or below −limit breaks it
    std::optional<double> trailingDrawdown;
    TrailingMode trailingMode = TrailingMode::EndOfDay;
    std::optional<double> trailingStopsAt;    // the floor never rises above this balance
    std::optional<double> profitTarget;       // above the starting balance
    std::optional<int> maxContracts;          // per trade
    std::optional<int> minTradingDays;        // before the account can pass
    std::optional<double> consistencyPercent; // the best day at most this share of the profit

    bool isEmpty() const;
    bool operator==(const AccountRules &) const = default;
};

// The keys of the rules as the command line and the report write them, in this order.
QStringList accountRuleKeys();
// Sets the rule of `key` from text (C locale number; "eod" or "close" for trailingMode); an empty
// value clears it. False with the reason for an unknown key or a value that is not one; the rules
// are then unchanged.
bool setAccountRule(AccountRules *rules, const QString &key, const QString &value, QString *error);
// The rule of `key` as setAccountRule reads it; empty when it is not set.
QString accountRuleText(const AccountRules &rules, const QString &key);

// What the rules read of an account's journal: its days (several may share a date) and trades.
struct RuleDay
{
    QDate date;
    Cents net = 0; // SumTrades
    int trades = 0;
};

struct RuleTrade
{
    QDate date;        // its day's date
    QDateTime closeAt; // invalid when the journal holds no time for the trade
    Cents net = 0;
    int contracts = 0; // scalp and runner together
};

enum class RuleKind
{
    DailyLoss,
    TrailingDrawdown,
    MaxContracts,
};
QString ruleKindKey(RuleKind kind);  // "dailyLoss", "trailingDrawdown", "maxContracts"
QString ruleKindName(RuleKind kind); // "Daily loss limit", …

// A rule broken on a date. The amount is the figure that broke it: the day's net for the daily
// loss, the balance for the trailing drawdown, the trade's contracts for the maximum.
struct RuleBreach
{
    QDate date;
    RuleKind rule = RuleKind::DailyLoss;
    Cents amount = 0;
    bool operator==(const RuleBreach &) const = default;
};

enum class AccountStatus
{
    Active,
    Passed,
    Failed,
};
QString accountStatusKey(AccountStatus status); // "active", "passed", "failed"

// The balance at the end of a date and the trailing floor in force after it.
struct BalancePoint
{
    QDate date;
    Cents balance = 0;
    std::optional<Cents> floor;
    bool operator==(const BalancePoint &) const = default;
};

// Where an account stands under its rules.
struct AccountStanding
{
    Cents startingBalance = 0;
    Cents balance = 0; // after the last day
    Cents peak = 0;    // the highest balance the trailing floor followed
    std::optional<Cents> floor;
    std::optional<Cents> target; // the balance that reaches the profit target
    AccountStatus status = AccountStatus::Active;
    QDate failedOn;
    RuleKind failedRule = RuleKind::DailyLoss;
    QDate passedOn;
    QDate targetReachedOn;
    int tradingDays = 0; // dates with at least one trade
    bool consistencyMet = true;
    bool trailedDayEnds = false; // at-close trailing fell back to day ends: a trade has no time
    QList<RuleBreach> breaches;  // in date order
    QList<BalancePoint> curve;   // one point per date, oldest first

    // Today.
    Cents todayNet = 0;
    int todayTrades = 0;
    std::optional<Cents> toDailyLimit; // the loss still allowed today; <= 0 once broken
    std::optional<Cents> toFloor;      // balance − floor
};

// The account's standing under its rules on `today`, from every day and trade of the account.
AccountStanding evaluateAccount(const AccountRules &rules, const QList<RuleDay> &days,
                                const QList<RuleTrade> &trades, const QDate &today);

// The breaches of each date, for the calendar.
QMap<QDate, QList<RuleKind>> breachesByDate(const QList<RuleBreach> &breaches);

// How close a distance is to its limit: safe, within 25 % of the full allowance, or used up.
enum class GuardLevel
{
    Safe,
    Near,
    Broken,
};
GuardLevel guardLevel(Cents remaining, Cents allowance);

} // namespace tj
