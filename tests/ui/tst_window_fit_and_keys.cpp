/*
 * Tests how the main window fits two screens, what its calendar draws, and how keys behave in the
 * main window, the day and trade dialogs, the two lists and the notes editor. start() builds the
 * MainWindow itself so it can place the window on a chosen screen before startUp, then waits until
 * the window is active so that key clicks reach it. main runs the suite with a 1366x768 screen at
 * index 0 and a 1920x1080 screen at index 1. opensWithinTheScreen depends on that order.
 */
#include "main_window_test_case.h"

#include "core/app_settings.h"
#include "core/clock.h"
#include "core/ini_file.h"
#include "ui/calendar/calendar_widget.h"
#include "ui/main/app_paths.h"
#include "ui/main/main_window.h"
#include "ui/notes/day_notes_editor.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDateEdit>
#include <QDialog>
#include <QHeaderView>
#include <QLineEdit>
#include <QScreen>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

#include <memory>

using namespace tj;
using namespace tj::test;

class WindowFitAndKeysTest : public MainWindowTestCase
{
    Q_OBJECT

public:
    // Sets the case's date to 15 December 2024, within the month that addBusyMonth fills.
    WindowFitAndKeysTest() : MainWindowTestCase(QDate(2024, 12, 15)) {}

private:
    QTableView *list(const QString &name) { return find<QTableView>(name); }

    // Trades on every weekday of December 2024, a month of six rows.
    void addBusyMonth()
    {
        // The loop ends when addDays(1) carries the date into January.
        for (QDate d(2024, 12, 1); d.month() == 12; d = d.addDays(1)) {
            // dayOfWeek 6 and 7 are Saturday and Sunday, which leaves 22 weekdays in December
            // 2024.
            if (d.dayOfWeek() > 5)
                continue;
            const qint64 day = m_fixture->addDay(d);
            // Odd days get -1234.56 and even days 987.65. With the extra 10.0 trade, the day sums
            // are -1224.56 on 11 days and 997.65 on the other 11.
            m_fixture->addTrade(day, d.day() % 2 ? -1234.56 : 987.65);
            m_fixture->addTrade(day, 10.0);
        }
        // Sets every day's SumTrades to the sum of its trades' SumTotal, including days added
        // before this call.
        m_fixture->exec(QStringLiteral("UPDATE Days SET SumTrades = (SELECT SUM(SumTotal) FROM Trades WHERE "
                                       "Trades.IdNoDays = Days.IdNoDays)"));
    }
    // Passing no screen leaves placement to the window.
    void start(QScreen *screen = nullptr)
    {
        m_window = std::make_unique<MainWindow>(m_fixture->folder(), &m_fixture->database());
        if (screen)
            m_window->placeOnScreen(screen);
        QVERIFY(m_window->startUp());
        m_window->show();
        m_window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    }

private slots:
    void init()
    {
        MainWindowTestCase::init();
        m_fixture->leaveOutNotesTemplate();
    }

    // Index 0 is the 1366x768 screen and index 1 the 1920x1080 one. An invalid size means no exact
    // size is checked.
    void opensWithinTheScreen_data()
    {
        QTest::addColumn<int>("screen");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("maximised");
        // Maximised, a window manager keeps the title bar on the screen.
        QTest::newRow("laptop: maximised") << 0 << QSize() << true;
        QTest::newRow("full HD: the designed size") << 1 << QSize(1400, 989) << false;
    }
    void opensWithinTheScreen()
    {
        QFETCH(int, screen);
        QFETCH(QSize, size);
        // execOnScreens in main supplies exactly these two screens.
        QCOMPARE(QGuiApplication::screens().size(), 2);
        QScreen *target = QGuiApplication::screens().at(screen);
        addBusyMonth();
        start(target);
        const QRect available = target->availableGeometry();
        // The frame geometry includes the title bar, so the whole window must lie within the
        // available area. On failure the message gives x,y and width x height.
        QVERIFY2(available.contains(m_window->frameGeometry()),
                 qPrintable(QStringLiteral("%1,%2 %3x%4")
                                .arg(m_window->frameGeometry().x())
                                .arg(m_window->frameGeometry().y())
                                .arg(m_window->frameGeometry().width())
                                .arg(m_window->frameGeometry().height())));
        if (size.isValid())
            QCOMPARE(m_window->size(), size);
        // QTEST compares the result with this row's "maximised" column.
        QTEST(m_window->isMaximized(), "maximised");

        // The six-row month shows every amount and every count, whatever the day list keeps.
        auto *calendar = m_window->findChild<CalendarWidget *>();
        QVERIFY(calendar->height() >= calendar->minimumSizeHint().height());
        int amounts = 0;
        int counts = 0;
        // Each text primitive must lie inside the calendar. Each of the 22 trading days must show
        // its amount, formatted with a thousands separator, and "2 trades".
        for (const CalendarPrimitive &p : calendar->primitives()) {
            if (p.kind != CalendarPrimitive::Kind::Text)
                continue;
            QVERIFY2(QRect(QPoint(0, 0), calendar->size()).contains(p.rect), qPrintable(p.text));
            // The bool adds 1 on a match and 0 otherwise.
            amounts += p.text == QStringLiteral("-1,224.56") || p.text == QStringLiteral("997.65");
            counts += p.text == QStringLiteral("2 trades");
        }
        QCOMPARE(amounts, 22);
        QCOMPARE(counts, 22);

        // Pictures to look at: TJ_SCREENSHOT_DIR=DIR saves the month, year and all views.
        const QString pictures = qEnvironmentVariable("TJ_SCREENSHOT_DIR");
        if (!pictures.isEmpty()) {
            for (const QString &range :
                 {QStringLiteral("Month"), QStringLiteral("Year"), QStringLiteral("All")}) {
                // The range buttons are named rbgDisplayRange_ plus the range. Each picture is
                // saved as DIR/<screen name>-<range in lower case>.png.
                m_window->findChild<QAbstractButton *>(QStringLiteral("rbgDisplayRange_") + range)->click();
                QVERIFY(m_window->grab().save(
                    QStringLiteral("%1/%2-%3.png").arg(pictures, target->name(), range.toLower())));
            }
        }
    }

    // The day list's columns fill it; the calendar area of "All" shows the listed days' total.
    void allShowsTheTotalAndColumnsFill()
    {
        // This day is added before addBusyMonth, so that method's UPDATE also sets its SumTrades
        // to 40.0.
        m_fixture->addTrade(m_fixture->addDay(QDate(2023, 5, 2)), 40.0);
        addBusyMonth();
        start();
        find<QAbstractButton>(QStringLiteral("rbgDisplayRange_All"))->click();
        QStringList shown;
        for (const CalendarPrimitive &p : m_window->findChild<CalendarWidget *>()->primitives())
            if (p.kind == CalendarPrimitive::Kind::Text)
                shown << p.text;
        // 11 losing days of -1224.56, 11 winning of 997.65, and 40.00.
        QCOMPARE(shown, QStringList({"Total P&L: -2,456.01", "23 trading days"}));
        QTableView *days = list(QStringLiteral("DBGrid1"));
        // A header length equal to the viewport width means the columns fill the list exactly.
        QCOMPARE(days->horizontalHeader()->length(), days->viewport()->width());
    }

    // Each row gives the key pressed with Ctrl, the button whose tooltip must name it, and the
    // object name of the dialog it opens.
    void shortcutsOpenTheirWindows_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("window");
        QTest::newRow("new day") << int(Qt::Key_N) << "spBtnNewDay"
                                 << "frNewTradeDay";
        QTest::newRow("new trade") << int(Qt::Key_T) << "spBtnNewTrade"
                                   << "frNewTrade";
        QTest::newRow("import") << int(Qt::Key_I) << "SpeedButton4"
                                << "frImport";
        QTest::newRow("settings") << int(Qt::Key_Comma) << "spBtnSettings"
                                  << "FrSettings";
    }
    void shortcutsOpenTheirWindows()
    {
        QFETCH(int, key);
        QFETCH(QString, button);
        QFETCH(QString, window);
        m_fixture->addDay(QDate(2024, 12, 2)); // a new trade needs a day
        start();
        // The platform's own spelling of Ctrl plus the key, which the tooltip must end with, in
        // parentheses.
        const QString keys = QKeySequence(Qt::CTRL | Qt::Key(key)).toString(QKeySequence::NativeText);
        QVERIFY(find<QAbstractButton>(button)->toolTip().endsWith(QStringLiteral("(%1)").arg(keys)));
        // The action does nothing, so the run only records which dialog the shortcut opened.
        const ModalRun run = runModal(
            [&] { QTest::keyClick(m_window.get(), Qt::Key(key), Qt::ControlModifier); }, [](QDialog *) {});
        QVERIFY(run.opened);
        QCOMPARE(run.objectName, window);
    }

    // Enter saves the day window (its default button), Esc cancels it; Tab leaves the date as a
    // whole for the description.
    void dayWindowKeys_data()
    {
        QTest::addColumn<int>("closeKey");
        QTest::addColumn<int>("days");
        QTest::newRow("enter saves") << int(Qt::Key_Return) << 1;
        QTest::newRow("escape cancels") << int(Qt::Key_Escape) << 0;
    }
    // The day is found by its typed description, so "days" counts only a day saved by this dialog.
    void dayWindowKeys()
    {
        QFETCH(int, closeKey);
        start();
        QString focusAfterTab;
        QString focusAfterBacktab;
        const ModalRun run =
            runModal([&] { QTest::keyClick(m_window.get(), Qt::Key_N, Qt::ControlModifier); },
                     [&](QDialog *dialog) {
                         auto *date = dialog->findChild<QDateEdit *>(QStringLiteral("DateTimePicker1"));
                         date->setFocus();
                         // Focus starts in the day section, so Tab reaching Edit1 shows that Tab
                         // leaves the whole date instead of moving to its next section.
                         date->setCurrentSection(QDateTimeEdit::DaySection);
                         QTest::keyClick(date, Qt::Key_Tab);
                         focusAfterTab = QApplication::focusWidget()->objectName();
                         // The focused widget here is Edit1.
                         QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Gap day"));
                         QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
                         focusAfterBacktab = QApplication::focusWidget()->objectName();
                         // The close key goes to the date editor after Backtab. Return triggers
                         // the default button and saves the day.
                         QTest::keyClick(QApplication::focusWidget(), Qt::Key(closeKey));
                     });
        QVERIFY(run.opened);
        QVERIFY(!run.leftOpen);
        QCOMPARE(focusAfterTab, QStringLiteral("Edit1"));
        QCOMPARE(focusAfterBacktab, QStringLiteral("DateTimePicker1"));
        QTEST(m_fixture->count(QStringLiteral("SELECT COUNT(*) FROM Days WHERE Description = 'Gap day'")),
              "days");
    }

    void tradeWindowKeys_data()
    {
        QTest::addColumn<bool>("pickMarket"); // with the arrow key in the market list, first
        QTest::addColumn<int>("closeKey");
        QTest::addColumn<int>("trades");
        QTest::newRow("enter saves") << true << int(Qt::Key_Return) << 1;
        QTest::newRow("enter without a market") << false << int(Qt::Key_Return) << 0;
        QTest::newRow("escape cancels") << true << int(Qt::Key_Escape) << 0;
    }
    // Without a market, Return must leave the dialog open and show a warning. With a market,
    // Return saves one trade and Escape saves none.
    void tradeWindowKeys()
    {
        QFETCH(bool, pickMarket);
        QFETCH(int, closeKey);
        m_fixture->addDay(QDate(2024, 12, 2));
        start();
        bool refused = false;
        const ModalRun run =
            runModal([&] { QTest::keyClick(m_window.get(), Qt::Key_T, Qt::ControlModifier); },
                     [&](QDialog *dialog) {
                         if (pickMarket)
                             QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
                         QTest::keyClick(QApplication::focusWidget(), Qt::Key(closeKey));
                         // A dialog still visible after the close key means the save was refused.
                         // Escape then closes it so that run.leftOpen ends up false.
                         refused = dialog->isVisible();
                         if (refused)
                             QTest::keyClick(dialog, Qt::Key_Escape);
                     });
        QCOMPARE(run.objectName, QStringLiteral("frNewTrade"));
        QVERIFY(!run.leftOpen);
        QCOMPARE(refused, !pickMarket);
        QCOMPARE(m_fixture->prompter().textsOf(QStringLiteral("warning")),
                 pickMarket ? QStringList() : QStringList{QStringLiteral("Choose the market of this trade")});
        QTEST(m_fixture->count(QStringLiteral("SELECT COUNT(*) FROM Trades")), "trades");
    }

    // Delete in a list asks the list's question and deletes only on Yes.
    void deleteKeyInTheLists_data()
    {
        QTest::addColumn<QString>("list");
        QTest::addColumn<QList<bool>>("answers");
        QTest::addColumn<int>("days");
        QTest::addColumn<int>("trades");
        QTest::newRow("day, no") << "DBGrid1" << QList<bool>{false} << 2 << 3;
        QTest::newRow("day, yes twice") << "DBGrid1" << QList<bool>{true, true} << 1 << 1;
        QTest::newRow("trade, no") << "DBGrid2" << QList<bool>{false} << 2 << 3;
        QTest::newRow("trade, yes") << "DBGrid2" << QList<bool>{true} << 2 << 2;
    }
    // Seeds two days with three trades: the doomed day has two, the other has one.
    void deleteKeyInTheLists()
    {
        QFETCH(QString, list);
        QFETCH(QList<bool>, answers);
        const qint64 doomed = m_fixture->addDay(QDate(2024, 12, 9));
        m_fixture->addTrade(doomed, 1);
        m_fixture->addTrade(doomed, 2);
        m_fixture->addTrade(m_fixture->addDay(QDate(2024, 12, 2)), 3);
        start();
        hub()->selectDay(doomed);
        find<QWidget>(QStringLiteral("tabSheetTrades")); // the trade list's tab exists
        QTableView *view = this->list(list);
        view->window()->activateWindow();
        // The trade list sits on its own tab, which is made current before the list takes focus.
        if (list == QStringLiteral("DBGrid2"))
            m_window->findChild<QTabWidget *>()->setCurrentWidget(
                find<QWidget>(QStringLiteral("tabSheetTrades")));
        view->setFocus();
        // The answers are queued before the key press, and the prompter replies with them in
        // order. "day, yes twice" answers two questions and removes the day together with its two
        // trades.
        for (bool answer : answers)
            m_fixture->prompter().answers.push_back(answer);
        QTest::keyClick(view, Qt::Key_Delete);
        // One yes/no question is asked per queued answer, so a No stops after the first one.
        QCOMPARE(m_fixture->prompter().textsOf(QStringLiteral("yesno")).size(), answers.size());
        QTEST(m_fixture->count(QStringLiteral("SELECT COUNT(*) FROM Days")), "days");
        QTEST(m_fixture->count(QStringLiteral("SELECT COUNT(*) FROM Trades")), "trades");
    }

    void ctrlSSavesTheNotes()
    {
        const qint64 day = m_fixture->addDay(QDate(2024, 12, 9));
        start();
        hub()->selectDay(day);
        QTextEdit *notes = m_window->findChild<DayNotesEditor *>()->editor();
        notes->setFocus();
        QTest::keyClicks(notes, QStringLiteral("Plan held"));
        QTest::keyClick(notes, Qt::Key_S, Qt::ControlModifier);
        // Only checks that the typed words appear in the stored Notes of that day.
        QVERIFY(m_fixture->value(QStringLiteral("SELECT Notes FROM Days WHERE IdNoDays = %1").arg(day))
                    .toString()
                    .contains(QStringLiteral("Plan held")));
        // Ctrl+I stays italic while typing notes, it does not open the import window.
        const ModalRun run =
            runModal([&] { QTest::keyClick(notes, Qt::Key_I, Qt::ControlModifier); }, [](QDialog *) {});
        QVERIFY(!run.opened);
        QVERIFY(notes->fontItalic());
    }

    void importOffersCsvFiles()
    {
        start();
        // An empty reply is queued for the file prompt that SpeedButton3 raises, so the prompt
        // returns no file.
        m_fixture->prompter().texts.push_back(std::nullopt);
        const ModalRun run =
            runModal([&] { QTest::keyClick(m_window.get(), Qt::Key_I, Qt::ControlModifier); },
                     [](QDialog *dialog) {
                         dialog->findChild<QAbstractButton *>(QStringLiteral("SpeedButton3"))->click();
                     });
        QVERIFY(run.opened);
        // The prompter records the filter it was offered: CSV and TXT files first, then all files.
        QCOMPARE(m_fixture->prompter().lastFileFilter,
                 QStringLiteral("CSV files (*.csv *.txt);;All files (*)"));
    }
};

// A laptop screen and a full-HD screen beside it.
int main(int argc, char *argv[])
{
    // The two sizes are given in this order, so the screen indexes match the rows of
    // opensWithinTheScreen_data.
    WindowFitAndKeysTest test;
    return execOnScreens(&test, argc, argv, {QSize(1366, 768), QSize(1920, 1080)});
}

#include "tst_window_fit_and_keys.moc"
