// Times the month calendar (grouped count query plus layout) and a statistics run over a large
// journal: 10,000 days and 100,000 trades. Prints the figures; asserts nothing.
// With a folder argument the journal is built there and kept, for comparing with other clients.
#include "bench_support.h"
#include "core/calendar_layout.h"
#include "core/day_list_query.h"
#include "core/statistics.h"
#include "store/calendar_queries.h"
#include "store/day_repository.h"
#include "store/journal_database.h"
#include "store/sql_util.h"
#include "store/startup_maintenance.h"
#include "store/statistics_queries.h"
#include "ui/calendar/calendar_widget.h"
#include "ui/statistics/statistics_panel.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>

using namespace tj;
using tj::bench::fail;

namespace {

constexpr int kDays = 10000;
constexpr int kTradesPerDay = 10;

double msSince(const QElapsedTimer &timer)
{
    return double(timer.nsecsElapsed()) / 1e6;
}

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? 0.0 : values[values.size() / 2];
}

// The floor for reading the statistics' trades: the same statement stepped through SQLite's C
// interface, every column read and nothing built. Returns the number of rows.
qint64 plainFetch(sqlite3 *handle, const QByteArray &sql)
{
    sqlite3_stmt *statement = nullptr;
    if (sqlite3_prepare_v2(handle, sql.constData(), int(sql.size()), &statement, nullptr) != SQLITE_OK)
        fail(QStringLiteral("plain fetch"));
    qint64 rows = 0;
    qint64 checksum = 0;
    while (sqlite3_step(statement) == SQLITE_ROW) {
        ++rows;
        checksum += sqlite3_column_int64(statement, 0) + sqlite3_column_int64(statement, 1) +
                    sqlite3_column_int(statement, 2) + sqlite3_column_int(statement, 3) +
                    qint64(sqlite3_column_double(statement, 4) + sqlite3_column_double(statement, 5));
        for (int column = 6; column < 8; ++column) {
            if (sqlite3_column_text(statement, column))
                checksum += sqlite3_column_bytes(statement, column);
        }
    }
    sqlite3_finalize(statement);
    if (checksum == 42) // keeps the reads from being optimised away
        std::printf(" ");
    return rows;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    QTemporaryDir temporary;
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : temporary.path() + "/journal";
    QElapsedTimer timer;
    timer.start();
    bench::fillJournal(folder, kDays, kTradesPerDay);
    QString error;
    JournalDatabase journal(journalFilePath(folder));
    if (!journal.open(&error))
        fail(error);
    std::printf("journal of %d days and %d trades built in %.0f ms\n", kDays, kDays * kTradesPerDay,
                msSince(timer));

    // Month calendar: the listed days of one month, the grouped count query, the layout, a paint.
    DayListFilter month;
    month.range = DisplayRange::Month;
    month.month = 6;
    month.year = 2015;
    QVector<Day> monthDays;
    DayRepository days(journal.connection());
    if (!days.listDays(month, &monthDays, &error))
        fail(error);
    CalendarWidget calendar;
    calendar.resize(560, 320);
    constexpr int kRounds = 50;
    double queryMs = 0;
    double layoutMs = 0;
    double paintMs = 0;
    for (int round = 0; round < kRounds; ++round) {
        CalendarInput input;
        input.currentMonth = month.month;
        input.currentYear = month.year;
        for (const Day &day : std::as_const(monthDays))
            input.days.append({day.date, day.sumTrades, day.idNoDays, day.idNoAccount});
        timer.restart();
        if (!tradeCountsOfMonth(journal.connection(), month.month, month.year, month.selectedAccounts,
                                &input.tradeCounts, &error))
            fail(error);
        queryMs += msSince(timer);
        calendar.setCalendar(input, DisplayRange::Month);
        timer.restart();
        const QList<CalendarPrimitive> primitives = calendar.primitives();
        layoutMs += msSince(timer);
        timer.restart();
        calendar.grab();
        paintMs += msSince(timer);
    }
    std::printf("month calendar (%lld listed days): count query %.3f ms, layout %.3f ms, widget paint %.3f ms"
                " (mean of %d)\n",
                qlonglong(monthDays.size()), queryMs / kRounds, layoutMs / kRounds, paintMs / kRounds,
                kRounds);

    // Statistics over all days as "Generate" runs them: the day list, one read of the trades, the
    // walk that builds the charts and the trader's figures (moving the progress bar at most every
    // few milliseconds), and the panel filled with both. Medians of a few rounds.
    constexpr int kStatisticsRounds = 7;
    DayListFilter all;
    all.range = DisplayRange::All;
    AccountNames names;
    if (!accountNames(journal.connection(), &names, &error))
        fail(error);
    StatisticsPanel panel;
    panel.resize(900, 700);
    panel.show();
    QList<double> listMs, readMs, plainMs, computeMs, withEventsMs, fillMs, showMs, totalMs;
    StatisticsResult result;
    QVector<Day> allDays;
    QList<Trade> trades;
    qint64 plainRows = 0;
    bench::Samples generateRuns;
    bench::Samples plainRuns;
    for (int round = 0; round < kStatisticsRounds; ++round) {
        timer.restart();
        if (!days.listDays(all, &allDays, &error))
            fail(error);
        listMs << msSince(timer);
        QList<qint64> ids;
        ids.reserve(allDays.size());
        for (const Day &day : std::as_const(allDays))
            ids.append(day.idNoDays);
        timer.restart();
        if (!statisticsTrades(journal.connection(), ids, &trades, &error))
            fail(error);
        readMs << msSince(timer);
        timer.restart();
        plainRows = plainFetch(sqliteHandle(journal.connection()), statisticsTradesStatement(ids, false));
        plainMs << msSince(timer);
        timer.restart();
        result = generateStats(allDays, trades, nullptr, names);
        computeMs << msSince(timer);
        timer.restart();
        result = generateStats(allDays, trades, panel.progressReporter(), names);
        withEventsMs << msSince(timer);
        timer.restart();
        panel.showStatistics(result);
        fillMs << msSince(timer);
        QCoreApplication::processEvents(); // lays out and paints what changed
        showMs << msSince(timer);
        totalMs << listMs.last() + readMs.last() + withEventsMs.last() + showMs.last();

        // "Generate" as the window runs it on the listed days: one read of their trades, the walk
        // with the progress bar, the panel filled and painted. Beside it, the plain fetch.
        timer.restart();
        StatisticsResult generated;
        if (!computeStatistics(journal.connection(), allDays, &generated, &error, panel.progressReporter()))
            fail(error);
        panel.showStatistics(generated);
        QCoreApplication::processEvents();
        generateRuns.add(msSince(timer));
        timer.restart();
        plainFetch(sqliteHandle(journal.connection()), statisticsTradesStatement(ids, false));
        plainRuns.add(msSince(timer));
    }
    timer.restart();
    panel.grab();
    const double panelPaintMs = msSince(timer);
    const auto figure = [](const QList<double> &ms) {
        return QStringLiteral("%1 ms (fastest %2)")
            .arg(median(ms), 0, 'f', 1)
            .arg(*std::min_element(ms.begin(), ms.end()), 0, 'f', 1)
            .toLocal8Bit();
    };
    const auto fastest = [](const QList<double> &ms) { return *std::min_element(ms.begin(), ms.end()); };
    std::printf("statistics over %lld days / %lld trades, median of %d rounds:\n", qlonglong(allDays.size()),
                qlonglong(trades.size()), kStatisticsRounds);
    std::printf("  day list %s\n", figure(listMs).constData());
    std::printf("  trade read %s; plain fetch of the same %lld rows %s; ratio %.2f (fastest %.2f)\n",
                figure(readMs).constData(), qlonglong(plainRows), figure(plainMs).constData(),
                median(readMs) / std::max(0.001, median(plainMs)),
                fastest(readMs) / std::max(0.001, fastest(plainMs)));
    std::printf("  walk building charts and figures %s; with the progress bar and event processing %s\n",
                figure(computeMs).constData(), figure(withEventsMs).constData());
    std::printf("  panel filled (charts, summary, tables) %s; with its layout and paint %s\n",
                figure(fillMs).constData(), figure(showMs).constData());
    std::printf("  whole \"Generate\" (list + read + walk with progress + panel painted) %s\n",
                figure(totalMs).constData());
    std::printf("  a full repaint of the panel %.1f ms\n", panelPaintMs);
    bench::printRatio(QStringLiteral("statistics Generate (read, walk, fill, paint), 100k trades"),
                      generateRuns, QStringLiteral("plain C-API fetch"), plainRuns, 1.5);
    std::printf("  %lld setups, %d/%d/%d by ticks; net %.2f, profit factor %.3f, max drawdown %.2f\n",
                qlonglong(result.bars.size()), result.wins, result.losses, result.breakEvens,
                fromCents(result.figures.trades.net()), result.figures.trades.profitFactor(),
                fromCents(result.figures.days.maxDrawdown.amount));
    return 0;
}
