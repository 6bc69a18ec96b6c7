/*
 * Thin entry points that run the shared import with a format looked up by its registry id, each
 * forcing one trade per report row and marking the date format as given, passing an empty one for
 * Tradovate and Rithmic. nt8DateFormatsOfFile runs only the first pass of the NinjaTrader 8 parser
 * over the whole file, feeding each line to a DateScan anchored on today, and returns the formats
 * every date fits.
 */
#include "importers/trade_importers.h"

#include "core/clock.h"
#include "core/import_line_reader.h"
#include "importers/date_scan.h"
#include "importers/import_formats.h"
#include "importers/trade_parser.h"

namespace tj {

namespace {

ImportResult importAs(const QString &formatId, JournalDatabase &database, const QStringList &selectedAccounts,
                      const QString &fileName, const QString &dateFormat, WorkReporter &reporter)
{
    ImportRequest request;
    request.format = findImportFormat(formatId);
    request.file = fileName;
    request.selectedAccounts = selectedAccounts;
    request.dateFormat = dateFormat;
    // dateFormatGiven is set even when dateFormat is the empty string passed by the Tradovate and
    // Rithmic imports.
    request.dateFormatGiven = true;
    request.oneTradePerRow = true;
    return runImport(database, request, reporter);
}

} // namespace

ImportResult importNT8(JournalDatabase &database, const QStringList &selectedAccounts,
                       const QString &fileName, const QString &dateFormat, WorkReporter &reporter)
{
    return importAs(QStringLiteral("nt8"), database, selectedAccounts, fileName, dateFormat, reporter);
}

QStringList nt8DateFormatsOfFile(const QString &fileName)
{
    ImportLineReader reader;
    // A file that cannot be opened yields an empty list, the same answer as a file with no data
    // row.
    if (!reader.open(fileName, nullptr))
        return {};
    const auto parser = findImportFormat(QStringLiteral("nt8"))->makeParser();
    DateScan scan(Clock::today());
    QStringView line;
    while (reader.next(&line))
        parser->scanLine(line, reader.lineNumber(), &scan);
    return scan.fittingFormats();
}

ImportResult importTradovate(JournalDatabase &database, const QStringList &selectedAccounts,
                             const QString &fileName, WorkReporter &reporter)
{
    return importAs(QStringLiteral("tradovate"), database, selectedAccounts, fileName, QString(), reporter);
}

ImportResult importRithmic(JournalDatabase &database, const QStringList &selectedAccounts,
                           const QString &fileName, WorkReporter &reporter)
{
    return importAs(QStringLiteral("rithmic"), database, selectedAccounts, fileName, QString(), reporter);
}

} // namespace tj
