/*
 * Checks the trading statistics that generateStats builds and the texts made from them. The
 * figures covered are per trade and per day, the drawdown and running peak, and breakdown rows by
 * weekday, market, setup, tag and account. It also checks the contrast of the win and loss text
 * colours and the statistics caption. Small helpers turn plain inputs into Day and Trade lists and
 * flatten results into key-to-text maps or pipe-joined rows, so each data row states its
 * expectations as strings. The default locale is set to US English before every test, and the
 * expected dates and thousands separators rely on that.
 */
#include "core/app_settings.h"
#include "core/calendar_layout.h"
#include "core/statistics.h"
#include "core/statistics_format.h"
#include "core/trading_figures.h"

#include <QTest>

using namespace tj;

namespace {

using Texts = QMap<QString, QString>;

// One day of input for statisticsOf: sum is the day's net, and account becomes the day's account
// id. With traded false the day gets no trade, and the even-and-idle data row expects such a day
// not to count as a trading day.
struct DayInput
{
    QDate date;
    double sum = 0.0;
    bool traded = true; // one trade of the day's sum
    qint64 account = 0;
};

// Days listed newest first, as the "Desc" sort gives them; each traded day holds one trade.
StatisticsResult statisticsOf(const QList<DayInput> &inputs)
{
    QList<Day> days;
    QList<Trade> trades;
    // Ids rise in input order, so inputs are given oldest first. Prepending then reverses the days
    // into a newest-first list, and each trade points at its day through the same id.
    qint64 id = 0;
    for (const DayInput &input : inputs) {
        Day day;
        day.idNoDays = ++id;
        day.date = input.date;
        day.sumTrades = input.sum;
        day.idNoAccount = input.account;
        days.prepend(day);
        if (input.traded) {
            Trade trade;
            trade.idNoDays = id;
            trade.sumTotal = input.sum;
            trades.append(trade);
        }
    }
    return generateStats(days, trades);
}

// Collects summaryFigureTexts into a map by key, where a key seen twice keeps its last text. Tests
// then look up only the keys they check.
QMap<QString, QString> summaryTexts(const TradingFigures &figures)
{
    QMap<QString, QString> texts;
    for (const FigureText &line : summaryFigureTexts(figures))
        texts.insert(line.key, line.text);
    return texts;
}

// Flattens breakdown rows into label|trades|net|win rate|profit factor|average strings. The
// tally's net is in cents and goes through fromCents, while expectancy is formatted as it comes.
QStringList rowTexts(const QList<BreakdownRow> &rows)
{
    QStringList texts;
    for (const BreakdownRow &row : rows) {
        const TradeTally &t = row.tally;
        texts << QStringLiteral("%1|%2|%3|%4|%5|%6")
                     .arg(row.label)
                     .arg(t.trades)
                     .arg(formatFigureAmount(fromCents(t.net())), formatFigurePercent(t.winRate()),
                          formatFigureRatio(t.profitFactor()), formatFigureAmount(t.expectancy()));
    }
    return texts;
}

// With 1 January a Monday, jan(8) and jan(15) are Mondays and jan(10) is a Wednesday, which the
// weekday breakdown rows rely on.
QDate jan(int day)
{
    return QDate(2024, 1, day); // 1 January 2024 is a Monday
}

} // namespace

class TradingFiguresTest : public QObject
{
    Q_OBJECT

private slots:
    // Runs before each test, so it undoes the switch to German in commaDecimals. Texts such as
    // 1,234,567.49 and 1/2/24 assume US English.
    void init() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    // Leaves the C locale in place once every test has run.
    void cleanupTestCase() { QLocale::setDefault(QLocale::c()); }

    // Each row lists the trade nets of a single day and only the summary keys it checks; keys the
    // row does not list are not compared.
    void tradeFigures_data()
    {
        QTest::addColumn<QList<double>>("nets");
        // In the first row the net is 100 − 50 + 0 + 200 − 25.50 = 224.50. Profit factor is 300 /
        // 75.50 ≈ 3.97, payoff is 150 / 37.75 ≈ 3.97 and expectancy is 224.50 / 5 = 44.90. The win
        // rate 2 / 5 counts the even trade in the denominator. Fees are 5 × 4.50 and are not taken
        // off netPnl.
        QTest::addColumn<Texts>("expected");
        // 300 won in 2 trades, 75.50 lost in 2, one even; 4.50 fees each.
        QTest::newRow("wins, losses and an even trade")
            << QList<double>{100.0, -50.0, 0.0, 200.0, -25.5}
            << Texts{{"trades", "5"},          {"winners", "2"},          {"losers", "2"},
                     {"breakEvens", "1"},      {"winRate", "40.00 %"},    {"grossProfit", "300.00"},
                     {"grossLoss", "-75.50"},  {"netPnl", "224.50"},      {"profitFactor", "3.97"},
                     {"averageWin", "150.00"}, {"averageLoss", "-37.75"}, {"payoffRatio", "3.97"},
                     {"expectancy", "44.90"},  {"largestWin", "200.00"},  {"largestLoss", "-50.00"},
                     {"fees", "22.50"}};
        // With nothing lost, profit factor and payoff ratio divide by zero and show infinity,
        // while averageLoss and largestLoss have no trade to show and print a dash.
        QTest::newRow("no loss") << QList<double>{10.0, 20.0}
                                 << Texts{{"winRate", "100.00 %"},   {"profitFactor", "\u221E"},
                                          {"payoffRatio", "\u221E"}, {"averageLoss", "\u2013"},
                                          {"largestLoss", "\u2013"}, {"expectancy", "15.00"}};
        // Profit factor and payoff ratio show 0.00 here rather than a dash, because zero profit
        // over a real loss is a defined ratio.
        QTest::newRow("only losses") << QList<double>{-10.0, -30.0}
                                     << Texts{{"winRate", "0.00 %"},     {"profitFactor", "0.00"},
                                              {"payoffRatio", "0.00"},   {"averageWin", "\u2013"},
                                              {"averageLoss", "-20.00"}, {"expectancy", "-20.00"}};
        // Zero over zero is no edge at all, not an infinite one.
        QTest::newRow("only even trades") << QList<double>{0.0, 0.0}
                                          << Texts{{"breakEvens", "2"},
                                                   {"winRate", "0.00 %"},
                                                   {"profitFactor", "\u2013"},
                                                   {"payoffRatio", "\u2013"},
                                                   {"expectancy", "0.00"}};
        // With no trades there is no day either. Ratios, averages and drawdown dates print a dash,
        // while sums, counts and the drawdown amount print zero.
        QTest::newRow("no trades") << QList<double>{} << Texts{{"trades", "0"},
                                                               {"winRate", "\u2013"},
                                                               {"profitFactor", "\u2013"},
                                                               {"expectancy", "\u2013"},
                                                               {"netPnl", "0.00"},
                                                               {"tradingDays", "0"},
                                                               {"bestDay", "\u2013"},
                                                               {"averageDay", "\u2013"},
                                                               {"maxDrawdown", "0.00"},
                                                               {"drawdownPeak", "\u2013"},
                                                               {"drawdownRecovered", "\u2013"}};
        // Cents add up exactly where doubles would leave 5.6e-17 behind.
        QTest::newRow("cents add up")
            << QList<double>{0.1, 0.2, -0.3}
            << Texts{{"netPnl", "0.00"}, {"grossProfit", "0.30"}, {"winningDays", "0"}, {"losingDays", "0"}};
        // The net is grouped in thousands and loses one cent to 1,234,567.49. The ratio
        // 1,234,567.50 / 0.01 = 123456750 prints without separators.
        QTest::newRow("thousands") << QList<double>{1234567.5, -0.01}
                                   << Texts{{"netPnl", "1,234,567.49"}, {"profitFactor", "123456750.00"}};
    }
    // Puts every trade on one day dated 2 January with 4.50 fees each. The day's sumTrades is the
    // sum of the nets, so the day figures and the trade figures agree.
    void tradeFigures()
    {
        QFETCH(QList<double>, nets);
        QFETCH(Texts, expected);
        QList<Trade> trades;
        for (const double net : nets) {
            Trade trade;
            trade.idNoDays = 1;
            trade.sumTotal = net;
            trade.sumFees = 4.5;
            trades.append(trade);
        }
        Day day;
        day.idNoDays = 1;
        day.date = jan(2);
        for (const Trade &trade : std::as_const(trades))
            day.sumTrades += trade.sumTotal;
        // An empty trade list gets no day at all, which the no-trades row needs for tradingDays 0.
        const QList<Day> days = nets.isEmpty() ? QList<Day>{} : QList<Day>{day};
        const QMap<QString, QString> texts = summaryTexts(generateStats(days, trades).figures);
        for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
            // Fails with the key's name when summaryFigureTexts does not produce that key, before
            // the text itself is compared.
            QVERIFY2(texts.contains(it.key()), qPrintable(it.key()));
            QCOMPARE(texts.value(it.key()), it.value());
        }
    }

    // Net 1500.25 − 700 − 100 = 700.25, and one winning day out of three gives 33,33 %. The German
    // locale swaps the separators and prints the best day's date in its short form.
    void commaDecimals()
    {
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        const QMap<QString, QString> texts =
            summaryTexts(statisticsOf({{jan(2), 1500.25}, {jan(3), -700.0}, {jan(4), -100.0}}).figures);
        QCOMPARE(texts.value("netPnl"), QStringLiteral("700,25"));
        QCOMPARE(texts.value("grossProfit"), QStringLiteral("1.500,25"));
        QCOMPARE(texts.value("winRate"), QStringLiteral("33,33 %"));
        QCOMPARE(texts.value("bestDay"), QStringLiteral("1.500,25 (02.01.24)"));
    }

    // Each row gives day inputs oldest first, the expected day-figure text and the running peak.
    // The peak list starts with 0 before any day, then has one value per listed Day record, idle
    // days included.
    void dayFigures_data()
    {
        // In the even-and-idle row the winning runs are 2–3 Jan, then 5, 8 and 10 Jan, because 9
        // Jan has no trade and does not break the run. Its peak list has eleven entries for ten
        // records. In the accounts row the peak reaches 50 after the first record, although that
        // date nets −30.
        QTest::addColumn<QList<DayInput>>("days");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QList<double>>("peaks");
        // Curve 100, 70, 20, 60, 120, 110: falls 80 from 2 Jan to 4 Jan, back above 100 on 8 Jan.
        QTest::newRow("drawdown that recovers")
            << QList<DayInput>{{jan(2), 100}, {jan(3), -30}, {jan(4), -50},
                               {jan(5), 40},  {jan(8), 60},  {jan(9), -10}}
            << "days 6 won 3 lost 3 even 0 best 100.00 on 2024-01-02 worst -50.00 on 2024-01-04"
               " runs 2/2 drawdown 80.00 from 2024-01-02 to 2024-01-04 recovered"
            << QList<double>{0, 100, 100, 100, 100, 120, 120};
        // Curve -20, 30, -50, -40: the fall of 80 from 3 Jan is deeper than the first of 20.
        QTest::newRow("drawdown that does not recover")
            << QList<DayInput>{{jan(2), -20}, {jan(3), 50}, {jan(4), -80}, {jan(5), 10}}
            << "days 4 won 2 lost 2 even 0 best 50.00 on 2024-01-03 worst -80.00 on 2024-01-04"
               " runs 1/1 drawdown 80.00 from 2024-01-03 to 2024-01-04 open"
            << QList<double>{0, 0, 30, 30, 30};
        // The curve never rises above 0, so the peak is the starting point with an invalid date,
        // printed as start. The drawdown is 20 + 10 = 30.
        QTest::newRow("losing from the start")
            << QList<DayInput>{{jan(2), -20}, {jan(3), -10}}
            << "days 2 won 0 lost 2 even 0 best -10.00 on 2024-01-03 worst -20.00 on 2024-01-02"
               " runs 0/2 drawdown 30.00 from start to 2024-01-03 open"
            << QList<double>{0, 0, 0};
        // An even day (trades netting 0) ends a run; a day without trades is no trading day and
        // leaves the run alone.
        QTest::newRow("runs across an even day and an idle day")
            << QList<DayInput>{{jan(2), 10},       {jan(3), 10},  {jan(4), 0},   {jan(5), 10}, {jan(8), 10},
                               {jan(9), 0, false}, {jan(10), 10}, {jan(11), -5}, {jan(12), 0}, {jan(15), -5}}
            << "days 9 won 5 lost 2 even 2 best 10.00 on 2024-01-02 worst -5.00 on 2024-01-11"
               " runs 3/1 drawdown 10.00 from 2024-01-10 to 2024-01-15 open"
            << QList<double>{0, 10, 20, 20, 30, 40, 40, 50, 50, 50, 50};
        // Two accounts on one date make one day: +50 and −80 is a losing day of −30.
        QTest::newRow("accounts of one date")
            << QList<DayInput>{{jan(2), 50, true, 1}, {jan(2), -80, true, 2}, {jan(3), 40, true, 1}}
            << "days 2 won 1 lost 1 even 0 best 40.00 on 2024-01-03 worst -30.00 on 2024-01-02"
               " runs 1/1 drawdown 30.00 from start to 2024-01-02 recovered"
            << QList<double>{0, 50, 50, 50};
        // With no days every date is invalid and prints as an empty string, and the peak list
        // holds only its starting 0.
        QTest::newRow("empty range") << QList<DayInput>{}
                                     << "days 0 won 0 lost 0 even 0 best 0.00 on  worst 0.00 on "
                                        " runs 0/0 drawdown 0.00 from start to  open"
                                     << QList<double>{0};
    }
    // Joins the day figures into one line so that a row's whole expectation is a single string.
    // Amounts go through fromCents, and an invalid drawdown peak date prints as start.
    void dayFigures()
    {
        QFETCH(QList<DayInput>, days);
        const StatisticsResult result = statisticsOf(days);
        const DayFigures &d = result.figures.days;
        const Drawdown &dd = d.maxDrawdown;
        const auto iso = [](const QDate &date) { return date.toString(Qt::ISODate); };
        const QString text =
            QStringLiteral("days %1 won %2 lost %3 even %4 best %5 on %6 worst %7 on %8 runs %9/%10"
                           " drawdown %11 from %12 to %13 %14")
                .arg(d.tradingDays)
                .arg(d.winningDays)
                .arg(d.losingDays)
                .arg(d.breakEvenDays)
                .arg(formatFigureAmount(fromCents(d.bestDay)), iso(d.bestDayDate),
                     formatFigureAmount(fromCents(d.worstDay)), iso(d.worstDayDate))
                .arg(d.longestWinningRun)
                .arg(d.longestLosingRun)
                .arg(formatFigureAmount(fromCents(dd.amount)),
                     dd.peakDate.isValid() ? iso(dd.peakDate) : QStringLiteral("start"), iso(dd.troughDate),
                     dd.recovered ? QStringLiteral("recovered") : QStringLiteral("open"));
        QTEST(text, "expected");
        QTEST(result.runningPeak, "peaks");
        // The day figures add up to the trades' net result.
        QCOMPARE(d.net, result.figures.trades.net());
    }

    // The curve is 100, 19.50, 39.50. The summary shows the fall of 80.50 as a negative amount
    // with US short dates, and No because 39.50 never regains 100. The average day is 39.50 / 3 ≈
    // 13.17.
    void drawdownText()
    {
        const QMap<QString, QString> texts =
            summaryTexts(statisticsOf({{jan(2), 100}, {jan(3), -80.5}, {jan(4), 20}}).figures);
        QCOMPARE(texts.value("maxDrawdown"), QStringLiteral("-80.50"));
        QCOMPARE(texts.value("drawdownPeak"), QStringLiteral("1/2/24"));
        QCOMPARE(texts.value("drawdownTrough"), QStringLiteral("1/3/24"));
        QCOMPARE(texts.value("drawdownRecovered"), QStringLiteral("No"));
        QCOMPARE(texts.value("averageDay"), QStringLiteral("13.17"));
        QCOMPARE(texts.value("worstDay"), QStringLiteral("-80.50 (1/3/24)"));
    }

    // kind indexes the breakdown lists in the order weekday, market, setup, tag, account. Rows are
    // expected neither by net nor by count: Calm's 50 comes before the no-tag row's 60.
    void breakdowns_data()
    {
        // Monday holds days 1 and 3: 100 − 40 + 20 + 60 = 140, with three of four trades winning
        // and a profit factor of 180 / 40 = 4.5. Wednesday holds day 2's −30 and 0, and trade-less
        // Tuesday gets no row.
        QTest::addColumn<int>("kind");
        QTest::addColumn<QStringList>("rows");
        // label|trades|net|win rate|profit factor|average
        QTest::newRow("weekday") << 0
                                 << QStringList{"Monday|4|140.00|75.00 %|4.50|35.00",
                                                "Wednesday|2|-30.00|0.00 %|0.00|-15.00"};
        // Markets match regardless of case, so the es trade joins ES. That gives 100 + 20 − 30 + 0
        // = 90 over four trades and a profit factor of 120 / 30 = 4.
        QTest::newRow("market") << 1
                                << QStringList{"ES|4|90.00|50.00 %|4.00|22.50",
                                               "NQ|2|20.00|50.00 %|1.50|10.00"};
        // Setups are trimmed and matched regardless of case, so Breakout, " breakout " and
        // BREAKOUT share one row: 100 − 40 + 0 = 60 with a profit factor of 100 / 40 = 2.5. A
        // trade with no setup gets its own row.
        QTest::newRow("setup") << 2
                               << QStringList{"Breakout|3|60.00|33.33 %|2.50|20.00",
                                              "(no setup)|1|20.00|100.00 %|\u221E|20.00",
                                              "Fade|2|30.00|50.00 %|2.00|15.00"};
        // Tags come from the day. The quoted Good entry stays one tag despite its space, and calm
        // calm counts Calm once. Calm therefore covers day 1's three trades and day 2's two: 50
        // net and a profit factor of 120 / 70 ≈ 1.71.
        QTest::newRow("tag") << 3
                             << QStringList{"Good entry|3|80.00|66.67 %|3.00|26.67",
                                            "Calm|5|50.00|40.00 %|1.71|10.00",
                                            "(no tag)|1|60.00|100.00 %|\u221E|60.00"};
        // Account 3 has a name but only an idle day, so it gets no row.
        QTest::newRow("account") << 4
                                 << QStringList{"Main|4|140.00|75.00 %|4.50|35.00",
                                                "Eval|2|-30.00|0.00 %|0.00|-15.00"};
    }
    void breakdowns()
    {
        QFETCH(int, kind);
        const auto makeDay = [](qint64 id, const QDate &date, qint64 account, const QString &tags) {
            Day day;
            day.idNoDays = id;
            day.date = date;
            day.idNoAccount = account;
            day.tags = tags;
            return day;
        };
        const auto makeTrade = [](qint64 day, double net, const QString &market, const QString &setup) {
            Trade trade;
            trade.idNoDays = day;
            trade.sumTotal = net;
            trade.market = market;
            trade.tradeSetup = setup;
            return trade;
        };
        // Listed newest first; a day of account 3 without trades adds no account row, and the
        // trade of a day that is not listed counts nowhere.
        const QList<Day> days{makeDay(4, jan(16), 3, "Idle"), makeDay(3, jan(15), 1, QString()),
                              makeDay(2, jan(10), 2, "calm calm"),
                              makeDay(1, jan(8), 1, "\"Good entry\",Calm")};
        const QList<Trade> trades{
            makeTrade(1, 100, "ES", "Breakout"),  makeTrade(1, -40, "NQ", " breakout "),
            makeTrade(1, 20, "ES", QString()),    makeTrade(2, -30, "es", "Fade"),
            makeTrade(2, 0, "ES", "BREAKOUT"),    makeTrade(3, 60, "NQ", "fade"),
            makeTrade(9, 1000, "ES", "Breakout"),
        };
        // The fourth argument maps account ids to the names used as account row labels.
        const TradingFigures figures =
            generateStats(days, trades, nullptr, {{1, "Main"}, {2, "Eval"}, {3, "Spare"}}).figures;
        // Pointers let the row's kind pick one breakdown without copying the lists.
        const QList<BreakdownRow> *breakdowns[] = {&figures.byWeekday, &figures.byMarket, &figures.bySetup,
                                                   &figures.byTag, &figures.byAccount};
        QTEST(rowTexts(*breakdowns[kind]), "rows");
    }

    // An account id missing from the name map is labelled with the id itself.
    void accountWithoutName()
    {
        const TradingFigures figures = statisticsOf({{jan(2), 5, true, 7}}).figures;
        QCOMPARE(rowTexts(figures.byAccount), QStringList{"7|1|5.00|100.00 %|\u221E|5.00"});
    }

    void textColoursReadOnTheirFills_data()
    {
        QTest::addColumn<quint32>("text");
        QTest::addColumn<quint32>("background");
        const quint32 panel = 0xFFEEF2F6; // the theme's window colour
        QTest::newRow("loss on panel") << kLossTextColor << panel;
        QTest::newRow("loss on white") << kLossTextColor << 0xFFFFFFFFu;
        QTest::newRow("loss on loss fill")
            << kLossTextColor << argbFromColorValue(kDefaultColorLooseValue, 0);
        QTest::newRow("win on panel") << kWinTextColor << panel;
        QTest::newRow("win on win fill") << kWinTextColor << argbFromColorValue(kDefaultColorWinValue, 0);
    }
    // Every text colour must reach a contrast of at least 4.5 on its fill; on failure the actual
    // ratio is printed.
    void textColoursReadOnTheirFills()
    {
        QFETCH(quint32, text);
        QFETCH(quint32, background);
        QVERIFY2(contrastRatio(text, background) >= 4.5,
                 qPrintable(QString::number(contrastRatio(text, background))));
    }

    // Pins the ends of the scale: black on white gives the top value of 21, and a colour on itself
    // gives 1.
    void contrastRatioScale()
    {
        QCOMPARE(contrastRatio(0xFF000000, 0xFFFFFFFF), 21.0);
        QCOMPARE(contrastRatio(0xFF777777, 0xFF777777), 1.0);
        // Pure red on white is the classic near miss.
        QVERIFY(contrastRatio(0xFFFF0000, 0xFFFFFFFF) < 4.5);
    }

    // Accounts are chosen by id strings, and 0 stands for every account. The tag text is a comma
    // list in which quotes keep a tag with a space whole.
    void captionNamesWhatTheStatisticsCover_data()
    {
        QTest::addColumn<int>("range");
        QTest::addColumn<QStringList>("accounts");
        QTest::addColumn<QString>("tags");
        QTest::addColumn<int>("trades");
        QTest::addColumn<QString>("caption");
        QTest::newRow("month, one account, one tag")
            << int(DisplayRange::Month) << QStringList{"3"} << "FOMO" << 62
            << "December 2026 · Funded 50K · tag FOMO · 62 trades";
        // A count of one takes the singular trade.
        QTest::newRow("year, every account")
            << int(DisplayRange::Year) << QStringList{"0"} << "" << 1 << "2026 · All accounts · 1 trade";
        // Two tags switch the label to tags, and the passed locale groups the trade count as
        // 1,384.
        QTest::newRow("all days, two accounts, two tags")
            << int(DisplayRange::All) << QStringList{"3", "7"} << "FOMO,\"Late entry\"" << 1384
            << "All days · Funded 50K, Live · tags FOMO, Late entry · 1,384 trades";
    }
    // Month and year are fixed at December 2026. The month range names the month, the year range
    // only the year, and the tag filter is on only when the row has tag text.
    void captionNamesWhatTheStatisticsCover()
    {
        QFETCH(int, range);
        QFETCH(QStringList, accounts);
        QFETCH(QString, tags);
        QFETCH(int, trades);
        QFETCH(QString, caption);
        DayListFilter filter;
        filter.range = DisplayRange(range);
        filter.month = 12;
        filter.year = 2026;
        filter.selectedAccounts = accounts;
        filter.tagFilterOn = !tags.isEmpty();
        filter.tagFilterText = tags;
        Account funded;
        funded.idNoAccount = 3;
        funded.description = "Funded 50K";
        Account live;
        live.idNoAccount = 7;
        live.description = "Live";
        QCOMPARE(statisticsCaption(filter, {funded, live}, trades,
                                   QLocale(QLocale::English, QLocale::UnitedStates)),
                 caption);
    }
};

QTEST_GUILESS_MAIN(TradingFiguresTest)
#include "tst_trading_figures.moc"
