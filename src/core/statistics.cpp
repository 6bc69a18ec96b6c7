#include "core/statistics.h"

#include "core/amount_format.h"

#include <QHash>
#include <QLocale>

#include <algorithm>

namespace tj {

namespace {

StatisticsValue slice(const QString &prefix, double percent, quint32 color)
{
    return {percent, prefix + formatAmount(percent) + QStringLiteral(" %"), color};
}

} // namespace

StatisticsResult generateStats(const QList<Day> &days, const QList<Trade> &trades, WorkReporter *reporter,
                               const AccountNames &accountNames)
{
    StatisticsResult result;

    QList<Day> ascending = days;
    std::stable_sort(ascending.begin(), ascending.end(), dayOrderLess);

    QHash<qint64, QList<qsizetype>> tradesOfDay;
    for (qsizetype i = 0; i < trades.size(); ++i)
        tradesOfDay[trades[i].idNoDays].append(i);

    if (reporter) {
        reporter->setProgressRange(0, int(ascending.size()));
        reporter->setProgress(0);
    }

    const QLocale locale;
    result.line.reserve(ascending.size() + 1);
    result.runningPeak.reserve(ascending.size() + 1);
    result.line.append({0.0, QString()});
    result.runningPeak.append(0.0);
    double runningTotal = 0.0;
    TextGroups setups;
    TradingFiguresBuilder figures(accountNames);
    int step = 0;
    for (const Day &day : std::as_const(ascending)) {
        if (reporter)
            reporter->setProgress(++step);
        runningTotal += day.sumTrades;
        result.line.append({runningTotal, locale.toString(day.date, QLocale::ShortFormat)});
        result.runningPeak.append(std::max(result.runningPeak.constLast(), runningTotal));
        figures.addDay(day);

        for (const qsizetype index : tradesOfDay.value(day.idNoDays)) {
            const Trade &trade = trades[index];
            const qint64 ticks = qint64(trade.ticksScalp) + trade.ticksRunner;
            if (ticks > 0)
                ++result.wins;
            else if (ticks < 0)
                ++result.losses;
            else
                ++result.breakEvens;

            bool newSetup = false;
            const qsizetype bar = setups.groupOf(trade.tradeSetup, &newSetup);
            if (newSetup)
                result.bars.append({0.0, trade.tradeSetup});
            result.bars[bar].value += trade.sumTotal;
            figures.addTrade(trade);
        }
    }
    result.figures = figures.finish();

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

    if (reporter)
        reporter->setProgress(int(ascending.size()));
    return result;
}

} // namespace tj
