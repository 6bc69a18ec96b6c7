/*
 * Runs the report, export and day-selection functions against journals kept in a temporary folder.
 * initTestCase builds one shared journal with four days on account 7. Every test reads journals
 * through a DaySelection made by selection(), which stops the whole run if parsing fails, and
 * tests that need other contents build their own journals beside the shared one. Reports are
 * captured through Output's string streams and checked figure by figure in JSON, text and CSV. The
 * export tests check the written file, and check that an export whose target is one of the
 * journal's own files is refused and leaves the journal unchanged.
 */
#include "commands/journal_commands.h"
#include "demo/demo_journal.h"
#include "store/day_repository.h"
#include "store/journal_database.h"
#include "store/trade_repository.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>

using namespace tj;

namespace {

// The default selection takes this as its month, so an empty month and year give "March 2026".
const QDate kToday(2026, 3, 18);

// Captures a command's output. The strings are declared before the streams, so they exist when the
// streams are built on them.
struct Output
{
    QString out;
    QString err;
    QTextStream outStream{&out};
    QTextStream errStream{&err};
};

} // namespace

class JournalCommandsTest : public QObject
{
    Q_OBJECT

private:
    // Holds the shared journal and the extra ones that some tests build; it is removed with the
    // test object.
    QTemporaryDir m_dir;

    // The shared journal's folder, filled by initTestCase.
    QString folder() const { return m_dir.filePath(QStringLiteral("journal")); }

    // Builds a selection as the command-line options would, with kToday as today. A parse error
    // stops the whole run with qFatal, because the calling test cannot go on without its
    // selection.
    DaySelection selection(const QString &month, const QString &year = {}, bool all = false,
                           const QStringList &accounts = {}, const QStringList &tags = {})
    {
        QString error;
        const auto parsed = parseDaySelection(month, year, all, accounts, tags, kToday, &error);
        if (!parsed)
            qFatal("%s", qPrintable(error));
        return *parsed;
    }

private slots:
    // Three days of March 2026 on account 7, and one day of February that no March report sees:
    //   Mon 2 March  +100.00 and -40.00 (ES, setup A)  day +60
    //   Tue 3 March  -50.00 (NQ)                        day -50
    //   Wed 4 March  +30.00 and 0.00 (ES)               day +30
    void initTestCase()
    {
        // createJournal builds the empty journal in folder(), which is then opened to be filled.
        QVERIFY(JournalDatabase::createJournal(folder(), nullptr));
        JournalDatabase journal(journalFilePath(folder()));
        QVERIFY(journal.open(nullptr));
        QSqlQuery account(journal.connection());
        QVERIFY(account.exec(
            QStringLiteral("INSERT INTO Accounts (IdNoAccount, Description) VALUES (7, 'Funded')")));
        // Each trade costs 1.5 in fees and uses setup A. updateTotalSum then stores the day's
        // total from its trades.
        const auto addDay = [&](const QDate &date, const QString &tags,
                                const QList<std::pair<double, QString>> &results) {
            Day day{0, date, tags, QString(), 0.0, 7};
            DayRepository days(journal.connection());
            QVERIFY(days.insert(&day, {}, nullptr));
            for (const auto &[total, market] : results) {
                Trade trade;
                trade.idNoDays = day.idNoDays;
                trade.sumTotal = total;
                trade.sumFees = 1.5;
                trade.market = market;
                trade.tradeSetup = QStringLiteral("A");
                QVERIFY(TradeRepository(journal.connection()).insert(&trade, nullptr));
            }
            double sum = 0;
            QVERIFY(days.updateTotalSum(day.idNoDays, &sum, nullptr));
        };
        // 27 February, +500 in ES with no tag: outside every March selection but inside the year
        // and all-days reports.
        addDay(QDate(2026, 2, 27), QString(), {{500.0, QStringLiteral("ES")}});
        addDay(QDate(2026, 3, 2), QStringLiteral("Calm"),
               {{100.0, QStringLiteral("ES")}, {-40.0, QStringLiteral("ES")}});
        addDay(QDate(2026, 3, 3), QStringLiteral("FOMO"), {{-50.0, QStringLiteral("NQ")}});
        addDay(QDate(2026, 3, 4), QStringLiteral("Calm"),
               {{30.0, QStringLiteral("ES")}, {0.0, QStringLiteral("ES")}});
    }

    void daySelectionFromOptions_data()
    {
        QTest::addColumn<QString>("month");
        QTest::addColumn<QString>("year");
        QTest::addColumn<bool>("all");
        QTest::addColumn<QStringList>("accounts");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QString>("title");
        // An empty month and year fall back to kToday's month.
        QTest::newRow("default month") << ""
                                       << "" << false << QStringList() << true << "March 2026";
        QTest::newRow("a month") << "2025-11"
                                 << "" << false << QStringList() << true << "November 2025";
        // Accounts given with a year become the selection's account filter, which is checked
        // below.
        QTest::newRow("a year") << ""
                                << "2025" << false << QStringList{"7", "8"} << true << "2025";
        QTest::newRow("all") << ""
                             << "" << true << QStringList() << true << "All days";
        QTest::newRow("month 13") << "2025-13"
                                  << "" << false << QStringList() << false << "";
        // A month needs its year, so "11" alone is refused, as is the two-digit year below.
        QTest::newRow("month without year") << "11"
                                            << "" << false << QStringList() << false << "";
        QTest::newRow("short year") << ""
                                    << "25" << false << QStringList() << false << "";
        // A month and a year together are two ranges, and they are refused.
        QTest::newRow("two ranges") << "2025-11"
                                    << "2025" << false << QStringList() << false << "";
        // Account ids must be numbers, so "7; DROP" is refused.
        QTest::newRow("account not a number") << ""
                                              << "" << true << QStringList{"7; DROP"} << false << "";
    }

    void daySelectionFromOptions()
    {
        QFETCH(QString, month);
        QFETCH(QString, year);
        QFETCH(bool, all);
        QFETCH(QStringList, accounts);
        QFETCH(bool, valid);
        QFETCH(QString, title);
        QString error;
        const auto parsed = parseDaySelection(month, year, all, accounts, {}, kToday, &error);
        // An invalid selection must come back empty and leave a message in error.
        QCOMPARE(parsed.has_value(), valid);
        if (valid) {
            QCOMPARE(parsed->title, title);
            if (!accounts.isEmpty())
                QCOMPARE(parsed->filter.selectedAccounts, accounts);
        } else {
            QVERIFY(!error.isEmpty());
        }
    }

    void jsonReportGivesTheFiguresOfTheListedDays()
    {
        Output output;
        QCOMPARE(runReport(folder(), selection(QStringLiteral("2026-03")), ReportFormat::Json,
                           output.outStream, output.errStream),
                 kExitOk);
        QJsonParseError parseError;
        const QJsonObject report = QJsonDocument::fromJson(output.out.toUtf8(), &parseError).object();
        QCOMPARE(parseError.error, QJsonParseError::NoError);
        QCOMPARE(report.value("title").toString(), QStringLiteral("March 2026"));
        QCOMPARE(report.value("range").toString(), QStringLiteral("month"));

        const QJsonObject trades = report.value("trades").toObject();
        // March holds five trades: 100, −40, −50, 30 and 0. That makes two winners, two losers and
        // one break-even; net 40, gross profit 130, gross loss −90, expectancy 40 / 5 = 8, fees 5
        // × 1.5 = 7.5 and a win rate of 2 in 5 = 40.
        QCOMPARE(trades.value("trades").toInt(), 5);
        QCOMPARE(trades.value("winners").toInt(), 2);
        QCOMPARE(trades.value("losers").toInt(), 2);
        QCOMPARE(trades.value("breakEvens").toInt(), 1);
        QCOMPARE(trades.value("net").toDouble(), 40.0);
        QCOMPARE(trades.value("grossProfit").toDouble(), 130.0);
        QCOMPARE(trades.value("grossLoss").toDouble(), -90.0);
        QCOMPARE(trades.value("profitFactor").toDouble(), 130.0 / 90.0);
        QCOMPARE(trades.value("expectancy").toDouble(), 8.0);
        QCOMPARE(trades.value("fees").toDouble(), 7.5);
        QCOMPARE(trades.value("winRate").toDouble(), 40.0);

        const QJsonObject days = report.value("days").toObject();
        // The days close at +60, −50 and +30: two winning days, the best of them on 2 March.
        QCOMPARE(days.value("tradingDays").toInt(), 3);
        QCOMPARE(days.value("winningDays").toInt(), 2);
        QCOMPARE(days.value("bestDay").toObject().value("date").toString(), QStringLiteral("2026-03-02"));
        // The running total goes 60, 10, 40. The peak of 60 on 2 March falls to 10 on 3 March, a
        // drawdown of 50 that the close at 40 never makes good.
        const QJsonObject drawdown = days.value("maxDrawdown").toObject();
        QCOMPARE(drawdown.value("amount").toDouble(), 50.0);
        QCOMPARE(drawdown.value("peakDate").toString(), QStringLiteral("2026-03-02"));
        QCOMPARE(drawdown.value("troughDate").toString(), QStringLiteral("2026-03-03"));
        QCOMPARE(drawdown.value("recovered").toBool(), false);

        const QJsonObject breakdowns = report.value("breakdowns").toObject();
        // One row per weekday traded: Monday, Tuesday and Wednesday.
        QCOMPARE(breakdowns.value("weekday").toArray().size(), 3);
        const QJsonArray markets = breakdowns.value("market").toArray();
        // ES nets 100 − 40 + 30 + 0 = 90. NQ has only a loss, so its profit factor is 0.
        QCOMPARE(markets.size(), 2);
        QCOMPARE(markets.at(0).toObject().value("label").toString(), QStringLiteral("ES"));
        QCOMPARE(markets.at(0).toObject().value("net").toDouble(), 90.0);
        QCOMPARE(markets.at(1).toObject().value("profitFactor").toDouble(), 0.0);

        const QJsonArray calendar = report.value("calendar").toArray();
        // A month is broken down by day, one line per trading day.
        QCOMPARE(calendar.size(), 3);
        QCOMPARE(calendar.at(1).toObject(),
                 (QJsonObject{{"period", "2026-03-03"}, {"days", 1}, {"trades", 1}, {"net", -50.0}}));
    }

    void tagAndYearSelectionsAreApplied()
    {
        Output output;
        QCOMPARE(runReport(folder(),
                           selection({}, QStringLiteral("2026"), false, {}, {QStringLiteral("Calm")}),
                           ReportFormat::Json, output.outStream, output.errStream),
                 kExitOk);
        const QJsonObject report = QJsonDocument::fromJson(output.out.toUtf8()).object();
        // Year 2026 with tag Calm keeps 2 and 4 March, 60 + 30 = 90. 27 February has no tag and 3
        // March is FOMO.
        QCOMPARE(report.value("trades").toObject().value("net").toDouble(), 90.0);
        const QJsonArray calendar = report.value("calendar").toArray();
        QCOMPARE(calendar.size(), 1);
        // A year is broken down by month, so both days fall in one "2026-03" line.
        QCOMPARE(calendar.at(0).toObject().value("period").toString(), QStringLiteral("2026-03"));
        QCOMPARE(calendar.at(0).toObject().value("days").toInt(), 2);
    }

    void textAndCsvReportsHoldTheSameFigures()
    {
        Output text;
        QCOMPARE(
            runReport(folder(), selection({}, {}, true), ReportFormat::Text, text.outStream, text.errStream),
            kExitOk);
        // The title is underlined by as many "=" as it has characters.
        QVERIFY(text.out.startsWith(QStringLiteral("All days\n========\n")));
        // All days: 500 on 27 February plus 40 in March gives 540.
        QVERIFY2(text.out.contains(QRegularExpression(QStringLiteral("\\nNet P&L +540\\.00\\n"))),
                 qPrintable(text.out));
        // All days are broken down by year: 2026 with 4 days, 6 trades and 540.00.
        QVERIFY(text.out.contains(QRegularExpression(QStringLiteral("\\n2026 +4 +6 +540\\.00\\n"))));

        Output csv;
        QCOMPARE(
            runReport(folder(), selection({}, {}, true), ReportFormat::Csv, csv.outStream, csv.errStream),
            kExitOk);
        QVERIFY(csv.out.contains(QStringLiteral("netPnl,Net P&L,540.00\r\n")));
        // ES has five trades, the February one and four in March, netting 500 + 90 = 590.
        QVERIFY(csv.out.contains(QStringLiteral("market,ES,5,590.00,")));
    }

    // The CSV report holds plain numbers, as the JSON one does: no grouping, no " %", an infinite
    // ratio as "infinite" and an undefined figure empty. Two winners on one day of 2025: 462.66 as
    // a float sum may store it (462.65999999999997) and 580.02.
    void csvReportHoldsPlainNumbers_data()
    {
        QTest::addColumn<QString>("line");
        QTest::newRow("grouped amount") << "grossProfit,Gross profit,1042.68";
        QTest::newRow("float sum") << "largestWin,Largest win,580.02";
        QTest::newRow("percent") << "winRate,Win rate by result,100";
        QTest::newRow("infinite") << "profitFactor,Profit factor,infinite";
        QTest::newRow("undefined") << "averageLoss,Average loss,";
        QTest::newRow("best day") << "bestDay,Best day,1042.68";
        QTest::newRow("its date") << "bestDayDate,Best day date,2025-06-02";
        QTest::newRow("breakdown") << "market,ES,2,1042.68,100,infinite,521.34";
        QTest::newRow("calendar") << "2025-06,1,2,1042.68";
    }
    void csvReportHoldsPlainNumbers()
    {
        QFETCH(QString, line);
        const QString other = m_dir.filePath(QStringLiteral("plain"));
        // The second journal is built on the first data row only, and the later rows read it
        // again.
        if (!QFileInfo::exists(journalFilePath(other))) {
            QVERIFY(JournalDatabase::createJournal(other, nullptr));
            JournalDatabase journal(journalFilePath(other));
            QVERIFY(journal.open(nullptr));
            // Account 0 and no fees. The two winners net 462.66 + 580.02 = 1,042.68, an average of
            // 521.34 per trade. With no loser, the average loss is undefined and the profit factor
            // is infinite.
            Day day{0, QDate(2025, 6, 2), QString(), QString(), 0.0, 0};
            DayRepository days(journal.connection());
            QVERIFY(days.insert(&day, {}, nullptr));
            for (const double total : {462.65999999999997, 580.02}) {
                Trade trade;
                trade.idNoDays = day.idNoDays;
                trade.sumTotal = total;
                trade.market = QStringLiteral("ES");
                QVERIFY(TradeRepository(journal.connection()).insert(&trade, nullptr));
            }
            double sum = 0;
            QVERIFY(days.updateTotalSum(day.idNoDays, &sum, nullptr));
        }
        Output csv;
        QCOMPARE(runReport(other, selection({}, QStringLiteral("2025")), ReportFormat::Csv, csv.outStream,
                           csv.errStream),
                 kExitOk);
        QVERIFY2(csv.out.contains(line + QStringLiteral("\r\n")), qPrintable(csv.out));
        // None of the display forms may slip in: a trailing " %", the infinity sign or the en
        // dash.
        for (const QString &text : {QStringLiteral(" %"), QStringLiteral("\u221E"), QStringLiteral("\u2013")})
            QVERIFY2(!csv.out.contains(text), qPrintable(text));
    }

    void missingJournalFailsWithExitOne()
    {
        Output output;
        const QString missing = m_dir.filePath(QStringLiteral("nowhere"));
        // A folder with no journal ends with kExitJournalError.
        QCOMPARE(runReport(missing, selection({}, {}, true), ReportFormat::Text, output.outStream,
                           output.errStream),
                 kExitJournalError);
        QVERIFY(output.err.contains(QStringLiteral("There is no journal")));
        // The report must not create the missing folder either.
        QVERIFY(!QFileInfo::exists(missing));
    }

    // Days whose stored date does not read (text, or a date written as a number) are counted under
    // a period that says so, never as a nameless period or a year far in the future.
    void unreadableDatesFormAPeriodOfTheirOwn()
    {
        const QString other = m_dir.filePath(QStringLiteral("unreadable"));
        QVERIFY(JournalDatabase::createJournal(other, nullptr));
        {
            JournalDatabase journal(journalFilePath(other));
            QVERIFY(journal.open(nullptr));
            DayRepository days(journal.connection());
            // Four days, 1 to 4 March, with totals of 10 to 40, all of them readable when stored.
            for (int day = 1; day <= 4; ++day) {
                Day stored{0, QDate(2026, 3, day), QString(), QString(), 10.0 * day, 0};
                QVERIFY(days.insert(&stored, {}, nullptr));
            }
            QSqlQuery query(journal.connection());
            // Three of the dates are then overwritten with values that do not read as a date, so
            // one readable day is left.
            QVERIFY(query.exec(QStringLiteral("UPDATE Days SET Date = 20261204 WHERE DayNo = 2")));
            QVERIFY(query.exec(QStringLiteral("UPDATE Days SET Date = 'soon' WHERE DayNo = 3")));
            // A Julian day number so small that its year lies before the Christian era.
            QVERIFY(query.exec(QStringLiteral("UPDATE Days SET Date = 3 WHERE DayNo = 4")));
        }
        Output output;
        QCOMPARE(
            runReport(other, selection({}, {}, true), ReportFormat::Json, output.outStream, output.errStream),
            kExitOk);
        QStringList periods;
        for (const QJsonValue &line :
             QJsonDocument::fromJson(output.out.toUtf8()).object().value("calendar").toArray())
            periods << line.toObject().value("period").toString() + "=" +
                           QString::number(line.toObject().value("days").toInt());
        // The three unreadable days share one period, listed before 2026, the year of the one
        // readable day.
        QCOMPARE(periods, (QStringList{"(unreadable date)=3", "2026=1"}));
    }

    // A journal cut short is damaged, and is called so in SQLite's words, as the window does: it
    // is no other program's file.
    void damagedJournalIsNotCalledAForeignFile()
    {
        const QString damaged = m_dir.filePath(QStringLiteral("damaged"));
        QString error;
        // A demo journal, so there is a full file to cut in half.
        QVERIFY2(createDemoJournal(damaged, kToday, &error), qPrintable(error));
        QFile file(journalFilePath(damaged));
        // Halving the file leaves SQLite to find it malformed.
        QVERIFY(file.resize(file.size() / 2));
        Output output;
        QCOMPARE(runReport(damaged, selection({}, {}, true), ReportFormat::Text, output.outStream,
                           output.errStream),
                 kExitJournalError);
        // The error must be SQLite's "malformed", not the message for a file that belongs to
        // another program.
        QVERIFY2(!output.err.contains(QStringLiteral("not a Tolvane Journal")), qPrintable(output.err));
        QVERIFY2(output.err.contains(QStringLiteral("malformed")), qPrintable(output.err));
    }

    void exportWritesTheSelectedTrades()
    {
        Output output;
        const QString file = m_dir.filePath(QStringLiteral("trades.csv"));
        // Exports the trades of March into a new file.
        QCOMPARE(runExport(folder(), selection(QStringLiteral("2026-03")), ExportKind::Trades, file,
                           output.errStream),
                 kExitOk);
        QFile csv(file);
        QVERIFY(csv.open(QIODevice::ReadOnly));
        const QList<QByteArray> lines = csv.readAll().split('\n');
        QCOMPARE(lines.size(), 1 + 5 + 1); // header, five trades, the empty rest after the last CR LF
        // The first data row is the first trade of 2 March, and it starts with its date.
        QVERIFY(lines.at(1).startsWith("2026-03-02,"));
    }

    // An export never replaces the journal, SQLite's files beside it or a backup, however the
    // path reaches them.
    void exportRefusesTheJournalsOwnFiles_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<bool>("throughLink");
        // Targets are relative to the temporary folder, and the journal file sits at
        // journal/SQTolvaneJournal.db.
        QTest::newRow("the journal") << QStringLiteral("journal/SQTolvaneJournal.db") << false;
        // A symlink, export.csv, points at the journal, so only resolving the link shows what the
        // target is.
        QTest::newRow("the journal through a link") << QStringLiteral("journal/SQTolvaneJournal.db") << true;
        // The "." and ".." segments lead back to the same journal file.
        QTest::newRow("a roundabout path")
            << QStringLiteral("journal/../journal/./SQTolvaneJournal.db") << false;
        // SQLite's rollback journal beside the database.
        QTest::newRow("its rollback journal")
            << QStringLiteral("journal/SQTolvaneJournal.db-journal") << false;
        // A backup name in backups/ that does not exist and must not be created.
        QTest::newRow("a backup") << QStringLiteral(
                                         "journal/backups/SQTolvaneJournal-20260301-101010-import.db")
                                  << false;
    }
    void exportRefusesTheJournalsOwnFiles()
    {
        QFETCH(QString, target);
        QFETCH(bool, throughLink);
        // backups/ must exist so that the backup path resolves like a real one.
        QVERIFY(QDir(folder()).mkpath(QStringLiteral("backups")));
        QString file = m_dir.filePath(target);
        if (throughLink) {
            const QString link = m_dir.filePath(QStringLiteral("export.csv"));
            // A link left by the previous row is removed first, since QFile::link does not replace
            // an existing file.
            QFile::remove(link);
            QVERIFY(QFile::link(file, link));
            file = link;
        }
        QFile journal(journalFilePath(folder()));
        QVERIFY(journal.open(QIODevice::ReadOnly));
        // The journal's bytes before the export, to show afterwards that it was not touched.
        const QByteArray journalBefore = journal.readAll();
        journal.close();

        Output output;
        QCOMPARE(runExport(folder(), selection({}, {}, true), ExportKind::Trades, file, output.errStream),
                 kExitJournalError);
        QVERIFY2(output.err.contains(QStringLiteral("choose another file")), qPrintable(output.err));
        QVERIFY(journal.open(QIODevice::ReadOnly));
        QCOMPARE(journal.readAll(), journalBefore);
        // Targets other than the journal itself did not exist before, and they must not exist
        // after.
        if (!target.endsWith(QStringLiteral("/SQTolvaneJournal.db")))
            QVERIFY(!QFileInfo::exists(m_dir.filePath(target)));
    }
};

QTEST_GUILESS_MAIN(JournalCommandsTest)
#include "tst_journal_commands.moc"
