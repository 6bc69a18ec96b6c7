#pragma once

#include "core/journal_types.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>

#include <memory>

namespace tj {

// Money in whole cents. Stored amounts carry two decimals, so sums of cents are exact where sums
// of doubles would drift (0.10 + 0.20 − 0.30 must be an even day, not a winning one).
using Cents = qint64;
Cents toCents(double amount);
inline double fromCents(Cents cents)
{
    return double(cents) / 100.0;
}

// a ÷ |b| for profit factors and payoff ratios. Without a divisor the ratio is infinite when
// something was won and undefined (NaN) when nothing was: zero over zero claims no edge.
double ratioOf(double numerator, double denominator);

// How near zero a trade's result may lie and still count as even. The ticks serve the win rate
// by ticks (the win-rate chart: |TicksScalp + TicksRunner| <= ticks), the cents the win rate by
// result (TradeTally: |net| <= cents). With both 0 only an exact zero is even.
struct BreakEvenTolerance
{
    int ticks = 0;   // >= 0
    Cents cents = 0; // >= 0
    bool operator==(const BreakEvenTolerance &) const = default;
};

// The results of a group of trades. A trade wins when its net result (SumTotal, after fees) is
// above the break-even tolerance, loses below its negative and is even within it: these are money
// figures and must add up, so they do not follow the win-rate chart, which counts ticks. Averages
// and ratios are NaN where undefined.
struct TradeTally
{
    int trades = 0;
    int winners = 0;
    int losers = 0;
    int breakEvens = 0;
    Cents grossProfit = 0;  // sum of the winners, >= 0
    Cents grossLoss = 0;    // sum of the losers, <= 0
    Cents breakEvenSum = 0; // sum of the trades counted even: 0 unless a tolerance holds them
    Cents largestWin = 0;   // 0 without winners
    Cents largestLoss = 0;  // 0 without losers, else negative
    Cents fees = 0;

    // `evenWithin` (>= 0): the largest |net| still counted even.
    void add(Cents net, Cents tradeFees, Cents evenWithin = 0);

    // Every trade's money, the even ones' too: the sum the days and the P&L line show.
    Cents net() const { return grossProfit + grossLoss + breakEvenSum; }
    double winRate() const;      // percent of all trades, break-evens included
    double profitFactor() const; // gross profit ÷ |gross loss|
    double averageWin() const;
    double averageLoss() const; // negative
    double payoffRatio() const; // average win ÷ |average loss|
    double expectancy() const;  // net per trade
};

// One row of a breakdown: the trades of one weekday, market, setup, tag or account.
struct BreakdownRow
{
    QString label;  // the first written form met, or a placeholder such as "(no setup)"
    qint64 key = 0; // weekday 1 (Monday) to 7, or the account id; 0 for the text groups
    TradeTally tally;
};

// The deepest fall of the cumulative day curve below its running peak. The curve starts at 0
// before the first day, so losing from the start is a drawdown from 0.
struct Drawdown
{
    Cents amount = 0;       // >= 0
    QDate peakDate;         // the date the peak was reached; null when the peak is the start
    QDate troughDate;       // null without a drawdown
    bool recovered = false; // the curve came back to the peak after the trough
};

// Figures per calendar date: the listed days of one date (one per account) add up to one day.
// A date counts as a trading day when it holds at least one trade; a day's result is its summed
// SumTrades, the figure the P&L line and the calendars show. A break-even day ends both runs;
// dates without trades neither count nor break a run.
struct DayFigures
{
    int tradingDays = 0;
    int winningDays = 0;
    int losingDays = 0;
    int breakEvenDays = 0;
    Cents net = 0;
    Cents bestDay = 0;
    QDate bestDayDate; // null without trading days
    Cents worstDay = 0;
    QDate worstDayDate;
    int longestWinningRun = 0;
    int longestLosingRun = 0;
    Drawdown maxDrawdown;

    double averageDay() const; // NaN without trading days
};

struct TradingFigures
{
    TradeTally trades;
    DayFigures days;
    QList<BreakdownRow> byWeekday; // Monday to Sunday, weekdays without trades left out
    QList<BreakdownRow> byMarket;  // the rest in order of first appearance
    QList<BreakdownRow> bySetup;   // setups grouped ignoring case and surrounding blanks
    QList<BreakdownRow> byTag;     // a trade counts under each tag of its day
    QList<BreakdownRow> byAccount;
    // Of the trades whose times an import kept:
    QList<BreakdownRow> byHour;      // hour of entry, "09:00", hours without trades left out
    QList<BreakdownRow> byHoldTime;  // under 1 min, 1-5, 5-15, 15-60 min, longer
    QList<BreakdownRow> byDirection; // Long, Short
};

// The hold-time classes of byHoldTime, by their upper bound in seconds (the last has none).
QString holdTimeClassLabel(int holdClass);
int holdTimeClassOf(int holdSeconds);
inline constexpr int kHoldTimeClasses = 5;

inline constexpr auto kNoSetupLabel = "(no setup)";
inline constexpr auto kNoMarketLabel = "(no market)";
inline constexpr auto kNoTagLabel = "(no tag)";

using AccountNames = QHash<qint64, QString>; // IdNoAccount -> Description

// Texts grouped ignoring case and surrounding blanks, each group keeping the first written form
// met. Most texts repeat exactly, so only a new text pays for the grouping key.
class TextGroups
{
public:
    // The group of the text; *isNew tells that the text opened it.
    qsizetype groupOf(const QString &text, bool *isNew);

private:
    // Readers hand the same text out as one shared string: its buffer, kept alive here, names it
    // without hashing.
    struct RecentText
    {
        QString text;
        qsizetype group;
    };
    QList<RecentText> m_recent;
    QHash<QString, qsizetype> m_groupOfText;
    QHash<QString, qsizetype> m_groupOfKey;
};

// Builds the figures in one walk: the days in ascending order (date, account, tags), each
// followed by its trades. The tolerance's cents decide which trades are even.
class TradingFiguresBuilder
{
public:
    explicit TradingFiguresBuilder(AccountNames accountNames = {}, BreakEvenTolerance tolerance = {});
    ~TradingFiguresBuilder();

    void addDay(const Day &day);
    void addTrade(const Trade &trade); // a trade of the day added last
    TradingFigures finish();

private:
    struct State;
    std::unique_ptr<State> m_state;
};

} // namespace tj
