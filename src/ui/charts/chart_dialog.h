#pragma once

#include "core/journal_types.h"

#include <QDialog>

class QLineEdit;

namespace tj {

class JournalDatabase;
class PictureView;

// Adds a chart to a day, or gives an existing chart a new name or a new picture. Each inserted
// picture is stored at once; Save stores the name; Cancel keeps what was already stored.
class ChartDialog : public QDialog
{
    Q_OBJECT

public:
    ChartDialog(JournalDatabase &journal, QWidget *parent = nullptr);

    // A chart not yet stored (id 0) is added to its day; a stored one is edited. The preview
    // starts with the chart's picture.
    void setChart(const DayChart &chart, const QDate &dayDate, const QImage &picture);
    const DayChart &chart() const { return m_chart; }

    // "Insert from Clipboard": nothing happens when the clipboard holds no picture.
    void insertFromClipboard();
    // "Insert from file": asks for a picture file.
    void insertFromFile();
    // Stores the picture of a file (chosen or dropped) as the chart's picture.
    void insertPictureFile(const QString &path);

signals:
    // Save stored the chart.
    void saved();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    void buildUi();
    // Stores the picture with the name as typed; the preview shows it once it is stored.
    void storePicture(const QImage &picture);
    void save();
    bool pasteShortcut(QKeyEvent *event);

    JournalDatabase &m_journal;
    DayChart m_chart;
    QLineEdit *m_name = nullptr;
    PictureView *m_preview = nullptr;
};

} // namespace tj
