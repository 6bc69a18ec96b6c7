/*
 * Tests the dialog that creates or edits a trading day. Each test opens the dialog through the
 * main window's new-day button or with a double click on the day list, then checks what the dialog
 * showed and what the Days table holds afterwards. Rows are seeded through m_fixture before
 * start() shows the window, and hub() sets the selected accounts or reads the current day. The
 * dialog is driven inside the action passed to runModal, which reports whether the dialog opened,
 * its object name and title, and whether it was left open.
 */
#include "main_window_test_case.h"

#include "core/app_settings.h"
#include "core/clock.h"
#include "core/ini_file.h"
#include "ui/main/main_window.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QLineEdit>
#include <QTableView>
#include <QTest>

#include <memory>

using namespace tj;
using namespace tj::test;

namespace {

// Finds the dialog's account combo box by object name; the tests use it to read the preselected
// account, list the offered ones or pick one.
QComboBox *accountBox(QDialog *dialog)
{
    return child<QComboBox>(dialog, QStringLiteral("cbAccount"));
}

// Returns the combo box's item texts in display order, so a test can compare the whole offered
// list at once, for example to see that an inactive account is missing.
QStringList items(QComboBox *box)
{
    QStringList texts;
    for (int i = 0; i < box->count(); ++i)
        texts << box->itemText(i);
    return texts;
}

} // namespace

class TradingDayWindowTest : public MainWindowTestCase
{
    Q_OBJECT

public:
    // Sets the case's date to 5 March 2025, the same date that two rows of
    // savedDayStoresItsDateParts pass as today.
    TradingDayWindowTest() : MainWindowTestCase(QDate(2025, 3, 5)) {}

private:
    // Tests seed their rows and call Clock::setToday before this, and they call hub() only after
    // it.
    void start()
    {
        startWindow();
        showWindow();
    }
    // Clicks the main window's new-day button as runModal's trigger; runModal then passes the
    // dialog that opened to action and returns what it saw.
    ModalRun newDay(const std::function<void(QDialog *)> &action)
    {
        return runModal(
            [this] { child<QAbstractButton>(m_window.get(), QStringLiteral("spBtnNewDay"))->click(); },
            action);
    }
    // A double click on the first row of the day list, or on the empty list.
    ModalRun editDay(const std::function<void(QDialog *)> &action)
    {
        auto *list = child<QTableView>(m_window.get(), QStringLiteral("DBGrid1"));
        // On a filled list the click lands in the centre of row 0, column 0; on an empty list it
        // goes to viewport point (20,20), which is on no row.
        const QPoint at = list->model()->rowCount() > 0
                              ? list->visualRect(list->model()->index(0, 0)).center()
                              : QPoint(20, 20);
        // The trigger captures list and at by reference, which works because runModal runs the
        // trigger before it returns its ModalRun.
        return runModal([&] { doubleClick(list->viewport(), at); }, action);
    }
    // Writes the account straight into Accounts, with isActive stored as 1 or 0; the tests call it
    // before start().
    void addAccount(qint64 id, const QString &name, bool active)
    {
        m_fixture->exec(
            QStringLiteral("INSERT INTO Accounts (IdNoAccount, Description, isActive) VALUES (%1, '%2', %3)")
                .arg(id)
                .arg(name)
                .arg(active ? 1 : 0));
    }
    int dayCount() { return m_fixture->count(QStringLiteral("SELECT COUNT(*) FROM Days")); }
    // Runs one query per comma-separated column name, trimming each name so "Date, DayNo" works,
    // and returns the values in the order given. Each query sorts by IdNoDays descending, so the
    // newest day comes first.
    QVariantList day(const QString &columns)
    {
        QVariantList values;
        for (const QString &name : columns.split(u','))
            values << m_fixture->value(
                QStringLiteral("SELECT %1 FROM Days ORDER BY IdNoDays DESC").arg(name.trimmed()));
        return values;
    }

private slots:
    // Runs the base per-test setup first, then sets leaveOutNotesTemplate on the fixture that
    // setup provides.
    void init()
    {
        MainWindowTestCase::init();
        m_fixture->leaveOutNotesTemplate();
    }

    // In every row the saved date comes out as 2025-03-05, either as today or, in the second row,
    // picked while today is 20 March, so one expected row serves all three.
    void savedDayStoresItsDateParts_data()
    {
        QTest::addColumn<bool>("doubleClickEmptyList");
        QTest::addColumn<QDate>("today");
        QTest::addColumn<QDate>("picked"); // invalid: the date shown is kept
        QTest::newRow("new day, today") << false << QDate(2025, 3, 5) << QDate();
        QTest::newRow("new day, picked") << false << QDate(2025, 3, 20) << QDate(2025, 3, 5);
        QTest::newRow("double click on the empty list") << true << QDate(2025, 3, 5) << QDate();
    }
    // The dialog must open with today's date, an empty description and "All". The saved row must
    // split 2025-03-05 into DayNo 5, MonthNo 3 and YearNo 2025, with SumTrades 0.0 and IdNoAccount
    // 0.
    void savedDayStoresItsDateParts()
    {
        QFETCH(bool, doubleClickEmptyList);
        QFETCH(QDate, today);
        QFETCH(QDate, picked);
        // The clock is set before start() so that the date the dialog shows by default is this
        // row's today.
        Clock::setToday(today);
        start();
        QDate shown;
        QString description;
        QString account;
        // The defaults are read before anything is changed. Then the description is typed and
        // SpeedButton1 is clicked, the button that saves the day in these tests.
        const auto action = [&](QDialog *dialog) {
            auto *date = child<QDateEdit>(dialog, QStringLiteral("DateTimePicker1"));
            shown = date->date();
            description = child<QLineEdit>(dialog, QStringLiteral("Edit1"))->text();
            account = accountBox(dialog)->currentText();
            if (picked.isValid())
                date->setDate(picked);
            type(child<QLineEdit>(dialog, QStringLiteral("Edit1")), QStringLiteral("Gap day"));
            click(dialog, QStringLiteral("SpeedButton1"));
        };
        // Both ways must open the same frNewTradeDay dialog, which the next checks confirm.
        const ModalRun run = doubleClickEmptyList ? editDay(action) : newDay(action);
        QCOMPARE(run.objectName, QStringLiteral("frNewTradeDay"));
        QCOMPARE(run.title, QStringLiteral("New trading day"));
        QVERIFY(!run.leftOpen);
        QCOMPARE(shown, today);
        QCOMPARE(description, QString());
        QCOMPARE(account, QStringLiteral("All"));

        QCOMPARE(dayCount(), 1);
        QCOMPARE(day(QStringLiteral("Date, DayNo, MonthNo, YearNo, Description, SumTrades, IdNoAccount")),
                 (QVariantList{QStringLiteral("2025-03-05"), 5, 3, 2025, QStringLiteral("Gap day"), 0.0, 0}));
        // Comparing the value 0.0 does not show how SQLite stored it; typeof checks that the
        // stored class is real.
        QCOMPARE(m_fixture->value(QStringLiteral("SELECT typeof(SumTrades) FROM Days")).toString(),
                 QStringLiteral("real"));
        // The saved day becomes the hub's current day.
        QCOMPARE(hub()->currentDay()->idNoDays, day(QStringLiteral("IdNoDays")).first().toLongLong());
        QVERIFY(m_fixture->prompter().prompts.isEmpty());
    }

    // With 7 and 3 selected, the first selected account, 7, is preselected when it is active. When
    // it is inactive it is not offered, so the dialog falls back to "All" and stores 0. A
    // selection of "0", an empty selection and the non-number "x7" also give "All".
    void newDayPreselectsTheFirstSelectedAccount_data()
    {
        QTest::addColumn<QStringList>("selection");
        QTest::addColumn<bool>("sevenActive");
        QTest::addColumn<QStringList>("offered");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<qint64>("stored");

        const QStringList all{QStringLiteral("All"), QStringLiteral("Seven"), QStringLiteral("Three")};
        const QStringList sevenAndThree{QStringLiteral("7"), QStringLiteral("3")};
        QTest::newRow("7 and 3, 7 active")
            << sevenAndThree << true << all << QStringLiteral("Seven") << qint64(7);
        QTest::newRow("7 and 3, 7 inactive")
            << sevenAndThree << false << QStringList{QStringLiteral("All"), QStringLiteral("Three")}
            << QStringLiteral("All") << qint64(0);
        QTest::newRow("All") << QStringList{QStringLiteral("0")} << true << all << QStringLiteral("All")
                             << qint64(0);
        QTest::newRow("empty selection")
            << QStringList() << true << all << QStringLiteral("All") << qint64(0);
        QTest::newRow("not a number")
            << QStringList{QStringLiteral("x7")} << true << all << QStringLiteral("All") << qint64(0);
    }
    void newDayPreselectsTheFirstSelectedAccount()
    {
        QFETCH(QStringList, selection);
        QFETCH(bool, sevenActive);
        QFETCH(QStringList, offered);
        QFETCH(QString, shown);
        QFETCH(qint64, stored);
        addAccount(7, QStringLiteral("Seven"), sevenActive);
        addAccount(3, QStringLiteral("Three"), true);
        start();
        // Accounts are selected by their ids written as strings.
        hub()->setSelectedAccounts(selection);
        QStringList listed;
        QString preselected;
        newDay([&](QDialog *dialog) {
            listed = items(accountBox(dialog));
            preselected = accountBox(dialog)->currentText();
            click(dialog, QStringLiteral("SpeedButton1"));
        });
        QCOMPARE(listed, offered);
        QCOMPARE(preselected, shown);
        QCOMPARE(dayCount(), 1);
        // The stored IdNoAccount follows the preselected account, because the action only clicks
        // save.
        QCOMPARE(day(QStringLiteral("IdNoAccount")).first().toLongLong(), stored);
    }

    void editingAStoredDay_data()
    {
        QTest::addColumn<bool>("accountActive");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<qint64>("stored");
        QTest::newRow("active account") << true << QStringLiteral("Seven") << qint64(7);
        // Inactive accounts are not offered: the day shows "All" and is saved without an account.
        QTest::newRow("inactive account") << false << QStringLiteral("All") << qint64(0);
    }
    // The stored day with account 7 and SumTrades 661.52 must open with its own date, description
    // and account. Saving must keep its id and SumTrades and change only the description.
    void editingAStoredDay()
    {
        QFETCH(bool, accountActive);
        QFETCH(QString, shown);
        QFETCH(qint64, stored);
        addAccount(7, QStringLiteral("Seven"), accountActive);
        addAccount(3, QStringLiteral("Three"), true);
        const qint64 id = m_fixture->addDay(QDate(2025, 3, 4), 7, {}, QStringLiteral("old"));
        // SumTrades is set apart from addDay so the test can check that editing leaves it at
        // 661.52.
        m_fixture->exec(QStringLiteral("UPDATE Days SET SumTrades = 661.52"));
        start();
        // Account 3 is listed before 7, yet an active Seven is shown, so the day's own account is
        // chosen over the first selected one.
        hub()->setSelectedAccounts(
            {QStringLiteral("3"), QStringLiteral("7")}); // the day's own account counts
        QDate date;
        QString description;
        QString account;
        const ModalRun run = editDay([&](QDialog *dialog) {
            date = child<QDateEdit>(dialog, QStringLiteral("DateTimePicker1"))->date();
            description = child<QLineEdit>(dialog, QStringLiteral("Edit1"))->text();
            account = accountBox(dialog)->currentText();
            type(child<QLineEdit>(dialog, QStringLiteral("Edit1")), QStringLiteral("new"));
            click(dialog, QStringLiteral("SpeedButton1"));
        });
        QCOMPARE(run.objectName, QStringLiteral("frNewTradeDay"));
        QCOMPARE(date, QDate(2025, 3, 4));
        QCOMPARE(description, QStringLiteral("old"));
        QCOMPARE(account, shown);
        QCOMPARE(dayCount(), 1);
        // Still one row with the same IdNoDays: the edit updated the day instead of adding
        // another.
        QCOMPARE(day(QStringLiteral("IdNoDays, Date, Description, SumTrades, IdNoAccount")),
                 (QVariantList{id, QStringLiteral("2025-03-04"), QStringLiteral("new"), 661.52, stored}));
        QCOMPARE(hub()->currentDay()->description, QStringLiteral("new"));
    }

    // Covers both ways into the dialog, each closed by Cancel or by the close box.
    void closingWithoutSaveStoresNothing_data()
    {
        QTest::addColumn<bool>("edit");
        QTest::addColumn<bool>("closeBox");
        QTest::newRow("new day, Cancel") << false << false;
        QTest::newRow("new day, close box") << false << true;
        QTest::newRow("stored day, Cancel") << true << false;
        QTest::newRow("stored day, close box") << true << true;
    }
    void closingWithoutSaveStoresNothing()
    {
        QFETCH(bool, edit);
        QFETCH(bool, closeBox);
        addAccount(7, QStringLiteral("Seven"), true);
        // The day is stored with account 0, so the check below shows whether the Seven picked in
        // the dialog leaked into it.
        const qint64 id = m_fixture->addDay(QDate(2025, 3, 4), 0, {}, QStringLiteral("old"));
        start();
        // Date, description and account are all changed before closing, so any write of those
        // values would show up in the checks.
        const auto action = [&](QDialog *dialog) {
            child<QDateEdit>(dialog, QStringLiteral("DateTimePicker1"))->setDate(QDate(2025, 3, 1));
            type(child<QLineEdit>(dialog, QStringLiteral("Edit1")), QStringLiteral("changed"));
            accountBox(dialog)->setCurrentIndex(accountBox(dialog)->findText(QStringLiteral("Seven")));
            if (closeBox)
                dialog->close();
            else
                click(dialog, QStringLiteral("SpeedButton2"));
        };
        // After a new-day run the count stays at 1, and after an edit the stored row is unchanged.
        const ModalRun run = edit ? editDay(action) : newDay(action);
        QVERIFY(run.opened && !run.leftOpen);
        QCOMPARE(dayCount(), 1);
        QCOMPARE(day(QStringLiteral("IdNoDays, Date, Description, IdNoAccount")),
                 (QVariantList{id, QStringLiteral("2025-03-04"), QStringLiteral("old"), 0}));
        // The hub's current day also keeps its id and description.
        QCOMPARE(hub()->currentDay()->idNoDays, id);
        QCOMPARE(hub()->currentDay()->description, QStringLiteral("old"));
    }
};

QTEST_MAIN(TradingDayWindowTest)
#include "tst_trading_day_window.moc"
