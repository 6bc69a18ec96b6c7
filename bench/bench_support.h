// What the benchmarks share: a seeded journal of any size, running a program with its times and
// memory, the figures of repeated runs, and the line each measure prints for scripts/bench.
#pragma once

#include "core/import_parsing.h"
#include "store/journal_database.h"
#include "store/sql_util.h"
#include "store/startup_maintenance.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QSqlQuery>
#include <QString>
#include <QStringList>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace tj::bench {

[[noreturn]] inline void fail(const QString &what)
{
    std::fprintf(stderr, "bench: %s\n", qPrintable(what));
    std::exit(1);
}

// Times of repeated runs of one measure, in milliseconds.
class Samples
{
public:
    void add(double ms) { m_ms.append(ms); }
    double min() const { return m_ms.isEmpty() ? 0.0 : *std::min_element(m_ms.begin(), m_ms.end()); }
    double median() const
    {
        QList<double> sorted = m_ms;
        std::sort(sorted.begin(), sorted.end());
        return sorted.isEmpty() ? 0.0 : sorted[sorted.size() / 2];
    }
    // "312.4 ms (median 320.1)"
    QString text() const
    {
        return QStringLiteral("%1 ms (median %2)").arg(min(), 0, 'f', 1).arg(median(), 0, 'f', 1);
    }

private:
    QList<double> m_ms;
};

// One row of the table scripts/bench prints: the measure, the program's figure, the reference's,
// their ratio, the target and whether it holds. Lines of this form are what the script collects.
// A measure without a target says "-" where it holds.
inline void printResult(const QString &measure, const QString &program, const QString &reference,
                        const QString &ratio, const QString &target, const QString &holds)
{
    std::printf("RESULT|%s|%s|%s|%s|%s|%s\n", qPrintable(measure), qPrintable(program), qPrintable(reference),
                qPrintable(ratio), qPrintable(target), qPrintable(holds));
    std::fflush(stdout);
}

inline void printResult(const QString &measure, const QString &program, const QString &reference,
                        const QString &ratio, const QString &target, bool holds)
{
    printResult(measure, program, reference, ratio, target,
                holds ? QStringLiteral("yes") : QStringLiteral("no"));
}

// A measure against its reference by the ratio of the fastest runs (the median ratio beside it).
inline void printRatio(const QString &measure, const Samples &program, const QString &referenceName,
                       const Samples &reference, double target)
{
    const double ratio = program.min() / std::max(1e-6, reference.min());
    const double medianRatio = program.median() / std::max(1e-6, reference.median());
    printResult(measure, program.text(), referenceName + u' ' + reference.text(),
                QStringLiteral("%1 (median %2)").arg(ratio, 0, 'f', 2).arg(medianRatio, 0, 'f', 2),
                QStringLiteral("<= %1").arg(target, 0, 'f', 2), ratio <= target);
}

struct Run
{
    double wallMs = -1;
    double cpuMs = 0;
    long peakKilobytes = 0;
};

// Runs a program to its end; its wall and processor time and its peak resident memory. Standard
// output goes to `output` (or nowhere), standard error nowhere. A failed run ends the benchmark.
inline Run runProgram(const QStringList &arguments, const QString &output = QStringLiteral("/dev/null"))
{
    std::vector<QByteArray> bytes;
    for (const QString &argument : arguments)
        bytes.push_back(argument.toLocal8Bit());
    std::vector<char *> argv;
    for (QByteArray &argument : bytes)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const QByteArray outputPath = output.toLocal8Bit();
    posix_spawn_file_actions_addopen(&actions, 1, outputPath.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    timespec start{};
    clock_gettime(CLOCK_MONOTONIC, &start);
    pid_t pid = 0;
    if (posix_spawn(&pid, argv.front(), &actions, nullptr, argv.data(), environ) != 0)
        fail(QStringLiteral("cannot start ") + arguments.first());
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    timespec end{};
    clock_gettime(CLOCK_MONOTONIC, &end);
    posix_spawn_file_actions_destroy(&actions);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        fail(QStringLiteral("a run failed: ") + arguments.join(u' '));
    Run run;
    run.wallMs = (end.tv_sec - start.tv_sec) * 1e3 + (end.tv_nsec - start.tv_nsec) / 1e6;
    run.cpuMs = usage.ru_utime.tv_sec * 1e3 + usage.ru_utime.tv_usec / 1e3 + usage.ru_stime.tv_sec * 1e3 +
                usage.ru_stime.tv_usec / 1e3;
    run.peakKilobytes = usage.ru_maxrss;
    return run;
}

// Has the system write what the set-up left waiting before anything is timed: written during the
// runs, it would weigh on whichever run the disk and its flusher happened to meet.
inline void settleDisk()
{
    ::sync();
}

// A journal of `days` trading days, two accounts taking turns on each weekday, with `tradesPerDay`
// trades each: several markets and setups written in different cases, tags on some days, every
// other trade with the entry and exit times an import keeps. The same arguments always give the
// same journal.
inline void fillJournal(const QString &folder, int days, int tradesPerDay)
{
    QString error;
    if (!JournalDatabase::createJournal(folder, &error))
        fail(error);
    JournalDatabase journal(journalFilePath(folder));
    if (!journal.open(&error))
        fail(error);
    QSqlDatabase db = journal.connection();
    QSqlQuery account(db);
    if (!account.exec(QStringLiteral("INSERT INTO Accounts (Description, isActive) VALUES ('Second', 1)")))
        fail(QStringLiteral("account"));
    const qint64 secondAccount = account.lastInsertId().toLongLong();

    static const char *const setups[] = {"Breakout", "breakout ", "Pullback", "Fade",
                                         "",         "Range",     "FADE",     "Trend"};
    static const char *const markets[] = {"ES", "NQ", "CL", "ES", "MNQ"};
    sqlite3 *handle = sqliteHandle(db);
    sqlite3_exec(handle, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt *day = nullptr;
    sqlite3_prepare_v2(handle,
                       "INSERT INTO Days (DayNo, MonthNo, YearNo, Date, Tags, Description, SumTrades,"
                       " IdNoAccount) VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
                       -1, &day, nullptr);
    sqlite3_stmt *trade = nullptr;
    sqlite3_prepare_v2(
        handle,
        "INSERT INTO Trades (IdNoDays, ContScalp, ContRunner, TicksScalp, TicksRunner,"
        " SumFees, SumScalp, SumRunner, SumTotal, LongOrShort, Description, Market, TradeSetup)"
        " VALUES (?, 2, 1, ?, ?, 13.5, ?, ?, ?, ?, ?, ?, ?)",
        -1, &trade, nullptr);
    sqlite3_exec(handle,
                 "CREATE TABLE IF NOT EXISTS TradeTimes (IdNoTrade INTEGER PRIMARY KEY, EntryTime TEXT,"
                 " ExitTime TEXT)",
                 nullptr, nullptr, nullptr);
    sqlite3_stmt *times = nullptr;
    sqlite3_prepare_v2(handle, "INSERT INTO TradeTimes (IdNoTrade, EntryTime, ExitTime) VALUES (?, ?, ?)", -1,
                       &times, nullptr);
    // Two accounts trade each date, so 10,000 days cover 5,000 dates (about 20 years).
    QDate date(2006, 1, 2);
    for (int i = 0; i < days; ++i) {
        if (i % 2 == 0) {
            date = date.addDays(1);
            while (date.dayOfWeek() > 5)
                date = date.addDays(1);
        }
        double sum = 0.0;
        std::vector<std::pair<int, double>> results;
        for (int t = 0; t < tradesPerDay; ++t) {
            const int ticks = (i * 7 + t * 13) % 17 - 8;
            const double total = ticks * 3 * 12.5 - 13.5;
            results.emplace_back(ticks, total);
            sum += total;
        }
        const QByteArray dateText = date.toString(Qt::ISODate).toUtf8();
        const QByteArray description = QStringLiteral("Trading day %1").arg(i).toUtf8();
        sqlite3_bind_int(day, 1, date.day());
        sqlite3_bind_int(day, 2, date.month());
        sqlite3_bind_int(day, 3, date.year());
        sqlite3_bind_text(day, 4, dateText.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(day, 5, i % 3 == 0 ? "Good" : (i % 5 == 0 ? "A+,Patient" : ""), -1, SQLITE_STATIC);
        sqlite3_bind_text(day, 6, description.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_double(day, 7, sum);
        sqlite3_bind_int64(day, 8, i % 2 == 0 ? 0 : secondAccount);
        if (sqlite3_step(day) != SQLITE_DONE)
            fail(QStringLiteral("day"));
        sqlite3_reset(day);
        const qint64 idNoDays = sqlite3_last_insert_rowid(handle);
        for (int t = 0; t < tradesPerDay; ++t) {
            const auto [ticks, total] = results[t];
            sqlite3_bind_int64(trade, 1, idNoDays);
            sqlite3_bind_int(trade, 2, ticks * 2);
            sqlite3_bind_int(trade, 3, ticks);
            sqlite3_bind_double(trade, 4, ticks * 2 * 12.5);
            sqlite3_bind_double(trade, 5, ticks * 12.5);
            sqlite3_bind_double(trade, 6, total);
            sqlite3_bind_int(trade, 7, (i + t) % 3 != 0);
            sqlite3_bind_text(trade, 8, t % 4 == 0 ? "Scaled out, runner stopped" : "Clean", -1,
                              SQLITE_STATIC);
            sqlite3_bind_text(trade, 9, markets[(i + t) % 5], -1, SQLITE_STATIC);
            sqlite3_bind_text(trade, 10, setups[(i + t) % 8], -1, SQLITE_STATIC);
            if (sqlite3_step(trade) != SQLITE_DONE)
                fail(QStringLiteral("trade"));
            sqlite3_reset(trade);
            if (t % 2 == 0)
                continue;
            // Every other trade was imported, with the times of its entry and exit.
            const QDateTime entry = wallClockTime(date, QTime(9, 30).addSecs(t * 600 + i % 600));
            const QByteArray entryText = wallClockText(entry).toUtf8();
            const QByteArray exitText = wallClockText(entry.addSecs(60 + t * 37)).toUtf8();
            sqlite3_bind_int64(times, 1, sqlite3_last_insert_rowid(handle));
            sqlite3_bind_text(times, 2, entryText.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(times, 3, exitText.constData(), -1, SQLITE_TRANSIENT);
            if (sqlite3_step(times) != SQLITE_DONE)
                fail(QStringLiteral("trade times"));
            sqlite3_reset(times);
        }
    }
    sqlite3_finalize(day);
    sqlite3_finalize(trade);
    sqlite3_finalize(times);
    sqlite3_exec(handle, "COMMIT", nullptr, nullptr, nullptr);
    // The indexes every journal gets at start-up.
    if (!StartupMaintenance(db).initializeIndexes(&error))
        fail(error);
    settleDisk();
}

} // namespace tj::bench
