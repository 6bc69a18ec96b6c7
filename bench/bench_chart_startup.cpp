// Start-up of a journal holding 1,000 charts of 300 KB random data each, against the same
// journal without pictures: time to the first paint of the main window and resident memory,
// each start in a process of its own. "--inline-check" starts as the program did when the
// integrity check ran on the journal's connection before the window showed.
//
//   bench_chart_startup                    builds both journals and prints the figures
//   bench_chart_startup --screenshots DIR  saves the main window with a chart, the chart window
//                                          and the chart viewer as PNG files in DIR
#include "bench_support.h"
#include "core/clock.h"
#include "store/integrity_check_job.h"
#include "store/journal_database.h"
#include "store/startup_maintenance.h"
#include "ui/charts/chart_panel.h"
#include "ui/charts/chart_picture.h"
#include "ui/main/app_paths.h"
#include "ui/main/main_window.h"
#include "ui/widgets/prompter.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPainter>
#include <QProcess>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>

#include <algorithm>

using namespace tj;

namespace {

// Each journal gets 1,000 days with one chart each. With pictures that is 1,000 × 307,200 bytes,
// about 293 MB of chart data, which is close to the file size main prints.
constexpr int kCharts = 1000;
constexpr int kPictureBytes = 300 * 1024;

// Finds the line starting with key in /proc/self/status and returns its first number. For "VmRSS:
// 123456 kB" the rest after the key trims to "123456 kB", and splitting at spaces gives 123456.
// Returns -1 when the file cannot be opened or no line matches.
qint64 statusKb(const char *key)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(qstrlen(key)).trimmed().split(' ').first().toLongLong();
    return -1;
}

// One day per chart, the newest today, so the first list shows this month's days.
bool buildJournal(const QString &folder, bool withPictures, QString *error)
{
    // The journal file is created first, then opened through a JournalDatabase of its own to be
    // filled.
    if (!JournalDatabase::createJournal(folder, error))
        return false;
    JournalDatabase journal(journalFilePath(folder));
    if (!journal.open(error))
        return false;
    QSqlDatabase db = journal.connection();
    // All 2,000 inserts run in one transaction, so SQLite commits once instead of once per row.
    db.transaction();
    QSqlQuery day(db);
    // SumTrades and IdNoAccount are fixed at 0 in the statement text. Five values are bound per
    // day, in placeholder order.
    day.prepare(
        QStringLiteral("INSERT INTO Days (Date, DayNo, MonthNo, YearNo, Description, SumTrades, IdNoAccount)"
                       " VALUES (?, ?, ?, ?, ?, 0, 0)"));
    QSqlQuery chart(db);
    chart.prepare(QStringLiteral("INSERT INTO DayCharts (IdNoDays, Description, DayChart) VALUES (?, ?, ?)"));
    // A fixed seed makes every build write the same picture bytes, so separate runs compare like
    // with like.
    QRandomGenerator random(13);
    // One buffer is reused for every chart, and Qt::Uninitialized skips zeroing it. fillRange
    // writes kPictureBytes / 4 = 76,800 quint32 words, exactly 307,200 bytes, before each bind, so
    // no stale byte is ever stored.
    QByteArray picture(kPictureBytes, Qt::Uninitialized);
    // The first date is kCharts - 1 = 999 days before today, so the last of the 1,000 days is
    // today.
    QDate date = QDate::currentDate().addDays(-(kCharts - 1));
    for (int i = 0; i < kCharts; ++i, date = date.addDays(1)) {
        day.addBindValue(date.toString(Qt::ISODate));
        day.addBindValue(date.day());
        day.addBindValue(date.month());
        day.addBindValue(date.year());
        day.addBindValue(QStringLiteral("Day %1").arg(i));
        day.exec();
        // The day row must be executed before this bind, because its lastInsertId becomes the
        // chart's IdNoDays.
        chart.addBindValue(day.lastInsertId());
        chart.addBindValue(QStringLiteral("Chart %1").arg(i));
        // The journal without pictures still gets a chart row with an empty blob. Both journals
        // then hold the same rows and names and differ only in picture data.
        if (withPictures) {
            random.fillRange(reinterpret_cast<quint32 *>(picture.data()), kPictureBytes / 4);
            chart.addBindValue(picture);
        } else {
            chart.addBindValue(QByteArray());
        }
        if (!chart.exec()) {
            *error = QStringLiteral("insert failed");
            return false;
        }
    }
    // Indexes are initialised only after the rows are committed, and that result is buildJournal's
    // result.
    db.commit();
    return StartupMaintenance(db).initializeIndexes(error);
}

// Watches for the first paint of the window.
class PaintWatch : public QObject
{
public:
    // Turns true on the first Paint event and stays true; measure spins the event loop until it
    // does.
    bool painted = false;
    // Returning false lets the paint still reach the window, so the filter only observes.
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            painted = true;
        return false;
    }
};

// Child process: starts the main window on the journal and prints
// "first-paint-ms rss-kb check-done-ms rss-after-check-kb peak-kb".
int measure(const QString &folder, bool inlineCheck)
{
    // Runs in a child process started with "--measure". It sets up the prompter and theme before
    // the window exists and clears the prompter instance before returning.
    DialogPrompter prompter;
    Prompter::setInstance(&prompter);
    applyTheme();
    QElapsedTimer timer;
    // The clock starts before the database object and the window are made. The first-paint time
    // therefore covers opening the journal, startUp and the first paint.
    timer.start();
    JournalDatabase journal(journalFilePath(folder));
    MainWindow window(folder, &journal);
    // A failed startUp exits with 1 and a failed inline check with 2. runChild treats any nonzero
    // exit as a failed start.
    if (!window.startUp())
        return 1;
    // With --inline-check the integrity check runs on the journal's own connection before show, so
    // its whole cost lands inside the first-paint figure.
    if (inlineCheck) {
        QString error;
        if (!StartupMaintenance(journal.connection()).integrityOk(&error))
            return 2;
    }
    PaintWatch watch;
    // The filter is installed before show so the first Paint event cannot be missed.
    window.installEventFilter(&watch);
    window.show();
    // WaitForMoreEvents blocks until events arrive instead of spinning. The extra processEvents
    // afterwards drains what the paint queued before the time is read.
    while (!watch.painted)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    QCoreApplication::processEvents();
    const double firstPaint = timer.nsecsElapsed() / 1e6;
    // Resident memory is read right at first paint. The later reads give VmRSS after the check and
    // VmHWM, the process's peak resident size.
    const qint64 rss = statusKb("VmRSS:");
    // Wait for the background check, as a user would who keeps the window open.
    QElapsedTimer waited;
    waited.start();
    // Waits at least 100 ms, and then for as long as the window has a running IntegrityCheckJob
    // child. If no such child is found, the loop ends after the 100 ms. Events are processed in
    // slices of at most 10 ms.
    while (waited.elapsed() < 100 ||
           (window.findChild<IntegrityCheckJob *>() && window.findChild<IntegrityCheckJob *>()->isRunning()))
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    const double checkDone = timer.nsecsElapsed() / 1e6;
    // The five fields must stay in this order, separated by single spaces, because runChild splits
    // on spaces and rejects any other count.
    QTextStream(stdout) << firstPaint << ' ' << rss << ' ' << checkDone << ' ' << statusKb("VmRSS:") << ' '
                        << statusKb("VmHWM:") << '\n';
    Prompter::setInstance(nullptr);
    return 0;
}

// One child's figures: times in milliseconds, memory in kilobytes as read from /proc.
struct Figures
{
    double firstPaint = 0, checkDone = 0;
    qint64 rss = 0, rssAfter = 0, peak = 0;
};

// Starts this same executable and waits up to 600,000 ms, ten minutes. Returns false on timeout, a
// nonzero exit, or output that does not split into exactly five fields.
bool runChild(const QString &program, const QStringList &arguments, Figures *figures)
{
    QProcess child;
    child.start(program, arguments);
    if (!child.waitForFinished(600000) || child.exitCode() != 0)
        return false;
    // The braces below fill Figures in member order (firstPaint, checkDone, rss, rssAfter, peak),
    // so the fields are taken as 0, 2, 1, 3, 4.
    const QList<QByteArray> parts = child.readAllStandardOutput().trimmed().split(' ');
    if (parts.size() != 5)
        return false;
    *figures = {parts[0].toDouble(), parts[2].toDouble(), parts[1].toLongLong(), parts[3].toLongLong(),
                parts[4].toLongLong()};
    return true;
}

// Takes runs by value and re-sorts that copy once per member, taking each member's middle value on
// its own. The result can therefore mix figures from different runs. With five runs, index 2 is
// the true median.
Figures median(QList<Figures> runs)
{
    // member is a pointer to a Figures field, and a.*member reads that field from each run.
    const auto middle = [&runs](auto member) {
        std::sort(runs.begin(), runs.end(),
                  [member](const Figures &a, const Figures &b) { return a.*member < b.*member; });
        return runs.at(runs.size() / 2).*member;
    };
    Figures result;
    result.firstPaint = middle(&Figures::firstPaint);
    result.checkDone = middle(&Figures::checkDone);
    result.rss = middle(&Figures::rss);
    result.rssAfter = middle(&Figures::rssAfter);
    result.peak = middle(&Figures::peak);
    return result;
}

// A made-up intraday chart to look at.
QImage sampleChart()
{
    // A 1600×900 image with grid lines every 80 px across and 60 px down. Then come 120 candles 13
    // px apart from x = 20; the last body spans x 1567 to 1576, inside the width. The seed is
    // fixed, so every screenshot shows the same chart.
    QImage image(1600, 900, QImage::Format_RGB32);
    image.fill(QColor(19, 23, 34));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QColor(42, 46, 57));
    for (int x = 0; x < 1600; x += 80)
        painter.drawLine(x, 0, x, 900);
    for (int y = 0; y < 900; y += 60)
        painter.drawLine(0, y, 1600, y);
    QRandomGenerator random(7);
    double price = 450;
    for (int i = 0; i < 120; ++i) {
        const double open = price;
        // bounded(29.0) - 14.0 moves the price by a value in [-14, 15) per candle, starting from
        // 450.
        price += random.bounded(29.0) - 14.0;
        const double high = std::max(open, price) + random.bounded(8.0);
        const double low = std::min(open, price) - random.bounded(8.0);
        const QColor color = price <= open ? QColor(38, 166, 154) : QColor(239, 83, 80); // y grows downwards
        const int x = 20 + i * 13;
        painter.setPen(color);
        painter.drawLine(QPointF(x + 4, high), QPointF(x + 4, low));
        // The body is at least 1 px tall, so a candle whose open equals its close still shows.
        painter.fillRect(QRectF(x, std::min(open, price), 9, std::max(1.0, std::abs(price - open))), color);
    }
    painter.setPen(Qt::white);
    painter.setFont(QFont(QStringLiteral("Sans"), 22));
    painter.drawText(24, 44, QStringLiteral("ES 5 min"));
    return image;
}

// Builds a temporary journal with one day dated today holding two charts, and opens the main
// window on it. Saves three PNG files and returns 0 only if every grab was saved.
int screenshots(const QString &outFolder)
{
    DialogPrompter prompter;
    Prompter::setInstance(&prompter);
    applyTheme();
    QTemporaryDir dir;
    QString error;
    if (!JournalDatabase::createJournal(dir.path(), &error))
        return 1;
    {
        JournalDatabase journal(journalFilePath(dir.path()));
        journal.open(&error);
        QSqlQuery query(journal.connection());
        const QDate today = Clock::today();
        query.prepare(QStringLiteral("INSERT INTO Days (Date, DayNo, MonthNo, YearNo, Description, SumTrades,"
                                     " IdNoAccount) VALUES (?, ?, ?, ?, 'Trend day', 0, 0)"));
        query.addBindValue(today.toString(Qt::ISODate));
        query.addBindValue(today.day());
        query.addBindValue(today.month());
        query.addBindValue(today.year());
        query.exec();
        const QVariant day = query.lastInsertId();
        query.prepare(
            QStringLiteral("INSERT INTO DayCharts (IdNoDays, Description, DayChart) VALUES (?, ?, ?)"));
        // The same prepared statement runs once per name. Each row gets its own PNG encoding of
        // the sample chart.
        for (const char *name : {"ES open drive", "ES afternoon"}) {
            query.addBindValue(day);
            query.addBindValue(QString::fromLatin1(name));
            query.addBindValue(encodeChartPng(sampleChart()));
            query.exec();
        }
    }
    JournalDatabase journal(journalFilePath(dir.path()));
    MainWindow window(dir.path(), &journal);
    window.startUp();
    window.show();
    // The widgets are looked up by object name, so "PageControl1" and "DBGrid3" must match the
    // window's widgets. Selecting the first row and loading its image brings a chart into the
    // panel.
    window.findChild<QTabWidget *>(QStringLiteral("PageControl1"))->setCurrentIndex(1);
    auto *list = window.findChild<QAbstractItemView *>(QStringLiteral("DBGrid3"));
    auto *panel = window.findChild<ChartPanel *>();
    list->setCurrentIndex(list->model()->index(0, 0));
    panel->loadImageFromDb();
    QCoreApplication::processEvents();
    // saved accumulates: each later grab ANDs its own result into it.
    bool saved = window.grab().save(QDir(outFolder).filePath(QStringLiteral("main-window-chart.png")));
    // The modal windows are grabbed once they show, then closed.
    const auto grabModal = [&](const QString &file, const std::function<void()> &open) {
        // saved is captured by reference; that is valid because the callback runs while
        // grabModal's caller is still on the stack. file and outFolder are copied.
        QTimer::singleShot(500, [&saved, file, outFolder] {
            QWidget *modal = QApplication::activeModalWidget();
            if (!modal) {
                saved = false;
                return;
            }
            if (modal->windowState().testFlag(Qt::WindowMaximized))
                modal->resize(1280, 800); // the offscreen screen is small
            QCoreApplication::processEvents();
            saved = modal->grab().save(QDir(outFolder).filePath(file)) && saved;
            modal->close();
        });
        open();
    };
    grabModal(QStringLiteral("chart-window.png"), [&] { panel->editChart(); });
    // The first row is selected and its image loaded again, so the viewer opens on a loaded chart
    // after the chart window closed.
    list->setCurrentIndex(list->model()->index(0, 0));
    panel->loadImageFromDb();
    grabModal(QStringLiteral("chart-viewer.png"), [&] { panel->maximize(); });
    Prompter::setInstance(nullptr);
    return saved ? 0 : 1;
}

} // namespace

// Dispatches on the first argument. "--measure FOLDER [--inline-check]" is a child start, and
// "--screenshots DIR" saves pictures. Anything else runs the parent, which builds both journals
// and starts the children.
int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    // contains searches the whole list, so --inline-check may come anywhere after the folder.
    if (arguments.size() >= 3 && arguments.at(1) == QLatin1String("--measure"))
        return measure(arguments.at(2), arguments.contains(QStringLiteral("--inline-check")));
    if (arguments.size() >= 3 && arguments.at(1) == QLatin1String("--screenshots"))
        return screenshots(arguments.at(2));

    QTextStream out(stdout);
    QTemporaryDir dir;
    const QString withPictures = dir.filePath(QStringLiteral("pictures"));
    const QString without = dir.filePath(QStringLiteral("names-only"));
    QString error;
    QElapsedTimer build;
    build.start();
    // The || stops at the first failed build, and its error is printed.
    if (!buildJournal(withPictures, true, &error) || !buildJournal(without, false, &error)) {
        out << error << '\n';
        return 1;
    }
    // Runs once both journals are written and before any child is started.
    bench::settleDisk();
    // Integer division by 1,048,576 prints whole megabytes, about 293 for the picture journal.
    out << "journals built in " << build.elapsed()
        << " ms; file with pictures: " << QFileInfo(journalFilePath(withPictures)).size() / (1024 * 1024)
        << " MB\n";

    // Children run this same binary, so measure uses exactly the code being timed.
    const QString program = QCoreApplication::applicationFilePath();
    constexpr int runs = 5;
    struct Case
    {
        const char *title;
        QString folder;
        bool inlineCheck;
        QList<Figures> figures;
    };
    // cases.at(0), names only, is the base for the ratio and the "x" column. cases.at(1) holds
    // pictures without the inline check.
    QList<Case> cases = {{"names only", without, false, {}},
                         {"1,000 x 300 KB pictures", withPictures, false, {}},
                         {"pictures, check before the window (as before)", withPictures, true, {}}};
    // Interleaved, so a busy moment of the machine spreads over all cases.
    for (int run = 0; run < runs + 1; ++run)
        for (Case &c : cases) {
            // With runs = 5 there are 6 rounds of three starts, 18 children in all; 5 figures are
            // kept per case.
            QStringList childArguments{QStringLiteral("--measure"), c.folder};
            if (c.inlineCheck)
                childArguments << QStringLiteral("--inline-check");
            Figures figures;
            // One failed child ends the whole benchmark with 1, naming its case.
            if (!runChild(program, childArguments, &figures)) {
                out << "a start failed: " << c.title << '\n';
                return 1;
            }
            if (run > 0) // the first round warms the file cache
                c.figures << figures;
        }
    // Collects a case's first-paint times into Samples for printRatio.
    const auto firstPaints = [](const Case &c) {
        bench::Samples samples;
        for (const Figures &figures : c.figures)
            samples.add(figures.firstPaint);
        return samples;
    };
    // Compares the picture journal's start against the names-only start, with 1.3 as the bound
    // passed to printRatio.
    bench::printRatio(QStringLiteral("start to first paint, 1,000 x 300 KB pictures"),
                      firstPaints(cases.at(1)), QStringLiteral("no picture data"), firstPaints(cases.at(0)),
                      1.3);
    // The names-only median is the base, so that case prints 1x. For example, a base of 400 ms and
    // 520 ms with pictures gives 1.3x. Memory is printed as KB / 1024, so whole megabytes.
    const double base = median(cases.first().figures).firstPaint;
    for (const Case &c : cases) {
        const Figures m = median(c.figures);
        out << c.title << ": first paint " << m.firstPaint << " ms (" << m.firstPaint / base
            << "x), resident " << m.rss / 1024 << " MB; check done " << m.checkDone << " ms, resident "
            << m.rssAfter / 1024 << " MB, peak " << m.peak / 1024 << " MB (median of " << runs << ")\n";
    }
    return 0;
}
