// Times the month calendar (grouped count query plus layout) and a statistics run over a large
// journal: 10,000 days and 100,000 trades. Prints the figures; asserts nothing.
#include "core/calendar_layout.h"
#include "core/day_list_query.h"
#include "core/statistics.h"
#include "store/calendar_queries.h"
#include "store/day_repository.h"
#include "store/journal_database.h"
#include "store/startup_maintenance.h"
#include "store/statistics_queries.h"
#include "ui/calendar_widget.h"
#include "ui/statistics_panel.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QTemporaryDir>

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

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    QTemporaryDir dir;
    QString error;
    if (!dir.isValid() || !JournalDatabase::createJournal(dir.path(), &error))
        fail(error);
    JournalDatabase journal(QDir(dir.path()).filePath(kJournalFileName));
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

    // Statistics over all days: list, one trade read, the computation, the charts.
    DayListFilter all;
    all.range = DisplayRange::All;
    timer.restart();
    QVector<Day> allDays;
    if (!days.listDays(all, &allDays, &error))
        fail(error);
    const double listMs = msSince(timer);
    QList<qint64> ids;
    for (const Day &day : std::as_const(allDays))
        ids.append(day.idNoDays);
    timer.restart();
    QList<Trade> trades;
    if (!statisticsTrades(journal.connection(), ids, &trades, &error))
        fail(error);
    const double readMs = msSince(timer);
    timer.restart();
    StatisticsResult result = generateStats(allDays, trades);
    const double computeMs = msSince(timer);
    StatisticsPanel panel;
    panel.resize(500, 700);
    timer.restart();
    result = generateStats(allDays, trades, panel.progressReporter());
    const double withEventsMs = msSince(timer);
    timer.restart();
    panel.showStatistics(result);
    panel.grab();
    const double chartsMs = msSince(timer);
    std::printf(
        "statistics over %lld days / %lld trades: day list %.1f ms, trade read %.1f ms, computation %.1f ms"
        " (%.1f ms with progress and event processing per day), charts %.1f ms; %lld setups, %d/%d/%d\n",
        qlonglong(allDays.size()), qlonglong(trades.size()), listMs, readMs, computeMs, withEventsMs,
        chartsMs, qlonglong(result.bars.size()), result.wins, result.losses, result.breakEvens);
    return 0;
}
