/*
 * Drives the account-rules command, and the rules section of the report, against a small test
 * journal. Before each test, init pins the clock to kToday and fills a fresh journal through
 * fillJournal. run() hands an account and its key=value settings to runAccountRules and captures
 * the output in Output's strings, and storedRules() reads the AccountRules table back as text
 * rows. The tests check what is printed, what is stored, and that a rejected command leaves the
 * stored rows as they were. The report test compares the JSON, text and CSV rule sections with
 * figures worked out from the filled days.
 */
#include "commands/journal_commands.h"
#include "core/clock.h"
#include "store/account_rules_repository.h"
#include "store/day_repository.h"
#include "store/journal_database.h"
#include "store/trade_repository.h"
#include "test_journal.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlQuery>
#include <QTest>
#include <QTextStream>

using namespace tj;
using namespace tj::test;

namespace {

// Set as Clock's today for each test and passed to parseDaySelection, so the figures do not depend
// on the day the tests run. Every filled day falls in its month.
const QDate kToday(2026, 3, 5);

// Captures what a command prints. out and err are declared before the streams, so they already
// exist when the streams are built on them.
struct Output
{
    QString out;
    QString err;
    QTextStream outStream{&out};
    QTextStream errStream{&err};
};

} // namespace

class AccountRulesCommandTest : public QObject
{
    Q_OBJECT

private:
    // Rebuilt by init for every test function and every data row, so no test sees rules set by
    // another.
    std::unique_ptr<TestJournal> m_journal;

    // Account 4 "Funded" loses its way out: +1,500, then −1,000 (exactly the daily limit), then
    // −1,200, which also ends under the trailing floor of 49,500. Account 5 has no rules.
    void fillJournal()
    {
        TestJournal &journal = *m_journal;
        journal.exec(QStringLiteral("INSERT INTO Accounts (IdNoAccount, Description, isActive) VALUES (4, "
                                    "'Funded', 1), (5, 'Cash', 1)"));
        // Inserts one day for an account, then its trades, then lets updateTotalSum recompute the
        // day's stored total from those trades.
        const auto addDay = [&](const QDate &date, qint64 account, const QList<double> &results) {
            // Id 0 before insert. insert fills idNoDays, which the trades need.
            Day day{0, date, QString(), QString(), 0.0, account};
            DayRepository days(journal.database().connection());
            QVERIFY(days.insert(&day, {}, nullptr));
            for (const double total : results) {
                Trade trade;
                trade.idNoDays = day.idNoDays;
                trade.contScalp = 2;
                trade.sumTotal = total;
                QVERIFY(TradeRepository(journal.database().connection()).insert(&trade, nullptr));
            }
            double sum = 0;
            QVERIFY(days.updateTotalSum(day.idNoDays, &sum, nullptr));
        };
        // With startingBalance 50,000 the days close at 51,500, 50,500 and 49,300. The peak of
        // 51,500 less trailingDrawdown 2,000 gives the floor of 49,500.
        addDay(QDate(2026, 3, 2), 4, {1000.0, 500.0});
        addDay(QDate(2026, 3, 3), 4, {-1000.0});
        addDay(QDate(2026, 3, 4), 4, {-1200.0});
        // Same date, other account, so its +250 must stay out of account 4's figures.
        addDay(QDate(2026, 3, 4), 5, {250.0});
    }

    int run(const QString &account, const QStringList &settings, Output *output)
    {
        // Passes the journal's folder rather than an open connection, so the command opens the
        // journal itself.
        return runAccountRules(m_journal->folder(), account, settings, output->outStream, output->errStream);
    }

    QStringList storedRules() const
    {
        // Without an AccountRules table the list is empty, the same as for a table with no rows.
        if (!m_journal->count(
                QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE name = 'AccountRules'")))
            return {};
        // One row per account, columns joined by "|" with NULL for an unset rule, as the expected
        // strings show.
        return m_journal->rows(QStringLiteral("SELECT * FROM AccountRules ORDER BY IdNoAccount"));
    }

private slots:
    void init()
    {
        Clock::setToday(kToday);
        m_journal = std::make_unique<TestJournal>();
        QVERIFY(m_journal->isValid());
        fillJournal();
    }

    void cleanup()
    {
        m_journal.reset();
        // An empty date resets the pinned day for whatever runs next.
        Clock::setToday({});
    }

    void setsAndClearsRules()
    {
        Output first;
        QCOMPARE(run(QStringLiteral("4"),
                     {"startingBalance=50000", "dailyLossLimit=1000", "trailingDrawdown=2000",
                      "trailingMode=close", "consistencyPercent=40.5"},
                     &first),
                 kExitOk);
        QCOMPARE(first.err, QString());
        // consistencyPercent is printed with two decimals, 40.50, while the table keeps 40.5.
        QCOMPARE(first.out,
                 QStringLiteral("Rules of Funded (4): startingBalance=50000 dailyLossLimit=1000 "
                                "trailingDrawdown=2000 trailingMode=close consistencyPercent=40.50\n"));
        // The five values sit in their columns, and every rule left unset is NULL.
        QCOMPARE(storedRules(), QStringList{"4|50000|1000|2000|close|NULL|NULL|NULL|NULL|40.5"});

        // key= clears one rule and keeps the others; no setting only prints them.
        Output second;
        // "dailyLossLimit=" with nothing after the sign clears that rule, and maxContracts=3 is
        // added in the same command.
        QCOMPARE(run(QStringLiteral("4"), {"dailyLossLimit=", "maxContracts=3"}, &second), kExitOk);
        QCOMPARE(storedRules(), QStringList{"4|50000|NULL|2000|close|NULL|NULL|3|NULL|40.5"});
        Output shown;
        // With no settings the command only prints the current rules.
        QCOMPARE(run(QStringLiteral("4"), {}, &shown), kExitOk);
        QVERIFY2(shown.out.contains(QStringLiteral("maxContracts=3")), qPrintable(shown.out));

        // Clearing every rule leaves no row behind; the six tables never gained a column.
        Output cleared;
        // dailyLossLimit is already cleared, so these five clear everything that is left.
        QCOMPARE(run(QStringLiteral("4"),
                     {"startingBalance=", "trailingDrawdown=", "trailingMode=", "maxContracts=",
                      "consistencyPercent="},
                     &cleared),
                 kExitOk);
        QCOMPARE(cleared.out, QStringLiteral("Rules of Funded (4): none\n"));
        QCOMPARE(storedRules(), QStringList());
        QCOMPARE(m_journal->count(QStringLiteral("SELECT COUNT(*) FROM pragma_table_info('Accounts')")), 5);
    }

    // message is a prefix of the expected error, matched with startsWith, so longer text after it
    // is not checked.
    void malformedCommandsStoreNothing_data()
    {
        QTest::addColumn<QString>("account");
        QTest::addColumn<QStringList>("settings");
        QTest::addColumn<QString>("message");
        // A valid setting beside the bad one must not be stored either: a command is applied whole
        // or not at all.
        QTest::newRow("unknown key")
            << "4" << QStringList{"startingBalance=100", "lossLimit=5"}
            << "'lossLimit' is not a rule; the rules are startingBalance, dailyLossLimit";
        QTest::newRow("not a number") << "4" << QStringList{"startingBalance=100", "profitTarget=3k"}
                                      << "profitTarget must be a number of 0 or more, not '3k'.";
        QTest::newRow("no equals sign")
            << "4" << QStringList{"startingBalance"} << "'startingBalance' is not key=value";
        QTest::newRow("bad mode") << "4" << QStringList{"trailingMode=daily"}
                                  << "trailingMode must be eod or close, not 'daily'.";
        QTest::newRow("account not a number")
            << "funded" << QStringList{"startingBalance=1"} << "'funded' is not an account id.";
        QTest::newRow("no such account")
            << "77" << QStringList{"startingBalance=1"} << "There is no account 77 in the journal.";
    }

    void malformedCommandsStoreNothing()
    {
        QFETCH(QString, account);
        QFETCH(QStringList, settings);
        QFETCH(QString, message);
        Output before;
        // A rule is stored first, so "nothing stored" is checked against a table with a row in it
        // and not against a missing table.
        QCOMPARE(run(QStringLiteral("4"), {"startingBalance=25000"}, &before), kExitOk);
        const QStringList stored = storedRules();

        Output output;
        // Every case exits with kExitUsage, writes its reason to err and writes nothing to out.
        QCOMPARE(run(account, settings, &output), kExitUsage);
        QVERIFY2(output.err.startsWith(message), qPrintable(output.err));
        QCOMPARE(output.out, QString());
        QCOMPARE(storedRules(), stored);
    }

    void reportListsTheSelectedAccountsWithRules()
    {
        Output set;
        // trailingMode is not set here, and the report below shows it as "eod".
        QCOMPARE(run(QStringLiteral("4"),
                     {"startingBalance=50000", "dailyLossLimit=1000", "trailingDrawdown=2000",
                      "profitTarget=3000"},
                     &set),
                 kExitOk);
        QString error;
        // March 2026, with no year, not all days, and no account or tag filter.
        const auto march = parseDaySelection(QStringLiteral("2026-03"), {}, false, {}, {}, kToday, &error);
        QVERIFY(march);
        Output json;
        QCOMPARE(runReport(m_journal->folder(), *march, ReportFormat::Json, json.outStream, json.errStream),
                 kExitOk);
        const QJsonObject root = QJsonDocument::fromJson(json.out.toUtf8()).object();
        QCOMPARE(root.value(QStringLiteral("accounts")).toArray(), QJsonArray{QStringLiteral("0")});
        const QJsonArray accounts = root.value(QStringLiteral("accountRules")).toArray();
        QCOMPARE(accounts.size(), 1); // Cash has no rules
        const QJsonObject funded = accounts.first().toObject();
        // Balance 50,000 + 1,500 − 1,000 − 1,200 = 49,300. A loss of exactly the 1,000 limit on 3
        // March already counts as a breach and fails the account. On 4 March the 1,200 loss
        // breaches again, and 49,300 falls under the 49,500 floor; that breach carries the balance
        // as its amount. The 53,000 target was never reached, and only account 4's three days
        // count.
        const QJsonObject expected{
            {"account", 4},
            {"name", "Funded"},
            {"rules", QJsonObject{{"startingBalance", 50000},
                                  {"dailyLossLimit", 1000},
                                  {"trailingDrawdown", 2000},
                                  {"trailingMode", "eod"},
                                  {"profitTarget", 3000}}},
            {"balance", 49300},
            {"peak", 51500},
            {"floor", 49500},
            {"status", "failed"},
            {"failedOn", "2026-03-03"},
            {"passedOn", QJsonValue()},
            {"targetReachedOn", QJsonValue()},
            {"tradingDays", 3},
            {"breaches",
             QJsonArray{
                 QJsonObject{{"date", "2026-03-03"}, {"rule", "dailyLoss"}, {"amount", -1000}},
                 QJsonObject{{"date", "2026-03-04"}, {"rule", "dailyLoss"}, {"amount", -1200}},
                 QJsonObject{{"date", "2026-03-04"}, {"rule", "trailingDrawdown"}, {"amount", 49300}}}},
        };
        QCOMPARE(funded, expected);

        Output text;
        QCOMPARE(runReport(m_journal->folder(), *march, ReportFormat::Text, text.outStream, text.errStream),
                 kExitOk);
        // The text form groups thousands with commas and shows two decimals, and the breaches
        // follow the summary line.
        QVERIFY2(
            text.out.endsWith(QStringLiteral(
                "\nAccount  Status    Balance       Peak      Floor   Failed on  Target reached  Trading "
                "days\n"
                "Funded   failed  49,300.00  51,500.00  49,500.00  2026-03-03                             3\n"
                "\nBreaches of Funded              Rule     Amount\n"
                "2026-03-03                 dailyLoss  -1,000.00\n"
                "2026-03-04                 dailyLoss  -1,200.00\n"
                "2026-03-04          trailingDrawdown  49,300.00\n")),
            qPrintable(text.out));
        Output csv;
        QCOMPARE(runReport(m_journal->folder(), *march, ReportFormat::Csv, csv.outStream, csv.errStream),
                 kExitOk);
        // The CSV form has plain numbers, CR LF line ends and an empty Target reached field, with
        // all the breaches joined by "; " in one field.
        QVERIFY2(
            csv.out.endsWith(QStringLiteral(
                "\r\nAccount,Status,Balance,Peak,Floor,Failed on,Target reached,Trading days,Breaches\r\n"
                "Funded,failed,49300.00,51500.00,49500.00,2026-03-03,,3,"
                "2026-03-03 dailyLoss -1000.00; 2026-03-04 dailyLoss -1200.00; 2026-03-04 "
                "trailingDrawdown 49300.00\r\n")),
            qPrintable(csv.out));

        // Only the accounts selected: Cash alone has no rules, so the section is left out.
        const auto cash = parseDaySelection(QStringLiteral("2026-03"), {}, false, {"5"}, {}, kToday, &error);
        Output none;
        QCOMPARE(runReport(m_journal->folder(), *cash, ReportFormat::Json, none.outStream, none.errStream),
                 kExitOk);
        QVERIFY(
            !QJsonDocument::fromJson(none.out.toUtf8()).object().contains(QStringLiteral("accountRules")));
    }
};

QTEST_GUILESS_MAIN(AccountRulesCommandTest)
#include "tst_account_rules_command.moc"
