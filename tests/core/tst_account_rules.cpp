/*
 * Drives evaluateAccount, setAccountRule with accountRuleText, and guardLevel through Qt Test data
 * tables. The helpers take amounts in dollars and turn them into Cents with toCents, so each
 * expected figure reads in dollars while the comparison runs in cents. standing_data builds
 * account scenarios and Expected records. standing checks each AccountStanding against its
 * Expected record field by field, including the floor of every curve point. The other slot pairs
 * work the same way: each _data function fills the rows that its slot fetches.
 */
#include "core/account_rules.h"

#include <QTest>

using namespace tj;

namespace {

// Five consecutive dates. Rows may list them out of order, because the rules follow the dates and
// not the position in the list.
const QDate kD1(2026, 3, 2);
const QDate kD2(2026, 3, 3);
const QDate kD3(2026, 3, 4);
const QDate kD4(2026, 3, 5);
const QDate kD5(2026, 3, 6);

// Builds a rule day from a dollar net. trades defaults to one so that the date counts as a trading
// day. A count of 0 gives a date that is on the curve but not traded.
RuleDay day(const QDate &date, double net, int trades = 1)
{
    return {date, toCents(net), trades};
}

// An invalid closeAt gives a null QDateTime. That is the untimed trade that makes AtClose trailing
// fall back to day ends.
RuleTrade trade(const QDate &date, double net, int contracts = 1, const QTime &closeAt = {})
{
    return {date, closeAt.isValid() ? QDateTime(date, closeAt) : QDateTime(), toCents(net), contracts};
}

// The trades of days of one trade each, without times.
QList<RuleTrade> tradesOf(const QList<RuleDay> &days)
{
    // Each day expands into d.trades trades of one contract. The first trade carries the whole
    // day's net and the rest carry 0, so the trade totals for each date match the days. A day with
    // a trades count of 0 adds no trades.
    QList<RuleTrade> trades;
    for (const RuleDay &d : days)
        for (int i = 0; i < d.trades; ++i)
            trades.append({d.date, {}, i == 0 ? d.net : 0, 1});
    return trades;
}

// A limit left as std::nullopt switches that rule off. Rows with no drawdown therefore expect a
// null floor on every curve point.
AccountRules rules(double start, std::optional<double> limit, std::optional<double> drawdown,
                   std::optional<double> target = std::nullopt)
{
    AccountRules r;
    r.startingBalance = start;
    r.dailyLossLimit = limit;
    r.trailingDrawdown = drawdown;
    r.profitTarget = target;
    return r;
}

// Holds everything standing checks, in dollars. The defaults describe an active account with no
// floor, no trading days and no breaches, so each row sets only what differs.
struct Expected
{
    AccountStatus status = AccountStatus::Active;
    QDate decidedOn; // failedOn or passedOn
    RuleKind failedRule = RuleKind::DailyLoss;
    QDate targetReachedOn;
    double balance = 0;
    double peak = 0;
    std::optional<double> floor;
    int tradingDays = 0;
    QList<RuleBreach> breaches;
    // One expected floor per curve point, in date order, with std::nullopt where no drawdown
    // applies.
    QList<std::optional<double>> curveFloors;
    std::optional<double> toDailyLimit;
    std::optional<double> toFloor;
    // True when AtClose trailing had to use day-end balances because a trade lacked a close time.
    bool trailedDayEnds = false;
};

// A MaxContracts breach carries a contract count, so the amount is cast rather than scaled by
// toCents. For the other rules the amount is in dollars: the day's net for DailyLoss, or the
// balance that fell under the floor for TrailingDrawdown.
RuleBreach breach(const QDate &date, RuleKind rule, double amount)
{
    return {date, rule, rule == RuleKind::MaxContracts ? Cents(amount) : toCents(amount)};
}

// Keeps std::nullopt as nullopt so that optional expectations compare with optional Cents results.
std::optional<Cents> cents(std::optional<double> amount)
{
    return amount ? std::optional<Cents>(toCents(*amount)) : std::nullopt;
}

} // namespace

// QTest columns and QFETCH need these types registered with the meta-type system.
Q_DECLARE_METATYPE(AccountRules)
Q_DECLARE_METATYPE(Expected)
Q_DECLARE_METATYPE(GuardLevel)

class AccountRulesTest : public QObject
{
    Q_OBJECT

private slots:
    // Each row gives the rules, the days and trades they are judged on, the date taken as today,
    // and the expected standing.
    void standing_data()
    {
        QTest::addColumn<AccountRules>("rules");
        QTest::addColumn<QList<RuleDay>>("days");
        QTest::addColumn<QList<RuleTrade>>("trades");
        QTest::addColumn<QDate>("today");
        QTest::addColumn<Expected>("expected");

        {
            // 50,000 with a 2,000 end-of-day drawdown: the dip on the second day stays above the
            // floor of 48,500, and the fifth day ends at 53,100, past the target of 53,000.
            const QList<RuleDay> days{day(kD1, 500), day(kD2, -800), day(kD3, 1200), day(kD4, -600),
                                      day(kD5, 2800)};
            Expected e;
            e.status = AccountStatus::Passed;
            e.decidedOn = kD5;
            e.targetReachedOn = kD5;
            e.balance = 53100;
            e.peak = 53100;
            e.floor = 51100;
            e.tradingDays = 5;
            // The floor follows the day-end peaks. 50,500 gives 48,500, and the dip keeps it
            // there. 50,900 lifts it to 48,900, and 53,100 lifts it to 51,100.
            e.curveFloors = {48500, 48500, 48900, 48900, 51100};
            e.toDailyLimit = 3800; // 1,000 + today's 2,800
            e.toFloor = 2000;
            QTest::newRow("recovering account passes")
                << rules(50000, 1000, 2000, 3000) << days << tradesOf(days) << kD5 << e;
        }
        {
            // A loss of exactly the limit breaks it; the next day breaks it again and ends at
            // 49,300, under the floor of 49,500 that the first day's peak of 51,500 set.
            const QList<RuleDay> days{day(kD1, 1500), day(kD2, -1000), day(kD3, -1200)};
            Expected e;
            e.status = AccountStatus::Failed;
            // The account fails on its first breach, yet later breaches are still listed. The
            // breach list grows after the failure while decidedOn stays on the second day.
            e.decidedOn = kD2;
            e.failedRule = RuleKind::DailyLoss;
            e.balance = 49300;
            e.peak = 51500;
            e.floor = 49500;
            e.tradingDays = 3;
            e.breaches = {breach(kD2, RuleKind::DailyLoss, -1000), breach(kD3, RuleKind::DailyLoss, -1200),
                          breach(kD3, RuleKind::TrailingDrawdown, 49300)};
            e.curveFloors = {49500, 49500, 49500};
            e.toDailyLimit = 1000; // nothing traded on the day after
            // The balance of 49,300 is 200 under the floor, so the room is negative.
            e.toFloor = -200;
            QTest::newRow("failing account")
                << rules(50000, 1000, 2000) << days << tradesOf(days) << kD4 << e;
        }
        {
            // The floor rises with the peak until it reaches 50,100 and stays there, so a fall
            // to 50,500 from a peak of 53,500 breaks nothing.
            AccountRules r = rules(50000, std::nullopt, 2000);
            // On the second day the floor would be 50,500 (52,500 − 2,000), but it is held at
            // 50,100. With no daily limit, toDailyLimit stays null.
            r.trailingStopsAt = 50100;
            const QList<RuleDay> days{day(kD1, 1500), day(kD2, 1000), day(kD3, 1000), day(kD4, -3000)};
            Expected e;
            e.balance = 50500;
            e.peak = 53500;
            e.floor = 50100;
            e.tradingDays = 4;
            e.curveFloors = {49500, 50100, 50100, 50100};
            e.toFloor = 400;
            QTest::newRow("floor stops at its cap") << r << days << tradesOf(days) << kD4 << e;
        }
        {
            // Two days of one date are one day of the rules: +300 and −900 lose 600, past the
            // limit of 500. They count as one trading day; days come in any order.
            const QList<RuleDay> days{day(kD2, 100), day(kD1, 300), day(kD1, -900, 2)};
            Expected e;
            e.status = AccountStatus::Failed;
            // The failure falls on the first date even though that date is listed after the
            // second, so days are ordered by date before the rules run.
            e.decidedOn = kD1;
            e.balance = 9500;
            // The peak starts at the starting balance. The balance never climbs back above it: it
            // ends at 9,400 and then 9,500.
            e.peak = 10000;
            e.tradingDays = 2;
            e.breaches = {breach(kD1, RuleKind::DailyLoss, -600)};
            e.curveFloors = {std::nullopt, std::nullopt};
            e.toDailyLimit = -100; // today lost 600 of 500
            QTest::newRow("several days on one date")
                << rules(10000, 500, std::nullopt) << days << tradesOf(days) << kD1 << e;
        }
        {
            // With no days, the standing still has a floor of 25,000 − 1,500 and an empty curve.
            // The account stays active even though a target is set.
            Expected e;
            e.balance = 25000;
            e.peak = 25000;
            e.floor = 23500;
            e.toFloor = 1500;
            QTest::newRow("no trades") << rules(25000, std::nullopt, 1500, 1500) << QList<RuleDay>()
                                       << QList<RuleTrade>() << kD1 << e;
        }
        {
            // The target is reached on the first day, but the account passes only on the fourth:
            // after three trading days and once the best day (1,200) is at most half the profit.
            AccountRules r = rules(50000, std::nullopt, std::nullopt, 1000);
            r.minTradingDays = 3;
            // On the third day the profit is 1,400, half of which is 700, still below the best day
            // of 1,200. The fourth day's 1,100 raises the profit to 2,500, and half of that is
            // 1,250.
            r.consistencyPercent = 50;
            const QList<RuleDay> days{day(kD1, 1200), day(kD2, 100), day(kD3, 100), day(kD4, 1100)};
            Expected e;
            e.status = AccountStatus::Passed;
            e.decidedOn = kD4;
            e.targetReachedOn = kD1;
            e.balance = 52500;
            e.peak = 52500;
            e.tradingDays = 4;
            e.curveFloors = {std::nullopt, std::nullopt, std::nullopt, std::nullopt};
            QTest::newRow("minimum days and consistency") << r << days << tradesOf(days) << kD5 << e;
        }
        {
            // At each close the first day's +800 lifts the floor to 49,800, and the second
            // day's first close at 49,700 breaks it, though both days end above it.
            AccountRules r = rules(50000, std::nullopt, 1000);
            r.trailingMode = TrailingMode::AtClose;
            const QList<RuleDay> days{day(kD1, -100, 2), day(kD2, 200, 2)};
            // The trades are listed out of time order. By close time, the 10:00 +800 comes before
            // the 11:00 −900, so the balance goes to 50,800 and then 49,900. The 9:30 −200 on the
            // second day takes it to 49,700.
            const QList<RuleTrade> trades{trade(kD1, -900, 1, QTime(11, 0)), trade(kD1, 800, 1, QTime(10, 0)),
                                          trade(kD2, -200, 1, QTime(9, 30)),
                                          trade(kD2, 400, 1, QTime(10, 0))};
            Expected e;
            e.status = AccountStatus::Failed;
            e.decidedOn = kD2;
            e.failedRule = RuleKind::TrailingDrawdown;
            e.balance = 50100;
            e.peak = 50800;
            e.floor = 49800;
            e.tradingDays = 2;
            e.breaches = {breach(kD2, RuleKind::TrailingDrawdown, 49700)};
            e.curveFloors = {49800, 49800};
            e.toFloor = 300;
            QTest::newRow("at each close") << r << days << trades << kD2 << e;

            // One trade without a time: the day ends decide, and neither breaks the floor.
            QList<RuleTrade> untimed = trades;
            // Clearing the time of the second day's 10:00 trade leaves one untimed trade. That is
            // enough for every day to trail on day ends, the first day included.
            untimed[3].closeAt = {};
            Expected d;
            d.balance = 50100;
            d.peak = 50100;
            d.floor = 49100;
            d.tradingDays = 2;
            // The first day ends at 49,900, so the peak stays at the 50,000 start and the floor at
            // 49,000. The second day ends at 50,100 and lifts the floor to 49,100. The intraday
            // 50,800 no longer counts.
            d.curveFloors = {49000, 49100};
            d.toFloor = 1000;
            d.trailedDayEnds = true;
            QTest::newRow("at close falls back to day ends") << r << days << untimed << kD2 << d;
        }
        {
            AccountRules r;
            // No other rule is set. The expected balance of 70 (50 + 20) shows that a default
            // AccountRules starts from a zero balance.
            r.maxContracts = 3;
            const QList<RuleDay> days{day(kD1, 50, 2), day(kD2, 20)};
            // Three contracts equal the limit and pass. The five-contract trade is the breach,
            // recorded with the count 5.
            const QList<RuleTrade> trades{trade(kD1, 20, 3), trade(kD1, 30, 5), trade(kD2, 20, 2)};
            Expected e;
            e.status = AccountStatus::Failed;
            e.decidedOn = kD1;
            e.failedRule = RuleKind::MaxContracts;
            e.balance = 70;
            e.peak = 70;
            e.tradingDays = 2;
            e.breaches = {breach(kD1, RuleKind::MaxContracts, 5)};
            e.curveFloors = {std::nullopt, std::nullopt};
            QTest::newRow("too many contracts") << r << days << trades << kD2 << e;
        }
    }

    void standing()
    {
        QFETCH(AccountRules, rules);
        QFETCH(QList<RuleDay>, days);
        QFETCH(QList<RuleTrade>, trades);
        QFETCH(QDate, today);
        QFETCH(Expected, expected);

        // Runs the evaluation once per row, then compares every field the row expects.
        const AccountStanding s = evaluateAccount(rules, days, trades, today);
        QCOMPARE(s.status, expected.status);
        // An active account must have a null passedOn, because decidedOn defaults to a null QDate.
        QCOMPARE(s.status == AccountStatus::Failed ? s.failedOn : s.passedOn, expected.decidedOn);
        // failedRule is checked only for failed accounts, so Expected's default DailyLoss is
        // ignored otherwise.
        if (s.status == AccountStatus::Failed)
            QCOMPARE(s.failedRule, expected.failedRule);
        QCOMPARE(s.targetReachedOn, expected.targetReachedOn);
        QCOMPARE(s.balance, toCents(expected.balance));
        QCOMPARE(s.peak, toCents(expected.peak));
        QCOMPARE(s.floor, cents(expected.floor));
        QCOMPARE(s.tradingDays, expected.tradingDays);
        QCOMPARE(s.breaches, expected.breaches);
        // Only the curve floors are compared here, point by point. The curve's dates and balances
        // are checked in balanceCurveAddsEveryDate.
        QList<std::optional<Cents>> floors;
        for (const BalancePoint &point : s.curve)
            floors.append(point.floor);
        QList<std::optional<Cents>> expectedFloors;
        for (const auto &floor : expected.curveFloors)
            expectedFloors.append(cents(floor));
        QCOMPARE(floors, expectedFloors);
        QCOMPARE(s.toDailyLimit, cents(expected.toDailyLimit));
        QCOMPARE(s.toFloor, cents(expected.toFloor));
        QCOMPARE(s.trailedDayEnds, expected.trailedDayEnds);
    }

    void balanceCurveAddsEveryDate()
    {
        // The two entries for the first date merge into 1,125. The untraded second date still gets
        // a point, which carries that balance forward. The third date's −50 ends the curve at
        // 1,075.
        const AccountStanding s =
            evaluateAccount(rules(1000, std::nullopt, std::nullopt),
                            {day(kD3, -50), day(kD1, 100), day(kD1, 25), day(kD2, 0, 0)}, {}, kD3);
        const QList<BalancePoint> expected{{kD1, toCents(1125), std::nullopt},
                                           {kD2, toCents(1125), std::nullopt},
                                           {kD3, toCents(1075), std::nullopt}};
        QCOMPARE(s.curve, expected);
        QCOMPARE(s.tradingDays, 2); // the date without trades is no trading day
    }

    void setRule_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("ok");
        // readBack is the text accountRuleText returns after a successful set, or the prefix the
        // error must start with after a failed one.
        QTest::addColumn<QString>("readBack"); // or the start of the error

        QTest::newRow("amount") << "startingBalance"
                                << "50000" << true << "50000";
        // Input is trimmed. A fractional amount reads back with two decimals, while a whole amount
        // reads back without any.
        QTest::newRow("decimals") << "dailyLossLimit"
                                  << " 1250.5 " << true << "1250.50";
        // startingBalance accepts a negative value, unlike the limits (see the negative limit
        // row).
        QTest::newRow("negative balance") << "startingBalance"
                                          << "-10" << true << "-10";
        QTest::newRow("mode close") << "trailingMode"
                                    << "close" << true << "close";
        // Clearing the mode reads back as eod, while clearing profitTarget reads back as empty.
        QTest::newRow("mode cleared") << "trailingMode"
                                      << "" << true << "eod";
        QTest::newRow("count") << "maxContracts"
                               << "4" << true << "4";
        QTest::newRow("cleared") << "profitTarget"
                                 << "" << true << "";
        QTest::newRow("unknown key") << "dailyLoss"
                                     << "1" << false << "'dailyLoss' is not a rule";
        QTest::newRow("not a number")
            << "trailingDrawdown"
            << "2k" << false << "trailingDrawdown must be a number of 0 or more, not '2k'";
        // Only a dot is accepted as the decimal separator.
        QTest::newRow("comma decimal") << "profitTarget"
                                       << "3000,5" << false << "profitTarget must be a number";
        QTest::newRow("negative limit") << "dailyLossLimit"
                                        << "-5" << false << "dailyLossLimit must be";
        QTest::newRow("fractional count") << "minTradingDays"
                                          << "2.5" << false << "minTradingDays must be a whole number";
        QTest::newRow("percent over 100")
            << "consistencyPercent"
            << "140" << false << "consistencyPercent must be a number from 0 to 100";
        QTest::newRow("bad mode") << "trailingMode"
                                  << "intraday" << false
                                  << "trailingMode must be eod or close, not 'intraday'";
    }

    void setRule()
    {
        QFETCH(QString, key);
        QFETCH(QString, value);
        QFETCH(bool, ok);
        QFETCH(QString, readBack);

        AccountRules r;
        // profitTarget starts at 3,000. The cleared row then shows an existing value being
        // removed, and the failing rows show it kept.
        r.profitTarget = 3000;
        const AccountRules before = r;
        QString error;
        QCOMPARE(setAccountRule(&r, key, value, &error), ok);
        if (ok) {
            QCOMPARE(accountRuleText(r, key), readBack);
        } else {
            QVERIFY2(error.startsWith(readBack), qPrintable(error));
            // A rejected value must leave every rule unchanged.
            QCOMPARE(r, before);
        }
    }

    void guardLevels_data()
    {
        QTest::addColumn<double>("remaining");
        QTest::addColumn<double>("allowance");
        QTest::addColumn<GuardLevel>("level");
        // Remaining allowance above a quarter is Safe. From a quarter down to a cent it is Near,
        // and zero or less is Broken. The rows sit on each boundary.
        QTest::newRow("untouched") << 1000.0 << 1000.0 << GuardLevel::Safe;
        QTest::newRow("just over a quarter") << 250.01 << 1000.0 << GuardLevel::Safe;
        QTest::newRow("a quarter left") << 250.0 << 1000.0 << GuardLevel::Near;
        QTest::newRow("a cent left") << 0.01 << 1000.0 << GuardLevel::Near;
        QTest::newRow("used up") << 0.0 << 1000.0 << GuardLevel::Broken;
        QTest::newRow("past it") << -120.0 << 1000.0 << GuardLevel::Broken;
    }

    void guardLevels()
    {
        QFETCH(double, remaining);
        QFETCH(double, allowance);
        QFETCH(GuardLevel, level);
        QCOMPARE(guardLevel(toCents(remaining), toCents(allowance)), level);
    }
};

// Runs the tests without a GUI application object.
QTEST_GUILESS_MAIN(AccountRulesTest)
#include "tst_account_rules.moc"
