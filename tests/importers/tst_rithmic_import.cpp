/*
 * Tests importRithmic on Rithmic CSV trade reports. Each test writes a report or loads a fixture
 * into a TestJournal and runs the import with a RecordingReporter, which records warnings,
 * ok/cancel questions, information texts and progress. The test then checks the outcome, those
 * texts and the rows in Trades and Days. A symbol line such as "ESH5" sets the market for the
 * trade lines after it. A market the journal lacks raises a continue question, answered from the
 * reporter's answers list.
 */
#include "import_test_support.h"

#include "importers/trade_importers.h"

#include <QTest>

using namespace tj;
using namespace tj::test;

namespace {

// The question text begins with the market name taken from the symbol line, so tests compare
// against that name followed by this ending.
const QString kQuestionEnd = QStringLiteral(
    " was not found. Number of ticks for each trade cannot be calculated\r\nDo you want to continue import?");
// The header needs its leading "Trade Date": a file without it is rejected before any trade is
// read.
const QByteArray kHeader =
    "Trade Date,Account,Buy/Sell,Entry Time,Entry Price,Exit Date,Exit Time,Duration,Exit "
    "Price,Tick Value,Qty,Commission,Fees,P&L\n";
// A buy of 2 contracts from 5000.25 to 5001.75, which is 1.50 points, with a profit of 75.00 and
// fees of 4.24.
const QByteArray kTradeLine =
    "20250227,A1,B,09:31:05,5000.25,20250227,09:40:12,00:09:07,5001.75,12.50,2,3.00,4.24,75.00\n";

} // namespace

class RithmicImportTest : public ImportTestCase
{
    Q_OBJECT

private slots:
    void importsReport()
    {
        TestJournal journal;
        QVERIFY(journal.isValid());
        RecordingReporter reporter;
        const ImportResult result =
            importRithmic(journal.database(), {"2"}, fixture("rithmic.csv"), reporter);
        QCOMPARE(result.outcome, ImportOutcome::Completed);
        // Each malformed row gives exactly one warning and is skipped. The import still completes,
        // and the summary counts these 3 rows separately from trades filed.
        QCOMPARE(
            reporter.textsOf("warning"),
            (QStringList{
                "Invalid trade date: 20250230",
                "Error parsing prices: '5000,25' is not a valid floating point value",
                "Skipped line 12, a trade line needs at least 9 fields: 20250228,APEX-12345,S,11:20:00"}));
        QVERIFY(reporter.textsOf("okcancel").isEmpty());
        QCOMPARE(
            reporter.textsOf("information"),
            QStringList{"Rithmic import complete\nTrades filed: 5, days created: 2, duplicates skipped: 0, "
                        "rows skipped with a warning: 3"});
        QCOMPARE(importedTrades(journal), (QStringList{
                                              "2025-02-27|ES|5000.25|5001.75|2|75|6|1|4.24",
                                              "2025-02-27|ES|5000.25|5001.75|1|-75|-6|0|2.12",
                                              // 12 fields: no profit or fees; quantity from field 11
                                              "2025-02-28|MNQ|21500.25|21510.75|3|0|42|1|0",
                                              // 10 fields: quantity 1 as well
                                              "2025-02-28|MNQ|21510.75|21500.25|1|0|42|0|0",
                                              // quoted grouped amounts
                                              "2025-02-28|MNQ|21500|21510|4|1125|40|1|1000",
                                          }));
        // Days add up their trades' profit per date: 75 + (−75) = 0 on the 27th, and 0 + 0 + 0 +
        // 1125 = 1125 on the 28th.
        QCOMPARE(journal.rows("SELECT Date, SumTrades, IdNoAccount FROM Days ORDER BY IdNoDays"),
                 (QStringList{"2025-02-27|0|2", "2025-02-28|1125|2"}));
        QCOMPARE(reporter.maximum, 16);
        // Every line advances once, the first included; the end puts the bar at its maximum.
        QList<int> steps;
        // With a maximum of 16 the expected list runs 0 through 16 and then repeats 16, 18 entries
        // in all.
        for (int i = 0; i <= 16; ++i)
            steps.append(i);
        steps.append(16);
        QCOMPARE(reporter.progress, steps);
    }

    // Without its "Trade Date" header the file is no trade report: nothing is filed.
    void noHeaderNoTrades()
    {
        TestJournal journal;
        RecordingReporter reporter;
        const ImportResult result = importRithmic(
            journal.database(), {}, journal.writeFile("r.csv", "ESH5\n" + kTradeLine), reporter);
        QCOMPARE(result.outcome, ImportOutcome::Stopped);
        QCOMPARE(reporter.textsOf("warning"),
                 QStringList{"This file is not an export the journal reads. It begins with: ESH5"});
        QVERIFY(reporter.textsOf("information").isEmpty());
        QCOMPARE(journal.value("SELECT COUNT(*) FROM Trades").toInt(), 0);
    }

    void marketFollowsSymbolLines()
    {
        TestJournal journal;
        RecordingReporter reporter;
        // A single true answer lets the import go on past the missing market "Tot", and both
        // trades under it are filed after that one question.
        reporter.answers = {true};
        const QByteArray content = "ESH5\n" + kHeader + kTradeLine + "Total,,\n" + kTradeLine + "ab,\n" +
                                   kTradeLine + "NQM5\n" + kTradeLine;
        QVERIFY(
            importRithmic(journal.database(), {}, journal.writeFile("r.csv", content), reporter).completed());
        // "Total" counts as a symbol line; a first field of 1 to 3 characters does not.
        QCOMPARE(reporter.textsOf("okcancel"), QStringList{"Tot" + kQuestionEnd});
        // The market is the symbol line's first field without its last two characters, so "ESH5"
        // gives ES and "Total" gives Tot. ES's 6 ticks are 1.50 points at 0.25 a tick, while an
        // unknown market gets 0 ticks. The "ab," line leaves Tot in place.
        QCOMPARE(journal.rows("SELECT Market, TicksScalp FROM Trades ORDER BY IdNoTrade"),
                 (QStringList{"ES|6", "Tot|0", "Tot|0", "NQ|6"}));
    }

    void tradeBeforeAnySymbol()
    {
        TestJournal journal;
        RecordingReporter reporter;
        reporter.answers = {true};
        QVERIFY(importRithmic(journal.database(), {},
                              journal.writeFile("r.csv", kHeader + kTradeLine + kTradeLine), reporter)
                    .completed());
        // With no symbol line yet, the question has no market name before it and trades are filed
        // under "Rithmic".
        QCOMPARE(reporter.textsOf("okcancel"), QStringList{kQuestionEnd});
        QCOMPARE(journal.rows("SELECT Market, TicksScalp FROM Trades ORDER BY IdNoTrade"),
                 (QStringList{"Rithmic|0", "Rithmic|0"}));
    }

    void cancelAtMissingMarket()
    {
        TestJournal journal;
        RecordingReporter reporter;
        const QByteArray content =
            "ESH5\n" + kHeader + kTradeLine + kTradeLine + "FOOH5\n" + kTradeLine + kTradeLine;
        // With no answers queued, the question at FOO ends the import as Cancelled.
        const ImportResult result =
            importRithmic(journal.database(), {}, journal.writeFile("r.csv", content), reporter);
        QCOMPARE(result.outcome, ImportOutcome::Cancelled);
        QCOMPARE(reporter.textsOf("okcancel"), QStringList{"FOO" + kQuestionEnd});
        QVERIFY(reporter.textsOf("information").isEmpty());
        // The two ES trades filed before the question are kept: 2 × 75.00 = 150 in the day's sum.
        QCOMPARE(journal.value("SELECT COUNT(*) FROM Trades").toInt(), 2);
        QCOMPARE(journal.value("SELECT SumTrades FROM Days").toDouble(), 150.0);
        QCOMPARE(reporter.progress.last(), 7);
    }

    void ticksAreRounded()
    {
        TestJournal journal;
        RecordingReporter reporter;
        const QByteArray line =
            "20250227,A1,B,09:31:05,75.30,20250227,09:40:12,0,75.32,10.00,1,1.00,0.50,20.00\n";
        QVERIFY(importRithmic(journal.database(), {}, journal.writeFile("r.csv", "CLJ5\n" + kHeader + line),
                              reporter)
                    .completed());
        // In floating point, 75.32 − 75.30 is slightly off 0.02, so getting 2 ticks of 0.01
        // depends on rounding rather than truncation.
        QCOMPARE(journal.rows("SELECT Market, TicksScalp FROM Trades"), QStringList{"CL|2"});
    }

    void feesFromTheMarketWhenTheReportHasNone_data()
    {
        QTest::addColumn<QByteArray>("fees");
        QTest::addColumn<QString>("trade");
        QTest::newRow("fees given") << QByteArray("4.24") << "2|75|4.24";
        // Given fees leave SumTotal at the report's 75. With 0 or empty fees, the market cost of 2
        // per contract × 2 contracts gives 4, and 75 − 4 = 71.
        QTest::newRow("fees 0") << QByteArray("0") << "2|71|4";
        QTest::newRow("fees empty") << QByteArray("") << "2|71|4";
        QTest::newRow("fees unreadable") << QByteArray("n/a") << "2|0|0"; // the amounts count as 0
    }
    void feesFromTheMarketWhenTheReportHasNone()
    {
        QFETCH(QByteArray, fees);
        QFETCH(QString, trade);
        TestJournal journal;
        // A nonzero ES cost makes the fallback to market fees visible in the results.
        journal.exec("UPDATE Markets SET Cost = 2 WHERE TickId = 'ES'");
        RecordingReporter reporter;
        const QByteArray line =
            "20250227,A1,B,09:31:05,5000.25,20250227,09:40:12,00:09:07,5001.75,12.50,2,3.00," + fees +
            ",75.00\n";
        QVERIFY(importRithmic(journal.database(), {}, journal.writeFile("r.csv", "ESH5\n" + kHeader + line),
                              reporter)
                    .completed());
        QCOMPARE(journal.rows("SELECT ContScalp, SumTotal, SumFees FROM Trades"), QStringList{trade});
    }

    void unreadableAmounts_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QString>("trade");
        // Side "s" files a short, so ticks are −6 and LongOrShort is 0. Quantity "x" falls back to
        // 1, and "$125.00" cannot be read, so profit and fees are both 0 even though the fees
        // field is valid.
        QTest::newRow("currency sign in profit")
            << QByteArray(
                   "20250227,A1,s,09:31:05,5000.25,20250227,09:40:12,0,5001.75,12.50,x,3.00,4.24,$125.00")
            << "ES|1|0|0|-6|0";
        // Lower-case "b" still reads as a buy: a long with 5 contracts, 6 ticks, and the report's
        // −12.5 and 4.24 kept.
        QTest::newRow("sell with lower-case side")
            << QByteArray(
                   "20250227,A1,b,09:31:05,5000.25,20250227,09:40:12,0,5001.75,12.50,5,3.00,4.24,-12.5")
            << "ES|5|-12.5|4.24|6|1";
    }
    void unreadableAmounts()
    {
        QFETCH(QByteArray, line);
        QFETCH(QString, trade);
        TestJournal journal;
        RecordingReporter reporter;
        QVERIFY(importRithmic(journal.database(), {}, journal.writeFile("r.csv", "ESH5\n" + kHeader + line),
                              reporter)
                    .completed());
        QCOMPARE(
            journal.rows("SELECT Market, ContScalp, SumTotal, SumFees, TicksScalp, LongOrShort FROM Trades"),
            QStringList{trade});
    }
};

QTEST_GUILESS_MAIN(RithmicImportTest)
#include "tst_rithmic_import.moc"
