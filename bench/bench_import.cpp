// Times the real command-line import (tolvane-journal --import nt8) of generated NinjaTrader 8 Trades
// grids of 10,000, 100,000 and 300,000 rows (quoted money with thousands grouping, several markets)
// beside the sqlite3 shell's .import of the same CSV into a bare table, in the same run, and prints
// per size the ratio of the two, the microseconds per row and the import's peak memory. Each figure
// is the best of three runs (or of --runs N), the two kinds taking turns so that a busy machine
// weighs on both alike. Sizes may be given as arguments instead.
#include "bench_support.h"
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

using namespace tj;
using tj::bench::Run;
using tj::bench::runProgram;

namespace {

// One instrument the generated trades cycle through: every trade in it enters at `price`, moves in
// steps of `tick`, is worth `pointValue` per point and contract, and pays `commission` per
// contract. For NQ, 10 ticks on 2 contracts is 10 * 0.25 * 20 * 2 = 100 of profit.
struct Market
{
    const char *instrument;
    double price;
    double tick;
    double pointValue;
    double commission;
};

// writeExport picks a market by i % 5, so this table must keep five entries or that modulo must
// change with it.
const Market kMarkets[] = {{"NQ 03-25", 21500.25, 0.25, 20.0, 4.12},
                           {"ES 03-25", 6010.25, 0.25, 50.0, 4.12},
                           {"CL 04-25", 75.30, 0.01, 1000.0, 4.50},
                           {"YM 03-25", 39500.0, 1.0, 5.0, 4.12},
                           {"MNQ 03-25", 21400.0, 0.25, 2.0, 1.04}};

// "$1,250.00" or "($1,250.00)", as NinjaTrader 8 writes money.
QString money(double amount)
{
    // The US English locale groups thousands, so 1250 gives "1,250.00"; the sign is dropped here
    // and shown by the parentheses instead.
    const QString digits =
        QLocale(QLocale::English, QLocale::UnitedStates).toString(std::abs(amount), 'f', 2);
    // The quotes keep the grouping comma from splitting the CSV field.
    return amount < 0 ? QStringLiteral("\"($%1)\"").arg(digits) : QStringLiteral("\"$%1\"").arg(digits);
}

// Writes a header and `rows` rows, each derived only from its index, so the same size always gives
// the same file. It returns false only when the file cannot be opened.
bool writeExport(const QString &path, int rows)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QTextStream out(&file);
    // The header and every row end in a comma before CRLF, an empty last column; rows must keep
    // the header's count of fields.
    out << "Trade number,Instrument,Account,Strategy,Market pos.,Qty,Entry price,Exit price,Entry time,Exit "
           "time,"
           "Entry name,Exit name,Profit,Cum. net profit,Commission,MAE,MFE,ETD,Bars,\r\n";
    const QDate first(2023, 1, 2);
    double cumulated = 0.0;
    for (int i = 0; i < rows; ++i) {
        const Market &market = kMarkets[i % 5];
        // Day offset i / 250 plus two days for every five full days skips weekends: i = 1250 gives
        // 5 + 2 = 7, Monday 2 January to Monday 9 January.
        const QDate date = first.addDays(i / 250 + (i / 250) / 5 * 2); // 250 trades a weekday
        // Every third trade, from the first, is short.
        const bool isLong = i % 3 != 0;
        const int quantity = 1 + i % 4;
        // (i * 7) % 41 runs 0 to 40, so ticks range from -20 to 20; i = 3 gives 21 - 20 = 1.
        const int ticks = (i * 7) % 41 - 20;
        // The exit moves against a short, so the exit price agrees with the sign of the profit
        // whichever the direction.
        const double exit = market.price + ticks * market.tick * (isLong ? 1 : -1);
        const double profit = ticks * market.tick * market.pointValue * quantity;
        cumulated += profit;
        // Two minutes apart from 1:00, all in the morning: index 249 gives minute 498, that is
        // 9:18; entry at :05 seconds, exit at :45.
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

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    // --runs never goes below three; a non-numeric count reads as 0 and so gives three.
    int runs = 3;
    QList<int> sizes;
    for (int i = 1; i < argc; ++i) {
        const QString argument = QString::fromLocal8Bit(argv[i]);
        if (argument == QLatin1String("--runs") && i + 1 < argc)
            runs = std::max(3, QString::fromLocal8Bit(argv[++i]).toInt());
        else
            sizes.append(argument.toInt());
    }
    if (sizes.isEmpty())
        sizes = {10000, 100000, 300000};
    // sqlite3 must be on the path; without it the benchmark has no reference and ends.
    const QString sqlite = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
    if (sqlite.isEmpty()) {
        out << "sqlite3 not found\n";
        return 1;
    }
    QTemporaryDir dir;
    // The samples of both kinds for one size; peakKb keeps the highest peak of all runs, not the
    // best.
    struct SizeFigures
    {
        int rows = 0;
        bench::Samples import, sqlite;
        long peakKb = 0;
    };
    QList<SizeFigures> figures;
    out << "rows     import s  sqlite3 s  ratio  us/row  peak MB\n";
    for (const int rows : sizes) {
        const QString csv = dir.filePath(QStringLiteral("nt8-%1.csv").arg(rows));
        if (!writeExport(csv, rows)) {
            out << "cannot write " << csv << '\n';
            return 1;
        }
        // Flushes the freshly written CSV now, so no timed run pays for it.
        bench::settleDisk();
        SizeFigures size;
        size.rows = rows;
        for (int run = 0; run < runs; ++run) {
            // A new journal for each run, so no import meets the rows of an earlier one.
            const QString folder = dir.filePath(QStringLiteral("journal-%1-%2").arg(rows).arg(run));
            QString error;
            if (!JournalDatabase::createJournal(folder, &error)) {
                out << error << '\n';
                return 1;
            }
            // The date format is named explicitly to match the M/d/yyyy stamps written above;
            // runProgram ends the benchmark if the import exits with failure.
            const Run imported =
                runProgram({QStringLiteral(TJ_EXECUTABLE), QStringLiteral("--journal"), folder,
                            QStringLiteral("--import"), QStringLiteral("nt8"), csv,
                            QStringLiteral("--nt8-date-format"), QStringLiteral("MM/DD/YYYY")});
            const QString bare = dir.filePath(QStringLiteral("bare-%1-%2.db").arg(rows).arg(run));
            // A new database each run; with no table yet, sqlite3's .import makes one from the
            // header line.
            const Run plain = runProgram({sqlite, bare, QStringLiteral(".mode csv"),
                                          QStringLiteral(".import ") + csv + QStringLiteral(" trades")});
            // The import and sqlite3 run back to back within each round, so each round's
            // conditions weigh on both.
            size.import.add(imported.wallMs);
            size.sqlite.add(plain.wallMs);
            size.peakKb = std::max(size.peakKb, imported.peakKilobytes);
            QDir(folder).removeRecursively();
            QFile::remove(bare);
        }
        // Seconds are the best run's milliseconds over 1000, and microseconds per row are
        // milliseconds / rows * 1000: 300,000 rows in 4,500 ms print 4.500 s and 15.00 us/row.
        out << QStringLiteral("%1 %2 %3 %4 %5 %6\n")
                   .arg(rows, -8)
                   .arg(size.import.min() / 1000, 8, 'f', 3)
                   .arg(size.sqlite.min() / 1000, 10, 'f', 3)
                   .arg(size.import.min() / size.sqlite.min(), 6, 'f', 2)
                   .arg(size.import.min() / rows * 1e3, 7, 'f', 2)
                   .arg(size.peakKb / 1024.0, 8, 'f', 1);
        out.flush();
        figures.append(size);
    }
    // Only sizes of at least 100,000 rows get RESULT lines, against targets of 1.5 times sqlite3
    // and 64 MB.
    for (const SizeFigures &size : std::as_const(figures)) {
        if (size.rows < 100000)
            continue;
        bench::printRatio(QStringLiteral("--import nt8, %1k rows").arg(size.rows / 1000), size.import,
                          QStringLiteral("sqlite3 .import"), size.sqlite, 1.5);
        bench::printResult(QStringLiteral("--import nt8 peak memory, %1k rows").arg(size.rows / 1000),
                           QStringLiteral("%1 MB").arg(size.peakKb / 1024.0, 0, 'f', 1), QStringLiteral("-"),
                           QStringLiteral("-"), QStringLiteral("<= 64 MB"), size.peakKb <= 64 * 1024);
    }
    // Growth needs at least two sizes; the label names the default sizes, but the figures follow
    // the sizes in the order they were given.
    if (figures.size() > 1) {
        QStringList costs;
        QStringList referenceCosts;
        for (const SizeFigures &size : std::as_const(figures)) {
            costs.append(QString::number(size.import.min() * 1e3 / size.rows, 'f', 2));
            referenceCosts.append(QString::number(size.sqlite.min() * 1e3 / size.rows, 'f', 2));
        }
        // The last size's cost per row over the first's, in argument order: 15 us/row at 10k and
        // 18 at 300k give 1.20, which still holds.
        const double grown = (figures.last().import.min() / figures.last().rows) /
                             (figures.first().import.min() / figures.first().rows);
        bench::printResult(QStringLiteral("import growth, us/row at 10k/100k/300k"), costs.join(u'/'),
                           referenceCosts.join(u'/'), QStringLiteral("last/first %1").arg(grown, 0, 'f', 2),
                           QStringLiteral("<= 1.20"), grown <= 1.2);
    }
    return 0;
}
