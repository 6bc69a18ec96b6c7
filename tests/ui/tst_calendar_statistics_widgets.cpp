/*
 * Tests the calendar widget and the statistics panel. For every display range the calendar must
 * paint at any size, down to 0 x 0. It keeps a list of the primitives it paints, and tests read
 * that list in place of pixels. On the panel, clicking Generate emits generateRequested; the slot
 * connected in the test runs generateStats with the panel's progress reporter and passes the
 * result back through showStatistics. That fills the P & L line, the win-rate pie and the setups
 * bars. A very long line is thinned to the plot's pixel width again after each resize.
 */
#include "core/statistics.h"
#include "ui/calendar/calendar_widget.h"
#include "ui/statistics/statistics_panel.h"

#include <QApplication>
#include <QBarCategoryAxis>
#include <QBarSet>
#include <QChartView>
#include <QLineSeries>
#include <QPieSeries>
#include <QPieSlice>
#include <QProgressBar>
#include <QStackedBarSeries>
#include <QTest>
#include <QToolButton>

#include <algorithm>

using namespace tj;

namespace {

// Fill colour for winning days; the primitive and pixel checks look for exactly this value.
constexpr Argb kWin = 0xFF22BB22;

// A March 2024 calendar: the two 4 March entries sum to 100 - 30 = 70, shown as "70.00" in a
// win-coloured cell, while the October entry falls outside the month.
CalendarInput marchInput()
{
    CalendarInput in;
    in.currentMonth = 3;
    in.currentYear = 2024;
    in.colorWin = kWin;
    in.colorLoose = 0xFFBB2222;
    in.days = {
        {QDate(2024, 3, 4), 100.0, 1, 0}, {QDate(2024, 3, 4), -30.0, 2, 1}, {QDate(2024, 10, 2), -5.0, 3, 0}};
    in.tradeCounts = {{1, 2}, {2, 1}};
    return in;
}

Day day(qint64 id, const QDate &date, double sum)
{
    Day d;
    d.idNoDays = id;
    d.date = date;
    d.sumTrades = sum;
    return d;
}

Trade trade(qint64 dayId, int ticks, double total, const QString &setup)
{
    Trade t;
    t.idNoDays = dayId;
    t.ticksScalp = ticks;
    t.sumTotal = total;
    t.tradeSetup = setup;
    return t;
}

} // namespace

class CalendarStatisticsWidgetsTest : public QObject
{
    Q_OBJECT

private slots:
    // Pins the default locale so texts such as "70.00" are formatted the same on every machine.
    void init() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

    void calendarPaintsAtAnySize_data()
    {
        QTest::addColumn<int>("range");
        QTest::newRow("month") << int(DisplayRange::Month);
        QTest::newRow("year") << int(DisplayRange::Year);
        QTest::newRow("all") << int(DisplayRange::All);
    }
    // grab gives a null image exactly when the size is empty, which among these sizes is only 0 x
    // 0; the thin and tiny sizes must still paint without failing.
    void calendarPaintsAtAnySize()
    {
        QFETCH(int, range);
        QWidget window;
        CalendarWidget calendar(&window);
        QCOMPARE(calendar.objectName(), QStringLiteral("PaintBox1"));
        calendar.setCalendar(marchInput(), DisplayRange(range));
        window.show();
        for (const QSize size :
             {QSize(0, 0), QSize(1, 1), QSize(3, 40), QSize(40, 3), QSize(17, 23), QSize(120, 90)}) {
            calendar.resize(size);
            const QImage image = calendar.grab().toImage();
            QCOMPARE(image.isNull(), size.isEmpty());
        }
    }

    void calendarPaintsItsPrimitives()
    {
        CalendarWidget calendar;
        calendar.resize(640, 400);
        // The primitives let the test find the winning cell's rectangle and its amount text, then
        // check one real pixel against them.
        calendar.setCalendar(marchInput(), DisplayRange::Month);
        const QList<CalendarPrimitive> primitives = calendar.primitives();
        QRect winningCell;
        bool hasAmount = false;
        for (const CalendarPrimitive &p : primitives) {
            if (p.kind == CalendarPrimitive::Kind::Fill && p.color == kWin)
                winningCell = p.rect;
            hasAmount =
                hasAmount || (p.kind == CalendarPrimitive::Kind::Text && p.text == QLatin1String("70.00"));
        }
        QVERIFY(winningCell.isValid());
        QVERIFY(hasAmount);
        const QImage image = calendar.grab().toImage();
        // Samples three pixels in from the cell's bottom-right corner, so the point lies inside
        // the fill rather than on its edge.
        QCOMPARE(image.pixel(winningCell.bottomRight() - QPoint(3, 3)), QColor::fromRgba(kWin).rgb());
        // The panel colour is the widget's own button colour.
        QCOMPARE(primitives.first().color, calendar.palette().color(QPalette::Button).rgba());

        // A new size gives a new layout.
        calendar.resize(320, 200);
        QVERIFY(calendar.primitives() != primitives);

        // All shows the panel colour with the listed days' total and count.
        calendar.setCalendar(marchInput(), DisplayRange::All);
        // In All range the only primitives are the panel fill, the total text and the count text.
        QCOMPARE(calendar.primitives().size(), 3);
        QVERIFY(calendar.primitives().at(1).text.startsWith(QStringLiteral("Total P&L: ")));
    }

    void generateFillsCharts()
    {
        StatisticsPanel panel;
        panel.resize(500, 700);
        panel.show();
        auto *button = panel.findChild<QToolButton *>(QStringLiteral("SpeedButton1"));
        QVERIFY(button);
        QCOMPARE(button->text(), QStringLiteral("Generate"));
        QCOMPARE(button->toolTip(), QStringLiteral("Generate statistics for days selected on left"));
        auto *bar = panel.findChild<QProgressBar *>(QStringLiteral("prBar"));
        QVERIFY(bar);

        // The days as a "Desc" list gives them: newest first.
        QList<Day> days{day(3, QDate(2024, 3, 6), 60.0), day(2, QDate(2024, 3, 5), -3.5),
                        day(1, QDate(2024, 3, 4), 100.0)};
        QList<Trade> trades{trade(1, 4, 100.0, "Breakout"), trade(2, 1, -3.5, "Fade"),
                            trade(3, -2, -40.0, "BREAKOUT"), trade(3, 0, 100.0, QString())};
        int runs = 0;
        bool buttonEnabledDuringRun = true;
        // The slot records whether the button was disabled while the run was in progress.
        connect(&panel, &StatisticsPanel::generateRequested, &panel, [&] {
            ++runs;
            buttonEnabledDuringRun = button->isEnabled();
            panel.showStatistics(generateStats(days, trades, panel.progressReporter()));
        });
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(runs, 1);
        QVERIFY(!buttonEnabledDuringRun);
        QVERIFY(button->isEnabled());
        // One progress step per day, so three days give a maximum and a value of 3.
        QCOMPARE(bar->maximum(), 3);
        QCOMPARE(bar->value(), 3);

        auto *lineView = panel.findChild<QChartView *>(QStringLiteral("ChartTotalSum"));
        auto *pieView = panel.findChild<QChartView *>(QStringLiteral("ChartWinRate"));
        auto *barView = panel.findChild<QChartView *>(QStringLiteral("ChartSetups"));
        QVERIFY(lineView && pieView && barView);
        QCOMPARE(lineView->chart()->title(), QStringLiteral("P & L"));
        QCOMPARE(pieView->chart()->title(), QStringLiteral("Winrate by ticks"));
        QCOMPARE(barView->chart()->title(), QStringLiteral("Setups"));
        QVERIFY(!lineView->chart()->legend()->isVisible());

        auto *line = qobject_cast<QLineSeries *>(lineView->chart()->series().value(0));
        QVERIFY(line);
        QCOMPARE(line->color(), QColor(0, 128, 255));
        // The line starts at 0 and adds the days oldest first, so the newest-first sums 60, -3.5
        // and 100 give 100, 100 - 3.5 = 96.5 and 96.5 + 60 = 156.5.
        QCOMPARE(line->points(), QList<QPointF>({{0, 0}, {1, 100}, {2, 96.5}, {3, 156.5}}));

        auto *pie = qobject_cast<QPieSeries *>(pieView->chart()->series().value(0));
        QVERIFY(pie);
        // Trades are counted by ticks: 4 and 1 win, -2 loses and 0 breaks even, so 2, 1 and 1 of 4
        // give 50, 25 and 25 %. The 1-tick trade counts as a win although its total is -3.5.
        QCOMPARE(pie->count(), 3);
        QCOMPARE(pie->slices()[0]->label(), QStringLiteral("Win 50.00 %"));
        QCOMPARE(pie->slices()[1]->label(), QStringLiteral("Loss 25.00 %"));
        QCOMPARE(pie->slices()[2]->label(), QStringLiteral("Be 25.00 %"));
        QVERIFY(pie->slices()[0]->isLabelVisible());
        QCOMPARE(pie->slices()[0]->color(), QColor(51, 179, 255));
        QCOMPARE(pie->slices()[1]->color(), QColor(255, 90, 51));

        auto *bars = qobject_cast<QStackedBarSeries *>(barView->chart()->series().value(0));
        QVERIFY(bars);
        auto *categories = qobject_cast<QBarCategoryAxis *>(bars->attachedAxes().value(0));
        if (!categories)
            categories = qobject_cast<QBarCategoryAxis *>(bars->attachedAxes().value(1));
        QVERIFY(categories);
        // Breakout and BREAKOUT share one category and the empty setup makes a third. Breakout
        // nets 100 - 40 = 60 in the won set, Fade's -3.5 goes to the lost set with 0 won, and the
        // unnamed setup has 100 won.
        QCOMPARE(categories->count(), 3);
        QCOMPARE(categories->categories().mid(0, 2), QStringList({"Breakout", "Fade"}));
        const QBarSet *won = bars->barSets().at(0);
        const QBarSet *lost = bars->barSets().at(1);
        QCOMPARE(won->count(), 3);
        QCOMPARE(won->at(0), 60.0);
        QCOMPARE(lost->at(1), -3.5);
        QCOMPARE(won->at(1), 0.0);
        QCOMPARE(won->at(2), 100.0);

        // The next run replaces everything; a list without trades leaves the pie empty.
        days = {day(7, QDate(2024, 4, 1), 0.0)};
        trades.clear();
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(runs, 2);
        // One day gives the origin plus one point; with no trades the pie and the bar sets are
        // emptied rather than keeping the last run's data.
        QCOMPARE(line->count(), 2);
        QCOMPARE(pie->count(), 0);
        QCOMPARE(bars->barSets().at(0)->count(), 0);
        QCOMPARE(bar->value(), bar->maximum());

        // No listed days: the bar ends full instead of turning into a busy indicator.
        days.clear();
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(line->count(), 1);
        QVERIFY(bar->maximum() > bar->minimum());
        QCOMPARE(bar->value(), bar->maximum());
    }

    // A line of more days than the plot has pixel columns reaches the chart thinned to the plot's
    // width, with its ends, its highest and its lowest point, and is thinned again when the panel
    // narrows.
    void longLineFollowsThePlotWidth()
    {
        // Builds 10001 running totals: each 7-step cycle climbs 40 three times and drops 25 four
        // times. The single +9000 and -40000 steps add a sharp rise and a plunge that thinning
        // must keep.
        StatisticsResult result;
        double value = 0.0;
        double peak = 0.0;
        QList<QPointF> whole;
        for (int i = 0; i <= 10000; ++i) {
            if (i > 0)
                value +=
                    (i % 7 < 3 ? 40.0 : -25.0) + (i == 4321 ? 9000.0 : 0.0) - (i == 7777 ? 40000.0 : 0.0);
            peak = std::max(peak, value);
            result.line.append({value, QString(), 0});
            result.runningPeak.append(peak);
            whole.append(QPointF(i, value));
        }
        // Highest and lowest are found by value over every point, so the check does not depend on
        // where they fall.
        const auto byValue = [](const QPointF &a, const QPointF &b) { return a.y() < b.y(); };
        const QPointF highest = *std::max_element(whole.begin(), whole.end(), byValue);
        const QPointF lowest = *std::min_element(whole.begin(), whole.end(), byValue);

        StatisticsPanel panel;
        panel.resize(900, 700);
        panel.show();
        // The plot needs a real on-screen size before it can be thinned to pixel columns.
        QVERIFY(QTest::qWaitForWindowExposed(&panel));
        panel.showStatistics(result);
        auto *view = panel.findChild<QChartView *>(QStringLiteral("ChartTotalSum"));
        auto *line = qobject_cast<QLineSeries *>(view->chart()->series().value(0));
        QVERIFY(line);
        qsizetype previousCount = whole.size();
        for (const int width : {900, 450}) {
            panel.resize(width, 700);
            // Thinning follows the resize later, so the count is polled; even the first pass, at
            // the unchanged 900 width, must fall below the full 10001 points.
            QTRY_VERIFY(line->count() < previousCount);
            // Columns are counted in device pixels, so a high-DPI screen allows more points.
            const double columns = view->chart()->plotArea().width() * view->devicePixelRatioF();
            QVERIFY(columns > 100);
            // Allows at most four points per column, with two columns of slack.
            QVERIFY(line->count() <= 4 * (qsizetype(columns) + 2));
            const QList<QPointF> drawn = line->points();
            QCOMPARE(drawn.first(), whole.first());
            QCOMPARE(drawn.last(), whole.last());
            QVERIFY(drawn.contains(highest));
            QVERIFY(drawn.contains(lowest));
            previousCount = line->count();
        }
    }
};

QTEST_MAIN(CalendarStatisticsWidgetsTest)
#include "tst_calendar_statistics_widgets.moc"
