/*
 * Tests checkJournalIntegrity and sweepJournal. Some tests use journals made by
 * JournalDatabase::createJournal; others use small SQLite files written here and then damaged by
 * overwriting bytes at known offsets. The tests reach all four check outcomes: Passed, Failed,
 * CouldNotCheck and Interrupted. Several tests keep the journal's own connection open, or hold a
 * write transaction, while the check or sweep runs, to show that each works beside it or refuses.
 * One test runs a YieldingRead on a raw sqlite3 handle in a second thread while the main thread
 * writes to the same file.
 */
#include "store/database_maintenance.h"
#include "store/journal_database.h"
#include "store/reader_yield.h"
#include "store/sql_util.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSemaphore>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QUuid>

#include <sqlite3.h>

using namespace tj;

namespace {

// Page size given to the sample files, so that byte offsets land on known pages. For example, 5 *
// 4096 + 100 = 20580 is 100 bytes into the sixth page.
constexpr int kPageSize = 4096;

// Runs the statement and, on failure, logs it with the driver's error so that a failing QVERIFY
// shows the cause. It returns exec's result unchanged.
bool run(QSqlQuery &query, const QString &statement)
{
    if (query.exec(statement))
        return true;
    qWarning("%s: %s", qPrintable(statement), qPrintable(query.lastError().text()));
    return false;
}

// A file with one table of 2,000 rows and an index on it; the caller may then damage a page.
void writeSampleDatabase(const QString &path)
{
    // A fresh connection name for each call, so the QSqlDatabase registry never holds two
    // connections under one name.
    const QString name = QUuid::createUuid().toString();
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        // QVERIFY in this void helper returns only from the helper. The calling test then goes on
        // and fails at its own later checks.
        QVERIFY(db.open());
        QSqlQuery query(db);
        // The page size takes effect only before the file gets its first content, so it must come
        // before CREATE TABLE.
        QVERIFY(run(query, QStringLiteral("PRAGMA page_size=%1").arg(kPageSize)));
        QVERIFY(run(query, QStringLiteral("CREATE TABLE t(a INTEGER PRIMARY KEY, b TEXT)")));
        // The recursive count gives rows with a from 1 to 2000 and b as 'row ' plus that number.
        // Together with the index, this spreads over enough pages for the damage tests to hit
        // b-tree data.
        QVERIFY(run(
            query,
            QStringLiteral("WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 2000)"
                           " INSERT INTO t SELECT x, printf('row %d', x) FROM n")));
        QVERIFY(run(query, QStringLiteral("CREATE INDEX ib ON t(b)")));
        db.close();
    }
    // Removed only after the block above has destroyed db and query. Removing a connection that is
    // still referenced makes Qt warn that it is in use.
    QSqlDatabase::removeDatabase(name);
}

} // namespace

// QTest runs each private slot as a test. m_dir lives for the whole run, so every test that works
// in it uses its own file name or subfolder.
class DatabaseMaintenanceTest : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;

    // Joins a file name onto the shared temporary folder.
    QString path(const QString &name) const { return QDir(m_dir.path()).filePath(name); }

private slots:
    // The journal's own connection is opened first, to show that the check reads beside a live
    // connection and leaves it open.
    void healthyJournalPassesWhileItsConnectionIsOpen()
    {
        QVERIFY(JournalDatabase::createJournal(m_dir.path(), nullptr));
        JournalDatabase journal(path(QString::fromLatin1(kJournalFileName)));
        QString error;
        QVERIFY2(journal.open(&error), qPrintable(error));

        QCOMPARE(checkJournalIntegrity(journal.filePath(), &error), IntegrityCheck::Passed);
        QVERIFY(journal.isOpen());
    }

    void damagedPageFailsTheCheck()
    {
        const QString file = path(QStringLiteral("damaged.db"));
        writeSampleDatabase(file);
        QFile bytes(file);
        QVERIFY(bytes.open(QIODevice::ReadWrite));
        QVERIFY(bytes.seek(kPageSize * 5 + 100)); // inside a b-tree page, away from the schema
        bytes.write(QByteArray(300, '\xff'));
        bytes.close();

        QString error;
        // Failed, not CouldNotCheck: the first page is intact, so the file opens and only the
        // check itself finds the overwritten bytes.
        QCOMPARE(checkJournalIntegrity(file, &error), IntegrityCheck::Failed);
        QVERIFY2(error.contains(QStringLiteral("page")), qPrintable(error));
    }

    // Damage that makes SQLite break the check off (here in the table of tables) is damage found,
    // not a check that could not run.
    void checkBrokenOffByDamageFails()
    {
        const QString file = path(QStringLiteral("broken-off.db"));
        writeSampleDatabase(file);
        QFile bytes(file);
        QVERIFY(bytes.open(QIODevice::ReadWrite));
        QVERIFY(bytes.seek(100)); // the first page's b-tree header, after the file header
        bytes.write(QByteArray(16, '\xff'));
        bytes.close();

        QString error;
        // Failed even though SQLite stops the check early. The message must carry SQLite's
        // "malformed" wording for a corrupt image.
        QCOMPARE(checkJournalIntegrity(file, &error), IntegrityCheck::Failed);
        QVERIFY2(error.contains(QStringLiteral("malformed")), qPrintable(error));
    }

    // One row has no file at all. The other has 8192 bytes of 'x', which lack the SQLite header
    // and so cannot be read as a database.
    void fileThatCannotBeReadGivesTheDatabaseError_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("exists");
        QTest::newRow("missing file") << QByteArray() << false;
        QTest::newRow("not a database") << QByteArray(8192, 'x') << true;
    }

    void fileThatCannotBeReadGivesTheDatabaseError()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, exists);
        const QString file = path(QStringLiteral("unreadable.db"));
        // Both data rows use one file name in the shared folder, so any copy left from the
        // previous row is removed first.
        QFile::remove(file);
        if (exists) {
            QFile out(file);
            QVERIFY(out.open(QIODevice::WriteOnly));
            // out is closed when it leaves this block, so the bytes are on disk before the check
            // opens the file.
            out.write(content);
        }

        QString error;
        QCOMPARE(checkJournalIntegrity(file, &error), IntegrityCheck::CouldNotCheck);
        QVERIFY(!error.isEmpty());
        QCOMPARE(QFileInfo::exists(file), exists); // the check never creates a file
        // The sweep fails on both kinds of file as well, and it also neither creates nor removes
        // the file.
        QVERIFY(!sweepJournal(file, &error));
        QCOMPARE(QFileInfo::exists(file), exists);
    }

    // 200 rows of 20000-byte notes come to about 4,000,000 bytes. Deleting them leaves those pages
    // free inside the file, so a sweep that gives them back must cut the size below a tenth.
    void sweepShrinksTheJournalWhileItsConnectionIsOpen()
    {
        QTemporaryDir dir;
        QVERIFY(JournalDatabase::createJournal(dir.path(), nullptr));
        JournalDatabase journal(journalFilePath(dir.path()));
        QString error;
        QVERIFY2(journal.open(&error), qPrintable(error));
        // Prepared once and executed 200 times with the same bound value.
        QSqlQuery query(journal.connection());
        QVERIFY(query.prepare(QStringLiteral("INSERT INTO Days (DayNo, MonthNo, YearNo, Date, Notes)"
                                             " VALUES (1, 1, 2026, '2026-01-01', ?)")));
        query.addBindValue(QByteArray(20000, 'n'));
        for (int i = 0; i < 200; ++i)
            QVERIFY(query.exec());
        QVERIFY(run(query, QStringLiteral("DELETE FROM Days")));
        // Measured after the delete, so before still counts the freed pages.
        const qint64 before = QFileInfo(journal.filePath()).size();

        QVERIFY2(sweepJournal(journal.filePath(), &error), qPrintable(error));

        const qint64 after = QFileInfo(journal.filePath()).size();
        QVERIFY2(after < before / 10, qPrintable(QStringLiteral("%1 -> %2").arg(before).arg(after)));
        // After the sweep, the query runs again on the journal's own connection.
        QVERIFY(run(query, QStringLiteral("SELECT COUNT(*) FROM Accounts")));
        QVERIFY(query.next()); // the journal's own connection still reads
    }

    // A check of a large journal reads for seconds with the file's read lock held; the trader's
    // save meanwhile goes through at once instead of failing as "database is locked".
    void writeDuringALongYieldingReadGoesThrough()
    {
        QTemporaryDir dir;
        QVERIFY(JournalDatabase::createJournal(dir.path(), nullptr));
        JournalDatabase journal(journalFilePath(dir.path()));
        QString error;
        QVERIFY(journal.open(&error));

        QSemaphore reading;
        int readResult = SQLITE_OK;
        // The reader opens its own read-only raw handle, apart from the journal's Qt connection,
        // and runs on a second thread.
        QScopedPointer<QThread> reader(QThread::create([&] {
            sqlite3 *db = nullptr;
            QCOMPARE(sqlite3_open_v2(QFile::encodeName(journal.filePath()).constData(), &db,
                                     SQLITE_OPEN_READONLY, nullptr),
                     SQLITE_OK);
            // Stands in for the check: counts for ten seconds at most, with the lock held.
            QDeadlineTimer deadline(10000);
            // SQLite calls the handler every 1000 virtual-machine steps. Once the deadline has
            // passed it returns 1, which stops the statement with SQLITE_INTERRUPT.
            sqlite3_progress_handler(
                db, 1000,
                [](void *limit) { return static_cast<QDeadlineTimer *>(limit)->hasExpired() ? 1 : 0; },
                &deadline);
            sqlite3_stmt *statement = nullptr;
            // The recursive count has no end, so the statement can only stop through interruption.
            // The cross join with Accounts keeps the read on a journal table.
            sqlite3_prepare_v2(db,
                               "WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n)"
                               " SELECT COUNT(*) FROM Accounts, n",
                               -1, &statement, nullptr);
            {
                // The semaphore is released only once YieldingRead is in place, so the main thread
                // writes while the read is guarded.
                const YieldingRead yielding(db);
                reading.release();
                readResult = sqlite3_step(statement);
            }
            sqlite3_finalize(statement);
            sqlite3_close(db);
        }));
        reader->start();
        // Waits up to five seconds for the reader to reach its read.
        QVERIFY(reading.tryAcquire(1, 5000));
        QThread::msleep(50); // the read has taken its lock

        QSqlQuery query(journal.connection());
        QVERIFY(run(query, QStringLiteral("INSERT INTO Accounts (Description) VALUES ('typed meanwhile')")));
        // The reader's deadline is ten seconds, but this waits only five. So the read must end
        // early, and SQLITE_INTERRUPT shows that it was stopped rather than finished.
        QVERIFY(reader->wait(5000));
        QCOMPARE(readResult, SQLITE_INTERRUPT);
    }

    void checkAskedToStopBeforeItStartsReadsNothing()
    {
        // A subfolder keeps this journal apart from the one the first test made directly in m_dir.
        QVERIFY(JournalDatabase::createJournal(m_dir.path() + QStringLiteral("/stop"), nullptr));
        QString error;
        QCOMPARE(checkJournalIntegrity(journalFilePath(m_dir.path() + QStringLiteral("/stop")), &error,
                                       [] { return true; }),
                 IntegrityCheck::Interrupted);
    }

    void sweepRefusedWhileTheJournalWritesKeepsTheFile()
    {
        QTemporaryDir dir;
        QVERIFY(JournalDatabase::createJournal(dir.path(), nullptr));
        JournalDatabase journal(journalFilePath(dir.path()));
        QString error;
        QVERIFY(journal.open(&error));
        QSqlQuery query(journal.connection());
        // BEGIN IMMEDIATE takes the write lock and holds it until COMMIT, so the sweep below must
        // refuse and report why.
        QVERIFY(run(query, QStringLiteral("BEGIN IMMEDIATE")));
        QVERIFY(run(query, QStringLiteral("INSERT INTO Accounts (Description) VALUES ('pending')")));

        QVERIFY(!sweepJournal(journal.filePath(), &error));
        QVERIFY(!error.isEmpty());

        QVERIFY(run(query, QStringLiteral("COMMIT")));
        // Once the pending write commits, the check still passes, so the refused sweep left the
        // file whole.
        QCOMPARE(checkJournalIntegrity(journal.filePath(), &error), IntegrityCheck::Passed);
    }
};

// Builds main with a QCoreApplication. The moc include is needed because the Q_OBJECT class is
// defined in this source file.
QTEST_GUILESS_MAIN(DatabaseMaintenanceTest)
#include "tst_database_maintenance.moc"
