/*
 * Tests ImportWriter, which files imported trades into a journal through begin, repeated
 * writeTrade calls and finish, with lookupMarket usable in between. init() makes a new journal in
 * its own folder before each test, and cleanup() drops it. The tests check that a refused insert
 * rolls back the whole import, and that background writing stores the same rows as writing on the
 * caller's thread. They also check that new trades take ids above those already handed out and
 * that history digests match the stored rows. Further tests cover sources and day totals, fill
 * columns, text cut to a column's length, and market lookup. The rows() helper always reads three
 * columns, so queries pad with NULL.
 */
#include "core/clock.h"
#include "store/import_history.h"
#include "store/import_writer.h"
#include "store/journal_database.h"
#include "store/sql_util.h"

#include <QDir>
#include <QLocale>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include <sqlite3.h>

#include <cmath>

using namespace tj;

class ImportWriterTest : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    std::unique_ptr<JournalDatabase> m_journal;

    // Fails the test with the driver's error, but returns only from this helper, as QVERIFY2 does.
    void exec(const QString &statement)
    {
        QSqlQuery query(m_journal->connection());
        QVERIFY2(query.exec(statement), qPrintable(query.lastError().text()));
    }
    // Joins the first three columns of each row with '|' and shows NULL as "NULL". For example, a
    // count of 3 padded with two NULLs becomes "3|NULL|NULL". An error in the statement gives an
    // empty list, which then fails the comparison.
    QStringList rows(const QString &statement)
    {
        QStringList result;
        QSqlQuery query(m_journal->connection());
        query.exec(statement);
        while (query.next()) {
            QStringList values;
            for (int i = 0; i < 3; ++i)
                values << (query.isNull(i) ? QStringLiteral("NULL") : query.value(i).toString());
            result << values.join(u'|');
        }
        return result;
    }
    // Sets only the market and sumTotal; every other field keeps ImportedTrade's defaults.
    static ImportedTrade trade(const QString &market, double result)
    {
        ImportedTrade t;
        t.market = market;
        t.sumTotal = result;
        return t;
    }

private slots:
    void init()
    {
        // Fixes the default locale, so the results do not depend on the machine the tests run on.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        QVERIFY(m_dir.isValid());
        // The folder is named after the current milliseconds, so each init() makes a new journal
        // under m_dir.
        const QString folder = m_dir.filePath(QString::number(QDateTime::currentMSecsSinceEpoch()));
        QString error;
        QVERIFY2(JournalDatabase::createJournal(folder, &error), qPrintable(error));
        m_journal = std::make_unique<JournalDatabase>(journalFilePath(folder));
        QVERIFY(m_journal->open(&error));
    }
    // Destroys the journal before the next test's init() makes another one.
    void cleanup() { m_journal.reset(); }

    // A database error undoes the whole import: no half-written row, no earlier row, no day total.
    // Trades are written a batch at a time, so the error comes with the write that writes the
    // batch, or with finish(); written in the background, with a later write that hands a batch
    // over once the failed one has been tried, or with finish().
    void failedWriteUndoesTheImport_data()
    {
        QTest::addColumn<int>("trades");
        QTest::addColumn<bool>("background");
        QTest::addColumn<int>(
            "failsAt"); // 0: at finish(); -1: at a write after the first batch, or at finish()
        // 3 trades on the caller's thread: the refused trade 2 is still waiting in an unwritten
        // batch, so every writeTrade succeeds and only finish() fails.
        QTest::newRow("error at finish") << 3 << false << 0;
        // 200 trades: the test expects the 128th writeTrade to fail, since that is the write that
        // writes the batch holding trade 2.
        QTest::newRow("error while writing") << 200 << false << 128;
        QTest::newRow("background, error at finish") << 250 << true << 0;
        // 3000 trades in the background: the failure shows up either at a write beyond 256 or only
        // at finish(), which the -1 branch below accepts.
        QTest::newRow("background, error while writing") << 3000 << true << -1;
    }
    void failedWriteUndoesTheImport()
    {
        QFETCH(int, trades);
        QFETCH(bool, background);
        QFETCH(int, failsAt);
        // The trigger aborts any insert of market 'BAD' with 'refused', and that text is expected
        // inside the writer's message.
        exec("CREATE TRIGGER refuse BEFORE INSERT ON Trades WHEN NEW.Market = 'BAD'"
             " BEGIN SELECT RAISE(ABORT, 'refused'); END");
        const QString message =
            "The import failed: refused. Nothing of this import was filed; the journal is "
            "as it was before the import.";
        ImportWriter writer(*m_journal);
        writer.writeInBackground(background);
        QString error;
        QVERIFY(writer.begin(&error));
        int refusedAt = 0;
        for (int i = 1; i <= trades; ++i) {
            // Only trade 2 is refused. Dates cycle over five days through i % 5.
            const QString market = i == 2 ? "BAD" : "ES";
            const bool written = writer.writeTrade(QDate(2025, 2, 20 + i % 5), 0, trade(market, 10),
                                                   {"nt8", QString::number(i)}, &error);
            if (!written && refusedAt == 0) {
                refusedAt = i;
                QCOMPARE(error, message);
            }
            // After the first failure, every later writeTrade must return false as well.
            QCOMPARE(written, refusedAt == 0); // nothing more is taken once it failed
        }
        if (failsAt >= 0)
            QCOMPARE(refusedAt, failsAt);
        else
            QVERIFY(refusedAt == 0 || refusedAt > 256);
        // finish() fails with the same message even when a write has already reported it, and both
        // counters fall back to 0.
        QVERIFY(!writer.finish(&error));
        QCOMPARE(error, message);
        QCOMPARE(writer.tradesWritten(), 0);
        QCOMPARE(writer.daysCreated(), 0);
        for (const char *table : {"Days", "Trades"})
            QCOMPARE(rows(QStringLiteral("SELECT COUNT(*), NULL, NULL FROM %1").arg(table)),
                     QStringList{"0|NULL|NULL"});
    }

    // Written in the background, an import leaves the same rows as one written on the caller's
    // thread: days new and old, trades, times, fills, sources, the history's tags and day totals.
    void backgroundWritesTheSameRows()
    {
        // Holds one snapshot of every table for each mode, so the two can be compared at the end.
        QList<QStringList> written;
        for (const bool background : {false, true}) {
            init(); // a journal of its own
            // A day that already exists, with a total of 5. The import must reuse this row and add
            // to its total rather than create a new one.
            exec("INSERT INTO Days (Date, DayNo, MonthNo, YearNo, IdNoAccount, SumTrades)"
                 " VALUES ('2025-02-21', 21, 2, 2025, 0, 5)");
            ImportHistoryEntry entry;
            entry.startedAt = QDateTime(QDate(2025, 3, 1), QTime(9, 0));
            entry.filePath = "trades.csv";
            entry.origin = "command line";
            entry.outcome = "Completed";
            ImportWriter writer(*m_journal);
            writer.keepHistory(&entry);
            writer.writeInBackground(background);
            QString error;
            QVERIFY2(writer.begin(&error), qPrintable(error));
            // Dates are 20 + i / 100 (seven days) and accounts are i % 2 (two), which makes 14
            // day-and-account pairs. One pair matches the existing row, so 13 days are created.
            for (int i = 0; i < 700; ++i) {
                const QDate date(2025, 2, 20 + i / 100);
                // Results run from -3 to 3 through i % 7 - 3, and every third trade is NQ.
                ImportedTrade imported = trade(i % 3 ? "ES" : "NQ", i % 7 - 3);
                imported.timing.entryTime = QDateTime(date, QTime(9, i % 60));
                imported.timing.fills.append(TradeFill{
                    imported.timing.entryTime, true, 1, 5000.0 + i, std::nullopt, QString::number(i), {}});
                QVERIFY2(writer.writeTrade(date, i % 2, imported, {"nt8", QString::number(i)}, &error),
                         qPrintable(error));
            }
            QVERIFY2(writer.finish(&error), qPrintable(error));
            QCOMPARE(writer.tradesWritten(), 700);
            QCOMPARE(writer.daysCreated(), 13);
            QStringList tables;
            for (const char *statement :
                 {"SELECT IdNoDays, Date || ' ' || IdNoAccount, SumTrades || ' ' || Description FROM Days",
                  "SELECT IdNoTrade, IdNoDays, Market || ' ' || SumTotal FROM Trades",
                  "SELECT IdNoTrade, EntryTime, ExitTime FROM TradeTimes",
                  "SELECT IdNoTrade, FillNo, FillTime || Price || FillId || FillKey FROM TradeFills",
                  "SELECT IdNoTrade, Source, SourceKey FROM ImportedTrades",
                  "SELECT IdNoTrade, ImportId, hex(RowDigest) FROM ImportHistoryTrades",
                  "SELECT IdNoDays, ImportId, Description FROM ImportHistoryDays"})
                tables += rows(statement);
            written.append(tables);
        }
        // 14 Days rows, plus five rows per trade (Trades, TradeTimes, TradeFills, ImportedTrades,
        // ImportHistoryTrades), plus 13 ImportHistoryDays rows: 14 + 3500 + 13.
        QCOMPARE(written.first().size(), 14 + 700 * 5 + 13);
        // Equal lists mean that both modes gave the same ids and the same values in every table.
        QCOMPARE(written.last(), written.first());
    }

    // Trades take the ids SQLite would give them: above every id the journal has handed out. Fills
    // a deleted trade left where those ids go give way to the new trade's own.
    void newTradesTakeTheNextIds()
    {
        // Trades 1 and 2 are made and trade 2 is deleted, so 2 has already been handed out. The 40
        // new trades are expected to take 3 to 42.
        exec("INSERT INTO Days (Date, DayNo, MonthNo, YearNo) VALUES ('2025-02-27', 27, 2, 2025)");
        exec("INSERT INTO Trades (IdNoDays, Market) VALUES (1, 'ES')");
        exec("INSERT INTO Trades (IdNoDays, Market) VALUES (1, 'ES')");
        exec("DELETE FROM Trades WHERE IdNoTrade = 2");
        // IF NOT EXISTS, since the new journal may already have this table.
        exec("CREATE TABLE IF NOT EXISTS TradeFills (IdNoTrade INTEGER NOT NULL, FillNo INTEGER NOT NULL,"
             " FillTime TEXT, Side TEXT NOT NULL, Quantity INTEGER NOT NULL, Price DOUBLE NOT NULL, Fees "
             "DOUBLE,"
             " FillId TEXT, OrderId TEXT, FillKey TEXT, PRIMARY KEY (IdNoTrade, FillNo))");
        // Trade 3 gets two left-over fills and trade 1 keeps one of its own. After the import,
        // trade 3 has only its new fill (quantity 2, price 100), trade 42 has price 100 + 39 =
        // 139, and the count is 40 new fills plus trade 1's, which makes 41.
        exec("INSERT INTO TradeFills (IdNoTrade, FillNo, Side, Quantity, Price) VALUES (3, 1, 'S', 9, 1),"
             " (3, 2, 'S', 9, 1), (1, 1, 'B', 1, 5)");
        // Times and a source left at ids the import takes give way; one beyond them stays.
        exec("CREATE TABLE TradeTimes (IdNoTrade INTEGER PRIMARY KEY, EntryTime TEXT, ExitTime TEXT)");
        exec("CREATE TABLE ImportedTrades (IdNoTrade INTEGER PRIMARY KEY, Source TEXT NOT NULL,"
             " SourceKey TEXT NOT NULL, ImportedAt TEXT NOT NULL)");
        // Row 3 lies among the new ids and row 99 beyond them. Only 99 keeps a non-NULL EntryTime
        // afterwards, because the new trades set no entry time.
        exec("INSERT INTO TradeTimes VALUES (3, 'left', 'left'), (99, 'beyond', 'beyond')");
        // Source 42 lies among the new ids. These writes pass no source, so afterwards the table
        // is empty.
        exec("INSERT INTO ImportedTrades VALUES (42, 'nt8', 'left', 'then')");
        ImportWriter writer(*m_journal);
        QString error;
        QVERIFY(writer.begin(&error));
        for (int i = 0; i < 40; ++i) {
            ImportedTrade imported = trade("NQ", 1);
            imported.timing.fills.append(TradeFill{QDateTime(), true, 2, 100.0 + i, std::nullopt, {}, {}});
            QVERIFY2(writer.writeTrade(QDate(2025, 2, 27), 0, imported, &error), qPrintable(error));
        }
        QVERIFY(writer.finish(&error));
        QCOMPARE(rows("SELECT MIN(IdNoTrade), MAX(IdNoTrade), COUNT(*) FROM Trades WHERE Market = 'NQ'"),
                 QStringList{"3|42|40"});
        QCOMPARE(rows("SELECT IdNoTrade, Quantity, Price FROM TradeFills WHERE IdNoTrade IN (1, 3, 42)"
                      " ORDER BY IdNoTrade"),
                 (QStringList{"1|1|5", "3|2|100", "42|2|139"}));
        QCOMPARE(rows("SELECT COUNT(*), NULL, NULL FROM TradeFills"), QStringList{"41|NULL|NULL"});
        QCOMPARE(rows("SELECT IdNoTrade, EntryTime, ExitTime FROM TradeTimes WHERE EntryTime IS NOT NULL"),
                 QStringList{"99|beyond|beyond"});
        QCOMPARE(rows("SELECT COUNT(*), NULL, NULL FROM ImportedTrades"), QStringList{"0|NULL|NULL"});
    }

    // The history keeps each trade's row as stored, whether it is taken from the values written
    // or, where the table could change them, read back.
    void historyKeepsEachRowAsStored_data()
    {
        // Besides the plain case, a column default or a trigger makes the stored row differ from
        // the values the writer passed.
        QTest::addColumn<QString>("tableChange");
        QTest::newRow("stored as written") << QString();
        QTest::newRow("a column with a default")
            << "ALTER TABLE Trades ADD COLUMN Origin TEXT DEFAULT 'file'";
        QTest::newRow("a trigger that edits")
            << "CREATE TRIGGER stamp AFTER INSERT ON Trades BEGIN UPDATE Trades"
               " SET Tags = 'new' WHERE IdNoTrade = NEW.IdNoTrade; END";
    }
    void historyKeepsEachRowAsStored()
    {
        QFETCH(QString, tableChange);
        if (!tableChange.isEmpty())
            exec(tableChange);
        ImportHistoryEntry entry;
        entry.startedAt = QDateTime::currentDateTime();
        entry.filePath = "trades.csv";
        entry.origin = "command line";
        entry.outcome = "Completed";
        ImportWriter writer(*m_journal);
        writer.keepHistory(&entry);
        QString error;
        QVERIFY2(writer.begin(&error), qPrintable(error));
        for (int i = 0; i < 40; ++i) {
            ImportedTrade imported =
                trade(i % 3 == 0 ? QString::fromUtf8("DAX \xE2\x82\xAC") : "NQ", i * 1.25 - 7);
            imported.priceEntry = 21500.25 + i;
            imported.contScalp = 1 + i % 2;
            imported.ticksScalp = i - 20;
            imported.longOrShort = i % 2 == 0;
            if (i % 4 == 0) {
                imported.priceTargetScalp = 21505.0;
                imported.sumFees = 4.12;
                imported.contRunner = 2;
                imported.ticksRunner = 30;
                // A NaN target for trade 8, which SQLite binds as NULL, so the digest has to
                // follow the stored value.
                imported.priceTargetRunner = i == 8 ? std::nan("") : 21510.5;
            }
            QVERIFY2(writer.writeTrade(QDate(2025, 3, 3), 0, imported, {"nt8", QString::number(i)}, &error),
                     qPrintable(error));
        }
        QVERIFY2(writer.finish(&error), qPrintable(error));

        // The raw handle lets tradeRowDigest read the trade's columns directly from a statement.
        sqlite3 *handle = sqliteHandle(m_journal->connection());
        sqlite3_stmt *statement = nullptr;
        // Column 0 is the digest kept in the history, and the columns from 1 onwards are the
        // trade's row as it is stored now.
        QCOMPARE(sqlite3_prepare_v2(handle,
                                    "SELECT h.RowDigest, t.* FROM ImportHistoryTrades h JOIN Trades t"
                                    " ON t.IdNoTrade = h.IdNoTrade",
                                    -1, &statement, nullptr),
                 SQLITE_OK);
        int unchanged = 0;
        while (sqlite3_step(statement) == SQLITE_ROW) {
            const QByteArray kept(static_cast<const char *>(sqlite3_column_blob(statement, 0)),
                                  sqlite3_column_bytes(statement, 0));
            unchanged += tradeRowDigest(statement, 1) == kept ? 1 : 0;
        }
        sqlite3_finalize(statement);
        // All 40 kept digests must match the rows read back.
        QCOMPARE(unchanged, 40);
    }

    // Each trade keeps its source beside it; the day totals are written once, at the end.
    void keepsSourcesAndDayTotals()
    {
        ImportWriter writer(*m_journal);
        QString error;
        QVERIFY(writer.begin(&error));
        // The source key contains '|' of its own, so in the expected row below it runs on after
        // market and source.
        QVERIFY(
            writer.writeTrade(QDate(2025, 2, 27), 0, trade("ES", 10), {"tradovate", "A|ids|1/2"}, &error));
        QVERIFY(
            writer.writeTrade(QDate(2025, 2, 27), 0, trade("NQ", -2.5), {"tradovate", "A|ids|3/4"}, &error));
        // Written without a source, so this trade has no ImportedTrades row and the join below
        // gives only two rows.
        QVERIFY(writer.writeTrade(QDate(2025, 2, 28), 0, trade("NQ", 1), &error));
        // Days are counted as they are created, before finish().
        QCOMPARE(writer.daysCreated(), 2);
        QVERIFY(writer.finish(&error));
        // The first day's total is 10 + -2.5 = 7.5, and the second day's is 1.
        QCOMPARE(rows("SELECT Date, SumTrades, NULL FROM Days ORDER BY Date"),
                 (QStringList{"2025-02-27|7.5|NULL", "2025-02-28|1|NULL"}));
        QCOMPARE(rows("SELECT t.Market, i.Source, i.SourceKey FROM ImportedTrades i JOIN Trades t"
                      " ON t.IdNoTrade = i.IdNoTrade ORDER BY i.IdNoTrade"),
                 (QStringList{"ES|tradovate|A|ids|1/2", "NQ|tradovate|A|ids|3/4"}));
    }

    // Fills keep every column, whether their import has the platform's ids (a fill export) or has
    // none (report rows), and in an import that mixes both.
    void fillsKeepEveryColumn()
    {
        const QDateTime at(QDate(2025, 3, 3), QTime(9, 30, 5));
        // As the expected rows below show, true is stored as side B and false as S, and the last
        // two fields become FillId and OrderId.
        const TradeFill entry{at, true, 2, 5000.25, std::nullopt, {}, {}};
        const TradeFill exit{at.addSecs(60), false, 2, 5001.5, 2.5, {}, {}};
        const TradeFill exitWithIds{at.addSecs(90), false, 2, 5002.0, 1.25, "F7", "O3"};
        // Three imports into one journal, of one, one and two trades, which gives trades 1 to 4.
        for (const QList<QList<TradeFill>> &import :
             {QList<QList<TradeFill>>{{entry, exit}}, QList<QList<TradeFill>>{{entry, exitWithIds}},
              QList<QList<TradeFill>>{{entry, exit}, {entry, exitWithIds}}}) {
            ImportWriter writer(*m_journal);
            QString error;
            QVERIFY2(writer.begin(&error), qPrintable(error));
            for (const QList<TradeFill> &fills : import) {
                ImportedTrade imported = trade("ES", 25);
                // The account shows up only in the FillKey of a fill that has a FillId, as
                // "Sim101|F7". Fills without ids get no key.
                imported.fillAccount = "Sim101";
                imported.timing.entryTime = at;
                imported.timing.fills = fills;
                QVERIFY2(writer.writeTrade(at.date(), 0, imported, &error), qPrintable(error));
            }
            QVERIFY2(writer.finish(&error), qPrintable(error));
        }
        QCOMPARE(rows("SELECT IdNoTrade, FillNo, FillTime || ' ' || Side || ' ' || Quantity || ' ' || Price"
                      " || ' ' || IFNULL(Fees, '-') || ' ' || IFNULL(FillId, '-') || ' ' ||"
                      " IFNULL(OrderId, '-') || ' ' || IFNULL(FillKey, '-') FROM TradeFills ORDER BY 1, 2"),
                 (QStringList{"1|1|2025-03-03T09:30:05 B 2 5000.25 - - - -",
                              "1|2|2025-03-03T09:31:05 S 2 5001.5 2.5 - - -",
                              "2|1|2025-03-03T09:30:05 B 2 5000.25 - - - -",
                              "2|2|2025-03-03T09:31:35 S 2 5002.0 1.25 F7 O3 Sim101|F7",
                              "3|1|2025-03-03T09:30:05 B 2 5000.25 - - - -",
                              "3|2|2025-03-03T09:31:05 S 2 5001.5 2.5 - - -",
                              "4|1|2025-03-03T09:30:05 B 2 5000.25 - - - -",
                              "4|2|2025-03-03T09:31:35 S 2 5002.0 1.25 F7 O3 Sim101|F7"}));
    }

    void addsToAnEmptyTotalAndCutsLongTexts()
    {
        // The day already exists, for account 5, with an empty total. Its count stays at 1, and
        // the import's 2.5 becomes the total.
        exec("INSERT INTO Days (Date, DayNo, MonthNo, YearNo, IdNoAccount) VALUES ('2025-02-27', 27, 2, "
             "2025, 5)");
        ImportWriter writer(*m_journal);
        QString error;
        QVERIFY(writer.begin(&error));
        // A 25-character market is stored as its first 20 characters, and the target and fees that
        // were never set are stored as NULL.
        QVERIFY(writer.writeTrade(QDate(2025, 2, 27), 5, trade(QString(25, u'X'), 2.5), &error));
        QVERIFY(writer.finish(&error));
        QCOMPARE(rows("SELECT COUNT(*), SUM(SumTrades), MAX(IdNoAccount) FROM Days"), QStringList{"1|2.5|5"});
        QCOMPARE(rows("SELECT Market, PriceTargetScalp, SumFees FROM Trades"),
                 QStringList{QString(20, u'X') + "|NULL|NULL"});
    }

    void cutNeverSplitsACharacter()
    {
        // An emoji whose second half falls beyond the 20 code units of Market is left out whole.
        const QString emoji = QString::fromUtf8("\xF0\x9F\x93\x88");
        ImportWriter writer(*m_journal);
        QString error;
        QVERIFY(writer.begin(&error));
        QVERIFY(writer.writeTrade(QDate(2025, 2, 27), 0, trade(QString(19, u'X') + emoji, 1), &error));
        QVERIFY(writer.finish(&error));
        // The stored bytes must equal the UTF-8 of the nineteen X's alone, with no stray half of
        // the emoji.
        QCOMPARE(rows("SELECT hex(CAST(Market AS BLOB)), length(Market), NULL FROM Trades"),
                 QStringList(QString(19, u'X').toUtf8().toHex().toUpper() + "|19|NULL"));
    }

    void marketLookup()
    {
        // 'Odd' and 'Odd 2' share TickId 'ODD'. 'Free' has no Cost.
        exec("INSERT INTO Markets (MarketName, TickValue, TickSize, TickId, Cost) VALUES ('Odd', 1, 0.5, "
             "'ODD', "
             "2.25)");
        exec("INSERT INTO Markets (MarketName, TickValue, TickSize, TickId) VALUES ('Odd 2', 1, 2, 'ODD')");
        exec("INSERT INTO Markets (MarketName, TickValue, TickSize, TickId) VALUES ('Free', 1, 2, 'FREE')");
        ImportWriter writer(*m_journal);
        QString error;
        QVERIFY(writer.begin(&error));
        std::optional<ImportMarket> market;
        QVERIFY(writer.lookupMarket("ODD", &market, &error));
        // The result matches the row 'Odd': tick size 0.5, cost 2.25 and tick value 1, not the
        // values of 'Odd 2'.
        QCOMPARE(market, std::optional<ImportMarket>(ImportMarket{0.5, 2.25, 1}));
        QVERIFY(writer.lookupMarket("FREE", &market, &error));
        QCOMPARE(market, std::optional<ImportMarket>(ImportMarket{2, 0, 1})); // no cost counts as 0
        // A lookup in a different case finds nothing, yet it still returns true: a market that is
        // not found is not an error.
        QVERIFY(writer.lookupMarket("odd", &market, &error));
        QCOMPARE(market, std::nullopt);
        QVERIFY(writer.finish(&error));
    }
};

// Builds main with a QCoreApplication. The moc include is needed because the Q_OBJECT class is
// defined in this source file.
QTEST_GUILESS_MAIN(ImportWriterTest)
#include "tst_import_writer.moc"
