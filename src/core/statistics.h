#pragma once

#include "core/journal_types.h"
#include "core/trading_figures.h"
#include "core/work_reporter.h"

#include <QHash>
#include <QList>
#include <QString>

#include <memory>

namespace tj {

// Colours of the win-rate and setup charts as 0xAARRGGBB values. The settings write them as
// $00BBGGRR texts: "$FFB333", "$335AFF" and "$33D8FF".
inline constexpr quint32 kStatisticsWinColor = 0xFF33B3FF;       // RGB 51,179,255
inline constexpr quint32 kStatisticsLossColor = 0xFFFF5A33;      // RGB 255,90,51
inline constexpr quint32 kStatisticsBreakEvenColor = 0xFFFFD833; // RGB 255,216,51

struct StatisticsValue
{
    double value = 0.0;
    QString label;
    quint32 color = 0; // 0xAARRGGBB; unused for line points
    bool operator==(const StatisticsValue &) const = default;
};

struct StatisticsResult
{
    // The cumulative P&L: a first point of 0 with an empty label, then one point per listed day
    // from the oldest, labelled with the day's date in the locale's short format.
    QList<StatisticsValue> line;
    // The highest value of the line up to each of its points; the gap below it is the drawdown.
    QList<double> runningPeak;
    // Trades are won, lost or even by their ticks, not by money: the win rate by ticks.
    int wins = 0;
    int losses = 0;
    int breakEvens = 0;
    // "Win ", "Loss ", "Be " slices in percent; empty when the days hold no trade.
    QList<StatisticsValue> slices;
    // One bar per setup in the order of first appearance. Setups are grouped ignoring case and
    // surrounding blanks and labelled with the first written form met.
    QList<StatisticsValue> bars;
    // The trader's figures over the same days and trades.
    TradingFigures figures;
};

// The statistics of the listed days, whatever order they are listed in: they are walked by date,
// then account, then tags, ascending. Trades belong to days by IdNoDays and keep their order
// within a day; trades of days not listed are ignored. Progress runs from 0 to the number of days,
// one step per day: a reporter that repaints should do so at most every few milliseconds.
// The tolerance widens break-even: its ticks for the slices, its cents for the figures.
StatisticsResult generateStats(const QList<Day> &days, const QList<Trade> &trades,
                               WorkReporter *reporter = nullptr, const AccountNames &accountNames = {},
                               BreakEvenTolerance tolerance = {});

// The walk behind generateStats for readers that bring the days and trades themselves (the
// store streams them from one statement without holding the trades): the days in ascending order
// (date, account, tags), each followed by its trades.
class StatisticsBuilder
{
public:
    // `days` days will be added; progress runs from 0 to that number, one step per day.
    StatisticsBuilder(qsizetype days, WorkReporter *reporter, const AccountNames &accountNames,
                      BreakEvenTolerance tolerance = {});
    ~StatisticsBuilder();

    void addDay(const Day &day);
    void addTrade(const Trade &trade); // a trade of the day added last
    StatisticsResult finish();

private:
    struct State;
    std::unique_ptr<State> m_state;
};

// The trades of each day in their order, found without a list per day: the statistics group
// 100,000 trades by day on every run.
class TradesByDay
{
public:
    explicit TradesByDay(const QList<Trade> &trades);

    // Calls f(trade) for each trade of the day, in the order of the list.
    template <typename F> void forEach(qint64 idNoDays, F f) const
    {
        for (qsizetype i = m_first.value(idNoDays, -1); i >= 0; i = m_next[i])
            f(m_trades[i]);
    }

private:
    const QList<Trade> &m_trades;
    QHash<qint64, qsizetype> m_first; // the day's first trade, or none
    QList<qsizetype> m_next;          // the same day's next trade after each, or -1
};

} // namespace tj
