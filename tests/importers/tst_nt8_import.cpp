#include "import_test_support.h"

#include "core/clock.h"
#include "importers/trade_importers.h"

#include <QLocale>
#include <QTest>

using namespace tj;
using namespace tj::test;

namespace {

const QString kTrades = QStringLiteral(
    "SELECT d.Date, t.Market, t.PriceEntry, t.PriceTargetScalp, t.ContScalp, t.SumTotal, t.TicksScalp,"
    " t.LongOrShort, t.SumFees FROM Trades t JOIN Days d ON d.IdNoDays = t.IdNoDays ORDER BY t.IdNoTrade");
const QString kDays = QStringLiteral("SELECT Date, DayNo, MonthNo, YearNo, Description, SumTrades, "
                                     "IdNoAccount, Tags FROM Days ORDER BY IdNoDays");

const QByteArray kHeader =
    "Trade number,Instrument,Account,Strategy,Market pos.,Qty,Entry price,Exit price,Entry "
    "time,Exit time,Entry name,Exit name,Profit,Cum. net profit,Commission,MAE,MFE,ETD,Bars,";
const QByteArray kGoodRow = "1,NQ 03-25,Sim101,,Long,1,21500.25,21510.75,01/28/2025 09:31:05,01/28/2025 "
                            "09:40:12,Entry,Exit,$210.00,$210.00,$4.12,$25.00,$250.00,$40.00,3,";

// A data row with the given fields put in place (1-based field numbers).
QByteArray row(const QList<QPair<int, QByteArray>> &changes)
{
    QList<QByteArray> fields = kGoodRow.split(',');
    for (const auto &change : changes)
        fields[change.first - 1] = change.second;
    return fields.join(',');
}

} // namespace

class Nt8ImportTest : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        Clock::setToday(QDate(2025, 6, 1));
    }
    void cleanup()
    {
        QLocale::setDefault(QLocale::system());
        Clock::setToday(QDate());
    }

    void importsUsExport()
    {
        TestJournal journal;
        QVERIFY(journal.isValid());
        RecordingReporter reporter;
        const ImportResult result =
            importNT8(journal.database(), {"4"}, fixture("nt8_us.csv"), "MM/DD/YYYY", reporter);
        QCOMPARE(result.outcome, ImportOutcome::Completed);
        QCOMPARE(result.tradesImported, 5);
        QCOMPARE(reporter.messages.size(), 1);
        QCOMPARE(reporter.textsOf("information"), QStringList{"Import complete"});

        // Quantity and fees are checked but not stored; no exit price or contracts either.
        QCOMPARE(journal.rows(kTrades), (QStringList{
                                            "2025-01-28|NQ|21500.25|NULL|NULL|210|42|1|NULL",
                                            "2025-01-28|NQ|21500.25|NULL|NULL|-210|-42|0|NULL",
                                            "2025-02-03|CL|75.3|NULL|NULL|40|1|1|NULL",
                                            "2024-12-31|MYM|39500|NULL|NULL|15|10|1|NULL",
                                            "2025-01-28|ES|6010.25|NULL|NULL|1125|9|1|NULL",
                                        }));
        QCOMPARE(journal.rows(kDays), (QStringList{
                                          "2025-01-28|28|1|2025|Tuesday, January 28, 2025|1125|4|NULL",
                                          "2025-02-03|3|2|2025|Monday, February 3, 2025|40|4|NULL",
                                          "2024-12-31|31|12|2024|Tuesday, December 31, 2024|15|4|NULL",
                                      }));
        // One step per data row, then the maximum (the number of lines, header included).
        QCOMPARE(reporter.maximum, 6);
        QCOMPARE(reporter.progress, (QList<int>{0, 1, 2, 3, 4, 5, 6}));
    }

    void importsCommaDecimalExport()
    {
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        TestJournal journal;
        RecordingReporter reporter;
        const ImportResult result =
            importNT8(journal.database(), {}, fixture("nt8_eu.csv"), "DD.MM.YYYY", reporter);
        QCOMPARE(result.outcome, ImportOutcome::Completed);
        QCOMPARE(journal.rows(kTrades), (QStringList{
                                            "2025-02-27|NQ|21500.25|NULL|NULL|200|42|1|NULL",
                                            "2025-02-27|NQ|21510.75|NULL|NULL|-200|-40|0|NULL",
                                            "2025-09-02|ES|6010.25|NULL|NULL|1125|9|1|NULL",
                                        }));
        QCOMPARE(journal.rows(kDays), (QStringList{
                                          "2025-02-27|27|2|2025|Donnerstag, Februar 27, 2025|0|0|NULL",
                                          "2025-09-02|2|9|2025|Dienstag, September 2, 2025|1125|0|NULL",
                                      }));
    }

    void importsUtf16File()
    {
        TestJournal journal;
        RecordingReporter reporter;
        const ImportResult result =
            importNT8(journal.database(), {"0"}, fixture("nt8_us_utf16.csv"), "MM/DD/YYYY", reporter);
        QCOMPARE(result.outcome, ImportOutcome::Completed);
        QCOMPARE(journal.scalar("SELECT COUNT(*) FROM Trades").toInt(), 3);
        QCOMPARE(journal.scalar("SELECT SumTrades FROM Days WHERE Date = '2025-01-28'").toDouble(), 0.0);
    }

    void stops_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("tradesKept");

        const QByteArray good = kHeader + "\r\n" + kGoodRow + "\r\n";
        QTest::newRow("header only") << kHeader + "\r\n"
                                     << "MM/DD/YYYY"
                                     << "CSV file is empty or has no data!" << 0;
        QTest::newRow("no delimiter") << QByteArray("Trades\nx\n") << "MM/DD/YYYY"
                                      << "Unknown CSV delimiter!" << 0;
        QTest::newRow("semicolon wins") << QByteArray("a;b,c\n") + kGoodRow << "MM/DD/YYYY"
                                        << "Invalid CSV line at row 1: " + QString::fromLatin1(kGoodRow) << 0;
        QTest::newRow("empty line") << good + "\r\n" + kGoodRow << "MM/DD/YYYY"
                                    << "Invalid CSV line at row 2: " << 1;
        QTest::newRow("too few fields") << good + "1,NQ 03-25,Sim101,,Long"
                                        << "MM/DD/YYYY"
                                        << "Invalid CSV line at row 2: 1,NQ 03-25,Sim101,,Long" << 1;
        QTest::newRow("date in other format") << good + row({{9, "28.01.2025 09:31:05"}}) << "MM/DD/YYYY"
                                              << "Invalid date format at row 2: 28.01.2025" << 1;
        QTest::newRow("two-digit year") << good + row({{9, "1/28/25 9:31:05 AM"}}) << "MM/DD/YYYY"
                                        << "Invalid date format at row 2: 1/28/25" << 1;
        QTest::newRow("no separator anywhere")
            << good + row({{7, "39500"}, {8, "39510"}, {13, "\"$1,125.00\""}}) << "MM/DD/YYYY"
            << "Could not locate decimal separator in row 2: 39500" << 1;
        QTest::newRow("entry price") << good + row({{7, "21500.2x"}}) << "MM/DD/YYYY"
                                     << "Invalid price format at row 2: 21500.2x" << 1;
        QTest::newRow("exit price") << good + row({{8, "21.510.75"}}) << "MM/DD/YYYY"
                                    << "Invalid price format at row 2: 21.510.75" << 1;
        QTest::newRow("profit") << good + row({{13, "$2.10.00"}}) << "MM/DD/YYYY"
                                << "Invalid profit format at row 2: $2.10.00" << 1;
        QTest::newRow("fees") << good + row({{15, "n/a"}}) << "MM/DD/YYYY"
                              << "Invalid fees format at row 2: n/a" << 1;
        QTest::newRow("quantity") << good + row({{6, " 1.5"}}) << "MM/DD/YYYY"
                                  << "Invalid integer in Qty field at row 2:  1.5" << 1;
        QTest::newRow("zero tick size") << good + row({{2, "ZERO 03-25"}}) << "MM/DD/YYYY"
                                        << "Tick value is zero for market: ZERO" << 1;
        QTest::newRow("third row") << good + kGoodRow + "\r\n" + row({{9, "x"}}) << "MM/DD/YYYY"
                                   << "Invalid date format at row 3: x" << 2;
    }
    void stops()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, format);
        QFETCH(QString, message);
        QFETCH(int, tradesKept);
        TestJournal journal;
        journal.exec(
            "INSERT INTO Markets (MarketName, TickValue, TickSize, TickId) VALUES ('Zero', 1, 0, 'ZERO')");
        RecordingReporter reporter;
        const ImportResult result =
            importNT8(journal.database(), {"0"}, journal.writeFile("nt8.csv", content), format, reporter);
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
        QCOMPARE(journal.scalar("SELECT COALESCE(SUM(SumTrades), 0) FROM Days").toDouble(),
                 210.0 * tradesKept);
    }

    void missingMarket_data()
    {
        QTest::addColumn<bool>("answer");
        QTest::addColumn<QStringList>("trades");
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
        QCOMPARE(reporter.textsOf("okcancel"),
                 QStringList{"FOO was not found. Number of ticks cannot be calculated\r\n"
                             "Do you want to continue import?"});
        QCOMPARE(reporter.textsOf("information"), answer ? QStringList{"Import complete"} : QStringList{});
        QCOMPARE(tradesSeenAtQuestion, 0);
        QCOMPARE(journal.rows("SELECT Market, TicksScalp FROM Trades ORDER BY IdNoTrade"), trades);
        QCOMPARE(reporter.progress.last(), 5);
    }

    void secondImportDoublesTradesNotDays()
    {
        TestJournal journal;
        journal.exec(
            "INSERT INTO Days (Date, DayNo, MonthNo, YearNo, Description, SumTrades, IdNoAccount, Tags)"
            " VALUES ('2025-01-28', 28, 1, 2025, 'Mine', 100, 0, 'A+')");
        RecordingReporter reporter;
        for (int i = 0; i < 2; ++i)
            QVERIFY(importNT8(journal.database(), {"0", "3"}, fixture("nt8_us.csv"), "MM/DD/YYYY", reporter)
                        .completed());
        QCOMPARE(journal.scalar("SELECT COUNT(*) FROM Trades").toInt(), 10);
        QCOMPARE(journal.rows("SELECT Date, Description, SumTrades, Tags FROM Days ORDER BY IdNoDays"),
                 (QStringList{"2025-01-28|Mine|2350|A+", "2025-02-03|Monday, February 3, 2025|80|NULL",
                              "2024-12-31|Tuesday, December 31, 2024|30|NULL"}));
    }

    void daysAreKeptApartByAccount()
    {
        TestJournal journal;
        RecordingReporter reporter;
        QVERIFY(
            importNT8(journal.database(), {"1"}, fixture("nt8_us.csv"), "MM/DD/YYYY", reporter).completed());
        QVERIFY(
            importNT8(journal.database(), {"2"}, fixture("nt8_us.csv"), "MM/DD/YYYY", reporter).completed());
        QCOMPARE(journal.rows("SELECT IdNoAccount, COUNT(*) FROM Days GROUP BY IdNoAccount"),
                 (QStringList{"1|3", "2|3"}));
    }

    void unreadableFileFails()
    {
        TestJournal journal;
        RecordingReporter reporter;
        const ImportResult result =
            importNT8(journal.database(), {"0"}, journal.folder() + "/missing.csv", "MM/DD/YYYY", reporter);
        QCOMPARE(result.outcome, ImportOutcome::Failed);
        QVERIFY(result.error.contains("missing.csv"));
        QVERIFY(reporter.messages.isEmpty());
    }

    void accountId_data()
    {
        QTest::addColumn<QStringList>("selection");
        QTest::addColumn<qint64>("account");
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
