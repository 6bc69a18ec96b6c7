/*
 * Tests generateStats on lists of Day and Trade. It checks the running money line, the
 * win/loss/break-even slices, the bars per trade setup, the trader's figures and the progress
 * reported to a RecordingReporter. The day and trade helpers fill only the fields these tests use.
 * Labels are formatted with the default QLocale, so init sets US English before each test and
 * cleanupTestCase restores the C locale.
 */
#include "recording_reporter.h"

#include "core/calendar_layout.h"
#include "core/colour_text.h"
#include "core/statistics.h"
#include "core/trading_figures.h"

#include <QTest>

using namespace tj;
using namespace tj::test;

namespace {

Day day(qint64 id, const QDate &date, double sum, qint64 account = 0, const QString &tags = {})
{
    Day d;
    d.idNoDays = id;
    d.date = date;
    d.sumTrades = sum;
    d.idNoAccount = account;
    d.tags = tags;
    return d;
}

Trade trade(qint64 dayId, int ticksScalp, int ticksRunner, double total, const QString &setup = {})
{
    Trade t;
    t.idNoDays = dayId;
    t.ticksScalp = ticksScalp;
    t.ticksRunner = ticksRunner;
    t.sumTotal = total;
    t.tradeSetup = setup;
    return t;
}

} // namespace

class StatisticsTest : public QObject
{
    Q_OBJECT

private slots:
    // Runs before every test function, so a locale set by a winRateByTicks row does not leak into
    // later tests.
    void init() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    void cleanupTestCase() { QLocale::setDefault(QLocale::c()); }

    void lineRunsFromOldestDay()
    {
        // Listed newest first, as the "Desc" sort shows them.
        const QList<Day> days{day(3, QDate(2024, 3, 7), -20.0), day(2, QDate(2024, 3, 5), 50.0, 2),
                              day(4, QDate(2024, 3, 5), 10.0, 1), day(1, QDate(2024, 3, 4), 100.0)};
        RecordingReporter reporter;
        const StatisticsResult result = generateStats(days, {}, &reporter);
        const QLocale locale;
        // The line starts at {0, no label}, then adds each day's sum in date order: 100, +10 =
        // 110, +50 = 160, -20 = 140.
        const QList<StatisticsValue> expected{
            {0.0, QString()},
            {100.0, locale.toString(QDate(2024, 3, 4), QLocale::ShortFormat)},
            {110.0, locale.toString(QDate(2024, 3, 5), QLocale::ShortFormat)}, // account 1 before 2
            {160.0, locale.toString(QDate(2024, 3, 5), QLocale::ShortFormat)},
            {140.0, locale.toString(QDate(2024, 3, 7), QLocale::ShortFormat)}};
        QCOMPARE(result.line, expected);
        QCOMPARE(result.line[1].label, QStringLiteral("3/4/24"));
        // A list without trades draws the line only.
        QVERIFY(result.slices.isEmpty());
        QVERIFY(result.bars.isEmpty());
        // Four days give a range of 0..4. Progress is reported after each day and once more at the
        // end.
        QCOMPARE(reporter.minimum, 0);
        QCOMPARE(reporter.maximum, 4);
        QCOMPARE(reporter.progress, QList<int>({0, 1, 2, 3, 4, 4}));
    }

    void emptyList()
    {
        // With no days, the trade of day 1 belongs to no listed day and is ignored, leaving only
        // the starting point.
        const StatisticsResult result = generateStats({}, {trade(1, 1, 0, 5.0)});
        QCOMPARE(result.line, QList<StatisticsValue>({{0.0, QString()}}));
        QVERIFY(result.slices.isEmpty());
        QVERIFY(result.bars.isEmpty());
    }

    void winRateByTicks_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QList<Trade>>("trades");
        QTest::addColumn<QStringList>("labels");
        QTest::addColumn<QList<double>>("values");
        // Ticks of 4, -2 and 0 make one win, one loss and one break-even, each 33.33 %.
        QTest::newRow("one of each") << "en_US"
                                     << QList<Trade>{trade(1, 4, 0, 50.0), trade(1, -2, 0, -25.0),
                                                     trade(2, 0, 0, -4.5)}
                                     << QStringList{"Win 33.33 %", "Loss 33.33 %", "Be 33.33 %"}
                                     << QList<double>{100.0 / 3, 100.0 / 3, 100.0 / 3};
        // The trade with 3 ticks and -4.50 counts as a win, so wins are 2/3, shown as 66,67 under
        // German number format.
        QTest::newRow("comma decimals")
            << "de_DE" << QList<Trade>{trade(1, 4, 0, 50.0), trade(1, -2, 0, -25.0), trade(2, 3, 0, -4.5)}
            << QStringList{"Win 66,67 %", "Loss 33,33 %", "Be 0,00 %"}
            << QList<double>{200.0 / 3, 100.0 / 3, 0.0};
        // Ticks decide, not money: +1 tick with fees above the gain is a win; legs add up.
        QTest::newRow("ticks not money")
            << "en_US"
            << QList<Trade>{trade(1, 1, 0, -3.5), trade(2, 3, -3, 8.0), trade(2, 2, -5, 1.0),
                            trade(2, 5, 1, -1.0)}
            << QStringList{"Win 50.00 %", "Loss 25.00 %", "Be 25.00 %"} << QList<double>{50.0, 25.0, 25.0};
        QTest::newRow("legs do not overflow")
            << "en_US" << QList<Trade>{trade(1, 2147483647, 1, 1.0)}
            << QStringList{"Win 100.00 %", "Loss 0.00 %", "Be 0.00 %"} << QList<double>{100.0, 0.0, 0.0};
    }
    void winRateByTicks()
    {
        QFETCH(QString, locale);
        QFETCH(QList<Trade>, trades);
        QLocale::setDefault(QLocale(locale));
        // Days 1 and 2 are listed, so every trade in the rows belongs to a listed day.
        const StatisticsResult result =
            generateStats({day(1, QDate(2024, 1, 2), 0.0), day(2, QDate(2024, 1, 3), 0.0)}, trades);
        QStringList labels;
        QList<quint32> colors;
        for (const StatisticsValue &slice : result.slices) {
            labels << slice.label;
            colors << slice.color;
        }
        QTEST(labels, "labels");
        QFETCH(QList<double>, values);
        QCOMPARE(result.slices.size(), values.size());
        for (qsizetype i = 0; i < values.size(); ++i)
            QCOMPARE(result.slices[i].value, values[i]); // fuzzy double comparison
        // The slices come in the order win, loss, break-even, each with its own colour.
        QCOMPARE(colors,
                 QList<quint32>({kStatisticsWinColor, kStatisticsLossColor, kStatisticsBreakEvenColor}));
    }

    void chartColoursAreSettingsColourTexts()
    {
        // The chart colours are written like the settings' colours, $00BBGGRR: "$FFB333" is
        // RGB 51,179,255, not 255,179,51.
        QCOMPARE(argbFromColorValue(*colorFromText(QStringLiteral("$FFB333")), 0), kStatisticsWinColor);
        QCOMPARE(argbFromColorValue(*colorFromText(QStringLiteral("$335AFF")), 0), kStatisticsLossColor);
        QCOMPARE(argbFromColorValue(*colorFromText(QStringLiteral("$33D8FF")), 0), kStatisticsBreakEvenColor);
        // In ARGB the alpha byte is FF, red 51 sits in bits 16-23, green 179 in bits 8-15 and blue
        // 255 in the low byte.
        QCOMPARE(kStatisticsWinColor, 0xFF000000u | (51u << 16) | (179u << 8) | 255u);
        // Colours the settings cannot name as RGB fall back.
        QCOMPARE(argbFromColorValue(0xFF00000Fu, 0xFFF0F0F0u), 0xFFF0F0F0u);
        // kColorNone also yields the fallback that is passed in.
        QCOMPARE(argbFromColorValue(kColorNone, 1u), 1u);
    }

    void setupBars()
    {
        const QList<Day> days{day(2, QDate(2024, 5, 2), 0.0), day(1, QDate(2024, 5, 1), 0.0)};
        const QList<Trade> trades{
            trade(2, 2, 0, 30.0, QStringLiteral("BREAKOUT")), // a later day
            trade(1, 1, 0, -3.5, QStringLiteral("Pullback")),
            trade(1, 4, 0, 100.0, QStringLiteral("Breakout")),
            trade(1, 4, 0, 20.0, QString()),
            trade(2, -4, 0, -10.0, QStringLiteral(" breakout ")),
            trade(2, 1, 0, 0.0, QStringLiteral("  ")), // blank groups with empty
            trade(2, -8, 0, -60.0, QStringLiteral("Fade")),
            trade(2, 2, 0, 60.0, QStringLiteral("fade")),
            trade(9, 5, 0, 1000.0, QStringLiteral("Unlisted")), // a day that is not listed
        };
        const StatisticsResult result = generateStats(days, trades);
        // Bars follow the days from oldest, day 1 first, then trade order within a day. Setups
        // match after trimming and ignoring case, and a bar keeps the first spelling seen.
        // Breakout adds up to 100 + 30 - 10 = 120, the empty setup to 20 + 0, Fade to -60 + 60 =
        // 0. The day-9 trade is left out.
        const QList<StatisticsValue> expected{
            {-3.5, QStringLiteral("Pullback"), kStatisticsLossColor},
            {120.0, QStringLiteral("Breakout"), kStatisticsWinColor},
            {20.0, QString(), kStatisticsWinColor},
            {0.0, QStringLiteral("Fade"), kStatisticsWinColor}, // exactly 0 is not a loss
        };
        QCOMPARE(result.bars, expected);
        // Counted by ticks over listed days only: positive 1, 4, 4, 2, 1, 2 make 6; -4 and -8 make
        // 2.
        QCOMPARE(result.wins, 6);
        QCOMPARE(result.losses, 2);
        QCOMPARE(result.breakEvens, 0);
    }

    void setupThatCancelsOutIsNoLoss()
    {
        const QList<Day> days{day(1, QDate(2024, 5, 1), 0.0)};
        const QList<Trade> trades{trade(1, 1, 0, 10.10, QStringLiteral("Fade")),
                                  trade(1, 2, 0, 20.20, QStringLiteral("Fade")),
                                  trade(1, -3, 0, -30.30, QStringLiteral("Fade"))};
        const StatisticsResult result = generateStats(days, trades);
        QCOMPARE(result.bars.size(), 1);
        // 10.10 + 20.20 - 30.30 in doubles ends just below zero, yet the colour is the win colour,
        // so the colour does not follow the raw sign of the double.
        QVERIFY(result.bars.first().value < 0); // a hair below zero, shown as 0.00
        QCOMPARE(result.bars.first().color, kStatisticsWinColor);
    }

    // The tolerance widens break-even on each side by its own rule: ticks for the slices, money
    // for the trader's figures; what is even keeps its money in the net.
    void breakEvenTolerance_data()
    {
        QTest::addColumn<int>("ticks");
        QTest::addColumn<Cents>("cents");
        QTest::addColumn<QList<int>>("byTicks");  // wins, losses, break-evens
        QTest::addColumn<QList<int>>("byResult"); // winners, losers, break-evens
        QTest::addColumn<Cents>("grossProfit");
        QTest::addColumn<Cents>("grossLoss");
        QTest::addColumn<Cents>("largestWin");
        // Ticks and results of the trades: +2 +25.00, -2 -25.01, +3 +37.50, -1 -12.50, 0 -4.50.
        QTest::newRow("none: exact zero only") << 0 << Cents(0) << QList<int>{2, 2, 1} << QList<int>{2, 3, 0}
                                               << Cents(6250) << Cents(-4201) << Cents(3750);
        // The -1 tick trade becomes even.
        QTest::newRow("1 tick") << 1 << Cents(0) << QList<int>{2, 1, 2} << QList<int>{2, 3, 0} << Cents(6250)
                                << Cents(-4201) << Cents(3750);
        // The bound includes its edge: ±2 ticks are even, leaving only +3 as a win.
        QTest::newRow("exactly 2 ticks") << 2 << Cents(0) << QList<int>{1, 0, 4} << QList<int>{2, 3, 0}
                                         << Cents(6250) << Cents(-4201) << Cents(3750);
        // |money| ≤ 25.00 makes 25.00, -12.50 and -4.50 even. That leaves 37.50 as the only winner
        // and -25.01 as the only loser.
        QTest::newRow("exactly $25.00") << 0 << Cents(2500) << QList<int>{2, 2, 1} << QList<int>{1, 1, 3}
                                        << Cents(3750) << Cents(-2501) << Cents(3750);
        // One more cent takes in -25.01 too, so no losers remain and the gross loss is 0.
        QTest::newRow("$25.01 takes the loser of 25.01")
            << 0 << Cents(2501) << QList<int>{2, 2, 1} << QList<int>{1, 0, 4} << Cents(3750) << Cents(0)
            << Cents(3750);
        // The tick and money limits work independently, each giving its own row's counts.
        QTest::newRow("both") << 2 << Cents(2500) << QList<int>{1, 0, 4} << QList<int>{1, 1, 3} << Cents(3750)
                              << Cents(-2501) << Cents(3750);
        // Three ticks and $50 cover every trade, so all five are even and all gross sums are zero.
        QTest::newRow("everything even") << 3 << Cents(5000) << QList<int>{0, 0, 5} << QList<int>{0, 0, 5}
                                         << Cents(0) << Cents(0) << Cents(0);
    }
    void breakEvenTolerance()
    {
        QFETCH(int, ticks);
        QFETCH(Cents, cents);
        // Each day's sum matches its trades: day 1 is -4.51 and day 2 is 37.50 - 12.50 = 25.
        const QList<Day> days{day(1, QDate(2024, 5, 1), 25.0 - 25.01 - 4.5), day(2, QDate(2024, 5, 2), 25.0)};
        const QList<Trade> trades{trade(1, 2, 0, 25.0), trade(1, -2, 0, -25.01), trade(1, 0, 0, -4.5),
                                  trade(2, 3, 0, 37.5), trade(2, -1, 0, -12.5)};
        const StatisticsResult result =
            generateStats(days, trades, nullptr, {}, BreakEvenTolerance{ticks, cents});
        QFETCH(QList<int>, byTicks);
        QCOMPARE((QList<int>{result.wins, result.losses, result.breakEvens}), byTicks);
        const TradeTally &t = result.figures.trades;
        QFETCH(QList<int>, byResult);
        QCOMPARE((QList<int>{t.winners, t.losers, t.breakEvens}), byResult);
        QTEST(t.grossProfit, "grossProfit");
        QTEST(t.grossLoss, "grossLoss");
        QTEST(t.largestWin, "largestWin");
        // The money of the even trades stays in every sum.
        QCOMPARE(t.net(), Cents(2049));
        QCOMPARE(t.grossProfit + t.grossLoss + t.breakEvenSum, Cents(2049));
        QCOMPARE(result.figures.days.net, Cents(2049));
        // toCents turns the line's last running total back into the same 2049 cents.
        QCOMPARE(toCents(result.line.constLast().value), Cents(2049));
        QCOMPARE(result.figures.byMarket.constFirst().tally.net(), Cents(2049));
    }
};

QTEST_GUILESS_MAIN(StatisticsTest)
#include "tst_statistics.moc"
