// Times the day list rebuild (the statement read and the model sorted) on a large journal: 10,000
// days and 100,000 trades, with the display range "All", beside a plain fetch of the same statement
// through SQLite's interface. TJ_NOTES_SIZE gives each day notes of that many bytes (the list
// never loads them).
#include "bench_support.h"
#include "core/day_list_query.h"
#include "store/day_repository.h"
#include "store/journal_database.h"
#include "store/startup_maintenance.h"
#include "ui/main/day_list_model.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTextStream>

using namespace tj;

// Builds its own journal of 10,000 days, each with ten trades. It then times 20 list rebuilds
// against 20 plain fetches of the same statement.
int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QTextStream out(stdout);
    QTemporaryDir dir;
    QString error;
    if (!JournalDatabase::createJournal(dir.path(), &error)) {
        out << error << '\n';
        return 1;
    }
    JournalDatabase journal(journalFilePath(dir.path()));
    if (!journal.open(&error)) {
        out << error << '\n';
        return 1;
    }
    QElapsedTimer timer;
    // The build time covers the inserts, the commit and the index creation.
    timer.start();
    {
        QSqlDatabase db = journal.connection();
        // 110,000 inserts in one transaction, committed once.
        db.transaction();
        QSqlQuery day(db);
        day.prepare(QStringLiteral(
            "INSERT INTO Days (Date, DayNo, MonthNo, YearNo, Description, SumTrades, IdNoAccount,"
            " Tags, Notes) VALUES (?, ?, ?, ?, ?, ?, 0, ?, ?)"));
        QSqlQuery trade(db);
        trade.prepare(
            QStringLiteral("INSERT INTO Trades (IdNoDays, ContScalp, ContRunner, TicksScalp, TicksRunner,"
                           " SumFees, SumTotal, LongOrShort, Market, TradeSetup) VALUES (?, 2, 1, 4, 8, 13.5,"
                           " ?, 1, 'ES', 'Breakout')"));
        // The notes are an RTF wrapper around N 'n' bytes. qEnvironmentVariableIntValue gives 0
        // when TJ_NOTES_SIZE is unset or not a number, which leaves just the wrapper.
        const QByteArray notes =
            "{\\rtf1\\ansi " + QByteArray(qEnvironmentVariableIntValue("TJ_NOTES_SIZE"), 'n') + "}";
        QDate date(1990, 1, 1);
        // Consecutive days from 1990-01-01, ending in 2017 after 10,000 days. Every day has the
        // same SumTrades and tags.
        for (int i = 0; i < 10000; ++i, date = date.addDays(1)) {
            day.addBindValue(date.toString(Qt::ISODate));
            day.addBindValue(date.day());
            day.addBindValue(date.month());
            day.addBindValue(date.year());
            day.addBindValue(QStringLiteral("Trading day %1").arg(i));
            day.addBindValue(100.0);
            day.addBindValue(QStringLiteral("A+,Patient"));
            day.addBindValue(notes);
            day.exec();
            // lastInsertId ties this day's ten trades to it.
            const qint64 id = day.lastInsertId().toLongLong();
            for (int t = 0; t < 10; ++t) {
                trade.addBindValue(id);
                trade.addBindValue(10.0);
                trade.exec();
            }
        }
        db.commit();
        // Indexes are built once the rows are committed.
        StartupMaintenance(db).initializeIndexes(&error);
    }
    out << "journal built in " << timer.elapsed() << " ms\n";

    DayListFilter filter;
    filter.range = DisplayRange::All;
    DayRepository days(journal.connection());
    DayListModel model;
    // The statement is built from the same filter listDays receives. Its text is UTF-8 encoded for
    // the C interface.
    const SqlStatement statement = dayListStatement(filter);
    const QByteArray sql = statement.text.toUtf8();
    // The raw handle of the same connection, so both readers work on the same open database.
    sqlite3 *handle = sqliteHandle(journal.connection());
    constexpr int runs = 20;
    bench::Samples rebuilds;
    bench::Samples plainFetches;
    // The rebuild and the plain fetch of the same statement take turns.
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer rebuild;
        rebuild.start();
        QVector<Day> list;
        if (!days.listDays(filter, &list, &error)) {
            out << error << '\n';
            return 1;
        }
        // The list is moved into the model, so the timed rebuild includes the model taking and
        // sorting it.
        model.setDays(std::move(list));
        rebuilds.add(rebuild.nsecsElapsed() / 1e6);

        rebuild.restart();
        sqlite3_stmt *prepared = nullptr;
        sqlite3_prepare_v2(handle, sql.constData(), int(sql.size()), &prepared, nullptr);
        qint64 checksum = 0;
        // Reads every column of every row: text by its byte length, any other type as a 64-bit
        // integer.
        while (sqlite3_step(prepared) == SQLITE_ROW) {
            for (int column = 0; column < sqlite3_column_count(prepared); ++column) {
                if (sqlite3_column_type(prepared, column) == SQLITE_TEXT)
                    checksum += sqlite3_column_bytes(prepared, column);
                else
                    checksum += sqlite3_column_int64(prepared, column);
            }
        }
        sqlite3_finalize(prepared);
        plainFetches.add(rebuild.nsecsElapsed() / 1e6);
        if (checksum == 42) // keeps the reads from being optimised away
            out << ' ';
    }
    out << "day list \"All\" (" << model.rowCount() << " days) rebuilt: " << rebuilds.text()
        << "; plain fetch of the statement " << plainFetches.text() << " over " << runs << " runs\n";
    out.flush();
    // The rebuild is compared against the plain fetch, with 1.2 as the bound passed to printRatio.
    bench::printRatio(QStringLiteral("day list \"All\", 10k days"), rebuilds,
                      QStringLiteral("plain C-API fetch"), plainFetches, 1.2);
    return 0;
}
