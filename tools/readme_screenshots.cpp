// Takes the README's pictures of a journal (the demo journal): the month and year views, the
// statistics, the trade window and the notes, at one window size.
//     readme_screenshots JOURNAL_DIR OUT_DIR [WIDTH HEIGHT]
#include "store/journal_database.h"
#include "ui/main/app_paths.h"
#include "ui/main/day_list_hub.h"
#include "ui/main/main_window.h"
#include "ui/main/trades_page.h"
#include "ui/statistics/statistics_panel.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <cstdlib>

using namespace tj;

namespace {

bool save(QWidget *widget, const QString &file)
{
    QTest::qWait(300); // lets the window lay out and paint its charts
    const bool saved = widget->grab().save(file, "PNG");
    std::printf("%s %s\n", saved ? "wrote" : "could not write", qPrintable(file));
    return saved;
}

void showTab(MainWindow &window, const QString &caption)
{
    auto *tabs = window.findChild<QTabWidget *>();
    for (int i = 0; i < tabs->count(); ++i)
        if (tabs->tabText(i) == caption)
            tabs->setCurrentIndex(i);
}

void click(QWidget &window, const QString &name)
{
    window.findChild<QAbstractButton *>(name)->click();
}

// The newest day of the listed month that holds notes and trades, for the notes and trade pictures.
qint64 dayWithNotes(JournalDatabase &journal)
{
    QSqlQuery query(journal.connection());
    query.exec(QStringLiteral(
        "SELECT IdNoDays FROM Days WHERE Notes IS NOT NULL AND EXISTS"
        " (SELECT 1 FROM Trades t WHERE t.IdNoDays = Days.IdNoDays) ORDER BY Date DESC LIMIT 1"));
    return query.next() ? query.value(0).toLongLong() : 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc != 3 && argc != 5) {
        std::fprintf(stderr, "usage: readme_screenshots JOURNAL_DIR OUT_DIR [WIDTH HEIGHT]\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    const QDir out(QString::fromLocal8Bit(argv[2]));
    const int width = argc == 5 ? std::atoi(argv[3]) : 1400;
    const int height = argc == 5 ? std::atoi(argv[4]) : 989;

    applyTheme();
    JournalDatabase journal(journalFilePath(folder));
    QString error;
    if (!journal.open(&error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    MainWindow window(folder, &journal);
    window.startUp();
    window.resize(width, height);
    window.show();

    bool ok = true;
    const qint64 noted = dayWithNotes(journal);
    if (noted)
        window.hub()->selectDay(noted);
    ok &= save(&window, out.filePath(QStringLiteral("main-month.png")));

    showTab(window, QStringLiteral("Trades and charts"));
    ok &= save(&window, out.filePath(QStringLiteral("trades.png")));

    // The trade window over the main window, as the trader sees it.
    QTimer::singleShot(400, &window, [&] {
        if (auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
            ok &= save(dialog, out.filePath(QStringLiteral("trade-window.png")));
            dialog->reject();
        }
    });
    window.tradesPage()->editTrade();

    showTab(window, QStringLiteral("Day notes"));
    ok &= save(&window, out.filePath(QStringLiteral("notes.png")));

    click(window, QStringLiteral("rbgDisplayRange_Year"));
    ok &= save(&window, out.filePath(QStringLiteral("main-year.png")));

    click(window, QStringLiteral("rbgDisplayRange_All"));
    showTab(window, QStringLiteral("Statistics"));
    QTest::qWait(200);
    click(*window.findChild<StatisticsPanel *>(), QStringLiteral("SpeedButton1"));
    ok &= save(&window, out.filePath(QStringLiteral("statistics.png")));
    return ok ? 0 : 1;
}
