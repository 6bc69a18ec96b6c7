#pragma once

#include "core/statistics.h"
#include "core/work_reporter.h"

#include <QWidget>

#include <memory>

class QChart;
class QChartView;
class QLineSeries;
class QPieSeries;
class QProgressBar;
class QStackedBarSeries;
class QToolButton;

namespace tj {

// The Statistics tab: a "Generate" button, a progress bar and three charts (cumulative P&L,
// win rate, setups). The panel reads nothing itself: "Generate" emits generateRequested(), and
// whoever holds the listed days computes the statistics (reporting through progressReporter())
// and hands them to showStatistics(). The charts keep what they show until the next run.
class StatisticsPanel : public QWidget
{
    Q_OBJECT

public:
    explicit StatisticsPanel(QWidget *parent = nullptr);
    ~StatisticsPanel() override;

    void showStatistics(const StatisticsResult &result);

    void setProgressRange(int minimum, int maximum);
    void setProgress(int value);
    // Moves the progress bar and lets the window repaint once per step.
    WorkReporter *progressReporter();

signals:
    // Emitted by "Generate"; the button stays disabled until the connected slots return, so a
    // run cannot start inside another.
    void generateRequested();

private:
    void generate();
    void setUpCharts();

    QToolButton *m_generateButton = nullptr;
    QProgressBar *m_progressBar = nullptr;
    QChartView *m_totalSumView = nullptr;
    QChartView *m_winRateView = nullptr;
    QChartView *m_setupsView = nullptr;
    QLineSeries *m_lineSeries = nullptr;
    QPieSeries *m_pieSeries = nullptr;
    QStackedBarSeries *m_barSeries = nullptr;
    QStringList m_lineLabels;
    bool m_emptyProgressRange = false;
    std::unique_ptr<WorkReporter> m_reporter;
};

} // namespace tj
