/*
 * Runs the journal's importers end to end against small CSV exports written on the fly or loaded
 * as fixtures. Each test builds a fresh TestJournal, hands a request to runImport or
 * runCommandLineImport, and then checks the outcome and the rows left in the journal's Trades and
 * Days tables. A RecordingReporter stands in for the user: it keeps each warning, choice and
 * information text by kind and replays scripted picks, answers or choices when the engine asks.
 * Data-driven tests pair a slot ending in _data, which declares columns and rows, with the slot of
 * the same name, which must QFETCH them by the same names and types. The last slot checks
 * priceTrade alone, with no file or database.
 */
#include "import_test_support.h"

#include "importers/command_line_import.h"
#include "importers/import_formats.h"
#include "importers/import_session.h"
#include "importers/trade_pricing.h"

#include <QTest>
#include <QTextStream>

using namespace tj;
using namespace tj::test;

namespace {

// The header ends with a comma after Bars, so every line carries one empty last field; nt8Trade
// rows end the same way to keep the field counts equal. The trailing newline lets rows be appended
// straight after it.
const QByteArray kNt8Header =
    "Trade number,Instrument,Account,Strategy,Market pos.,Qty,Entry price,Exit price,Entry "
    "time,Exit time,Entry name,Exit name,Profit,Cum. net profit,Commission,MAE,MFE,ETD,"
    "Bars,\n";

// One NinjaTrader 8 trade of 1 NQ, long from 21500.25 to 21510.75, entered and left at the stamps.
QByteArray nt8Trade(const QByteArray &entry, const QByteArray &exit)
{
    // Profit is $210.00 and Commission $4.12, so a filed trade is expected to total 205.88 (210.00
    // − 4.12). The move is 21510.75 − 21500.25 = 10.5 points, which is 42 ticks of 0.25.
    return "1,NQ 03-25,Sim101,,Long,1,21500.25,21510.75," + entry + ',' + exit +
           ",Entry,Exit,$210.00,$210.00,$4.12,$0.00,$0.00,$0.00,1,\n";
}

// Looks the format up by id through findImportFormat. The date format is empty unless a test
// passes one; the tests that weigh dates pass a format the file may then overrule.
ImportRequest requestFor(const QString &formatId, const QString &file, const QString &dateFormat = QString())
{
    ImportRequest request;
    request.format = findImportFormat(formatId);
    request.file = file;
    request.dateFormat = dateFormat;
    return request;
}

} // namespace

// Derives from ImportTestCase, which supplies fixture() for loading stored export files; QTest
// runs the private slots in the order they are declared.
class ImportEngineTest : public ImportTestCase
{
    Q_OBJECT

private slots:
    // Each row holds only the first bytes of an export, its header and any preamble, with no trade
    // lines. Recognition has to look past preamble lines such as the report title, account and
    // symbol lines of the R | Trader report, and past the quoted, two-section layout of the Order
    // History.
    void recognisesExports_data()
    {
        QTest::addColumn<QByteArray>("head");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("formatId");
        QTest::newRow("NT8 Trades grid") << kNt8Header << "NinjaTrader 8 Trades grid"
                                         << "nt8";
        // QByteArray(kNt8Header) makes a copy, so replace() turns every comma of the copy into ';'
        // and leaves the shared header unchanged for the other tests.
        QTest::newRow("NT8 Trades grid, European")
            << QByteArray(kNt8Header).replace(',', ';') << "NinjaTrader 8 Trades grid"
            << "nt8";
        QTest::newRow("NT8 Executions grid")
            << QByteArray(
                   "Instrument;Action;Quantity;Price;Time;ID;E/X;Position;Order ID;Name;Commission;Rate;"
                   "Account;Connection;\n")
            << "NinjaTrader 8 Executions grid"
            << "nt8-executions";
        QTest::newRow("Tradovate Performance")
            << QByteArray("symbol,_priceFormat,_priceFormatType,_tickSize,buyFillId,sellFillId,qty,buyPrice,"
                          "sellPrice,pnl,boughtTimestamp,soldTimestamp,duration\n")
            << "Tradovate Performance report"
            << "tradovate";
        QTest::newRow("Tradovate Orders")
            << QByteArray(
                   "orderId,Account,Order ID,B/S,Contract,Product,Product Description,avgPrice,filledQty,"
                   "Fill "
                   "Time,lastCommandId,Status,_priceFormat,_priceFormatType,_tickSize,spreadDefinitionId,"
                   "Version ID,Timestamp,Date,Quantity,Text,Type,Limit Price,Stop Price,decimalLimit,"
                   "decimalStop,Filled Qty,Avg Fill Price,decimalFillAvg\n")
            << "Tradovate Orders"
            << "tradovate-orders";
        QTest::newRow("Tradovate Position History")
            << QByteArray(
                   "Position ID,Timestamp,Trade Date,Net Pos,Net Price,Bought,Avg. Buy,Sold,Avg. Sell,"
                   "Account,Contract,Product,Product Description,_priceFormat,_priceFormatType,_tickSize,"
                   "Pair ID,Buy Fill ID,Sell Fill ID,Paired Qty,Buy Price,Sell Price,P/L,Currency,"
                   "Bought Timestamp,Sold Timestamp\n")
            << "Tradovate Position History"
            << "tradovate-positions";
        QTest::newRow("R | Trader trade report")
            << QByteArray(
                   "Completed Orders Report,,,\nAccount,APEX-1,,\nESH5,,,\nTrade Date,Account,Buy/Sell,"
                   "Entry Time,Entry Price,Exit Date,Exit Time,Duration,Exit Price,Tick Value,Qty\n")
            << "R | Trader trade report"
            << "rithmic";
        QTest::newRow("R | Trader Pro Order History, whole report")
            << QByteArray(
                   "\"Working Orders\"\n\"Account\",\"Status\",\"Buy/Sell\",\"Symbol\",\"Avg Fill Price\","
                   "\"Qty Filled\",\"Update Time (EDT)\"\n\n\"Completed Orders\"\n\"Account\",\"Status\","
                   "\"Remarks\",\"Buy/Sell\",\"Qty To Fill\",\"Symbol\",\"Avg Fill Price\",\"Qty Filled\","
                   "\"Update Time (CST)\",\"Commission\"\n")
            << "R | Trader Pro Order History"
            << "rithmic-orders";
    }
    // recogniseExport must succeed and also fill recognition.known. A success with known left
    // empty would fail at the next check rather than crash at the title comparison.
    void recognisesExports()
    {
        QFETCH(QByteArray, head);
        QFETCH(QString, title);
        QFETCH(QString, formatId);
        TestJournal journal;
        ExportRecognition recognition;
        QString error;
        QVERIFY(recogniseExport(journal.writeFile("export.csv", head), &recognition, &error));
        QVERIFY(recognition.known);
        QCOMPARE(recognition.known->title(), title);
        QCOMPARE(recognition.known->formatId, formatId);
    }

    // A known export under another format files nothing and says what to do instead.
    void refusesAnExportOfAnotherKind_data()
    {
        QTest::addColumn<QString>("formatId");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("message");
        // The expected message names the kind that was found, its format id in parentheses, and
        // the title of the format that was asked for.
        QTest::newRow("Trades grid as Tradovate") << "tradovate"
                                                  << "nt8_us.csv"
                                                  << "This file is a NinjaTrader 8 Trades grid export. "
                                                     "Import it as NinjaTrader 8 Trades grid (nt8), not "
                                                     "as Tradovate Performance report.";
        QTest::newRow("Performance report as R | Trader")
            << "rithmic"
            << "tradovate.csv"
            << "This file is a Tradovate Performance report export. Import it as Tradovate Performance "
               "report "
               "(tradovate), not as R | Trader trade report.";
    }
    // A Stopped outcome must leave both tables empty, and the warning list must hold exactly this
    // one message.
    void refusesAnExportOfAnotherKind()
    {
        QFETCH(QString, formatId);
        QFETCH(QString, file);
        QFETCH(QString, message);
        TestJournal journal;
        RecordingReporter reporter;
        const ImportResult result =
            runImport(journal.database(), requestFor(formatId, fixture(file)), reporter);
        QCOMPARE(result.outcome, ImportOutcome::Stopped);
        QCOMPARE(reporter.textsOf("warning"), QStringList{message});
        QCOMPARE(journal.count("SELECT COUNT(*) FROM Trades"), 0);
        QCOMPARE(journal.count("SELECT COUNT(*) FROM Days"), 0);
    }

    // An empty content column selects the tradovate.csv fixture, which files 6 trades. The fill
    // export holds one buy and one sell of 1 MNQM6, with a leading space before Buy, Sell and
    // Filled, and it files a single trade. The unknown file exits with 1 and quotes its first
    // header fields joined by ", ".
    void commandLineRecognisesTheFile_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("firstLine");
        QTest::addColumn<int>("trades");
        QTest::newRow("readable") << QByteArray() << 0
                                  << "Recognised as a Tradovate Performance report export (tradovate)" << 6;
        QTest::newRow("fill export")
            << QByteArray(
                   "orderId,Account,Order ID,B/S,Contract,Product,avgPrice,filledQty,Fill Time,Status\n"
                   "1,A,1, Buy,MNQM6,MNQ,17700,1,06/01/2026 09:30:00, Filled\n"
                   "2,A,2, Sell,MNQM6,MNQ,17705,1,06/01/2026 09:31:00, Filled\n")
            << 0 << "Recognised as a Tradovate Orders export (tradovate-orders)" << 1;
        QTest::newRow("unknown")
            << QByteArray("Date,Amount\n2025-01-02,5\n") << 1
            << "This file is not an export the journal reads. It begins with: Date, Amount" << 0;
    }
    // The format is given as "auto", so the command line has to recognise the file itself. Only
    // the first line of its output is compared, through section() on '\n'.
    void commandLineRecognisesTheFile()
    {
        QFETCH(QByteArray, content);
        QFETCH(int, exitCode);
        QFETCH(QString, firstLine);
        QFETCH(int, trades);
        TestJournal journal;
        const QString file =
            content.isEmpty() ? fixture("tradovate.csv") : journal.writeFile("x.csv", content);
        QString said;
        QTextStream stream(&said);
        CommandLineImport request{journal.folder(), "auto", file, std::nullopt, {}, true};
        QCOMPARE(runCommandLineImport(request, stream, false), exitCode);
        // QTextStream buffers its writes, so it is flushed before the QString it writes into is
        // read.
        stream.flush();
        QCOMPARE(said.section(u'\n', 0, 0), firstLine);
        QCOMPARE(journal.count("SELECT COUNT(*) FROM Trades"), trades);
    }

    // Dates that read day-first and month-first are weighed: the reading that puts trades on a
    // weekend or in the future loses, and the summary says so.
    void implausibleReadingOfDatesLoses()
    {
        // Read day first, 01/03, 01/06 and 02/11 fall on Saturday 1 March, Sunday 1 June and
        // Sunday 2 November 2025. Month first, they fall on Friday 3 January, Monday 6 January and
        // Tuesday 11 February. The requested DD/MM/YYYY therefore gives way without a question.
        TestJournal journal;
        const QString file =
            journal.writeFile("us.csv", kNt8Header + nt8Trade("01/03/2025 10:00:00", "01/03/2025 10:05:00") +
                                            nt8Trade("01/06/2025 10:00:00", "01/06/2025 10:05:00") +
                                            nt8Trade("02/11/2025 10:00:00", "02/11/2025 10:05:00"));
        RecordingReporter reporter;
        const ImportResult result =
            runImport(journal.database(), requestFor("nt8", file, "DD/MM/YYYY"), reporter);
        QVERIFY(result.completed());
        QCOMPARE(result.dateFormat, "MM/DD/YYYY");
        QVERIFY(reporter.textsOf("choice").isEmpty());
        // The reason for the switch has to come first among the notes, and it must also appear
        // inside the first information message shown to the user.
        QCOMPARE(result.notes.first(), "Dates read as MM/DD/YYYY: as DD/MM/YYYY, 3 trades would fall on a "
                                       "weekend, 1 trade would lie in the future.");
        QVERIFY(reporter.textsOf("information").first().contains(result.notes.first()));
        QCOMPARE(journal.rows("SELECT Date FROM Days ORDER BY Date"),
                 (QStringList{"2025-01-03", "2025-01-06", "2025-02-11"}));
    }

    // When both readings are plausible the window asks; the command line stops with exit 2.
    void ambiguousDatesAreAskedFor_data()
    {
        // pick is an index into the offered options in the order shown, [DD/MM/YYYY|MM/DD/YYYY]. A
        // value of 1 files 2025-03-04 and 0 files 2025-04-03. An empty optional cancels, and no
        // Days row is written.
        QTest::addColumn<std::optional<int>>("pick");
        QTest::addColumn<QStringList>("days");
        QTest::newRow("month first") << std::optional<int>(1) << QStringList{"2025-03-04"};
        QTest::newRow("day first") << std::optional<int>(0) << QStringList{"2025-04-03"};
        QTest::newRow("cancel") << std::optional<int>() << QStringList{};
    }
    void ambiguousDatesAreAskedFor()
    {
        QFETCH(std::optional<int>, pick);
        QFETCH(QStringList, days);
        TestJournal journal;
        // 03/04/2025 reads as Thursday 3 April or Tuesday 4 March 2025. Both are weekdays, so
        // neither reading loses and the engine has to ask.
        const QString file =
            journal.writeFile("nt8.csv", kNt8Header + nt8Trade("03/04/2025 10:00:00", "03/04/2025 10:05:00"));
        RecordingReporter reporter;
        reporter.picks = {pick};
        const ImportResult result =
            runImport(journal.database(), requestFor("nt8", file, "DD.MM.YYYY"), reporter);
        QCOMPARE(reporter.textsOf("choice"),
                 QStringList{
                     "The dates of this file read as DD/MM/YYYY (first trade on Thursday, April 3, 2025) or "
                     "MM/DD/YYYY (first trade on Tuesday, March 4, 2025). Which format are they in? "
                     "[DD/MM/YYYY|MM/DD/YYYY]"});
        // The Cancelled outcome is chosen whenever pick is empty; any pick at all completes the
        // import.
        QCOMPARE(result.outcome, pick ? ImportOutcome::Completed : ImportOutcome::Cancelled);
        QCOMPARE(journal.rows("SELECT Date FROM Days"), days);

        QString said;
        QTextStream stream(&said);
        // The command line is given no date format, so it cannot ask and instead exits with 2.
        // Once nt8DateFormat is set on the same request, the run exits with 0.
        CommandLineImport request{journal.folder(), "nt8", file, std::nullopt, {}, false};
        QCOMPARE(runCommandLineImport(request, stream, false), 2);
        stream.flush();
        QCOMPARE(said, "The dates of this file read as DD/MM/YYYY or MM/DD/YYYY; give --nt8-date-format\n");
        request.nt8DateFormat = "MM/DD/YYYY";
        // said is cleared so that the output of the second run could be checked on its own.
        said.clear();
        QCOMPARE(runCommandLineImport(request, stream, false), 0);
    }

    // Dates with a month name read alike in every format: nothing to ask.
    void monthNamesNeedNoQuestion()
    {
        // The file is imported with MM/DD/YYYY, and that format is kept as the result. 04-Mar-25
        // still lands on 2025-03-04, the same day any numeric reading would have to give.
        TestJournal journal;
        const QString file =
            journal.writeFile("nt8.csv", kNt8Header + nt8Trade("04-Mar-25 10:00:00", "04-Mar-25 10:05:00"));
        RecordingReporter reporter;
        const ImportResult result =
            runImport(journal.database(), requestFor("nt8", file, "MM/DD/YYYY"), reporter);
        QVERIFY(result.completed());
        QVERIFY(reporter.textsOf("choice").isEmpty());
        QCOMPARE(result.dateFormat, "MM/DD/YYYY");
        QCOMPARE(journal.rows("SELECT Date FROM Days"), QStringList{"2025-03-04"});
    }

    // Blank lines anywhere, the last included, are passed over without a word; a ";" file with
    // decimal commas reads like any other.
    void rowShapes_data()
    {
        QTest::addColumn<QString>("formatId");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QStringList>("trades");
        // This row puts a blank line before the header, a CRLF blank line between trades and two
        // newlines at the end. Both trades have to come through with a total of 205.88 and fees of
        // 4.12.
        QTest::newRow("NT8 with blank lines")
            << "nt8"
            << "\n" + kNt8Header + "\n" + nt8Trade("01/28/2025 09:31:05", "01/28/2025 09:40:12") +
                   "\r\n\r\n" + nt8Trade("01/29/2025 09:31:05", "01/29/2025 09:40:12") + "\n\n"
            << QStringList{"2025-01-28|NQ|21500.25|21510.75|1|205.88|42|1|4.12",
                           "2025-01-29|NQ|21500.25|21510.75|1|205.88|42|1|4.12"};
        // The tick size "0,25" and prices such as "21500,25" are read with decimal commas, and the
        // pnl "210,00 $" has its currency sign after the number. The report has no commission
        // column, so fees are stored as NULL and the total stays 210. The contract NQH5 is filed
        // as the market NQ, the same market as NT8's "NQ 03-25".
        QTest::newRow("Tradovate with ; and decimal commas")
            << "tradovate"
            << QByteArray("symbol;_priceFormat;_priceFormatType;_tickSize;buyFillId;sellFillId;qty;buyPrice;"
                          "sellPrice;pnl;boughtTimestamp;soldTimestamp;duration\n"
                          "NQH5;-2;0;0,25;201;202;1;21500,25;21510,75;210,00 $;01/28/2025 09:31:05;"
                          "01/28/2025 09:40:12;9min\n\n")
            << QStringList{"2025-01-28|NQ|21500.25|21510.75|1|210|42|1|NULL"};
    }
    // The date format is fixed to MM/DD/YYYY so that no question interrupts the run, and any
    // warning at all fails the row.
    void rowShapes()
    {
        QFETCH(QString, formatId);
        QFETCH(QByteArray, content);
        QFETCH(QStringList, trades);
        TestJournal journal;
        RecordingReporter reporter;
        const ImportResult result =
            runImport(journal.database(),
                      requestFor(formatId, journal.writeFile("f.csv", content), "MM/DD/YYYY"), reporter);
        QVERIFY(result.completed());
        QVERIFY(reporter.textsOf("warning").isEmpty());
        QCOMPARE(importedTrades(journal), trades);
    }

    // Columns are found by their names; a row too short to reach one stops (NinjaTrader 8) or is
    // skipped (Tradovate) instead of being read past its end.
    void columnsWhereverTheHeaderPutsThem_data()
    {
        QTest::addColumn<QString>("formatId");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("warning");
        // Profit is the 19th header column, but the row has only 15 fields. NinjaTrader 8 reports
        // the line as invalid and files nothing.
        QTest::newRow("NT8, Profit last")
            << "nt8"
            << QByteArray(
                   "Trade number,Instrument,Account,Strategy,Market pos.,Qty,Entry price,Exit price,Entry "
                   "time,"
                   "Exit time,Entry name,Exit name,Cum. net profit,Commission,MAE,MFE,ETD,Bars,Profit\n"
                   "1,NQ 03-25,Sim101,,Long,1,21500.25,21510.75,01/28/2025 09:31:05,01/28/2025 09:40:12,E,X,"
                   "$0.00,$4.12,$0.00\n")
            << "Invalid CSV line at row 1: 1,NQ 03-25,Sim101,,Long,1,21500.25,21510.75,01/28/2025 09:31:05,"
               "01/28/2025 09:40:12,E,X,$0.00,$4.12,$0.00";
        // soldTimestamp is the 15th of 15 header columns, and the row has 12 fields. The "fewer
        // than 15" in the warning is the header's field count.
        QTest::newRow("Tradovate, soldTimestamp last")
            << "tradovate"
            << QByteArray("symbol,_priceFormat,_priceFormatType,_tickSize,buyFillId,sellFillId,qty,buyPrice,"
                          "sellPrice,"
                          "pnl,boughtTimestamp,duration,a,b,soldTimestamp\n"
                          "NQH5,-2,0,0.25,1,2,1,21500.25,21510.75,$210.00,01/28/2025 09:31:05,9min\n")
            << "Skipped row 1, it has fewer than 15 fields: NQH5,-2,0,0.25,1,2,1,21500.25,21510.75,$210.00,"
               "01/28/2025 09:31:05,9min";
    }
    void columnsWhereverTheHeaderPutsThem()
    {
        QFETCH(QString, formatId);
        QFETCH(QByteArray, content);
        QFETCH(QString, warning);
        TestJournal journal;
        RecordingReporter reporter;
        runImport(journal.database(), requestFor(formatId, journal.writeFile("f.csv", content), "MM/DD/YYYY"),
                  reporter);
        QCOMPARE(reporter.textsOf("warning"), QStringList{warning});
        QCOMPARE(journal.count("SELECT COUNT(*) FROM Trades"), 0);
    }

    // A re-import after the trader set the market's round-trip cost files nothing again: the
    // Performance report's fill ids tell its trades apart.
    void reimportAfterACostChangeSkipsEveryTrade()
    {
        // Answering true to the first run's question lets the six trades of the fixture be filed.
        TestJournal journal;
        RecordingReporter reporter;
        reporter.answers = {true};
        QVERIFY(runImport(journal.database(), requestFor("tradovate", fixture("tradovate.csv")), reporter)
                    .completed());
        // Changing every market's Cost would alter the priced totals. The duplicates therefore
        // have to be found by SourceKey, which is distinct for each of the 6 imported trades, and
        // not by comparing the trades' values.
        journal.exec("UPDATE Markets SET Cost = 4.5");
        reporter.choices = {YesNoCancel::Yes};
        const ImportResult again =
            runImport(journal.database(), requestFor("tradovate", fixture("tradovate.csv")), reporter);
        QVERIFY(again.completed());
        QCOMPARE(again.counts.duplicatesSkipped, 6);
        QCOMPARE(again.counts.tradesFiled, 0);
        QCOMPARE(journal.count("SELECT COUNT(*) FROM Trades"), 6);
        QCOMPARE(journal.value("SELECT COUNT(DISTINCT SourceKey) FROM ImportedTrades").toInt(), 6);
    }

    void pricing_data()
    {
        // basis is stored as int and turned back into ProfitBasis in pricing(). ImportMarket{0.25,
        // 1.25, 5.0} gives a tick of 0.25, 5 a tick, and 1.25 a contract in cost. With a market
        // cost, fees are 2 × 1.25 = 2.5 and the total is 100 − 2.5 = 97.5.
        QTest::addColumn<int>("basis");
        QTest::addColumn<double>("profit");
        QTest::addColumn<std::optional<double>>("fees");
        QTest::addColumn<bool>("known");
        QTest::addColumn<double>("total");
        QTest::addColumn<std::optional<double>>("storedFees");
        const auto none = std::optional<double>();
        const int gross = int(ProfitBasis::Gross), net = int(ProfitBasis::Net),
                  either = int(ProfitBasis::GrossOrNet);
        // 2 contracts long 10 ticks of a market worth 5 a tick: the move is worth 100.
        QTest::newRow("gross, file fees")
            << gross << 100.0 << std::optional<double>(3.5) << true << 96.5 << std::optional<double>(3.5);
        QTest::newRow("gross, market cost")
            << gross << 100.0 << none << true << 97.5 << std::optional<double>(2.5);
        QTest::newRow("gross, no market") << gross << 100.0 << none << false << 100.0 << none;
        QTest::newRow("net stays") << net << 96.5 << std::optional<double>(3.5) << true << 96.5
                                   << std::optional<double>(3.5);
        // A GrossOrNet profit of 100 equals the value of the move, 10 ticks × 5 × 2 contracts, so
        // it is treated as gross and loses its 3.5 in fees. A profit of 96.5 differs from the move
        // and is kept as net. With no market, the move cannot be valued, so the profit and fees
        // stay as the file gives them.
        QTest::newRow("either: the move, so gross")
            << either << 100.0 << std::optional<double>(3.5) << true << 96.5 << std::optional<double>(3.5);
        QTest::newRow("either: already net")
            << either << 96.5 << std::optional<double>(3.5) << true << 96.5 << std::optional<double>(3.5);
        QTest::newRow("either: no fees")
            << either << 100.0 << std::optional<double>(0.0) << true << 100.0 << std::optional<double>(0.0);
        QTest::newRow("either: no market to tell")
            << either << 100.0 << std::optional<double>(3.5) << false << 100.0 << std::optional<double>(3.5);
    }
    // ticksScalp comes to (102.5 − 100) / 0.25 = 10 when the market is known, and to 0 without
    // one.
    void pricing()
    {
        QFETCH(int, basis);
        QFETCH(double, profit);
        QFETCH(std::optional<double>, fees);
        QFETCH(bool, known);
        QFETCH(double, total);
        QFETCH(std::optional<double>, storedFees);
        ParsedTrade parsed;
        parsed.market = QStringLiteral("X");
        parsed.quantity = 2;
        parsed.entryPrice = 100.0;
        parsed.exitPrice = 102.5; // 10 ticks of 0.25
        parsed.profit = profit;
        parsed.fees = fees;
        parsed.basis = ProfitBasis(basis);
        const std::optional<ImportMarket> market =
            known ? std::optional<ImportMarket>(ImportMarket{0.25, 1.25, 5.0}) : std::nullopt;
        const PricedTrade priced = priceTrade(parsed, market);
        QCOMPARE(priced.trade.sumTotal, total);
        QCOMPARE(priced.trade.sumFees, storedFees);
        QCOMPARE(priced.trade.ticksScalp, known ? 10 : 0);
    }
};

// QTEST_GUILESS_MAIN supplies main() without a GUI application. The .moc include is needed because
// the Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(ImportEngineTest)
#include "tst_import_engine.moc"
