/*
 * Qt Test cases for the main window, run on the MainWindowTestCase fixture, which opens on 15 Dec
 * 2024. Each test writes days, trades and charts through the fixture, then calls start so the
 * window reads them. It drives the window by object names: navigation buttons, range, sort and tag
 * switches, named actions, the search box, and header and calendar clicks. Results are checked on
 * the DayListHub behind the lists, on models, labels, grabbed pixels and the database. Prompter
 * answers are queued before the action that asks, and modal day dialogs are answered from timers.
 */
#include "main_window_test_case.h"

#include "core/clock.h"
#include "ui/calendar/calendar_widget.h"
#include "ui/days/trading_day_dialog.h"
#include "ui/main/app_paths.h"
#include "ui/main/day_list_model.h"
#include "ui/main/main_window.h"
#include "ui/trades/trade_list_model.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSplitter>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <memory>

using namespace tj;
using namespace tj::test;

class MainWindowTest : public MainWindowTestCase
{
    Q_OBJECT

public:
    // The window opens on December 2024, and the new-day test's prompt names this date as 15 Dec
    // 2024.
    MainWindowTest() : MainWindowTestCase(QDate(2024, 12, 15)) {}

private:
    // Rows must be seeded before this call; the re-sort test shows that rows added later stay
    // unseen until the list is read from the database again.
    void start() { startWindow(); }
    QString label(const QString &name) { return find<QLabel>(name)->text(); }
    void click(const QString &name) { find<QAbstractButton>(name)->click(); }
    // DBGrid1 is the day list view; DBGrid2, used below, lists the current day's trades and
    // DBGrid3 its charts.
    QTableView *dayList() { return find<QTableView>(QStringLiteral("DBGrid1")); }
    // Dates in the order the view shows them, read through DayListModel::dayAt; the cast relies on
    // the day list's model being that class.
    QStringList listedDates()
    {
        QStringList dates;
        auto *model = dayList()->model();
        for (int row = 0; row < model->rowCount(); ++row)
            dates << static_cast<DayListModel *>(model)->dayAt(row).date.toString(Qt::ISODate);
        return dates;
    }
    void trigger(const QString &action) { find<QAction>(action)->trigger(); }

private slots:
    // The program's own look, as the windows are built under it (style sheets send events while
    // widgets are still being put together).

    void startsOnTheCurrentMonthSortedDescending()
    {
        // Three days, one in November: the month range shows only the two December days, newest
        // first, and the first one listed, 9 Dec, becomes the current day.
        m_fixture->addDay(QDate(2024, 12, 2));
        m_fixture->addDay(QDate(2024, 12, 9));
        m_fixture->addDay(QDate(2024, 11, 30));
        start();
        QVERIFY(find<QRadioButton>(QStringLiteral("rbgDisplayRange_Month"))->isChecked());
        QVERIFY(find<QRadioButton>(QStringLiteral("rbgDisplaySort_Desc"))->isChecked());
        QVERIFY(find<QRadioButton>(QStringLiteral("rbgTags_No"))->isChecked());
        QCOMPARE(label(QStringLiteral("lblAcc1")), QStringLiteral("All accounts selected"));
        QCOMPARE(label(QStringLiteral("lblAcc2")), QString());
        QCOMPARE(label(QStringLiteral("lblMonth")), QStringLiteral("December"));
        QCOMPARE(label(QStringLiteral("lblYear")), QStringLiteral("2024"));
        QCOMPARE(listedDates(), (QStringList{QStringLiteral("2024-12-09"), QStringLiteral("2024-12-02")}));
        QCOMPARE(hub()->currentDay()->date, QDate(2024, 12, 9));
        QCOMPARE(m_window->windowTitle(), QStringLiteral("Tolvane Journal"));
    }

    // A journal without days says how to start; the hint goes with the first day and comes back
    // when the last one is deleted, but a filter that lists nothing does not bring it back.
    void emptyJournalShowsHowToStart()
    {
        start();
        auto *hint = find<QWidget>(QStringLiteral("EmptyJournalHint"));
        // An empty journal shows the hint, and its label names the new-day and import shortcuts
        // and the demo option.
        QVERIFY(!hint->isHidden());
        const QString text = label(QStringLiteral("lbEmptyJournalHint"));
        for (const char *key : {"Ctrl+N", "Ctrl+I", "--demo"})
            QVERIFY2(text.contains(QLatin1String(key)), key);

        Day day;
        day.date = QDate(2024, 12, 3);
        // Storing the first day through the hub hides the hint at once.
        QVERIFY(hub()->storeDay(&day, true, {}));
        QCOMPARE(m_fixture->count(QStringLiteral("SELECT COUNT(*) FROM Days")), 1);
        QVERIFY(hint->isHidden());
        // January lists nothing, but the journal still has a day, so the hint stays hidden.
        click(QStringLiteral("sbMonthNext"));
        QVERIFY(listedDates().isEmpty());
        QVERIFY(hint->isHidden());
        click(QStringLiteral("sbMonthPrior"));
        // Deleting the only day empties the journal, and the hint shows again.
        QVERIFY(hub()->deleteDay(day.idNoDays));
        QCOMPARE(m_fixture->count(QStringLiteral("SELECT COUNT(*) FROM Days")), 0);
        QVERIFY(!hint->isHidden());
    }

    // From December 2024 the next month is January 2025, where the only day, 3 Jan, is listed;
    // back in December nothing is. Next year moves to 2025, and the today button returns to
    // December 2024.
    void monthNavigationCrossesYearEnds()
    {
        m_fixture->addDay(QDate(2025, 1, 3));
        start();
        click(QStringLiteral("sbMonthNext"));
        QCOMPARE(label(QStringLiteral("lblMonth")), QStringLiteral("January"));
        QCOMPARE(label(QStringLiteral("lblYear")), QStringLiteral("2025"));
        QCOMPARE(listedDates(), QStringList{QStringLiteral("2025-01-03")});
        click(QStringLiteral("sbMonthPrior"));
        QCOMPARE(label(QStringLiteral("lblMonth")), QStringLiteral("December"));
        QCOMPARE(label(QStringLiteral("lblYear")), QStringLiteral("2024"));
        QVERIFY(listedDates().isEmpty());
        click(QStringLiteral("sbYearNext"));
        QCOMPARE(label(QStringLiteral("lblYear")), QStringLiteral("2025"));
        click(QStringLiteral("sbCurrentDay"));
        QCOMPARE(label(QStringLiteral("lblYear")), QStringLiteral("2024"));
        QCOMPARE(label(QStringLiteral("lblMonth")), QStringLiteral("December"));
    }

    // Each row is one click from December 2024 and the month and year the calendar must then show:
    // +1 month gives 1/2025, -1 gives 11/2024, the year buttons keep month 12, and today, the year
    // range and the tag switch leave December 2024.
    void eachFilterClickReadsTheListAndTheCalendarOnce_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("month");
        QTest::addColumn<int>("year");
        QTest::newRow("next month") << QStringLiteral("sbMonthNext") << 1 << 2025;
        QTest::newRow("previous month") << QStringLiteral("sbMonthPrior") << 11 << 2024;
        QTest::newRow("next year") << QStringLiteral("sbYearNext") << 12 << 2025;
        QTest::newRow("previous year") << QStringLiteral("sbYearPrior") << 12 << 2023;
        QTest::newRow("today") << QStringLiteral("sbCurrentDay") << 12 << 2024;
        QTest::newRow("year range") << QStringLiteral("rbgDisplayRange_Year") << 12 << 2024;
        QTest::newRow("tag filter") << QStringLiteral("rbgTags_Yes") << 12 << 2024;
    }
    void eachFilterClickReadsTheListAndTheCalendarOnce()
    {
        QFETCH(QString, button);
        start();
        // Exactly one listChanged per click: a click that read the list twice, or not at all,
        // fails here.
        QSignalSpy listed(hub(), &DayListHub::listChanged);
        click(button);
        QCOMPARE(listed.count(), 1);
        const CalendarInput &shown = m_window->findChild<CalendarWidget *>()->calendarInput();
        QTEST(shown.currentMonth, "month");
        QTEST(shown.currentYear, "year");
    }

    // New win and loss colours are applied while the list stays as it is. No listChanged fires,
    // yet the calendar's input takes the new colours, clRed and clBlue as pure red and blue, and
    // keeps its one day with its one trade.
    void newColoursRepaintTheCalendarWithoutReadingItAgain()
    {
        const qint64 day = m_fixture->addDay(QDate(2024, 12, 2));
        m_fixture->addTrade(day, 10.0);
        start();
        const auto *calendar = m_window->findChild<CalendarWidget *>();
        QCOMPARE(calendar->calendarInput().tradeCounts.value(day), 1);
        m_fixture->writeFile(QStringLiteral("settings.ini"),
                             "[Settings]\nColorWin=clRed\nColorLoose=clBlue\n");
        QSignalSpy listed(hub(), &DayListHub::listChanged);
        QVERIFY(m_window->readSettings());
        QCOMPARE(listed.count(), 0);
        QCOMPARE(calendar->calendarInput().colorWin, qRgb(255, 0, 0));
        QCOMPARE(calendar->calendarInput().colorLoose, qRgb(0, 0, 255));
        QCOMPARE(calendar->calendarInput().tradeCounts.value(day), 1);
        QCOMPARE(calendar->calendarInput().days.size(), 1);
    }

    // With today set to 1 Mar of year 1, the previous year button is held at 1. Three previous
    // months step to February, January and then December, which would be year 0, so the filter
    // ends on month 12 of year 1.
    void yearNeverGoesBelowOne()
    {
        Clock::setToday(QDate(1, 3, 1));
        start();
        click(QStringLiteral("sbYearPrior"));
        QCOMPARE(hub()->filter().year, 1);
        QCOMPARE(label(QStringLiteral("lblYear")), QStringLiteral("1"));
        click(QStringLiteral("sbMonthPrior"));
        click(QStringLiteral("sbMonthPrior"));
        click(QStringLiteral("sbMonthPrior")); // into December of year 0, held at 1
        QCOMPARE(hub()->filter().month, 12);
        QCOMPARE(hub()->filter().year, 1);
    }

    // The window is shown because isVisible is only true for widgets of a shown window. The year
    // range turns the month buttons off and hides the month label; the all range turns off every
    // navigation button and hides the year as well; the month range brings December back.
    void rangeButtonsEnableAndHide()
    {
        start();
        m_window->show();
        click(QStringLiteral("rbgDisplayRange_Year"));
        QVERIFY(!find<QToolButton>(QStringLiteral("sbMonthPrior"))->isEnabled());
        QVERIFY(find<QToolButton>(QStringLiteral("sbYearPrior"))->isEnabled());
        QVERIFY(!find<QLabel>(QStringLiteral("lblMonth"))->isVisible());
        QVERIFY(find<QLabel>(QStringLiteral("lblYear"))->isVisible());
        click(QStringLiteral("rbgDisplayRange_All"));
        for (const char *name : {"sbMonthPrior", "sbMonthNext", "sbYearPrior", "sbYearNext", "sbCurrentDay"})
            QVERIFY(!find<QToolButton>(QString::fromLatin1(name))->isEnabled());
        QVERIFY(!find<QLabel>(QStringLiteral("lblYear"))->isVisible());
        click(QStringLiteral("rbgDisplayRange_Month"));
        QVERIFY(find<QLabel>(QStringLiteral("lblMonth"))->isVisible());
        QCOMPARE(label(QStringLiteral("lblMonth")), QStringLiteral("December"));
    }

    // Two days share 3 Dec, with tags b (the one selected) and a. Ascending lists a, b, then 10
    // Dec; descending lists 10 Dec, b, a, so the tie order turns round with the direction. The day
    // added after start is not listed, and the selected day stays current.
    void ascendingResortsWithoutLosingTheSelection()
    {
        const qint64 a = m_fixture->addDay(QDate(2024, 12, 3), 0, QStringLiteral("b"));
        m_fixture->addDay(QDate(2024, 12, 3), 0, QStringLiteral("a"));
        m_fixture->addDay(QDate(2024, 12, 10));
        start();
        hub()->selectDay(a);
        // Rows in the database change; a re-sort must not see them, as it runs no statement.
        m_fixture->addDay(QDate(2024, 12, 11));
        click(QStringLiteral("rbgDisplaySort_Asc"));
        QCOMPARE(listedDates(), (QStringList{QStringLiteral("2024-12-03"), QStringLiteral("2024-12-03"),
                                             QStringLiteral("2024-12-10")}));
        auto *model = static_cast<DayListModel *>(dayList()->model());
        QCOMPARE(model->dayAt(0).tags, QStringLiteral("a"));
        QCOMPARE(hub()->currentDay()->idNoDays, a);
        click(QStringLiteral("rbgDisplaySort_Desc"));
        QCOMPARE(model->dayAt(1).tags, QStringLiteral("b"));
    }

    // Days under account 0, an inactive account, an active one, and the unknown id 999. By default
    // 3 Dec (active) and 1 Dec (account 0) are listed, and an empty selection still lists two.
    // Choosing both accounts by id lists their days, 3 and 2 Dec, and drops the account 0 day.
    void accountSelectionDecidesTheListedDays()
    {
        const qint64 inactive = m_fixture->addAccount(QStringLiteral("Old"), false);
        const qint64 active = m_fixture->addAccount(QStringLiteral("Live"), true);
        m_fixture->addDay(QDate(2024, 12, 1), 0);
        m_fixture->addDay(QDate(2024, 12, 2), inactive);
        m_fixture->addDay(QDate(2024, 12, 3), active);
        m_fixture->addDay(QDate(2024, 12, 4), 999); // no such account
        start();
        QCOMPARE(listedDates(), (QStringList{QStringLiteral("2024-12-03"), QStringLiteral("2024-12-01")}));
        hub()->setSelectedAccounts({});
        QCOMPARE(listedDates().size(), 2);
        hub()->setSelectedAccounts({QString::number(inactive), QString::number(active)});
        QCOMPARE(listedDates(), (QStringList{QStringLiteral("2024-12-03"), QStringLiteral("2024-12-02")}));
    }

    void tagFilterMatchesQuotesLiterally()
    {
        // The filter text holds double quotes and an apostrophe; it must match these tags
        // literally and not the similar Traders rule of 2 Dec.
        m_fixture->addDay(QDate(2024, 12, 1), 0, QStringLiteral("\"Trader's rule\",A+"));
        m_fixture->addDay(QDate(2024, 12, 2), 0, QStringLiteral("Traders rule"));
        start();
        // The text is stored while the switch is off, so both days stay listed until it is
        // switched on; then only 1 Dec matches, and no error prompt appears.
        hub()->setTagFilter(false, QStringLiteral("\"Trader's rule\""));
        QCOMPARE(listedDates().size(), 2); // the switch is still on "No"
        click(QStringLiteral("rbgTags_Yes"));
        QCOMPARE(listedDates(), QStringList{QStringLiteral("2024-12-01")});
        QVERIFY(m_fixture->prompter().prompts.isEmpty());
        click(QStringLiteral("rbgTags_No"));
        QCOMPARE(listedDates().size(), 2);
    }

    // The current trade is the 750.00 one. Yes deletes it, leaving a total of -88.48; No keeps
    // both trades, and the total reads -88.48 + 750.00 = 661.52.
    void deleteTradeAnswersRecomputeTheTotal_data()
    {
        QTest::addColumn<bool>("answer");
        QTest::addColumn<int>("tradesLeft");
        QTest::addColumn<QString>("total");
        QTest::newRow("yes") << true << 1 << QStringLiteral("-88.48");
        QTest::newRow("no") << false << 2 << QStringLiteral("661.52");
    }
    void deleteTradeAnswersRecomputeTheTotal()
    {
        QFETCH(bool, answer);
        QFETCH(int, tradesLeft);
        QFETCH(QString, total);
        const qint64 day = m_fixture->addDay(QDate(2024, 12, 5));
        m_fixture->addTrade(day, -88.48);
        m_fixture->addTrade(day, 750.0); // the last trade is current
        start();
        // Either answer repaints the day list exactly once, and the list's result cell shows the
        // same total as the database.
        QSignalSpy repaint(hub(), &DayListHub::listChanged);
        m_fixture->prompter().answers = {answer};
        trigger(QStringLiteral("D1"));
        QCOMPARE(m_fixture->prompter().textsOf(QStringLiteral("yesno")),
                 QStringList{QStringLiteral("Do you want to delete this trade")});
        QCOMPARE(m_fixture->count(QStringLiteral("SELECT COUNT(*) FROM Trades")), tradesLeft);
        QCOMPARE(QString::number(m_fixture->value(QStringLiteral("SELECT SumTrades FROM Days")).toDouble(),
                                 'f', 2),
                 total);
        QCOMPARE(repaint.count(), 1);
        QCOMPARE(dayList()->model()->index(0, DayListModel::ResultColumn).data().toString(), total);
    }

    // The search box narrows the list to days whose description, tags or notes text hold every word.
    void searchFindsDaysByDescriptionTagsAndNotes()
    {
        const qint64 gap = m_fixture->addDay(QDate(2024, 12, 2), 0, QStringLiteral("FOMO"));
        const qint64 range = m_fixture->addDay(QDate(2024, 12, 3));
        const qint64 trend = m_fixture->addDay(QDate(2024, 12, 4));
        // Gap day carries the tag FOMO. Range has RTF notes in which a bold group splits the word
        // retest and the last letter of café is an RTF escape. Trend has neither.
        m_fixture->exec(
            QStringLiteral("UPDATE Days SET Description = 'Gap day' WHERE IdNoDays = %1").arg(gap));
        m_fixture->exec(
            QStringLiteral("UPDATE Days SET Description = 'Range', Notes = CAST('{\\rtf1 Waited for the "
                           "{\\b ret}est, caf\\''e9\\par}' AS BLOB) WHERE IdNoDays = %1")
                .arg(range));
        m_fixture->exec(
            QStringLiteral("UPDATE Days SET Description = 'Trend' WHERE IdNoDays = %1").arg(trend));
        start();
        auto *search = find<QLineEdit>(QStringLiteral("edSearchDays"));
        const auto listed = [this] {
            QStringList descriptions;
            for (const Day &day : hub()->model()->days())
                descriptions << day.description;
            return descriptions;
        };
        QCOMPARE(listed().size(), 3);
        // Each search lists the days that hold every word, in any letter case: retest and CAFÉ are
        // found in the notes text, gap fomo needs the description and the tag together, trend fomo
        // finds no day, and an empty box lists all three days, newest first.
        const QList<std::pair<QString, QStringList>> searches{{"retest", {"Range"}},
                                                              {"CAFÉ", {"Range"}},
                                                              {"gap fomo", {"Gap day"}},
                                                              {"trend fomo", {}},
                                                              {"", {"Trend", "Range", "Gap day"}}};
        for (const auto &[text, expected] : searches) {
            search->setText(text);
            // QTRY_COMPARE waits, because the list may change only after setText returns.
            QTRY_COMPARE(listed(), expected);
        }
        // Notes stored since are searched as they are now.
        QVERIFY(hub()->storeNotes(trend, "{\\rtf1 No retest today\\par}"));
        search->setText("retest");
        // Trend now matches too and comes first, being the later date.
        QTRY_COMPARE(listed(), (QStringList{"Trend", "Range"}));
    }

    // A click on a title of the trade list sorts by it; the current trade stays current.
    void tradeListSortsByAClickedTitle()
    {
        const qint64 day = m_fixture->addDay(QDate(2024, 12, 5));
        for (const auto &[market, total] : {std::pair{"ES", 100.0}, {"NQ", -50.0}, {"MES", 20.0}}) {
            Trade trade;
            trade.idNoDays = day;
            trade.market = QString::fromLatin1(market);
            trade.sumTotal = total;
            m_fixture->addTrade(trade);
        }
        start();
        auto *list = find<QTableView>(QStringLiteral("DBGrid2"));
        const auto markets = [list] {
            QStringList shown;
            for (int row = 0; row < list->model()->rowCount(); ++row)
                shown << list->model()->index(row, TradeListModel::MarketColumn).data().toString();
            return shown;
        };
        QCOMPARE(markets(), (QStringList{"ES", "NQ", "MES"})); // as entered
        // ES, in row 0, is made current, and it must stay current through every sort.
        list->setCurrentIndex(list->model()->index(0, 0));
        QHeaderView *header = list->horizontalHeader();
        // Clicks the middle of a header section, in the header viewport's coordinates, as a user
        // would.
        const auto clickTitle = [header](int column) {
            const int x = header->sectionViewportPosition(column) + header->sectionSize(column) / 2;
            QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(x, header->height() / 2));
        };
        // Result ascending gives NQ -50, MES 20, ES 100, and a second click turns it descending.
        clickTitle(TradeListModel::ResultColumn);
        QCOMPARE(markets(), (QStringList{"NQ", "MES", "ES"}));
        QCOMPARE(m_window->tradesPage()->currentTrade()->market, QStringLiteral("ES"));
        clickTitle(TradeListModel::ResultColumn);
        QCOMPARE(markets(), (QStringList{"ES", "MES", "NQ"}));
        // The first click on the market title sorts ascending, as the result title's first click
        // did, so the second gives NQ, MES, ES by name.
        clickTitle(TradeListModel::MarketColumn);
        clickTitle(TradeListModel::MarketColumn);
        QCOMPARE(markets(), (QStringList{"NQ", "MES", "ES"}));
        // The list filled again keeps the order chosen.
        hub()->reload();
        QCOMPARE(markets(), (QStringList{"NQ", "MES", "ES"}));
    }

    // The day list sorts by a clicked title too; the Asc/Desc buttons follow its direction and
    // sort by date again; the current day stays current throughout.
    void dayListSortsByAClickedTitle()
    {
        // Totals of 50, -20 and 300 on 2, 3 and 4 Dec, with descriptions whose first letters
        // differ in case; 3 Dec is made current below.
        const QList<std::pair<QDate, double>> days{
            {QDate(2024, 12, 2), 50.0}, {QDate(2024, 12, 3), -20.0}, {QDate(2024, 12, 4), 300.0}};
        QHash<QDate, QString> descriptions{{QDate(2024, 12, 2), QStringLiteral("breakout")},
                                           {QDate(2024, 12, 3), QStringLiteral("Afternoon chop")},
                                           {QDate(2024, 12, 4), QStringLiteral("Calm")}};
        qint64 chop = 0;
        for (const auto &[date, total] : days) {
            const qint64 id = m_fixture->addDay(date);
            m_fixture->exec(
                QStringLiteral("UPDATE Days SET SumTrades = %1, Description = '%2' WHERE IdNoDays = %3")
                    .arg(total)
                    .arg(descriptions.value(date))
                    .arg(id));
            if (date.day() == 3)
                chop = id;
        }
        start();
        hub()->selectDay(chop);
        QHeaderView *header = dayList()->horizontalHeader();
        const auto clickTitle = [header](int column) {
            const int x = header->sectionViewportPosition(column) + header->sectionSize(column) / 2;
            QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(x, header->height() / 2));
        };
        QCOMPARE(listedDates(), (QStringList{"2024-12-04", "2024-12-03", "2024-12-02"}));
        // Result ascending lists -20, 50, 300 (3, 2 and 4 Dec) and checks the Asc button; a second
        // click lists 300, 50, -20 and checks Desc.
        clickTitle(DayListModel::ResultColumn);
        QCOMPARE(listedDates(), (QStringList{"2024-12-03", "2024-12-02", "2024-12-04"}));
        QVERIFY(find<QRadioButton>(QStringLiteral("rbgDisplaySort_Asc"))->isChecked());
        clickTitle(DayListModel::ResultColumn);
        QCOMPARE(listedDates(), (QStringList{"2024-12-04", "2024-12-02", "2024-12-03"}));
        QVERIFY(find<QRadioButton>(QStringLiteral("rbgDisplaySort_Desc"))->isChecked());
        // The descriptions sort as Afternoon chop, breakout, Calm; a case-sensitive order would
        // put breakout last and give 3, 4, 2 Dec instead.
        clickTitle(DayListModel::DescriptionColumn); // whatever the case of the first letter
        QCOMPARE(listedDates(), (QStringList{"2024-12-03", "2024-12-02", "2024-12-04"}));
        QCOMPARE(hub()->currentDay()->idNoDays, chop);
        QCOMPARE(dayList()->currentIndex().row(), hub()->currentRow());
        // The Asc button sorts by date again, and the header's sort indicator moves back to the
        // date column.
        click(QStringLiteral("rbgDisplaySort_Asc"));
        QCOMPARE(listedDates(), (QStringList{"2024-12-02", "2024-12-03", "2024-12-04"}));
        QCOMPARE(header->sortIndicatorSection(), int(DayListModel::DateColumn));
        QCOMPARE(header->sortIndicatorOrder(), Qt::AscendingOrder);
        QCOMPARE(hub()->currentDay()->idNoDays, chop);
    }

    // Money reads alike in every list: two decimals and the locale's grouping; cut texts have a tooltip.
    void moneyReadsTheSameInEveryList()
    {
        const qint64 day = m_fixture->addDay(QDate(2024, 12, 5));
        Trade trade;
        trade.idNoDays = day;
        trade.market = QStringLiteral("ES");
        trade.tradeSetup = QStringLiteral("Opening range breakout");
        trade.sumFees = 13.5;
        trade.sumTotal = 3170.39;
        m_fixture->addTrade(trade);
        m_fixture->exec(QStringLiteral(
            "UPDATE Days SET SumTrades = 3170.39, Description = 'Trend continuation after the open'"));
        start();
        const QAbstractItemModel *days = dayList()->model();
        // 3170.39 reads 3,170.39 in both the day list and the trade list, fees of 13.5 read 13.50,
        // and the long description and setup come back whole as tooltips.
        QCOMPARE(days->index(0, DayListModel::ResultColumn).data().toString(), QStringLiteral("3,170.39"));
        QCOMPARE(days->index(0, DayListModel::DescriptionColumn).data(Qt::ToolTipRole).toString(),
                 QStringLiteral("Trend continuation after the open"));
        const QAbstractItemModel *trades = find<QTableView>(QStringLiteral("DBGrid2"))->model();
        QStringList row;
        for (int column :
             {TradeListModel::SetupColumn, TradeListModel::CostsColumn, TradeListModel::ResultColumn})
            row << trades->index(0, column).data().toString();
        QCOMPARE(row, (QStringList{"Opening range breakout", "13.50", "3,170.39"}));
        QCOMPARE(trades->index(0, TradeListModel::SetupColumn).data(Qt::ToolTipRole).toString(),
                 QStringLiteral("Opening range breakout"));
        // The widest short date fits its column.
        const QString date = QLocale().toString(QDate(2026, 9, 28), QLocale::ShortFormat);
        QVERIFY(dayList()->columnWidth(DayListModel::DateColumn) >
                dayList()->fontMetrics().horizontalAdvance(date));
    }

    void deleteAllTradesOfTheDay()
    {
        // Three trades on 5 Dec and one on 6 Dec; 5 Dec is selected before the action runs.
        const qint64 day = m_fixture->addDay(QDate(2024, 12, 5));
        const qint64 other = m_fixture->addDay(QDate(2024, 12, 6));
        for (int i = 0; i < 3; ++i)
            m_fixture->addTrade(day, 10);
        m_fixture->addTrade(other, 5);
        start();
        hub()->selectDay(day);
        // Refusing the question keeps all 4 trades; accepting deletes the selected day's 3, leaves
        // the other day's trade, and sets that day's SumTrades to 0.
        m_fixture->prompter().answers = {false};
        trigger(QStringLiteral("Deletealltradesforthisdate1"));
        QCOMPARE(m_fixture->count(QStringLiteral("SELECT COUNT(*) FROM Trades")), 4);
        m_fixture->prompter().answers = {true};
        trigger(QStringLiteral("Deletealltradesforthisdate1"));
        QCOMPARE(m_fixture->prompter().textsOf(QStringLiteral("yesno")).last(),
                 QStringLiteral("Do you want to delete all trades for the selected date"));
        QCOMPARE(m_fixture->count(QStringLiteral("SELECT COUNT(*) FROM Trades")), 1);
        QCOMPARE(m_fixture->value(QStringLiteral("SELECT SumTrades FROM Days WHERE IdNoDays = %1").arg(day))
                     .toDouble(),
                 0.0);
    }

    // A new day for a date and account that have one already is not made: the trader is offered
    // the day there is, which opens on Yes.
    void newDayOnADayThatExistsOffersIt_data()
    {
        QTest::addColumn<bool>("open");
        QTest::newRow("open it") << true;
        QTest::newRow("leave it") << false;
    }
    void newDayOnADayThatExistsOffersIt()
    {
        QFETCH(bool, open);
        m_fixture->leaveOutNotesTemplate();
        m_fixture->addDay(QDate(2024, 12, 2));
        // Today's day under account 0 carries the description Trend day, so the dialog that opens
        // for it can be told apart from the blank new-day dialog.
        const qint64 today = m_fixture->addDay(QDate(2024, 12, 15), 0, {}, QStringLiteral("Trend day"));
        start();
        // The oldest day, 2 Dec, is made current, so opening today's day must move the selection.
        hub()->selectDay(m_fixture->value("SELECT MIN(IdNoDays) FROM Days").toLongLong());
        m_fixture->prompter().answers = {open};
        // Save in the new day's window (today, under All); then Cancel in the window that opens.
        QStringList shown;
        // newTradingDay blocks in modal dialogs, so a 20 ms timer answers whichever
        // TradingDayDialog is active: the first dialog seen is saved with SpeedButton1, and any
        // later one is closed with SpeedButton2.
        QTimer answer;
        connect(&answer, &QTimer::timeout, this, [&shown] {
            auto *dialog = qobject_cast<TradingDayDialog *>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            shown << dialog->day().description;
            dialog
                ->findChild<QAbstractButton *>(shown.size() == 1 ? QStringLiteral("SpeedButton1")
                                                                 : QStringLiteral("SpeedButton2"))
                ->click();
        });
        answer.start(20);
        m_window->newTradingDay();
        answer.stop();
        QCOMPARE(m_fixture->prompter().textsOf("yesno"),
                 QStringList{QStringLiteral("15 Dec 2024 already has a day for All. Open it?")});
        // The save is refused as a duplicate, so the journal still holds its 2 days; only a Yes
        // shows the existing day's dialog after the blank one and makes it current.
        QCOMPARE(m_fixture->count("SELECT COUNT(*) FROM Days"), 2);
        QCOMPARE(shown,
                 open ? (QStringList{QString(), QStringLiteral("Trend day")}) : QStringList{QString()});
        if (open)
            QCOMPARE(hub()->currentDay()->idNoDays, today);
    }

    // The calendar can be clicked: a date cell selects its day, a double click opens it, and a month
    // tile of the year shows that month.
    void calendarClicksPickDaysAndMonths()
    {
        m_fixture->leaveOutNotesTemplate();
        const qint64 ninth = m_fixture->addDay(QDate(2024, 12, 9), 0, {}, QStringLiteral("Ninth"));
        const qint64 second = m_fixture->addDay(QDate(2024, 12, 2));
        m_fixture->addDay(QDate(2024, 3, 4));
        start();
        showWindow();
        hub()->selectDay(second);
        auto *calendar = m_window->findChild<CalendarWidget *>();
        // Finds the centre of the calendar's text primitive with exactly this text, or a null
        // point when none shows it.
        const auto numberAt = [calendar](const QString &number) {
            for (const CalendarPrimitive &p : calendar->primitives()) {
                if (p.kind == CalendarPrimitive::Kind::Text && p.text == number)
                    return p.rect.center();
            }
            return QPoint();
        };
        // A single click on 9 makes 9 Dec current in place of 2 Dec.
        QTest::mouseClick(calendar, Qt::LeftButton, {}, numberAt(QStringLiteral("9")));
        QCOMPARE(hub()->currentDay()->idNoDays, ninth);

        QString opened;
        // The double click opens a modal dialog; this zero-delay timer fires once the dialog's
        // loop runs, records its description and rejects it.
        QTimer::singleShot(0, this, [&opened] {
            if (auto *dialog = qobject_cast<TradingDayDialog *>(QApplication::activeModalWidget())) {
                opened = dialog->day().description;
                dialog->reject();
            }
        });
        QTest::mouseDClick(calendar, Qt::LeftButton, {}, numberAt(QStringLiteral("9")));
        QCOMPARE(opened, QStringLiteral("Ninth"));

        // In the year range, a click on the March tile switches to the month range on March 2024
        // and lists only 4 Mar.
        click(QStringLiteral("rbgDisplayRange_Year"));
        QTest::mouseClick(calendar, Qt::LeftButton, {}, numberAt(QStringLiteral("March")));
        QCOMPARE(hub()->filter().range, DisplayRange::Month);
        QCOMPARE(hub()->filter().month, 3);
        QCOMPARE(listedDates(), QStringList{"2024-03-04"});
    }

    void deleteTradingDayAsksTwice_data()
    {
        // Each row queues answers for two questions: a No at the first stops after one question, a
        // No at the second stops after two, and only two Yes answers delete the day, leaving 1 of
        // the 2 days.
        QTest::addColumn<QList<bool>>("answers");
        QTest::addColumn<int>("questions");
        QTest::addColumn<int>("daysLeft");
        QTest::newRow("no at first") << QList<bool>{false} << 1 << 2;
        QTest::newRow("no at second") << QList<bool>{true, false} << 2 << 2;
        QTest::newRow("yes twice") << QList<bool>{true, true} << 2 << 1;
    }
    void deleteTradingDayAsksTwice()
    {
        QFETCH(QList<bool>, answers);
        QFETCH(int, questions);
        QFETCH(int, daysLeft);
        // 9 Dec, listed first and so current, gets 2 trades and a chart; 2 Dec gets 1 trade.
        const qint64 doomed = m_fixture->addDay(QDate(2024, 12, 9));
        const qint64 kept = m_fixture->addDay(QDate(2024, 12, 2));
        m_fixture->addTrade(doomed, 1);
        m_fixture->addTrade(doomed, 2);
        m_fixture->addChart(doomed, QStringLiteral("open"));
        m_fixture->addTrade(kept, 3);
        start();
        for (bool answer : answers)
            m_fixture->prompter().answers.push_back(answer);
        trigger(QStringLiteral("Deletetradingday1"));
        const QStringList asked = m_fixture->prompter().textsOf(QStringLiteral("yesno"));
        QCOMPARE(asked.size(), questions);
        // Each question names the day it deletes.
        QCOMPARE(asked.first(),
                 QStringLiteral("Do you really want to delete this trading day?\n9 Dec 2024 · All"));
        if (questions == 2)
            QCOMPARE(asked.at(1),
                     QStringLiteral("This will delete all trades and charts for the selected day. Are "
                                    "you sure?\n9 Dec 2024 · All"));
        // A deleted 9 Dec takes its 2 trades and its chart with it, leaving 2 Dec's one trade and
        // making that day current; otherwise all 3 trades stay.
        QCOMPARE(m_fixture->count(QStringLiteral("SELECT COUNT(*) FROM Days")), daysLeft);
        if (daysLeft == 1) {
            QCOMPARE(m_fixture->count(QStringLiteral("SELECT COUNT(*) FROM Trades")), 1);
            QCOMPARE(m_fixture->count(QStringLiteral("SELECT COUNT(*) FROM DayCharts")), 0);
            QCOMPARE(hub()->currentDay()->idNoDays, kept);
        } else {
            QCOMPARE(m_fixture->count(QStringLiteral("SELECT COUNT(*) FROM Trades")), 3);
        }
    }

    void deleteChartKeepsOtherCharts()
    {
        const qint64 day = m_fixture->addDay(QDate(2024, 12, 9));
        m_fixture->addChart(day, QStringLiteral("first"));
        m_fixture->addChart(day, QStringLiteral("second"));
        start();
        auto *charts = find<QTableView>(QStringLiteral("DBGrid3"));
        // Row 1, the chart described as second, is made current, and only that chart is deleted.
        charts->setCurrentIndex(charts->model()->index(1, 0));
        m_fixture->prompter().answers = {true};
        trigger(QStringLiteral("Deletechart1"));
        QCOMPARE(m_fixture->prompter().textsOf(QStringLiteral("yesno")),
                 QStringList{QStringLiteral("Do you want to delete this chart")});
        QCOMPARE(m_fixture->value(QStringLiteral("SELECT Description FROM DayCharts")).toString(),
                 QStringLiteral("first"));
    }

    void selectingADayShowsItsTrades()
    {
        const qint64 first = m_fixture->addDay(QDate(2024, 12, 9));
        const qint64 second = m_fixture->addDay(QDate(2024, 12, 2));
        m_fixture->addTrade(first, 1);
        m_fixture->addTrade(second, 2);
        m_fixture->addTrade(second, -3);
        start();
        auto *trades = find<QTableView>(QStringLiteral("DBGrid2"));
        // Before any selection the current day is 9 Dec, the first listed, with its 1 trade;
        // selecting 2 Dec shows its 2 trades.
        QCOMPARE(trades->model()->rowCount(), 1);
        hub()->selectDay(second);
        QCOMPARE(trades->model()->rowCount(), 2);
        // Column 8 is Result, so -3 reads -3.00, and column 2 reads Long for these trades.
        QCOMPARE(trades->model()->index(1, 8).data().toString(), QStringLiteral("-3.00"));
        QCOMPARE(trades->model()->index(1, 2).data().toString(), QStringLiteral("Long"));
        QCOMPARE(trades->model()->headerData(8, Qt::Horizontal).toString(), QStringLiteral("Result"));
    }

    void resultCellsTakeTheResultColoursSelectedRowIncluded()
    {
        const qint64 win = m_fixture->addDay(QDate(2024, 12, 9));
        const qint64 loss = m_fixture->addDay(QDate(2024, 12, 2));
        m_fixture->addTrade(win, 10);
        m_fixture->addTrade(win, -0.01);
        // Day totals are set by hand: 9.99 for 9 Dec and -5 for 2 Dec.
        QSqlQuery(m_fixture->database().connection())
            .exec(QStringLiteral("UPDATE Days SET SumTrades = CASE IdNoDays WHEN %1 THEN 9.99 ELSE -5 END")
                      .arg(win));
        Q_UNUSED(loss);
        start();
        // The test screen is smaller than the window, which therefore opens maximised.
        m_window->setWindowState(Qt::WindowNoState);
        m_window->resize(1400, 989);
        showWindow();
        // The expected backgrounds of a winning and of a losing result cell.
        const QColor winColour(226, 253, 225);
        const QColor lossColour(253, 225, 230);
        // Grabs the view's viewport and samples one pixel 3 px inside the cell's left edge, at
        // mid-height.
        const auto cellColour = [](QTableView *view, int row, int column) {
            const QRect rect = view->visualRect(view->model()->index(row, column));
            const QImage image = view->viewport()->grab().toImage();
            return QColor(image.pixel(rect.left() + 3, rect.center().y()));
        };
        // Row 0, 9 Dec, is current and selected, yet its result cell keeps the win colour rather
        // than the selection colour.
        QCOMPARE(cellColour(dayList(), 0, DayListModel::ResultColumn), winColour); // the selected row
        QCOMPARE(cellColour(dayList(), 1, DayListModel::ResultColumn), lossColour);
        auto *trades = find<QTableView>(QStringLiteral("DBGrid2"));
        // Tab 1 shows the trade list, whose current row is the last trade, -0.01, drawn in the
        // loss colour while selected.
        find<QTabWidget>(QStringLiteral("PageControl1"))->setCurrentIndex(1);
        QCOMPARE(trades->currentIndex().row(), 1);
        QCOMPARE(cellColour(trades, 0, 8), winColour);
        QCOMPARE(cellColour(trades, 1, 8), lossColour); // selected
    }

    void dayWhoseTradesCancelOutIsNeitherWinNorLoss()
    {
        m_fixture->addDay(QDate(2024, 12, 9));
        const qint64 even = m_fixture->addDay(QDate(2024, 12, 2));
        for (const double result : {10.10, 20.20, -30.30})
            m_fixture->addTrade(even, result);
        // In doubles, 10.10 + 20.20 - 30.30 comes out just below zero; the fourth trade and the
        // day total both take that value, as the check below confirms.
        m_fixture->addTrade(even, 10.10 + 20.20 - 30.30);
        QSqlQuery update(m_fixture->database().connection());
        update.prepare(QStringLiteral("UPDATE Days SET SumTrades = :Sum WHERE IdNoDays = :Id"));
        update.bindValue(QStringLiteral(":Sum"), 10.10 + 20.20 - 30.30); // a hair below zero
        update.bindValue(QStringLiteral(":Id"), even);
        QVERIFY(update.exec());
        QVERIFY(m_fixture->value(QStringLiteral("SELECT SumTrades FROM Days WHERE IdNoDays = %1").arg(even))
                    .toDouble() < 0);
        start();
        m_window->resize(1400, 989);
        showWindow();
        const auto cellColour = [](QTableView *view, int row, int column) {
            const QRect rect = view->visualRect(view->model()->index(row, column));
            const QImage image = view->viewport()->grab().toImage();
            return QColor(image.pixel(rect.left() + 3, rect.center().y()));
        };
        // Row 1, not selected: its result cell keeps the background of the row's other cells.
        QCOMPARE(dayList()->model()->index(1, DayListModel::ResultColumn).data().toString(), "0.00");
        // The value shows as 0.00, and its cell matches the cell to its left, so a total that
        // rounds to zero counts as neither win nor loss.
        QCOMPARE(cellColour(dayList(), 1, DayListModel::ResultColumn),
                 cellColour(dayList(), 1, DayListModel::ResultColumn - 1));
        hub()->selectDay(even);
        auto *trades = find<QTableView>(QStringLiteral("DBGrid2"));
        find<QTabWidget>(QStringLiteral("PageControl1"))->setCurrentIndex(1);
        // The fourth trade, in row 3, holds the same near-zero sum and is likewise left
        // uncoloured, matching column 7 beside it.
        QCOMPARE(trades->model()->index(3, 8).data().toString(), "0.00");
        QCOMPARE(cellColour(trades, 3, 8), cellColour(trades, 3, 7));
    }
};

// Builds main() for this test class; the moc include serves the Q_OBJECT class declared in this
// file.
QTEST_MAIN(MainWindowTest)
#include "tst_main_window.moc"
