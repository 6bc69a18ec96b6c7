/*
 * Checks the demo journal that createDemoJournal writes into a folder for a given last day. One
 * demo is built in a temporary folder before the tests run. Tests read it through TestJournal
 * queries, the account rules repository and the CSV exporters, and one test builds a second demo
 * to compare row by row. The checks cover refusing a non-empty folder, the database's shape and
 * consistency, plausible results, the funded account's rule standing, repeatability, and CSV
 * totals matching the database.
 */
#include "test_journal.h"

#include "demo/demo_journal.h"
#include "rtf/rtf_codec.h"
#include "store/account_rules_repository.h"
#include "store/csv_parse_support.h"
#include "store/day_repository.h"
#include "store/journal_database.h"
#include "store/journal_export.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

#include <algorithm>
#include <cmath>
#include <limits>

using namespace tj;
using namespace tj::test;

namespace {

// A fixed last day keeps the generated journal the same across runs. The date-range check covers
// the six months up to this day.
const QDate kLastDay(2026, 12, 16);

// qFatal stops the whole run when the demo cannot be built, since every later test reads it.
QString demoFolder(const QTemporaryDir &dir, const QString &name)
{
    QString error;
    const QString folder = dir.filePath(name);
    if (!createDemoJournal(folder, kLastDay, &error))
        qFatal("%s", qPrintable(error));
    return folder;
}

} // namespace

class DemoJournalTest : public QObject
{
    Q_OBJECT

private:
    // Holds every demo folder the tests create until the test object is destroyed.
    QTemporaryDir m_dir;
    QString m_demo;

private slots:
    void initTestCase() { m_demo = demoFolder(m_dir, QStringLiteral("demo")); }

    void refusesAFolderThatIsNotEmpty_data()
    {
        QTest::addColumn<bool>("journal");
        QTest::newRow("an existing journal") << true;
        QTest::newRow("other files") << false;
    }

    // Each row uses a fresh folder named by a random UUID, so rows do not collide. The refusal
    // must name the folder with native separators and leave the file list and the journal's bytes
    // unchanged. Without a journal file, both reads give an empty array.
    void refusesAFolderThatIsNotEmpty()
    {
        QFETCH(bool, journal);
        const QString folder = m_dir.filePath(QUuid::createUuid().toString(QUuid::WithoutBraces));
        if (journal) {
            QVERIFY(JournalDatabase::createJournal(folder, nullptr));
        } else {
            QVERIFY(QDir().mkpath(folder));
            QFile notes(QDir(folder).filePath(QStringLiteral("mine.txt")));
            QVERIFY(notes.open(QIODevice::WriteOnly));
            notes.write("keep me");
        }
        const QStringList before = QDir(folder).entryList(QDir::Files);
        const QByteArray journalBefore = [&] {
            QFile file(journalFilePath(folder));
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        }();

        QString error;
        QVERIFY(!createDemoJournal(folder, kLastDay, &error));
        QVERIFY(error.contains(QDir::toNativeSeparators(folder)));
        QCOMPARE(QDir(folder).entryList(QDir::Files), before);
        QFile file(journalFilePath(folder));
        QCOMPARE(file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray(), journalBefore);
    }

    void holdsAHealthyJournalOfTheRightShape()
    {
        TestJournal journal(m_demo);
        QCOMPARE(journal.value(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
        QCOMPARE(journal.rows(
                     QStringLiteral("SELECT Description FROM Accounts WHERE IdNoAccount <> 0 ORDER BY 1")),
                 (QStringList{QStringLiteral("Funded 50K"), QStringLiteral("Simulation")}));
        QCOMPARE(journal.value(QStringLiteral("SELECT COUNT(*) FROM Setups")).toInt(), 4);
        QCOMPARE(journal.value(QStringLiteral("SELECT COUNT(*) FROM Markets WHERE Cost > 0")),
                 journal.value(QStringLiteral("SELECT COUNT(*) FROM Markets")));

        // The day count must lie between 95 and 125, and the actual count is printed on failure.
        const int days = journal.value(QStringLiteral("SELECT COUNT(*) FROM Days")).toInt();
        QVERIFY2(days >= 95 && days <= 125, qPrintable(QString::number(days)));
        // strftime with %w gives 0 for Sunday and 6 for Saturday, so this requires that no demo
        // day falls on a weekend.
        QCOMPARE(
            journal
                .value(QStringLiteral("SELECT COUNT(*) FROM Days WHERE strftime('%w', Date) IN ('0', '6')"))
                .toInt(),
            0);
        QCOMPARE(journal
                     .value(QStringLiteral("SELECT MAX(Date) <= '2026-12-16' AND MIN(Date) >= '2026-06-17'"
                                           " FROM Days"))
                     .toInt(),
                 1);
        // Every day must belong to an account other than 0.
        QCOMPARE(journal
                     .value(QStringLiteral("SELECT COUNT(*) FROM Days WHERE IdNoAccount NOT IN"
                                           " (SELECT IdNoAccount FROM Accounts WHERE IdNoAccount <> 0)"))
                     .toInt(),
                 0);
        // Every day's total is the sum of its trades, and every day has one to six trades.
        QCOMPARE(
            journal
                .value(QStringLiteral("SELECT COUNT(*) FROM Days d WHERE abs(d.SumTrades -"
                                      " (SELECT SUM(SumTotal) FROM Trades t WHERE t.IdNoDays = d.IdNoDays))"
                                      " > 0.001"))
                .toInt(),
            0);
        // Counts the days that have between one and six trades; matching the total day count means
        // no day falls outside that range.
        QCOMPARE(
            journal
                .value(QStringLiteral("SELECT COUNT(*) FROM (SELECT COUNT(*) AS n FROM Days d JOIN Trades t"
                                      " USING (IdNoDays) GROUP BY d.IdNoDays HAVING n BETWEEN 1 AND 6)"))
                .toInt(),
            days);
        QCOMPARE(journal
                     .value(QStringLiteral("SELECT COUNT(*) FROM Trades WHERE Market NOT IN"
                                           " ('ES', 'NQ', 'MES', 'MNQ')"))
                     .toInt(),
                 0);
        // Tags on most days, notes on some, a few charts that are PNG files.
        QVERIFY(journal.value(QStringLiteral("SELECT COUNT(*) FROM Days WHERE Tags <> ''")).toInt() >
                days / 2);
        // A note counts when its first five characters open an RTF document.
        const int notes =
            journal
                .value(QStringLiteral(
                    "SELECT COUNT(*) FROM Days WHERE CAST(substr(Notes, 1, 5) AS TEXT) = '{\\rtf'"))
                .toInt();
        QVERIFY2(notes > 10 && notes < days, qPrintable(QString::number(notes)));
        // Each chart's first eight bytes must match the fixed file signature, and the count must
        // equal all chart rows.
        const int charts = journal
                               .value(QStringLiteral("SELECT COUNT(*) FROM DayCharts WHERE"
                                                     " hex(substr(DayChart, 1, 8)) = '89504E470D0A1A0A'"))
                               .toInt();
        QVERIFY(charts >= 5);
        QCOMPARE(charts, journal.value(QStringLiteral("SELECT COUNT(*) FROM DayCharts")).toInt());
        // The tag files and the day note template must also sit in the demo folder.
        for (const char *file : {"pos.tag", "neu.tag", "neg.tag", "daynotetemplate.rtf"})
            QVERIFY2(QFile::exists(QDir(m_demo).filePath(QString::fromLatin1(file))), file);
    }

    void resultsLookLikeARealTrader()
    {
        TestJournal journal(m_demo);
        // A modest edge: more winners than losers and a positive total, but not every day green.
        const double net = journal.value(QStringLiteral("SELECT SUM(SumTotal) FROM Trades")).toDouble();
        // AVG over a comparison gives the share of winning trades, leaving out trades that net
        // zero.
        const double winRate =
            journal.value(QStringLiteral("SELECT AVG(SumTotal > 0) FROM Trades WHERE SumTotal <> 0"))
                .toDouble();
        QVERIFY2(net > 0, qPrintable(QString::number(net)));
        QVERIFY2(winRate > 0.45 && winRate < 0.65, qPrintable(QString::number(winRate)));

        // Losing streaks and a drawdown of the day curve.
        const QStringList sums = journal.rows(QStringLiteral("SELECT SumTrades FROM Days ORDER BY Date"));
        // Rebuilds the day curve from day sums in date order. A streak counts consecutive losing
        // days, and the peak starts at 0 so that losses from the very start count as drawdown.
        int streak = 0;
        int longestLosing = 0;
        double curve = 0.0;
        double peak = 0.0;
        double drawdown = 0.0;
        for (const QString &text : sums) {
            const double sum = text.toDouble();
            streak = sum < 0 ? streak + 1 : 0;
            longestLosing = std::max(longestLosing, streak);
            curve += sum;
            peak = std::max(peak, curve);
            drawdown = std::max(drawdown, peak - curve);
        }
        QVERIFY2(longestLosing >= 3, qPrintable(QString::number(longestLosing)));
        // The deepest fall must exceed a tenth of the total net.
        QVERIFY2(drawdown > net * 0.1, qPrintable(QString::number(drawdown)));
    }

    // The funded account's rules show what they are for: its worst day breaks the daily limit,
    // and in the rough patch the balance comes within a quarter of the drawdown of the floor
    // without going under it.
    void fundedAccountHasRulesThatShowItsDrawdown()
    {
        TestJournal journal(m_demo);
        QList<AccountRulesReport> accounts;
        QString error;
        // Standings are requested for the account selection 0 as of the last day, and exactly one
        // report, the funded account, must come back.
        QVERIFY2(AccountRulesRepository(journal.database().connection())
                     .selectedStandings({QStringLiteral("0")}, kLastDay, &accounts, &error),
                 qPrintable(error));
        QCOMPARE(accounts.size(), 1);
        const AccountRulesReport &funded = accounts.first();
        QCOMPARE(funded.name, QStringLiteral("Funded 50K"));
        QCOMPARE(funded.rules.startingBalance, std::optional<double>(50000));
        QVERIFY(funded.rules.dailyLossLimit && funded.rules.trailingDrawdown);
        const AccountStanding &s = funded.standing;
        QCOMPARE(s.status, AccountStatus::Failed);
        QCOMPARE(s.failedRule, RuleKind::DailyLoss);
        // closest is the smallest gap between balance and floor along the curve, with a missing
        // floor counting as 0. It must stay above 0 and be at most a quarter of the trailing
        // drawdown in cents.
        Cents closest = std::numeric_limits<Cents>::max();
        for (const RuleBreach &breach : s.breaches)
            QVERIFY(breach.rule != RuleKind::TrailingDrawdown);
        for (const BalancePoint &point : s.curve)
            closest = std::min(closest, point.balance - point.floor.value_or(0));
        QVERIFY2(closest > 0 && closest * 4 <= toCents(*funded.rules.trailingDrawdown),
                 qPrintable(QString::number(closest)));
    }

    // Builds a second demo for the same last day and compares each table row by row. Charts are
    // compared as hex so the binary data is part of the match.
    void sameLastDayGivesTheSameJournal()
    {
        const QString again = demoFolder(m_dir, QStringLiteral("again"));
        TestJournal first(m_demo);
        TestJournal second(again);
        for (const char *sql :
             {"SELECT * FROM Days ORDER BY IdNoDays", "SELECT * FROM Trades ORDER BY IdNoTrade",
              "SELECT IdNoDayChart, IdNoDays, Description, hex(DayChart) FROM DayCharts ORDER BY "
              "IdNoDayChart",
              "SELECT * FROM Accounts ORDER BY IdNoAccount", "SELECT * FROM Markets ORDER BY IdNoMarket",
              "SELECT * FROM Setups ORDER BY rowid"})
            QCOMPARE(second.rows(QString::fromLatin1(sql)), first.rows(QString::fromLatin1(sql)));
    }

    // Exports all days and their trades to CSV, parses the text back, and checks that record
    // counts and column sums agree with the database.
    void exportReadBackGivesTheJournalsFigures()
    {
        TestJournal journal(m_demo);
        DayListFilter all;
        all.range = DisplayRange::All;
        QVector<Day> days;
        QString error;
        QVERIFY(DayRepository(journal.database().connection()).listDays(all, &days, &error));
        QByteArray trades;
        QByteArray dayRows;
        QVERIFY2(exportTradesCsv(journal.database().connection(), days, &trades, &error), qPrintable(error));
        QVERIFY2(exportDaysCsv(journal.database().connection(), days, notesPlainText, &dayRows, &error),
                 qPrintable(error));

        // Finds the column by name in the first record, which is the header, and sums that column
        // over the records after it.
        const auto columnSum = [](const QList<QStringList> &rows, const char *column) {
            const qsizetype at = rows.first().indexOf(QString::fromLatin1(column));
            double sum = 0.0;
            for (qsizetype i = 1; i < rows.size(); ++i)
                sum += rows.at(i).at(at).toDouble();
            return sum;
        };
        const QList<QStringList> tradeRecords = parseCsv(QString::fromUtf8(trades));
        const QList<QStringList> dayRecords = parseCsv(QString::fromUtf8(dayRows));
        QCOMPARE(tradeRecords.size() - 1,
                 journal.value(QStringLiteral("SELECT COUNT(*) FROM Trades")).toInt());
        QCOMPARE(dayRecords.size() - 1, days.size());
        const double net = journal.value(QStringLiteral("SELECT SUM(SumTotal) FROM Trades")).toDouble();
        // Sums are compared in whole cents after rounding, because doubles that went through text
        // can differ in their last bits.
        QCOMPARE(std::round(columnSum(tradeRecords, "SumTotal") * 100), std::round(net * 100));
        QCOMPARE(
            std::round(columnSum(tradeRecords, "SumFees") * 100),
            std::round(journal.value(QStringLiteral("SELECT SUM(SumFees) FROM Trades")).toDouble() * 100));
        QCOMPARE(std::round(columnSum(dayRecords, "SumTrades") * 100), std::round(net * 100));
        // The day export's Trades column must add up to the number of exported trades.
        QCOMPARE(int(columnSum(dayRecords, "Trades")), tradeRecords.size() - 1);
    }
};

QTEST_MAIN(DemoJournalTest)
#include "tst_demo_journal.moc"
