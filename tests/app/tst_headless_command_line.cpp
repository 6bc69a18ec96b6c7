// The program as a server, a cron job or an ssh session runs it: no display at all.
#include "store/journal_database.h"

#include <QDate>
#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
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
    QTemporaryDir m_home;

    struct Run
    {
        int exitCode = -1;
        QString out;
        QString err;
    };

    Run run(const QStringList &arguments)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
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
        const Run version = run({QStringLiteral("--version")});
        QCOMPARE(version.exitCode, 0);
        QCOMPARE(version.out, QStringLiteral(TJ_VERSION "\n"));
        QCOMPARE(version.err, QString());

        const Run help = run({QStringLiteral("--help")});
        QCOMPARE(help.exitCode, 0);
        for (const char *option : {"--import", "--nt8-date-format", "--account", "--duplicates", "--journal"})
            QVERIFY2(help.out.contains(QLatin1String(option)), option);
    }

    void importsWithoutADisplay()
    {
        QTemporaryDir journalDir;
        QString error;
        QVERIFY2(JournalDatabase::createJournal(journalDir.path(), &error), qPrintable(error));
        const QStringList import{QStringLiteral("--journal"), journalDir.path(), QStringLiteral("--import"),
                                 QStringLiteral("nt8"), QStringLiteral(TJ_FIXTURES "/import/nt8_us.csv")};

        const Run wrongFormat =
            run(import + QStringList{QStringLiteral("--nt8-date-format"), QStringLiteral("DD.MM.YYYY")});
        QCOMPARE(wrongFormat.exitCode, 2); // a format named must fit the file
        QVERIFY2(wrongFormat.err.startsWith(
                     QStringLiteral("The dates of this file read as MM/DD/YYYY, not as DD.MM.YYYY\n")),
                 qPrintable(wrongFormat.err));

        const Run unknownFormat =
            run(import + QStringList{QStringLiteral("--nt8-date-format"), QStringLiteral("US")});
        QCOMPARE(unknownFormat.exitCode, 2);
        QVERIFY(unknownFormat.err.contains(QStringLiteral("MM/DD/YYYY, YYYY-MM-DD")));

        const Run imported =
            run(import + QStringList{QStringLiteral("--nt8-date-format"), QStringLiteral("MM/DD/YYYY")});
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
        QCOMPARE(query.value(1).toDouble(), 1144.6);
    }

    // A demo stopped halfway (killed) leaves nothing in its folder, so the next run builds it.
    void killedDemoDoesNotBlockTheNextOne()
    {
        QTemporaryDir dir;
        const QString demo = QDir(dir.path()).filePath(QStringLiteral("demo"));
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), m_home.path());
        QProcess process;
        process.setProcessEnvironment(environment);
        process.start(QStringLiteral(TJ_EXECUTABLE), {QStringLiteral("--demo"), demo});
        QVERIFY(process.waitForStarted());
        // Killed as soon as the journal file appears, wherever the demo writes it.
        const QDir parent(dir.path());
        const auto journalWritten = [&parent] {
            QDirIterator files(parent.path(), {QString::fromLatin1(kJournalFileName)},
                               QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
            return files.hasNext();
        };
        QDeadlineTimer deadline(30000);
        while (!journalWritten() && !deadline.hasExpired())
            QThread::usleep(200);
        process.kill();
        QVERIFY(process.waitForFinished());
        QVERIFY(!QFileInfo::exists(demo) || QDir(demo).isEmpty());

        const Run again = run({QStringLiteral("--demo"), demo});
        QCOMPARE(again.exitCode, 0);
        QVERIFY(QFileInfo::exists(journalFilePath(demo)));
        QCOMPARE(parent.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{QStringLiteral("demo")});
    }

    void badOptionsExitWithTwo()
    {
        const Run run =
            this->run({QStringLiteral("--import"), QStringLiteral("nt8"), QStringLiteral("--bogus")});
        QCOMPARE(run.exitCode, 2);
        QVERIFY(run.err.contains(QStringLiteral("bogus")));
    }

    void demoReportAndExportWithoutADisplay()
    {
        QTemporaryDir dir;
        const QString demo = QDir(dir.path()).filePath(QStringLiteral("demo"));
        const Run created = run({QStringLiteral("--demo"), demo});
        QCOMPARE(created.exitCode, 0);
        QVERIFY2(created.out.startsWith(QStringLiteral("Demo journal created in ")), qPrintable(created.err));
        QVERIFY(QFileInfo::exists(journalFilePath(demo)));

        const Run again = run({QStringLiteral("--demo"), demo});
        QCOMPARE(again.exitCode, 1);
        QVERIFY(again.err.contains(QStringLiteral("not empty")));

        const Run report = run({QStringLiteral("--journal"), demo, QStringLiteral("--report"),
                                QStringLiteral("--all"), QStringLiteral("--format"), QStringLiteral("json")});
        QCOMPARE(report.exitCode, 0);
        QVERIFY2(report.out.contains(QStringLiteral("\"tradingDays\"")), qPrintable(report.err));

        const QString trades = QDir(dir.path()).filePath(QStringLiteral("trades.csv"));
        const Run exported =
            run({QStringLiteral("--journal"), demo, QStringLiteral("--export-trades"), trades,
                 QStringLiteral("--year"), QString::number(QDate::currentDate().year())});
        QCOMPARE(exported.exitCode, 0);
        QVERIFY(QFileInfo(trades).size() > 1000);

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
        QCOMPARE(run({QStringLiteral("--journal"), QDir(dir.path()).filePath(QStringLiteral("none")),
                      QStringLiteral("--report")})
                     .exitCode,
                 1);
    }
};

QTEST_GUILESS_MAIN(HeadlessCommandLineTest)
#include "tst_headless_command_line.moc"
