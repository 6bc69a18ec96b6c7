// Times the real command-line import (tolvane-journal --import nt8) of generated NinjaTrader 8 Trades
// grids of 10,000, 100,000 and 300,000 rows (quoted money with thousands grouping, several markets)
// beside the sqlite3 shell's .import of the same CSV into a bare table, in the same run, and prints
// per size the ratio of the two, the microseconds per row and the import's peak memory. Each figure
// is the best of three runs, the two kinds taking turns so that a busy machine weighs on both alike.
// Sizes may be given as arguments instead.
#include "store/journal_database.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

extern char **environ;

using namespace tj;

namespace {

struct Market
{
    const char *instrument;
    double price;
    double tick;
    double pointValue;
    double commission;
};

const Market kMarkets[] = {{"NQ 03-25", 21500.25, 0.25, 20.0, 4.12},
                           {"ES 03-25", 6010.25, 0.25, 50.0, 4.12},
                           {"CL 04-25", 75.30, 0.01, 1000.0, 4.50},
                           {"YM 03-25", 39500.0, 1.0, 5.0, 4.12},
                           {"MNQ 03-25", 21400.0, 0.25, 2.0, 1.04}};

// "$1,250.00" or "($1,250.00)", as NinjaTrader 8 writes money.
QString money(double amount)
{
    const QString digits =
        QLocale(QLocale::English, QLocale::UnitedStates).toString(std::abs(amount), 'f', 2);
    return amount < 0 ? QStringLiteral("\"($%1)\"").arg(digits) : QStringLiteral("\"$%1\"").arg(digits);
}

bool writeExport(const QString &path, int rows)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QTextStream out(&file);
    out << "Trade number,Instrument,Account,Strategy,Market pos.,Qty,Entry price,Exit price,Entry time,Exit "
           "time,"
           "Entry name,Exit name,Profit,Cum. net profit,Commission,MAE,MFE,ETD,Bars,\r\n";
    const QDate first(2023, 1, 2);
    double cumulated = 0.0;
    for (int i = 0; i < rows; ++i) {
        const Market &market = kMarkets[i % 5];
        const QDate date = first.addDays(i / 250 + (i / 250) / 5 * 2); // 250 trades a weekday
        const bool isLong = i % 3 != 0;
        const int quantity = 1 + i % 4;
        const int ticks = (i * 7) % 41 - 20;
        const double exit = market.price + ticks * market.tick * (isLong ? 1 : -1);
        const double profit = ticks * market.tick * market.pointValue * quantity;
        cumulated += profit;
        const int minute = (i % 250) * 2;
        const QString entryTime =
            date.toString("M/d/yyyy") +
            QStringLiteral(" %1:%2:05 AM").arg(1 + minute / 60).arg(minute % 60, 2, 10, QChar(u'0'));
        const QString exitTime =
            date.toString("M/d/yyyy") +
            QStringLiteral(" %1:%2:45 AM").arg(1 + minute / 60).arg(minute % 60, 2, 10, QChar(u'0'));
        out << i + 1 << ',' << market.instrument << ",Sim101,," << (isLong ? "Long" : "Short") << ','
            << quantity << ',' << QString::number(market.price, 'f', 2) << ','
            << QString::number(exit, 'f', 2) << ',' << entryTime << ',' << exitTime << ",Entry,Exit,"
            << money(profit) << ',' << money(cumulated) << ',' << money(market.commission * quantity)
            << ",$0.00,$0.00,$0.00,3,\r\n";
    }
    return true;
}

struct Run
{
    double wall = -1;
    long peakKilobytes = 0;
};

// Runs the program and waits for it; its wall time and peak resident memory.
Run runProgram(const QStringList &arguments)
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
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    QElapsedTimer timer;
    timer.start();
    pid_t pid = 0;
    Run run;
    if (posix_spawn(&pid, argv.front(), &actions, nullptr, argv.data(), environ) != 0)
        return run;
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    posix_spawn_file_actions_destroy(&actions);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return run;
    run.wall = timer.nsecsElapsed() / 1e9;
    run.peakKilobytes = usage.ru_maxrss;
    return run;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QList<int> sizes{10000, 100000, 300000};
    if (argc > 1) {
        sizes.clear();
        for (int i = 1; i < argc; ++i)
            sizes.append(QString::fromLocal8Bit(argv[i]).toInt());
    }
    const QString sqlite = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
    if (sqlite.isEmpty()) {
        out << "sqlite3 not found\n";
        return 1;
    }
    constexpr int kRuns = 3;
    QTemporaryDir dir;
    out << "rows     import s  sqlite3 s  ratio  us/row  peak MB\n";
    for (const int rows : sizes) {
        const QString csv = dir.filePath(QStringLiteral("nt8-%1.csv").arg(rows));
        if (!writeExport(csv, rows)) {
            out << "cannot write " << csv << '\n';
            return 1;
        }
        double bestImport = 1e9;
        double bestSqlite = 1e9;
        long peak = 0;
        for (int run = 0; run < kRuns; ++run) {
            const QString folder = dir.filePath(QStringLiteral("journal-%1-%2").arg(rows).arg(run));
            QString error;
            if (!JournalDatabase::createJournal(folder, &error)) {
                out << error << '\n';
                return 1;
            }
            const Run imported =
                runProgram({QStringLiteral(TJ_EXECUTABLE), QStringLiteral("--journal"), folder,
                            QStringLiteral("--import"), QStringLiteral("nt8"), csv,
                            QStringLiteral("--nt8-date-format"), QStringLiteral("MM/DD/YYYY")});
            const QString bare = dir.filePath(QStringLiteral("bare-%1-%2.db").arg(rows).arg(run));
            const Run plain = runProgram({sqlite, bare, QStringLiteral(".mode csv"),
                                          QStringLiteral(".import ") + csv + QStringLiteral(" trades")});
            if (imported.wall < 0 || plain.wall < 0) {
                out << "a run failed at " << rows << " rows\n";
                return 1;
            }
            bestImport = std::min(bestImport, imported.wall);
            bestSqlite = std::min(bestSqlite, plain.wall);
            peak = std::max(peak, imported.peakKilobytes);
            QDir(folder).removeRecursively();
            QFile::remove(bare);
        }
        out << QStringLiteral("%1 %2 %3 %4 %5 %6\n")
                   .arg(rows, -8)
                   .arg(bestImport, 8, 'f', 3)
                   .arg(bestSqlite, 10, 'f', 3)
                   .arg(bestImport / bestSqlite, 6, 'f', 2)
                   .arg(bestImport / rows * 1e6, 7, 'f', 2)
                   .arg(peak / 1024.0, 8, 'f', 1);
        out.flush();
    }
    return 0;
}
