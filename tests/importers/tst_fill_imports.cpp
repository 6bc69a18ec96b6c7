// Fill exports and report rows filed as round trips: legs, money to the cent, times, fills and the
// accounts the file names; a second import of the same fills files nothing.
#include "core/trading_figures.h"
#include "import_test_support.h"
#include "importers/import_formats.h"
#include "importers/import_session.h"
#include "store/statistics_queries.h"

#include <QFile>
#include <QScopeGuard>
#include <QTest>

#include <ctime>

using namespace tj;
using namespace tj::test;

namespace {

// Every trade as "account|date|market|L/S|entry|scalp contracts|ticks|price|runner contracts|ticks|
// price|fees|total|entry time|exit time", by account and entry time.
QStringList roundTrips(const TestJournal &journal)
{
    return journal.rows(QStringLiteral(
        "SELECT a.Description, d.Date, t.Market, CASE t.LongOrShort WHEN 1 THEN 'L' ELSE 'S' END,"
        " round(t.PriceEntry, 4), t.ContScalp, t.TicksScalp, t.PriceTargetScalp, t.ContRunner, t.TicksRunner,"
        " t.PriceTargetRunner, t.SumFees, t.SumTotal, tt.EntryTime, tt.ExitTime FROM Trades t"
        " JOIN Days d ON d.IdNoDays = t.IdNoDays JOIN Accounts a ON a.IdNoAccount = d.IdNoAccount"
        " LEFT JOIN TradeTimes tt ON tt.IdNoTrade = t.IdNoTrade ORDER BY a.Description, tt.EntryTime"));
}

ImportRequest fileRequest(const QString &formatId, const QString &file)
{
    ImportRequest request;
    request.format = findImportFormat(formatId);
    request.file = file;
    request.dateFormat = QStringLiteral("MM/DD/YYYY");
    request.dateFormatGiven = true;
    request.accountsFromFile = true;
    return request;
}

void setCosts(const TestJournal &journal)
{
    journal.exec("UPDATE Markets SET Cost = 1.02 WHERE TickId = 'MNQ'");
    journal.exec("UPDATE Markets SET Cost = 0.74 WHERE TickId = 'MES'");
}

} // namespace

class FillImportsTest : public ImportTestCase
{
    Q_OBJECT

private slots:
    // Each export of real shape: several accounts, scale-ins and scale-outs, partial fills, a
    // reversal, a round trip across midnight, cancelled bracket legs, rows out of time order.
    void roundTripsOfEachExport_data()
    {
        QTest::addColumn<QString>("formatId");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QStringList>("trades");
        QTest::addColumn<int>("openFills");
        QTest::newRow("NinjaTrader 8 Executions")
            << "nt8-executions" << "nt8_executions.csv"
            << QStringList{
                   "APEX-4512-03|2025-01-28|NQ|L|17700|1|20|17705|NULL|NULL|NULL|4.12|95.88|"
                   "2025-01-28T09:30:00|2025-01-28T09:35:00",
                   // two fills of one exit order make the scalp leg
                   "APEX-4512-03|2025-01-28|NQ|S|17730|2|20|17725.125|NULL|NULL|NULL|8.24|186.76|"
                   "2025-01-28T11:00:00|2025-01-28T11:10:02",
                   // scaled in and out: the money comes from the fills, not the rounded ticks
                   "Sim101|2025-01-28|MNQ|L|17700.1667|1|19|17705|2|39|17710|3.06|45.94|"
                   "2025-01-28T09:30:00|2025-01-28T09:41:00",
                   // a reversal: the buy of 3 closes the short and opens a long of 2
                   "Sim101|2025-01-28|MNQ|S|17720|1|20|17715|NULL|NULL|NULL|1.02|8.98|"
                   "2025-01-28T10:00:00|2025-01-28T10:05:00",
                   "Sim101|2025-01-28|MNQ|L|17715|2|12|17718|NULL|NULL|NULL|2.04|9.96|"
                   "2025-01-28T10:05:00|2025-01-28T10:10:00",
                   // across midnight: filed on the day it was entered
                   "Sim101|2025-01-28|MNQ|L|17800|1|-40|17790|NULL|NULL|NULL|1.02|-21.02|"
                   "2025-01-28T23:50:00|2025-01-29T00:10:00",
               }
            << 1;
        QTest::newRow("Tradovate Orders")
            << "tradovate-orders" << "tradovate_orders.csv"
            << QStringList{
                   // no fees in the report: the market's cost per contract
                   "DEMO123|2025-01-28|MES|L|6000.25|1|8|6002.25|2|17|6004.5|2.22|50.28|"
                   "2025-01-28T09:30:05|2025-01-28T09:40:00",
                   "LIVE77|2025-01-28|MES|S|6010|1|-8|6012|NULL|NULL|NULL|0.74|-10.74|"
                   "2025-01-28T23:55:00|2025-01-29T00:05:00",
               }
            << 0;
        QTest::newRow("Tradovate Position History")
            << "tradovate-positions" << "tradovate_positions.csv"
            << QStringList{
                   // two pairings of one buy fill are one trade; the position's next trade its own
                   "DEMO123|2025-01-28|MNQ|L|17700|1|16|17704|1|32|17708|2.04|21.96|"
                   "2025-01-28T09:30:00|2025-01-28T09:36:00",
                   "DEMO123|2025-01-28|MNQ|L|17710|1|-4|17709|NULL|NULL|NULL|1.02|-3.02|"
                   "2025-01-28T10:00:00|2025-01-28T10:02:00",
               }
            << 0;
        QTest::newRow("R | Trader Pro Order History")
            << "rithmic-orders" << "rithmic_orders.csv"
            << QStringList{
                   // two fills in one second: the lower line is the earlier; an average off the grid
                   "APEX-77|2025-01-28|ES|L|6000|1|12|6003|2|21|6005.125|11.94|650.56|"
                   "2025-01-28T10:00:00|2025-01-28T10:05:00",
                   "APEX-88|2025-01-28|ES|S|6012|1|8|6010|NULL|NULL|NULL|3.98|96.02|"
                   "2025-01-28T09:45:00|2025-01-28T09:50:00",
               }
            << 0;
    }
    void roundTripsOfEachExport()
    {
        QFETCH(QString, formatId);
        QFETCH(QString, file);
        QFETCH(QStringList, trades);
        QFETCH(int, openFills);
        TestJournal journal;
        setCosts(journal);
        RecordingReporter reporter;
        const ImportResult result =
            runImport(journal.database(), fileRequest(formatId, fixture(file)), reporter);
        QVERIFY2(result.completed(), qPrintable(result.error + reporter.textsOf("warning").join(u'\n')));
        QCOMPARE(roundTrips(journal), trades);
        QCOMPARE(result.counts.tradesFiled, trades.size());
        QCOMPARE(result.counts.openFills, openFills);
        QVERIFY(reporter.textsOf("warning").isEmpty());
        // every fill is kept with its trade, and the day totals are the sums of their trades
        QVERIFY(journal.count("SELECT COUNT(*) FROM TradeFills") >= trades.size() * 2);
        QCOMPARE(
            journal.count("SELECT COUNT(*) FROM Days d WHERE abs(d.SumTrades - (SELECT SUM(SumTotal) FROM"
                          " Trades t WHERE t.IdNoDays = d.IdNoDays)) > 0.001"),
            0);

        // The same file again files nothing: its fills are in the journal.
        RecordingReporter again;
        again.choices = {YesNoCancel::Yes};
        const ImportResult second =
            runImport(journal.database(), fileRequest(formatId, fixture(file)), again);
        QVERIFY(second.completed());
        QCOMPARE(second.counts.tradesFiled, 0);
        QCOMPARE(second.counts.duplicatesSkipped, trades.size());
        QCOMPARE(roundTrips(journal), trades);
    }

    // A fill export that cannot be read says why and files nothing it cannot stand behind.
    void unreadableFillExports_data()
    {
        QTest::addColumn<QString>("formatId");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("warning");
        QTest::newRow("unreadable fill time")
            << "tradovate-orders"
            << QByteArray("orderId,Account,B/S,Contract,Product,avgPrice,filledQty,Fill Time,Status\n"
                          "1,A, Buy,MNQH5,MNQ,17700,1,yesterday, Filled\n")
            << "Invalid fill time at row 1: yesterday";
        QTest::newRow("unknown action")
            << "nt8-executions"
            << QByteArray(
                   "Instrument,Action,Quantity,Price,Time,ID,E/X,Position,Order ID,Name,Commission,Rate,"
                   "Account,Connection,\nMNQ 03-25,Buy,1,17700,1/28/2025 9:30:00 AM,a1,Entry,1 L,,,$0.51,1,"
                   "Sim101,Sim,\nMNQ 03-25,Hold,1,17705,1/28/2025 9:35:00 "
                   "AM,a2,Exit,-,,,$0.51,1,Sim101,Sim,\n")
            << "Invalid action at row 2: Hold";
        QTest::newRow("working orders only")
            << "rithmic-orders"
            << QByteArray(
                   "\"Working Orders\"\n\"Account\",\"Status\",\"Buy/Sell\",\"Symbol\",\"Avg Fill Price\","
                   "\"Qty Filled\",\"Update Time (EDT)\"\n\"A\",\"Open\",\"B\",\"ESH5\",\"\",\"0\","
                   "\"2025-01-28 10:00:00\"\n")
            << "The file has no Completed Orders header.";
    }
    void unreadableFillExports()
    {
        QFETCH(QString, formatId);
        QFETCH(QByteArray, content);
        QFETCH(QString, warning);
        TestJournal journal;
        RecordingReporter reporter;
        const ImportResult result = runImport(
            journal.database(), fileRequest(formatId, journal.writeFile("f.csv", content)), reporter);
        QCOMPARE(result.outcome, ImportOutcome::Stopped);
        QCOMPARE(reporter.textsOf("warning"), QStringList{warning});
        QCOMPARE(journal.count("SELECT COUNT(*) FROM Trades"), 0);
    }

    // An export that overlaps one already imported files only its new round trips.
    void overlappingExportFilesOnlyWhatIsNew()
    {
        TestJournal journal;
        QFile whole(fixture("tradovate_orders.csv"));
        QVERIFY(whole.open(QIODevice::ReadOnly));
        const QList<QByteArray> lines = whole.readAll().split('\n');
        QByteArray firstDay;
        for (const QByteArray &line : lines) {
            if (!line.contains("LIVE77"))
                firstDay += line + '\n';
        }
        RecordingReporter reporter;
        QVERIFY(runImport(journal.database(),
                          fileRequest("tradovate-orders", journal.writeFile("a.csv", firstDay)), reporter)
                    .completed());
        RecordingReporter again;
        again.choices = {YesNoCancel::Yes};
        const ImportResult result = runImport(
            journal.database(), fileRequest("tradovate-orders", fixture("tradovate_orders.csv")), again);
        QCOMPARE(result.counts.tradesFiled, 1);
        QCOMPARE(result.counts.duplicatesSkipped, 1);
        QCOMPARE(journal.count("SELECT COUNT(*) FROM Trades"), 2);
    }

    // A journal that hands a deleted trade's id out again: what the deleted trade left beside it
    // gives way to the new trade instead of failing the import.
    void reusedTradeIdsTakeNoStaleFills()
    {
        TestJournal journal;
        RecordingReporter reporter;
        QVERIFY(runImport(journal.database(),
                          fileRequest("tradovate-orders", fixture("tradovate_orders.csv")), reporter)
                    .completed());
        journal.exec("DELETE FROM Trades");
        journal.exec("DELETE FROM Days");
        journal.exec("UPDATE sqlite_sequence SET seq = 0 WHERE name IN ('Trades', 'Days')");
        const ImportResult result =
            runImport(journal.database(),
                      fileRequest("tradovate-positions", fixture("tradovate_positions.csv")), reporter);
        QVERIFY2(result.completed(), qPrintable(result.error));
        QCOMPARE(journal.rows("SELECT f.IdNoTrade, f.FillId FROM TradeFills f ORDER BY 1, f.FillNo"),
                 (QStringList{"1|501", "1|502", "1|503", "2|504", "2|505"}));
        QCOMPARE(journal.rows("SELECT Source FROM ImportedTrades ORDER BY IdNoTrade"),
                 (QStringList{"tradovate-positions", "tradovate-positions"}));
    }

    // A trading day that starts at 18:00 files the evening's round trip on the next day, and says so.
    void tradingDayStartsInTheEvening()
    {
        TestJournal journal;
        RecordingReporter reporter;
        ImportRequest request = fileRequest("tradovate-orders", fixture("tradovate_orders.csv"));
        request.tradingDayStart = QTime(18, 0);
        const ImportResult result = runImport(journal.database(), request, reporter);
        QVERIFY(result.completed());
        QCOMPARE(journal.rows("SELECT a.Description, d.Date FROM Days d JOIN Accounts a ON a.IdNoAccount ="
                              " d.IdNoAccount ORDER BY a.Description"),
                 (QStringList{"DEMO123|2025-01-28", "LIVE77|2025-01-29"}));
        QVERIFY(result.notes.contains("Trades entered at or after 18:00 are filed on the next day."));
    }

    // The file's accounts: the one remembered for it, else one of the same name, else a new one;
    // what the trader chose is remembered for the next import.
    void accountsOfTheFile()
    {
        TestJournal journal;
        journal.exec("INSERT INTO Accounts (IdNoAccount, Description, isActive) VALUES (7, 'demo123', 1)");
        journal.exec("INSERT INTO Accounts (IdNoAccount, Description, isActive) VALUES (8, 'Evening', 1)");
        RecordingReporter reporter;
        reporter.chooseAccounts = [](QList<ImportAccountChoice> *choices) {
            (*choices)[1].idNoAccount = 8; // LIVE77 goes to Evening
            return true;
        };
        QVERIFY(runImport(journal.database(),
                          fileRequest("tradovate-orders", fixture("tradovate_orders.csv")), reporter)
                    .completed());
        QCOMPARE(reporter.accountProposals.size(), 1);
        QCOMPARE(reporter.accountProposals.first(),
                 (QList<ImportAccountChoice>{{"DEMO123", 7}, {"LIVE77", ImportAccountChoice::kNewAccount}}));
        QCOMPARE(journal.rows("SELECT DISTINCT IdNoAccount FROM Days ORDER BY 1"), (QStringList{"7", "8"}));

        // The mapping is remembered: the next proposal is the choice made.
        RecordingReporter next;
        next.choices = {YesNoCancel::Yes};
        QVERIFY(runImport(journal.database(),
                          fileRequest("tradovate-orders", fixture("tradovate_orders.csv")), next)
                    .completed());
        QCOMPARE(next.accountProposals.first(), (QList<ImportAccountChoice>{{"DEMO123", 7}, {"LIVE77", 8}}));

        // Cancel at the accounts files nothing.
        TestJournal other;
        RecordingReporter cancelling;
        cancelling.chooseAccounts = [](QList<ImportAccountChoice> *) { return false; };
        const ImportResult cancelled = runImport(
            other.database(), fileRequest("tradovate-orders", fixture("tradovate_orders.csv")), cancelling);
        QCOMPARE(cancelled.outcome, ImportOutcome::Cancelled);
        QCOMPARE(other.count("SELECT COUNT(*) FROM Trades"), 0);
        QCOMPARE(other.count("SELECT COUNT(*) FROM Accounts"), 1);
    }

    // Trades with times add the breakdowns by hour of entry, hold time and direction; trades
    // without (entered by hand) stay out of them.
    void statisticsThatNeedTimes()
    {
        TestJournal journal;
        setCosts(journal);
        RecordingReporter reporter;
        QVERIFY(runImport(journal.database(), fileRequest("nt8-executions", fixture("nt8_executions.csv")),
                          reporter)
                    .completed());
        journal.exec("INSERT INTO Trades (IdNoDays, ContScalp, TicksScalp, SumTotal, LongOrShort) SELECT"
                     " MIN(IdNoDays), 1, 4, 20, 0 FROM Days");
        DayListFilter filter;
        filter.range = DisplayRange::All;
        StatisticsResult result;
        QString error;
        QVERIFY2(computeStatistics(journal.database().connection(), filter, &result, &error),
                 qPrintable(error));
        const auto texts = [](const QList<BreakdownRow> &rows) {
            QStringList lines;
            for (const BreakdownRow &row : rows)
                lines.append(QStringLiteral("%1|%2|%3")
                                 .arg(row.label)
                                 .arg(row.tally.trades)
                                 .arg(fromCents(row.tally.net())));
            return lines;
        };
        QCOMPARE(result.figures.trades.trades, 7);
        QCOMPARE(texts(result.figures.byHour),
                 (QStringList{"09:00|2|141.82", "10:00|2|18.94", "11:00|1|186.76", "23:00|1|-21.02"}));
        QCOMPARE(texts(result.figures.byHoldTime), (QStringList{"5-15 min|5|347.52", "15-60 min|1|-21.02"}));
        QCOMPARE(texts(result.figures.byDirection), (QStringList{"Long|4|130.76", "Short|2|195.74"}));
    }

    // Report rows: several exits of one entry are one trade with its legs, unless the trader asks for
    // one trade per report row.
    void reportRowsGroupUnlessAskedNotTo_data()
    {
        QTest::addColumn<bool>("oneTradePerRow");
        QTest::addColumn<QStringList>("trades");
        QTest::newRow("round trips") << false
                                     << QStringList{
                                            "Default account|2025-01-28|NQ|L|21500|1|8|21502|1|16|21504|"
                                            "8.24|111.76|2025-01-28T09:31:05|2025-01-28T09:45:00"};
        QTest::newRow("one trade per row")
            << true
            << QStringList{"Default account|2025-01-28|NQ|L|21500|1|8|NULL|NULL|NULL|NULL|4.12|35.88|"
                           "2025-01-28T09:31:05|2025-01-28T09:40:00",
                           "Default account|2025-01-28|NQ|L|21500|1|16|NULL|NULL|NULL|NULL|4.12|75.88|"
                           "2025-01-28T09:31:05|2025-01-28T09:45:00"};
    }
    // Trades-grid rows whose times do not read keep their day and stay trades of their own.
    void rowsWithoutTimesKeepTheirDay()
    {
        TestJournal journal;
        const QString row =
            "NQ 03-25,Sim101,,Long,1,21500,21502,1/28/2025,1/28/2025,Entry,T1,$40.00,$40.00,$4.12,"
            "$0,$0,$0,1,\n";
        const QString file = journal.writeFile(
            "nt8.csv",
            ("Trade number,Instrument,Account,Strategy,Market pos.,Qty,Entry price,Exit price,Entry "
             "time,Exit time,Entry name,Exit name,Profit,Cum. net profit,Commission,MAE,MFE,ETD,Bars,\n1," +
             row + "2," + row)
                .toUtf8());
        ImportRequest request = fileRequest("nt8", file);
        request.accountsFromFile = false;
        RecordingReporter reporter;
        QVERIFY(runImport(journal.database(), request, reporter).completed());
        QCOMPARE(roundTrips(journal),
                 (QStringList{"Default account|2025-01-28|NQ|L|21500|1|8|21502|NULL|NULL|NULL|"
                              "4.12|35.88|NULL|NULL",
                              "Default account|2025-01-28|NQ|L|21500|1|8|21502|NULL|NULL|NULL|"
                              "4.12|35.88|NULL|NULL"}));
    }

    void reportRowsGroupUnlessAskedNotTo()
    {
        QFETCH(bool, oneTradePerRow);
        QFETCH(QStringList, trades);
        TestJournal journal;
        const QString file = journal.writeFile(
            "nt8.csv",
            "Trade number,Instrument,Account,Strategy,Market pos.,Qty,Entry price,Exit price,Entry time,Exit "
            "time,Entry name,Exit name,Profit,Cum. net profit,Commission,MAE,MFE,ETD,Bars,\n"
            "1,NQ 03-25,Sim101,,Long,1,21500,21502,1/28/2025 9:31:05 AM,1/28/2025 9:40:00 AM,Entry,T1,$40.00,"
            "$40.00,$4.12,$0,$0,$0,1,\n"
            "2,NQ 03-25,Sim101,,Long,1,21500,21504,1/28/2025 9:31:05 AM,1/28/2025 9:45:00 AM,Entry,T2,$80.00,"
            "$120.00,$4.12,$0,$0,$0,1,\n");
        ImportRequest request = fileRequest("nt8", file);
        request.accountsFromFile = false;
        request.oneTradePerRow = oneTradePerRow;
        RecordingReporter reporter;
        QVERIFY(runImport(journal.database(), request, reporter).completed());
        QCOMPARE(roundTrips(journal), trades);
    }

    // A Trades grid lists its rows in the order of their entries, or not: the round trips and
    // what is filed of them are the same either way. The rows of 9:31:05 are one round trip with
    // a runner; the evening file's 2:30 AM entry on the night US clocks spring forward keeps its
    // time of day whatever the computer's zone.
    void tradesGridRowsInAnyOrder_data()
    {
        QTest::addColumn<QList<int>>("order");
        QTest::newRow("entries in order") << QList<int>{0, 1, 2, 3};
        QTest::newRow("a row of the first trip after a later entry") << QList<int>{0, 2, 1, 3};
        QTest::newRow("newest first") << QList<int>{3, 2, 1, 0};
    }

    void tradesGridRowsInAnyOrder()
    {
        QFETCH(QList<int>, order);
        const QByteArray zone = qgetenv("TZ");
        qputenv("TZ", "America/New_York");
        tzset();
        const auto restoreZone = qScopeGuard([&zone] {
            zone.isNull() ? qunsetenv("TZ") : qputenv("TZ", zone);
            tzset();
        });
        const QStringList rows{
            "NQ 03-25,Sim101,,Long,1,21500,21502,3/7/2025 9:31:05 AM,3/7/2025 9:40:00 AM,Entry,T1,$40.00,"
            "$40.00,$4.12,$0,$0,$0,1,\n",
            "NQ 03-25,Sim101,,Long,1,21500,21504,3/7/2025 9:31:05 AM,3/7/2025 9:45:00 AM,Entry,T2,$80.00,"
            "$120.00,$4.12,$0,$0,$0,1,\n",
            "NQ 03-25,Sim101,,Short,2,21510,21508,3/7/2025 9:50:00 AM,3/7/2025 9:52:00 AM,Entry,T1,$80.00,"
            "$200.00,$8.24,$0,$0,$0,1,\n",
            "NQ 03-25,Sim101,,Long,1,21600,21601,3/9/2025 2:30:05 AM,3/9/2025 3:10:00 AM,Entry,T1,$20.00,"
            "$220.00,$4.12,$0,$0,$0,1,\n"};
        QString text =
            "Trade number,Instrument,Account,Strategy,Market pos.,Qty,Entry price,Exit price,Entry "
            "time,Exit time,Entry name,Exit name,Profit,Cum. net profit,Commission,MAE,MFE,ETD,"
            "Bars,\n";
        for (qsizetype i = 0; i < order.size(); ++i)
            text += QString::number(i + 1) + u',' + rows.at(order.at(i));
        TestJournal journal;
        ImportRequest request = fileRequest("nt8", journal.writeFile("nt8.csv", text.toUtf8()));
        request.accountsFromFile = false;
        RecordingReporter reporter;
        QVERIFY(runImport(journal.database(), request, reporter).completed());
        QCOMPARE(roundTrips(journal),
                 (QStringList{"Default account|2025-03-07|NQ|L|21500|1|8|21502|1|16|21504|8.24|111.76|"
                              "2025-03-07T09:31:05|2025-03-07T09:45:00",
                              "Default account|2025-03-07|NQ|S|21510|2|8|21508|NULL|NULL|NULL|8.24|71.76|"
                              "2025-03-07T09:50:00|2025-03-07T09:52:00",
                              "Default account|2025-03-09|NQ|L|21600|1|4|21601|NULL|NULL|NULL|4.12|15.88|"
                              "2025-03-09T02:30:05|2025-03-09T03:10:00"}));
    }
};

QTEST_GUILESS_MAIN(FillImportsTest)
#include "tst_fill_imports.moc"
