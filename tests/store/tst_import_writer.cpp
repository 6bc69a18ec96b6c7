#include "core/clock.h"
#include "store/import_writer.h"
#include "store/journal_database.h"

#include <QDir>
#include <QLocale>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace tj;

class ImportWriterTest : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    std::unique_ptr<JournalDatabase> m_journal;

    void exec(const QString &statement)
    {
        QSqlQuery query(m_journal->connection());
        QVERIFY2(query.exec(statement), qPrintable(query.lastError().text()));
    }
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
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        QVERIFY(m_dir.isValid());
        const QString folder = m_dir.filePath(QString::number(QDateTime::currentMSecsSinceEpoch()));
        QString error;
        QVERIFY2(JournalDatabase::createJournal(folder, &error), qPrintable(error));
        m_journal = std::make_unique<JournalDatabase>(journalFilePath(folder));
        QVERIFY(m_journal->open(&error));
    }
    void cleanup() { m_journal.reset(); }

    // A database error undoes the whole import: no half-written row, no earlier row, no day total.
    void failedWriteUndoesTheImport()
    {
        exec("CREATE TRIGGER refuse BEFORE INSERT ON Trades WHEN NEW.Market = 'BAD'"
             " BEGIN SELECT RAISE(ABORT, 'refused'); END");
        ImportWriter writer(*m_journal);
        QString error;
        QVERIFY(writer.begin(&error));
        QVERIFY(writer.writeTrade(QDate(2025, 2, 27), 0, trade("ES", 10), {"nt8", "key 1"}, &error));
        QVERIFY(!writer.writeTrade(QDate(2025, 2, 28), 0, trade("BAD", 5), {"nt8", "key 2"}, &error));
        QCOMPARE(error,
                 "The import failed: refused. Nothing of this import was filed; the journal is as it was "
                 "before the import.");
        QVERIFY(!writer.writeTrade(QDate(2025, 2, 28), 0, trade("NQ", 7), &error));
        QVERIFY(!writer.finish(&error));
        QCOMPARE(writer.tradesWritten(), 0);
        QCOMPARE(rows("SELECT COUNT(*), NULL, NULL FROM Days"), QStringList{"0|NULL|NULL"});
        QCOMPARE(rows("SELECT COUNT(*), NULL, NULL FROM Trades"), QStringList{"0|NULL|NULL"});
    }

    // Each trade keeps its source beside it; the day totals are written once, at the end.
    void keepsSourcesAndDayTotals()
    {
        ImportWriter writer(*m_journal);
        QString error;
        QVERIFY(writer.begin(&error));
        QVERIFY(
            writer.writeTrade(QDate(2025, 2, 27), 0, trade("ES", 10), {"tradovate", "A|ids|1/2"}, &error));
        QVERIFY(
            writer.writeTrade(QDate(2025, 2, 27), 0, trade("NQ", -2.5), {"tradovate", "A|ids|3/4"}, &error));
        QVERIFY(writer.writeTrade(QDate(2025, 2, 28), 0, trade("NQ", 1), &error));
        QCOMPARE(writer.daysCreated(), 2);
        QVERIFY(writer.finish(&error));
        QCOMPARE(rows("SELECT Date, SumTrades, NULL FROM Days ORDER BY Date"),
                 (QStringList{"2025-02-27|7.5|NULL", "2025-02-28|1|NULL"}));
        QCOMPARE(rows("SELECT t.Market, i.Source, i.SourceKey FROM ImportedTrades i JOIN Trades t"
                      " ON t.IdNoTrade = i.IdNoTrade ORDER BY i.IdNoTrade"),
                 (QStringList{"ES|tradovate|A|ids|1/2", "NQ|tradovate|A|ids|3/4"}));
    }

    void addsToAnEmptyTotalAndCutsLongTexts()
    {
        exec("INSERT INTO Days (Date, DayNo, MonthNo, YearNo, IdNoAccount) VALUES ('2025-02-27', 27, 2, "
             "2025, 5)");
        ImportWriter writer(*m_journal);
        QString error;
        QVERIFY(writer.begin(&error));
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
        QCOMPARE(rows("SELECT hex(CAST(Market AS BLOB)), length(Market), NULL FROM Trades"),
                 QStringList(QString(19, u'X').toUtf8().toHex().toUpper() + "|19|NULL"));
    }

    void marketLookup()
    {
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
        QCOMPARE(market, std::optional<ImportMarket>(ImportMarket{0.5, 2.25, 1}));
        QVERIFY(writer.lookupMarket("FREE", &market, &error));
        QCOMPARE(market, std::optional<ImportMarket>(ImportMarket{2, 0, 1})); // no cost counts as 0
        QVERIFY(writer.lookupMarket("odd", &market, &error));
        QCOMPARE(market, std::nullopt);
        QVERIFY(writer.finish(&error));
    }
};

QTEST_GUILESS_MAIN(ImportWriterTest)
#include "tst_import_writer.moc"
