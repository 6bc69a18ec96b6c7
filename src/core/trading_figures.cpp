/*
 * Turns an ordered walk of journal days and their trades into summary figures: overall and
 * per-group trade tallies, plus per-date results with runs and the deepest drawdown.
 * TradingFiguresBuilder keeps every running value in its private State. addDay starts or continues
 * a calendar date and resolves the day's account row and tag rows; addTrade then adds one trade's
 * net and fees to each tally it belongs to. A date's total reaches the day figures only when a
 * later day brings another date or finish runs, so days must come sorted by date. finish closes
 * the last date, turns the fixed weekday, hour, hold-time and direction tallies into rows, and
 * moves the figures out of the state.
 */
#include "core/trading_figures.h"

#include "core/tag_text.h"

#include <QLocale>
#include <QVarLengthArray>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace tj {

namespace {

// Returned wherever an average or ratio has no defined value; NaN compares unequal to everything,
// so readers must test it with std::isnan.
constexpr double kUndefined = std::numeric_limits<double>::quiet_NaN();

} // namespace

Cents toCents(double amount)
{
    // Rounds to the nearest cent, halves away from zero: 19.1 becomes 1910. NaN or an infinite
    // amount becomes 0, because llround gives no defined result for them.
    return std::isfinite(amount) ? Cents(std::llround(amount * 100.0)) : 0;
}

double ratioOf(double numerator, double denominator)
{
    if (denominator == 0.0)
        return numerator > 0.0 ? std::numeric_limits<double>::infinity() : kUndefined;
    // The divisor's sign is dropped, so a negative gross loss gives a positive factor: 300 over
    // -200 gives 1.5. A zero divisor with a zero or negative numerator gives NaN.
    return numerator / std::abs(denominator);
}

// The even band is tested first, so with evenWithin 50 a net of +30 counts as even, not as a win.
// With evenWithin >= 0, every net falls into exactly one of the three branches; the builder clamps
// its tolerance to keep that true.
void TradeTally::add(Cents net, Cents tradeFees, Cents evenWithin)
{
    ++trades;
    fees += tradeFees;
    if (net >= -evenWithin && net <= evenWithin) {
        ++breakEvens;
        breakEvenSum += net;
    } else if (net > 0) {
        ++winners;
        grossProfit += net;
        // largestWin starts at 0 and every winner is above 0, so max needs no first-winner case;
        // largestLoss below works the same way with min.
        largestWin = std::max(largestWin, net);
    } else if (net < 0) {
        ++losers;
        grossLoss += net;
        largestLoss = std::min(largestLoss, net);
    }
}

double TradeTally::winRate() const
{
    // Break-evens stay in the divisor: 3 winners, 1 loser and 1 even trade give 60.
    return trades ? 100.0 * winners / trades : kUndefined;
}

double TradeTally::profitFactor() const
{
    // With winners only, grossLoss is 0 and ratioOf gives infinity; with only even trades it is 0
    // over 0 and gives NaN.
    return trades ? ratioOf(double(grossProfit), double(grossLoss)) : kUndefined;
}

double TradeTally::averageWin() const
{
    return winners ? fromCents(grossProfit) / winners : kUndefined;
}

double TradeTally::averageLoss() const
{
    return losers ? fromCents(grossLoss) / losers : kUndefined;
}

double TradeTally::payoffRatio() const
{
    if (!winners && !losers)
        return kUndefined;
    // A missing side counts as 0 rather than NaN so ratioOf can decide: winners only gives
    // infinity; losers only gives 0 ÷ |average loss| = 0; only even trades returns NaN above.
    return ratioOf(winners ? averageWin() : 0.0, losers ? averageLoss() : 0.0);
}

double TradeTally::expectancy() const
{
    // Uses net(), which includes the even trades' money: a net of 1,910.00 over 4 trades gives
    // 477.5.
    return trades ? fromCents(net()) / trades : kUndefined;
}

double DayFigures::averageDay() const
{
    return tradingDays ? fromCents(net) / tradingDays : kUndefined;
}

// Three lookups, cheapest first: a buffer match against the last eight texts, then the exact text
// in a hash, then the trimmed upper-case key, which is built only for a form not met before.
// Groups are numbered 0, 1, 2 in order of first appearance. Example: "ES" opens group 0 with
// *isNew true; a later " es" misses the exact-text hash, finds key "ES", returns 0 with *isNew
// false, and is cached under its own form.
qsizetype TextGroups::groupOf(const QString &text, bool *isNew)
{
    *isNew = false;
    for (const RecentText &recent : std::as_const(m_recent)) {
        // The same data pointer means the same shared string data, so the texts are equal without
        // comparing characters. The copy held in m_recent keeps that buffer alive so its address
        // cannot be reused by another text. The size must match too, because a start address alone
        // does not fix the length.
        if (recent.text.constData() == text.constData() && recent.text.size() == text.size())
            return recent.group;
    }
    qsizetype group = 0;
    if (const auto known = m_groupOfText.constFind(text); known != m_groupOfText.cend()) {
        group = *known;
    } else {
        const QString key = text.trimmed().toUpper();
        auto byKey = m_groupOfKey.constFind(key);
        if (byKey == m_groupOfKey.cend()) {
            // Keys are only ever added, so the map's size is the next free group number, and
            // groups stay consecutive.
            byKey = m_groupOfKey.insert(key, m_groupOfKey.size());
            *isNew = true;
        }
        group = *byKey;
        // Caches the exact written form so the next identical text skips the trimming and
        // upper-casing.
        m_groupOfText.insert(text, group);
    }
    constexpr qsizetype kRecentTexts = 8;
    // A first-in, first-out cache of eight entries: the oldest text is dropped. Texts are added
    // only after a cache miss.
    if (m_recent.size() == kRecentTexts)
        m_recent.removeFirst();
    m_recent.append({text, group});
    return group;
}

// The running values of one walk. The fixed arrays are indexed directly (weekday − 1, hour, hold
// class, 0 for long and 1 for short) and become rows only in finish. Market, setup, tag and
// account rows are appended to figures as they are met.
struct TradingFiguresBuilder::State
{
    AccountNames accountNames;
    Cents evenWithin = 0;
    TradingFigures figures;
    std::array<TradeTally, 7> weekdays;
    std::array<TradeTally, 24> hours;
    std::array<TradeTally, kHoldTimeClasses> holdTimes;
    std::array<TradeTally, 2> directions; // long, short
    TextGroups markets;
    TextGroups setups;
    TextGroups tags;
    // Account id to its index in figures.byAccount.
    QHash<qint64, qsizetype> accountRows;
    // A day's whole tag text mapped to its byTag rows, so each distinct text is split only once.
    QHash<QString, QVarLengthArray<qsizetype, 4>> tagRowsOfText;

    // The day whose trades come next.
    int weekday = 0; // 1 to 7; 0 for a day without a valid date
    // Rows of the day added last; addTrade adds each of that day's trades to them.
    qsizetype accountRow = 0;
    QVarLengthArray<qsizetype, 4> tagRows;

    // The date being summed up, and the cumulative day curve up to the dates before it.
    bool haveDate = false;
    QDate date;
    // Sum of SumTrades over all days of the current date, one day per account.
    Cents dateNet = 0;
    bool dateHasTrades = false;
    Cents cumulative = 0;
    // Peak starts at 0, the curve's start, so peakDate stays null until the curve rises above 0.
    Cents peak = 0;
    QDate peakDate;
    // The peak from which the recorded deepest drawdown fell; recovery is judged against it.
    Cents drawdownPeak = 0;
    int winningRun = 0;
    int losingRun = 0;

    // Keeps groups and rows in step: each new group appends exactly one row, so the group number
    // is always the row's index. A blank first text gets the placeholder label. All blank texts
    // share one group, because their trimmed key is empty.
    qsizetype groupRow(TextGroups &groups, QList<BreakdownRow> &rows, const QString &text,
                       const char *placeholder)
    {
        bool isNew = false;
        const qsizetype row = groups.groupOf(text, &isNew);
        if (isNew) {
            const bool blank = text.trimmed().isEmpty();
            rows.append({blank ? QString::fromLatin1(placeholder) : text, 0, {}});
        }
        return row;
    }

    // Each non-blank tag maps to a byTag row, and tags that differ only in case or surrounding
    // blanks land in one group. A text with no non-blank tag goes under one placeholder row,
    // reached through the empty text.
    const QVarLengthArray<qsizetype, 4> &tagRowsOf(const QString &tagText)
    {
        auto known = tagRowsOfText.constFind(tagText);
        if (known != tagRowsOfText.cend())
            return *known;
        QVarLengthArray<qsizetype, 4> rows;
        for (const QString &tag : splitCommaText(tagText)) {
            if (tag.trimmed().isEmpty())
                continue;
            const qsizetype row = groupRow(tags, figures.byTag, tag, kNoTagLabel);
            if (!rows.contains(row)) // a tag written twice counts once
                rows.append(row);
        }
        if (rows.isEmpty())
            rows.append(groupRow(tags, figures.byTag, QString(), kNoTagLabel));
        // The returned reference points into the hash and stays valid only until the next insert
        // there; addDay copies it at once.
        return *tagRowsOfText.insert(tagText, rows);
    }

    // Folds the finished date into the day figures; it runs when a new date begins and in finish.
    // The curve moves by the date's summed SumTrades even when the date holds no trade.
    void closeDate()
    {
        if (!haveDate)
            return;
        DayFigures &days = figures.days;
        if (dateHasTrades) {
            ++days.tradingDays;
            days.net += dateNet;
            if (dateNet > 0) {
                ++days.winningDays;
                // The run is incremented before the max, so a run of one already counts; a winning
                // day ends the losing run.
                days.longestWinningRun = std::max(days.longestWinningRun, ++winningRun);
                losingRun = 0;
            } else if (dateNet < 0) {
                ++days.losingDays;
                days.longestLosingRun = std::max(days.longestLosingRun, ++losingRun);
                winningRun = 0;
            } else {
                ++days.breakEvenDays;
                winningRun = 0;
                losingRun = 0;
            }
            // The first trading day seeds both best and worst, even when it is negative. Without
            // this, the initial 0 would stay the best day. Example: a first day of -200 sets both
            // best and worst to -200.
            if (days.tradingDays == 1 || dateNet > days.bestDay) {
                days.bestDay = dateNet;
                days.bestDayDate = date;
            }
            if (days.tradingDays == 1 || dateNet < days.worstDay) {
                days.worstDay = dateNet;
                days.worstDayDate = date;
            }
        }

        cumulative += dateNet;
        if (cumulative > peak) {
            peak = cumulative;
            peakDate = date;
        }
        Drawdown &drawdown = days.maxDrawdown;
        // Example: date nets +500, -800, +100, +450. The curve is 500 (peak on date 1), then -300,
        // which records a drawdown of 800 from date 1 to date 2 with drawdownPeak 500. It is then
        // 100, which is no recovery, then 550 >= 500, which marks it recovered.
        if (peak - cumulative > drawdown.amount) {
            drawdown = {peak - cumulative, peakDate, date, false};
            drawdownPeak = peak;
        } else if (drawdown.amount > 0 && cumulative >= drawdownPeak) {
            drawdown.recovered = true;
        }
    }
};

TradingFiguresBuilder::TradingFiguresBuilder(AccountNames accountNames, BreakEvenTolerance tolerance)
    : m_state(std::make_unique<State>())
{
    m_state->accountNames = std::move(accountNames);
    // A negative tolerance is clamped to 0, so TradeTally::add's three branches still cover every
    // net. The tolerance's ticks are not used here.
    m_state->evenWithin = std::max<Cents>(0, tolerance.cents);
}

TradingFiguresBuilder::~TradingFiguresBuilder() = default;

void TradingFiguresBuilder::addDay(const Day &day)
{
    State &s = *m_state;
    // Several days of one date (one per account) continue the same date. A date met again after
    // another date would be closed twice and counted as two trading days.
    if (!s.haveDate || day.date != s.date) {
        s.closeDate();
        s.haveDate = true;
        s.date = day.date;
        s.dateNet = 0;
        s.dateHasTrades = false;
    }
    s.dateNet += toCents(day.sumTrades);
    // QDate::dayOfWeek gives 0 for an invalid date, which keeps that day's trades out of every
    // weekday tally.
    s.weekday = day.date.dayOfWeek();

    auto account = s.accountRows.constFind(day.idNoAccount);
    if (account == s.accountRows.cend()) {
        QString name = s.accountNames.value(day.idNoAccount);
        // An account without a known name is labelled with its id digits.
        if (name.isEmpty())
            name = QString::number(day.idNoAccount);
        // The new row's index is the list size before the append.
        account = s.accountRows.insert(day.idNoAccount, s.figures.byAccount.size());
        s.figures.byAccount.append({name, day.idNoAccount, {}});
    }
    s.accountRow = *account;
    s.tagRows = s.tagRowsOf(day.tags);
}

void TradingFiguresBuilder::addTrade(const Trade &trade)
{
    State &s = *m_state;
    const Cents net = toCents(trade.sumTotal);
    const Cents fees = toCents(trade.sumFees);
    // Every tally receives the same net, fees and tolerance.
    const auto add = [&](TradeTally &tally) { tally.add(net, fees, s.evenWithin); };
    // Marks the date as a trading date even when this trade's net is 0.
    s.dateHasTrades = true;
    add(s.figures.trades);
    if (s.weekday >= 1 && s.weekday <= 7)
        add(s.weekdays[s.weekday - 1]);
    // groupRow appends the row of a new group before the index is used, so the index is in range.
    add(s.figures.byMarket[s.groupRow(s.markets, s.figures.byMarket, trade.market, kNoMarketLabel)].tally);
    add(s.figures.bySetup[s.groupRow(s.setups, s.figures.bySetup, trade.tradeSetup, kNoSetupLabel)].tally);
    for (const qsizetype row : std::as_const(s.tagRows))
        add(s.figures.byTag[row].tally);
    add(s.figures.byAccount[s.accountRow].tally);
    // The hour, direction and hold-time tallies take only trades with an entry hour of 0 to 23;
    // hold time also needs a non-negative duration.
    if (trade.entryHour >= 0 && trade.entryHour < 24) {
        add(s.hours[trade.entryHour]);
        add(s.directions[trade.longOrShort ? 0 : 1]);
        if (trade.holdSeconds >= 0)
            add(s.holdTimes[holdTimeClassOf(trade.holdSeconds)]);
    }
}

int holdTimeClassOf(int holdSeconds)
{
    // The bounds are exclusive upper limits: 59 s gives class 0, 60 gives 1, 299 gives 1, 300
    // gives 2, and 3600 or more gives 4. A negative time gives 0.
    static constexpr int kUpperBounds[] = {60, 5 * 60, 15 * 60, 60 * 60};
    int holdClass = 0;
    while (holdClass < 4 && holdSeconds >= kUpperBounds[holdClass])
        ++holdClass;
    return holdClass;
}

QString holdTimeClassLabel(int holdClass)
{
    static const QStringList kLabels{QStringLiteral("Under 1 min"), QStringLiteral("1-5 min"),
                                     QStringLiteral("5-15 min"), QStringLiteral("15-60 min"),
                                     QStringLiteral("Over 60 min")};
    // value() returns an empty string for a class outside 0 to 4.
    return kLabels.value(holdClass);
}

TradingFigures TradingFiguresBuilder::finish()
{
    State &s = *m_state;
    s.closeDate();
    // Cleared so that a further closeDate would not count the last date again.
    s.haveDate = false;
    const QLocale locale;
    // Weekday names come from the default locale; only weekdays, hours, hold classes and
    // directions with trades become rows, in index order.
    for (int weekday = 1; weekday <= 7; ++weekday) {
        if (s.weekdays[weekday - 1].trades > 0)
            s.figures.byWeekday.append(
                {locale.dayName(weekday, QLocale::LongFormat), weekday, s.weekdays[weekday - 1]});
    }
    for (int hour = 0; hour < 24; ++hour) {
        if (s.hours[hour].trades > 0)
            s.figures.byHour.append(
                {QStringLiteral("%1:00").arg(hour, 2, 10, QLatin1Char('0')), hour, s.hours[hour]});
    }
    for (int holdClass = 0; holdClass < kHoldTimeClasses; ++holdClass) {
        if (s.holdTimes[holdClass].trades > 0)
            s.figures.byHoldTime.append({holdTimeClassLabel(holdClass), holdClass, s.holdTimes[holdClass]});
    }
    for (int direction = 0; direction < 2; ++direction) {
        if (s.directions[direction].trades > 0)
            s.figures.byDirection.append({direction == 0 ? QStringLiteral("Long") : QStringLiteral("Short"),
                                          direction, s.directions[direction]});
    }
    // Accounts whose days hold no trade add nothing to read.
    s.figures.byAccount.removeIf([](const BreakdownRow &row) { return row.tally.trades == 0; });
    // Tag rows opened by days without trades are dropped here. Removal happens last because
    // addTrade indexed these lists by row number.
    s.figures.byTag.removeIf([](const BreakdownRow &row) { return row.tally.trades == 0; });
    return std::move(s.figures);
}

} // namespace tj
