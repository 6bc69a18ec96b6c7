// Pictures the Statistics tab after "Generate" over every day of a journal, for looking at the
// panel at a given window size: statistics_screenshot DIR OUT.png [WIDTH HEIGHT [SCROLL]].
// SCROLL is the fraction (0 to 1) of the tab's scrolling to show.
#include "store/journal_database.h"
#include "ui/main/app_paths.h"
#include "ui/main/main_window.h"
#include "ui/statistics/statistics_panel.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QTimer>

#include <cstdio>
#include <cstdlib>

using namespace tj;

int main(int argc, char **argv)
{
    // Draws offscreen unless the caller chose a platform; this must be set before QApplication is
    // made.
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: statistics_screenshot DIR OUT.png [WIDTH HEIGHT [SCROLL]]\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    const QString out = QString::fromLocal8Bit(argv[2]);
    // The size is used only when both WIDTH and HEIGHT are given; a lone WIDTH is ignored.
    const int width = argc > 4 ? std::atoi(argv[3]) : 1400;
    const int height = argc > 4 ? std::atoi(argv[4]) : 989;
    const double scroll = argc > 5 ? std::atof(argv[5]) : 0.0;

    applyTheme();
    JournalDatabase journal(journalFilePath(folder));
    QString error;
    if (!journal.open(&error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    // startUp comes before resizing and showing.
    MainWindow window(folder, &journal);
    window.startUp();
    window.resize(width, height);
    window.show();
    // The "All" range makes Generate cover every day.
    window.findChild<QAbstractButton *>(QStringLiteral("rbgDisplayRange_All"))->click();
    auto *panel = window.findChild<StatisticsPanel *>();
    auto *tabs = window.findChild<QTabWidget *>();
    for (int i = 0; i < tabs->count(); ++i) {
        if (tabs->tabText(i) == QStringLiteral("Statistics"))
            tabs->setCurrentIndex(i);
    }
    // Each step waits for the previous to be laid out: 200 ms for the tab, 300 ms after Generate,
    // 200 ms after scrolling. The exit code is 0 only if the PNG was saved.
    QTimer::singleShot(200, &window, [&] {
        panel->findChild<QAbstractButton *>(QStringLiteral("SpeedButton1"))->click();
        QTimer::singleShot(300, &window, [&] {
            QScrollBar *bar =
                panel->findChild<QScrollArea *>(QStringLiteral("statisticsScroll"))->verticalScrollBar();
            // A maximum of 2000 with SCROLL 0.5 shows from 1000.
            bar->setValue(int(bar->maximum() * scroll));
            QTimer::singleShot(200, &window,
                               [&] { QApplication::exit(window.grab().save(out, "PNG") ? 0 : 1); });
        });
    });
    return QApplication::exec();
}
