#include "store/chart_repository.h"
#include "store/day_repository.h"
#include "store/field_rules.h"
#include "store/import_writer.h"
#include "store/journal_database.h"
#include "store/lookup_repositories.h"
#include "store/startup_maintenance.h"
#include "store/statistics_queries.h"
#include "store/trade_repository.h"

#include <QDir>
#include <QHash>
#include <QRegularExpression>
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

    QString text(const QString &sql)
    {
        QSqlQuery query(db());
        query.exec(sql);
        query.next();
        return query.value(0).toString();
    }

    // Every column of a trade as an SQL literal: value and storage class, byte for byte.
    QString storedRow(qint64 idNoTrade)
    {
        QStringList literals;
        QSqlQuery columns(db());
        columns.exec(QStringLiteral("SELECT name FROM pragma_table_info('Trades')"));
        while (columns.next())
            literals << text(QStringLiteral("SELECT quote(%1) FROM Trades WHERE IdNoTrade = %2")
                                 .arg(columns.value(0).toString())
                                 .arg(idNoTrade));
        return literals.join(u'|');
    }

private slots:
    void init()
    {
        QVERIFY(m_dir.isValid());
        const QString folder = m_dir.filePath(QString::number(QDateTime::currentMSecsSinceEpoch()) +
                                              QString::number(qrand_counter++));
        QString error;
        QVERIFY2(JournalDatabase::createJournal(folder, &error), qPrintable(error));
        m_journal = std::make_unique<JournalDatabase>(journalFilePath(folder));
        QVERIFY2(m_journal->open(&error), qPrintable(error));
    }
    void cleanup() { m_journal.reset(); }

    // A journal made by the command line and never opened in the window opens on a full or
    // read-only disk: everything start-up would add is there from the start.
    void freshJournalStartsWithoutWriting()
    {
        const QString name = QStringLiteral("read-only");
        {
            QSqlDatabase raw = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            raw.setDatabaseName(m_journal->filePath());
            raw.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
            QVERIFY(raw.open());
            StartupMaintenance maintenance(raw);
            QString error;
            QVERIFY2(maintenance.initializeIndexes(&error), qPrintable(error));
            QVERIFY2(maintenance.restructureDays(&error), qPrintable(error));
            QVERIFY2(maintenance.restructureAccounts(&error), qPrintable(error));
            raw.close();
        }
        QSqlDatabase::removeDatabase(name);
    }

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

    void fileThatIsNoJournalIsRefusedAndLeftAlone_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("empty file") << "empty";
        QTest::newRow("another program's database") << "other";
        QTest::newRow("another program's days") << "days";
        QTest::newRow("another program's accounts") << "accounts";
        QTest::newRow("no database at all") << "text";
    }
    void fileThatIsNoJournalIsRefusedAndLeftAlone()
    {
        QFETCH(QString, kind);
        QTemporaryDir dir;
        const QString path = journalFilePath(dir.path());
        const QHash<QString, QString> tables{
            {"other", "CREATE TABLE moz_places (id INTEGER, url TEXT)"},
            {"days", "CREATE TABLE days (id INTEGER PRIMARY KEY, weekday TEXT)"},
            {"accounts", "CREATE TABLE Accounts (id INTEGER PRIMARY KEY, email TEXT, isActive INTEGER)"}};
        if (tables.contains(kind)) {
            {
                QSqlDatabase raw =
                    QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("raw"));
                raw.setDatabaseName(path);
                QVERIFY(raw.open());
                QVERIFY(QSqlQuery(raw).exec(tables.value(kind)));
                raw.close();
            }
            QSqlDatabase::removeDatabase(QStringLiteral("raw"));
        } else {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(kind == "text" ? QByteArray("Date;Result\n2025-01-02;10\n") : QByteArray());
        }
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray before = file.readAll();
        file.close();

        JournalDatabase journal(path);
        QString error;
        QVERIFY(!journal.open(&error));
        QCOMPARE(error, QStringLiteral("The file %1 is not a Tolvane Journal database.").arg(path));
        QVERIFY(!journal.isOpen());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), before);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList(kJournalFileName));
    }

    void backupCopiesTheJournalAndKeepsTheNewestTen()
    {
        addDay(QDate(2025, 3, 5));
        const QDir folder(QFileInfo(m_journal->filePath()).dir().filePath(QStringLiteral("backups")));
        QVERIFY(QDir().mkpath(folder.path()));
        QStringList older;
        for (int i = 10; i < 22; ++i) // twelve older backups, oldest first
            older << QStringLiteral("SQTolvaneJournal-202001%1-120000-import.db").arg(i);
        for (const QString &name : std::as_const(older) + QStringList(QStringLiteral("my notes.db"))) {
            QFile file(folder.filePath(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }

        QString error;
        QString path;
        QVERIFY2(m_journal->backupJournal(QStringLiteral("sweep"), &error, &path), qPrintable(error));
        QCOMPARE(QFileInfo(path).dir(), folder);
        QVERIFY2(QRegularExpression(QStringLiteral("^SQTolvaneJournal-\\d{8}-\\d{6}-sweep\\.db$"))
                     .match(QFileInfo(path).fileName())
                     .hasMatch(),
                 qPrintable(path));
        // The newest ten stay; files of other names are not touched.
        QStringList expected =
            older.mid(3) + QStringList{QFileInfo(path).fileName(), QStringLiteral("my notes.db")};
        expected.sort();
        QCOMPARE(folder.entryList(QDir::Files, QDir::Name), expected);

        // The copy is a whole journal with the day in it.
        JournalDatabase copy(path);
        QVERIFY2(copy.open(&error), qPrintable(error));
        QSqlQuery query(copy.connection());
        QVERIFY(query.exec(QStringLiteral("SELECT COUNT(*) FROM Days")) && query.next());
        QCOMPARE(query.value(0).toInt(), 1);
        QVERIFY(StartupMaintenance(copy.connection()).integrityOk(&error));
    }

    // Two copies of one second tell their order by their number; copies cut short (still under
    // their temporary name, or with SQLite's rollback journal beside them) are removed and never
    // count among the ten.
    void backupsArePrunedByTimeAndCutCopiesRemoved()
    {
        const QDir folder(QFileInfo(m_journal->filePath()).dir().filePath(QStringLiteral("backups")));
        QVERIFY(QDir().mkpath(folder.path()));
        QStringList whole{QStringLiteral("SQTolvaneJournal-20200110-120000-import.db"),
                          QStringLiteral("SQTolvaneJournal-20200110-120000-import-2.db")};
        for (int i = 11; i < 19; ++i)
            whole << QStringLiteral("SQTolvaneJournal-202001%1-120000-sweep.db").arg(i);
        const QStringList cut{QStringLiteral("SQTolvaneJournal-20200120-120000-import.db"),
                              QStringLiteral("SQTolvaneJournal-20200120-120000-import.db-journal"),
                              QStringLiteral("SQTolvaneJournal-20200121-120000-import.db.partial"),
                              QStringLiteral("SQTolvaneJournal-20200121-120000-import.db.partial-journal")};
        for (const QString &name : std::as_const(whole) + cut) {
            QFile file(folder.filePath(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }

        QString error;
        QString path;
        QVERIFY2(m_journal->backupJournal(QStringLiteral("import"), &error, &path), qPrintable(error));
        QStringList expected = whole.mid(1) + QStringList{QFileInfo(path).fileName()};
        expected.sort();
        QCOMPARE(folder.entryList(QDir::Files | QDir::Hidden, QDir::Name), expected);
    }

    void failedBackupReportsWhy()
    {
        const QString blocked = QFileInfo(m_journal->filePath()).dir().filePath(QStringLiteral("backups"));
        QFile file(blocked);
        QVERIFY(file.open(QIODevice::WriteOnly)); // a file where the folder would go
        QString error;
        QVERIFY(!m_journal->backupJournal(QStringLiteral("sweep"), &error));
        QCOMPARE(error, QStringLiteral("Unable to create the folder ") + blocked);
        m_journal->close();
        QVERIFY(!m_journal->backupJournal(QStringLiteral("sweep"), &error));
        QCOMPARE(error, QStringLiteral("The journal is not open."));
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

    void cutKeepsWholeCharacters_data()
    {
        const QString emoji = QString::fromUtf8("\xF0\x9F\x93\x88"); // two UTF-16 code units
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("stored");
        QTest::newRow("pair across the edge") << QString(99, u'x') + emoji + "y" << QString(99, u'x');
        QTest::newRow("pair ends at the edge")
            << QString(98, u'x') + emoji + "y" << QString(98, u'x') + emoji;
        QTest::newRow("only pairs") << emoji.repeated(51) << emoji.repeated(50);
        QTest::newRow("short text untouched") << "a" + emoji << "a" + emoji;
    }
    void cutKeepsWholeCharacters()
    {
        QFETCH(QString, text);
        QFETCH(QString, stored);
        QCOMPARE(cutToWidth(text, width::DayTags), stored);
        // What lands in the file is valid UTF-8 of exactly those characters.
        const qint64 id = addDay(QDate(2024, 3, 5), 0, text);
        QSqlQuery query(db());
        QVERIFY(
            query.exec(QStringLiteral("SELECT CAST(Tags AS BLOB) FROM Days WHERE IdNoDays = %1").arg(id)));
        QVERIFY(query.next());
        QCOMPARE(query.value(0).toByteArray(), stored.toUtf8());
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

    // The trade windows give no prices and may give no note: those columns stay empty on insert and
    // update, and every reader of trades takes such rows.
    void columnsNotGivenStayEmpty()
    {
        const QDate date(2025, 1, 2);
        const qint64 id = addDay(date);
        Trade trade;
        trade.idNoDays = id;
        trade.market = QStringLiteral("ES");
        trade.sumTotal = 50;
        trade.tradeSetup = QStringLiteral("Breakout");
        QString error;
        TradeRepository trades(db());
        QVERIFY(trades.insert(&trade, &error));
        const QString empty = QStringLiteral(
            "SELECT typeof(PriceEntry) || typeof(PriceTargetScalp) || typeof(PriceTargetRunner) ||"
            " typeof(TradeNote) FROM Trades WHERE IdNoTrade = %1");
        QCOMPARE(text(empty.arg(trade.idNoTrade)), QStringLiteral("nullnullnullnull"));

        QVector<Trade> read;
        QVERIFY(trades.tradesOfDay(id, &read, &error));
        QCOMPARE(read.size(), 1);
        QVERIFY(!read.first().priceEntry && !read.first().priceTargetScalp);
        QVERIFY(read.first().tradeNote.isEmpty());
        read.first().description = QStringLiteral("edited");
        QVERIFY(trades.update(read.first(), &error));
        QCOMPARE(text(empty.arg(trade.idNoTrade)), QStringLiteral("nullnullnullnull"));

        QList<Trade> statistics;
        QVERIFY2(statisticsTrades(db(), {id}, &statistics, &error), qPrintable(error));
        QCOMPARE(statistics.size(), 1);
        QCOMPARE(statistics.first().sumTotal, 50.0);
        double sum = 0;
        QVERIFY(DayRepository(db()).updateTotalSum(id, &sum, &error));
        QCOMPARE(sum, 50.0);
        // An import into the same day finds the day and adds to its total; the day list shows it.
        ImportWriter writer(*m_journal);
        ImportedTrade imported;
        imported.market = QStringLiteral("ES");
        imported.sumTotal = 25;
        QVERIFY2(writer.begin(&error) && writer.writeTrade(date, 0, imported, &error) &&
                     writer.finish(&error),
                 qPrintable(error));
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM Trades WHERE IdNoDays = %1").arg(id)), 2);
        DayListFilter filter;
        filter.range = DisplayRange::All;
        QVector<Day> days;
        QVERIFY2(DayRepository(db()).listDays(filter, &days, &error), qPrintable(error));
        QCOMPARE(days.size(), 1);
        QCOMPARE(days.first().sumTrades, 75.0);
    }

    // An update writes back what it read for what the trade windows do not edit: notes of older
    // journals (Windows code page, stored as text or bytes) and prices given by an import.
    void updateKeepsWhatItDidNotChange_data()
    {
        QTest::addColumn<QString>("stored"); // assignments of the stored row
        QTest::addColumn<QString>("note");   // the note as read
        QTest::newRow("Windows-1252 bytes") << "TradeNote = X'436166E920656E7472E965'"
                                            << "Café entrée";
        QTest::newRow("UTF-8 text") << "TradeNote = 'Café entrée'"
                                    << "Café entrée";
        QTest::newRow("Windows-1252 as text") << "TradeNote = CAST(X'436166E9' AS TEXT)"
                                              << "Café";
        QTest::newRow("empty blob") << "TradeNote = X''"
                                    << "";
        QTest::newRow("imported prices") << "PriceEntry = 4500.25, PriceTargetScalp = 4501"
                                         << "";
    }
    void updateKeepsWhatItDidNotChange()
    {
        QFETCH(QString, stored);
        QFETCH(QString, note);
        const qint64 id = addDay(QDate(2025, 1, 2));
        QSqlQuery insert(db());
        QVERIFY(insert.exec(
            QStringLiteral("INSERT INTO Trades (IdNoDays, Market, ContScalp, ContRunner, TicksScalp,"
                           " TicksRunner, SumFees, SumTotal, LongOrShort, Description, TradeSetup)"
                           " VALUES (%1, 'ES', 2, 1, 4, 8, 13.5, 186.5, 0, 'first', 'Breakout')")
                .arg(id)));
        const qint64 tradeId = insert.lastInsertId().toLongLong();
        QVERIFY(QSqlQuery(db()).exec(
            QStringLiteral("UPDATE Trades SET %1 WHERE IdNoTrade = %2").arg(stored).arg(tradeId)));
        const QString before = storedRow(tradeId);

        QVector<Trade> trades;
        QString error;
        TradeRepository repository(db());
        QVERIFY(repository.tradesOfDay(id, &trades, &error));
        QCOMPARE(trades.first().tradeNote, note);
        QVERIFY(repository.update(trades.first(), &error));
        QCOMPARE(storedRow(tradeId), before);

        // An edited note is stored as UTF-8.
        trades.first().tradeNote = note + QStringLiteral(" ü");
        QVERIFY(repository.update(trades.first(), &error));
        QCOMPARE(text(QStringLiteral("SELECT CAST(TradeNote AS BLOB) FROM Trades WHERE IdNoTrade = %1")
                          .arg(tradeId)),
                 note + QStringLiteral(" ü"));
        QCOMPARE(text(QStringLiteral("SELECT hex(TradeNote) FROM Trades WHERE IdNoTrade = %1").arg(tradeId)),
                 QString::fromLatin1((note + QStringLiteral(" ü")).toUtf8().toHex().toUpper()));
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

    // The journal is copied once before its schema changes, and not at all when nothing changes;
    // without the copy nothing changes.
    void restructureBacksUpFirst()
    {
        const QString path = m_dir.filePath(QStringLiteral("restructure/SQTolvaneJournal.db"));
        QVERIFY(QDir().mkpath(QFileInfo(path).path()));
        {
            QSqlDatabase raw = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("raw"));
            raw.setDatabaseName(path);
            QVERIFY(raw.open());
            QSqlQuery q(raw);
            QVERIFY(q.exec(QStringLiteral("CREATE TABLE Days (IdNoDays INTEGER PRIMARY KEY, Date DATE)")));
            QVERIFY(q.exec(
                QStringLiteral("CREATE TABLE Accounts (IdNoAccount INTEGER PRIMARY KEY, Description TEXT)")));
            raw.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("raw"));
        const QString backups = QFileInfo(path).dir().filePath(QStringLiteral("backups"));
        const auto columnCount = [](JournalDatabase &journal, const QString &table) {
            QSqlQuery q(journal.connection());
            q.exec(QStringLiteral("SELECT COUNT(*) FROM pragma_table_info('%1')").arg(table));
            return q.next() ? q.value(0).toInt() : -1;
        };

        JournalDatabase journal(path);
        QString error;
        QVERIFY(journal.open(&error));
        QFile blocker(backups);
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        QVERIFY(!StartupMaintenance(journal).restructureDays(&error));
        QCOMPARE(error, QStringLiteral("Unable to create the folder ") + backups);
        QCOMPARE(columnCount(journal, QStringLiteral("Days")), 2);

        QVERIFY(blocker.remove());
        StartupMaintenance maintenance(journal);
        QVERIFY2(maintenance.restructureDays(&error), qPrintable(error));
        QVERIFY2(maintenance.restructureAccounts(&error), qPrintable(error));
        QVERIFY(StartupMaintenance(journal).restructureDays(&error)); // nothing to change, no copy
        const QStringList copies = QDir(backups).entryList(QDir::Files);
        QCOMPARE(copies.size(), 1);
        QVERIFY(copies.first().endsWith(QStringLiteral("-restructure.db")));
        JournalDatabase copy(QDir(backups).filePath(copies.first()));
        QVERIFY(copy.open(&error));
        QCOMPARE(columnCount(copy, QStringLiteral("Days")), 2); // as it was before
        QCOMPARE(columnCount(journal, QStringLiteral("Days")), 3);
        QCOMPARE(columnCount(journal, QStringLiteral("Accounts")), 3);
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
