/*
 * Tests the command-line import end to end. Each case builds a CommandLineImport request against a
 * TestJournal folder and runs it through runCommandLineImport into a string. It then checks the
 * exit code, the exact text printed and what the journal holds afterwards. The exit codes seen
 * here are 0 for a finished import, 1 when the file, the journal or a row's market stops it, and 2
 * when an argument or option is refused. The last case goes through CommandLine's parser instead,
 * checking which headless command the arguments pick and the exit codes of the import it runs.
 */
#include "import_test_support.h"

#include "core/ini_file.h"
#include "importers/command_line_import.h"
#include "importers/import_session.h"

// The executable's command-line glue, driven through a parser.
#include "app/command_line.h"
#include "app/import_command.h"

#include <QCommandLineParser>
#include <QDir>
#include <QTest>

using namespace tj;
using namespace tj::test;

class CommandLineImportTest : public ImportTestCase
{
    Q_OBJECT

private:
    // Builds the expected summary line from ImportCounts::text() itself, so the tests pin the
    // numbers while the wording is defined in one place; unset counts are zero.
    static QString counts(int filed, int days, int duplicates = 0, int skipped = 0)
    {
        ImportCounts counts;
        counts.tradesFiled = filed;
        counts.daysCreated = days;
        counts.duplicatesSkipped = duplicates;
        counts.rowsSkipped = skipped;
        return counts.text() + '\n';
    }
    // The QTextStream lives only for this call, so it is destroyed before the caller compares the
    // text, and its destructor flushes the buffered text into output; bar asks for the progress
    // bar.
    static int run(const CommandLineImport &request, QString *output, bool bar = false)
    {
        QTextStream stream(output);
        return runCommandLineImport(request, stream, bar);
    }

private slots:
    void importsWithOptions()
    {
        TestJournal journal;
        journal.exec("INSERT INTO Accounts (IdNoAccount, Description, isActive) VALUES (4, 'Live', 1)");
        // Fields in order: journal folder, platform name (upper case is accepted), file, date
        // format, accounts, and whether rows of a missing market are skipped. Account 4 is made
        // active first so that it may be named.
        CommandLineImport request{journal.folder(), "NT8", fixture("nt8_us.csv"), "MM/DD/YYYY", {"4"}, false};
        QString output;
        QCOMPARE(run(request, &output), 0);
        // No date note and no account note are printed, because both were given on the request.
        QCOMPARE(output,
                 "Import complete\nTrades filed: 5, days created: 3, duplicates skipped: 0, rows skipped "
                 "with a warning: 0\n");
        QCOMPARE(journal.value("SELECT COUNT(*) FROM Trades").toInt(), 5);
        // Every day created goes to the named account.
        QCOMPARE(journal.rows("SELECT DISTINCT IdNoAccount FROM Days"), QStringList{"4"});
    }

    // The saved format is a preference: dates that read in one format alone are read in it. A
    // format named on the command line must fit.
    void dateFormatFromSettings()
    {
        TestJournal journal;
        // With no format and no account, the format is worked out from the dates and the file's
        // account Sim101 becomes a new account, each reported on its own line.
        CommandLineImport request{journal.folder(), "nt8", fixture("nt8_us.csv"), std::nullopt, {}, false};
        QString output;
        QCOMPARE(run(request, &output), 0); // DD.MM.YYYY when nothing is saved
        QCOMPARE(output, "Import complete\n" + counts(5, 3) +
                             "Dates read as MM/DD/YYYY, the only format that fits them.\n"
                             "New account created for the file's account: Sim101\n");

        // A named format that the dates cannot be read in is refused with exit 2, and the message
        // names the format that fits.
        request.nt8DateFormat = "DD.MM.YYYY";
        output.clear();
        QCOMPARE(run(request, &output), 2);
        QCOMPARE(output, "The dates of this file read as MM/DD/YYYY, not as DD.MM.YYYY\n");
    }

    void missingMarket_data()
    {
        QTest::addColumn<bool>("skip");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("output");
        QTest::newRow("stop")
            << false << 1
            << "Row 5: the market FOO is not in the journal's markets. Add it in Settings, Markets, "
               "or give --missing-market skip to leave such rows out.\n" +
                   counts(1, 1);
        // With skip the import finishes, counts the left-out row separately with its market named,
        // and reports the new account A1.
        QTest::newRow("skip")
            << true << 0
            << "Rithmic import complete\nTrades filed: 1, days created: 1, duplicates skipped: 0, "
               "rows skipped with a warning: 0, rows left out for a market the journal lacks "
               "(FOO): 1\nNew account created for the file's account: A1\n";
    }
    // Never a trade without its market's tick size: the row stops the import or is left out.
    void missingMarket()
    {
        QFETCH(bool, skip);
        QFETCH(int, exitCode);
        QFETCH(QString, output);
        TestJournal journal;
        // In this layout a symbol line such as ESH5 heads the trade rows below it.
        const QString file = journal.writeFile(
            "r.csv",
            "Trade Date,Account,Buy/Sell,Entry Time,Entry Price,Exit Date,Exit Time,Duration,Exit "
            "Price,Tick Value,Qty\nESH5\n20250227,A1,B,09:31:05,5000.25,20250227,09:40:12,0,5001.75,12.50,2\n"
            "FOOH5\n20250227,A1,B,09:31:05,5000.25,20250227,09:40:12,0,5001.75,12.50,2\n");
        QString said;
        CommandLineImport request{journal.folder(), "rithmic", file, std::nullopt, {}, skip};
        QCOMPARE(run(request, &said), exitCode);
        QCOMPARE(said, output);
        // Both cases keep the ES trade: its 1.50 move from 5000.25 to 5001.75 is filed as 6 ticks.
        QCOMPARE(journal.rows("SELECT Market, TicksScalp FROM Trades"), QStringList{"ES|6"});
    }

    void refusals_data()
    {
        QTest::addColumn<QString>("platform");
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("output");
        // An unknown platform is refused with the list of accepted names.
        QTest::newRow("platform")
            << "ninja" << fixture("nt8_us.csv") << 2
            << "Unknown import format: ninja (use nt8, nt8-executions, tradovate, tradovate-orders, "
               "tradovate-positions, rithmic, rithmic-orders or auto)\n";
        // An empty path is refused as an argument (2), while a path to no file ends with 1.
        QTest::newRow("no file") << "tradovate"
                                 << "" << 2 << "--import needs the file to import\n";
        QTest::newRow("missing file") << "tradovate"
                                      << "/nonexistent/t.csv" << 1 << "File does not exists\n";
    }
    void refusals()
    {
        QFETCH(QString, platform);
        QFETCH(QString, file);
        QFETCH(int, exitCode);
        QFETCH(QString, output);
        TestJournal journal;
        QString said;
        QCOMPARE(run({journal.folder(), platform, file, std::nullopt, {}, false}, &said), exitCode);
        QCOMPARE(said, output);
    }

    void noJournal()
    {
        // An empty temporary folder has no journal database, so the run ends with 1 and the
        // message names the database file looked for.
        QTemporaryDir empty;
        QString said;
        QCOMPARE(run({empty.path(), "tradovate", fixture("tradovate.csv"), std::nullopt, {}, false}, &said),
                 1);
        QVERIFY(said.contains("SQTolvaneJournal.db"));
    }

    void journalFromBeforeAccounts()
    {
        TestJournal journal;
        // SQLite refuses to drop a column that an index uses, so the index goes first.
        journal.exec("DROP INDEX idx_days_idnoaccount"); // older journals have neither
        journal.exec("ALTER TABLE Days DROP COLUMN IdNoAccount");
        // Closed so that the import opens the database file on its own; it is reopened below to
        // read the result.
        journal.database().close();
        QString said;
        QCOMPARE(
            run({journal.folder(), "tradovate", fixture("tradovate.csv"), std::nullopt, {}, false}, &said),
            0);
        QVERIFY(journal.database().open(&said));
        // The column exists again after the import, holding account 0 on every day.
        QCOMPARE(journal.rows("SELECT DISTINCT IdNoAccount FROM Days"), QStringList{"0"});
    }

    void progressBarOnTerminal()
    {
        TestJournal journal;
        QString said;
        QCOMPARE(run({journal.folder(), "tradovate", fixture("tradovate.csv"), std::nullopt, {}, false},
                     &said, true),
                 0);
        QVERIFY(said.startsWith("\r[                                        ] 0% (0/7)"));
        QVERIFY(said.endsWith("\r[########################################] 100% (7/7)\nImport complete\n" +
                              counts(6, 3)));
    }

    void refusesWhatCannotRun_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("account");
        QTest::addColumn<QString>("output");
        // Date format names are matched case-sensitively, so lower case is refused with the list
        // of allowed names.
        QTest::newRow("format") << "dd.mm.yyyy"
                                << ""
                                << "--nt8-date-format must be one of: DD.MM.YYYY, MM.DD.YYYY, DD/MM/YYYY, "
                                   "MM/DD/YYYY, YYYY-MM-DD, YYYYMMDD, DDMMYYYY, MMDDYYYY, DD-MMM-YY\n";
        // An account that does not exist and one that is inactive (5, inserted below) get the same
        // refusal.
        QTest::newRow("missing account") << "MM/DD/YYYY"
                                         << "9"
                                         << "--account 9 is not an active account of this journal\n";
        QTest::newRow("inactive account") << "MM/DD/YYYY"
                                          << "5"
                                          << "--account 5 is not an active account of this journal\n";
    }
    void refusesWhatCannotRun()
    {
        QFETCH(QString, format);
        QFETCH(QString, account);
        QFETCH(QString, output);
        TestJournal journal;
        journal.exec("INSERT INTO Accounts (IdNoAccount, Description, isActive) VALUES (5, 'Closed', 0)");
        QString said;
        const QStringList accounts = account.isEmpty() ? QStringList() : QStringList{account};
        QCOMPARE(run({journal.folder(), "nt8", fixture("nt8_us.csv"), format, accounts, false}, &said), 2);
        QCOMPARE(said, output);
        // A refused request files nothing.
        QCOMPARE(journal.value("SELECT COUNT(*) FROM Trades").toInt(), 0);
    }

    void duplicates_data()
    {
        QTest::addColumn<bool>("skip");
        QTest::addColumn<QString>("output");
        QTest::addColumn<int>("trades");
        // Both rows run the same request twice. The second run finds all 6 trades already filed,
        // and the request's last field answers the printed question.
        const QString question = "6 of the 6 trades in this file are already in the journal. Skip them?\n";
        QTest::newRow("skip") << true
                              << question + "-> Yes (--duplicates skip)\nImport complete\n" + counts(0, 0, 6)
                              << 6;
        // Importing them again files 6 more trades but creates no days, leaving 12 trades in all.
        QTest::newRow("import") << false
                                << question + "-> No (--duplicates import)\nImport complete\n" + counts(6, 0)
                                << 12;
    }
    void duplicates()
    {
        QFETCH(bool, skip);
        QFETCH(QString, output);
        QFETCH(int, trades);
        TestJournal journal;
        CommandLineImport request{
            journal.folder(), "tradovate", fixture("tradovate.csv"), std::nullopt, {}, false, skip};
        QString said;
        // The first run fills the journal; its output is cleared so that only the second run is
        // compared.
        QCOMPARE(run(request, &said), 0);
        said.clear();
        QCOMPARE(run(request, &said), 0);
        QCOMPARE(said, output);
        QCOMPARE(journal.value("SELECT COUNT(*) FROM Trades").toInt(), trades);
    }

    void parserGlue()
    {
        TestJournal journal;
        // The command chosen, empty for the window, "error" when the arguments do not parse.
        const auto command = [](const QStringList &arguments) {
            CommandLine commandLine;
            // The program name comes first because the parser takes the first argument as the
            // application's name and ignores it.
            if (!commandLine.parse(QStringList{"tolvane-journal"} + arguments))
                return QStringLiteral("error");
            const HeadlessCommand *chosen = commandLine.headlessCommand();
            return chosen ? chosen->option : QString();
        };
        QCOMPARE(command({}), QString());
        // Opening the window with a screenshot picks no headless command.
        QCOMPARE(command({"--screenshot", "x.png", "--journal", "j"}), QString());
        QCOMPARE(command({"--version"}), "version");
        // --help is chosen even with --journal given.
        QCOMPARE(command({"--help", "--journal", "j"}), "help");
        QCOMPARE(command({"--import", "nt8", "f.csv"}), "import");
        // An unknown option makes the parse fail.
        QCOMPARE(command({"--import", "nt8", "--bogus"}), "error");

        // -1 marks a parse failure or no headless command, kept apart from the import's own 0, 1
        // and 2.
        const auto runImport = [&](const QStringList &arguments) {
            CommandLine commandLine;
            if (!commandLine.parse(QStringList{"tolvane-journal"} + arguments) ||
                !commandLine.headlessCommand())
                return -1;
            return commandLine.headlessCommand()->run(commandLine.parser(), journal.folder());
        };
        journal.exec("INSERT INTO Accounts (IdNoAccount, Description, isActive) VALUES (3, 'Live', 1)");
        // A non-numeric account and an unknown --duplicates value are both refused with 2.
        QCOMPARE(runImport({"--import", "tradovate", fixture("tradovate.csv"), "--account", "x"}), 2);
        QCOMPARE(runImport({"--import", "tradovate", fixture("tradovate.csv"), "--duplicates", "maybe"}), 2);
        QCOMPARE(runImport({"--import", "tradovate", fixture("tradovate.csv"), "--account", "3"}), 0);
        QCOMPARE(journal.rows("SELECT DISTINCT IdNoAccount FROM Days"), QStringList{"3"});
        // The 5 trades of the NT8 file are filed next to the 6 from Tradovate: 11 in all.
        QCOMPARE(runImport({"--import", "nt8", fixture("nt8_us.csv"), "--nt8-date-format", "MM/DD/YYYY",
                            "--yes", "--duplicates", "import"}),
                 0);
        QCOMPARE(journal.value("SELECT COUNT(*) FROM Trades").toInt(), 11);

        // --yes is the older spelling of --missing-market skip: the row without its market is left out.
        const QString foreign = journal.writeFile(
            "foreign.csv",
            "symbol,_priceFormat,_priceFormatType,_tickSize,buyFillId,sellFillId,qty,buyPrice,"
            "sellPrice,pnl,boughtTimestamp,soldTimestamp,duration\n"
            "MBTZ5,-2,0,5,91,92,1,90000,90100,$10.00,03/03/2025 09:30:00,03/03/2025 09:31:00,1min\n");
        // For the MBT row, an unknown --missing-market value is refused (2), no option stops the
        // import (1), and --yes or skip finish it (0) without that row.
        QCOMPARE(runImport({"--import", "tradovate", foreign, "--missing-market", "maybe"}), 2);
        QCOMPARE(runImport({"--import", "tradovate", foreign}), 1);
        QCOMPARE(runImport({"--import", "tradovate", foreign, "--yes"}), 0);
        QCOMPARE(runImport({"--import", "tradovate", foreign, "--missing-market", "skip"}), 0);
        QCOMPARE(journal.value("SELECT COUNT(*) FROM Trades WHERE Market = 'MBT'").toInt(), 0);
    }
};

// Runs the tests with a QCoreApplication and no GUI.
QTEST_GUILESS_MAIN(CommandLineImportTest)
#include "tst_command_line_import.moc"
