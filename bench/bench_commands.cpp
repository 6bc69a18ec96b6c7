// Times the headless report and trade export on seeded journals of 10,000, 100,000 and 300,000
// trades (ten a day), each beside the sqlite3 shell doing the same work in SQL, the two taking
// turns: `--report --all --format json` beside a statement computing the net, the profit factor
// and the per-date totals; `--export-trades --all` beside `sqlite3 -csv` of the same join in the
// same order. Prints the ratios at 100,000 trades, the export's peak memory at every size and
// the cost per trade at each size, as RESULT lines for scripts/bench and as text.
//
//   bench_commands [PAIRS]   PAIRS runs of each kind (default 5, at least 3)
#include "bench_support.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>

using namespace tj;
using namespace tj::bench;

namespace {

// The condition shared by both reference statements: only days whose account is active.
const char *const kActiveDays = "d.IdNoAccount IN (SELECT IdNoAccount FROM Accounts WHERE isActive = 1)";

// Two statements passed as one shell argument. The first gives the net sum and the profit factor:
// gross wins divided by the negated sum of losses. For trades +30, +20 and -25 that is net 25 and
// factor 50 / 25 = 2. With no losing trade the divisor is 0 and SQLite yields NULL. The second
// gives, per date, the count of days and the sum of their SumTrades, ordered by date.
QString reportSql()
{
    // QString::arg replaces every %1, so both statements get the same condition.
    return QStringLiteral("SELECT SUM(t.SumTotal),"
                          " SUM(CASE WHEN t.SumTotal > 0 THEN t.SumTotal ELSE 0 END)"
                          " / -SUM(CASE WHEN t.SumTotal < 0 THEN t.SumTotal ELSE 0 END)"
                          " FROM Days d JOIN Trades t ON t.IdNoDays = d.IdNoDays WHERE %1;"
                          " SELECT d.Date, COUNT(*), SUM(d.SumTrades) FROM Days d WHERE %1 GROUP BY d.Date "
                          "ORDER BY d.Date;")
        .arg(QLatin1String(kActiveDays));
}

// Orders by date, account, tags and trade id, so the shell's CSV comes out in the order stated for
// the program's export.
QString exportSql()
{
    return QStringLiteral("SELECT d.Date, a.Description AS Account, d.Tags AS DayTags,"
                          " d.Description AS DayDescription, t.* FROM Days d"
                          " JOIN Trades t ON t.IdNoDays = d.IdNoDays"
                          " LEFT JOIN Accounts a ON a.IdNoAccount = d.IdNoAccount WHERE %1"
                          " ORDER BY d.Date, d.IdNoAccount, d.Tags, t.IdNoTrade")
        .arg(QLatin1String(kActiveDays));
}

// One journal size's wall times for the four kinds of run. exportPeakKb holds the largest export
// peak among the kept runs.
struct SizeFigures
{
    int trades = 0;
    Samples report, reportReference, exportRun, exportReference;
    long exportPeakKb = 0;
};

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // A count below 3, or an argument atoi cannot read (which gives 0), is raised to 3.
    const int pairs = std::max(3, argc > 1 ? std::atoi(argv[1]) : 5);
    // findExecutable searches PATH. Without a sqlite3 shell there is no reference, so the
    // benchmark stops.
    const QString sqlite = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
    if (sqlite.isEmpty())
        fail(QStringLiteral("sqlite3 not found"));
    // TJ_EXECUTABLE is a compile-time macro naming the program under test.
    const QString program = QStringLiteral(TJ_EXECUTABLE);
    QTemporaryDir dir;
    const QString csv = dir.filePath(QStringLiteral("export.csv"));
    const QString referenceCsv = dir.filePath(QStringLiteral("reference.csv"));

    QList<SizeFigures> sizes;
    for (const int trades : {10000, 100000, 300000}) {
        SizeFigures figures;
        figures.trades = trades;
        const QString folder = dir.filePath(QStringLiteral("journal-%1").arg(trades));
        // Ten trades a day, so the three sizes hold 1,000, 10,000 and 30,000 days.
        fillJournal(folder, trades / 10, 10);
        const QString database = journalFilePath(folder);
        // A first run of each warms the file cache; then the kinds take turns.
        for (int run = 0; run <= pairs; ++run) {
            const Run report =
                runProgram({program, QStringLiteral("--journal"), folder, QStringLiteral("--report"),
                            QStringLiteral("--all"), QStringLiteral("--format"), QStringLiteral("json")});
            const Run reportReference =
                runProgram({sqlite, QStringLiteral("-readonly"), database, reportSql()});
            const Run exported =
                runProgram({program, QStringLiteral("--journal"), folder, QStringLiteral("--export-trades"),
                            csv, QStringLiteral("--all")});
            const Run exportReference =
                runProgram({sqlite, QStringLiteral("-readonly"), QStringLiteral("-csv"),
                            QStringLiteral("-header"), database, exportSql()},
                           referenceCsv);
            if (run == 0)
                continue;
            figures.report.add(report.wallMs);
            figures.reportReference.add(reportReference.wallMs);
            figures.exportRun.add(exported.wallMs);
            figures.exportReference.add(exportReference.wallMs);
            figures.exportPeakKb = std::max(figures.exportPeakKb, exported.peakKilobytes);
        }
        std::printf("%d trades: report %s, sqlite3 %s; export %s, sqlite3 -csv %s (%lld KB), peak %.1f MB\n",
                    trades, qPrintable(figures.report.text()), qPrintable(figures.reportReference.text()),
                    qPrintable(figures.exportRun.text()), qPrintable(figures.exportReference.text()),
                    qlonglong(QFileInfo(csv).size() / 1024), figures.exportPeakKb / 1024.0);
        sizes.append(figures);
        // Each journal is removed once measured, before the next, larger one is built.
        QDir(folder).removeRecursively();
    }

    // Given the order of the size loop, index 1 is the 100,000-trade journal.
    const SizeFigures &main = sizes.at(1);
    printRatio(QStringLiteral("--report --all --format json, 100k trades"), main.report,
               QStringLiteral("sqlite3 shell"), main.reportReference, 1.5);
    printRatio(QStringLiteral("--export-trades --all, 100k trades"), main.exportRun,
               QStringLiteral("sqlite3 -csv"), main.exportReference, 1.5);
    for (const SizeFigures &size : std::as_const(sizes)) {
        const double peakMb = size.exportPeakKb / 1024.0;
        printResult(QStringLiteral("export peak memory, %1k trades").arg(size.trades / 1000),
                    QStringLiteral("%1 MB").arg(peakMb, 0, 'f', 1), QStringLiteral("-"), QStringLiteral("-"),
                    QStringLiteral("<= 64 MB"), peakMb <= 64.0);
    }
    // The fastest run in ms × 1000 / trades gives microseconds per trade; 250 ms at 100,000 trades
    // is 2.5 µs.
    const auto perTrade = [](const Samples &samples, int trades) { return samples.min() * 1000.0 / trades; };
    // The pointer-to-members pick which Samples to read. The check passes when the cost per trade
    // at 300,000 is at most 1.2 times that at 10,000; 2.0 µs against 2.3 µs gives 1.15.
    const auto growth = [&](const QString &name, Samples SizeFigures::*program,
                            Samples SizeFigures::*reference) {
        QStringList programCosts;
        QStringList referenceCosts;
        for (const SizeFigures &size : std::as_const(sizes)) {
            programCosts.append(QString::number(perTrade(size.*program, size.trades), 'f', 2));
            referenceCosts.append(QString::number(perTrade(size.*reference, size.trades), 'f', 2));
        }
        const double grown = perTrade(sizes.last().*program, sizes.last().trades) /
                             perTrade(sizes.first().*program, sizes.first().trades);
        printResult(name + QStringLiteral(" growth, us/trade at 10k/100k/300k"), programCosts.join(u'/'),
                    referenceCosts.join(u'/'), QStringLiteral("300k/10k %1").arg(grown, 0, 'f', 2),
                    QStringLiteral("<= 1.20"), grown <= 1.2);
    };
    growth(QStringLiteral("report"), &SizeFigures::report, &SizeFigures::reportReference);
    growth(QStringLiteral("export"), &SizeFigures::exportRun, &SizeFigures::exportReference);
    return 0;
}
