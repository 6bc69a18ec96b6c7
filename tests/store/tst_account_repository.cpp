/*
 * Tests AccountRepository against a new journal for each test. init creates the journal in a
 * temporary directory, opens it, and writes the fixture in one transaction. The tests then call
 * deleteCascade, toggleActive, list and rename, and check the results with raw SQL counts. Account
 * 0 is created with the journal itself; the fixture only files a day under it. Each test relies on
 * init having run, and on cleanup closing the journal before its directory goes.
 */
#include "store/chart_repository.h"
#include "store/day_repository.h"
#include "store/journal_database.h"
#include "store/lookup_repositories.h"
#include "store/trade_repository.h"

#include <QDir>
#include <QLocale>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace tj;

// Two accounts, each with two days holding two trades and a chart; account 0 with one day.
class AccountRepositoryTest : public QObject
{
    Q_OBJECT

private:
    // Holds the journal file. It is released after m_journal in cleanup, so the database is closed
    // before the directory holding its file is removed.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<JournalDatabase> m_journal;
    // Ids of the two accounts added in init; they are only known after insert fills them in.
    qint64 m_first = 0;
    qint64 m_second = 0;

    QSqlDatabase db() const { return m_journal->connection(); }
    // A new repository value for each call, all on the same connection. It therefore joins any
    // transaction open on db().
    AccountRepository accounts() const { return AccountRepository(db()); }

    // The true argument makes the account active. insert writes the new key into idNoAccount.
    // qFatal ends the whole run, because every later check depends on the fixture.
    qint64 addAccount(const QString &name)
    {
        Account account;
        account.description = name;
        QString error;
        if (!accounts().insert(&account, true, &error))
            qFatal("%s", qPrintable(error));
        return account.idNoAccount;
    }
    // Adds a day dated 2025-01-day, then two ES trades and one chart filed under the day id that
    // insert assigned.
    void addDayWithTradesAndChart(qint64 account, int day)
    {
        Day row;
        row.date = QDate(2025, 1, day);
        row.idNoAccount = account;
        QString error;
        if (!DayRepository(db()).insert(&row, {}, &error))
            qFatal("%s", qPrintable(error));
        for (int i = 0; i < 2; ++i) {
            Trade trade;
            trade.idNoDays = row.idNoDays;
            trade.market = QStringLiteral("ES");
            if (!TradeRepository(db()).insert(&trade, &error))
                qFatal("%s", qPrintable(error));
        }
        DayChart chart;
        chart.idNoDays = row.idNoDays;
        chart.description = QStringLiteral("chart");
        if (!ChartRepository(db()).insert(&chart, &error))
            qFatal("%s", qPrintable(error));
    }
    // Returns an invalid QVariant when the statement fails or yields no row, so a caller's toInt()
    // reads 0 in that case.
    QVariant value(const QString &sql)
    {
        QSqlQuery query(db());
        if (!query.exec(sql) || !query.next())
            return {};
        return query.value(0);
    }
    void exec(const QString &sql)
    {
        QSqlQuery query(db());
        QVERIFY2(query.exec(sql), qPrintable(sql));
    }
    // Days, trades and charts filed under the account, and whether the account row exists.
    QList<int> rowsOf(qint64 account)
    {
        // The day ids of the account, reused as an IN subquery so trades and charts are counted
        // through their days. For m_first this gives 2 days, 2 × 2 = 4 trades, 2 charts and 1
        // account row.
        const QString days = QStringLiteral("SELECT IdNoDays FROM Days WHERE IdNoAccount = %1").arg(account);
        return {
            value(QStringLiteral("SELECT COUNT(*) FROM Days WHERE IdNoAccount = %1").arg(account)).toInt(),
            value(QStringLiteral("SELECT COUNT(*) FROM Trades WHERE IdNoDays IN (%1)").arg(days)).toInt(),
            value(QStringLiteral("SELECT COUNT(*) FROM DayCharts WHERE IdNoDays IN (%1)").arg(days)).toInt(),
            value(QStringLiteral("SELECT COUNT(*) FROM Accounts WHERE IdNoAccount = %1").arg(account))
                .toInt()};
    }

private slots:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QString error;
        QVERIFY2(JournalDatabase::createJournal(m_dir->path(), &error), qPrintable(error));
        m_journal = std::make_unique<JournalDatabase>(journalFilePath(m_dir->path()));
        QVERIFY2(m_journal->open(&error), qPrintable(error));
        QVERIFY(db().transaction()); // one write for the whole fixture
        m_first = addAccount(QStringLiteral("First"));
        m_second = addAccount(QStringLiteral("Second"));
        for (qint64 account : {m_first, m_second}) {
            addDayWithTradesAndChart(account, 2);
            addDayWithTradesAndChart(account, 3);
        }
        // Account 0 gets a single day, 4 January 2025. That makes its counts {1, 2, 1, 1}, and the
        // tests below expect them never to change.
        addDayWithTradesAndChart(0, 4);
        QVERIFY(db().commit());
    }
    void cleanup()
    {
        m_journal.reset();
        m_dir.reset();
    }

    void deleteCascadeRemovesOnlyTheAccountsRows()
    {
        // Checks the starting counts first, so the all-zero result afterwards shows real deletion.
        QCOMPARE(rowsOf(m_first), (QList<int>{2, 4, 2, 1}));
        QString error;
        QVERIFY2(accounts().deleteCascade(m_first, &error), qPrintable(error));
        QCOMPARE(rowsOf(m_first), (QList<int>{0, 0, 0, 0}));
        QCOMPARE(rowsOf(m_second), (QList<int>{2, 4, 2, 1}));
        // The cascade follows the account id only, so rows of the second account and of account 0
        // stay untouched.
        QCOMPARE(rowsOf(0), (QList<int>{1, 2, 1, 1}));
    }

    // Each row names the table whose deletion is refused partway through the cascade.
    void failureInTheCascadeKeepsEveryRow_data()
    {
        QTest::addColumn<QString>("table");
        QTest::newRow("trades") << QStringLiteral("Trades");
        QTest::newRow("charts") << QStringLiteral("DayCharts");
        QTest::newRow("days") << QStringLiteral("Days");
        QTest::newRow("account") << QStringLiteral("Accounts");
    }
    void failureInTheCascadeKeepsEveryRow()
    {
        QFETCH(QString, table);
        // Fails on the last row of the account the cascade reaches, after the others went.
        const QString lastRow =
            table == QLatin1String("Accounts")
                ? QStringLiteral("1")
                : QStringLiteral(
                      "(SELECT COUNT(*) FROM %1 WHERE IdNoDays IN (SELECT IdNoDays FROM Days WHERE "
                      "IdNoAccount = %2)) = 1")
                      .arg(table)
                      .arg(m_first);
        // The BEFORE DELETE trigger counts the row being deleted, so a condition of "= 1" fires on
        // the last matching row. For Trades that is the fourth of four, after three are already
        // gone. RAISE(ABORT) fails that statement, and the earlier deletes must be undone for the
        // counts to stay {2, 4, 2, 1}.
        exec(QStringLiteral("CREATE TRIGGER refuse BEFORE DELETE ON %1 WHEN %2 BEGIN SELECT RAISE(ABORT, "
                            "'refused by the test'); END")
                 .arg(table, lastRow));
        QString error;
        // The repository has to report failure and pass the trigger's message through in error.
        QVERIFY(!accounts().deleteCascade(m_first, &error));
        QVERIFY2(error.contains(QStringLiteral("refused by the test")), qPrintable(error));
        QCOMPARE(rowsOf(m_first), (QList<int>{2, 4, 2, 1}));
        // The connection is usable afterwards and no transaction is left open.
        exec(QStringLiteral("DROP TRIGGER refuse"));
        QVERIFY2(accounts().deleteCascade(m_first, &error), qPrintable(error));
        QCOMPARE(rowsOf(m_first), (QList<int>{0, 0, 0, 0}));
    }

    // Account 0 is refused before anything is deleted, with this exact message, and its day,
    // trades and chart remain.
    void accountZeroIsNeverDeleted()
    {
        QString error;
        QVERIFY(!accounts().deleteCascade(0, &error));
        QCOMPARE(error,
                 QStringLiteral("This account holds the days filed under \"All\" and cannot be deleted."));
        QCOMPARE(rowsOf(0), (QList<int>{1, 2, 1, 1}));
    }

    // first and second are the isActive values expected after one toggle and after two. The rows
    // show that 2 and 'True' count as active (first toggle gives 0). '' and 'False' count as
    // inactive (first toggle gives 1).
    void toggleActive_data()
    {
        QTest::addColumn<QString>("stored"); // an SQL literal
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("second");
        QTest::newRow("1") << "1" << 0 << 1;
        QTest::newRow("0") << "0" << 1 << 0;
        QTest::newRow("other than 0 and 1") << "2" << 0 << 1;
        QTest::newRow("empty") << "''" << 1 << 0;
        QTest::newRow("False text") << "'False'" << 1 << 0;
        QTest::newRow("True text") << "'True'" << 0 << 1;
    }
    void toggleActive()
    {
        QFETCH(QString, stored);
        QFETCH(int, first);
        QFETCH(int, second);
        // stored is spliced in as an SQL literal, so the column can hold text or numbers other
        // than 0 and 1.
        exec(QStringLiteral("UPDATE Accounts SET isActive = %1 WHERE IdNoAccount = %2")
                 .arg(stored)
                 .arg(m_first));
        const QString isActive =
            QStringLiteral("SELECT isActive FROM Accounts WHERE IdNoAccount = %1").arg(m_first);
        QString error;
        QVERIFY2(accounts().toggleActive(m_first, &error), qPrintable(error));
        QCOMPARE(value(isActive).toInt(), first);
        QVERIFY2(accounts().toggleActive(m_first, &error), qPrintable(error));
        QCOMPARE(value(isActive).toInt(), second);
        // Only m_first is toggled; the second account keeps isActive 1.
        QCOMPARE(value(QStringLiteral("SELECT isActive FROM Accounts WHERE IdNoAccount = %1").arg(m_second))
                     .toInt(),
                 1);
    }

    // Toggling account 0 is refused only while it is active, with this message, and the value
    // stays 1.
    void accountZeroIsNeverDeactivated()
    {
        const QString isActive = QStringLiteral("SELECT isActive FROM Accounts WHERE IdNoAccount = 0");
        QString error;
        QVERIFY(!accounts().toggleActive(0, &error));
        QCOMPARE(error, QStringLiteral(
                            "This account holds the days filed under \"All\" and cannot be deactivated."));
        QCOMPARE(value(isActive).toInt(), 1);
        // An inactive account 0 of an older journal may be made active again.
        exec(QStringLiteral("UPDATE Accounts SET isActive = 0 WHERE IdNoAccount = 0"));
        QVERIFY2(accounts().toggleActive(0, &error), qPrintable(error));
        QCOMPARE(value(isActive).toInt(), 1);
    }

    // With the default locale set to German, list must order names by locale collation. That puts
    // lowercase "alpha" first and "Ärger" among the A names. An order by code points would put
    // uppercase names first and Ä after Z. "Default account" has been present since the journal
    // was created.
    void accountsAreListedInTheUsersLanguage()
    {
        const QLocale before;
        QLocale::setDefault(QLocale(QStringLiteral("de_DE")));
        addAccount(QStringLiteral("Zeta"));
        addAccount(QStringLiteral("alpha"));
        addAccount(QStringLiteral("\u00C4rger"));
        QVector<Account> listed;
        QString error;
        QVERIFY2(accounts().list(&listed, &error), qPrintable(error));
        // The previous locale is restored before any comparison, so a failing QCOMPARE cannot
        // leave de_DE in place for later tests.
        QLocale::setDefault(before);
        QStringList names;
        for (const Account &account : std::as_const(listed))
            names << account.description;
        QCOMPARE(names, (QStringList{"alpha", "\u00C4rger", "Default account", "First", "Second", "Zeta"}));
    }

    // A 60-character name is stored as its first 50 characters, and rename changes only the given
    // account.
    void renameCutsToFiftyCharacters()
    {
        QString error;
        QVERIFY2(accounts().rename(m_first, QString(60, u'n'), &error), qPrintable(error));
        QCOMPARE(
            value(QStringLiteral("SELECT Description FROM Accounts WHERE IdNoAccount = %1").arg(m_first)),
            QVariant(QString(50, u'n')));
        QCOMPARE(
            value(QStringLiteral("SELECT Description FROM Accounts WHERE IdNoAccount = %1").arg(m_second)),
            QVariant(QStringLiteral("Second")));
    }
};

QTEST_GUILESS_MAIN(AccountRepositoryTest)
#include "tst_account_repository.moc"
