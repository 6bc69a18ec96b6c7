/*
 * Checks the guarantees around writing an import with importNT8. A copy of the journal is made in
 * its backups folder before anything is written, and a failed copy stops the import with the
 * journal untouched. A transaction that SQLite rolls back, or a disk that fills, leaves no trade
 * or day behind. Backups are read through a second named connection in scalarOf. The disk-full
 * case runs on a small filesystem mounted by TinyFilesystem and skips itself where none can be
 * mounted.
 */
#include "import_test_support.h"

#include "importers/trade_importers.h"
#include "tiny_filesystem.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>

using namespace tj;
using namespace tj::test;

namespace {

// The sentence that every all-or-nothing failure below expects at the end of result.error.
const QString kNothingFiled =
    QStringLiteral("Nothing of this import was filed; the journal is as it was before the import.");

// An NT8 export of `rows` winning NQ trades on one day.
QByteArray nt8Export(int rows)
{
    // The header and each row end in a comma. Every row is the same trade, so only the row count
    // varies.
    QByteArray text = "Trade number,Instrument,Account,Strategy,Market pos.,Qty,Entry price,Exit price,Entry "
                      "time,Exit time,Entry name,Exit name,Profit,Cum. net profit,Commission,MAE,MFE,ETD,"
                      "Bars,\n";
    for (int i = 1; i <= rows; ++i)
        text += QByteArray::number(i) +
                ",NQ 03-25,Sim101,,Long,1,21500.25,21510.75,01/28/2025 09:31:05,01/28/2025 09:40:12,"
                "Entry,Exit,$210.00,$210.00,$4.12,$25.00,$250.00,$40.00,3,\n";
    return text;
}

// A value read from a database file of its own (a backup).
QVariant scalarOf(const QString &file, const QString &statement)
{
    // The inner block destroys the QSqlDatabase handle and its query before removeDatabase, which
    // Qt expects once no handle to that connection is left. If the file does not open or the query
    // returns no row, the value stays invalid and toInt() gives 0.
    QVariant value;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("other"));
        db.setDatabaseName(file);
        if (db.open()) {
            QSqlQuery query(db);
            if (query.exec(statement) && query.next())
                value = query.value(0);
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("other"));
    return value;
}

QStringList backupsOf(const QString &folder)
{
    // Returns file names only, without folders, and an empty list if backups does not exist.
    return QDir(QDir(folder).filePath("backups")).entryList(QDir::Files);
}

} // namespace

class ImportSafetyTest : public ImportTestCase
{
    Q_OBJECT

private slots:
    void importIsPrecededByABackup()
    {
        TestJournal journal;
        QVERIFY(journal.isValid());
        // One day and no trades exist before the import, so the backup must show 1 and 0 while the
        // journal ends with the fixture's 5 trades.
        journal.exec(
            "INSERT INTO Days (Date, DayNo, MonthNo, YearNo, IdNoAccount) VALUES ('2025-01-02', 2, 1, "
            "2025, 0)");
        RecordingReporter reporter;
        QVERIFY(
            importNT8(journal.database(), {"0"}, fixture("nt8_us.csv"), "MM/DD/YYYY", reporter).completed());

        const QStringList backups = backupsOf(journal.folder());
        QCOMPARE(backups.size(), 1);
        // A backup name is a fixed prefix, a group of 8 digits and a group of 6, and ends in
        // -import.db.
        QVERIFY2(QRegularExpression("^SQTolvaneJournal-\\d{8}-\\d{6}-import\\.db$")
                     .match(backups.first())
                     .hasMatch(),
                 qPrintable(backups.first()));
        // The copy is the journal as it was before the import.
        const QString copy = QDir(journal.folder()).filePath("backups/" + backups.first());
        QCOMPARE(scalarOf(copy, "SELECT COUNT(*) FROM Days").toInt(), 1);
        QCOMPARE(scalarOf(copy, "SELECT COUNT(*) FROM Trades").toInt(), 0);
        QCOMPARE(journal.value("SELECT COUNT(*) FROM Trades").toInt(), 5);
    }

    void failedBackupStopsTheImport()
    {
        TestJournal journal;
        QVERIFY(journal.isValid());
        // A plain file named backups stands where the folder must be created, so the copy cannot
        // be made.
        journal.writeFile("backups", "a file where the backup folder would go");
        RecordingReporter reporter;
        const ImportResult result =
            importNT8(journal.database(), {"0"}, fixture("nt8_us.csv"), "MM/DD/YYYY", reporter);
        QCOMPARE(result.outcome, ImportOutcome::Failed);
        QVERIFY2(result.error.contains("Unable to create the folder " +
                                       QDir::toNativeSeparators(QDir(journal.folder()).filePath("backups"))),
                 qPrintable(result.error));
        // Nothing was written: the failed backup stopped the import before its first row.
        QCOMPARE(journal.value("SELECT COUNT(*) FROM Trades").toInt(), 0);
        QCOMPARE(journal.value("SELECT COUNT(*) FROM Days").toInt(), 0);
    }

    // SQLite may undo the whole transaction on its own (a full disk, an I/O error); a trigger that
    // rolls back stands in for that here. The import must not claim that earlier rows were kept.
    void importRolledBackBySqliteSaysNothingWasFiled()
    {
        TestJournal journal;
        QVERIFY(journal.isValid());
        // The fixture's CL trade comes after two NQ trades, so the rollback undoes rows already
        // inserted in the same transaction; counts of 0 show that none survive.
        journal.exec("CREATE TRIGGER full_disk BEFORE INSERT ON Trades WHEN NEW.Market = 'CL'"
                     " BEGIN SELECT RAISE(ROLLBACK, 'database or disk is full'); END");
        RecordingReporter reporter;
        const ImportResult result =
            importNT8(journal.database(), {"0"}, fixture("nt8_us.csv"), "MM/DD/YYYY", reporter);
        QCOMPARE(result.outcome, ImportOutcome::Failed);
        QCOMPARE(result.error, "The import failed: database or disk is full. " + kNothingFiled);
        QCOMPARE(result.counts.tradesFiled, 0);
        // The failure comes back in result.error alone; nothing is shown through the reporter.
        QVERIFY(reporter.messages.isEmpty());
        QCOMPARE(journal.value("SELECT COUNT(*) FROM Trades").toInt(), 0);
        QCOMPARE(journal.value("SELECT COUNT(*) FROM Days").toInt(), 0);
        // The journal takes the next import as usual.
        journal.exec("DROP TRIGGER full_disk");
        QVERIFY(
            importNT8(journal.database(), {"0"}, fixture("nt8_us.csv"), "MM/DD/YYYY", reporter).completed());
        QCOMPARE(journal.value("SELECT COUNT(*) FROM Trades").toInt(), 5);
    }

    void importThatFillsTheDiskFilesNothing()
    {
        QTemporaryDir dir;
        const QString folder = QDir(dir.path()).filePath("journal");
        QVERIFY(QDir().mkpath(folder));
        // The 20000-row file below fills a filesystem of this size, so the import runs out of
        // space partway through.
        const TinyFilesystem filesystem(folder, "320k");
        if (!filesystem.mounted())
            QSKIP(TinyFilesystem::kSkipReason);
        QString error;
        QVERIFY2(JournalDatabase::createJournal(folder, &error), qPrintable(error));
        JournalDatabase database(journalFilePath(folder));
        QVERIFY2(database.open(&error), qPrintable(error));
        // The CSV is written next to the mount, not inside it, so only the journal's own writes
        // take up its space.
        QFile file(dir.filePath("big.csv"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(nt8Export(20000));
        file.close();

        RecordingReporter reporter;
        const ImportResult result = importNT8(database, {"0"}, file.fileName(), "MM/DD/YYYY", reporter);
        QCOMPARE(result.outcome, ImportOutcome::Failed);
        QCOMPARE(result.error, "The import failed: the disk is full. " + kNothingFiled);
        QCOMPARE(result.counts.tradesFiled, 0);

        QSqlQuery query(database.connection());
        QVERIFY(query.exec("SELECT (SELECT COUNT(*) FROM Trades), (SELECT COUNT(*) FROM Days)") &&
                query.next());
        QCOMPARE(query.value(0).toInt(), 0);
        QCOMPARE(query.value(1).toInt(), 0);
        // integrity_check answers ok only when the database file was left whole by the failed
        // write.
        QVERIFY(query.exec("PRAGMA integrity_check") && query.next());
        QCOMPARE(query.value(0).toString(), "ok");
        // finish() releases the statement so that close() finds no active query.
        query.finish();
        database.close();
        QVERIFY(!QFile::exists(database.filePath() + "-journal")); // no hot journal left behind
    }
};

QTEST_GUILESS_MAIN(ImportSafetyTest)
#include "tst_import_safety.moc"
