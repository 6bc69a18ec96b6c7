/*
 * Tests, through the main window, the rules of a funded account: the rules window under Settings →
 * Accounts that stores them, the session guard that follows today's trades, and the calendar marks
 * for days that broke a rule. Each test function gets a fresh journal pinned to 5 March 2026, with
 * one active account named Funded and empty tag files. Rules are written straight into an
 * AccountRules table that storeRules creates, and days are stored with their trades and total
 * before the window starts, so it reads them on start-up.
 */
#include "main_window_test_case.h"

#include "store/day_repository.h"
#include "ui/calendar/calendar_widget.h"
#include "ui/guard/session_guard.h"

#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

using namespace tj;
using namespace tj::test;

namespace {

// The guard's "today" and the date 3/5/26 in its failed status come from this pinned day.
const QDate kToday(2026, 3, 5);

} // namespace

class AccountRulesWindowsTest : public MainWindowTestCase
{
    Q_OBJECT

public:
    AccountRulesWindowsTest() : MainWindowTestCase(kToday) {}

private:
    // The id of the Funded account; init sets it anew for each test function.
    qint64 m_funded = 0;

    // Adds a day of the funded account with trades and its total.
    qint64 addDay(const QDate &date, const QList<double> &results)
    {
        const qint64 day = m_fixture->addDay(date, m_funded);
        for (const double result : results)
            m_fixture->addTrade(day, result);
        double sum = 0;
        QString error;
        // After the trades are added, the day's stored total is brought up to date from them
        // before the window reads it.
        if (!DayRepository(m_fixture->database().connection()).updateTotalSum(day, &sum, &error))
            qFatal("%s", qPrintable(error));
        return day;
    }

    void storeRules(const QString &values)
    {
        // The columns after IdNoAccount are in the order of the values text: "50000, 800, NULL,
        // 'eod', …" sets StartingBalance 50000, DailyLossLimit 800, TrailingDrawdown NULL and
        // TrailingMode 'eod'.
        m_fixture->exec(
            QStringLiteral("CREATE TABLE IF NOT EXISTS AccountRules (IdNoAccount INTEGER PRIMARY KEY,"
                           " StartingBalance REAL, DailyLossLimit REAL, TrailingDrawdown REAL,"
                           " TrailingMode TEXT, TrailingStopsAt REAL, ProfitTarget REAL,"
                           " MaxContracts INTEGER, MinTradingDays INTEGER, ConsistencyPercent REAL)"));
        // IdNoAccount is the primary key, so storing again replaces the account's one row.
        m_fixture->exec(
            QStringLiteral("INSERT OR REPLACE INTO AccountRules VALUES (%1, %2)").arg(m_funded).arg(values));
    }

    // Opens the rules window of the funded account from Settings → Accounts and runs the action in it.
    ModalRun onRulesWindow(const std::function<void(QDialog *)> &action)
    {
        ModalRun inner;
        // The two runModal calls nest: the outer one catches the settings window opened by
        // spBtnSettings, and inside it the inner one catches the rules window and runs the test's
        // action there.
        runModal([this] { click(m_window.get(), QStringLiteral("spBtnSettings")); },
                 [&](QDialog *settings) {
                     auto *pages = child<QTabWidget>(settings, QStringLiteral("PageControl1"));
                     pages->setCurrentWidget(child<QWidget>(settings, QStringLiteral("TabSheet5")));
                     auto *grid = child<QTableView>(settings, QStringLiteral("DBGrid3"));
                     // Every row whose first column reads Funded is selected in turn, so the last
                     // one stays selected.
                     for (int row = 0; row < grid->model()->rowCount(); ++row)
                         if (grid->model()->index(row, 0).data().toString() == QLatin1String("Funded"))
                             grid->selectRow(row);
                     // The inner result is kept, so callers see what the rules window did, not the
                     // settings window.
                     inner =
                         runModal([settings] { click(settings, QStringLiteral("btnAccountRules")); }, action);
                     // Closing settings ends the outer modal loop before runModal would have to
                     // reject it.
                     settings->close();
                 });
        return inner;
    }

    QLineEdit *field(QDialog *dialog, const char *name)
    {
        return child<QLineEdit>(dialog, QString::fromLatin1(name));
    }

private slots:
    void init()
    {
        // The base init comes first, because it makes the fixture that the lines below use.
        MainWindowTestCase::init();
        // The account is made active, so it is listed with the accounts in Settings.
        m_funded = m_fixture->addAccount(QStringLiteral("Funded"), true);
        // Empty vocabularies, so the settings window reports no missing tag file.
        for (const char *name : {"pos.tag", "neu.tag", "neg.tag"})
            m_fixture->writeFile(QString::fromLatin1(name), {});
    }

    void rulesWindowStoresTheRules()
    {
        // The stored daily limit is 800 and the starting balance is 50000; the rest of the row is
        // NULL, or 'eod' for the mode.
        storeRules(QStringLiteral("50000, 800, NULL, 'eod', NULL, NULL, NULL, NULL, NULL"));
        startWindow();
        showWindow();
        QString shownLimit;
        const ModalRun run = onRulesWindow([&](QDialog *dialog) {
            // Read before typing, so it shows the value loaded from the stored row.
            shownLimit = field(dialog, "edDailyLossLimit")->text();
            // With the locale pinned to US English, the group separator and decimal point give
            // 1250.5 in the table.
            type(field(dialog, "edDailyLossLimit"), QStringLiteral("1,250.50"));
            type(field(dialog, "edTrailingDrawdown"), QStringLiteral("2500"));
            // Index 1 of the mode box is stored as 'close', as the expected row below shows.
            child<QComboBox>(dialog, QStringLiteral("cbTrailingMode"))->setCurrentIndex(1);
            type(field(dialog, "edMaxContracts"), QStringLiteral("5"));
            // An emptied field is stored as NULL, as the starting balance column below shows.
            type(field(dialog, "edStartingBalance"), QString()); // cleared
            click(dialog, QStringLiteral("btnSaveRules"));
        });
        QVERIFY(run.opened);
        QCOMPARE(run.title, QStringLiteral("Rules - Funded"));
        QVERIFY(!run.leftOpen);
        QCOMPARE(shownLimit, QStringLiteral("800"));
        // Columns follow the CREATE TABLE order: account, balance NULL, limit 1250.5, drawdown
        // 2500, mode close, stops-at NULL, target NULL, contracts 5, days NULL, consistency NULL.
        QCOMPARE(
            m_fixture->rows(QStringLiteral("SELECT * FROM AccountRules")),
            QStringList{QStringLiteral("%1|NULL|1250.5|2500|close|NULL|NULL|5|NULL|NULL").arg(m_funded)});
        // An accepted save shows no message through the prompter.
        QCOMPARE(m_fixture->prompter().allTexts(), QStringList());
    }

    void rulesWindowRefusesWhatIsNoNumber_data()
    {
        // Each row names one field, the text typed into it and the exact message the prompter must
        // get.
        QTest::addColumn<QString>("fieldName");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        QTest::newRow("letters") << "edProfitTarget"
                                 << "3k"
                                 << "Profit target: '3k' is not a number.";
        QTest::newRow("fraction of a contract") << "edMaxContracts"
                                                << "1.5"
                                                << "Maximum contracts per trade: '1.5' is not a number.";
        QTest::newRow("negative limit")
            << "edDailyLossLimit"
            << "-500"
            << "Daily loss limit: dailyLossLimit must be a number of 0 or more, not "
               "'-500'.";
        QTest::newRow("percent over 100")
            << "edConsistencyPercent"
            << "150"
            << "Best day at most (% of the profit): consistencyPercent must be a "
               "number from 0 to 100, not '150'.";
    }

    void rulesWindowRefusesWhatIsNoNumber()
    {
        QFETCH(QString, fieldName);
        QFETCH(QString, text);
        QFETCH(QString, message);
        startWindow();
        showWindow();
        const ModalRun run = onRulesWindow([&](QDialog *dialog) {
            // A valid starting balance is typed first, so the row's field is the only one that can
            // be refused.
            type(field(dialog, "edStartingBalance"), QStringLiteral("50000"));
            type(child<QLineEdit>(dialog, fieldName), text);
            click(dialog, QStringLiteral("btnSaveRules"));
        });
        // leftOpen means that the refused save kept the window open and runModal rejected it.
        QVERIFY(run.leftOpen); // the trader can correct the field
        QCOMPARE(m_fixture->prompter().allTexts(), QStringList{message});
        // No AccountRules table exists afterwards, since storeRules is not called here, so the
        // refused save wrote nothing.
        QCOMPARE(m_fixture->count(
                     QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE name = 'AccountRules'")),
                 0);
    }

    void guardFollowsTheTradesOfToday()
    {
        // 50,000 with a 1,000 daily limit and a 2,000 trailing drawdown; yesterday +500 lifted the
        // floor to 48,500.
        storeRules(QStringLiteral("50000, 1000, 2000, 'eod', NULL, 3000, NULL, NULL, NULL"));
        addDay(kToday.addDays(-1), {500.0});
        const qint64 today = addDay(kToday, {-300.0});
        startWindow();
        showWindow();
        // Selecting the funded account makes the guard follow it.
        hub()->setSelectedAccounts({QString::number(m_funded)});
        // Ctrl+G is sent to the window to open the guard.
        QTest::keyClick(m_window.get(), Qt::Key_G, Qt::ControlModifier);
        SessionGuard *guard = m_window->sessionGuard();
        QVERIFY(guard && guard->isVisible());
        QVERIFY(guard->windowFlags() & Qt::WindowStaysOnTopHint);
        const auto text = [guard](const char *name) {
            return child<QLabel>(guard, QString::fromLatin1(name))->text();
        };
        const auto bar = [guard](const char *name) {
            return child<QProgressBar>(guard, QString::fromLatin1(name));
        };
        QCOMPARE(text("lblGuardAccount"), QStringLiteral("Funded"));
        // Net profit so far is 500 − 300 = 200, and the target of 3,000 leaves 2,800.
        QCOMPARE(text("lblGuardStatus"), QStringLiteral("Active · 2,800.00 to the target"));
        // The balance is 50,000 + 500 − 300 = 50,200.
        QCOMPARE(text("lblGuardToday"), QStringLiteral("Today: -300.00 in 1 trade · balance 50,200.00"));
        // The daily limit of 1,000 less today's 300 lost leaves 700.
        QCOMPARE(bar("pbDailyLimit")->format(), QStringLiteral("700.00 left today"));
        QCOMPARE(bar("pbDailyLimit")->property("level").toString(), QStringLiteral("safe"));
        // 50,200 less the floor of 48,500 gives 1,700.
        QCOMPARE(bar("pbTrailingFloor")->format(), QStringLiteral("1,700.00 above the floor"));

        // A trade stored on today's day: the day's total is recomputed, and the guard follows.
        m_fixture->addTrade(today, -500.0);
        // Today's day is selected, so recomputeCurrentDayTotal works on it.
        hub()->selectDay(today);
        QVERIFY(hub()->recomputeCurrentDayTotal());
        // Today is now −300 − 500 = −800, and the balance is 50,000 + 500 − 800 = 49,700.
        QCOMPARE(text("lblGuardToday"), QStringLiteral("Today: -800.00 in 2 trades · balance 49,700.00"));
        // The limit of 1,000 less 800 lost leaves 200.
        QCOMPARE(bar("pbDailyLimit")->format(), QStringLiteral("200.00 left today"));
        QCOMPARE(bar("pbDailyLimit")->property("level").toString(), QStringLiteral("near"));

        // One more −200 brings today to −1,000, exactly the daily limit.
        m_fixture->addTrade(today, -200.0);
        QVERIFY(hub()->recomputeCurrentDayTotal());
        QCOMPARE(bar("pbDailyLimit")->property("level").toString(), QStringLiteral("broken"));
        QCOMPARE(bar("pbDailyLimit")->format(),
                 QStringLiteral("Broken: -1,000.00 today"));                    // the limit itself breaks it
        QCOMPARE(bar("pbDailyLimit")->value(), bar("pbDailyLimit")->maximum()); // a full red bar
        // The date is written in the US short format of the pinned locale.
        QCOMPARE(text("lblGuardStatus"), QStringLiteral("Failed on 3/5/26: Daily loss limit"));

        // Deleting the day takes its trades with it.
        QVERIFY(hub()->deleteDay(today));
        // Only yesterday's +500 is left: 50,000 + 500 = 50,500.
        QCOMPARE(text("lblGuardToday"), QStringLiteral("Today: 0.00 in 0 trades · balance 50,500.00"));
        QCOMPARE(bar("pbDailyLimit")->property("level").toString(), QStringLiteral("safe"));
    }

    void guardWithoutAnAccountWithRules()
    {
        // No rules are stored in this test, so no account has any.
        startWindow();
        showWindow();
        m_window->showSessionGuard();
        QCOMPARE(child<QLabel>(m_window->sessionGuard(), QStringLiteral("lblGuardAccount"))->text(),
                 QStringLiteral("No account with rules"));
        // isVisibleTo checks the bar against the guard itself, so the result does not depend on
        // whether the guard's window is shown.
        QVERIFY(!child<QProgressBar>(m_window->sessionGuard(), QStringLiteral("pbDailyLimit"))
                     ->isVisibleTo(m_window->sessionGuard()));
    }

    void calendarMarksTheDaysThatBrokeARule()
    {
        // Starting at 50,000 with an end-of-day trailing drawdown of 2,000, the floor starts at
        // 48,000.
        storeRules(QStringLiteral("50000, 1000, 2000, 'eod', NULL, NULL, NULL, NULL, NULL"));
        // +1,500 raises the end-of-day balance to 51,500, which lifts the floor to 49,500; a gain
        // breaks nothing, so this day gets no mark.
        addDay(QDate(2026, 3, 2), {1500.0});
        // A loss of 1,000 equals the daily limit and breaks it; the balance of 50,500 stays above
        // the floor.
        addDay(QDate(2026, 3, 3), {-1000.0});
        // A loss of 1,200 breaks the limit, and the balance of 49,300 falls below the floor of
        // 49,500, so both rules break.
        addDay(QDate(2026, 3, 4), {-1200.0});
        startWindow();
        showWindow();
        auto *calendar = find<CalendarWidget>(QStringLiteral("PaintBox1"));
        // A fixed size keeps the cell rectangles in the primitives the same on every run.
        calendar->resize(560, 360);
        QMap<QDate, QString> marks;
        // Corner primitives are the marks; a text whose top-left lies in a corner's rectangle and
        // reads as a positive number is that cell's day.
        for (const CalendarPrimitive &p : calendar->primitives())
            if (p.kind == CalendarPrimitive::Kind::Corner) {
                // The mark's cell is the cell of the date written in it.
                for (const CalendarPrimitive &t : calendar->primitives())
                    if (t.kind == CalendarPrimitive::Kind::Text && p.rect.contains(t.rect.topLeft()) &&
                        t.text.toInt() > 0)
                        marks.insert(QDate(2026, 3, t.text.toInt()), p.text);
                // The tooltip at the mark's centre must give the same text as the mark.
                QCOMPARE(calendar->toolTipAt(p.rect.center()), p.text);
            }
        const QMap<QDate, QString> expected{
            {QDate(2026, 3, 3), QStringLiteral("Daily loss limit broken")},
            {QDate(2026, 3, 4), QStringLiteral("Daily loss limit broken\nTrailing drawdown broken")}};
        QCOMPARE(marks, expected);
        // A point in the top-left corner of the widget is on no mark, so it has no tooltip.
        QCOMPARE(calendar->toolTipAt(QPoint(2, 2)), QString());
    }
};

// QTEST_MAIN makes the application object and runs every private slot of the test case as a test
// function.
QTEST_MAIN(AccountRulesWindowsTest)
#include "tst_account_rules_windows.moc"
