#include "store/chart_repository.h"
#include "store/day_repository.h"
#include "store/journal_database.h"
#include "store/lookup_repositories.h"
#include "store/startup_maintenance.h"
#include "store/trade_repository.h"

#include <QDir>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace tj;

class JournalStoreTest : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    std::unique_ptr<JournalDatabase> m_journal;

    QSqlDatabase db() const { return m_journal->connection(); }

    qint64 addDay(const QDate &date, qint64 account = 0, const QString &tags = {})
    {
        Day day;
        day.date = date;
        day.idNoAccount = account;
        day.tags = tags;
        DayRepository days(db());
        QString error;
        if (!days.insert(&day, {}, &error))
            qFatal("%s", qPrintable(error));
        return day.idNoDays;
    }

    int count(const QString &sql)
    {
        QSqlQuery query(db());
        query.exec(sql);
        query.next();
        return query.value(0).toInt();
    }

private slots:
    void init()
    {
        QVERIFY(m_dir.isValid());
        const QString folder = m_dir.filePath(QString::number(QDateTime::currentMSecsSinceEpoch()) +
                                              QString::number(qrand_counter++));
        QString error;
        QVERIFY2(JournalDatabase::createJournal(folder, &error), qPrintable(error));
        m_journal = std::make_unique<JournalDatabase>(QDir(folder).filePath(kJournalFileName));
        QVERIFY2(m_journal->open(&error), qPrintable(error));
    }
    void cleanup() { m_journal.reset(); }

    void freshJournalHasDefaultAccountAndStarterMarkets()
    {
        AccountRepository accounts(db());
        QVector<Account> list;
        QString error;
        QVERIFY(accounts.list(&list, &error));
        QCOMPARE(list.size(), 1);
        QCOMPARE(list.first().idNoAccount, 0);
        QVERIFY(list.first().isActive);

        MarketRepository markets(db());
        QVector<Market> marketList;
        QVERIFY(markets.list(&marketList, &error));
        QCOMPARE(marketList.size(), 13);
        std::optional<Market> es;
        QVERIFY(markets.findByTickId(QStringLiteral("ES"), &es, &error));
        QVERIFY(es.has_value());
        QCOMPARE(es->tickSize, 0.25);
        QCOMPARE(es->tickValue, 12.5);
        QCOMPARE(es->cost, 0.0);
        // Z to A by name
        for (int i = 1; i < marketList.size(); ++i)
            QVERIFY(marketList.at(i - 1).marketName >= marketList.at(i).marketName);
    }

    void creatingOverAnExistingJournalIsRefused()
    {
        QString error;
        QVERIFY(!JournalDatabase::createJournal(QFileInfo(m_journal->filePath()).path(), &error));
        QVERIFY(error.contains(QStringLiteral("already exists")));
    }

    void openingAMissingFileFailsWithoutCreatingIt()
    {
        const QString path = m_dir.filePath(QStringLiteral("nowhere/SQTolvaneJournal.db"));
        JournalDatabase journal(path);
        QString error;
        QVERIFY(!journal.open(&error));
        QVERIFY(!QFileInfo::exists(path));
    }

    void dayIsStoredWithDateTextAndNumbers()
    {
        const qint64 id = addDay(QDate(2025, 3, 5), 0);
        QSqlQuery query(db());
        query.exec(
            QStringLiteral("SELECT Date, DayNo, MonthNo, YearNo, typeof(Date) FROM Days WHERE IdNoDays = %1")
                .arg(id));
        QVERIFY(query.next());
        QCOMPARE(query.value(0).toString(), QStringLiteral("2025-03-05"));
        QCOMPARE(query.value(1).toInt(), 5);
        QCOMPARE(query.value(2).toInt(), 3);
        QCOMPARE(query.value(3).toInt(), 2025);
        QCOMPARE(query.value(4).toString(), QStringLiteral("text"));
    }

    void requiredColumnsAreRefusedWithTheirLabel()
    {
        QString error;
        Day day; // no date
        DayRepository days(db());
        QVERIFY(!days.insert(&day, {}, &error));
        QCOMPARE(error, QStringLiteral("Field 'Date' must have a value"));

        Market market;
        market.tickValue = 1;
        market.tickSize = 1;
        MarketRepository markets(db());
        QVERIFY(!markets.insert(&market, &error));
        QCOMPARE(error, QStringLiteral("Field 'Instrument' must have a value"));

        Trade trade; // no day
        TradeRepository trades(db());
        QVERIFY(!trades.insert(&trade, &error));
        QCOMPARE(error, QStringLiteral("Field 'IdNoDays' must have a value"));
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM Trades")), 0);
    }

    void textsAreCutToTheirColumnWidth()
    {
        const qint64 id = addDay(QDate(2024, 3, 5), 0, QString(120, u'x'));
        Day day;
        QString error;
        QVERIFY(DayRepository(db()).day(id, &day, &error));
        QCOMPARE(day.tags.size(), 100);

        Trade trade;
        trade.idNoDays = id;
        trade.description = QString(70, u'd');
        trade.market = QString(25, u'M');
        QVERIFY(TradeRepository(db()).insert(&trade, &error));
        QVector<Trade> trades;
        QVERIFY(TradeRepository(db()).tradesOfDay(id, &trades, &error));
        QCOMPARE(trades.first().description.size(), 50);
        QCOMPARE(trades.first().market.size(), 20);
    }

    void accountWithoutActivityFlagIsActive()
    {
        Account account;
        account.description = QStringLiteral("Apex 1");
        QString error;
        QVERIFY(AccountRepository(db()).insert(&account, std::nullopt, &error));
        QCOMPARE(count(QStringLiteral("SELECT isActive FROM Accounts WHERE IdNoAccount = %1")
                           .arg(account.idNoAccount)),
                 1);
        // A row written by another program without the column's value gets the default too.
        QSqlQuery(db()).exec(QStringLiteral("INSERT INTO Accounts (Description) VALUES ('Raw')"));
        QCOMPARE(count(QStringLiteral("SELECT isActive FROM Accounts WHERE Description = 'Raw'")), 1);
    }

    void totalSumIsThePlainSumWithNullAsZero()
    {
        const qint64 id = addDay(QDate(2025, 1, 2));
        QString error;
        TradeRepository trades(db());
        for (const double result : {750.0, -88.48}) {
            Trade trade;
            trade.idNoDays = id;
            trade.sumTotal = result;
            QVERIFY(trades.insert(&trade, &error));
        }
        QSqlQuery(db()).exec(
            QStringLiteral("INSERT INTO Trades (IdNoDays, SumTotal) VALUES (%1, NULL)").arg(id));
        double sum = 0;
        QVERIFY(DayRepository(db()).updateTotalSum(id, &sum, &error));
        QCOMPARE(sum, 750.0 + -88.48);
        Day day;
        QVERIFY(DayRepository(db()).day(id, &day, &error));
        QCOMPARE(QString::number(day.sumTrades, 'f', 2), QStringLiteral("661.52"));
    }

    void deletingADayTakesItsTradesAndChartsOnly()
    {
        const qint64 doomed = addDay(QDate(2025, 1, 2));
        const qint64 kept = addDay(QDate(2025, 1, 3));
        QString error;
        for (const qint64 day : {doomed, doomed, kept}) {
            Trade trade;
            trade.idNoDays = day;
            QVERIFY(TradeRepository(db()).insert(&trade, &error));
        }
        for (const qint64 day : {doomed, kept}) {
            DayChart chart;
            chart.idNoDays = day;
            chart.picture = QByteArray("png");
            QVERIFY(ChartRepository(db()).insert(&chart, &error));
        }
        QVERIFY(DayRepository(db()).deleteDayCascade(doomed, &error));
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM Days")), 1);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM Trades WHERE IdNoDays = %1").arg(kept)), 1);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM Trades")), 1);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM DayCharts")), 1);
    }

    void failedCascadeLeavesTheWholeDay()
    {
        const qint64 id = addDay(QDate(2025, 1, 2));
        QString error;
        Trade trade;
        trade.idNoDays = id;
        QVERIFY(TradeRepository(db()).insert(&trade, &error));
        // A trigger makes the last step fail after the trades went.
        QVERIFY(QSqlQuery(db()).exec(QStringLiteral(
            "CREATE TRIGGER refuse BEFORE DELETE ON Days BEGIN SELECT RAISE(ABORT, 'locked'); END")));
        QVERIFY(!DayRepository(db()).deleteDayCascade(id, &error));
        QVERIFY(error.contains(QStringLiteral("locked")));
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM Trades")), 1);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM Days")), 1);
    }

    void chartListLeavesPicturesBehind()
    {
        const qint64 id = addDay(QDate(2025, 1, 2));
        DayChart chart;
        chart.idNoDays = id;
        chart.description = QStringLiteral("ES open");
        chart.picture = QByteArray(1000, 'p');
        QString error;
        QVERIFY(ChartRepository(db()).insert(&chart, &error));
        QVector<DayChart> list;
        QVERIFY(ChartRepository(db()).chartsOfDay(id, &list, &error));
        QCOMPARE(list.size(), 1);
        QVERIFY(list.first().picture.isEmpty());
        DayChart loaded;
        QVERIFY(ChartRepository(db()).chart(chart.idNoDayChart, &loaded, &error));
        QCOMPARE(loaded.picture.size(), 1000);
        QVERIFY(ChartRepository(db()).setDescription(chart.idNoDayChart, QStringLiteral("renamed"), &error));
        QVERIFY(ChartRepository(db()).chart(chart.idNoDayChart, &loaded, &error));
        QCOMPARE(loaded.description, QStringLiteral("renamed"));
        QCOMPARE(loaded.picture, chart.picture);
    }

    void storedBooleansReadInBothForms()
    {
        const qint64 id = addDay(QDate(2025, 1, 2));
        QSqlQuery query(db());
        QVERIFY(query.exec(
            QStringLiteral("INSERT INTO Trades (IdNoDays, LongOrShort) VALUES (%1, 'True'), (%1, 'False'),"
                           " (%1, 1), (%1, 0)")
                .arg(id)));
        QVector<Trade> trades;
        QString error;
        QVERIFY(TradeRepository(db()).tradesOfDay(id, &trades, &error));
        QCOMPARE(trades.size(), 4);
        QCOMPARE(trades[0].longOrShort, true);
        QCOMPARE(trades[1].longOrShort, false);
        QCOMPARE(trades[2].longOrShort, true);
        QCOMPARE(trades[3].longOrShort, false);
    }

    void olderJournalGainsColumnsAndIndexes()
    {
        const QString path = m_dir.filePath(QStringLiteral("old.db"));
        {
            QSqlDatabase raw = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("raw"));
            raw.setDatabaseName(path);
            QVERIFY(raw.open());
            QSqlQuery q(raw);
            QVERIFY(q.exec(
                QStringLiteral("CREATE TABLE Days (IdNoDays INTEGER PRIMARY KEY, DayNo INTEGER, MonthNo "
                               "INTEGER, YearNo INTEGER, Date DATE, Tags VARCHAR(100), Description "
                               "VARCHAR(100), Notes BLOB, SumTrades DOUBLE, Extra TEXT)")));
            QVERIFY(q.exec(
                QStringLiteral("INSERT INTO Days (Date, MonthNo, YearNo) VALUES ('2020-01-02', 1, 2020)")));
            QVERIFY(q.exec(
                QStringLiteral("CREATE TABLE Accounts (IdNoAccount INTEGER PRIMARY KEY, Description TEXT)")));
            QVERIFY(q.exec(QStringLiteral("INSERT INTO Accounts (Description) VALUES ('Old')")));
            QVERIFY(
                q.exec(QStringLiteral("CREATE TABLE Trades (IdNoTrade INTEGER PRIMARY KEY, IdNoDays INTEGER, "
                                      "TradeSetup TEXT)")));
            QVERIFY(q.exec(QStringLiteral(
                "CREATE TABLE DayCharts (IdNoDayChart INTEGER PRIMARY KEY, IdNoDays INTEGER)")));
            QVERIFY(q.exec(QStringLiteral("CREATE INDEX idx_trades_idnodays ON Trades (IdNoDays)")));
            raw.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("raw"));

        JournalDatabase journal(path);
        QString error;
        QVERIFY(journal.open(&error));
        StartupMaintenance maintenance(journal.connection());
        QVERIFY2(maintenance.restructureDays(&error), qPrintable(error));
        QVERIFY2(maintenance.restructureAccounts(&error), qPrintable(error));
        QVERIFY(maintenance.restructureDays(&error)); // a second run changes nothing
        QVERIFY(maintenance.integrityOk(&error));
        QVERIFY2(maintenance.initializeIndexes(&error), qPrintable(error));

        QSqlQuery q(journal.connection());
        QVERIFY(q.exec(QStringLiteral("SELECT IdNoAccount FROM Days")) && q.next());
        QCOMPARE(q.value(0).toInt(), 0);
        QVERIFY(q.exec(QStringLiteral("SELECT isActive FROM Accounts")) && q.next());
        QCOMPARE(q.value(0).toInt(), 1);
        QVERIFY(q.exec(QStringLiteral(
                    "SELECT COUNT(*) FROM sqlite_master WHERE type = 'index' AND name LIKE 'idx_%'")) &&
                q.next());
        QCOMPARE(q.value(0).toInt(), 5);
        // The extra column does not disturb the day list.
        DayListFilter filter;
        filter.range = DisplayRange::All;
        filter.selectedAccounts = {QStringLiteral("0")};
        QVector<Day> days;
        q.finish();
        QVERIFY(q.exec(QStringLiteral("INSERT INTO Accounts (IdNoAccount, Description) VALUES (0, 'zero')")));
        QVERIFY2(DayRepository(journal.connection()).listDays(filter, &days, &error), qPrintable(error));
        QCOMPARE(days.size(), 1);
        QCOMPARE(days.first().date, QDate(2020, 1, 2));
    }

    void integrityCheckFailsOnADamagedFile()
    {
        const QString path = m_journal->filePath();
        m_journal.reset();
        // Fill the file with enough rows to span pages, then damage a page in the middle.
        {
            JournalDatabase journal(path);
            QString error;
            QVERIFY(journal.open(&error));
            QSqlQuery q(journal.connection());
            q.exec(QStringLiteral("BEGIN"));
            for (int i = 0; i < 2000; ++i)
                q.exec(QStringLiteral("INSERT INTO Days (Date, Description) VALUES ('2025-01-01', '%1')")
                           .arg(QString(60, QChar(u'a' + i % 26))));
            q.exec(QStringLiteral("COMMIT"));
        }
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadWrite));
        file.seek(file.size() / 2);
        file.write(QByteArray(4096, '\x5A'));
        file.close();

        JournalDatabase journal(path);
        QString error;
        QVERIFY(journal.open(&error));
        QVERIFY(!StartupMaintenance(journal.connection()).integrityOk(&error));
    }

private:
    int qrand_counter = 0;
};

QTEST_GUILESS_MAIN(JournalStoreTest)
#include "tst_journal_store.moc"
