// Times a NinjaTrader 8 import of a generated 100,000-row export into a fresh journal, a second
// import of the same file (every trade a duplicate, skipped), and the sqlite3 shell's plain .import
// of the same file for comparison.
#include "core/work_reporter.h"
#include "importers/trade_importers.h"
#include "store/journal_database.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>

#include <sys/resource.h>

using namespace tj;

namespace {

QString writeExport(const QString &path, int rows)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return file.errorString();
    QTextStream out(&file);
    out << "Trade number,Instrument,Account,Strategy,Market pos.,Qty,Entry price,Exit price,Entry time,Exit "
           "time,"
           "Entry name,Exit name,Profit,Cum. net profit,Commission,MAE,MFE,ETD,Bars,\r\n";
    const char *const instruments[] = {"NQ 03-25", "ES 03-25", "CL 04-25", "MYM 03-25"};
    const QDate first(2023, 1, 2);
    for (int i = 0; i < rows; ++i) {
        const QDate date = first.addDays(i / 250); // 250 trades a day, 400 days
        const QString stamp = date.toString("M/d/yyyy") + " 9:31:05 AM";
        const bool isLong = i % 2 == 0;
        out << i + 1 << ',' << instruments[i % 4] << ",Sim101,," << (isLong ? "Long" : "Short") << ",1,"
            << "21500.25,21510.75," << stamp << ',' << stamp << ",Entry,Exit,"
            << (isLong ? "$210.00" : "($210.00)") << ",$0.00,$4.12,$25.00,$250.00,$40.00,3,\r\n";
    }
    return QString();
}

// One import of the file into the journal in `folder` (created when missing); the seconds it took.
// Seconds of processor time this process (or, with RUSAGE_CHILDREN, its finished children) has used.
double cpuSeconds(int who)
{
    rusage usage{};
    getrusage(who, &usage);
    const auto seconds = [](const timeval &t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

struct Timing
{
    double wall = 1e9;
    double cpu = 1e9;
    void keepBest(double w, double c)
    {
        wall = std::min(wall, w);
        cpu = std::min(cpu, c);
    }
    QString text() const
    {
        return QString::number(wall, 'f', 3) + QStringLiteral(" s (processor ") +
               QString::number(cpu, 'f', 3) + QStringLiteral(" s)");
    }
};

Timing timeImport(const QString &folder, const QString &csv, QTextStream &out, ImportCounts *counts)
{
    QString error;
    if (!QFileInfo::exists(journalFilePath(folder)) && !JournalDatabase::createJournal(folder, &error)) {
        out << error << '\n';
        return {-1, -1};
    }
    JournalDatabase database(journalFilePath(folder));
    if (!database.open(&error)) {
        out << error << '\n';
        return {-1, -1};
    }
    SilentReporter reporter(true); // Yes: skip the trades already filed
    QElapsedTimer timer;
    timer.start();
    const double cpuBefore = cpuSeconds(RUSAGE_SELF);
    const ImportResult result = importNT8(database, {"0"}, csv, "MM/DD/YYYY", reporter);
    const Timing timing{timer.nsecsElapsed() / 1e9, cpuSeconds(RUSAGE_SELF) - cpuBefore};
    if (!result.completed()) {
        out << "import did not complete: " << result.error << '\n';
        return {-1, -1};
    }
    *counts = result.counts;
    return timing;
}

Timing timeSqliteImport(const QString &sqlite, const QString &database, const QString &csv)
{
    QFile::remove(database);
    QProcess process;
    QElapsedTimer timer;
    timer.start();
    const double cpuBefore = cpuSeconds(RUSAGE_CHILDREN);
    process.start(sqlite, {database, ".mode csv", ".import " + csv + " nt8"});
    process.waitForFinished(-1);
    const Timing timing{timer.nsecsElapsed() / 1e9, cpuSeconds(RUSAGE_CHILDREN) - cpuBefore};
    return process.exitCode() == 0 ? timing : Timing{-1, -1};
}

} // namespace

// Each figure is the best of three runs (wall clock and processor time apart), the two kinds taking turns, so
// that a busy machine weighs on both alike.
int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    const int rows = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 100000;
    constexpr int kRuns = 3;

    QTemporaryDir dir;
    const QString csv = dir.filePath("nt8.csv");
    if (const QString error = writeExport(csv, rows); !error.isEmpty()) {
        out << "cannot write " << csv << ": " << error << '\n';
        return 1;
    }
    const QString sqlite = QStandardPaths::findExecutable("sqlite3");
    Timing best;
    Timing bestAgain;
    Timing bestPlain;
    ImportCounts first;
    ImportCounts again;
    for (int run = 0; run < kRuns; ++run) {
        const QString folder = dir.filePath(QStringLiteral("journal%1").arg(run));
        const Timing once = timeImport(folder, csv, out, &first);
        const Timing twice = timeImport(folder, csv, out, &again);
        if (once.wall < 0 || twice.wall < 0)
            return 1;
        best.keepBest(once.wall, once.cpu);
        bestAgain.keepBest(twice.wall, twice.cpu);
        if (!sqlite.isEmpty()) {
            const Timing plain = timeSqliteImport(sqlite, dir.filePath("plain.db"), csv);
            if (plain.wall < 0) {
                out << "sqlite3 .import failed\n";
                return 1;
            }
            bestPlain.keepBest(plain.wall, plain.cpu);
        }
    }
    out << "NinjaTrader 8 import of " << rows << " rows: " << best.text() << "\n  " << first.text() << '\n';
    out << "The same file again: " << bestAgain.text() << "\n  " << again.text() << '\n';
    if (sqlite.isEmpty()) {
        out << "sqlite3 .import: sqlite3 not found\n";
        return 0;
    }
    out << "sqlite3 .import of the same file: " << bestPlain.text() << '\n';
    out << "Ratio: " << QString::number(best.wall / bestPlain.wall, 'f', 2) << "x (processor "
        << QString::number(best.cpu / bestPlain.cpu, 'f', 2) << "x)\n";
    return 0;
}
