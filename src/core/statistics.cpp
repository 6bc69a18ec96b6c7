/*
 * Computes the journal's statistics in one pass over days in ascending order. StatisticsBuilder
 * keeps the running state in State: addDay extends the cumulative line and its running peak and
 * hands the day to the figures builder; addTrade, for trades of the day added last, counts a win,
 * loss or even by ticks and adds the money total to its setup's bar; finish turns the counts into
 * percentage slices and colours the bars. generateStats sorts a copy of the days and uses
 * TradesByDay to feed each day's trades right after it.
 */
#include "core/statistics.h"

#include "core/amount_format.h"

#include <QHash>
#include <QLocale>

#include <algorithm>

namespace tj {

namespace {

// The label is the prefix, formatAmount's text of the percent, then " %".
StatisticsValue slice(const QString &prefix, double percent, quint32 color)
{
    return {percent, prefix + formatAmount(percent) + QStringLiteral(" %"), color};
}

} // namespace

// The trade list is held by reference and must outlive this object.
TradesByDay::TradesByDay(const QList<Trade> &trades) : m_trades(trades), m_next(trades.size(), -1)
{
    // Linked from the last trade back, so that each day's chain runs in list order. Trades of one
    // day mostly come together: a run of them costs one look-up.
    qsizetype end = trades.size();
    while (end > 0) {
        const qint64 idNoDays = trades[end - 1].idNoDays;
        qsizetype start = end - 1;
        while (start > 0 && trades[start - 1].idNoDays == idNoDays)
            --start;
        for (qsizetype i = start; i + 1 < end; ++i)
            m_next[i] = i + 1;
        // Example, day ids [5,5,7,5]: index 3 links to none and first[5]=4; index 2 gets
        // first[7]=3; indices 0,1 link 0→1, then 1 to the old first of 5 (3), and first[5]=1.
        // After the decrement, day 5 chains 0→1→3 and day 7 is just 2.
        qsizetype &first = m_first[idNoDays]; // 0 when new: stored one up, so that 0 reads as none
        m_next[end - 1] = first - 1;
        first = start + 1;
        end = start;
    }
    // Stored values become real indices; a day with no trades has no entry and forEach's default
    // -1 ends at once.
    for (qsizetype &first : m_first)
        --first;
}

struct StatisticsBuilder::State
{
    State(WorkReporter *reporter, const AccountNames &accountNames, BreakEvenTolerance tolerance)
        : reporter(reporter), evenTicks(std::max(0, tolerance.ticks)), figures(accountNames, tolerance)
    {
    }

    WorkReporter *reporter;
    // A negative tolerance is clamped to 0, so 0 ticks are always even; with 1, ticks -1..1 are
    // even and 2 is a win.
    qint64 evenTicks; // the largest |ticks| still counted even
    qsizetype dayCount = 0;
    StatisticsResult result;
    const QLocale locale;
    double runningTotal = 0.0;
    TextGroups setups;
    TradingFiguresBuilder figures;
    int step = 0;
    // A flag rather than comparing with labelledDate alone, since a default QDate could equal an
    // invalid day date and skip the first label.
    bool labelled = false;
    QDate labelledDate;
    QString dateLabel; // the days of one date (one per account) share their label
};

StatisticsBuilder::StatisticsBuilder(qsizetype days, WorkReporter *reporter, const AccountNames &accountNames,
                                     BreakEvenTolerance tolerance)
    : m_state(std::make_unique<State>(reporter, accountNames, tolerance))
{
    State &s = *m_state;
    s.dayCount = days;
    if (reporter) {
        reporter->setProgressRange(0, int(days));
        reporter->setProgress(0);
    }
    // One more than the days, for the leading zero point appended next.
    s.result.line.reserve(days + 1);
    s.result.runningPeak.reserve(days + 1);
    s.result.line.append({0.0, QString()});
    s.result.runningPeak.append(0.0);
}

StatisticsBuilder::~StatisticsBuilder() = default;

void StatisticsBuilder::addDay(const Day &day)
{
    State &s = *m_state;
    if (s.reporter)
        s.reporter->setProgress(++s.step);
    s.runningTotal += day.sumTrades;
    // The label is formatted once per date; this saving relies on the days arriving in date order.
    if (!s.labelled || day.date != s.labelledDate) {
        s.labelled = true;
        s.labelledDate = day.date;
        s.dateLabel = s.locale.toString(day.date, QLocale::ShortFormat);
    }
    s.result.line.append({s.runningTotal, s.dateLabel});
    // The peak starts at 0 with the first point, so it never falls below 0 even when every day
    // loses.
    s.result.runningPeak.append(std::max(s.result.runningPeak.constLast(), s.runningTotal));
    s.figures.addDay(day);
}

void StatisticsBuilder::addTrade(const Trade &trade)
{
    State &s = *m_state;
    StatisticsResult &result = s.result;
    // Summed in 64 bits so two large int tick counts cannot overflow.
    const qint64 ticks = qint64(trade.ticksScalp) + trade.ticksRunner;
    if (ticks > s.evenTicks)
        ++result.wins;
    else if (ticks < -s.evenTicks)
        ++result.losses;
    else
        ++result.breakEvens;

    bool newSetup = false;
    // The group index matches the bar index because a bar is appended each time a new group
    // appears, in the same order.
    const qsizetype bar = s.setups.groupOf(trade.tradeSetup, &newSetup);
    if (newSetup)
        result.bars.append({0.0, trade.tradeSetup});
    result.bars[bar].value += trade.sumTotal;
    s.figures.addTrade(trade);
}

StatisticsResult StatisticsBuilder::finish()
{
    State &s = *m_state;
    StatisticsResult &result = s.result;
    result.figures = s.figures.finish();

    // Every added trade counts once here; with none, no slices are made.
    const int n = result.wins + result.losses + result.breakEvens;
    if (n > 0) {
        result.slices.append(
            slice(QStringLiteral("Win "), double(result.wins) / n * 100.0, kStatisticsWinColor));
        result.slices.append(
            slice(QStringLiteral("Loss "), double(result.losses) / n * 100.0, kStatisticsLossColor));
        result.slices.append(
            slice(QStringLiteral("Be "), double(result.breakEvens) / n * 100.0, kStatisticsBreakEvenColor));
    }
    for (StatisticsValue &bar : result.bars)
        bar.color = resultSign(bar.value) < 0 ? kStatisticsLossColor : kStatisticsWinColor;

    if (s.reporter)
        s.reporter->setProgress(int(s.dayCount));
    return std::move(result);
}

StatisticsResult generateStats(const QList<Day> &days, const QList<Trade> &trades, WorkReporter *reporter,
                               const AccountNames &accountNames, BreakEvenTolerance tolerance)
{
    QList<Day> ascending = days;
    // The caller's list keeps its order; days equal in date, account and tags stay in listed
    // order.
    std::stable_sort(ascending.begin(), ascending.end(), dayOrderLess);
    const TradesByDay tradesOfDay(trades);
    StatisticsBuilder builder(ascending.size(), reporter, accountNames, tolerance);
    for (const Day &day : std::as_const(ascending)) {
        builder.addDay(day);
        // Each day's trades follow it directly, as addTrade requires.
        tradesOfDay.forEach(day.idNoDays, [&builder](const Trade &trade) { builder.addTrade(trade); });
    }
    return builder.finish();
}

} // namespace tj
