/*
 * Shows the charts of the hub's current day and everything done with them. reload fills
 * ChartListModel from ChartRepository. A click re-reads the chart by id through loadCurrentChart,
 * shows its picture in m_image and records m_shownCaption. addChart and a double click run a modal
 * ChartDialog, then reload and reselect the stored chart. Maximize passes the shown picture and
 * caption to a ChartViewer that is kept for reuse. Open writes the picture as PNG into a private
 * temporary folder for the desktop to open. The context menu deletes the selected chart.
 */
#include "ui/charts/chart_panel.h"

#include "core/file_io.h"
#include "store/chart_repository.h"
#include "store/journal_database.h"
#include "ui/charts/chart_dialog.h"
#include "ui/charts/chart_picture.h"
#include "ui/charts/chart_viewer.h"
#include "ui/main/day_list_hub.h"
#include "ui/trades/trade_list_model.h"
#include "ui/widgets/desktop_opener.h"
#include "ui/widgets/list_views.h"
#include "ui/widgets/picture_view.h"
#include "ui/widgets/prompter.h"

#include <QDir>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLocale>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QUrl>
#include <QVBoxLayout>

namespace tj {

namespace {

// The viewer's caption: which chart of which day it shows.
QString chartCaption(const DayChart &chart, const std::optional<Day> &day)
{
    // A name that is blank after trimming is captioned "Chart". With a valid day date it becomes
    // "Chart - " followed by the date in the locale's short format.
    const QString name = chart.description.trimmed().isEmpty() ? QStringLiteral("Chart") : chart.description;
    if (!day || !day->date.isValid())
        return name;
    return name + QStringLiteral(" - ") + QLocale().toString(day->date, QLocale::ShortFormat);
}

} // namespace

ChartPanel::ChartPanel(DayListHub *hub, QWidget *parent)
    : QWidget(parent), m_hub(hub), m_journal(hub->journal())
{
    setObjectName(QStringLiteral("chartPanel"));
    m_model = new ChartListModel(this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    m_strip = new QHBoxLayout;
    m_list = makeList(QStringLiteral("DBGrid3"));
    m_list->setModel(m_model);
    m_list->setFixedSize(px(624), px(192));
    m_list->setColumnWidth(0, px(549));
    m_strip->addWidget(m_list);
    layout->addLayout(m_strip);
    layout->addWidget(buildImageArea(), 1);
    buildContextMenu();

    // The picture shows only after a click; any other change of the list or its row empties it.
    connect(m_model, &QAbstractItemModel::modelReset, m_image, &PictureView::clear);
    connect(m_list->selectionModel(), &QItemSelectionModel::currentRowChanged, m_image, &PictureView::clear);
    connect(m_list, &QTableView::clicked, this, &ChartPanel::loadImageFromDb);
    connect(m_list, &QTableView::doubleClicked, this, &ChartPanel::editChart);
    // A double click on an empty list reaches only the viewport.
    m_list->viewport()->installEventFilter(this);
}

ChartPanel::~ChartPanel() = default;

QWidget *ChartPanel::buildImageArea()
{
    auto *area = new QWidget;
    auto *grid = new QGridLayout(area);
    grid->setContentsMargins(0, 0, 0, 0);
    // The picture and the button box share grid cell 0,0. The box is added later and aligned
    // top-left, so Maximize and Open float over the picture's corner instead of taking their own
    // row.
    m_image = new PictureView(PictureView::Fit::FillTopLeft);
    m_image->setObjectName(QStringLiteral("imgDayChart"));
    grid->addWidget(m_image, 0, 0);

    auto *maximize =
        new QPushButton(QIcon(QStringLiteral(":/icons/maximize.svg")), QStringLiteral("Maximize"));
    maximize->setObjectName(QStringLiteral("BitBtn1"));
    auto *open = new QPushButton(QIcon(QStringLiteral(":/icons/open.svg")), QStringLiteral("Open"));
    open->setObjectName(QStringLiteral("BitBtn2"));
    auto *buttonBox = new QWidget;
    auto *buttons = new QHBoxLayout(buttonBox);
    buttons->setContentsMargins(4, 4, 4, 4);
    buttons->addWidget(maximize);
    buttons->addWidget(open);
    buttons->addStretch(1);
    grid->addWidget(buttonBox, 0, 0, Qt::AlignTop | Qt::AlignLeft);

    connect(maximize, &QPushButton::clicked, this, &ChartPanel::maximize);
    connect(open, &QPushButton::clicked, this, &ChartPanel::openImage);
    return area;
}

void ChartPanel::buildContextMenu()
{
    auto *menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("pMenuCharts"));
    menu->addAction(QStringLiteral("Delete chart"), this, &ChartPanel::deleteSelectedChart)
        ->setObjectName(QStringLiteral("Deletechart1"));
    // The requested position is in viewport coordinates, so it is mapped from the viewport to put
    // the menu under the pointer.
    connect(m_list, &QWidget::customContextMenuRequested, menu,
            [this, menu](const QPoint &pos) { menu->popup(m_list->viewport()->mapToGlobal(pos)); });
}

void ChartPanel::placeBesideList(QWidget *widget)
{
    // Stretch 1 gives the added widget the width the fixed-size list leaves over.
    m_strip->addWidget(widget, 1);
}

const QImage &ChartPanel::shownPicture() const
{
    return m_image->image();
}

bool ChartPanel::journalOpen() const
{
    // m_journal comes from the hub and may be null. The reads and deletes here check this first.
    return m_journal && m_journal->isOpen();
}

void ChartPanel::reload()
{
    QVector<DayChart> charts;
    const std::optional<Day> day = m_hub->currentDay();
    // idNoDays must be positive, that is, a stored day. With no day, an unstored one or a closed
    // journal, the list is set empty. A failed read shows its message and still sets whatever
    // charts holds.
    if (day && day->idNoDays > 0 && journalOpen()) {
        QString error;
        if (!ChartRepository(m_journal->connection()).chartsOfDay(day->idNoDays, &charts, &error))
            Prompter::instance().error(this, error);
    }
    m_model->setCharts(std::move(charts));
}

std::optional<DayChart> ChartPanel::currentChart() const
{
    const QModelIndex index = m_list->currentIndex();
    // The row is checked against the model as well as for validity, so a stale current index gives
    // nothing rather than an out-of-range access.
    if (!index.isValid() || index.row() >= m_model->rowCount())
        return std::nullopt;
    return m_model->charts().at(index.row());
}

void ChartPanel::selectChart(qint64 idNoDayChart)
{
    const QVector<DayChart> &charts = m_model->charts();
    for (qsizetype row = 0; row < charts.size(); ++row)
        if (charts.at(row).idNoDayChart == idNoDayChart) {
            // If the row changes, currentRowChanged clears the image, so callers load the picture
            // afterwards, as runChartDialog does. An id not in the list leaves the selection as it
            // was.
            m_list->setCurrentIndex(m_model->index(static_cast<int>(row), 0));
            return;
        }
}

ChartPanel::Loaded ChartPanel::loadCurrentChart(DayChart *chart)
{
    const std::optional<DayChart> current = currentChart();
    // The list holds names only, so the full chart, picture bytes included, is read again by id.
    // The Nothing result leaves the image area untouched.
    if (!current || !journalOpen())
        return Loaded::Nothing;
    QString error;
    if (!ChartRepository(m_journal->connection()).chart(current->idNoDayChart, chart, &error)) {
        m_image->clear();
        Prompter::instance().error(this, error);
        return Loaded::Failed;
    }
    // A stored chart with no picture empties the area and gives NoPicture. editChart treats that
    // like no chart at all.
    if (chart->picture.isEmpty()) {
        m_image->clear();
        return Loaded::NoPicture;
    }
    QImage picture;
    // Data no image plugin reads is refused; the area keeps what it showed.
    if (!decodePicture(chart->picture, &picture, &error)) {
        Prompter::instance().error(this, error);
        return Loaded::Failed;
    }
    m_image->setImage(picture);
    // The caption changes only when a picture is shown, so Maximize pairs the picture with its own
    // caption.
    m_shownCaption = chartCaption(*chart, m_hub->currentDay());
    return Loaded::Picture;
}

void ChartPanel::loadImageFromDb()
{
    DayChart chart;
    // The result is not needed here: apart from Nothing, each outcome has already updated the
    // image area or shown its message.
    loadCurrentChart(&chart);
}

std::optional<Day> ChartPanel::dayForChartWindow()
{
    std::optional<Day> day = m_hub->currentDay();
    // An invalid date or a closed journal counts as no day and gets the same message.
    if (!day || !day->date.isValid() || !journalOpen()) {
        Prompter::instance().information(this,
                                         QStringLiteral("You must select a day before adding a new chart"));
        return std::nullopt;
    }
    return day;
}

void ChartPanel::addChart()
{
    const std::optional<Day> day = dayForChartWindow();
    if (!day)
        return;
    DayChart chart;
    // idNoDayChart stays 0, so the dialog inserts a new chart for this day.
    chart.idNoDays = day->idNoDays;
    runChartDialog(chart, day->date, QImage());
}

void ChartPanel::editChart()
{
    const std::optional<Day> day = dayForChartWindow();
    if (!day)
        return;
    DayChart chart;
    switch (loadCurrentChart(&chart)) {
    case Loaded::Failed:
        return; // the loading said why
    case Loaded::Nothing:
    case Loaded::NoPicture:
        // A chart without a picture cannot be opened for editing. It gets the same message as when
        // no row is selected.
        Prompter::instance().information(this, QStringLiteral("No existing chart found."));
        return;
    case Loaded::Picture:
        break;
    }
    // m_image holds the picture that loadCurrentChart has just shown, so the dialog's preview
    // starts with it.
    runChartDialog(chart, day->date, m_image->image());
}

void ChartPanel::runChartDialog(const DayChart &chart, const QDate &dayDate, const QImage &picture)
{
    // The dialog lives on the stack and exec blocks until it closes. Its saved signal is passed on
    // as chartSaved.
    ChartDialog dialog(*m_journal, this);
    dialog.setChart(chart, dayDate, picture);
    connect(&dialog, &ChartDialog::saved, this, &ChartPanel::chartSaved);
    dialog.exec();
    // The reload runs after Cancel too, because pictures are stored as soon as they are inserted.
    // The journal may have changed either way.
    reload();
    // A stored chart (saved, or given a picture before Cancel) shows at once, as if clicked.
    if (dialog.chart().idNoDayChart > 0) {
        selectChart(dialog.chart().idNoDayChart);
        loadImageFromDb();
    }
}

void ChartPanel::maximize()
{
    // The viewer is made on first use, with the panel as parent, and reused afterwards.
    if (!m_viewer)
        m_viewer = new ChartViewer(this);
    // Without a picture shown the viewer keeps the one it showed last, and its caption.
    m_viewer->showPicture(m_image->image(), m_shownCaption);
}

void ChartPanel::openImage()
{
    Prompter &prompter = Prompter::instance();
    if (!m_image->hasImage()) {
        prompter.information(this, QStringLiteral("No image loaded."));
        return;
    }
    // A folder only this user can enter, made once per run: a fixed name in the shared
    // temporary folder could be taken over beforehand by another user's link.
    if (!m_openFolder) {
        auto folder = std::make_unique<QTemporaryDir>();
        if (!folder->isValid()) {
            prompter.information(this, QStringLiteral("Error saving image: ") + folder->errorString());
            return;
        }
        m_openFolder = std::move(folder);
    }
    // Each Open overwrites the same file name in that folder. QTemporaryDir removes the folder and
    // its file when the panel is destroyed.
    const QString path = m_openFolder->filePath(QStringLiteral("TempImage.png"));
    const QByteArray png = encodeChartPng(m_image->image());
    // The preset message is shown when encoding gives no bytes, since the write is then skipped.
    // Otherwise writeFileBytes receives error for its own reason.
    QString error = QStringLiteral("The picture could not be encoded as PNG.");
    if (png.isEmpty() || !writeFileBytes(path, png, &error)) {
        prompter.information(this, QStringLiteral("Error saving image: ") + error);
        return;
    }
    // If no program opens the file, it stays in the folder, and the message gives its path with
    // native separators.
    if (!openWithDesktop(QUrl::fromLocalFile(path)))
        prompter.warning(this, QStringLiteral("No picture viewer is installed to open the chart. The picture "
                                              "is saved as %1 for another program to open.")
                                   .arg(QDir::toNativeSeparators(path)));
}

void ChartPanel::deleteSelectedChart()
{
    // The question comes before the selection is checked, so with no chart selected a Yes does
    // nothing.
    if (!Prompter::instance().askYesNoInformation(this, QStringLiteral("Do you want to delete this chart")))
        return;
    const std::optional<DayChart> chart = currentChart();
    if (!chart || !journalOpen())
        return;
    QString error;
    if (!ChartRepository(m_journal->connection()).remove(chart->idNoDayChart, &error))
        Prompter::instance().error(this, error);
    // The list is read again even after a failed delete.
    reload();
}

bool ChartPanel::eventFilter(QObject *watched, QEvent *event)
{
    // Only a double click on the viewport of an empty list is taken here. editChart then reports
    // the missing day or the missing chart. When rows are present, the event is left to the view.
    if (event->type() == QEvent::MouseButtonDblClick && m_list && watched == m_list->viewport() &&
        m_model->rowCount() == 0) {
        editChart();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace tj
