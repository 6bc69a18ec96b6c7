/*
 * Tests the pictures attached to a trading day in the main window. A picture can come from the
 * clipboard, a Ctrl+V paste, a chosen file or a dropped file; it is stored at once in the
 * DayCharts table as one PNG and shown when its row in the chart list is clicked. Unreadable files
 * must be refused with a message while the previous picture stays. The tests also cover the
 * maximized viewer, Open into a private temporary folder, fitting a picture to an area, and the
 * file-dialog filter. Each test seeds days and charts through the fixture and answers file prompts
 * from the fixture's prompter queue. The desktop opener is swapped for a recorder, so no real
 * program starts.
 */
#include "main_window_test_case.h"

#include "core/clock.h"
#include "ui/charts/chart_picture.h"
#include "ui/main/app_paths.h"
#include "ui/main/main_window.h"
#include "ui/widgets/desktop_opener.h"
#include "ui/widgets/picture_view.h"

#include <QAbstractButton>
#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QDialog>
#include <QDir>
#include <QDropEvent>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QLineEdit>
#include <QMimeData>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

#include <memory>

#include <unistd.h>

using namespace tj;
using namespace tj::test;

namespace {

// One-colour RGB32 image, so that colours read back after a JPEG round trip are easy to compare.
QImage filledImage(const QSize &size, const QColor &color)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(color);
    return image;
}

// Encodes with encodeChartPng; its output seeds fixture rows and fills the files the refusal cases
// write.
QByteArray pngOf(const QImage &image)
{
    return encodeChartPng(image);
}

// On failure the reason is printed as a warning and a null image comes back, so the size check
// that follows fails with the reason in the log.
QImage decoded(const QByteArray &bytes)
{
    QImage image;
    QString error;
    if (!decodePicture(bytes, &image, &error))
        qWarning("%s", qPrintable(error));
    return image;
}

// Colours compared loosely, as JPEG re-encoding shifts them a little.
bool nearColor(const QColor &a, const QColor &b)
{
    return qAbs(a.red() - b.red()) < 12 && qAbs(a.green() - b.green()) < 12 && qAbs(a.blue() - b.blue()) < 12;
}

} // namespace

class ChartsTest : public MainWindowTestCase
{
    Q_OBJECT

public:
    ChartsTest() : MainWindowTestCase(QDate(2024, 12, 15)) {}

private:
    // Every URL passed to the desktop opener installed in init, in call order.
    QList<QUrl> m_opened;
    // The opener's answer; false stands for a machine without a picture viewer.
    bool m_viewerInstalled = true;

    void start()
    {
        startWindow();
        showWindow();
        // The chart list is on the second tab; clicks need it on screen.
        m_window->findChild<QTabWidget *>(QStringLiteral("PageControl1"))->setCurrentIndex(1);
        // Lets the tab switch take effect before the first click on the list.
        QCoreApplication::processEvents();
    }
    template <typename T> T *find(QObject *parent, const QString &name) { return child<T>(parent, name); }
    template <typename T> T *find(const QString &name) { return find<T>(m_window.get(), name); }
    void click(QObject *parent, const QString &name) { find<QAbstractButton>(parent, name)->click(); }
    QTableView *chartList() { return find<QTableView>(QStringLiteral("DBGrid3")); }
    PictureView *chartImage() { return find<PictureView>(QStringLiteral("imgDayChart")); }
    // Centre of the row's first cell in viewport coordinates, as clicks sent to the viewport
    // expect.
    QPoint rowCentre(int row)
    {
        return chartList()->visualRect(chartList()->model()->index(row, 0)).center();
    }
    void clickRow(int row) { QTest::mouseClick(chartList()->viewport(), Qt::LeftButton, {}, rowCentre(row)); }
    QStringList listedCharts()
    {
        QStringList names;
        for (int row = 0; row < chartList()->model()->rowCount(); ++row)
            names << chartList()->model()->index(row, 0).data().toString();
        return names;
    }
    // Opens the chart dialog through the new-chart button; runModal runs the action on the dialog
    // and reports whether one opened, its title and whether it stayed open.
    ModalRun addChart(const std::function<void(QDialog *)> &action)
    {
        return runModal([this] { find<QAbstractButton>(QStringLiteral("spBtnNewChart"))->click(); }, action);
    }
    ModalRun doubleClickRow(int row, const std::function<void(QDialog *)> &action)
    {
        return runModal([this, row] { doubleClick(chartList()->viewport(), rowCentre(row)); }, action);
    }
    // The default condition matches every row, so with one chart stored this returns that chart's
    // bytes.
    QByteArray storedPicture(const QString &where = QStringLiteral("1 = 1"))
    {
        return m_fixture->value(QStringLiteral("SELECT DayChart FROM DayCharts WHERE ") + where)
            .toByteArray();
    }
    // A failed save aborts the whole run through qFatal rather than letting a later check fail
    // less clearly.
    QString writeFile(const QString &name, const QImage &image, const char *format)
    {
        const QString path = QDir(m_fixture->folder()).filePath(name);
        if (!image.save(path, format))
            qFatal("cannot write %s", qPrintable(path));
        return path;
    }

private slots:

    void init()
    {
        MainWindowTestCase::init();
        m_opened.clear();
        m_viewerInstalled = true;
        // The recorder keeps each URL and answers with m_viewerInstalled, which single tests
        // switch to mimic a missing viewer.
        setDesktopOpener([this](const QUrl &url) {
            m_opened << url;
            return m_viewerInstalled;
        });
    }
    void cleanup()
    {
        // After the base cleanup, this restores the default opener, empties the clipboard so no
        // picture reaches the next test, and clears the fixed date with a null QDate.
        MainWindowTestCase::cleanup();
        setDesktopOpener({});
        QApplication::clipboard()->clear();
        Clock::setToday(QDate());
    }

    // Every way in stores one complete PNG of the picture at its own size at once, with the name
    // typed before; Cancel afterwards keeps it.
    void insertedPictureIsStoredAsPngAtOnce_data()
    {
        QTest::addColumn<QString>("source");
        QTest::newRow("clipboard button") << "clipboard";
        QTest::newRow("Ctrl+V in the name field") << "paste";
        QTest::newRow("JPEG file") << "jpeg";
        QTest::newRow("dropped bitmap file") << "drop";
        // A drag carrying the file and its name as text, dropped on the name field.
        QTest::newRow("bitmap file and text dropped on the name") << "dropOnName";
    }
    // Each source puts the same 64 x 48 picture into the dialog. One row for the day must then
    // hold the typed name and a complete PNG that decodes to the picture's size and near its
    // colour, with no error shown.
    void insertedPictureIsStoredAsPngAtOnce()
    {
        QFETCH(QString, source);
        const qint64 day = m_fixture->addDay(QDate(2024, 12, 9));
        const QImage picture = filledImage(QSize(64, 48), QColor(200, 30, 40));
        const QString jpeg = writeFile(QStringLiteral("chart.jpg"), picture, "JPEG");
        const QString bitmap = writeFile(QStringLiteral("chart.bmp"), picture, "BMP");
        start();
        if (source == QLatin1String("jpeg"))
            m_fixture->prompter().texts = {jpeg};
        const ModalRun run = addChart([&](QDialog *dialog) {
            auto *name = find<QLineEdit>(dialog, QStringLiteral("dbeditChartName"));
            name->setText(QStringLiteral("ES open"));
            if (source == QLatin1String("clipboard") || source == QLatin1String("paste"))
                QApplication::clipboard()->setImage(picture);
            if (source == QLatin1String("clipboard")) {
                click(dialog, QStringLiteral("spBtnClipBoard"));
            } else if (source == QLatin1String("paste")) {
                name->setFocus();
                QTest::keyClick(name, Qt::Key_V, Qt::ControlModifier);
            } else if (source == QLatin1String("jpeg")) {
                click(dialog, QStringLiteral("spBtnFile"));
            } else {
                QMimeData mime;
                mime.setUrls({QUrl::fromLocalFile(bitmap)});
                QWidget *target = dialog;
                if (source == QLatin1String("dropOnName")) {
                    mime.setText(QUrl::fromLocalFile(bitmap).toString());
                    target = name;
                }
                // The target must accept the drag-enter, as it must in a real drag, before the
                // drop is sent.
                QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, {});
                QApplication::sendEvent(target, &enter);
                QVERIFY(enter.isAccepted());
                QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, {});
                QApplication::sendEvent(target, &drop);
            }
            // The preview already shows the picture at its own size.
            QCOMPARE(find<PictureView>(dialog, QStringLiteral("imgPreview"))->image().size(), picture.size());
            // Cancel comes only after the picture is stored, so the row must survive it.
            click(dialog, QStringLiteral("spBtnCancel"));
        });
        QVERIFY(run.opened);
        // The title carries the day's date.
        QCOMPARE(run.title, QStringLiteral("Add a chart - 12/9/24"));
        QCOMPARE(m_fixture->prompter().textsOf(QStringLiteral("error")), QStringList());
        QCOMPARE(m_fixture->count(QStringLiteral("SELECT COUNT(*) FROM DayCharts")), 1);
        QCOMPARE(m_fixture->value(QStringLiteral("SELECT IdNoDays FROM DayCharts")).toLongLong(), day);
        QCOMPARE(m_fixture->value(QStringLiteral("SELECT Description FROM DayCharts")).toString(),
                 QStringLiteral("ES open"));
        const QByteArray stored = storedPicture();
        // The bytes must be a whole PNG, from the signature through the closing chunk.
        QVERIFY(stored.startsWith(QByteArray(kPngSignature)));
        QVERIFY(stored.endsWith(QByteArray("IEND\xae\x42\x60\x82")));
        const QImage back = decoded(stored);
        QCOMPARE(back.size(), picture.size());
        // Compared loosely because the JPEG case has already shifted the colour once.
        QVERIFY(nearColor(back.pixelColor(10, 10), QColor(200, 30, 40)));
        QCOMPARE(listedCharts(), QStringList{QStringLiteral("ES open")});
    }

    // A photo is stored the way it was taken (its EXIF orientation applied), and the picture types
    // the installed plugins decode are taken by their extension.
    void pictureFilesAreStoredAsShown_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QSize>("stored");
        QTest::newRow("JPEG turned by its EXIF orientation") << "photo.jpg" << QSize(48, 64);
        QTest::newRow("GIF") << "chart.gif" << QSize(1, 1);
        QTest::newRow("WebP") << "chart.webp" << QSize(64, 48);
    }
    void pictureFilesAreStoredAsShown()
    {
        QFETCH(QString, fileName);
        QFETCH(QSize, stored);
        const QByteArray format = QFileInfo(fileName).suffix().toLatin1();
        // The jpg suffix is looked up as jpeg; a missing plugin skips the row rather than failing
        // it.
        if (!QImageReader::supportedImageFormats().contains(format == "jpg" ? QByteArray("jpeg") : format))
            QSKIP("no image plugin for this type here");
        m_fixture->addDay(QDate(2024, 12, 9));
        const QString path = QDir(m_fixture->folder()).filePath(fileName);
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        if (format == "gif") {
            // Written from fixed bytes, since Qt writes no GIF; the row expects a 1 x 1 picture
            // back.
            file.write(
                QByteArray("GIF89a\x01\x00\x01\x00\x80\x00\x00\xff\x00\x00\x00\x00\x00!\xf9\x04\x01\x00"
                           "\x00\x00\x00,\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02\x44\x01\x00;",
                           43));
        } else {
            QImageWriter writer(&file, format == "jpg" ? QByteArray("jpeg") : format);
            if (format == "jpg")
                writer.setTransformation(QImageIOHandler::TransformationRotate90);
            QVERIFY2(writer.write(filledImage(QSize(64, 48), QColor(200, 30, 40))),
                     qPrintable(writer.errorString()));
        }
        file.close();
        start();
        m_fixture->prompter().texts = {path};
        addChart([&](QDialog *dialog) {
            click(dialog, QStringLiteral("spBtnFile"));
            click(dialog, QStringLiteral("spBtnCancel"));
        });
        QCOMPARE(m_fixture->prompter().textsOf(QStringLiteral("error")), QStringList());
        QCOMPARE(decoded(storedPicture()).size(), stored);
    }

    void secondInsertReplacesTheFirstAndSaveShowsTheTradesTab()
    {
        m_fixture->addDay(QDate(2024, 12, 9));
        start();
        // Leaves the chart tab before adding; after Save the current tab must be tabSheetTrades.
        find<QTabWidget>(QStringLiteral("PageControl1"))->setCurrentIndex(0);
        addChart([&](QDialog *dialog) {
            QApplication::clipboard()->setImage(filledImage(QSize(30, 20), Qt::red));
            click(dialog, QStringLiteral("spBtnClipBoard"));
            QApplication::clipboard()->setImage(filledImage(QSize(12, 40), Qt::blue));
            // The second clipboard picture replaces the first, so only the blue 12 x 40 one is
            // stored, in a single row.
            click(dialog, QStringLiteral("spBtnClipBoard"));
            find<QLineEdit>(dialog, QStringLiteral("dbeditChartName"))
                ->setText(QStringLiteral("named later"));
            // The name typed after both pictures is the one saved.
            click(dialog, QStringLiteral("spBrtnSave"));
        });
        QCOMPARE(m_fixture->count(QStringLiteral("SELECT COUNT(*) FROM DayCharts")), 1);
        QCOMPARE(m_fixture->value(QStringLiteral("SELECT Description FROM DayCharts")).toString(),
                 QStringLiteral("named later"));
        const QImage back = decoded(storedPicture());
        QCOMPARE(back.size(), QSize(12, 40));
        QCOMPARE(back.pixelColor(0, 0), QColor(Qt::blue));
        QCOMPARE(find<QTabWidget>(QStringLiteral("PageControl1"))->currentWidget()->objectName(),
                 QStringLiteral("tabSheetTrades"));
        // The saved chart is the list's current row and its picture shows without a click.
        QCOMPARE(chartList()->currentIndex().row(), 0);
        QCOMPARE(chartImage()->image().size(), QSize(12, 40));
        QCOMPARE(chartImage()->image().pixelColor(0, 0), QColor(Qt::blue));
    }

    // Enter in the name field saves, as the Save button does; the new chart shows at once.
    void enterSavesTheChart()
    {
        m_fixture->addDay(QDate(2024, 12, 9));
        start();
        const ModalRun run = addChart([&](QDialog *dialog) {
            QApplication::clipboard()->setImage(filledImage(QSize(30, 20), Qt::red));
            click(dialog, QStringLiteral("spBtnClipBoard"));
            auto *name = find<QLineEdit>(dialog, QStringLiteral("dbeditChartName"));
            name->setText(QStringLiteral("by Enter"));
            name->setFocus();
            QTest::keyClick(name, Qt::Key_Return);
            // The dialog is already closed when the key press returns.
            QVERIFY(!dialog->isVisible());
        });
        // The dialog opened and did not stay open after Enter.
        QVERIFY(run.opened && !run.leftOpen);
        QCOMPARE(m_fixture->value(QStringLiteral("SELECT Description FROM DayCharts")).toString(),
                 QStringLiteral("by Enter"));
        QCOMPARE(listedCharts(), QStringList{QStringLiteral("by Enter")});
        QCOMPARE(chartImage()->image().size(), QSize(30, 20));
    }

    // Text on the clipboard instead of a picture must leave no row and show no message of any
    // kind.
    void clipboardWithoutPictureDoesNothing()
    {
        m_fixture->addDay(QDate(2024, 12, 9));
        start();
        addChart([&](QDialog *dialog) {
            QApplication::clipboard()->setText(QStringLiteral("not a picture"));
            click(dialog, QStringLiteral("spBtnClipBoard"));
            click(dialog, QStringLiteral("spBtnCancel"));
        });
        QCOMPARE(m_fixture->count(QStringLiteral("SELECT COUNT(*) FROM DayCharts")), 0);
        QCOMPARE(m_fixture->prompter().prompts.size(), 0);
    }

    void unreadablePictureFileIsRefused_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("message");
        QTest::newRow("unknown extension") << "chart.txt" << pngOf(filledImage(QSize(4, 4), Qt::red))
                                           << "Unknown picture file extension (.txt)";
        QTest::newRow("not a picture")
            << "chart.png" << QByteArray("plain text, no picture") << "Unsupported image format";
        // Beyond the decoder's memory limit: said so, with the limit, instead of "Unable to read".
        QImage huge(17000, 17000, QImage::Format_Mono);
        huge.fill(0);
        // The reader's limit is in megabytes and a pixel counts as 4 bytes; a 256 MB limit, for
        // example, gives 256 × 1024 × 1024 / 4 = 67,108,864 pixels, reported as 67 million.
        const qint64 limitPixels = qint64(QImageReader::allocationLimit()) * 1024 * 1024 / 4;
        QTest::newRow("too large") << "huge.png" << pngOf(huge)
                                   << QStringLiteral(
                                          "The picture is too large (17000 × 17000 pixels); pictures of "
                                          "up to %1 million pixels can be inserted.")
                                          .arg(limitPixels / 1000000);
    }
    void unreadablePictureFileIsRefused()
    {
        QFETCH(QString, fileName);
        QFETCH(QByteArray, content);
        QFETCH(QString, message);
        const qint64 day = m_fixture->addDay(QDate(2024, 12, 9));
        // An existing 8 x 8 chart whose stored bytes must come through both refusals unchanged.
        m_fixture->addChart(day, QStringLiteral("kept"), pngOf(filledImage(QSize(8, 8), Qt::green)));
        const QByteArray before = storedPicture();
        const QString path = QDir(m_fixture->folder()).filePath(fileName);
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
        file.close();
        start();
        // One queued path for each of the two file prompts below.
        m_fixture->prompter().texts = {path, path};
        clickRow(0);
        // Editing the existing chart: the refused file leaves its 8 x 8 preview in place.
        doubleClickRow(0, [&](QDialog *dialog) {
            click(dialog, QStringLiteral("spBtnFile"));
            QCOMPARE(find<PictureView>(dialog, QStringLiteral("imgPreview"))->image().size(), QSize(8, 8));
            click(dialog, QStringLiteral("spBtnCancel"));
        });
        // A new chart refused its first picture: nothing is stored for it.
        addChart([&](QDialog *dialog) {
            click(dialog, QStringLiteral("spBtnFile"));
            click(dialog, QStringLiteral("spBtnCancel"));
        });
        // Each refusal shows the row's message once, so both attempts give it.
        QCOMPARE(m_fixture->prompter().textsOf(QStringLiteral("error")), QStringList({message, message}));
        QCOMPARE(m_fixture->count(QStringLiteral("SELECT COUNT(*) FROM DayCharts")), 1);
        QCOMPARE(storedPicture(), before);
    }

    void chartSavedWithoutPictureHasNone()
    {
        const qint64 day = m_fixture->addDay(QDate(2024, 12, 9));
        m_fixture->addChart(day, QStringLiteral("with picture"), pngOf(filledImage(QSize(20, 10), Qt::red)));
        start();
        addChart([&](QDialog *dialog) {
            find<QLineEdit>(dialog, QStringLiteral("dbeditChartName"))->setText(QStringLiteral("name only"));
            click(dialog, QStringLiteral("spBrtnSave"));
        });
        // The chart saved with only a name has a NULL picture column rather than empty bytes.
        QCOMPARE(
            m_fixture->count(QStringLiteral("SELECT COUNT(*) FROM DayCharts WHERE Description = 'name only'"
                                            " AND DayChart IS NULL")),
            1);
        QCOMPARE(listedCharts(), QStringList({QStringLiteral("with picture"), QStringLiteral("name only")}));
        clickRow(0);
        QVERIFY(chartImage()->hasImage());
        clickRow(1);
        // Selecting a chart without a picture clears the area that the previous one filled.
        QVERIFY(!chartImage()->hasImage());
        // Double-clicking a chart without a picture opens no dialog and says so.
        const ModalRun run = doubleClickRow(1, [](QDialog *) {});
        QVERIFY(!run.opened);
        QCOMPARE(m_fixture->prompter().textsOf(QStringLiteral("information")),
                 QStringList{QStringLiteral("No existing chart found.")});
    }

    void renamedChartShowsItsNewName()
    {
        const qint64 day = m_fixture->addDay(QDate(2024, 12, 9));
        const QByteArray picture = pngOf(filledImage(QSize(50, 30), Qt::darkCyan));
        m_fixture->addChart(day, QStringLiteral("old name"), picture);
        start();
        const ModalRun run = doubleClickRow(0, [&](QDialog *dialog) {
            auto *name = find<QLineEdit>(dialog, QStringLiteral("dbeditChartName"));
            QCOMPARE(name->text(), QStringLiteral("old name"));
            QCOMPARE(find<PictureView>(dialog, QStringLiteral("imgPreview"))->image().size(), QSize(50, 30));
            name->setText(QStringLiteral("new name"));
            click(dialog, QStringLiteral("spBrtnSave"));
        });
        QCOMPARE(run.title, QStringLiteral("Edit a chart - 12/9/24"));
        QCOMPARE(listedCharts(), QStringList{QStringLiteral("new name")});
        QCOMPARE(m_fixture->value(QStringLiteral("SELECT Description FROM DayCharts")).toString(),
                 QStringLiteral("new name"));
        QCOMPARE(storedPicture(), picture);
    }

    void chartWindowNeedsADayOrAChart_data()
    {
        QTest::addColumn<bool>("withDay");
        QTest::addColumn<bool>("byButton");
        QTest::addColumn<QString>("message");
        const QString noDay = QStringLiteral("You must select a day before adding a new chart");
        QTest::newRow("add without a day") << false << true << noDay;
        QTest::newRow("edit without a day") << false << false << noDay;
        QTest::newRow("edit on a day without charts") << true << false << "No existing chart found.";
    }
    void chartWindowNeedsADayOrAChart()
    {
        QFETCH(bool, withDay);
        QFETCH(bool, byButton);
        QFETCH(QString, message);
        if (withDay)
            m_fixture->addDay(QDate(2024, 12, 9));
        start();
        // The double-click lands on an empty spot of the list, (40, 40), where there is no chart
        // to edit.
        const ModalRun run = byButton
                                 ? addChart([](QDialog *) {})
                                 : runModal([this] { doubleClick(chartList()->viewport(), QPoint(40, 40)); },
                                            [](QDialog *) {});
        QVERIFY(!run.opened);
        QCOMPARE(m_fixture->prompter().textsOf(QStringLiteral("information")), QStringList{message});
        QCOMPARE(m_fixture->count(QStringLiteral("SELECT COUNT(*) FROM DayCharts")), 0);
    }

    // A click shows that chart alone; moving by keyboard or to another day empties the area.
    void clickShowsTheChartOtherMovesEmptyTheArea()
    {
        // The 9 December day is the one listed at start: its two charts make rows 0 and 1.
        const qint64 first = m_fixture->addDay(QDate(2024, 12, 9));
        const qint64 second = m_fixture->addDay(QDate(2024, 12, 2));
        m_fixture->addChart(first, QStringLiteral("red"), pngOf(filledImage(QSize(60, 40), Qt::red)));
        m_fixture->addChart(first, QStringLiteral("blue"), pngOf(filledImage(QSize(30, 60), Qt::blue)));
        m_fixture->addChart(second, QStringLiteral("other day"), pngOf(filledImage(QSize(5, 5), Qt::green)));
        start();
        // Nothing is shown until a row is clicked.
        QVERIFY(!chartImage()->hasImage());
        clickRow(1);
        QCOMPARE(chartImage()->image().size(), QSize(30, 60));
        QCOMPARE(chartImage()->image().pixelColor(0, 0), QColor(Qt::blue));
        chartList()->setFocus();
        // Moving by keyboard changes the current row but only a click shows its picture.
        QTest::keyClick(chartList(), Qt::Key_Up);
        QCOMPARE(chartList()->currentIndex().row(), 0);
        QVERIFY(!chartImage()->hasImage());
        clickRow(0);
        QCOMPARE(chartImage()->image().pixelColor(0, 0), QColor(Qt::red));
        // Choosing another day replaces the list with that day's charts and empties the area.
        hub()->selectDay(second);
        QCOMPARE(listedCharts(), QStringList{QStringLiteral("other day")});
        QVERIFY(!chartImage()->hasImage());
    }

    void undecodablePictureKeepsTheShownOne()
    {
        const qint64 day = m_fixture->addDay(QDate(2024, 12, 9));
        const qint64 chart =
            m_fixture->addChart(day, QStringLiteral("chart"), pngOf(filledImage(QSize(20, 10), Qt::red)));
        start();
        clickRow(0);
        QCOMPARE(chartImage()->image().size(), QSize(20, 10));
        // Bytes that decode as no picture format.
        m_fixture->exec(
            QStringLiteral("UPDATE DayCharts SET DayChart = x'00010203' WHERE IdNoDayChart = %1").arg(chart));
        clickRow(0);
        QCOMPARE(m_fixture->prompter().textsOf(QStringLiteral("error")),
                 QStringList{QStringLiteral("Unsupported image format")});
        // The refused bytes leave the picture from the earlier click on screen.
        QCOMPARE(chartImage()->image().size(), QSize(20, 10));
    }

    void maximizeShowsThePictureAndKeepsTheLastOne()
    {
        const qint64 first = m_fixture->addDay(QDate(2024, 12, 9));
        const qint64 second = m_fixture->addDay(QDate(2024, 12, 2));
        m_fixture->addChart(first, QStringLiteral("chart"), pngOf(filledImage(QSize(70, 35), Qt::magenta)));
        start();
        clickRow(0);
        // Records the viewer's picture size and state, then closes it so runModal can return.
        const auto viewerPicture = [](QDialog *viewer, QSize *size, bool *maximized) {
            *size = viewer->findChild<PictureView *>(QStringLiteral("Image1"))->image().size();
            *maximized = viewer->windowState().testFlag(Qt::WindowMaximized);
            viewer->close();
        };
        QSize size;
        bool maximized = false;
        ModalRun run = runModal([this] { click(m_window.get(), QStringLiteral("BitBtn1")); },
                                [&](QDialog *viewer) { viewerPicture(viewer, &size, &maximized); });
        // The viewer is a dialog named frChart, titled with the chart's name and its day.
        QCOMPARE(run.objectName, QStringLiteral("frChart"));
        QCOMPARE(run.title, QStringLiteral("chart - 12/9/24")); // the chart and its day
        QVERIFY(maximized);
        QCOMPARE(size, QSize(70, 35));
        hub()->selectDay(second);
        QVERIFY(!chartImage()->hasImage());
        size = QSize();
        run = runModal([this] { click(m_window.get(), QStringLiteral("BitBtn1")); },
                       [&](QDialog *viewer) { viewerPicture(viewer, &size, &maximized); });
        QVERIFY(run.opened);
        // After another day is selected, the viewer still opens with the last chart shown and its
        // title.
        QCOMPARE(size, QSize(70, 35));
        QCOMPARE(run.title, QStringLiteral("chart - 12/9/24"));
    }

    // "Open" writes into a folder of the user's own, never straight into the shared one.
    void openWritesThePictureIntoAPrivateFolder()
    {
        // TMPDIR points at a temporary folder that stands for the shared one; the scope guard puts
        // the old value back however the test ends.
        QTemporaryDir sharedTemp;
        const QByteArray oldTemp = qgetenv("TMPDIR");
        qputenv("TMPDIR", sharedTemp.path().toLocal8Bit());
        const auto restore = qScopeGuard([&] { qputenv("TMPDIR", oldTemp); });
        const qint64 day = m_fixture->addDay(QDate(2024, 12, 9));
        m_fixture->addChart(day, QStringLiteral("chart"), pngOf(filledImage(QSize(40, 20), Qt::darkRed)));
        start();

        // With no picture shown, Open only informs: nothing is opened and nothing is written.
        click(m_window.get(), QStringLiteral("BitBtn2"));
        QCOMPARE(m_fixture->prompter().textsOf(QStringLiteral("information")),
                 QStringList{QStringLiteral("No image loaded.")});
        QVERIFY(m_opened.isEmpty());
        QVERIFY(QDir(sharedTemp.path()).isEmpty());

        clickRow(0);
        click(m_window.get(), QStringLiteral("BitBtn2"));
        // Two clicks open the same file path, so the picture is rewritten in place rather than
        // spread over new files.
        click(m_window.get(), QStringLiteral("BitBtn2"));
        QCOMPARE(m_opened.size(), 2);
        QCOMPARE(m_opened.at(0), m_opened.at(1));
        const QFileInfo file(m_opened.at(0).toLocalFile());
        QCOMPARE(file.fileName(), QStringLiteral("TempImage.png"));
        const QFileInfo folder(file.absolutePath());
        // The private folder sits directly inside the shared one.
        QCOMPARE(folder.absoluteDir().canonicalPath(), QDir(sharedTemp.path()).canonicalPath());
        // It must be a real directory owned by the current user, and the permission check demands
        // no group or other access.
        QVERIFY(folder.isDir() && !folder.isSymLink());
        QCOMPARE(folder.ownerId(), static_cast<uint>(getuid()));
        const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                                QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                                QFileDevice::WriteOther | QFileDevice::ExeOther;
        QCOMPARE(folder.permissions() & others, QFileDevice::Permissions());
        QFile written(file.filePath());
        QVERIFY(written.open(QIODevice::ReadOnly));
        const QImage back = decoded(written.readAll());
        QCOMPARE(back.size(), QSize(40, 20));

        // Without a program to open it, the picture stays written and the trader is told where.
        m_viewerInstalled = false;
        // The opener is still called, so the count rises to 3, and the warning gives the written
        // file's native path.
        click(m_window.get(), QStringLiteral("BitBtn2"));
        QCOMPARE(m_opened.size(), 3);
        QCOMPARE(
            m_fixture->prompter().textsOf(QStringLiteral("warning")),
            QStringList{QStringLiteral("No picture viewer is installed to open the chart. The picture is "
                                       "saved as %1 for another program to open.")
                            .arg(QDir::toNativeSeparators(file.filePath()))});
        QVERIFY(file.exists());
        m_viewerInstalled = true;

        // A file that cannot be written is reported and nothing is opened.
        written.close();
        // A directory in place of the file makes the write fail.
        QVERIFY(QFile::remove(file.filePath()));
        QVERIFY(QDir().mkdir(file.filePath()));
        click(m_window.get(), QStringLiteral("BitBtn2"));
        // A failed write opens nothing: the count stays 3.
        QCOMPARE(m_opened.size(), 3);
        QCOMPARE(m_fixture->prompter().textsOf(QStringLiteral("information")).last(),
                 QStringLiteral("Error saving image: Unable to write to ") +
                     QDir::toNativeSeparators(file.filePath()));
    }

    void picturesAreFittedToTheirArea_data()
    {
        QTest::addColumn<QSize>("picture");
        QTest::addColumn<QSize>("area");
        QTest::addColumn<bool>("fill");
        QTest::addColumn<QRect>("expected");
        // Fill scales by the smaller ratio and may enlarge: 400 x 100 into 200 x 200 takes
        // min(0.5, 2) = 0.5, giving 200 x 50 at the top left; 50 x 100 into 200 x 100 takes min(4,
        // 1) = 1; 10 x 5 takes min(20, 40) = 20, giving 200 x 100.
        QTest::newRow("fill reduces, top left")
            << QSize(400, 100) << QSize(200, 200) << true << QRect(0, 0, 200, 50);
        QTest::newRow("fill enlarges") << QSize(50, 100) << QSize(200, 100) << true << QRect(0, 0, 50, 100);
        QTest::newRow("fill enlarges small")
            << QSize(10, 5) << QSize(200, 200) << true << QRect(0, 0, 200, 100);
        // The viewer caps the scale at 1 and centres: 200 x 50 sits at y = (200 - 50) / 2 = 75; 10
        // x 5 in 200 x 100 keeps its size at x = 95 and y = 47, the half pixel of 47.5 dropped.
        QTest::newRow("viewer reduces, centred")
            << QSize(400, 100) << QSize(200, 200) << false << QRect(0, 75, 200, 50);
        QTest::newRow("viewer never enlarges")
            << QSize(10, 5) << QSize(200, 100) << false << QRect(95, 47, 10, 5);
        // An empty area gives a null rectangle.
        QTest::newRow("no area") << QSize(10, 5) << QSize(0, 0) << true << QRect();
    }
    void picturesAreFittedToTheirArea()
    {
        QFETCH(QSize, picture);
        QFETCH(QSize, area);
        QFETCH(bool, fill);
        QFETCH(QRect, expected);
        QCOMPARE(PictureView::fittedRect(
                     picture, area, fill ? PictureView::Fit::FillTopLeft : PictureView::Fit::ShrinkCentred),
                 expected);
    }

    void pictureDialogOffersTheDecodableTypes_data()
    {
        QTest::addColumn<QByteArrayList>("formats");
        QTest::addColumn<QString>("filter");
        // Only the given types are offered, but in a fixed order, not the list's: the alphabetical
        // input yields png, jpeg, jpg, bmp, ico, tif, tiff, gif. One entry per kind follows the
        // All pictures entry.
        QTest::newRow("without metafiles")
            << QByteArrayList{"bmp", "gif", "ico", "jpeg", "jpg", "png", "tif", "tiff"}
            << "All pictures (*.png *.jpeg *.jpg *.bmp *.ico *.tif *.tiff *.gif);;PNG image (*.png);;"
               "JPEG image (*.jpeg *.jpg);;Bitmaps (*.bmp);;Icons (*.ico);;TIFF images (*.tif *.tiff);;"
               "GIF images (*.gif)";
        // The metafile entries appear only when emf or wmf is among the formats.
        QTest::newRow("with metafiles") << QByteArrayList{"png", "emf", "wmf"}
                                        << "All pictures (*.png *.emf *.wmf);;PNG image (*.png);;"
                                           "Enhanced metafiles (*.emf);;Metafiles (*.wmf)";
    }
    void pictureDialogOffersTheDecodableTypes()
    {
        QFETCH(QByteArrayList, formats);
        QFETCH(QString, filter);
        QCOMPARE(pictureFileFilter(formats), filter);
    }
};

QTEST_MAIN(ChartsTest)
#include "tst_charts.moc"
