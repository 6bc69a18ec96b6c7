#include "ui/statistics/statistics_panel.h"

#include "core/line_decimator.h"
#include "ui/statistics/bar_value_labels.h"
#include "ui/statistics/breakdown_table.h"
#include "ui/statistics/statistics_summary.h"
#include "ui/widgets/prompter.h"

#include <QApplication>
#include <QAreaSeries>
#include <QBarCategoryAxis>
#include <QBarSet>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QDateTimeAxis>
#include <QElapsedTimer>
#include <QFontMetrics>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineSeries>
#include <QPieSeries>
#include <QPieSlice>
#include <QProgressBar>
#include <QScrollArea>
#include <QStackedBarSeries>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>
#include <QValueAxis>

#include <algorithm>
#include <cmath>

namespace tj {

namespace {

// Repainting the progress bar costs more than a day of the walk: move it at most this often.
constexpr qint64 kProgressIntervalMs = 10;

class PanelReporter : public WorkReporter
{
public:
    explicit PanelReporter(StatisticsPanel *panel) : m_panel(panel) {}
    void setProgressRange(int minimum, int maximum) override
    {
        m_maximum = maximum;
        m_panel->setProgressRange(minimum, maximum);
        m_sinceShown.start();
    }
    void setProgress(int value) override
    {
        if (value < m_maximum && m_sinceShown.isValid() && m_sinceShown.elapsed() < kProgressIntervalMs)
            return;
        m_panel->setProgress(value);
        QCoreApplication::processEvents();
        m_sinceShown.start();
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
    QElapsedTimer m_sinceShown;
    int m_maximum = 0;
};

QChartView *makeChartView(const QString &objectName, const QString &title, int minimumHeight, QWidget *parent)
{
    auto *chart = new QChart;
    chart->setTitle(title);
    chart->legend()->hide();
    auto *view = new QChartView(chart, parent);
    view->setObjectName(objectName);
    view->setRenderHint(QPainter::Antialiasing);
    view->setMinimumHeight(minimumHeight);
    return view;
}

// A value range that always shows 0, never collapses to a point and ends on round numbers.
// The round numbers are found on an axis of no chart: a chart's axis lays out its labels again on
// every change, and would change twice.
void setNiceRange(QValueAxis *axis, double low, double high)
{
    low = std::min(low, 0.0);
    high = std::max(high, 0.0);
    if (high - low < 1e-9)
        high = low + 1.0;
    QValueAxis nice;
    nice.setTickCount(axis->tickCount());
    nice.setRange(low, high);
    nice.applyNiceNumbers();
    axis->setTickCount(nice.tickCount());
    axis->setRange(nice.min(), nice.max());
}

// A money axis reads as the lists do: two decimals, the locale's separators.
QValueAxis *moneyAxis(QChart *chart)
{
    auto *axis = new QValueAxis;
    axis->setLabelFormat(QStringLiteral("%.2f"));
    chart->setLocalizeNumbers(true);
    return axis;
}

// Axes stay hidden until there is something to measure, so an empty chart shows no numbers.
void showAxes(QChart *chart, bool visible)
{
    const QList<QAbstractAxis *> axes = chart->axes();
    for (QAbstractAxis *axis : axes)
        axis->setVisible(visible);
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
    m_caption = new QLabel(buttonBar);
    m_caption->setObjectName(QStringLiteral("lbStatisticsCaption"));
    m_caption->setTextFormat(Qt::PlainText); // account names and tags are the trader's own text
    QFont captionFont = m_caption->font();
    captionFont.setBold(true);
    m_caption->setFont(captionFont);
    buttonLayout->addWidget(m_caption, 1);
    layout->addWidget(buttonBar);

    m_progressBar = new QProgressBar(this);
    m_progressBar->setObjectName(QStringLiteral("prBar"));
    m_progressBar->setRange(0, 100);
    m_progressBar->setValue(0);
    m_progressBar->setTextVisible(false);
    layout->addWidget(m_progressBar);

    // Figures, charts and tables scroll together under the button bar.
    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("statisticsScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *content = new QWidget(scroll);
    auto *contentLayout = new QVBoxLayout(content);
    contentLayout->setContentsMargins(0, 0, 0, 0);

    m_summary = new StatisticsSummary(content);
    m_summary->hide();
    contentLayout->addWidget(m_summary);

    m_totalSumView = makeChartView(QStringLiteral("ChartTotalSum"), QStringLiteral("P & L"), 260, content);
    m_winRateView =
        makeChartView(QStringLiteral("ChartWinRate"), QStringLiteral("Winrate by ticks"), 300, content);
    m_setupsView = makeChartView(QStringLiteral("ChartSetups"), QStringLiteral("Setups"), 260, content);
    contentLayout->addWidget(m_totalSumView, 1);
    contentLayout->addWidget(m_winRateView, 2);
    contentLayout->addWidget(m_setupsView, 1);
    m_balanceView =
        makeChartView(QStringLiteral("ChartAccountBalance"), QStringLiteral("Account balance"), 260, content);
    contentLayout->insertWidget(contentLayout->indexOf(m_totalSumView) + 1, m_balanceView, 1);
    setUpCharts();
    setUpBalanceChart();

    setUpBreakdowns(content);
    contentLayout->addWidget(m_breakdowns);
    scroll->setWidget(content);
    layout->addWidget(scroll, 1);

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
    // The last date is centred on the right end of the axis: room for its half, so it is not cut.
    QMargins margins = line->margins();
    margins.setRight(
        std::max(margins.right(),
                 QFontMetrics(line->font()).horizontalAdvance(QStringLiteral("28 Sep 2026")) / 2 + 4));
    line->setMargins(margins);

    // The drawdown band fills the gap between the running peak and the line. Its edges are
    // series of their own: an area series drawn over the line must not own it.
    m_peakSeries = new QLineSeries(this);
    m_bandFloor = new QLineSeries(this);
    m_drawdownBand = new QAreaSeries(m_peakSeries, m_bandFloor);
    m_drawdownBand->setObjectName(QStringLiteral("drawdownBand"));
    m_drawdownBand->setName(QStringLiteral("Drawdown"));
    QColor bandColor = QColor::fromRgba(kStatisticsLossColor);
    bandColor.setAlpha(70);
    m_drawdownBand->setBrush(bandColor);
    m_drawdownBand->setPen(Qt::NoPen);
    line->addSeries(m_drawdownBand);

    m_dateAxis = new QCategoryAxis;
    m_dateAxis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    auto *lineY = moneyAxis(line);
    line->addAxis(m_dateAxis, Qt::AlignBottom);
    line->addAxis(lineY, Qt::AlignLeft);
    for (QAbstractSeries *series :
         {static_cast<QAbstractSeries *>(m_lineSeries), static_cast<QAbstractSeries *>(m_drawdownBand)}) {
        series->attachAxis(m_dateAxis);
        series->attachAxis(lineY);
    }
    // Each point stands for a listed day; hovering tells which.
    connect(m_lineSeries, &QLineSeries::hovered, this, [this](const QPointF &point, bool state) {
        const qsizetype index = qRound(point.x());
        if (state && index > 0 && index < m_lineLabels.size())
            QToolTip::showText(QCursor::pos(), m_lineLabels[index], m_totalSumView);
        else
            QToolTip::hideText();
    });
    showAxes(line, false);
    // The points handed to the chart depend on the plot's width.
    connect(line, &QChart::plotAreaChanged, this, [this] {
        if (!m_linePoints.isEmpty())
            drawLine();
    });

    m_pieSeries = new QPieSeries;
    m_pieSeries->setObjectName(QStringLiteral("Series2"));
    m_winRateView->chart()->addSeries(m_pieSeries);

    // One bar per setup, coloured by its sign: the series stacks a "won" and a "lost" set, and
    // each setup has its value in exactly one of them. Each bar shows its value.
    m_barSeries = new QStackedBarSeries;
    m_barSeries->setObjectName(QStringLiteral("Series3"));
    m_barSeries->setLabelsVisible(false); // BarValueLabels writes them as money
    auto *won = new QBarSet(QString());
    won->setColor(QColor::fromRgba(kStatisticsWinColor));
    won->setLabelColor(Qt::black);
    auto *lost = new QBarSet(QString());
    lost->setColor(QColor::fromRgba(kStatisticsLossColor));
    lost->setLabelColor(Qt::black);
    m_barSeries->append(won);
    m_barSeries->append(lost);
    QChart *bars = m_setupsView->chart();
    bars->addSeries(m_barSeries);
    auto *barX = new QBarCategoryAxis;
    auto *barY = moneyAxis(bars);
    bars->addAxis(barX, Qt::AlignBottom);
    bars->addAxis(barY, Qt::AlignLeft);
    m_barSeries->attachAxis(barX);
    m_barSeries->attachAxis(barY);
    showAxes(bars, false);
    m_barLabels = new BarValueLabels(bars, m_barSeries, this);
    m_barLabels->setObjectName(QStringLiteral("setupBarLabels"));
}

void StatisticsPanel::setUpBalanceChart()
{
    QChart *chart = m_balanceView->chart();
    chart->legend()->show();
    chart->legend()->setAlignment(Qt::AlignBottom);
    const auto line = [chart](const QString &name, const QColor &colour, Qt::PenStyle style) {
        auto *series = new QLineSeries;
        series->setObjectName(name);
        series->setName(name == QLatin1String("balanceSeries") ? QStringLiteral("Balance")
                        : name == QLatin1String("floorSeries") ? QStringLiteral("Trailing floor")
                                                               : QStringLiteral("Target"));
        QPen pen(colour);
        pen.setWidthF(2.0);
        pen.setStyle(style);
        series->setPen(pen);
        chart->addSeries(series);
        return series;
    };
    m_balanceSeries = line(QStringLiteral("balanceSeries"), QColor(0, 128, 255), Qt::SolidLine);
    m_floorSeries = line(QStringLiteral("floorSeries"), QColor(198, 40, 40), Qt::DashLine);
    m_targetSeries = line(QStringLiteral("targetSeries"), QColor(46, 125, 50), Qt::DashLine);
    m_balanceX = new QDateTimeAxis;
    m_balanceX->setFormat(QStringLiteral("d MMM"));
    m_balanceX->setTickCount(6);
    m_balanceY = moneyAxis(chart);
    chart->addAxis(m_balanceX, Qt::AlignBottom);
    chart->addAxis(m_balanceY, Qt::AlignLeft);
    for (QLineSeries *series : {m_balanceSeries, m_floorSeries, m_targetSeries}) {
        series->attachAxis(m_balanceX);
        series->attachAxis(m_balanceY);
    }
    m_balanceView->hide();
}

void StatisticsPanel::showAccountBalance(const std::optional<AccountRulesReport> &account)
{
    m_balanceView->setVisible(account && !account->standing.curve.isEmpty());
    if (!m_balanceView->isVisible())
        return;
    const AccountStanding &s = account->standing;
    m_balanceView->chart()->setTitle(QStringLiteral("Account balance - %1").arg(account->name));
    const auto at = [](const QDate &date) { return double(date.startOfDay().toMSecsSinceEpoch()); };
    // The curve starts at the starting balance the day before the first day.
    const QDate start = s.curve.first().date.addDays(-1);
    std::optional<Cents> firstFloor;
    if (account->rules.trailingDrawdown) {
        firstFloor = s.startingBalance - toCents(*account->rules.trailingDrawdown);
        if (account->rules.trailingStopsAt)
            firstFloor = std::min(*firstFloor, toCents(*account->rules.trailingStopsAt));
    }
    QList<QPointF> balance{{at(start), fromCents(s.startingBalance)}};
    QList<QPointF> floor;
    if (firstFloor)
        floor.append({at(start), fromCents(*firstFloor)});
    double low = fromCents(s.startingBalance);
    double high = low;
    for (const BalancePoint &point : s.curve) {
        balance.append({at(point.date), fromCents(point.balance)});
        low = std::min(low, fromCents(point.balance));
        high = std::max(high, fromCents(point.balance));
        if (point.floor) {
            floor.append({at(point.date), fromCents(*point.floor)});
            low = std::min(low, fromCents(*point.floor));
        }
    }
    QList<QPointF> target;
    if (s.target) {
        target = {{at(start), fromCents(*s.target)}, {at(s.curve.last().date), fromCents(*s.target)}};
        high = std::max(high, fromCents(*s.target));
    }
    m_balanceSeries->clear();
    m_floorSeries->clear();
    m_targetSeries->clear();
    m_balanceX->setRange(start.startOfDay(), s.curve.last().date.startOfDay());
    const double margin = std::max(1.0, (high - low) * 0.05);
    m_balanceY->setRange(low - margin, high + margin);
    m_balanceY->applyNiceNumbers();
    m_balanceSeries->replace(balance);
    m_floorSeries->replace(floor);
    m_targetSeries->replace(target);
}

void StatisticsPanel::setUpBreakdowns(QWidget *parent)
{
    m_breakdowns = new QWidget(parent);
    m_breakdowns->setObjectName(QStringLiteral("statisticsBreakdowns"));
    // One table under the other: side by side, their six columns would not fit a laptop screen.
    auto *grid = new QVBoxLayout(m_breakdowns);
    grid->setContentsMargins(0, 0, 0, 0);
    struct TableKind
    {
        const char *objectName;
        const char *title;
        const char *labelCaption;
        BreakdownTable::LabelOrder order;
    };
    const TableKind kinds[] = {
        {"breakdownWeekday", "By weekday", "Weekday", BreakdownTable::LabelOrder::ByKey},
        {"breakdownMarket", "By market", "Market", BreakdownTable::LabelOrder::ByText},
        {"breakdownSetup", "By setup", "Setup", BreakdownTable::LabelOrder::ByText},
        {"breakdownTag", "By tag", "Tag", BreakdownTable::LabelOrder::ByText},
        {"breakdownAccount", "By account", "Account", BreakdownTable::LabelOrder::ByText},
        {"breakdownHour", "By hour of entry", "Hour", BreakdownTable::LabelOrder::ByKey},
        {"breakdownHoldTime", "By hold time", "Held", BreakdownTable::LabelOrder::ByKey},
        {"breakdownDirection", "By direction", "Direction", BreakdownTable::LabelOrder::ByKey},
    };
    for (const TableKind &kind : kinds) {
        auto *table = new BreakdownTable(QString::fromLatin1(kind.title),
                                         QString::fromLatin1(kind.labelCaption), kind.order, m_breakdowns);
        table->setObjectName(QString::fromLatin1(kind.objectName));
        grid->addWidget(table);
        m_breakdownTables.append(table);
    }
    m_breakdowns->hide();
}

void StatisticsPanel::generate()
{
    m_generateButton->setEnabled(false);
    m_progressBar->setMinimum(0);
    m_progressBar->setValue(0);
    emit generateRequested();
    m_generateButton->setEnabled(true);
}

void StatisticsPanel::setCaption(const QString &caption)
{
    m_caption->setText(caption);
}

void StatisticsPanel::showStatistics(const StatisticsResult &result)
{
    m_shown = true;
    showLine(result);

    // Slices made whole before they join the series: the pie lays itself out once, not after
    // every setting of every slice.
    m_pieSeries->clear();
    QList<QPieSlice *> slices;
    for (const StatisticsValue &value : result.slices) {
        auto *slice = new QPieSlice(value.label, value.value);
        slice->setColor(QColor::fromRgba(value.color));
        slice->setLabelVisible(true);
        slice->setLabelPosition(QPieSlice::LabelOutside);
        slice->setLabelArmLengthFactor(0.15);
        slices.append(slice);
    }
    if (!slices.isEmpty())
        m_pieSeries->append(slices);

    showBars(result);

    m_summary->showFigures(result.figures);
    m_summary->show();
    m_breakdowns->show(); // before the rows, so that the tables measure them in the theme's font
    const TradingFigures &figures = result.figures;
    m_breakdownTables[0]->setRows(figures.byWeekday);
    m_breakdownTables[1]->setRows(figures.byMarket);
    m_breakdownTables[2]->setRows(figures.bySetup);
    m_breakdownTables[3]->setRows(figures.byTag);
    m_breakdownTables[4]->setRows(figures.byAccount);
    m_breakdownTables[5]->setRows(figures.byHour);
    m_breakdownTables[6]->setRows(figures.byHoldTime);
    m_breakdownTables[7]->setRows(figures.byDirection);
}

void StatisticsPanel::showLine(const StatisticsResult &result)
{
    m_linePoints.clear();
    m_peakPoints.clear();
    m_linePoints.reserve(result.line.size());
    m_peakPoints.reserve(result.line.size());
    m_lineLabels.clear();
    m_lineLabels.reserve(result.line.size());
    double low = 0.0;
    double high = 0.0;
    for (qsizetype i = 0; i < result.line.size(); ++i) {
        m_linePoints.append(QPointF(double(i), result.line[i].value));
        m_peakPoints.append(QPointF(double(i), result.runningPeak.value(i, result.line[i].value)));
        m_lineLabels.append(result.line[i].label);
        low = std::min(low, result.line[i].value);
        high = std::max(high, result.line[i].value);
    }
    // Every change of an axis range lays out all points of the series again: empty them first,
    // set the ranges, and fill them once.
    m_lineSeries->clear();
    m_bandFloor->clear();
    m_peakSeries->clear();
    m_dateAxis->setRange(0.0, lastLineX());
    labelDateAxis();
    // The date axis is a value axis too; only the vertical one takes the amounts' range.
    const QList<QAbstractAxis *> lineAxes = m_lineSeries->attachedAxes();
    for (QAbstractAxis *axis : lineAxes) {
        auto *valueAxis = qobject_cast<QValueAxis *>(axis);
        if (valueAxis && axis != m_dateAxis)
            setNiceRange(valueAxis, low, high);
    }
    drawLine();
    showAxes(m_totalSumView->chart(), true);
}

double StatisticsPanel::lastLineX() const
{
    return std::max<double>(1.0, double(m_linePoints.size() - 1));
}

void StatisticsPanel::drawLine()
{
    // The chart lays out, strokes and paints every point it holds, and a line of ten thousand
    // days has far more points than the plot has pixel columns: it gets only the points that
    // shape each column. The whole line stays here for the next change of width.
    const QRectF plot = m_totalSumView->chart()->plotArea();
    const double ratio = m_totalSumView->devicePixelRatioF();
    const LineDecimator decimator(0.0, lastLineX(), plot.left() * ratio, plot.right() * ratio);
    const QList<QPointF> line = decimator.thin(m_linePoints);
    m_lineSeries->replace(line);
    m_bandFloor->replace(line);
    m_peakSeries->replace(decimator.thin(m_peakPoints));
}

void StatisticsPanel::labelDateAxis()
{
    // The dates of the points under them, thinned to what the width holds: about one label per
    // 110 pixels, on evenly spaced days, never the same date twice in a row.
    const QStringList old = m_dateAxis->categoriesLabels();
    for (const QString &label : old)
        m_dateAxis->remove(label);
    const qsizetype last = m_lineLabels.size() - 1;
    if (last < 1)
        return;
    const int room = std::max(2, m_totalSumView->width() / 110);
    const qsizetype step = std::max<qsizetype>(1, (last + room - 1) / room);
    QString previous;
    for (qsizetype i = 1; i <= last; i += step) {
        const QString &label = m_lineLabels[i];
        if (label.isEmpty() || label == previous || m_dateAxis->categoriesLabels().contains(label))
            continue;
        m_dateAxis->append(label, double(i));
        previous = label;
    }
}

void StatisticsPanel::showBars(const StatisticsResult &result)
{
    QBarSet *won = m_barSeries->barSets().at(0);
    QBarSet *lost = m_barSeries->barSets().at(1);
    won->remove(0, won->count());
    lost->remove(0, lost->count());
    QStringList categories;
    QList<double> values;
    QList<double> wonValues;
    QList<double> lostValues;
    double low = 0.0;
    double high = 0.0;
    for (const StatisticsValue &bar : result.bars) {
        values.append(bar.value);
        const bool loss = bar.color == kStatisticsLossColor;
        wonValues.append(loss ? 0.0 : bar.value);
        lostValues.append(loss ? bar.value : 0.0);
        categories.append(bar.label.trimmed().isEmpty() ? QString::fromLatin1(kNoSetupLabel) : bar.label);
        low = std::min(low, bar.value);
        high = std::max(high, bar.value);
    }
    // All values of a set at once: the series lays out its bars after each append.
    won->append(wonValues);
    lost->append(lostValues);
    const QList<QAbstractAxis *> barAxes = m_barSeries->attachedAxes();
    for (QAbstractAxis *axis : barAxes) {
        if (auto *categoryAxis = qobject_cast<QBarCategoryAxis *>(axis)) {
            // Setting an empty list would keep the old labels on screen.
            categoryAxis->clear();
            categoryAxis->append(categories);
        } else if (auto *valueAxis = qobject_cast<QValueAxis *>(axis)) {
            setNiceRange(valueAxis, low, high);
        }
    }
    showAxes(m_setupsView->chart(), true);
    m_barLabels->setValues(values);
}

void StatisticsPanel::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (!m_lineLabels.isEmpty())
        labelDateAxis();
}

void StatisticsPanel::setProgressRange(int minimum, int maximum)
{
    // An empty range would turn the bar into a busy indicator; nothing to do reads as done.
    m_emptyProgressRange = maximum <= minimum;
    m_progressBar->setRange(minimum, m_emptyProgressRange ? minimum + 1 : maximum);
}

void StatisticsPanel::setProgress(int value)
{
    m_progressBar->setValue(m_emptyProgressRange ? m_progressBar->maximum() : value);
}

WorkReporter *StatisticsPanel::progressReporter()
{
    return m_reporter.get();
}

} // namespace tj
