/*
 * Checks the Statistics panel of a main window opened over a seeded journal. init adds one account
 * and four days with trades, then shows the window. Each test runs the panel through generate()
 * and compares the labels, breakdown rows and chart data with figures worked out from the seeded
 * trades, or with SQL over the same journal. Widgets are found by object name inside the panel.
 * Later runs change the display range or the selected accounts through the window and the hub, and
 * the next run or the automatic follow picks that up.
 */
#include "main_window_test_case.h"

#include "core/app_settings.h"
#include "core/clock.h"
#include "core/ini_file.h"
#include "ui/main/app_paths.h"
#include "ui/main/main_window.h"
#include "ui/statistics/bar_value_labels.h"
#include "ui/statistics/breakdown_table.h"
#include "ui/statistics/statistics_panel.h"
#include "ui/statistics/statistics_summary.h"

#include <QAbstractButton>
#include <QBarCategoryAxis>
#include <QChartView>
#include <QDialog>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QSpinBox>
#include <QStackedBarSeries>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include <algorithm>
#include <memory>

using namespace tj;
using namespace tj::test;

// The Statistics tab of a real main window over a small journal: "Generate" fills the figures
// and the tables from exactly the listed days.
class StatisticsTabTest : public MainWindowTestCase
{
    Q_OBJECT

public:
    // The date given to the test case makes December 2024 the first listing, as the captions in
    // statisticsFollowTheListAndNameIt show, so November 29 is listed only once the range is Year.
    StatisticsTabTest() : MainWindowTestCase(QDate(2024, 12, 15)) {}

private:
    // Id of the "Live" account made in init. Days added with account 0 show under "All" in the
    // account breakdown.
    qint64 m_live = 0;

    StatisticsPanel *panel() { return m_window->findChild<StatisticsPanel *>(); }
    template <typename T> T *inPanel(const QString &name) { return child<T>(panel(), name); }
    // SpeedButton1 inside the panel is its Generate button; each click runs again over the current
    // listing.
    void generate() { inPanel<QToolButton>(QStringLiteral("SpeedButton1"))->click(); }
    // Returns the label text as shown, with thousands separators, so comparisons with journalNet
    // remove commas once an amount passes 999.
    QString figure(const QString &name) { return inPanel<QLabel>(name)->text(); }
    // The rows of a breakdown table as shown, label and net P&L.
    QStringList rows(const QString &table)
    {
        // Column 0 holds the row label and column 2 the net, read through the model as displayed
        // text.
        const QAbstractItemModel *model = inPanel<BreakdownTable>(table)->view()->model();
        QStringList out;
        for (int row = 0; row < model->rowCount(); ++row)
            out << model->index(row, 0).data().toString() + u'|' + model->index(row, 2).data().toString();
        return out;
    }
    // The net P&L of the listed trades as the journal holds it.
    QString journalNet(const QString &where)
    {
        // printf('%.2f') gives two decimals and no grouping, e.g. December: 100 - 40 - 30 =
        // "30.00". The where text is appended as is and may use the aliases t and d.
        return m_fixture
            ->value(QStringLiteral("SELECT printf('%.2f', SUM(t.SumTotal)) FROM Trades t JOIN Days d"
                                   " ON d.IdNoDays = t.IdNoDays WHERE ") +
                    where)
            .toString();
    }

    // Every trade gets fees of 4.5, so three listed trades give 13.50 in statFees.
    qint64 trade(qint64 day, double net, const QString &market, const QString &setup)
    {
        Trade t;
        t.idNoDays = day;
        t.sumTotal = net;
        t.sumFees = 4.5;
        t.market = market;
        t.tradeSetup = setup;
        return m_fixture->addTrade(t);
    }

private slots:

    void init()
    {
        MainWindowTestCase::init();
        // Seeds December 2 (Monday, no account, tag Calm: +100 ES Breakout, -40 NQ Fade) and
        // December 4 (Wednesday, Live, no tag: -30 ES with no setup).
        m_live = m_fixture->addAccount(QStringLiteral("Live"), true);
        const qint64 monday = m_fixture->addDay(QDate(2024, 12, 2), 0, QStringLiteral("Calm"));
        trade(monday, 100.0, QStringLiteral("ES"), QStringLiteral("Breakout"));
        trade(monday, -40.0, QStringLiteral("NQ"), QStringLiteral("Fade"));
        const qint64 wednesday = m_fixture->addDay(QDate(2024, 12, 4), m_live);
        trade(wednesday, -30.0, QStringLiteral("ES"), QString());
        // Last month: listed only with the range "Year".
        const qint64 november = m_fixture->addDay(QDate(2024, 11, 29), 0, QStringLiteral("Calm"));
        trade(november, 1000.0, QStringLiteral("ES"), QStringLiteral("Breakout"));
        // Sets each day's SumTrades to the sum of its trades: December 2 becomes 60, December 4
        // -30 and November 29 1000, which the best-day figure reports.
        m_fixture->exec(QStringLiteral("UPDATE Days SET SumTrades = (SELECT SUM(SumTotal) FROM Trades t"
                                       " WHERE t.IdNoDays = Days.IdNoDays)"));
        startWindow();
        m_window->resize(1366, 768);
        m_window->show();
    }

    void generateFillsFiguresOfTheListedDays()
    {
        QVERIFY(panel());
        // Nothing shows before the first run.
        QVERIFY(inPanel<StatisticsSummary>(QStringLiteral("statisticsSummary"))->isHidden());
        QVERIFY(inPanel<QWidget>(QStringLiteral("statisticsBreakdowns"))->isHidden());

        generate();
        QVERIFY(!inPanel<StatisticsSummary>(QStringLiteral("statisticsSummary"))->isHidden());
        QVERIFY(!inPanel<QWidget>(QStringLiteral("statisticsBreakdowns"))->isHidden());
        const QString december = QStringLiteral("d.MonthNo = 12 AND d.YearNo = 2024");
        // Checks the journal side first, so the panel comparison that follows cannot pass with
        // both sides empty.
        QCOMPARE(journalNet(december), QStringLiteral("30.00"));
        QCOMPARE(figure(QStringLiteral("statNetPnl")), journalNet(december));
        QCOMPARE(figure(QStringLiteral("statTrades")), QStringLiteral("3"));
        // Profit factor is gross profit over gross loss: 100 / (40 + 30) = 1.4286, shown as 1.43.
        QCOMPARE(figure(QStringLiteral("statProfitFactor")), QStringLiteral("1.43"));
        QCOMPARE(figure(QStringLiteral("statFees")), QStringLiteral("13.50"));
        // Best day is December 2 with 100 - 40 = 60.00, its date written as M/d/yy.
        QCOMPARE(figure(QStringLiteral("statBestDay")), QStringLiteral("60.00 (12/2/24)"));
        QCOMPARE(rows(QStringLiteral("breakdownWeekday")), (QStringList{"Monday|60.00", "Wednesday|-30.00"}));
        QCOMPARE(rows(QStringLiteral("breakdownMarket")), (QStringList{"ES|70.00", "NQ|-40.00"}));
        // The Wednesday trade has an empty setup and is listed as "(no setup)".
        QCOMPARE(rows(QStringLiteral("breakdownSetup")),
                 (QStringList{"Breakout|100.00", "Fade|-40.00", "(no setup)|-30.00"}));
        // The setup bars say their value as money.
        auto *barLabels = panel()->findChild<BarValueLabels *>(QStringLiteral("setupBarLabels"));
        QVERIFY(barLabels);
        QCOMPARE(barLabels->texts(), (QStringList{"100.00", "-40.00", "-30.00"}));
        QCOMPARE(rows(QStringLiteral("breakdownTag")), (QStringList{"Calm|60.00", "(no tag)|-30.00"}));
        // December 2 has account 0 and is listed under "All"; December 4 belongs to Live.
        QCOMPARE(rows(QStringLiteral("breakdownAccount")), (QStringList{"All|60.00", "Live|-30.00"}));
        auto *progress = inPanel<QProgressBar>(QStringLiteral("prBar"));
        // A finished run leaves the progress bar full.
        QCOMPARE(progress->value(), progress->maximum());

        // The other listings: a wider range, then one account.
        m_window->findChild<QAbstractButton *>(QStringLiteral("rbgDisplayRange_Year"))->click();
        generate();
        QCOMPARE(figure(QStringLiteral("statNetPnl")).remove(u','),
                 journalNet(QStringLiteral("d.YearNo = 2024")));
        QCOMPARE(rows(QStringLiteral("breakdownSetup")),
                 (QStringList{"Breakout|1,100.00", "Fade|-40.00", "(no setup)|-30.00"}));
        QCOMPARE(barLabels->texts(), (QStringList{"1,100.00", "-40.00", "-30.00"}));

        // With only Live selected, just the -30 trade remains; with no gross profit the factor is
        // 0 / 30 = 0.00.
        hub()->setSelectedAccounts({QString::number(m_live)});
        generate();
        QCOMPARE(figure(QStringLiteral("statNetPnl")), QStringLiteral("-30.00"));
        QCOMPARE(figure(QStringLiteral("statProfitFactor")), QStringLiteral("0.00"));
        QCOMPARE(rows(QStringLiteral("breakdownAccount")), QStringList{"Live|-30.00"});
        QCOMPARE(rows(QStringLiteral("breakdownTag")), QStringList{"(no tag)|-30.00"});
    }

    // Once generated, the statistics follow the day list while they are shown, and say what they cover.
    void statisticsFollowTheListAndNameIt()
    {
        auto *tabs = m_window->findChild<QTabWidget *>(QStringLiteral("PageControl1"));
        // The Statistics tab must be current for the panel to follow the list; the hidden case is
        // checked at the end.
        tabs->setCurrentWidget(m_window->findChild<QWidget *>(QStringLiteral("tabStatistics")));
        auto *caption = inPanel<QLabel>(QStringLiteral("lbStatisticsCaption"));
        generate();
        // The caption names the range, the account selection and the trade count.
        QCOMPARE(caption->text(), QStringLiteral("December 2024 · All accounts · 3 trades"));

        m_window->findChild<QAbstractButton *>(QStringLiteral("rbgDisplayRange_Year"))->click();
        // QTRY_COMPARE waits because the panel reruns after kStatisticsFollowDelayMs, not at once;
        // the 4 trades include November 29.
        QTRY_COMPARE(caption->text(), QStringLiteral("2024 · All accounts · 4 trades"));
        QCOMPARE(figure(QStringLiteral("statNetPnl")).remove(u','),
                 journalNet(QStringLiteral("d.YearNo = 2024")));
        hub()->setSelectedAccounts({QString::number(m_live)});
        QTRY_COMPARE(caption->text(), QStringLiteral("2024 · Live · 1 trade"));
        QCOMPARE(figure(QStringLiteral("statNetPnl")), QStringLiteral("-30.00"));

        // Hidden, they wait; shown again, they catch up.
        tabs->setCurrentIndex(0);
        m_window->findChild<QAbstractButton *>(QStringLiteral("rbgDisplayRange_Month"))->click();
        // Waits twice the follow delay, so a rerun started while hidden would already show.
        QTest::qWait(2 * MainWindow::kStatisticsFollowDelayMs);
        QCOMPARE(caption->text(), QStringLiteral("2024 · Live · 1 trade"));
        tabs->setCurrentWidget(m_window->findChild<QWidget *>(QStringLiteral("tabStatistics")));
        QTRY_COMPARE(caption->text(), QStringLiteral("December 2024 · Live · 1 trade"));
    }

    // A break-even tolerance set in Settings goes to settings.ini and into the next run: the
    // loser of -30.00 lies within $30 and counts as even, and its money stays in the net. The
    // win rate says which rule it follows.
    void breakEvenToleranceSetInSettings()
    {
        generate();
        // Before any tolerance both -40 and -30 count as losers and nothing is even.
        QCOMPARE(figure(QStringLiteral("statLosers")), QStringLiteral("2"));
        QCOMPARE(figure(QStringLiteral("statBreakEvens")), QStringLiteral("0"));
        // Empty vocabularies, so that the window opens without a word about missing tag files.
        for (const char *file : {"pos.tag", "neu.tag", "neg.tag"}) {
            QFile tags(QDir(m_fixture->folder()).filePath(QString::fromLatin1(file)));
            QVERIFY(tags.open(QIODevice::WriteOnly));
        }
        const ModalRun settings =
            runModal([this] { click(m_window.get(), QStringLiteral("spBtnSettings")); },
                     [](QDialog *dialog) {
                         // Two ticks and $30 become the break-even tolerance.
                         child<QSpinBox>(dialog, QStringLiteral("spBreakEvenTicks"))->setValue(2);
                         child<QDoubleSpinBox>(dialog, QStringLiteral("spBreakEvenAmount"))->setValue(30.0);
                         click(dialog, QStringLiteral("SpeedButton1")); // Save
                     });
        QVERIFY(settings.opened);
        QVERIFY(!settings.leftOpen);
        QCOMPARE(m_fixture->prompter().allTexts(), QStringList());
        // Reads settings.ini itself; the amount is stored with two decimals.
        const IniFile ini(settingsFilePath(m_fixture->folder()));
        QCOMPARE(ini.value(QStringLiteral("Statistics"), QStringLiteral("BreakEvenTicks")),
                 std::optional<QString>(QStringLiteral("2")));
        QCOMPARE(ini.value(QStringLiteral("Statistics"), QStringLiteral("BreakEvenAmount")),
                 std::optional<QString>(QStringLiteral("30.00")));

        generate();
        // With the tolerance, +100 wins, -40 loses and -30 is even. The win rate is 1 / 3 = 33.33
        // %, and the gross loss holds only -40 while the net stays 30.00.
        QCOMPARE(figure(QStringLiteral("statWinners")), QStringLiteral("1"));
        QCOMPARE(figure(QStringLiteral("statLosers")), QStringLiteral("1"));
        QCOMPARE(figure(QStringLiteral("statBreakEvens")), QStringLiteral("1"));
        QCOMPARE(figure(QStringLiteral("statWinRate")), QStringLiteral("33.33 %"));
        QCOMPARE(figure(QStringLiteral("statNetPnl")),
                 journalNet(QStringLiteral("d.MonthNo = 12 AND d.YearNo = 2024")));
        QCOMPARE(figure(QStringLiteral("statGrossLoss")), QStringLiteral("-40.00"));
        // The rule shows only in a label's text, so all labels of the panel are searched.
        const QList<QLabel *> labels = panel()->findChildren<QLabel *>();
        QVERIFY(std::any_of(labels.cbegin(), labels.cend(), [](const QLabel *label) {
            return label->text() == QLatin1String("Win rate by result:");
        }));
        QCOMPARE(inPanel<QChartView>(QStringLiteral("ChartWinRate"))->chart()->title(),
                 QStringLiteral("Winrate by ticks"));
    }

    void tablesSortNumerically()
    {
        generate();
        QTableView *view = inPanel<BreakdownTable>(QStringLiteral("breakdownSetup"))->view();
        // Sorted as text, "-30.00" would come before "-40.00".
        view->sortByColumn(2, Qt::AscendingOrder);
        QCOMPARE(rows(QStringLiteral("breakdownSetup")),
                 (QStringList{"Fade|-40.00", "(no setup)|-30.00", "Breakout|100.00"}));
    }

    void headerClickSortsAndTurnsRound()
    {
        generate();
        QTableView *view = inPanel<BreakdownTable>(QStringLiteral("breakdownSetup"))->view();
        QHeaderView *header = view->horizontalHeader();
        // A point 5 px into the header section of column 2, at half the header height, in viewport
        // coordinates.
        const QPoint netHeader(header->sectionViewportPosition(2) + 5, header->height() / 2);
        QStringList ascending{"Fade|-40.00", "(no setup)|-30.00", "Breakout|100.00"};
        QStringList descending = ascending;
        std::reverse(descending.begin(), descending.end());
        QList<Qt::SortOrder> orders;
        // Which order the first click gives is not fixed. Each shown order must match its rows,
        // and the two clicks must differ.
        for (int click = 0; click < 2; ++click) {
            QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, netHeader);
            QCOMPARE(header->sortIndicatorSection(), 2);
            orders << header->sortIndicatorOrder();
            QCOMPARE(rows(QStringLiteral("breakdownSetup")),
                     orders.last() == Qt::AscendingOrder ? ascending : descending);
        }
        QVERIFY(orders[0] != orders[1]);
    }

    void emptyRangeClearsTheOldSetupLabels()
    {
        generate();
        // The setups chart is expected to hold its bars as its first series.
        auto *bars = qobject_cast<QStackedBarSeries *>(
            inPanel<QChartView>(QStringLiteral("ChartSetups"))->chart()->series().value(0));
        QVERIFY(bars);
        QBarCategoryAxis *axis = nullptr;
        // Keeps the first attached axis that is a category axis.
        for (QAbstractAxis *attached : bars->attachedAxes())
            axis = axis ? axis : qobject_cast<QBarCategoryAxis *>(attached);
        QVERIFY(axis);
        QCOMPARE(axis->categories(), (QStringList{"Breakout", "Fade", "(no setup)"}));

        hub()->setSelectedAccounts({QString::number(m_live + 100)}); // no such account: no days
        generate();
        // The same axis object from the first run is checked, so it must be emptied rather than
        // replaced.
        QCOMPARE(axis->count(), 0);
        QCOMPARE(figure(QStringLiteral("statTrades")), QStringLiteral("0"));
        // With no trades the profit factor shows an en dash, not a number.
        QCOMPARE(figure(QStringLiteral("statProfitFactor")), QStringLiteral("\u2013"));
        QVERIFY(rows(QStringLiteral("breakdownSetup")).isEmpty());
    }
};

QTEST_MAIN(StatisticsTabTest)
#include "tst_statistics_tab.moc"
