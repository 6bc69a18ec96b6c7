/*
 * Builds the Statistics tab: a Generate button, a progress bar and three stacked charts for
 * cumulative P&L, win rate and setups. Generate emits generateRequested() with the button
 * disabled. The handler computes the figures, reports through progressReporter(), and passes them
 * to showStatistics(), which refills every series and resets each axis range. PanelReporter sends
 * progress to the bar, and messages and questions to Prompter with the panel as parent.
 * setUpCharts() must run before showStatistics(), which reaches the axes through the series and
 * the bar sets by position.
 */
#include "ui/statistics_panel.h"

#include "ui/prompter.h"

#include <QApplication>
#include <QBarCategoryAxis>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QFrame>
#include <QHBoxLayout>
#include <QLineSeries>
#include <QPieSeries>
#include <QPieSlice>
#include <QProgressBar>
#include <QStackedBarSeries>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>
#include <QValueAxis>

#include <algorithm>
#include <cmath>

namespace tj {

namespace {

// Forwards each WorkReporter call to the panel: progress to its bar, and prompts to Prompter with
// the panel as their parent widget.
class PanelReporter : public WorkReporter
{
public:
    explicit PanelReporter(StatisticsPanel *panel) : m_panel(panel) {}
    void setProgressRange(int minimum, int maximum) override { m_panel->setProgressRange(minimum, maximum); }
    void setProgress(int value) override
    {
        // Each call lets pending events run, so the bar and the rest of the window can repaint
        // while the work runs on this thread.
        m_panel->setProgress(value);
        QCoreApplication::processEvents();
    }
    void warning(const QString &text) override { Prompter::instance().warning(m_panel, text); }
    void information(const QString &text) override { Prompter::instance().information(m_panel, text); }
    bool askOkCancel(const QString &text) override { return Prompter::instance().askOkCancel(m_panel, text); }
    bool askYesNo(const QString &text) override { return Prompter::instance().askYesNo(m_panel, text); }
    YesNoCancel askYesNoCancel(const QString &text) override
    {
        return Prompter::instance().askYesNoCancel(m_panel, text);
    }

private:
    StatisticsPanel *m_panel;
};

// The view takes the chart it is given, so each chart lives as long as its view, a child of the
// panel.
QChartView *makeChartView(const QString &objectName, const QString &title, QWidget *parent)
{
    auto *chart = new QChart;
    chart->setTitle(title);
    chart->legend()->hide();
    auto *view = new QChartView(chart, parent);
    view->setObjectName(objectName);
    view->setRenderHint(QPainter::Antialiasing);
    return view;
}

// A value range that always shows 0, never collapses to a point and ends on round numbers.
void setNiceRange(QValueAxis *axis, double low, double high)
{
    // Example: values from 5 to 20 become 0 to 20, and values from -3 to -1 become -3 to 0.
    low = std::min(low, 0.0);
    high = std::max(high, 0.0);
    // If every value is zero the range is 0 to 0, so it is widened here to 0 to 1.
    if (high - low < 1e-9)
        high = low + 1.0;
    axis->setRange(low, high);
    // applyNiceNumbers may widen the range and change the tick count so that both ends fall on
    // round values.
    axis->applyNiceNumbers();
}

} // namespace

StatisticsPanel::StatisticsPanel(QWidget *parent)
    : QWidget(parent), m_reporter(std::make_unique<PanelReporter>(this))
{
    setObjectName(QStringLiteral("tabStatistics"));
    auto *layout = new QVBoxLayout(this);

    auto *buttonBar = new QFrame(this);
    buttonBar->setObjectName(QStringLiteral("Panel3"));
    auto *buttonLayout = new QHBoxLayout(buttonBar);
    buttonLayout->setContentsMargins(0, 0, 0, 0);
    m_generateButton = new QToolButton(buttonBar);
    m_generateButton->setObjectName(QStringLiteral("SpeedButton1"));
    m_generateButton->setText(QStringLiteral("Generate"));
    m_generateButton->setToolTip(QStringLiteral("Generate statistics for days selected on left"));
    buttonLayout->addWidget(m_generateButton);
    // The stretch keeps the button at its own width, on the left.
    buttonLayout->addStretch();
    layout->addWidget(buttonBar);

    m_progressBar = new QProgressBar(this);
    m_progressBar->setObjectName(QStringLiteral("prBar"));
    m_progressBar->setRange(0, 100);
    m_progressBar->setValue(0);
    m_progressBar->setTextVisible(false);
    layout->addWidget(m_progressBar);

    m_totalSumView = makeChartView(QStringLiteral("ChartTotalSum"), QStringLiteral("P & L"), this);
    m_winRateView = makeChartView(QStringLiteral("ChartWinRate"), QStringLiteral("Winrate"), this);
    m_setupsView = makeChartView(QStringLiteral("ChartSetups"), QStringLiteral("Setups"), this);
    // With stretch factors 1, 2 and 1, the win-rate pie gets twice the spare height of each other
    // chart.
    layout->addWidget(m_totalSumView, 1);
    layout->addWidget(m_winRateView, 2);
    layout->addWidget(m_setupsView, 1);
    setUpCharts();

    connect(m_generateButton, &QToolButton::clicked, this, &StatisticsPanel::generate);
}

StatisticsPanel::~StatisticsPanel() = default;

void StatisticsPanel::setUpCharts()
{
    m_lineSeries = new QLineSeries;
    m_lineSeries->setObjectName(QStringLiteral("Series1"));
    m_lineSeries->setColor(QColor(0, 128, 255));
    QChart *line = m_totalSumView->chart();
    line->addSeries(m_lineSeries);
    auto *lineX = new QValueAxis;
    lineX->setLabelFormat(QStringLiteral("%d"));
    auto *lineY = new QValueAxis;
    // The axes join the chart before the series attaches them, because a series attaches only axes
    // its chart holds.
    line->addAxis(lineX, Qt::AlignBottom);
    line->addAxis(lineY, Qt::AlignLeft);
    m_lineSeries->attachAxis(lineX);
    m_lineSeries->attachAxis(lineY);
    // Each point stands for a listed day; hovering tells which.
    connect(m_lineSeries, &QLineSeries::hovered, this, [this](const QPointF &point, bool state) {
        // A point's x is its index in m_lineLabels, so rounding the hovered x finds that day's
        // label. Outside 1 to size-1, or when the cursor leaves, the tip is hidden.
        const qsizetype index = qRound(point.x());
        if (state && index > 0 && index < m_lineLabels.size())
            QToolTip::showText(QCursor::pos(), m_lineLabels[index], m_totalSumView);
        else
            QToolTip::hideText();
    });

    m_pieSeries = new QPieSeries;
    m_pieSeries->setObjectName(QStringLiteral("Series2"));
    m_winRateView->chart()->addSeries(m_pieSeries);

    // One bar per setup, coloured by its sign: the series stacks a "won" and a "lost" set, and
    // each setup has its value in exactly one of them.
    m_barSeries = new QStackedBarSeries;
    m_barSeries->setObjectName(QStringLiteral("Series3"));
    // Values are not written on the bars; the value axis gives the scale.
    m_barSeries->setLabelsVisible(false);
    auto *won = new QBarSet(QString());
    won->setColor(QColor::fromRgba(kStatisticsWinColor));
    auto *lost = new QBarSet(QString());
    lost->setColor(QColor::fromRgba(kStatisticsLossColor));
    m_barSeries->append(won);
    m_barSeries->append(lost);
    QChart *bars = m_setupsView->chart();
    bars->addSeries(m_barSeries);
    auto *barX = new QBarCategoryAxis;
    auto *barY = new QValueAxis;
    bars->addAxis(barX, Qt::AlignBottom);
    bars->addAxis(barY, Qt::AlignLeft);
    m_barSeries->attachAxis(barX);
    m_barSeries->attachAxis(barY);
}

void StatisticsPanel::generate()
{
    // The emit runs the connected slots before it returns, so the whole run happens while the
    // button is disabled. Progress starts from 0 on every run.
    m_generateButton->setEnabled(false);
    m_progressBar->setMinimum(0);
    m_progressBar->setValue(0);
    emit generateRequested();
    m_generateButton->setEnabled(true);
}

void StatisticsPanel::showStatistics(const StatisticsResult &result)
{
    // One point per listed day, with the day's index as x. m_lineLabels stays parallel to the
    // points for the hover tip. low and high start at 0, so their range already holds 0.
    QList<QPointF> points;
    points.reserve(result.line.size());
    m_lineLabels.clear();
    double low = 0.0;
    double high = 0.0;
    for (qsizetype i = 0; i < result.line.size(); ++i) {
        points.append(QPointF(double(i), result.line[i].value));
        m_lineLabels.append(result.line[i].label);
        low = std::min(low, result.line[i].value);
        high = std::max(high, result.line[i].value);
    }
    m_lineSeries->replace(points);
    const QList<QAbstractAxis *> lineAxes = m_lineSeries->attachedAxes();
    for (QAbstractAxis *axis : lineAxes) {
        auto *valueAxis = qobject_cast<QValueAxis *>(axis);
        if (!valueAxis)
            continue;
        // Only value axes are handled here: the horizontal one counts days and the vertical one
        // holds amounts.
        if (axis->orientation() == Qt::Horizontal) {
            // Whole day numbers only, about ten of them.
            const double last = std::max<double>(1.0, double(points.size() - 1));
            valueAxis->setRange(0.0, last);
            valueAxis->setTickType(QValueAxis::TicksDynamic);
            valueAxis->setTickAnchor(0.0);
            // Example: 25 days give last 24 and a tick every ceil(2.4) = 3 days (0, 3, ... 24). An
            // empty line or a one-day line still gets the range 0 to 1.
            valueAxis->setTickInterval(std::max(1.0, std::ceil(last / 10.0)));
        } else {
            setNiceRange(valueAxis, low, high);
        }
    }

    // Clearing drops the previous run's slices; the new ones are then appended in result order.
    m_pieSeries->clear();
    for (const StatisticsValue &value : result.slices) {
        QPieSlice *slice = m_pieSeries->append(value.label, value.value);
        slice->setColor(QColor::fromRgba(value.color));
        slice->setLabelVisible(true);
        slice->setLabelPosition(QPieSlice::LabelOutside);
        slice->setLabelArmLengthFactor(0.15);
    }

    QBarSet *won = m_barSeries->barSets().at(0);
    QBarSet *lost = m_barSeries->barSets().at(1);
    // Both sets are emptied, so a run with fewer setups leaves no old bars behind.
    won->remove(0, won->count());
    lost->remove(0, lost->count());
    QStringList categories;
    low = 0.0;
    high = 0.0;
    for (const StatisticsValue &bar : result.bars) {
        // A bar counts as a loss only when its colour equals the loss colour. Its value goes into
        // one set and 0 into the other, so each stacked bar shows one colour. Example: -40 with
        // the loss colour gives won 0 and lost -40.
        const bool loss = bar.color == kStatisticsLossColor;
        won->append(loss ? 0.0 : bar.value);
        lost->append(loss ? bar.value : 0.0);
        // The category axis skips null texts; a setup without a name still gets its bar.
        categories.append(bar.label.isNull() ? QString(0, QChar()) : bar.label);
        low = std::min(low, bar.value);
        high = std::max(high, bar.value);
    }
    // The axes are found through the series, by type, and are not kept as members.
    const QList<QAbstractAxis *> barAxes = m_barSeries->attachedAxes();
    for (QAbstractAxis *axis : barAxes) {
        if (auto *categoryAxis = qobject_cast<QBarCategoryAxis *>(axis))
            categoryAxis->setCategories(categories);
        else if (auto *valueAxis = qobject_cast<QValueAxis *>(axis))
            setNiceRange(valueAxis, low, high);
    }
}

void StatisticsPanel::setProgressRange(int minimum, int maximum)
{
    // An empty range would turn the bar into a busy indicator; nothing to do reads as done.
    m_emptyProgressRange = maximum <= minimum;
    // Example: (0, 0) becomes the range 0 to 1, and setProgress then always shows 1, a full bar.
    m_progressBar->setRange(minimum, m_emptyProgressRange ? minimum + 1 : maximum);
}

void StatisticsPanel::setProgress(int value)
{
    // While the range is empty, the value passed in is ignored.
    m_progressBar->setValue(m_emptyProgressRange ? m_progressBar->maximum() : value);
}

WorkReporter *StatisticsPanel::progressReporter()
{
    // The panel owns the reporter, so this pointer stays valid only as long as the panel exists.
    return m_reporter.get();
}

} // namespace tj
