/*
 * Tests the read side of the journal: trade counts per calendar day, trades read for statistics,
 * walks over days and trades under each TradeReadPlan, computeStatistics, and listDaysUnordered.
 * init builds a new journal for each test. It holds account 0, an active and an inactive account,
 * and four days with generated trades. The fields record which day ids hold what. Calendar
 * painting runs on the listed days with fixed text metrics, so its texts can be checked without
 * real fonts. The last test drops Trades to check that every query reports the failure.
 */
#include "core/calendar_layout.h"
#include "core/statistics.h"
#include "store/calendar_queries.h"
#include "store/day_repository.h"
#include "store/journal_database.h"
#include "store/lookup_repositories.h"
#include "store/statistics_queries.h"
#include "store/trade_repository.h"

#include <QDir>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <QTest>
#include <limits>

#include <algorithm>
#include <memory>

using namespace tj;

// Three March 2024 days test the account selection: two share 4 March, and one belongs to an
// inactive account. The April day lies outside the month.
class CalendarStatisticsQueriesTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<JournalDatabase> m_journal;
    qint64 m_active = 0;   // a second active account
    qint64 m_inactive = 0; // an inactive account
    qint64 m_good = 0;     // 4 March 2024, account 0, tagged Good, 2 trades
    qint64 m_plain = 0;    // 4 March 2024, second account, 3 trades
    qint64 m_hidden = 0;   // 5 March 2024, inactive account, 1 trade
    qint64 m_april = 0;    // 1 April 2024, account 0, 1 trade

    QSqlDatabase db() const { return m_journal->connection(); }

    // The names "Live" and "Closed" reappear as breakdown labels in figuresFollowTheFilter; active
    // is passed on as the account's active flag.
    qint64 addAccount(bool active)
    {
        Account account;
        account.description = active ? QStringLiteral("Live") : QStringLiteral("Closed");
        QString error;
        AccountRepository accounts(db());
        if (!accounts.insert(&account, active, &error))
            qFatal("%s", qPrintable(error));
        return account.idNoAccount;
    }
    // Even-numbered trades get 4 ticks and ES, odd ones -2 ticks and NQ. Each trade's total is sum
    // / trades, so the Good day's two trades hold 50 each and the plain day's three hold -10 each.
    // With trades = 0 the loop never runs, so nothing divides by zero.
    qint64 addDay(const QDate &date, qint64 account, double sum, int trades, const QString &tags = {})
    {
        Day day;
        day.date = date;
        day.idNoAccount = account;
        day.sumTrades = sum;
        day.tags = tags;
        QString error;
        DayRepository days(db());
        if (!days.insert(&day, {}, &error))
            qFatal("%s", qPrintable(error));
        TradeRepository repository(db());
        for (int i = 0; i < trades; ++i) {
            Trade trade;
            trade.idNoDays = day.idNoDays;
            trade.ticksScalp = i % 2 == 0 ? 4 : -2;
            trade.sumTotal = sum / trades;
            trade.tradeSetup = QStringLiteral("Setup %1").arg(i);
            trade.market = i % 2 == 0 ? QStringLiteral("ES") : QStringLiteral("NQ");
            trade.sumFees = 2.25;
            if (!repository.insert(&trade, &error))
                qFatal("%s", qPrintable(error));
        }
        return day.idNoDays;
    }
    // Lists days through DayRepository::listDays with the given filter; any error aborts the run.
    QList<Day> listed(const DayListFilter &filter)
    {
        QVector<Day> days;
        QString error;
        if (!DayRepository(db()).listDays(filter, &days, &error))
            qFatal("%s", qPrintable(error));
        return days;
    }
    // The default selection {"0"} stands for all active accounts, as the data rows of
    // countsTradesPerDay show.
    static DayListFilter march(const QStringList &accounts = {QStringLiteral("0")})
    {
        DayListFilter filter;
        filter.range = DisplayRange::Month;
        filter.month = 3;
        filter.year = 2024;
        filter.selectedAccounts = accounts;
        return filter;
    }

private slots:
    void init()
    {
        // A US English default locale fixes how amounts are formatted, for example "70.00".
        // cleanupTestCase puts back the C locale.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        QString error;
        QVERIFY2(JournalDatabase::createJournal(m_dir->path(), &error), qPrintable(error));
        m_journal = std::make_unique<JournalDatabase>(journalFilePath(m_dir->path()));
        QVERIFY2(m_journal->open(&error), qPrintable(error));
        m_active = addAccount(true);
        m_inactive = addAccount(false);
        m_good = addDay(QDate(2024, 3, 4), 0, 100.0, 2, QStringLiteral("Good"));
        m_plain = addDay(QDate(2024, 3, 4), m_active, -30.0, 3);
        m_hidden = addDay(QDate(2024, 3, 5), m_inactive, 7.0, 1);
        m_april = addDay(QDate(2024, 4, 1), 0, 5.0, 1);
    }
    void cleanup()
    {
        m_journal.reset();
        m_dir.reset();
    }
    void cleanupTestCase() { QLocale::setDefault(QLocale::c()); }

    // A selection of "0", or an empty one, counts only active accounts, so the inactive day reads
    // 0. Naming the inactive account counts just its day. The non-numeric entry leaves the result
    // as if only the active account were chosen.
    void countsTradesPerDay_data()
    {
        QTest::addColumn<QStringList>("accounts");
        QTest::addColumn<QList<int>>("expected"); // good, plain, hidden
        QTest::newRow("all active accounts") << QStringList{"0"} << QList<int>{2, 3, 0};
        QTest::newRow("empty selection") << QStringList{} << QList<int>{2, 3, 0};
        QTest::newRow("inactive account chosen") << QStringList{"__inactive__"} << QList<int>{0, 0, 1};
        QTest::newRow("two accounts") << QStringList{"__active__", "__inactive__"} << QList<int>{0, 3, 1};
        QTest::newRow("junk entry") << QStringList{"__active__", "1) OR (1=1"} << QList<int>{0, 3, 0};
    }
    void countsTradesPerDay()
    {
        QFETCH(QStringList, accounts);
        QFETCH(QList<int>, expected);
        // The placeholders become real ids here, because the ids are only known after init.
        accounts.replaceInStrings(QStringLiteral("__active__"), QString::number(m_active));
        accounts.replaceInStrings(QStringLiteral("__inactive__"), QString::number(m_inactive));
        // The stale entry 12345 checks that tradeCountsOfMonth empties the hash before filling it.
        QHash<qint64, int> counts{{12345, 9}};
        QString error;
        QVERIFY2(tradeCountsOfMonth(db(), 3, 2024, accounts, &counts, &error), qPrintable(error));
        QCOMPARE(counts.value(m_good), expected[0]);
        QCOMPARE(counts.value(m_plain), expected[1]);
        QCOMPARE(counts.value(m_hidden), expected[2]);
        // The April day is outside March, so it gets no entry at all.
        QVERIFY(!counts.contains(m_april));
        QVERIFY(!counts.contains(12345));
    }

    void calendarOfListedDays()
    {
        // Both accounts' days of 4 March share one cell; their counts add up.
        CalendarInput input;
        input.currentMonth = 3;
        input.currentYear = 2024;
        // Set only so painting has a win colour; the checks below look at texts alone.
        input.colorWin = 0xFF00AA00;
        for (const Day &day : listed(march()))
            input.days.append({day.date, day.sumTrades, day.idNoDays, day.idNoAccount});
        QString error;
        QVERIFY(tradeCountsOfMonth(db(), 3, 2024, {QStringLiteral("0")}, &input.tradeCounts, &error));
        // Fake metrics: width is characters × pointSize / 2 and height is pointSize × 2, so the
        // layout does not depend on installed fonts.
        const CalendarMetrics metrics{
            [](const CalendarFont &f, const QString &t) { return int(t.size()) * f.pointSize / 2; },
            [](const CalendarFont &f, const QString &) { return f.pointSize * 2; }};
        QList<CalendarPrimitive> all = paintCalendar(input, QSize(800, 500), metrics);
        auto texts = [](const QList<CalendarPrimitive> &primitives) {
            QStringList out;
            for (const CalendarPrimitive &p : primitives) {
                if (p.kind == CalendarPrimitive::Kind::Text)
                    out.append(p.text);
            }
            return out;
        };
        // The shared 4 March cell shows 100 + (-30) = 70.00 and 2 + 3 = 5 trades. The inactive day
        // is not listed under "0", and April is outside the month, so the monthly total is also
        // 70.00.
        QVERIFY(texts(all).contains(QStringLiteral("70.00")));
        QVERIFY(texts(all).contains(QStringLiteral("5 trades")));
        QVERIFY(texts(all).contains(QStringLiteral("Monthly P&L: 70.00")));

        // With the tag filter only the Good day is listed: its date shows its own amount and count.
        DayListFilter filter = march();
        filter.tagFilterOn = true;
        filter.tagFilterText = QStringLiteral("Good");
        input.days.clear();
        for (const Day &day : listed(filter))
            input.days.append({day.date, day.sumTrades, day.idNoDays, day.idNoAccount});
        QCOMPARE(input.days.size(), 1);
        all = paintCalendar(input, QSize(800, 500), metrics);
        QVERIFY(texts(all).contains(QStringLiteral("100.00")));
        QVERIFY(texts(all).contains(QStringLiteral("2 trades")));
        QVERIFY(!texts(all).contains(QStringLiteral("5 trades")));
        QVERIFY(texts(all).contains(QStringLiteral("Monthly P&L: 100.00")));
    }

    void readsTradesOfListedDays()
    {
        // A trade written by an older version, without ticks, result or setup.
        QSqlQuery insert(db());
        // The trade has only IdNoDays set; lastInsertId gives its key, which is the highest among
        // the Good day's trades.
        QVERIFY(insert.exec(QStringLiteral("INSERT INTO Trades (IdNoDays) VALUES (%1)").arg(m_good)));
        const qint64 bare = insert.lastInsertId().toLongLong();

        QList<Trade> trades;
        QString error;
        // The ids are passed plain first, yet the trades come back Good first, so the order
        // follows the days and not the argument. That gives 3 trades for Good (two generated plus
        // the bare one) and 3 for plain, six in all.
        QVERIFY2(statisticsTrades(db(), {m_plain, m_good}, &trades, &error), qPrintable(error));
        QCOMPARE(trades.size(), 6);
        QList<qint64> dayOrder;
        for (const Trade &trade : trades)
            dayOrder.append(trade.idNoDays);
        QCOMPARE(dayOrder, QList<qint64>({m_good, m_good, m_good, m_plain, m_plain, m_plain}));
        QCOMPARE(trades[0].ticksScalp, 4);
        QCOMPARE(trades[1].ticksScalp, -2);
        QCOMPARE(trades[1].tradeSetup, QStringLiteral("Setup 1"));
        QCOMPARE(trades[1].sumTotal, 50.0);
        QCOMPARE(trades[0].market, QStringLiteral("ES"));
        QCOMPARE(trades[1].market, QStringLiteral("NQ"));
        QCOMPARE(trades[1].sumFees, 2.25);
        QCOMPARE(trades[2].idNoTrade, bare);
        // Columns the bare trade left unset read as 0 or empty text.
        QCOMPARE(trades[2].ticksScalp, 0);
        QCOMPARE(trades[2].ticksRunner, 0);
        QCOMPARE(trades[2].sumTotal, 0.0);
        QCOMPARE(trades[2].sumFees, 0.0);
        QVERIFY(trades[2].tradeSetup.isEmpty());
        QVERIFY(trades[2].market.isEmpty());

        // An empty id list succeeds and clears the six trades read before.
        QVERIFY(statisticsTrades(db(), {}, &trades, &error));
        QVERIFY(trades.isEmpty());

        // The whole run over the listed March days.
        const QList<Day> days = listed(march());
        QList<qint64> ids;
        for (const Day &day : days)
            ids.append(day.idNoDays);
        QVERIFY(statisticsTrades(db(), ids, &trades, &error));
        const StatisticsResult result = generateStats(days, trades);
        // The line has one more entry than there are days.
        QCOMPARE(result.line.size(), days.size() + 1);
        QCOMPARE(result.wins + result.losses + result.breakEvens, 6);
    }

    void bothReadPlansWalkTheSame()
    {
        // A day filed later with earlier trades' ids out of order, times for some trades (one of a
        // day left out, one of no trade at all), and the days walked newest first.
        const qint64 february = addDay(QDate(2024, 2, 28), 0, 12.0, 2);
        QSqlQuery sql(db());
        // Raising the Good day's trade ids by 100 makes them larger than trades inserted after
        // them, so key order no longer follows day order.
        QVERIFY(sql.exec(
            QStringLiteral("UPDATE Trades SET IdNoTrade = IdNoTrade + 100 WHERE IdNoDays = %1").arg(m_good)));
        // Plain's trades get long/short 0 and no market; the expected line below shows an empty
        // market.
        QVERIFY(
            sql.exec(QStringLiteral("UPDATE Trades SET LongOrShort = 0, Market = NULL WHERE IdNoDays = %1")
                         .arg(m_plain)));
        // i % 19 gives 19 setup texts, with "Rare 0" used twice.
        for (int i = 0; i < 20; ++i) // more setups than a reader keeps at hand
            QVERIFY(
                sql.exec(QStringLiteral("INSERT INTO Trades (IdNoDays, TradeSetup) VALUES (%1, 'Rare %2')")
                             .arg(february)
                             .arg(i % 19)));
        // Entry and exit times are taken from TradeTimes. The good trades have a 09:30 to 09:35
        // span, which becomes entry hour 9 and 300 seconds held. TradeFills stays empty.
        QVERIFY(sql.exec(QStringLiteral(
            "CREATE TABLE TradeTimes (IdNoTrade INTEGER PRIMARY KEY, EntryTime TEXT, ExitTime TEXT)")));
        QVERIFY(
            sql.exec(QStringLiteral("CREATE TABLE TradeFills (IdNoTrade INTEGER NOT NULL, FillNo INTEGER)")));
        QVERIFY(sql.exec(QStringLiteral("INSERT INTO TradeTimes SELECT IdNoTrade, '2024-03-04T09:30:00', "
                                        "'2024-03-04T09:35:00' FROM Trades"
                                        " WHERE IdNoDays IN (%1, %2)")
                             .arg(m_good)
                             .arg(m_hidden)));
        // Key 99999 belongs to no trade, so its time row must not turn up in any walk.
        QVERIFY(
            sql.exec(QStringLiteral("INSERT INTO TradeTimes VALUES (99999, '2024-03-04T10:00:00', NULL)")));
        // One February trade has an exit that cannot be parsed: it keeps entry hour 15 but reads
        // its hold as -1.
        QVERIFY(sql.exec(
            QStringLiteral(
                "INSERT INTO TradeTimes SELECT IdNoTrade, '2024-02-28T15:00:00', 'not a time' FROM Trades"
                " WHERE IdNoDays = %1 LIMIT 1")
                .arg(february)));
        DayListFilter everything;
        everything.range = DisplayRange::All;
        QList<Day> days;
        for (const Day &day : listed(everything))
            if (day.idNoDays != m_hidden)
                days.append(day);
        // The walks take the days in this order, newest first.
        std::sort(days.begin(), days.end(), [](const Day &a, const Day &b) { return a.date > b.date; });
        // Every callback appends one text line, so the plans can be compared as whole string
        // lists.
        const auto walk = [&](TradeReadPlan plan) {
            QStringList steps;
            QString error;
            const bool walked = walkDaysAndTrades(
                db(), days, [&](const Day &day) { steps << QStringLiteral("day %1").arg(day.idNoDays); },
                [&](const Trade &trade) {
                    steps << QStringLiteral("trade %1 of %2: %3 %4 %5 %6 %7 %8 %9")
                                 .arg(trade.idNoTrade)
                                 .arg(trade.idNoDays)
                                 .arg(trade.ticksScalp)
                                 .arg(trade.sumTotal)
                                 .arg(trade.market, trade.tradeSetup)
                                 .arg(trade.longOrShort)
                                 .arg(trade.entryHour)
                                 .arg(trade.holdSeconds);
                },
                &error, plan);
            if (!walked)
                qFatal("%s", qPrintable(error));
            return steps;
        };
        const QStringList dayByDay = walk(TradeReadPlan::DayByDay);
        QCOMPARE(walk(TradeReadPlan::WholeJournal), dayByDay);
        // The rare setups lie in the upper half only: its texts are numbered apart and merged.
        QCOMPARE(walk(TradeReadPlan::WholeJournalInHalves), dayByDay);
        QCOMPARE(walk(TradeReadPlan::Automatic), dayByDay);
        // Each day gives one line, and the trades add 1 (April) + 3 (plain) + 2 (Good) + 2
        // (February) + 20 (rare) lines.
        QCOMPARE(dayByDay.size(), days.size() + 1 + 3 + 2 + 2 + 20);
        // April 2024 is the newest day, so the walk starts there.
        QCOMPARE(dayByDay.first(), QStringLiteral("day %1").arg(m_april));
        const auto firstTrade = [this](qint64 idNoDays) {
            QSqlQuery query(db());
            query.exec(QStringLiteral("SELECT MIN(IdNoTrade) FROM Trades WHERE IdNoDays = %1").arg(idNoDays));
            return query.next() ? query.value(0).toLongLong() : -1;
        };
        // Plain has no times, so hour and hold read -1. The February trade holds 12 / 2 = 6 and
        // has only an entry hour, 15.
        for (const QString &expected :
             {QStringLiteral("trade %1 of %2: 4 50 ES Setup 0 1 9 300").arg(firstTrade(m_good)).arg(m_good),
              QStringLiteral("trade %1 of %2: 4 -10  Setup 0 0 -1 -1").arg(firstTrade(m_plain)).arg(m_plain),
              QStringLiteral("trade %1 of %2: 4 6 ES Setup 0 1 15 -1")
                  .arg(firstTrade(february))
                  .arg(february)})
            QVERIFY2(dayByDay.contains(expected), qPrintable(expected + u'\n' + dayByDay.join(u'\n')));

        // Day ids far apart are looked up another way.
        constexpr qint64 kFarId = 5000000;
        // The February day's id is moved to 5000000 in Trades, in Days and in the in-memory list,
        // so all three still agree.
        QVERIFY(sql.exec(
            QStringLiteral("UPDATE Trades SET IdNoDays = %1 WHERE IdNoDays = %2").arg(kFarId).arg(february)));
        QVERIFY(sql.exec(
            QStringLiteral("UPDATE Days SET IdNoDays = %1 WHERE IdNoDays = %2").arg(kFarId).arg(february)));
        for (Day &day : days)
            if (day.idNoDays == february)
                day.idNoDays = kFarId;
        const QStringList farApart = walk(TradeReadPlan::DayByDay);
        // Only the lookup changes; every plan must still give the same lines.
        QCOMPARE(farApart.size(), dayByDay.size());
        QCOMPARE(walk(TradeReadPlan::WholeJournal), farApart);
        QCOMPARE(walk(TradeReadPlan::WholeJournalInHalves), farApart);
    }

    void halvesSplitKeysFromEndToEnd()
    {
        // Keys at both ends of 64 bits: the halves are measured without overflowing.
        const qint64 day = addDay(QDate(2024, 5, 7), 0, 0.0, 0);
        QSqlQuery sql(db());
        // The two trade keys are the smallest and largest qint64 values.
        for (const char *key : {"-9223372036854775808", "9223372036854775807"})
            QVERIFY(sql.exec(
                QStringLiteral("INSERT INTO Trades (IdNoTrade, IdNoDays, SumTotal) VALUES (%1, %2, 2.5)")
                    .arg(QLatin1String(key))
                    .arg(day)));
        DayListFilter everything;
        everything.range = DisplayRange::All;
        const QList<Day> days = listed(everything);
        const auto walk = [&](TradeReadPlan plan) {
            QList<qint64> keys;
            QString error;
            if (!walkDaysAndTrades(
                    db(), days, [](const Day &) {}, [&](const Trade &trade) { keys << trade.idNoTrade; },
                    &error, plan))
                qFatal("%s", qPrintable(error));
            return keys;
        };
        const QList<qint64> inHalves = walk(TradeReadPlan::WholeJournalInHalves);
        QVERIFY(inHalves.contains(std::numeric_limits<qint64>::min()));
        QVERIFY(inHalves.contains(std::numeric_limits<qint64>::max()));
        // The walk in halves must return both extreme keys, in the same order as day by day.
        QCOMPARE(inHalves, walk(TradeReadPlan::DayByDay));
    }

    void halvesReadWhatAnOpenTransactionHolds()
    {
        // Another connection cannot see trades not yet committed: with a transaction open, the
        // halves are read on this one.
        const qint64 day = addDay(QDate(2024, 5, 6), 0, 0.0, 0);
        // The 40 trades stay uncommitted until the rollback; they are visible only on this
        // connection.
        QVERIFY(db().transaction());
        QSqlQuery sql(db());
        for (int i = 0; i < 40; ++i)
            QVERIFY(sql.exec(
                QStringLiteral(
                    "INSERT INTO Trades (IdNoDays, SumTotal, Market) VALUES (%1, 1.5, 'Uncommitted')")
                    .arg(day)));
        DayListFilter everything;
        everything.range = DisplayRange::All;
        const QList<Day> days = listed(everything);
        const auto walk = [&](TradeReadPlan plan) {
            QStringList trades;
            QString error;
            if (!walkDaysAndTrades(
                    db(), days, [](const Day &) {},
                    [&](const Trade &trade) {
                        trades << QStringLiteral("%1 %2").arg(trade.idNoTrade).arg(trade.market);
                    },
                    &error, plan))
                qFatal("%s", qPrintable(error));
            return trades;
        };
        const QStringList inHalves = walk(TradeReadPlan::WholeJournalInHalves);
        // Every uncommitted trade must appear in the walk in halves.
        QCOMPARE(inHalves.filter(QStringLiteral("Uncommitted")).size(), 40);
        QCOMPARE(inHalves, walk(TradeReadPlan::DayByDay));
        // Ends the open transaction and discards the rows before cleanup closes the journal.
        QVERIFY(db().rollback());
    }

    // Account 0 is labelled "All". An account id with no days gives no rows and 0 trading days.
    void figuresFollowTheFilter_data()
    {
        QTest::addColumn<QStringList>("accounts");
        QTest::addColumn<QString>("tagFilter");
        QTest::addColumn<QStringList>("accountRows"); // label|trades|net
        QTest::addColumn<int>("days");
        QTest::newRow("all active accounts")
            << QStringList{"0"} << QString() << QStringList{"All|2|100.00", "Live|3|-30.00"} << 1;
        QTest::newRow("tag filter") << QStringList{"0"} << QStringLiteral("Good")
                                    << QStringList{"All|2|100.00"} << 1;
        QTest::newRow("inactive account")
            << QStringList{"__inactive__"} << QString() << QStringList{"Closed|1|7.00"} << 1;
        QTest::newRow("no days") << QStringList{"987654"} << QString() << QStringList{} << 0;
    }
    void figuresFollowTheFilter()
    {
        QFETCH(QStringList, accounts);
        QFETCH(QString, tagFilter);
        accounts.replaceInStrings(QStringLiteral("__inactive__"), QString::number(m_inactive));
        DayListFilter filter = march(accounts);
        filter.tagFilterOn = !tagFilter.isEmpty();
        filter.tagFilterText = tagFilter;
        StatisticsResult result;
        QString error;
        QVERIFY2(computeStatistics(db(), filter, &result, &error), qPrintable(error));
        QStringList rows;
        for (const BreakdownRow &row : result.figures.byAccount)
            rows << QStringLiteral("%1|%2|%3")
                        .arg(row.label)
                        .arg(row.tally.trades)
                        .arg(fromCents(row.tally.net()), 0, 'f', 2);
        QTEST(rows, "accountRows");
        // Both accounts of 4 March make one trading day.
        QTEST(result.figures.days.tradingDays, "days");
        // As in readsTradesOfListedDays, the line has one entry per listed day plus one.
        QCOMPARE(result.line.size(), listed(filter).size() + 1);
        // The statement for readers that sort the days themselves lists the same days.
        for (const DisplayRange range : {DisplayRange::Month, DisplayRange::Year, DisplayRange::All}) {
            filter.range = range;
            QVector<Day> unordered;
            QVERIFY(DayRepository(db()).listDaysUnordered(filter, &unordered, &error));
            const auto ids = [](const QList<Day> &days) {
                QList<qint64> ids;
                for (const Day &day : days)
                    ids.append(day.idNoDays);
                std::sort(ids.begin(), ids.end());
                return ids;
            };
            // Both id lists are sorted first, because listDaysUnordered promises no order.
            QCOMPARE(ids(unordered), ids(listed(filter)));
        }
    }

    // With Trades dropped, each function must return false with an error that names the table,
    // rather than report empty results.
    void reportsDatabaseErrors()
    {
        QSqlQuery drop(db());
        QVERIFY(drop.exec(QStringLiteral("DROP TABLE Trades")));
        QHash<qint64, int> counts;
        QList<Trade> trades;
        QString error;
        QVERIFY(!tradeCountsOfMonth(db(), 3, 2024, {QStringLiteral("0")}, &counts, &error));
        QVERIFY2(error.contains(QLatin1String("Trades")), qPrintable(error));
        error.clear();
        QVERIFY(!statisticsTrades(db(), {m_good}, &trades, &error));
        QVERIFY2(error.contains(QLatin1String("Trades")), qPrintable(error));
        StatisticsResult result;
        error.clear();
        QVERIFY(!computeStatistics(db(), march(), &result, &error));
        QVERIFY2(error.contains(QLatin1String("Trades")), qPrintable(error));
    }
};

QTEST_GUILESS_MAIN(CalendarStatisticsQueriesTest)
#include "tst_calendar_statistics_queries.moc"
