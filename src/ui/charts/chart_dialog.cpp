/*
 * Edits one chart of a day: its name and its picture. setChart puts the chart into m_chart and the
 * preview. Every way of giving a picture (the clipboard button, Ctrl+V, the file button, a dropped
 * file) ends in storePicture, which writes the picture to the journal at once. Once m_chart
 * carries an id, a later picture updates that row and Save only renames it.
 */
#include "ui/charts/chart_dialog.h"

#include "store/chart_repository.h"
#include "store/journal_database.h"
#include "ui/charts/chart_picture.h"
#include "ui/widgets/picture_view.h"
#include "ui/widgets/prompter.h"

#include <QApplication>
#include <QClipboard>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMimeData>
#include <QPushButton>
#include <QVBoxLayout>

namespace tj {

namespace {

// Buttons are not auto-default, so Enter pressed while one has focus still goes to the default
// Save button. The icon is taken from the resources by name: "paste" gives ":/icons/paste.svg".
QPushButton *makeButton(const QString &name, const QString &text, const QString &icon)
{
    auto *button = new QPushButton(QIcon(QStringLiteral(":/icons/%1.svg").arg(icon)), text);
    button->setObjectName(name);
    button->setAutoDefault(false);
    return button;
}

// The first local file of a drag, if it carries one.
QString droppedFile(const QMimeData *mime)
{
    // No MIME object, or one without URLs, gives an empty string, which callers treat as "no
    // file". URLs that are not local files are skipped.
    if (!mime || !mime->hasUrls())
        return {};
    for (const QUrl &url : mime->urls())
        if (url.isLocalFile())
            return url.toLocalFile();
    return {};
}

bool clipboardHasPicture()
{
    const QMimeData *mime = QApplication::clipboard()->mimeData();
    return mime && mime->hasImage();
}

} // namespace

ChartDialog::ChartDialog(JournalDatabase &journal, QWidget *parent) : QDialog(parent), m_journal(journal)
{
    setObjectName(QStringLiteral("frAddNewChart"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setAcceptDrops(true);
    buildUi();
    setFixedSize(560, 470);
}

void ChartDialog::buildUi()
{
    auto *layout = new QVBoxLayout(this);
    auto *nameLabel = new QLabel(QStringLiteral("Chart name"));
    m_name = new QLineEdit;
    m_name->setObjectName(QStringLiteral("dbeditChartName"));
    // The filter lets the name field pass Ctrl+V pictures and dropped files to the dialog instead
    // of taking them as text.
    m_name->setMaxLength(50);
    m_name->installEventFilter(this);
    nameLabel->setBuddy(m_name);
    layout->addWidget(nameLabel);
    layout->addWidget(m_name);

    auto *inserts = new QHBoxLayout;
    auto *clipboard = makeButton(QStringLiteral("spBtnClipBoard"), QStringLiteral("Insert from Clipboard"),
                                 QStringLiteral("paste"));
    auto *file = makeButton(QStringLiteral("spBtnFile"), QStringLiteral("Insert from file"),
                            QStringLiteral("picture-file"));
    inserts->addWidget(clipboard);
    inserts->addWidget(file);
    inserts->addStretch(1);
    layout->addLayout(inserts);

    layout->addWidget(new QLabel(QStringLiteral("Small preview")));
    m_preview = new PictureView(PictureView::Fit::ShrinkCentred);
    m_preview->setObjectName(QStringLiteral("imgPreview"));
    m_preview->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_preview->setAutoFillBackground(true);
    m_preview->setBackgroundRole(QPalette::Base);
    layout->addWidget(m_preview, 1);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto *save = makeButton(QStringLiteral("spBrtnSave"), QStringLiteral("Save"), QStringLiteral("save"));
    auto *cancel =
        makeButton(QStringLiteral("spBtnCancel"), QStringLiteral("Cancel"), QStringLiteral("cancel"));
    save->setDefault(true); // Enter saves, Esc cancels
    buttons->addWidget(save);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);

    connect(clipboard, &QPushButton::clicked, this, &ChartDialog::insertFromClipboard);
    connect(file, &QPushButton::clicked, this, &ChartDialog::insertFromFile);
    connect(save, &QPushButton::clicked, this, &ChartDialog::save);
    connect(cancel, &QPushButton::clicked, this, &ChartDialog::reject);
}

void ChartDialog::setChart(const DayChart &chart, const QDate &dayDate, const QImage &picture)
{
    m_chart = chart;
    m_chart.picture.clear(); // a stored picture stays as it is until another one is inserted
    // A positive id means the chart is already stored, so the title says Edit. Id 0 gives Add.
    // Either title is followed by the day's date in the locale's short format.
    setWindowTitle(
        (chart.idNoDayChart > 0 ? QStringLiteral("Edit a chart - ") : QStringLiteral("Add a chart - ")) +
        QLocale().toString(dayDate, QLocale::ShortFormat));
    m_name->setText(chart.description);
    m_preview->setImage(picture);
    m_name->setFocus();
}

void ChartDialog::insertFromClipboard()
{
    if (!clipboardHasPicture())
        return;
    // hasImage can be true while the conversion still gives a null image. That case is ignored
    // without a message.
    const QImage picture = QApplication::clipboard()->image();
    if (!picture.isNull())
        storePicture(picture);
}

void ChartDialog::insertFromFile()
{
    const std::optional<QString> path =
        Prompter::instance().openFileName(this, QStringLiteral("Open"), QString(), pictureFileFilter());
    if (path && !path->isEmpty())
        insertPictureFile(*path);
}

void ChartDialog::insertPictureFile(const QString &path)
{
    QImage picture;
    QString error;
    if (!readPictureFile(path, &picture, &error)) {
        Prompter::instance().error(this, error);
        return;
    }
    storePicture(picture);
}

void ChartDialog::storePicture(const QImage &picture)
{
    // This works on a copy, so a failed encode or store leaves m_chart as it was. The name is
    // taken as currently typed and is stored with the picture even before Save.
    DayChart chart = m_chart;
    chart.description = m_name->text();
    chart.picture = encodeChartPng(picture);
    QString error;
    if (chart.picture.isEmpty()) {
        Prompter::instance().error(this, QStringLiteral("The picture could not be stored as PNG."));
        return;
    }
    ChartRepository charts(m_journal.connection());
    // A positive id updates the row; otherwise the copy is inserted through a pointer. After
    // success m_chart takes whatever insert filled in, so a later picture updates, and the panel
    // can select the chart even after Cancel.
    if (chart.idNoDayChart > 0 ? !charts.update(chart, &error) : !charts.insert(&chart, &error)) {
        Prompter::instance().error(this, error);
        return;
    }
    chart.picture.clear(); // stored; the dialog need not hold the bytes
    m_chart = chart;
    // The preview switches only once the picture is stored. After any failure above it keeps the
    // previous picture.
    m_preview->setImage(picture);
}

void ChartDialog::save()
{
    // For a stored chart, Save only renames it and leaves the stored picture untouched. A chart
    // never given a picture is inserted here with the bytes that setChart cleared.
    m_chart.description = m_name->text();
    QString error;
    ChartRepository charts(m_journal.connection());
    // A chart without a picture is stored with none (null).
    if (m_chart.idNoDayChart > 0 ? !charts.setDescription(m_chart.idNoDayChart, m_chart.description, &error)
                                 : !charts.insert(&m_chart, &error)) {
        Prompter::instance().error(this, error);
        return;
    }
    // saved is emitted only after a successful store, before accept closes the dialog. A failure
    // keeps the dialog open.
    emit saved();
    accept();
}

// Ctrl+V pastes a picture as "Insert from Clipboard" does, also from the name field, where a
// clipboard without a picture pastes text as usual.
bool ChartDialog::pasteShortcut(QKeyEvent *event)
{
    // Returning false for other keys, or for Ctrl+V with no picture on the clipboard, lets the
    // caller pass the event on. This way the name field still pastes text.
    if (!event->matches(QKeySequence::Paste) || !clipboardHasPicture())
        return false;
    insertFromClipboard();
    return true;
}

bool ChartDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_name && event->type() == QEvent::KeyPress &&
        pasteShortcut(static_cast<QKeyEvent *>(event)))
        return true;
    // A drag that carries a picture file inserts the picture wherever it is dropped, the name
    // field too, which would otherwise take the file's URL as text.
    if (watched == m_name && (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove) &&
        !droppedFile(static_cast<QDragMoveEvent *>(event)->mimeData()).isEmpty()) {
        // QDragEnterEvent derives from QDragMoveEvent, so the one cast covers both event types.
        static_cast<QDragMoveEvent *>(event)->acceptProposedAction();
        return true;
    }
    if (watched == m_name && event->type() == QEvent::Drop &&
        !droppedFile(static_cast<QDropEvent *>(event)->mimeData()).isEmpty()) {
        // The drop goes to the dialog's own dropEvent, so a file dropped on the name field is
        // inserted as one dropped elsewhere.
        dropEvent(static_cast<QDropEvent *>(event));
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void ChartDialog::keyPressEvent(QKeyEvent *event)
{
    if (!pasteShortcut(event))
        QDialog::keyPressEvent(event);
}

void ChartDialog::dragEnterEvent(QDragEnterEvent *event)
{
    if (!droppedFile(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void ChartDialog::dropEvent(QDropEvent *event)
{
    const QString path = droppedFile(event->mimeData());
    if (path.isEmpty())
        return;
    event->acceptProposedAction();
    insertPictureFile(path);
}

} // namespace tj
