/*
 * Drives the watched-folder path. An ExportFolderWatcher emits fileSettled for a file in the
 * folder, and the rig hands that file to importWatchedFile with unattended settings, collecting
 * each WatchedImportOutcome in arrival order. Tests write into the folder, wait with QTRY until
 * the expected number of outcomes has arrived, then check their kinds and notices and the
 * journal's Trades and ImportHistory rows. The rig's watcher is built with 300ms, and the chunk
 * test appends every 150ms, under that span.
 */
#include "import_test_support.h"

#include "importers/export_folder_watcher.h"
#include "importers/watched_import.h"
#include "store/import_history.h"

#include <QFile>
#include <QSignalSpy>
#include <QTest>

using namespace tj;
using namespace tj::test;
using namespace std::chrono_literals;

namespace {

// The same column row the Tradovate import test uses.
const QByteArray kHeader = "symbol,_priceFormat,_priceFormatType,_tickSize,buyFillId,sellFillId,qty,buyPrice,"
                           "sellPrice,pnl,boughtTimestamp,soldTimestamp,duration\n";

// Round trips of one contract, each closed before the next opens.
QByteArray rows(int first, int count)
{
    QByteArray bytes;
    // Row i has fill ids 2i and 2i + 1, so different rows never share ids. It opens 2i minutes
    // after 09:30 and closes a minute later; row 1, for example, has ids 2 and 3 and runs from
    // 09:32:00 to 09:33:00.
    for (int i = first; i < first + count; ++i) {
        const QTime entry = QTime(9, 30).addSecs(120 * i);
        bytes += "NQH5,-2,0,0.25," + QByteArray::number(2 * i) + ',' + QByteArray::number(2 * i + 1) +
                 ",1,21500,21510,$200.00,01/28/2025 " + entry.toString("HH:mm:ss").toLatin1() +
                 ",01/28/2025 " + entry.addSecs(60).toString("HH:mm:ss").toLatin1() + ",1min\n";
    }
    return bytes;
}

// Opens the file for writing so its modification time can be set. Used to backdate a file before
// watchedSince, or to push a resave into the future.
void setModified(const QString &path, const QDateTime &time)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadWrite));
    QVERIFY(file.setFileTime(time, QFileDevice::FileModificationTime));
}

// Append mode creates the file when it is missing, so the first call also starts the file.
void append(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::Append));
    QCOMPARE(file.write(bytes), bytes.size());
}

// A watched folder beside a journal, importing what settles in it as the program does.
class WatchedFolderRig
{
public:
    // watchedSince is one second before now, so a file backdated a day, like Old.csv, is left
    // alone. With idNoAccount 0, the notices name the account All.
    explicit WatchedFolderRig(TestJournal &journal) : m_journal(journal), m_watcher(300ms)
    {
        m_folder.folder = journal.folder() + QStringLiteral("/exports");
        QDir().mkpath(m_folder.folder);
        m_folder.idNoAccount = 0;
        m_folder.watchedSince = QDateTime::currentDateTime().addSecs(-1);
        // The folder argument is ignored; each settled file is imported on the spot, and its
        // outcome is appended.
        QObject::connect(&m_watcher, &ExportFolderWatcher::fileSettled,
                         [this](const QString &, const QString &file) {
                             outcomes.append(importWatchedFile(m_journal.database(), m_folder, file,
                                                               UnattendedImportSettings()));
                         });
    }
    void start() { m_watcher.watch(m_folder.folder, m_folder.watchedSince); }
    QString path(const QString &name) const { return m_folder.folder + u'/' + name; }

    // One entry per settled file, in the order the watcher reported them.
    QList<WatchedImportOutcome> outcomes;

private:
    TestJournal &m_journal;
    WatchedFolder m_folder;
    ExportFolderWatcher m_watcher;
};

} // namespace

class WatchedImportsTest : public ImportTestCase
{
    Q_OBJECT

private slots:
    // A platform writes a large export in chunks: it is imported once, complete.
    void fileWrittenInChunksIsImportedOnceComplete()
    {
        TestJournal journal;
        WatchedFolderRig rig(journal);
        rig.start();
        const QString file = rig.path(QStringLiteral("Performance.csv"));
        // Forty more rows arrive in four chunks, 150ms apart, so the whole file holds 50 trades
        // when it is finally imported.
        append(file, kHeader + rows(0, 10));
        for (int chunk = 1; chunk < 5; ++chunk) {
            QTest::qWait(150);
            append(file, rows(chunk * 10, 10));
        }
        QTRY_COMPARE_WITH_TIMEOUT(rig.outcomes.size(), 1, 5000);
        // The extra wait confirms that no second import follows the last chunk.
        QTest::qWait(700); // nothing more comes of it
        QCOMPARE(rig.outcomes.size(), 1);
        QCOMPARE(rig.outcomes.at(0).kind, WatchedImportOutcome::Kind::Imported);
        QCOMPARE(rig.outcomes.at(0).notice,
                 QStringLiteral("Imported 50 trades from Performance.csv into All"));
        QCOMPARE(journal.count("SELECT COUNT(*) FROM Trades"), 50);
    }

    // Saving the same export again imports nothing; a save with new rows files only those.
    void sameFileSavedTwice()
    {
        TestJournal journal;
        WatchedFolderRig rig(journal);
        const QString file = rig.path(QStringLiteral("Performance.csv"));
        // An export that was there before the folder was watched stays as it is.
        append(rig.path(QStringLiteral("Old.csv")), kHeader + rows(100, 3));
        // Dated before watchedSince, so this file never produces an outcome.
        setModified(rig.path(QStringLiteral("Old.csv")), QDateTime::currentDateTime().addDays(-1));
        rig.start();
        append(file, kHeader + rows(0, 2));
        QTRY_COMPARE_WITH_TIMEOUT(rig.outcomes.size(), 1, 5000);

        // Saved again with the same bytes: a new modification time, nothing else.
        QFile::remove(file);
        append(file, kHeader + rows(0, 2));
        setModified(file, QDateTime::currentDateTime().addSecs(5));
        QTRY_COMPARE_WITH_TIMEOUT(rig.outcomes.size(), 2, 5000);
        QCOMPARE(rig.outcomes.at(1).kind, WatchedImportOutcome::Kind::SameBytes);

        // The third save adds row 2. Rows 0 and 1 are read again and skipped as duplicates, so
        // only one trade is filed.
        append(file, rows(2, 1));
        QTRY_COMPARE_WITH_TIMEOUT(rig.outcomes.size(), 3, 5000);
        QCOMPARE(rig.outcomes.at(2).notice, QStringLiteral("Imported 1 trade from Performance.csv into All"));
        QCOMPARE(rig.outcomes.at(2).result.counts.duplicatesSkipped, 2);
        QCOMPARE(journal.count("SELECT COUNT(*) FROM Trades"), 3);
        // Two history rows for three outcomes: the first import and the last one.
        QCOMPARE(journal.count("SELECT COUNT(*) FROM ImportHistory"), 2);
    }

    // A file the journal cannot read goes to the history with its message, never to a question.
    void failureGoesToTheHistory()
    {
        TestJournal journal;
        WatchedFolderRig rig(journal);
        rig.start();
        // Not an export. The notice quotes its opening fields, joined by a comma and a space.
        append(rig.path(QStringLiteral("notes.txt")), "shopping list,eggs\nmilk,2\n");
        QTRY_COMPARE_WITH_TIMEOUT(rig.outcomes.size(), 1, 5000);
        const WatchedImportOutcome &outcome = rig.outcomes.at(0);
        QCOMPARE(outcome.kind, WatchedImportOutcome::Kind::Failed);
        QCOMPARE(outcome.notice,
                 QStringLiteral("notes.txt could not be imported: This file is not an export the "
                                "journal reads. It begins with: shopping list, eggs"));
        ImportHistoryEntry entry;
        QString error;
        // The outcome's importId leads to the history row that records the failure.
        QVERIFY(ImportHistory(journal.database().connection()).find(outcome.result.importId, &entry, &error));
        QCOMPARE(entry.outcome, QStringLiteral("Failed"));
        QCOMPARE(entry.origin, QStringLiteral("watched folder"));
        QVERIFY(entry.message.startsWith(QStringLiteral("This file is not an export")));
    }
};

QTEST_GUILESS_MAIN(WatchedImportsTest)
#include "tst_watched_imports.moc"
