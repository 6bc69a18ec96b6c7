// Times the month calendar (grouped count query plus layout) and a statistics run over a large
// journal: 10,000 days and 100,000 trades. Prints the figures; asserts nothing.
// With a folder argument the journal is built there and kept, for comparing with other clients.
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

namespace {

constexpr int kDays = 10000;
constexpr int kTradesPerDay = 10;

[[noreturn]] void fail(const QString &what)
{
    std::fprintf(stderr, "bench_calendar_stats: %s\n", qPrintable(what));
    std::exit(1);
}

double msSince(const QElapsedTimer &timer)
{
    return double(timer.nsecsElapsed()) / 1e6;
}

void fillJournal(QSqlDatabase db)
{
    static const char *const setups[] = {"Breakout", "breakout ", "Pullback", "Fade",
                                         "",         "Range",     "FADE",     "Trend"};
    QSqlQuery account(db);
    if (!account.exec(QStringLiteral("INSERT INTO Accounts (Description, isActive) VALUES ('Second', 1)")))
        fail(QStringLiteral("account"));
    const qint64 secondAccount = account.lastInsertId().toLongLong();

    db.transaction();
    QSqlQuery day(db);
    day.prepare(
        QStringLiteral("INSERT INTO Days (DayNo, MonthNo, YearNo, Date, Tags, SumTrades, IdNoAccount)"
                       " VALUES (:DayNo, :MonthNo, :YearNo, :Date, :Tags, :SumTrades, :IdNoAccount)"));
    QSqlQuery trade(db);
    trade.prepare(
        QStringLiteral("INSERT INTO Trades (IdNoDays, ContScalp, ContRunner, TicksScalp, TicksRunner,"
                       " SumFees, SumTotal, LongOrShort, Market, TradeSetup) VALUES (:IdNoDays, 2, 1,"
                       " :TicksScalp, :TicksRunner, 13.5, :SumTotal, 1, 'ES', :TradeSetup)"));
    // Two accounts trade each date, so 10,000 days cover 5,000 dates (about 20 years).
    QDate date(2006, 1, 2);
    for (int i = 0; i < kDays; ++i) {
        if (i % 2 == 0) {
            date = date.addDays(1);
            while (date.dayOfWeek() > 5)
                date = date.addDays(1);
        }
        double sum = 0.0;
        QList<std::pair<int, double>> trades;
        for (int t = 0; t < kTradesPerDay; ++t) {
            const int ticks = (i * 7 + t * 13) % 17 - 8;
            const double total = ticks * 3 * 12.5 - 13.5;
            trades.append({ticks, total});
            sum += total;
        }
        day.bindValue(QStringLiteral(":DayNo"), date.day());
        day.bindValue(QStringLiteral(":MonthNo"), date.month());
        day.bindValue(QStringLiteral(":YearNo"), date.year());
        day.bindValue(QStringLiteral(":Date"), date.toString(Qt::ISODate));
        day.bindValue(QStringLiteral(":Tags"), i % 3 == 0 ? QStringLiteral("Good") : QString());
        day.bindValue(QStringLiteral(":SumTrades"), sum);
        day.bindValue(QStringLiteral(":IdNoAccount"), i % 2 == 0 ? 0 : secondAccount);
        if (!day.exec())
            fail(QStringLiteral("day"));
        const qint64 idNoDays = day.lastInsertId().toLongLong();
        for (int t = 0; t < kTradesPerDay; ++t) {
            trade.bindValue(QStringLiteral(":IdNoDays"), idNoDays);
            trade.bindValue(QStringLiteral(":TicksScalp"), trades[t].first * 2);
            trade.bindValue(QStringLiteral(":TicksRunner"), trades[t].first);
            trade.bindValue(QStringLiteral(":SumTotal"), trades[t].second);
            trade.bindValue(QStringLiteral(":TradeSetup"), QString::fromLatin1(setups[(i + t) % 8]));
            if (!trade.exec())
                fail(QStringLiteral("trade"));
        }
    }
    db.commit();
    // The indexes every journal gets at start-up.
    QString error;
    if (!StartupMaintenance(db).initializeIndexes(&error))
        fail(error);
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
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : temporary.path();
    QString error;
    if (!QDir().mkpath(folder) || !JournalDatabase::createJournal(folder, &error))
        fail(error);
    JournalDatabase journal(journalFilePath(folder));
    if (!journal.open(&error))
        fail(error);
    QElapsedTimer timer;
    timer.start();
    fillJournal(journal.connection());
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
    std::printf("  %lld setups, %d/%d/%d by ticks; net %.2f, profit factor %.3f, max drawdown %.2f\n",
                qlonglong(result.bars.size()), result.wins, result.losses, result.breakEvens,
                fromCents(result.figures.trades.net()), result.figures.trades.profitFactor(),
                fromCents(result.figures.days.maxDrawdown.amount));
    return 0;
}
