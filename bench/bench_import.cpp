// Times a NinjaTrader 8 import of a generated 100,000-row export into a fresh journal, and the
// sqlite3 shell's plain .import of the same file for comparison.
#include "core/work_reporter.h"
#include "importers/trade_importers.h"
#include "store/journal_database.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextStream>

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

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    const int rows = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 100000;

    QTemporaryDir dir;
    const QString csv = dir.filePath("nt8.csv");
    if (const QString error = writeExport(csv, rows); !error.isEmpty()) {
        out << "cannot write " << csv << ": " << error << '\n';
        return 1;
    }
    QString error;
    if (!JournalDatabase::createJournal(dir.path(), &error)) {
        out << error << '\n';
        return 1;
    }
    double importSeconds = 0;
    {
        JournalDatabase database(QDir(dir.path()).filePath(kJournalFileName));
        if (!database.open(&error)) {
            out << error << '\n';
            return 1;
        }
        SilentReporter reporter(true);
        QElapsedTimer timer;
        timer.start();
        const ImportResult result = importNT8(database, {"0"}, csv, "MM/DD/YYYY", reporter);
        importSeconds = timer.nsecsElapsed() / 1e9;
        if (!result.completed()) {
            out << "import did not complete: " << result.error << '\n';
            return 1;
        }
        out << "NinjaTrader 8 import: " << result.tradesImported << " rows in "
            << QString::number(importSeconds, 'f', 3) << " s\n";
    }

    const QString sqlite = QStandardPaths::findExecutable("sqlite3");
    if (sqlite.isEmpty()) {
        out << "sqlite3 .import: sqlite3 not found\n";
        return 0;
    }
    QProcess process;
    QElapsedTimer timer;
    timer.start();
    process.start(sqlite, {dir.filePath("plain.db"), ".mode csv", ".import " + csv + " nt8"});
    process.waitForFinished(-1);
    const double plainSeconds = timer.nsecsElapsed() / 1e9;
    out << "sqlite3 .import of the same file: " << QString::number(plainSeconds, 'f', 3) << " s"
        << (process.exitCode() == 0 ? "" : " (failed: " + process.readAllStandardError() + ")") << '\n';
    return 0;
}
