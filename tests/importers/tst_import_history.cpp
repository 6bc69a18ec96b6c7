/*
 * Checks that every run of runImport leaves an entry in the import history, and that ImportUndo
 * can take an import back out of the journal. The helpers write CSV bytes into a fresh TestJournal
 * and import them under one format with account "0" selected, answering Yes when duplicates are
 * found. Undo always runs in two steps: plan() reads what an import filed into an ImportUndoPlan,
 * and apply() carries that plan out. A plan is refused for a missing or already undone import, or
 * when the import's trades changed after planning.
 */
#include "import_test_support.h"

#include "importers/import_formats.h"
#include "importers/import_session.h"
#include "store/import_history.h"
#include "store/import_undo.h"

#include <QDir>
#include <QTest>

using namespace tj;
using namespace tj::test;

namespace {

// Column header for the CSV format that importBytes picks; row() emits the same thirteen columns
// in this order.
const QByteArray kHeader = "symbol,_priceFormat,_priceFormatType,_tickSize,buyFillId,sellFillId,qty,buyPrice,"
                           "sellPrice,pnl,boughtTimestamp,soldTimestamp,duration\n";

// Builds one round trip of one NQH5 contract on January `day` 2025, using fill ids buyFill and
// buyFill + 1, so callers pass odd ids (1, 3, 5, 11, 21) to keep fills apart. The pnl column is
// always $0.00, and the day sums expected below follow from the prices: for example, 21500 to
// 21510 files 200 on the 28th.
QByteArray row(int buyFill, const QByteArray &day, const QByteArray &buyPrice, const QByteArray &sellPrice)
{
    return "NQH5,-2,0,0.25," + QByteArray::number(buyFill) + ',' + QByteArray::number(buyFill + 1) + ",1," +
           buyPrice + ',' + sellPrice + ",$0.00,01/" + day + "/2025 09:31:05,01/" + day +
           "/2025 09:40:12,9min\n";
}

// Writes bytes into the journal's folder as name and imports them with account "0" selected, which
// the history records as All. The reporter answers the duplicate question with Yes, so a repeated
// file has its known trades skipped rather than filed twice.
ImportResult importBytes(TestJournal &journal, const QString &name, const QByteArray &bytes,
                         ImportOrigin origin = ImportOrigin::Window)
{
    ImportRequest request;
    request.format = findImportFormat(QStringLiteral("tradovate"));
    request.file = journal.writeFile(name, bytes);
    request.selectedAccounts = {QStringLiteral("0")};
    request.origin = origin;
    RecordingReporter reporter;
    reporter.choices = {YesNoCancel::Yes};
    return runImport(journal.database(), request, reporter);
}

// The days and trades a trader sees, without ids: what an undo must give back.
QStringList journalContents(const TestJournal &journal)
{
    // Ordering by Date and then account makes two snapshots comparable whatever ids or insertion
    // order an undo leaves; COALESCE renders a NULL Tags as an empty field.
    return journal.rows("SELECT Date, Description, SumTrades, IdNoAccount, COALESCE(Tags, '') FROM Days"
                        " ORDER BY Date, IdNoAccount") +
           importedTrades(journal);
}

// A failed plan() only logs its error; the default plan then returned makes the caller's
// comparisons fail at the point that matters.
ImportUndoPlan planUndo(TestJournal &journal, qint64 importId)
{
    ImportUndoPlan plan;
    QString error;
    if (!ImportUndo(journal.database()).plan(importId, &plan, &error))
        qWarning("%s", qPrintable(error));
    return plan;
}

} // namespace

class ImportHistoryTest : public ImportTestCase
{
    Q_OBJECT

private slots:
    // Makes three runs on one journal: a completed import from the watched folder, the same bytes
    // again (both trades already known, so skipped), and a file whose header the format does not
    // read, which stops.
    void recordsEveryImport()
    {
        TestJournal journal;
        const QByteArray bytes = kHeader + row(1, "28", "21500", "21510") + row(3, "29", "21500", "21490");
        const ImportResult first =
            importBytes(journal, "Performance.csv", bytes, ImportOrigin::WatchedFolder);
        QCOMPARE(first.outcome, ImportOutcome::Completed);
        const ImportResult again = importBytes(journal, "Performance.csv", bytes);
        QCOMPARE(again.counts.duplicatesSkipped, 2);
        const ImportResult broken = importBytes(journal, "notes.csv", "hello,world\n1,2\n");
        QCOMPARE(broken.outcome, ImportOutcome::Stopped);
        // Only the import that wrote keeps its copy of the journal: the others push no older one out.
        QCOMPARE(QDir(journal.folder() + "/backups").entryList(QDir::Files).size(), 1);

        QList<ImportHistoryEntry> entries;
        QString error;
        QVERIFY2(ImportHistory(journal.database().connection()).list(&entries, &error), qPrintable(error));
        QCOMPARE(entries.size(), 3);
        // Newest first, each with what it did.
        QCOMPARE(entries.at(2).importId, first.importId);
        QCOMPARE(entries.at(2).fileName(), QStringLiteral("Performance.csv"));
        // The hash is taken from the file's contents as written and is 64 characters long, so the
        // repeat run of the same bytes carries the same hash.
        QCOMPARE(entries.at(2).fileHash, fileContentHash(journal.folder() + "/Performance.csv"));
        QCOMPARE(entries.at(2).fileHash.size(), 64);
        QCOMPARE(entries.at(2).origin, QStringLiteral("watched folder"));
        QCOMPARE(entries.at(2).format, QStringLiteral("tradovate"));
        QCOMPARE(entries.at(2).accounts, QStringLiteral("All"));
        QCOMPARE(entries.at(2).outcome, QStringLiteral("Completed"));
        QCOMPARE(entries.at(2).tradesFiled, 2);
        QCOMPARE(entries.at(2).daysCreated, 2);
        QCOMPARE(entries.at(1).tradesFiled, 0);
        QCOMPARE(entries.at(1).duplicatesSkipped, 2);
        QCOMPARE(entries.at(1).fileHash, entries.at(2).fileHash);
        QCOMPARE(entries.at(0).outcome, QStringLiteral("Stopped"));
        QVERIFY2(!entries.at(0).message.isEmpty(), "the stop's reason is kept");
        // Each filed trade and created day knows its import.
        QCOMPARE(journal.count(QStringLiteral("SELECT COUNT(*) FROM ImportHistoryTrades WHERE ImportId = %1")
                                   .arg(first.importId)),
                 2);
        // ImportHistoryDays lists only the days this import created, here the 28th and the 29th.
        QCOMPARE(journal.count(QStringLiteral("SELECT COUNT(*) FROM ImportHistoryDays WHERE ImportId = %1")
                                   .arg(first.importId)),
                 2);
    }

    // Import A files into a day typed by hand and creates two days; import B then adds a trade to
    // one of A's days. Undoing A keeps that day for B's trade; undoing B then removes it, and the
    // journal is as it was before both.
    void undoAfterAnotherImportTouchedTheSameDay()
    {
        TestJournal journal;
        // Adds a day typed by hand on 30 January with a sum of 12.5 and one trade; in a fresh
        // journal this day gets IdNoDays 1, which the trade below refers to.
        journal.exec("INSERT INTO Days (Date, Description, SumTrades, IdNoAccount, DayNo, MonthNo, YearNo)"
                     " VALUES ('2025-01-30', 'Typed by hand', 12.5, 0, 30, 1, 2025)");
        journal.exec("INSERT INTO Trades (IdNoDays, Market, SumTotal, PriceEntry, ContScalp, TicksScalp,"
                     " LongOrShort) VALUES (1, 'NQ', 12.5, 21000, 1, 1, 1)");
        const QStringList before = journalContents(journal);

        // A files +200 on the 28th, -200 on the 29th and +20 into the typed day on the 30th, so it
        // creates only the first two days.
        const ImportResult a =
            importBytes(journal, "a.csv",
                        kHeader + row(1, "28", "21500", "21510") + row(3, "29", "21500", "21490") +
                            row(5, "30", "21500", "21501"));
        QCOMPARE(a.counts.tradesFiled, 3);
        const ImportResult b = importBytes(journal, "b.csv", kHeader + row(11, "28", "21600", "21605"));
        QCOMPARE(b.counts.tradesFiled, 1);
        const QStringList afterB = journal.rows("SELECT Date, SumTrades FROM Days ORDER BY Date");
        // 300 is A's 200 plus B's 100 (21600 to 21605); 32.5 is the typed 12.5 plus A's 20.
        QCOMPARE(afterB, (QStringList{"2025-01-28|300", "2025-01-29|-200", "2025-01-30|32.5"}));

        ImportUndoPlan plan = planUndo(journal, a.importId);
        // The false argument leaves edited trades in place, as removeEdited does in
        // undoWithATradeEditedSince. A created the 28th and the 29th: the 29th goes, the 28th is
        // kept because B's trade is on it, and the typed 30th was never A's.
        QCOMPARE(plan.tradesRemoved(false), 3);
        QCOMPARE(plan.daysRemoved(false), 1);
        QCOMPARE(
            plan.question(false),
            QStringLiteral("Undo import %1 (a.csv, %2)?\nIt removes 3 trades and 1 day it created.\n1 day "
                           "it created is kept: it has notes, tags, charts or other trades now.\nA backup "
                           "of the journal is made first.")
                .arg(a.importId)
                .arg(QLocale::c().toString(plan.entry.startedAt, "d MMM yyyy HH:mm")));
        QString error;
        QVERIFY2(ImportUndo(journal.database()).apply(plan, false, &error), qPrintable(error));
        // The 28th keeps B's 100, the 29th is gone, and the 30th falls back to its typed 12.5.
        QCOMPARE(journal.rows("SELECT Date, SumTrades FROM Days ORDER BY Date"),
                 (QStringList{"2025-01-28|100", "2025-01-30|12.5"}));
        QVERIFY(
            !journal
                 .value(
                     QStringLiteral("SELECT UndoneAt FROM ImportHistory WHERE ImportId = %1").arg(a.importId))
                 .isNull());

        // B created no day, yet its plan removes one: the 28th, which A's undo kept for B's trade,
        // now has nothing left on it.
        plan = planUndo(journal, b.importId);
        QCOMPARE(plan.daysRemoved(false), 1);
        QVERIFY2(ImportUndo(journal.database()).apply(plan, false, &error), qPrintable(error));
        QCOMPARE(journalContents(journal), before);
        // Nothing of either import is left to count as filed: the same file imports again.
        QCOMPARE(journal.count("SELECT COUNT(*) FROM ImportedTrades"), 0);
        QCOMPARE(journal.count("SELECT COUNT(*) FROM TradeFills"), 0);
        // After both undos the file's trade is unknown again, so it is filed rather than offered
        // as a duplicate.
        QCOMPARE(importBytes(journal, "b.csv", kHeader + row(11, "28", "21600", "21605")).counts.tradesFiled,
                 1);
    }

    // removeEdited chooses whether apply() also removes trades edited after the import; the
    // expected rows are what remains. When the edited trade is kept, the -200 trade still holds
    // the 29th, and -40 is its 10-point loss in ticks of 0.25.
    void undoWithATradeEditedSince_data()
    {
        QTest::addColumn<bool>("removeEdited");
        QTest::addColumn<QStringList>("trades");
        QTest::addColumn<QStringList>("days");
        QTest::newRow("edited trade kept")
            << false << QStringList{"2025-01-29|NQ|21500|21490|1|-200|-40|1|NULL"}
            << QStringList{"2025-01-29|-200"};
        QTest::newRow("edited trade removed too") << true << QStringList{} << QStringList{};
    }

    void undoWithATradeEditedSince()
    {
        QFETCH(bool, removeEdited);
        TestJournal journal;
        const ImportResult imported = importBytes(
            journal, "a.csv", kHeader + row(1, "28", "21500", "21510") + row(3, "29", "21500", "21490"));
        QCOMPARE(imported.counts.tradesFiled, 2);
        // The trader gives the second trade a setup.
        journal.exec("UPDATE Trades SET TradeSetup = 'Breakout' WHERE PriceTargetScalp = 21490");

        // Setting TradeSetup marks only the trade with exit 21490 as edited, so the plan splits
        // the import's two trades one and one.
        const ImportUndoPlan plan = planUndo(journal, imported.importId);
        QCOMPARE(plan.unchangedTrades.size(), 1);
        QCOMPARE(plan.editedTrades.size(), 1);
        QCOMPARE(plan.editedList(), QStringLiteral("1 trade of import %1 was edited since it ran:\n"
                                                   "  29 Jan 2025 NQ long 1, result -200.00")
                                        .arg(imported.importId));
        QString error;
        QVERIFY2(ImportUndo(journal.database()).apply(plan, removeEdited, &error), qPrintable(error));
        QTEST(importedTrades(journal), "trades");
        QTEST(journal.rows("SELECT Date, SumTrades FROM Days ORDER BY Date"), "days");
    }

    void refusesWhatCannotBeUndone()
    {
        TestJournal journal;
        const ImportResult imported = importBytes(journal, "a.csv", kHeader + row(1, "28", "21500", "21510"));
        ImportUndoPlan plan;
        QString error;
        ImportUndo undo(journal.database());
        // An id five past the only import names none in the journal.
        QVERIFY(!undo.plan(imported.importId + 5, &plan, &error));
        QCOMPARE(error, QStringLiteral("There is no import %1 in this journal.").arg(imported.importId + 5));
        QVERIFY(undo.plan(imported.importId, &plan, &error));
        QVERIFY(undo.apply(plan, false, &error));
        // Once applied, the same import cannot be planned again.
        QVERIFY(!undo.plan(imported.importId, &plan, &error));
        QVERIFY2(error.startsWith(QStringLiteral("Import %1 was undone on ").arg(imported.importId)),
                 qPrintable(error));
        // A plan read before the journal changed is not applied.
        const ImportResult again = importBytes(journal, "b.csv", kHeader + row(21, "28", "21500", "21510"));
        QVERIFY(undo.plan(again.importId, &plan, &error));
        // Changing any trade after plan() makes apply() refuse the stale plan and leave the
        // journal untouched, so the second import's one trade is still there.
        journal.exec("UPDATE Trades SET Description = 'typed meanwhile'");
        QVERIFY(!undo.apply(plan, false, &error));
        QCOMPARE(error,
                 QStringLiteral("The import could not be undone: its trades changed meanwhile; undo it "
                                "again. The journal is as it was."));
        QCOMPARE(journal.count("SELECT COUNT(*) FROM Trades"), 1);
    }
};

QTEST_GUILESS_MAIN(ImportHistoryTest)
#include "tst_import_history.moc"
