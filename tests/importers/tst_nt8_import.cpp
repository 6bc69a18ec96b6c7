/*
 * Checks importNT8 on CSV trade exports, together with the helpers around it. Each test gets a
 * fresh TestJournal that receives either a fixture or bytes built from kHeader and kGoodRow, with
 * row() swapping single fields to make variants. A RecordingReporter records every message, the
 * progress steps and canned answers to the questions the import asks. The cases cover US and
 * comma-decimal numbers, UTF-16 input, which errors stop an import and what stays filed, unknown
 * markets, duplicates on a second import, the check of the chosen date format, and
 * importAccountId.
 */
#include "import_test_support.h"

#include "importers/trade_importers.h"

#include <QLocale>
#include <QSqlQuery>
#include <QTest>

using namespace tj;
using namespace tj::test;

namespace {

// Ordered by IdNoDays, so days appear in the order the import created them.
const QString kDays = QStringLiteral("SELECT Date, DayNo, MonthNo, YearNo, Description, SumTrades, "
                                     "IdNoAccount, Tags FROM Days ORDER BY IdNoDays");

// Nineteen names and a trailing comma: split on commas this gives 20 fields, the number that the
// too-many-fields message quotes.
const QByteArray kHeader =
    "Trade number,Instrument,Account,Strategy,Market pos.,Qty,Entry price,Exit price,Entry "
    "time,Exit time,Entry name,Exit name,Profit,Cum. net profit,Commission,MAE,MFE,ETD,Bars,";
// One long NQ contract from 21500.25 to 21510.75: 10.5 points, or 42 ticks of 0.25, with a profit
// of $210.00 and a commission of $4.12, filed as 205.88 net.
const QByteArray kGoodRow = "1,NQ 03-25,Sim101,,Long,1,21500.25,21510.75,01/28/2025 09:31:05,01/28/2025 "
                            "09:40:12,Entry,Exit,$210.00,$210.00,$4.12,$25.00,$250.00,$40.00,3,";

// A data row with the given fields put in place (1-based field numbers).
QByteArray row(const QList<QPair<int, QByteArray>> &changes, char delimiter = ',')
{
    // Splitting on commas means a replacement that itself holds a comma, such as $1,250.00,
    // becomes two fields once joined with ','. Joined with ';', the row reads as one line of a
    // semicolon export.
    QList<QByteArray> fields = kGoodRow.split(',');
    for (const auto &change : changes)
        fields[change.first - 1] = change.second;
    return fields.join(delimiter);
}

} // namespace

class Nt8ImportTest : public ImportTestCase
{
    Q_OBJECT

private slots:
    void importsUsExport()
    {
        TestJournal journal;
        QVERIFY(journal.isValid());
        RecordingReporter reporter;
        // Account "4" is selected, so every day created carries IdNoAccount 4.
        const ImportResult result =
            importNT8(journal.database(), {"4"}, fixture("nt8_us.csv"), "MM/DD/YYYY", reporter);
        QCOMPARE(result.outcome, ImportOutcome::Completed);
        QCOMPARE(result.counts.tradesFiled, 5);
        QCOMPARE(reporter.messages.size(), 1);
        QCOMPARE(reporter.textsOf("information"),
                 QStringList{"Import complete\nTrades filed: 5, days created: 3, duplicates skipped: 0, rows "
                             "skipped with a warning: 0\nResults are net of fees."});

        // Quantity and commission are stored; no exit price. 75.30 to 75.32 is 2 ticks of 0.01.
        QCOMPARE(importedTrades(journal), (QStringList{
                                              "2025-01-28|NQ|21500.25|NULL|1|205.88|42|1|4.12",
                                              "2025-01-28|NQ|21500.25|NULL|1|-214.12|-42|0|4.12",
                                              "2025-02-03|CL|75.3|NULL|2|35|2|1|5",
                                              "2024-12-31|MYM|39500|NULL|3|13.44|10|1|1.56",
                                              "2025-01-28|ES|6010.25|NULL|10|1104.4|9|1|20.6",
                                          }));
        // Days come in file order. The sum of 1096.16 on 28 January is 205.88 - 214.12 + 1104.4,
        // the three trades of that day.
        QCOMPARE(journal.rows(kDays), (QStringList{
                                          "2025-01-28|28|1|2025|Tuesday, January 28, 2025|1096.16|4|NULL",
                                          "2025-02-03|3|2|2025|Monday, February 3, 2025|35|4|NULL",
                                          "2024-12-31|31|12|2024|Tuesday, December 31, 2024|13.44|4|NULL",
                                      }));
        // One step per data row, then the maximum (the number of lines, header included).
        QCOMPARE(reporter.maximum, 6);
        // 0 before the first row, 1 to 5 for the data rows, then 6 twice.
        QCOMPARE(reporter.progress, (QList<int>{0, 1, 2, 3, 4, 5, 6, 6}));
    }

    void importsCommaDecimalExport()
    {
        // The default locale decides the language of each day's description, here German day and
        // month names.
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        TestJournal journal;
        RecordingReporter reporter;
        // An empty selection files under account 0, the same as "0" in accountId_data.
        const ImportResult result =
            importNT8(journal.database(), {}, fixture("nt8_eu.csv"), "DD.MM.YYYY", reporter);
        QCOMPARE(result.outcome, ImportOutcome::Completed);
        QCOMPARE(importedTrades(journal), (QStringList{
                                              "2025-02-27|NQ|21500.25|NULL|1|200|42|1|4.12",
                                              "2025-02-27|NQ|21510.75|NULL|1|-204.12|-40|0|4.12",
                                              "2025-09-02|ES|6010.25|NULL|10|1104.4|9|1|20.6",
                                          }));
        // -4.12 on 27 February is the pair 200 - 204.12.
        QCOMPARE(journal.rows(kDays), (QStringList{
                                          "2025-02-27|27|2|2025|Donnerstag, Februar 27, 2025|-4.12|0|NULL",
                                          "2025-09-02|2|9|2025|Dienstag, September 2, 2025|1104.4|0|NULL",
                                      }));
    }

    void importsUtf16File()
    {
        TestJournal journal;
        RecordingReporter reporter;
        const ImportResult result =
            importNT8(journal.database(), {"0"}, fixture("nt8_us_utf16.csv"), "MM/DD/YYYY", reporter);
        QCOMPARE(result.outcome, ImportOutcome::Completed);
        QCOMPARE(journal.value("SELECT COUNT(*) FROM Trades").toInt(), 3);
        // +210 and -210, each net of $4.12
        QCOMPARE(journal.value("SELECT SumTrades FROM Days WHERE Date = '2025-01-28'").toDouble(), -8.24);
    }

    void stops_data()
    {
        // tradesKept is how many rows stay filed after the stop; it also fixes the expected day
        // total.
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("tradesKept");

        const QByteArray good = kHeader + "\r\n" + kGoodRow + "\r\n";
        QTest::newRow("header only") << kHeader + "\r\n"
                                     << "MM/DD/YYYY"
                                     << "CSV file is empty or has no data!" << 0;
        QTest::newRow("no export") << QByteArray("Trades\nx\n") << "MM/DD/YYYY"
                                   << "This file is not an export the journal reads. It begins with: Trades"
                                   << 0;
        // With a semicolon header the comma row does not match, and rows are counted from the
        // first data row as row 1.
        QTest::newRow("semicolon header, comma rows")
            << QByteArray(kHeader).replace(',', ';') + "\n" + kGoodRow << "MM/DD/YYYY"
            << "Invalid CSV line at row 1: " + QString::fromLatin1(kGoodRow) << 0;
        // An unquoted $1,250.00 adds a field; only that row is dropped, after the good first row
        // was filed.
        QTest::newRow("more fields than the header")
            << good + row({{13, "$1,250.00"}}) << "MM/DD/YYYY"
            << "Row 2 has 21 fields, more than the 20 of the header: money with thousands separators must be "
               "quoted (\"$1,250.00\"). Nothing of this row was filed."
            << 1;
        QTest::newRow("too few fields") << good + "1,NQ 03-25,Sim101,,Long"
                                        << "MM/DD/YYYY"
                                        << "Invalid CSV line at row 2: 1,NQ 03-25,Sim101,,Long" << 1;
        // A date that fits no format stops the import before anything is filed.
        QTest::newRow("date in other format") << good + row({{9, "28.01.2025 09:31:05"}}) << "MM/DD/YYYY"
                                              << "Invalid date format at row 2: 28.01.2025" << 0;
        // A two-digit year fits no accepted format either; like any date error, it leaves
        // tradesKept at 0 even though row 1 is good.
        QTest::newRow("two-digit year") << good + row({{9, "1/28/25 9:31:05 AM"}}) << "MM/DD/YYYY"
                                        << "Invalid date format at row 2: 1/28/25" << 0;
        // Row 2's bad entry price would stop the import, yet the message names row 3's date: the
        // dates of the whole file are checked before any row is filed.
        QTest::newRow("date after a stop")
            << good + row({{7, "x"}}) + "\r\n" + row({{9, "x"}}) << "MM/DD/YYYY"
            << "Invalid date format at row 3: x" << 0;
        // Prices without decimals, a quoted $1,125 and a $1 fee: no field shows the decimal
        // separator, so the row cannot be read.
        QTest::newRow("no separator shown")
            << good + row({{7, "39500"}, {8, "39510"}, {13, "\"$1,125\""}, {15, "$1"}}) << "MM/DD/YYYY"
            << "Could not locate decimal separator in row 2: 39500" << 1;
        QTest::newRow("entry price") << good + row({{7, "21500.2x"}}) << "MM/DD/YYYY"
                                     << "Invalid price format at row 2: 21500.2x" << 1;
        QTest::newRow("exit price") << good + row({{8, "21.510.75"}}) << "MM/DD/YYYY"
                                    << "Invalid price format at row 2: 21.510.75" << 1;
        QTest::newRow("profit") << good + row({{13, "$2.10.00"}}) << "MM/DD/YYYY"
                                << "Invalid profit format at row 2: $2.10.00" << 1;
        QTest::newRow("fees") << good + row({{15, "n/a"}}) << "MM/DD/YYYY"
                              << "Invalid fees format at row 2: n/a" << 1;
        // A leading space together with a fraction fails as an integer quantity.
        QTest::newRow("quantity") << good + row({{6, " 1.5"}}) << "MM/DD/YYYY"
                                  << "Invalid integer in Qty field at row 2:  1.5" << 1;
        // ZERO is the market that stops() inserts with TickSize 0; the instrument's first word
        // names the market.
        QTest::newRow("zero tick size") << good + row({{2, "ZERO 03-25"}}) << "MM/DD/YYYY"
                                        << "Tick value is zero for market: ZERO" << 1;
        // Two good rows come before the stop on row 3, so both stay filed.
        QTest::newRow("third row") << good + kGoodRow + "\r\n" + row({{8, "x"}}) << "MM/DD/YYYY"
                                   << "Invalid price format at row 3: x" << 2;
    }
    void stops()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, format);
        QFETCH(QString, message);
        QFETCH(int, tradesKept);
        TestJournal journal;
        // This market is added for every row of the table but is used only by the zero tick size
        // case.
        journal.exec(
            "INSERT INTO Markets (MarketName, TickValue, TickSize, TickId) VALUES ('Zero', 1, 0, 'ZERO')");
        RecordingReporter reporter;
        const ImportResult result =
            importNT8(journal.database(), {"0"}, journal.writeFile("nt8.csv", content), format, reporter);
        // Each case stops with exactly one warning carrying its message.
        QCOMPARE(result.outcome, ImportOutcome::Stopped);
        QCOMPARE(reporter.messages.size(), 1);
        QCOMPARE(reporter.textsOf("warning"), QStringList{message});
        // The rows before the stop stay, committed: another connection sees them.
        JournalDatabase other(journal.filePath());
        QString error;
        QVERIFY(other.open(&error));
        QSqlQuery query(other.connection());
        QVERIFY(query.exec("SELECT COUNT(*), COALESCE(SUM(SumTotal), 0) FROM Trades") && query.next());
        QCOMPARE(query.value(0).toInt(), tradesKept);
        // The file's Profit is the price move: each trade kept is filed net of its $4.12 commission.
        QCOMPARE(journal.value("SELECT COALESCE(SUM(SumTrades), 0) FROM Days").toDouble(),
                 205.88 * tradesKept);
    }

    void missingMarket_data()
    {
        QTest::addColumn<bool>("answer");
        QTest::addColumn<QStringList>("trades");
        // After OK, the later FOO and BAR rows are filed without a second question, each with 0
        // ticks. After Cancel, only the NQ row before the question stays.
        QTest::newRow("OK") << true << QStringList{"NQ|42", "FOO|0", "FOO|0", "BAR|0"};
        QTest::newRow("Cancel") << false << QStringList{"NQ|42"};
    }
    void missingMarket()
    {
        QFETCH(bool, answer);
        QFETCH(QStringList, trades);
        TestJournal journal;
        const QByteArray content = kHeader + "\n" + kGoodRow + "\n" + row({{2, "FOO 03-25"}}) + "\n" +
                                   row({{2, "FOO 03-25"}}) + "\n" + row({{2, "BAR 06-25"}}) + "\n";
        RecordingReporter reporter;
        reporter.answers = {answer};
        int tradesSeenAtQuestion = -1;
        // Runs while the question is open; the count taken through a second connection must be 0
        // even though the NQ row before FOO was already read.
        reporter.onQuestion = [&] {
            // Nothing reaches the file before the import ends: a crash now leaves the journal as it was.
            JournalDatabase other(journal.filePath());
            QString error;
            if (other.open(&error)) {
                QSqlQuery query(other.connection());
                if (query.exec("SELECT COUNT(*) FROM Trades") && query.next())
                    tradesSeenAtQuestion = query.value(0).toInt();
            }
        };
        const ImportResult result = importNT8(journal.database(), {"0"},
                                              journal.writeFile("nt8.csv", content), "MM/DD/YYYY", reporter);
        QCOMPARE(result.outcome, answer ? ImportOutcome::Completed : ImportOutcome::Cancelled);
        // Only one question is asked, for the first unknown market.
        QCOMPARE(reporter.textsOf("okcancel"),
                 QStringList{"FOO was not found. Number of ticks cannot be calculated\r\n"
                             "Do you want to continue import?"});
        QCOMPARE(reporter.textsOf("information").size(), answer ? 1 : 0);
        QCOMPARE(tradesSeenAtQuestion, 0);
        QCOMPARE(journal.rows("SELECT Market, TicksScalp FROM Trades ORDER BY IdNoTrade"), trades);
        // Progress reaches 5, the line count, whether the import completes or is cancelled.
        QCOMPARE(reporter.progress.last(), 5);
    }

    void secondImportOfTheSameFile_data()
    {
        QTest::addColumn<YesNoCancel>("choice");
        QTest::addColumn<ImportOutcome>("outcome");
        QTest::addColumn<int>("trades");
        QTest::addColumn<QStringList>("days");
        // The day Mine keeps its description and tags; 1196.16 is its 100 plus the file's 1096.16
        // for that day. Answering No files all five trades again and doubles each sum: 2292.32, 70
        // and 26.88.
        const QStringList once{"2025-01-28|Mine|1196.16|A+", "2025-02-03|Monday, February 3, 2025|35|NULL",
                               "2024-12-31|Tuesday, December 31, 2024|13.44|NULL"};
        QTest::newRow("Yes skips them") << YesNoCancel::Yes << ImportOutcome::Completed << 5 << once;
        QTest::newRow("No files them all")
            << YesNoCancel::No << ImportOutcome::Completed << 10
            << QStringList{"2025-01-28|Mine|2292.32|A+", "2025-02-03|Monday, February 3, 2025|70|NULL",
                           "2024-12-31|Tuesday, December 31, 2024|26.88|NULL"};
        // Cancel leaves the first import's five trades and adds nothing.
        QTest::newRow("Cancel files nothing") << YesNoCancel::Cancel << ImportOutcome::Cancelled << 5 << once;
    }
    void secondImportOfTheSameFile()
    {
        QFETCH(YesNoCancel, choice);
        QFETCH(ImportOutcome, outcome);
        QFETCH(int, trades);
        QFETCH(QStringList, days);
        TestJournal journal;
        journal.exec(
            "INSERT INTO Days (Date, DayNo, MonthNo, YearNo, Description, SumTrades, IdNoAccount, Tags)"
            " VALUES ('2025-01-28', 28, 1, 2025, 'Mine', 100, 0, 'A+')");
        RecordingReporter first;
        // The selection {"0", "3"} files under 0, its first entry; only two days are created
        // because 28 January already exists.
        QVERIFY(importNT8(journal.database(), {"0", "3"}, fixture("nt8_us.csv"), "MM/DD/YYYY", first)
                    .completed());
        QVERIFY(first.textsOf("yesnocancel").isEmpty());
        QCOMPARE(first.textsOf("information"),
                 QStringList{"Import complete\nTrades filed: 5, days created: 2, duplicates skipped: 0, rows "
                             "skipped with a warning: 0\nResults are net of fees."});

        RecordingReporter second;
        second.choices = {choice};
        const ImportResult result =
            importNT8(journal.database(), {"0"}, fixture("nt8_us.csv"), "MM/DD/YYYY", second);
        QCOMPARE(result.outcome, outcome);
        // All five trades match, so the question comes once and carries both counts.
        QCOMPARE(second.textsOf("yesnocancel"),
                 QStringList{"5 of the 5 trades in this file are already in the journal. Skip them?"});
        // Only Yes counts skipped duplicates: No files them again, and Cancel ends the import.
        QCOMPARE(result.counts.duplicatesSkipped, choice == YesNoCancel::Yes ? 5 : 0);
        QCOMPARE(journal.value("SELECT COUNT(*) FROM Trades").toInt(), trades);
        QCOMPARE(journal.rows("SELECT Date, Description, SumTrades, Tags FROM Days ORDER BY IdNoDays"), days);
    }

    void identicalTradesOfOneFile()
    {
        TestJournal journal;
        const QString file = journal.writeFile("nt8.csv", kHeader + "\n" + kGoodRow + "\n" + kGoodRow + "\n");
        RecordingReporter first;
        // Two identical rows in one file are two trades, and no question is asked.
        QVERIFY(importNT8(journal.database(), {}, file, "MM/DD/YYYY", first).completed());
        QVERIFY(first.textsOf("yesnocancel").isEmpty());
        QCOMPARE(journal.value("SELECT COUNT(*) FROM Trades").toInt(), 2);

        // Each stored trade stands for one row of the file.
        journal.exec("DELETE FROM Trades WHERE IdNoTrade = (SELECT MIN(IdNoTrade) FROM Trades)");
        RecordingReporter second;
        second.choices = {YesNoCancel::Yes};
        QVERIFY(importNT8(journal.database(), {}, file, "MM/DD/YYYY", second).completed());
        // After one copy is deleted, one of the two rows still matches; Yes skips that row and
        // files the other, so the count stays at 2.
        QCOMPARE(second.textsOf("yesnocancel"),
                 QStringList{"1 of the 2 trades in this file are already in the journal. Skip them?"});
        QCOMPARE(journal.value("SELECT COUNT(*) FROM Trades").toInt(), 2);
    }

    // A trade is known by what it is, not by what the journal computed of it: a new cost, an edited
    // result or tick count leaves it a duplicate.
    void duplicateSurvivesChangesToItsFigures_data()
    {
        QTest::addColumn<QString>("change");
        QTest::newRow("cost of the market") << "UPDATE Markets SET Cost = 4.5 WHERE TickId = 'NQ'";
        QTest::newRow("result and fees") << "UPDATE Trades SET SumTotal = 1, SumFees = 9";
        QTest::newRow("ticks") << "UPDATE Trades SET TicksScalp = 41";
    }
    void duplicateSurvivesChangesToItsFigures()
    {
        QFETCH(QString, change);
        TestJournal journal;
        const QString file = journal.writeFile("nt8.csv", kHeader + "\n" + kGoodRow + "\n");
        RecordingReporter reporter;
        QVERIFY(importNT8(journal.database(), {}, file, "MM/DD/YYYY", reporter).completed());
        journal.exec(change);
        reporter.choices = {YesNoCancel::Yes};
        QVERIFY(importNT8(journal.database(), {}, file, "MM/DD/YYYY", reporter).completed());
        QCOMPARE(reporter.textsOf("yesnocancel"),
                 QStringList{"1 of the 1 trades in this file are already in the journal. Skip them?"});
        QCOMPARE(journal.value("SELECT COUNT(*) FROM Trades").toInt(), 1);
        // The key holds the account, day, market, side, contracts and both prices, with the prices
        // multiplied by one million: 21500.25 becomes 21500250000.
        QCOMPARE(journal.rows("SELECT Source, SourceKey FROM ImportedTrades"),
                 QStringList{"nt8|Sim101|2025-01-28|NQ|L|1|21500250000|21510750000"});
    }

    // Any fact of the trade that differs makes it another trade.
    void anotherFactAnotherTrade_data()
    {
        QTest::addColumn<QByteArray>("second");
        QTest::newRow("account") << row({{3, "Sim102"}});
        QTest::newRow("day") << row({{9, "01/29/2025 09:31:05"}});
        QTest::newRow("market") << row({{2, "MNQ 03-25"}});
        QTest::newRow("direction") << row({{5, "Short"}});
        QTest::newRow("quantity") << row({{6, "2"}});
        QTest::newRow("entry price") << row({{7, "21500.5"}});
        QTest::newRow("exit price") << row({{8, "21510.5"}});
    }
    // Each second file differs from kGoodRow in one field, so no question is asked and both trades
    // are filed.
    void anotherFactAnotherTrade()
    {
        QFETCH(QByteArray, second);
        TestJournal journal;
        RecordingReporter reporter;
        QVERIFY(importNT8(journal.database(), {},
                          journal.writeFile("a.csv", kHeader + "\n" + kGoodRow + "\n"), "MM/DD/YYYY",
                          reporter)
                    .completed());
        QVERIFY(importNT8(journal.database(), {}, journal.writeFile("b.csv", kHeader + "\n" + second + "\n"),
                          "MM/DD/YYYY", reporter)
                    .completed());
        QVERIFY(reporter.textsOf("yesnocancel").isEmpty());
        QCOMPARE(journal.value("SELECT COUNT(*) FROM Trades").toInt(), 2);
    }

    // Trades filed before the journal kept source keys (or by hand) are known by their day, market,
    // side, contracts and entry price.
    void tradesWithoutAKeyAreKnownByTheirFacts()
    {
        TestJournal journal;
        // A day and a trade entered directly, with no ImportedTrades key, that match kGoodRow's
        // day, market, long side, single contract and 21500.25 entry.
        journal.exec("INSERT INTO Days (Date, DayNo, MonthNo, YearNo, SumTrades, IdNoAccount)"
                     " VALUES ('2025-01-28', 28, 1, 2025, 210, 0)");
        journal.exec("INSERT INTO Trades (IdNoDays, Market, PriceEntry, ContScalp, SumTotal, LongOrShort)"
                     " VALUES (1, 'NQ', 21500.25, 1, 210, 1)");
        RecordingReporter reporter;
        reporter.choices = {YesNoCancel::Yes};
        QVERIFY(importNT8(journal.database(), {},
                          journal.writeFile("a.csv", kHeader + "\n" + kGoodRow + "\n"), "MM/DD/YYYY",
                          reporter)
                    .completed());
        // The question is asked, and Yes keeps the single trade.
        QCOMPARE(reporter.textsOf("yesnocancel").size(), 1);
        QCOMPARE(journal.value("SELECT COUNT(*) FROM Trades").toInt(), 1);
    }

    void datesMustFitTheChosenFormat_data()
    {
        QTest::addColumn<QStringList>("dates");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("message");
        // These two dates read only month-first, so the chosen day-first format is refused.
        QTest::newRow("US file, default format")
            << QStringList{"10/12/2026", "10/13/2026"} << "DD.MM.YYYY"
            << "The dates of this file read as MM/DD/YYYY, not as DD.MM.YYYY";
        // Read day-first, 10/12 would be 10 December; 10/13 proves the file month-first.
        QTest::newRow("US file, day-first slashes")
            << QStringList{"10/12/2026", "10/13/2026"} << "DD/MM/YYYY"
            << "The dates of this file read as MM/DD/YYYY, not as DD/MM/YYYY";
        QTest::newRow("Spanish file") << QStringList{"2/9/2025", "15/9/2025"} << "MM/DD/YYYY"
                                      << "The dates of this file read as DD/MM/YYYY, not as MM/DD/YYYY";
        // 10/12 alone reads either way, so the message offers both orders.
        QTest::newRow("either order") << QStringList{"10/12/2026"} << "DD.MM.YYYY"
                                      << "The dates of this file read as DD/MM/YYYY or MM/DD/YYYY, not as "
                                         "DD.MM.YYYY";
        // A format name the importer does not know is still quoted as chosen, next to the format
        // the dates fit.
        QTest::newRow("a format of its own") << QStringList{"2026-10-12"} << "my own"
                                             << "The dates of this file read as YYYY-MM-DD, not as my own";
    }
    void datesMustFitTheChosenFormat()
    {
        QFETCH(QStringList, dates);
        QFETCH(QString, format);
        QFETCH(QString, message);
        TestJournal journal;
        QByteArray content = kHeader + "\n";
        for (const QString &date : dates)
            content += row({{9, date.toLatin1() + " 09:31:05"}}) + "\n";
        RecordingReporter reporter;
        const ImportResult result =
            importNT8(journal.database(), {}, journal.writeFile("nt8.csv", content), format, reporter);
        // A mismatch stops the import before anything is filed: no days and no trades.
        QCOMPARE(result.outcome, ImportOutcome::Stopped);
        QCOMPARE(reporter.textsOf("warning"), QStringList{message});
        QCOMPARE(journal.value("SELECT COUNT(*) FROM Days").toInt(), 0);
        QCOMPARE(journal.value("SELECT COUNT(*) FROM Trades").toInt(), 0);
    }

    void dayFirstFileFilesItsDays()
    {
        TestJournal journal;
        const QByteArray content =
            kHeader + "\n" + row({{9, "2/9/2025 09:31:05"}}) + "\n" + row({{9, "15/9/2025 09:31:05"}}) + "\n";
        const QString file = journal.writeFile("nt8.csv", content);
        // 15 cannot be a month, so only day-first fits; 2/9 is then read as 2 September.
        QCOMPARE(nt8DateFormatsOfFile(file), QStringList{"DD/MM/YYYY"});
        RecordingReporter reporter;
        QVERIFY(importNT8(journal.database(), {}, file, "DD/MM/YYYY", reporter).completed());
        QCOMPARE(journal.rows("SELECT Date FROM Days ORDER BY Date"),
                 (QStringList{"2025-09-02", "2025-09-15"}));
    }

    void wholePointMarketsWithLargeProfits_data()
    {
        QTest::addColumn<QByteArray>("content");
        const QByteArray header = kHeader + "\n";
        // Three spellings of a 1250 profit and a 4 fee on YM, priced in whole points from 39500 to
        // 39525; each is read as the same trade of 25 ticks.
        QTest::newRow("dollar grouping")
            << header + row({{2, "YM 03-25"}, {7, "39500"}, {8, "39525"}, {13, "\"$1,250.00\""}, {15, "$4"}});
        // The header is turned to semicolons, and the money is written with a dot for thousands
        // and a comma for decimals.
        QTest::newRow("comma decimals")
            << QByteArray(header).replace(',', ';') +
                   row({{2, "YM 03-25"}, {7, "39500"}, {8, "39525"}, {13, "1.250,00 $"}, {15, "4,00 $"}},
                       ';');
        QTest::newRow("whole money")
            << header + row({{2, "YM 03-25"}, {7, "39500"}, {8, "39525"}, {13, "1250"}, {15, "4"}});
    }
    void wholePointMarketsWithLargeProfits()
    {
        QFETCH(QByteArray, content);
        TestJournal journal;
        RecordingReporter reporter;
        const ImportResult result =
            importNT8(journal.database(), {}, journal.writeFile("nt8.csv", content), "MM/DD/YYYY", reporter);
        QCOMPARE(result.outcome, ImportOutcome::Completed);
        QCOMPARE(importedTrades(journal), QStringList{"2025-01-28|YM|39500|NULL|1|1250|25|1|4"});
    }

    void daysAreKeptApartByAccount()
    {
        TestJournal journal;
        RecordingReporter reporter;
        QVERIFY(
            importNT8(journal.database(), {"1"}, fixture("nt8_us.csv"), "MM/DD/YYYY", reporter).completed());
        QVERIFY(
            importNT8(journal.database(), {"2"}, fixture("nt8_us.csv"), "MM/DD/YYYY", reporter).completed());
        // Each import creates its own three days under its account, even though the dates are the
        // same.
        QCOMPARE(journal.rows("SELECT IdNoAccount, COUNT(*) FROM Days GROUP BY IdNoAccount"),
                 (QStringList{"1|3", "2|3"}));
    }

    void unreadableFileFails()
    {
        TestJournal journal;
        RecordingReporter reporter;
        const ImportResult result =
            importNT8(journal.database(), {"0"}, journal.folder() + "/missing.csv", "MM/DD/YYYY", reporter);
        // An unreadable file fails with its name in result.error and nothing shown through the
        // reporter.
        QCOMPARE(result.outcome, ImportOutcome::Failed);
        QVERIFY(result.error.contains("missing.csv"));
        QVERIFY(reporter.messages.isEmpty());
    }

    void accountId_data()
    {
        QTest::addColumn<QStringList>("selection");
        QTest::addColumn<qint64>("account");
        // An empty selection and "0" both give 0; otherwise the first entry is taken, even when
        // "0" follows it.
        QTest::newRow("empty") << QStringList{} << qint64(0);
        QTest::newRow("all") << QStringList{"0"} << qint64(0);
        QTest::newRow("single") << QStringList{"4"} << qint64(4);
        QTest::newRow("first of several") << QStringList{"7", "0"} << qint64(7);
    }
    void accountId()
    {
        QFETCH(QStringList, selection);
        QFETCH(qint64, account);
        QCOMPARE(importAccountId(selection), account);
    }
};

QTEST_GUILESS_MAIN(Nt8ImportTest)
#include "tst_nt8_import.moc"
