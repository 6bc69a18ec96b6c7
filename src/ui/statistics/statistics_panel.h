#pragma once

#include "core/statistics.h"
#include "core/statistics_report.h"
#include "core/work_reporter.h"

#include <QPointF>
#include <QWidget>

#include <memory>

class QAreaSeries;
class QCategoryAxis;
class QDateTimeAxis;
class QLabel;
class QValueAxis;
class QChart;
class QChartView;
class QLineSeries;
class QPieSeries;
class QProgressBar;
class QStackedBarSeries;
class QToolButton;

namespace tj {

class BarValueLabels;
class BreakdownTable;
class StatisticsSummary;

// The Statistics tab: a "Generate" button, a progress bar and, in one scrolling column, the
// trader's figures, three charts (cumulative P&L with its drawdown band, win rate, setups) and a
// table per breakdown. The panel reads nothing itself: "Generate" emits generateRequested(), and
// whoever holds the listed days computes the statistics (reporting through progressReporter())
// and hands them to showStatistics(). Nothing shows before the first run, and everything keeps
// what it shows until the next one.
class StatisticsPanel : public QWidget
{
    Q_OBJECT

public:
    explicit StatisticsPanel(QWidget *parent = nullptr);
    ~StatisticsPanel() override;

    void showStatistics(const StatisticsResult &result);
    // What the statistics shown cover, beside "Generate".
    void setCaption(const QString &caption);
    // True once statistics have been shown (after the first "Generate").
    bool hasStatistics() const { return m_shown; }
    // The balance curve of the one selected account with rules, with its trailing floor and its
    // target; nothing hides the chart (no account with rules, or several).
    void showAccountBalance(const std::optional<AccountRulesReport> &account);

    void setProgressRange(int minimum, int maximum);
    void setProgress(int value);
    // Moves the progress bar and lets the window repaint, at most every few milliseconds.
    WorkReporter *progressReporter();

protected:
    void resizeEvent(QResizeEvent *event) override;

signals:
    // Emitted by "Generate"; the button stays disabled until the connected slots return, so a
    // run cannot start inside another.
    void generateRequested();

private:
    void generate();
    void setUpCharts();
    void setUpBalanceChart();
    void setUpBreakdowns(QWidget *parent);
    void showLine(const StatisticsResult &result);
    // Hands the chart the line thinned to the plot's current width.
    void drawLine();
    double lastLineX() const;
    void showBars(const StatisticsResult &result);
    void labelDateAxis();

    QToolButton *m_generateButton = nullptr;
    QLabel *m_caption = nullptr;
    QProgressBar *m_progressBar = nullptr;
    QChartView *m_totalSumView = nullptr;
    QChartView *m_winRateView = nullptr;
    QChartView *m_setupsView = nullptr;
    QChartView *m_balanceView = nullptr;
    QLineSeries *m_balanceSeries = nullptr;
    QLineSeries *m_floorSeries = nullptr;
    QLineSeries *m_targetSeries = nullptr;
    QDateTimeAxis *m_balanceX = nullptr;
    QValueAxis *m_balanceY = nullptr;
    QLineSeries *m_lineSeries = nullptr;
    QLineSeries *m_peakSeries = nullptr;
    QLineSeries *m_bandFloor = nullptr;
    QAreaSeries *m_drawdownBand = nullptr;
    QCategoryAxis *m_dateAxis = nullptr;
    StatisticsSummary *m_summary = nullptr;
    QWidget *m_breakdowns = nullptr;
    QList<BreakdownTable *> m_breakdownTables; // weekday, market, setup, tag, account
    QPieSeries *m_pieSeries = nullptr;
    QStackedBarSeries *m_barSeries = nullptr;
    BarValueLabels *m_barLabels = nullptr;
    QStringList m_lineLabels;
    // The whole P&L line and its running peak, one point per listed day.
    QList<QPointF> m_linePoints;
    QList<QPointF> m_peakPoints;
    bool m_emptyProgressRange = false;
    bool m_shown = false;
    std::unique_ptr<WorkReporter> m_reporter;
};

} // namespace tj
