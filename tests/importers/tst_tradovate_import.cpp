/*
 * Runs importTradovate end to end against a throwaway journal. Each test writes or loads a CSV,
 * imports it with a RecordingReporter, and then checks four things: the outcome, the reporter's
 * messages and progress, and the Trades and Days rows left behind. The data-driven rows test files
 * a single line after kHeader, which pins down how one row becomes a trade. The stops test and
 * unreadableTimeFails put a bad line after a good one, to show that rows read before the failure
 * stay filed. Expected trades are pipe-joined rows from importedTrades.
 */
#include "import_test_support.h"

#include "importers/trade_importers.h"

#include <QTest>

using namespace tj;
using namespace tj::test;

namespace {

// The column row of the export. Row numbers in the importer's messages start at 1 with the first
// line after it and count blank lines too, so shortRowsAreSkipped's short row is row 3.
const QByteArray kHeader = "symbol,_priceFormat,_priceFormatType,_tickSize,buyFillId,sellFillId,qty,buyPrice,"
                           "sellPrice,pnl,boughtTimestamp,soldTimestamp,duration\n";
// A long NQ round trip of one contract for $210, with 42 ticks: (21510.75 − 21500.25) / 0.25 = 42.
// stops relies on exactly this trade and a day sum of 210 being left behind.
const QByteArray kGoodRow =
    "NQH5,-2,0,0.25,201,202,1,21500.25,21510.75,$210.00,01/28/2025 09:31:05,01/28/2025 09:40:12,9min 7sec\n";

} // namespace

// Every slot builds its own TestJournal, so no test sees trades filed by another.
class TradovateImportTest : public ImportTestCase
{
    Q_OBJECT

private slots:
    void importsExport()
    {
        TestJournal journal;
        QVERIFY(journal.isValid());
        RecordingReporter reporter;
        // The days this creates carry IdNoAccount 3, the value passed in the second argument.
        const ImportResult result =
            importTradovate(journal.database(), {"3"}, fixture("tradovate.csv"), reporter);
        QCOMPARE(result.outcome, ImportOutcome::Completed);
        QCOMPARE(reporter.textsOf("information"),
                 QStringList{"Import complete\nTrades filed: 6, days created: 3, duplicates skipped: 0, rows "
                             "skipped with a warning: 0"});
        // A single message in all means no warnings and no questions were raised along the way.
        QCOMPARE(reporter.messages.size(), 1);
        // Fields are date, market, entry, exit, contracts, pnl, ticks, a flag that is 1 for the
        // long rows and 0 for the short ones, and NULL. The MNQ ticks are (21389.75 − 21400) /
        // 0.25 = −41, and the ES short's are (6012.5 − 6010.25) / 0.25 = 9.
        QCOMPARE(importedTrades(journal),
                 (QStringList{
                     // bought first: long, entry = buy price
                     "2025-01-28|NQ|21500.25|21510.75|1|210|42|1|NULL",
                     // sold first: short, entry = sell price; ticks are sell minus buy
                     "2025-01-28|NQ|21500.25|21510.75|1|-210|-42|0|NULL",
                     // bought 23:02, sold 00:30 the next day: long, on the buy date
                     "2025-01-28|MNQ|21400|21389.75|2|-41.25|-41|1|NULL",
                     // a grouped, quoted pnl
                     "2025-01-29|ES|6012.5|6010.25|10|1125|9|0|NULL",
                     // an empty tick size counts as 1, a zero tick size gives 0 ticks
                     "2025-01-30|CL|75.3|77.9|1|2600|2|1|NULL",
                     "2025-01-30|CL|75.3|75.4|1|100|0|1|NULL",
                 }));
        // Day sums add the trades filed on each date: 210 − 210 − 41.25 = −41.25 on the 28th, and
        // 2600 + 100 = 2700 on the 30th.
        QCOMPARE(journal.rows("SELECT Date, Description, SumTrades, IdNoAccount FROM Days ORDER BY IdNoDays"),
                 (QStringList{"2025-01-28|Tuesday, January 28, 2025|-41.25|3",
                              "2025-01-29|Wednesday, January 29, 2025|1125|3",
                              "2025-01-30|Thursday, January 30, 2025|2700|3"}));
        // Every line advances once, the header included; the end puts the bar at its maximum.
        QCOMPARE(reporter.progress, (QList<int>{0, 1, 2, 3, 4, 5, 6, 7, 7}));
    }

    void rows_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QString>("trade");
        // Equal timestamps count as short: the entry is the sell price 6001, ticks are (6001 −
        // 6000) / 0.25 = 4, and the flag is 0.
        QTest::newRow("same time is short")
            << QByteArray(
                   "ESH5,-2,0,0.25,1,2,1,6000.00,6001.00,$50.00,02/27/2025 09:30:00,02/27/2025 09:30:00,0")
            << "2025-02-27|ES|6001|6000|1|50|4|0|NULL";
        // Sold before bought across midnight is short and is filed on the buy date 02-28, as the
        // fixture's long trade across midnight is filed on its buy date.
        QTest::newRow("short across midnight")
            << QByteArray(
                   "ESH5,-2,0,0.25,1,2,1,6000.00,6001.00,$50.00,02/28/2025 00:02:00,02/27/2025 23:58:00,4")
            << "2025-02-28|ES|6001|6000|1|50|4|0|NULL";
        // One-digit months and days are read. A quantity of 3 leaves the pnl at 50 as given, not
        // multiplied.
        QTest::newRow("unpadded date") << QByteArray("ESH5,-2,0,0.25,1,2,3,6000.00,6001.00,$50.00,2/27/2025 "
                                                     "09:31:05,2/27/2025 09:41:05,4")
                                       << "2025-02-27|ES|6000|6001|3|50|4|1|NULL";
        // Each unreadable field becomes 0, but the unreadable tick size acts like an empty one, as
        // 1. Ticks are therefore (0 − 6000) / 1 = −6000, and the buy-then-sell times keep the
        // trade long.
        QTest::newRow("unreadable numbers are 0")
            << QByteArray("ESH5,-2,0,x,1,2,many,6000.00,n/a,$5.0.0,02/27/2025 09:30:00,02/27/2025 09:31:00,0")
            << "2025-02-27|ES|6000|0|0|0|-6000|1|NULL";
        // Prices without a decimal point are read as whole numbers: (39510 − 39500) / 1 = 10
        // ticks.
        QTest::newRow("whole-number prices")
            << QByteArray("MYMH5,-2,0,1,1,2,1,39500,39510,$5.00,02/27/2025 09:30:00,02/27/2025 09:31:00,0")
            << "2025-02-27|MYM|39500|39510|1|5|10|1|NULL";
        // Quoted fields may use a comma as the decimal mark and a point for grouping, so "$
        // 1.125,00" is read as 1125 and "0,25" gives 1 / 0.25 = 4 ticks.
        QTest::newRow("comma decimals")
            << QByteArray("ESH5,-2,0,\"0,25\",1,2,1,\"6000,25\",\"6001,25\",\"$ 1.125,00\","
                          "02/27/2025 09:30:00,02/27/2025 09:31:00,0")
            << "2025-02-27|ES|6000.25|6001.25|1|1125|4|1|NULL";
        // Prices lie on the tick grid: the quotient is rounded, not cut.
        QTest::newRow("CL ticks")
            << QByteArray("CLH5,-2,0,0.01,1,2,1,75.30,75.32,$20.00,02/27/2025 09:30:00,02/27/2025 09:31:00,0")
            << "2025-02-27|CL|75.3|75.32|1|20|2|1|NULL";
        // 0.7 / 0.1 must give 7 ticks, which depends on the rounding described above.
        QTest::newRow("MGC ticks")
            << QByteArray(
                   "MGCJ5,-2,0,0.1,1,2,1,2650.1,2650.8,$7.00,02/27/2025 09:30:00,02/27/2025 09:31:00,0")
            << "2025-02-27|MGC|2650.1|2650.8|1|7|7|1|NULL";
        // A quoted "$1,250.00" shows a point after the comma, so the comma is read as grouping.
        // Ticks are 25 / 1 = 25, and ten contracts leave the pnl as given.
        QTest::newRow("whole points, grouped pnl")
            << QByteArray("YMH5,-2,0,1,1,2,10,39500,39525,\"$1,250.00\",02/27/2025 09:30:00,02/27/2025 "
                          "09:31:00,0")
            << "2025-02-27|YM|39500|39525|10|1250|25|1|NULL";
        // Every example drops the last two characters of the symbol (NQH5 gives NQ, MYMH5 gives
        // MYM). A one-letter symbol therefore leaves the market field empty.
        QTest::newRow("short symbol")
            << QByteArray("E,-2,0,0.25,1,2,1,1.00,2.00,$1.00,02/27/2025 09:30:00,02/27/2025 "
                          "09:31:00,0")
            << "2025-02-27||1|2|1|1|4|1|NULL";
    }
    void rows()
    {
        QFETCH(QByteArray, line);
        QFETCH(QString, trade);
        TestJournal journal;
        RecordingReporter reporter;
        reporter.answers = {true}; // OK when the market is not in the journal
        const ImportResult result =
            importTradovate(journal.database(), {}, journal.writeFile("t.csv", kHeader + line), reporter);
        QCOMPARE(result.outcome, ImportOutcome::Completed);
        QCOMPARE(importedTrades(journal), QStringList{trade});
    }

    void stops_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QString>("message");
        // ISO dates are refused, and the message quotes only the date part of the timestamp.
        QTest::newRow("date") << QByteArray("ESH5,-2,0,0.25,1,2,1,6000.00,6001.00,$50.00,2025-02-27 09:30:00,"
                                            "2025-02-27 09:31:00,0")
                              << "Invalid date format: 2025-02-27";
        // Unlike the YM row in rows_data, nothing here shows whether the comma or the point is the
        // decimal mark: the prices have no point and "$1,000" has no cents. The message quotes the
        // first price of the row.
        QTest::newRow("no separator shown")
            << QByteArray(
                   "MYMH5,-2,0,1,1,2,1,39500,39510,\"$1,000\",02/27/2025 09:30:00,02/27/2025 09:31:00,0")
            << "Could not locate decimal separator in row 2: 39500";
    }
    void stops()
    {
        QFETCH(QByteArray, line);
        QFETCH(QString, message);
        TestJournal journal;
        RecordingReporter reporter;
        // The bad line sits between two good rows. The checks below show the first good row filed
        // and the one after the bad line never filed.
        const ImportResult result = importTradovate(
            journal.database(), {}, journal.writeFile("t.csv", kHeader + kGoodRow + line + "\n" + kGoodRow),
            reporter);
        QCOMPARE(result.outcome, ImportOutcome::Stopped);
        QCOMPARE(reporter.textsOf("warning"), QStringList{message});
        // A stop gives only its warning; no completion summary follows.
        QVERIFY(reporter.textsOf("information").isEmpty());
        QCOMPARE(journal.value("SELECT COUNT(*) FROM Trades").toInt(), 1);
        QCOMPARE(journal.value("SELECT SumTrades FROM Days").toDouble(), 210.0);
    }

    // A blank line is passed over without a word; a short row with a warning.
    void shortRowsAreSkipped()
    {
        TestJournal journal;
        RecordingReporter reporter;
        // The blank line is row 2 and passes silently. The short row is row 3 and has seven
        // fields. The two identical good rows are both filed, with duplicates skipped still 0.
        const QByteArray content = kHeader + kGoodRow + "\n" + "NQH5,-2,0,0.25,1,2,1\n" + kGoodRow;
        const ImportResult result =
            importTradovate(journal.database(), {}, journal.writeFile("t.csv", content), reporter);
        QCOMPARE(result.outcome, ImportOutcome::Completed);
        QCOMPARE(reporter.textsOf("warning"),
                 QStringList{"Skipped row 3, it has fewer than 12 fields: NQH5,-2,0,0.25,1,2,1"});
        QCOMPARE(reporter.textsOf("information"),
                 QStringList{"Import complete\nTrades filed: 2, days created: 1, duplicates skipped: 0, rows "
                             "skipped with a warning: 1"});
        QCOMPARE(journal.value("SELECT COUNT(*) FROM Trades").toInt(), 2);
    }

    // With a cost of 2.25 per contract, two contracts give fees of 4.5 and a net of 420 − 4.5 =
    // 415.5 for both the trade and its day. A cost of 0 or NULL leaves SumFees NULL and the full
    // 420.
    void resultsAreNetOfTheMarketCost_data()
    {
        QTest::addColumn<QString>("cost");
        QTest::addColumn<QString>("trade");
        QTest::addColumn<double>("day");
        QTest::newRow("no cost") << "0"
                                 << "NQ|2|420|NULL" << 420.0;
        QTest::newRow("no cost set") << "NULL"
                                     << "NQ|2|420|NULL" << 420.0;
        QTest::newRow("cost per contract") << "2.25"
                                           << "NQ|2|415.5|4.5" << 415.5;
    }
    void resultsAreNetOfTheMarketCost()
    {
        QFETCH(QString, cost);
        QFETCH(QString, trade);
        QFETCH(double, day);
        TestJournal journal;
        // The cost is spliced into the SQL text, so the string "NULL" sets the column to null
        // rather than storing text.
        journal.exec("UPDATE Markets SET Cost = " + cost + " WHERE TickId = 'NQ'");
        const QByteArray line = "NQH5,-2,0,0.25,201,202,2,21500.25,21510.75,$420.00,01/28/2025 "
                                "09:31:05,01/28/2025 09:40:12,9min\n";
        RecordingReporter reporter;
        QVERIFY(importTradovate(journal.database(), {}, journal.writeFile("t.csv", kHeader + line), reporter)
                    .completed());
        QCOMPARE(journal.rows("SELECT Market, ContScalp, SumTotal, SumFees FROM Trades"), QStringList{trade});
        QCOMPARE(journal.value("SELECT SumTrades FROM Days").toDouble(), day);
    }

    void unreadableTimeFails()
    {
        TestJournal journal;
        RecordingReporter reporter;
        // A time without seconds, "9:30", cannot be read.
        const QByteArray bad =
            "ESH5,-2,0,0.25,1,2,1,6000.00,6001.00,$50.00,02/27/2025 9:30,02/27/2025 09:31:00,0\n";
        const ImportResult result = importTradovate(
            journal.database(), {}, journal.writeFile("t.csv", kHeader + kGoodRow + bad), reporter);
        // A failure reports through result.error and sends no message to the reporter. The row
        // filed before it stays.
        QCOMPARE(result.outcome, ImportOutcome::Failed);
        QCOMPARE(result.error, "Invalid time of day at row 2: 02/27/2025 9:30");
        QVERIFY(reporter.messages.isEmpty());
        QCOMPARE(journal.value("SELECT COUNT(*) FROM Trades").toInt(), 1);
        // Progress stops at 3: the header, the good row, then the bad row.
        QCOMPARE(reporter.progress.last(), 3);
    }

    void headerOnly()
    {
        TestJournal journal;
        RecordingReporter reporter;
        // A header with no rows still completes, with every count 0 and no day created.
        QVERIFY(importTradovate(journal.database(), {}, journal.writeFile("t.csv", kHeader), reporter)
                    .completed());
        QCOMPARE(reporter.textsOf("information"),
                 QStringList{"Import complete\nTrades filed: 0, days created: 0, duplicates skipped: 0, rows "
                             "skipped with a warning: 0"});
        QCOMPARE(journal.value("SELECT COUNT(*) FROM Days").toInt(), 0);

        // The reporter is reused, but the first run raised no warning, so the only warning checked
        // is the empty file's.
        const ImportResult empty =
            importTradovate(journal.database(), {}, journal.writeFile("e.csv", ""), reporter);
        QCOMPARE(empty.outcome, ImportOutcome::Stopped);
        QCOMPARE(reporter.textsOf("warning"), QStringList{"CSV file is empty or has no data!"});
    }
};

QTEST_GUILESS_MAIN(TradovateImportTest)
#include "tst_tradovate_import.moc"
