// The program as a server, a cron job or an ssh session runs it: no display at all.
#include "store/csv_parse_support.h"
#include "store/journal_database.h"

#include <QDate>
#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

using namespace tj;

class HeadlessCommandLineTest : public QObject
{
    Q_OBJECT

private:
    // A throwaway home folder given to every run as HOME, so settings the program writes stay out
    // of the real user's home.
    QTemporaryDir m_home;

    struct Run
    {
        int exitCode = -1;
        QString out;
        QString err;
    };

    // Starts the built program with these arguments and waits up to 60 s. A timeout returns a
    // default Run whose exitCode of -1 fails any check for 0, 1 or 2, and a crash also reports -1.
    Run run(const QStringList &arguments)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // With the display variables and QT_QPA_PLATFORM gone, the program sees no display at all,
        // and no journal folder is passed in through the environment.
        for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "TOLVANE_JOURNAL_DIR"})
            environment.remove(QString::fromLatin1(name));
        environment.insert(QStringLiteral("HOME"), m_home.path());
        QProcess process;
        process.setProcessEnvironment(environment);
        process.start(QStringLiteral(TJ_EXECUTABLE), arguments);
        if (!process.waitForFinished(60000))
            return {};
        return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
                QString::fromLocal8Bit(process.readAllStandardOutput()),
                QString::fromLocal8Bit(process.readAllStandardError())};
    }

private slots:
    void versionAndHelp()
    {
        // --version must print exactly the version and a newline on standard output, and nothing
        // on standard error.
        const Run version = run({QStringLiteral("--version")});
        QCOMPARE(version.exitCode, 0);
        QCOMPARE(version.out, QStringLiteral(TJ_VERSION "\n"));
        QCOMPARE(version.err, QString());

        const Run help = run({QStringLiteral("--help")});
        QCOMPARE(help.exitCode, 0);
        // Each option the other tests use must appear in the help text; the option's name is the
        // failure message.
        for (const char *option : {"--import", "--nt8-date-format", "--account", "--duplicates", "--journal"})
            QVERIFY2(help.out.contains(QLatin1String(option)), option);
    }

    // Reports, exports and imports start without loading the GUI libraries: only the window
    // program, which the command-line program hands the window over to, links them.
    void commandLineProgramLinksNoGuiLibrary()
    {
#ifndef Q_OS_LINUX
        QSKIP("reads the program's ELF dynamic section");
#endif
        // readelf -d lists the NEEDED libraries the loader will load. Qt Core must be among them,
        // and none of the GUI, widgets, charts or network libraries may be.
        QProcess readelf;
        readelf.start(QStringLiteral("readelf"), {QStringLiteral("-d"), QStringLiteral(TJ_EXECUTABLE)});
        QVERIFY(readelf.waitForFinished(30000));
        const QString needed = QString::fromUtf8(readelf.readAllStandardOutput());
        QVERIFY2(needed.contains(QLatin1String("libQt6Core")), qPrintable(needed));
        for (const char *library : {"libQt6Gui", "libQt6Widgets", "libQt6Charts", "libQt6Network"})
            QVERIFY2(!needed.contains(QLatin1String(library)), library);
    }

    void importsWithoutADisplay()
    {
        QTemporaryDir journalDir;
        QString error;
        // A fresh empty journal, so the counts below belong to this import alone.
        QVERIFY2(JournalDatabase::createJournal(journalDir.path(), &error), qPrintable(error));
        const QStringList import{QStringLiteral("--journal"), journalDir.path(), QStringLiteral("--import"),
                                 QStringLiteral("nt8"), QStringLiteral(TJ_FIXTURES "/import/nt8_us.csv")};

        // The fixture's dates are month-first, so naming the day-first format is refused with exit
        // 2 and a message naming both formats.
        const Run wrongFormat =
            run(import + QStringList{QStringLiteral("--nt8-date-format"), QStringLiteral("DD.MM.YYYY")});
        QCOMPARE(wrongFormat.exitCode, 2); // a format named must fit the file
        QVERIFY2(wrongFormat.err.startsWith(
                     QStringLiteral("The dates of this file read as MM/DD/YYYY, not as DD.MM.YYYY\n")),
                 qPrintable(wrongFormat.err));

        // A name that is no format at all is also refused, and the message lists the accepted
        // names.
        const Run unknownFormat =
            run(import + QStringList{QStringLiteral("--nt8-date-format"), QStringLiteral("US")});
        QCOMPARE(unknownFormat.exitCode, 2);
        QVERIFY(unknownFormat.err.contains(QStringLiteral("MM/DD/YYYY, YYYY-MM-DD")));

        const Run imported =
            run(import + QStringList{QStringLiteral("--nt8-date-format"), QStringLiteral("MM/DD/YYYY")});
        // A successful import writes its summary to standard error, and the file's account Sim101
        // gets a new account of its own.
        QCOMPARE(imported.exitCode, 0);
        QCOMPARE(imported.err,
                 QStringLiteral("Import complete\nTrades filed: 5, days created: 3, duplicates "
                                "skipped: 0, rows skipped with a warning: 0\nNew account created for the "
                                "file's account: Sim101\n"));

        JournalDatabase journal(journalFilePath(journalDir.path()));
        QVERIFY(journal.open(&error));
        QSqlQuery query(journal.connection());
        QVERIFY(query.exec(QStringLiteral("SELECT COUNT(*), SUM(SumTotal) FROM Trades")) && query.next());
        QCOMPARE(query.value(0).toInt(), 5);
        // QCOMPARE compares doubles fuzzily, so the sum of the five results need not match 1144.6
        // to the last bit.
        QCOMPARE(query.value(1).toDouble(), 1144.6);
    }

    // SIGTERM while a watched file is being imported ends the watch after that file: the journal
    // holds the whole import, and the program exits normally.
    void watchEndsCleanlyOnSigterm()
    {
        QTemporaryDir journalDir;
        QString error;
        QVERIFY2(JournalDatabase::createJournal(journalDir.path(), &error), qPrintable(error));
        const QString exports = journalDir.filePath(QStringLiteral("exports"));
        QVERIFY(QDir().mkpath(exports));
        QProcess watch;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Only DISPLAY is removed here. run() cannot serve this test, because the test must signal
        // the process while it runs.
        environment.remove(QStringLiteral("DISPLAY"));
        environment.insert(QStringLiteral("HOME"), m_home.path());
        watch.setProcessEnvironment(environment);
        watch.start(QStringLiteral(TJ_EXECUTABLE),
                    {QStringLiteral("--journal"), journalDir.path(), QStringLiteral("--watch"), exports,
                     QStringLiteral("--account"), QStringLiteral("0")});
        // The first output, "Watching ...", shows the watch has started before the file is
        // written.
        QVERIFY(watch.waitForReadyRead(20000));
        QVERIFY(watch.readAllStandardOutput().startsWith("Watching "));

        // This many trades keep the import's transaction open long enough for the loop below to
        // catch it.
        constexpr int kTrades = 40000;
        QByteArray bytes = "symbol,_priceFormat,_priceFormatType,_tickSize,buyFillId,sellFillId,qty,buyPrice,"
                           "sellPrice,pnl,boughtTimestamp,soldTimestamp,duration\n";
        for (int i = 0; i < kTrades; ++i) {
            // Trade i enters 120 s after trade i-1 and leaves 60 s after entering: trade 1 runs
            // 01/02/2025 00:02:00 to 00:03:00, and 40000 trades span about 55 days. Fill ids 2i
            // and 2i+1 keep every row distinct.
            const QDateTime entry = QDateTime(QDate(2025, 1, 2), QTime(0, 0)).addSecs(120 * i);
            bytes += "NQH5,-2,0,0.25," + QByteArray::number(2 * i) + ',' + QByteArray::number(2 * i + 1) +
                     ",1,21500,21510,$200.00," + entry.toString("MM/dd/yyyy HH:mm:ss").toLatin1() + ',' +
                     entry.addSecs(60).toString("MM/dd/yyyy HH:mm:ss").toLatin1() + ",1min\n";
        }
        // The whole file is written before the polling starts; the watch finds it in the exports
        // folder.
        QFile file(exports + QStringLiteral("/Performance.csv"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(bytes), bytes.size());
        file.close();

        // The import's transaction shows as the journal's rollback file: terminate while it exists.
        const QString rollbackFile = journalFilePath(journalDir.path()) + QStringLiteral("-journal");
        QElapsedTimer waited;
        waited.start();
        // Polls every 2 ms for up to 30 s.
        while (!QFileInfo::exists(rollbackFile) && waited.elapsed() < 30000)
            QThread::msleep(2);
        QVERIFY2(QFileInfo::exists(rollbackFile), "the import did not start");
        // On Unix terminate() sends SIGTERM, which the program can handle, unlike kill().
        watch.terminate();
        QVERIFY(watch.waitForFinished(60000));
        QCOMPARE(watch.exitStatus(), QProcess::NormalExit);
        QCOMPARE(watch.exitCode(), 0);
        const QString out = QString::fromLocal8Bit(watch.readAllStandardOutput());
        // The whole file was imported despite the signal, into the account named All.
        QVERIFY2(
            out.contains(QStringLiteral("Imported %1 trades from Performance.csv into All").arg(kTrades)),
            qPrintable(out));
        // "Stopped watching" must be the last output, with the folder written in native
        // separators.
        QVERIFY2(
            out.endsWith(QStringLiteral("Stopped watching %1.\n").arg(QDir::toNativeSeparators(exports))),
            qPrintable(out));
        JournalDatabase journal(journalFilePath(journalDir.path()));
        QVERIFY(journal.open(&error));
        QSqlQuery count(journal.connection());
        QVERIFY(count.exec(QStringLiteral("SELECT COUNT(*) FROM Trades")) && count.next());
        // The database holds every trade, neither rolled back nor cut short.
        QCOMPARE(count.value(0).toInt(), kTrades);
    }

    // A demo stopped halfway (killed) leaves nothing in its folder, so the next run builds it.
    void killedDemoDoesNotBlockTheNextOne()
    {
        QTemporaryDir dir;
        const QString demo = QDir(dir.path()).filePath(QStringLiteral("demo"));
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Unlike run(), the display variables are kept here; only HOME is redirected.
        environment.insert(QStringLiteral("HOME"), m_home.path());
        QProcess process;
        process.setProcessEnvironment(environment);
        process.start(QStringLiteral(TJ_EXECUTABLE), {QStringLiteral("--demo"), demo});
        QVERIFY(process.waitForStarted());
        // Killed as soon as the journal file appears, wherever the demo writes it.
        const QDir parent(dir.path());
        // Searches the whole temporary folder, hidden entries included, for a file with the
        // journal's name, since the demo may build it somewhere other than demo itself.
        const auto journalWritten = [&parent] {
            QDirIterator files(parent.path(), {QString::fromLatin1(kJournalFileName)},
                               QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
            return files.hasNext();
        };
        QDeadlineTimer deadline(30000);
        // Polls every 200 µs for up to 30 s; the kill happens even if the file never appeared.
        while (!journalWritten() && !deadline.hasExpired())
            QThread::usleep(200);
        // kill() sends SIGKILL, which no handler can catch, so the check below holds only if the
        // demo leaves no partial work in demo itself.
        process.kill();
        QVERIFY(process.waitForFinished());
        QVERIFY(!QFileInfo::exists(demo) || QDir(demo).isEmpty());

        const Run again = run({QStringLiteral("--demo"), demo});
        QCOMPARE(again.exitCode, 0);
        QVERIFY(QFileInfo::exists(journalFilePath(demo)));
        // Nothing but demo is left in the temporary folder, so whatever the killed run wrote
        // elsewhere in it is gone too.
        QCOMPARE(parent.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{QStringLiteral("demo")});
    }

    void badOptionsExitWithTwo()
    {
        // The local named run hides the member function, hence this->run. An unknown option after
        // a command exits 2, and the message names the option.
        const Run run =
            this->run({QStringLiteral("--import"), QStringLiteral("nt8"), QStringLiteral("--bogus")});
        QCOMPARE(run.exitCode, 2);
        QVERIFY(run.err.contains(QStringLiteral("bogus")));

        // Without a command, the window would start: no abort, a usage error or one line.
        const Run unknown = this->run({QStringLiteral("--bogus")});
        QCOMPARE(unknown.exitCode, 2);
        QCOMPARE(unknown.err, QStringLiteral("Unknown option 'bogus'.\n--help lists the options.\n"));
        // A journal with no command means the window; with no display, the program exits 1 with
        // one line instead of aborting.
        const Run window = this->run({QStringLiteral("--journal"), m_home.path()});
        QCOMPARE(window.exitCode, 1);
        QCOMPARE(
            window.err,
            QStringLiteral("No display: the window needs one; --help lists the commands that run without\n"));
    }

    void createJournalThenImport()
    {
        QTemporaryDir dir;
        // The folder does not exist yet; --create-journal makes it before the import.
        const QString folder = QDir(dir.path()).filePath(QStringLiteral("new"));
        const Run imported = run({QStringLiteral("--journal"), folder, QStringLiteral("--create-journal"),
                                  QStringLiteral("--import"), QStringLiteral("tradovate"),
                                  QStringLiteral(TJ_FIXTURES "/import/tradovate.csv"),
                                  QStringLiteral("--account"), QStringLiteral("0")});
        QCOMPARE(imported.exitCode, 0);
        // Nothing goes to standard output, and the summary on standard error counts all six trades
        // of the fixture.
        QVERIFY2(imported.out.isEmpty() && imported.err.contains(QStringLiteral("Trades filed: 6")),
                 qPrintable(imported.err));
        // The journal is the one the window would have made, notes template included.
        QVERIFY(QFileInfo::exists(QDir(folder).filePath(QStringLiteral("daynotetemplate.rtf"))));
        JournalDatabase journal(journalFilePath(folder));
        QString error;
        QVERIFY(journal.open(&error));
        QSqlQuery count(journal.connection());
        QVERIFY(count.exec(QStringLiteral("SELECT COUNT(*) FROM Trades")) && count.next());
        QCOMPARE(count.value(0).toInt(), 6);
    }

    void demoReportAndExportWithoutADisplay()
    {
        QTemporaryDir dir;
        const QString demo = QDir(dir.path()).filePath(QStringLiteral("demo"));
        const Run created = run({QStringLiteral("--demo"), demo});
        QCOMPARE(created.exitCode, 0);
        // A demo into a new folder reports on standard output where it was created.
        QVERIFY2(created.out.startsWith(QStringLiteral("Demo journal created in ")), qPrintable(created.err));
        QVERIFY(QFileInfo::exists(journalFilePath(demo)));

        // A second demo into the same folder, now filled, is refused with exit 1.
        const Run again = run({QStringLiteral("--demo"), demo});
        QCOMPARE(again.exitCode, 1);
        QVERIFY(again.err.contains(QStringLiteral("not empty")));

        const Run report = run({QStringLiteral("--journal"), demo, QStringLiteral("--report"),
                                QStringLiteral("--all"), QStringLiteral("--format"), QStringLiteral("json")});
        QCOMPARE(report.exitCode, 0);
        QVERIFY2(report.out.contains(QStringLiteral("\"tradingDays\"")), qPrintable(report.err));

        const QString trades = QDir(dir.path()).filePath(QStringLiteral("trades.csv"));
        // Exports the current year's trades, so the demo must hold trades dated this year; over
        // 1000 bytes means more than a header line.
        const Run exported =
            run({QStringLiteral("--journal"), demo, QStringLiteral("--export-trades"), trades,
                 QStringLiteral("--year"), QString::number(QDate::currentDate().year())});
        QCOMPARE(exported.exitCode, 0);
        QVERIFY(QFileInfo(trades).size() > 1000);

        // The days with their notes as plain text, read by the RTF reader without a display.
        const QString days = QDir(dir.path()).filePath(QStringLiteral("days.csv"));
        const Run daysExported = run({QStringLiteral("--journal"), demo, QStringLiteral("--export-days"),
                                      days, QStringLiteral("--all")});
        QCOMPARE(daysExported.exitCode, 0);
        QFile daysFile(days);
        QVERIFY(daysFile.open(QIODevice::ReadOnly));
        const QList<QStringList> dayRows = parseCsv(QString::fromUtf8(daysFile.readAll()));
        // The header holds Date exactly once and ends with Notes, the column checked below.
        QCOMPARE(dayRows.first().count(QStringLiteral("Date")), 1);
        QCOMPARE(dayRows.first().last(), QStringLiteral("Notes"));
        int withNotes = 0;
        for (const QStringList &row : dayRows.mid(1)) {
            // No RTF control words may reach the notes column, so each note must have been turned
            // into plain text.
            QVERIFY2(!row.last().contains(QStringLiteral("\\rtf")) &&
                         !row.last().contains(QStringLiteral("\\par")),
                     qPrintable(row.last()));
            withNotes += row.last().isEmpty() ? 0 : 1;
        }
        // At least one day must have a note, or the plain-text check would prove nothing.
        QVERIFY(withNotes > 0);

        // The report reads the break-even tolerance from the journal folder's settings.ini, as the
        // window does: here wide enough to hold every trade, whose money still adds up.
        const auto reportedTrades = [&] {
            const Run json =
                run({QStringLiteral("--journal"), demo, QStringLiteral("--report"), QStringLiteral("--all"),
                     QStringLiteral("--format"), QStringLiteral("json")});
            return QJsonDocument::fromJson(json.out.toUtf8())
                .object()
                .value(QStringLiteral("trades"))
                .toObject();
        };
        const QJsonObject before = reportedTrades();
        QFile settings(QDir(demo).filePath(QStringLiteral("settings.ini")));
        QVERIFY(settings.open(QIODevice::Append));
        // Appends a new [Statistics] group with CRLF line ends to the existing file; a tolerance
        // of 1000000 makes every demo trade a break-even.
        settings.write("\r\n[Statistics]\r\nBreakEvenTicks=0\r\nBreakEvenAmount=1000000\r\n");
        settings.close();
        const QJsonObject wide = reportedTrades();
        // Winners before the change show the wide tolerance changed something, and the net must
        // not move, because only the counting of trades changes.
        QVERIFY(before.value(QStringLiteral("winners")).toInt() > 0);
        QCOMPARE(wide.value(QStringLiteral("breakEvens")).toInt(),
                 before.value(QStringLiteral("trades")).toInt());
        QCOMPARE(wide.value(QStringLiteral("winners")).toInt(), 0);
        QCOMPARE(wide.value(QStringLiteral("net")).toDouble(),
                 before.value(QStringLiteral("net")).toDouble());

        // Each of these is a usage error with exit 2: month 13, an unknown format, and --all
        // together with --year.
        const QStringList malformed[] = {
            {QStringLiteral("--journal"), demo, QStringLiteral("--report"), QStringLiteral("--month"),
             QStringLiteral("2026-13")},
            {QStringLiteral("--journal"), demo, QStringLiteral("--report"), QStringLiteral("--format"),
             QStringLiteral("xml")},
            {QStringLiteral("--journal"), demo, QStringLiteral("--report"), QStringLiteral("--all"),
             QStringLiteral("--year"), QStringLiteral("2026")},
        };
        for (const QStringList &arguments : malformed)
            QCOMPARE(run(arguments).exitCode, 2);
        // A journal folder that does not exist is a run failure with exit 1, not a usage error.
        QCOMPARE(run({QStringLiteral("--journal"), QDir(dir.path()).filePath(QStringLiteral("none")),
                      QStringLiteral("--report")})
                     .exitCode,
                 1);
    }
};

// The test itself runs without a GUI application object, as the program it starts does.
QTEST_GUILESS_MAIN(HeadlessCommandLineTest)
#include "tst_headless_command_line.moc"
