#include "import_test_support.h"

#include "core/clock.h"
#include "core/ini_file.h"
#include "importers/command_line_import.h"

// The command-line glue of the executable, compiled in here to drive it through a parser.
#include "app/import_command.cpp"

#include <QCommandLineParser>
#include <QDir>
#include <QLocale>
#include <QTest>

using namespace tj;
using namespace tj::test;

class CommandLineImportTest : public QObject
{
    Q_OBJECT

private:
    static int run(const CommandLineImport &request, QString *output, bool bar = false)
    {
        QTextStream stream(output);
        return runCommandLineImport(request, stream, bar);
    }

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

    void importsWithOptions()
    {
        TestJournal journal;
        CommandLineImport request{journal.folder(), "NT8", fixture("nt8_us.csv"), "MM/DD/YYYY", {"4"}, false};
        QString output;
        QCOMPARE(run(request, &output), 0);
        QCOMPARE(output, "Import complete\n");
        QCOMPARE(journal.scalar("SELECT COUNT(*) FROM Trades").toInt(), 5);
        QCOMPARE(journal.rows("SELECT DISTINCT IdNoAccount FROM Days"), QStringList{"4"});
    }

    void dateFormatFromSettings()
    {
        TestJournal journal;
        CommandLineImport request{journal.folder(), "nt8", fixture("nt8_us.csv"), std::nullopt, {}, false};
        QString output;
        QCOMPARE(run(request, &output), 1); // DD.MM.YYYY when nothing is saved
        QCOMPARE(output, "Invalid date format at row 1: 1/28/2025\n");

        IniFile ini(QDir(journal.folder()).filePath("settings.ini"));
        QString error;
        QVERIFY(ini.writeString("Import", "NT8DateFormat", "MM/DD/YYYY", &error));
        output.clear();
        QCOMPARE(run(request, &output), 0);
        QCOMPARE(output, "Import complete\n");
    }

    void missingMarket_data()
    {
        QTest::addColumn<bool>("yes");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("output");
        QTest::addColumn<int>("trades");
        const QString question = "FOO was not found. Number of ticks for each trade cannot be calculated\nDo "
                                 "you want to continue import?\n";
        QTest::newRow("cancel") << false << 1 << question + "-> Cancel (give --yes to go on)\n" << 0;
        QTest::newRow("yes") << true << 0 << question + "-> OK (--yes)\nRithmic import complete\n" << 1;
    }
    void missingMarket()
    {
        QFETCH(bool, yes);
        QFETCH(int, exitCode);
        QFETCH(QString, output);
        QFETCH(int, trades);
        TestJournal journal;
        const QString file = journal.writeFile(
            "r.csv",
            "FOOH5\nTrade Date\n20250227,A1,B,09:31:05,5000.25,20250227,09:40:12,0,5001.75,12.50,2\n");
        QString said;
        QCOMPARE(run({journal.folder(), "rithmic", file, std::nullopt, {}, yes}, &said), exitCode);
        QCOMPARE(said, output);
        QCOMPARE(journal.scalar("SELECT COUNT(*) FROM Trades").toInt(), trades);
    }

    void refusals_data()
    {
        QTest::addColumn<QString>("platform");
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("output");
        QTest::newRow("platform") << "ninja" << fixture("nt8_us.csv") << 2
                                  << "Unknown import platform: ninja (use nt8, tradovate or rithmic)\n";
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
        QTemporaryDir empty;
        QString said;
        QCOMPARE(run({empty.path(), "tradovate", fixture("tradovate.csv"), std::nullopt, {}, false}, &said),
                 1);
        QVERIFY(said.contains("SQTolvaneJournal.db"));
    }

    void journalFromBeforeAccounts()
    {
        TestJournal journal;
        journal.exec("ALTER TABLE Days DROP COLUMN IdNoAccount");
        journal.database().close();
        QString said;
        QCOMPARE(
            run({journal.folder(), "tradovate", fixture("tradovate.csv"), std::nullopt, {}, false}, &said),
            0);
        QVERIFY(journal.database().open(&said));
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
        QVERIFY(said.endsWith("\r[########################################] 100% (7/7)\nImport complete\n"));
    }

    void parserGlue()
    {
        TestJournal journal;
        const auto parse = [](const QStringList &arguments) {
            auto parser = std::make_unique<QCommandLineParser>();
            addImportOptions(*parser);
            parser->process(QStringList{"tolvane-journal"} + arguments);
            return parser;
        };
        QCOMPARE(runImportCommand(*parse({}), journal.folder()), std::nullopt);
        QCOMPARE(
            runImportCommand(*parse({"--import", "tradovate", fixture("tradovate.csv"), "--account", "x"}),
                             journal.folder()),
            std::optional<int>(2));
        QCOMPARE(
            runImportCommand(*parse({"--import", "tradovate", fixture("tradovate.csv"), "--account", "3"}),
                             journal.folder()),
            std::optional<int>(0));
        QCOMPARE(journal.rows("SELECT DISTINCT IdNoAccount FROM Days"), QStringList{"3"});
        QCOMPARE(runImportCommand(*parse({"--import", "nt8", fixture("nt8_us.csv"), "--nt8-date-format",
                                          "MM/DD/YYYY", "--yes"}),
                                  journal.folder()),
                 std::optional<int>(0));
    }
};

QTEST_GUILESS_MAIN(CommandLineImportTest)
#include "tst_command_line_import.moc"
