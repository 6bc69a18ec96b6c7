#pragma once

#include "core/journal_types.h"

#include <QWidget>

#include <memory>
#include <optional>

class QHBoxLayout;
class QTableView;
class QTemporaryDir;

namespace tj {

class ChartListModel;
class ChartViewer;
class DayListHub;
class JournalDatabase;
class PictureView;

// The charts of the selected day: the chart list, the image area with "Maximize" and "Open",
// and the chart window opened from them. The list holds names only; a picture is read from the
// journal when its chart is clicked.
class ChartPanel : public QWidget
{
    Q_OBJECT

public:
    // Shows the charts of the hub's current day; without an open journal it lists nothing.
    explicit ChartPanel(DayListHub *hub, QWidget *parent = nullptr);
    ~ChartPanel() override;

    // Puts a widget to the right of the chart list.
    void placeBesideList(QWidget *widget);

    // Re-reads the chart list of the selected day; the image area empties.
    void reload();

    // "Add a new chart" and a double click on the chart list.
    void addChart();
    void editChart();
    // A click on a chart row: shows that chart's picture.
    void loadImageFromDb();
    // "Maximize" and "Open".
    void maximize();
    void openImage();
    void deleteSelectedChart();

    const QImage &shownPicture() const;

signals:
    // The chart window stored a chart by Save.
    void chartSaved();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    enum class Loaded
    {
        Nothing,
        NoPicture,
        Picture,
        Failed
    };

    QWidget *buildImageArea();
    void buildContextMenu();
    Loaded loadCurrentChart(DayChart *chart);
    std::optional<DayChart> currentChart() const;
    // The selected day, or nothing after saying that a day must be selected.
    std::optional<Day> dayForChartWindow();
    // Shows the chart window; afterwards the list is read again, whatever way it closed.
    void runChartDialog(const DayChart &chart, const QDate &dayDate, const QImage &picture);
    bool journalOpen() const;
    void selectChart(qint64 idNoDayChart);

    DayListHub *m_hub;
    JournalDatabase *m_journal;
    ChartListModel *m_model = nullptr;
    QTableView *m_list = nullptr;
    QHBoxLayout *m_strip = nullptr;
    PictureView *m_image = nullptr;
    ChartViewer *m_viewer = nullptr;
    QString m_shownCaption; // the chart and day of the picture last shown, for the viewer
    std::unique_ptr<QTemporaryDir> m_openFolder; // private to the user, made at the first "Open"
};

} // namespace tj
