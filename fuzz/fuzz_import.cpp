// Every import format over any file: the import never harms the journal. Afterwards the journal
// passes SQLite's integrity check and every day's total is the sum of its trades. The first byte
// chooses the format and the preferred date format; the file's header decides whether it is read.
#include "core/import_parsing.h"
#include "core/work_reporter.h"
#include "fuzz_support.h"
#include "importers/import_formats.h"
#include "importers/import_session.h"
#include "store/journal_database.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>

namespace {

QTemporaryDir *folder = nullptr;
QByteArray freshJournal; // the bytes of a new journal, copied for every input

bool sameTotal(double day, double trades)
{
    if (std::isnan(day) || std::isnan(trades))
        return std::isnan(day) && std::isnan(trades);
    if (std::isinf(day) || std::isinf(trades))
        return day == trades;
    return std::fabs(day - trades) <= 1e-6 * std::max({1.0, std::fabs(day), std::fabs(trades)});
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    new QCoreApplication(*argc, *argv); // the SQL driver plugin is loaded through the application
    folder = new QTemporaryDir;
    const QString templateFolder = folder->filePath(QStringLiteral("template"));
    QString error;
    if (!tj::JournalDatabase::createJournal(templateFolder, &error))
        qFatal("%s", qPrintable(error));
    QFile file(tj::journalFilePath(templateFolder));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("no journal");
    freshJournal = file.readAll();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString work = folder->filePath(QStringLiteral("work"));
    QDir(work).removeRecursively();
    QDir().mkpath(work);
    const QString journalPath = tj::journalFilePath(work);
    {
        QFile file(journalPath);
        if (!file.open(QIODevice::WriteOnly))
            return 0;
        file.write(freshJournal);
    }
    QByteArray input = fuzzBytes(data, size);
    const QString importPath = QDir(work).filePath(QStringLiteral("export.csv"));
    {
        QFile file(importPath);
        if (!file.open(QIODevice::WriteOnly))
            return 0;
        file.write(input);
    }

    tj::JournalDatabase journal(journalPath);
    QString error;
    TJ_FUZZ_CHECK(journal.open(&error));
    tj::SilentReporter reporter(true); // OK at the missing-market question: every row is tried
    const QList<tj::ImportFormat> &formats = tj::importFormats();
    const QStringList dateFormats = tj::importDateFormatNames();
    const int choice = size ? data[0] : 0;
    tj::ImportRequest request;
    request.format = &formats.at(choice % formats.size());
    request.file = importPath;
    request.selectedAccounts = {QStringLiteral("0")};
    request.dateFormat = dateFormats.at(choice / formats.size() % dateFormats.size());
    const int combinations = int(formats.size() * dateFormats.size());
    request.oneTradePerRow = (choice / combinations) & 1;
    request.accountsFromFile = (choice / combinations) & 2;
    tj::runImport(journal, request, reporter);

    QSqlQuery query(journal.connection());
    TJ_FUZZ_CHECK(query.exec(QStringLiteral("PRAGMA integrity_check")) && query.next());
    TJ_FUZZ_CHECK(query.value(0).toString() == QLatin1String("ok"));
    TJ_FUZZ_CHECK(query.exec(QStringLiteral(
        "SELECT d.SumTrades, (SELECT TOTAL(t.SumTotal) FROM Trades t WHERE t.IdNoDays = d.IdNoDays),"
        " (SELECT COUNT(*) FROM Trades t WHERE t.IdNoDays = d.IdNoDays) FROM Days d")));
    while (query.next()) {
        TJ_FUZZ_CHECK(query.value(2).toInt() > 0); // an import makes no day without a trade
        TJ_FUZZ_CHECK(sameTotal(query.value(0).toDouble(), query.value(1).toDouble()));
    }
    // Times and fills belong to filed trades only.
    TJ_FUZZ_CHECK(
        query.exec(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE name = 'TradeFills'")) &&
        query.next());
    if (query.value(0).toInt() > 0) {
        TJ_FUZZ_CHECK(
            query.exec(QStringLiteral(
                "SELECT (SELECT COUNT(*) FROM TradeFills WHERE IdNoTrade NOT IN (SELECT IdNoTrade FROM"
                " Trades)) + (SELECT COUNT(*) FROM TradeTimes WHERE IdNoTrade NOT IN (SELECT IdNoTrade"
                " FROM Trades))")) &&
            query.next());
        TJ_FUZZ_CHECK(query.value(0).toInt() == 0);
    }
    return 0;
}
