/*
 * Holds the import formats the journal offers, plus a table of known exports recognised by their
 * header columns, and uses that table to tell which format a file is. recogniseExport scans up to
 * 40 lines with text, splits each as a header, and stops at the first known export whose columns
 * all appear. formatMismatch and recogniseImportFormat turn that recognition into a message for a
 * file picked under the wrong format, or into the format itself. Both tables are built once on
 * first use and returned by reference, so pointers into them, such as recognition->known and
 * findImportFormat's result, stay valid.
 */
#include "importers/import_formats.h"

#include "core/import_line_reader.h"
#include "importers/field_reading.h"
#include "importers/fill_parsers.h"
#include "importers/nt8_trades_parser.h"
#include "importers/rithmic_trades_parser.h"
#include "importers/tradovate_performance_parser.h"

#include <QSet>

namespace tj {

namespace {

// A header may sit below up to 39 title lines and still be found; blank lines are not counted.
constexpr int kLinesToRecognise = 40;
// Only the first text line's first five fields are kept, for the message about an unknown file.
constexpr int kFieldsShown = 5;
// Appended to every missing-market question, so each ends by asking whether to go on.
const QString kContinue = QStringLiteral("\r\nDo you want to continue import?");

// Each variant starts as a copy of its base format and overrides only what differs. For example,
// nt8Executions keeps nt8's file patterns, missing-market question, zeroTickSizeStops and
// needsDateFormat, but groups by fills and makes its own parser.
QList<ImportFormat> makeFormats()
{
    QList<ImportFormat> formats;
    ImportFormat nt8;
    nt8.id = QStringLiteral("nt8");
    nt8.platform = QStringLiteral("NinjaTrader 8");
    nt8.report = QStringLiteral("Trades grid");
    nt8.tabTitle = QStringLiteral("Ninjatrader");
    nt8.shortName = QStringLiteral("Ninjatrader");
    nt8.startCaption = QStringLiteral("Start import from Ninjatrader");
    nt8.filePatterns = {QStringLiteral("*.csv"), QStringLiteral("*.txt")};
    nt8.completeMessage = QStringLiteral("Import complete");
    nt8.missingMarketQuestion =
        QStringLiteral("%1 was not found. Number of ticks cannot be calculated") + kContinue;
    nt8.zeroTickSizeStops = true;
    nt8.needsDateFormat = true;
    nt8.grouping = TradeGrouping::ByEntry;
    nt8.makeParser = [] { return std::make_unique<Nt8TradesParser>(); };
    formats.append(nt8);

    // The copy keeps needsDateFormat true, which Nt8ExecutionsParser also reports, since the
    // Executions grid uses the region's date format.
    ImportFormat nt8Executions = nt8;
    nt8Executions.id = QStringLiteral("nt8-executions");
    nt8Executions.report = QStringLiteral("Executions grid");
    nt8Executions.tabTitle = QStringLiteral("NT8 Executions");
    nt8Executions.startCaption = QStringLiteral("Start import of NinjaTrader executions");
    nt8Executions.grouping = TradeGrouping::Fills;
    nt8Executions.makeParser = [] { return std::make_unique<Nt8ExecutionsParser>(); };
    formats.append(nt8Executions);

    ImportFormat tradovate;
    tradovate.id = QStringLiteral("tradovate");
    tradovate.platform = QStringLiteral("Tradovate");
    tradovate.report = QStringLiteral("Performance report");
    tradovate.tabTitle = QStringLiteral("Tradovate");
    tradovate.shortName = QStringLiteral("Tradovate");
    tradovate.startCaption = QStringLiteral("Start import from Tradovate");
    tradovate.filePatterns = {QStringLiteral("*.csv")};
    tradovate.completeMessage = QStringLiteral("Import complete");
    tradovate.missingMarketQuestion =
        QStringLiteral("%1 was not found. Its point value and costs are unknown") + kContinue;
    tradovate.grouping = TradeGrouping::Pairings;
    tradovate.makeParser = [] { return std::make_unique<TradovatePerformanceParser>(); };
    formats.append(tradovate);

    ImportFormat tradovateOrders = tradovate;
    tradovateOrders.id = QStringLiteral("tradovate-orders");
    tradovateOrders.report = QStringLiteral("Orders");
    tradovateOrders.tabTitle = QStringLiteral("Tradovate Orders");
    tradovateOrders.startCaption = QStringLiteral("Start import of Tradovate orders");
    tradovateOrders.grouping = TradeGrouping::Fills;
    tradovateOrders.makeParser = [] { return std::make_unique<TradovateOrdersParser>(); };
    formats.append(tradovateOrders);

    // No grouping is set here, so the copy keeps Pairings from the Performance format, whose rows
    // also pair a buy fill with a sell fill.
    ImportFormat tradovatePositions = tradovate;
    tradovatePositions.id = QStringLiteral("tradovate-positions");
    tradovatePositions.report = QStringLiteral("Position History");
    tradovatePositions.tabTitle = QStringLiteral("Tradovate Positions");
    tradovatePositions.startCaption = QStringLiteral("Start import of Tradovate position history");
    tradovatePositions.makeParser = [] { return std::make_unique<TradovatePositionsParser>(); };
    formats.append(tradovatePositions);

    ImportFormat rithmic;
    rithmic.id = QStringLiteral("rithmic");
    rithmic.platform = QStringLiteral("R | Trader");
    rithmic.report = QStringLiteral("trade report");
    rithmic.tabTitle = QStringLiteral("Rithmic");
    rithmic.shortName = QStringLiteral("Rithmic");
    rithmic.startCaption = QStringLiteral("Start import from R | Trader");
    rithmic.filePatterns = {QStringLiteral("*.csv")};
    rithmic.completeMessage = QStringLiteral("Rithmic import complete");
    rithmic.missingMarketQuestion =
        QStringLiteral("%1 was not found. Number of ticks for each trade cannot be calculated") + kContinue;
    rithmic.makeParser = [] { return std::make_unique<RithmicTradesParser>(); };
    formats.append(rithmic);

    // The copy keeps the trade report's file patterns and missing-market question but takes the
    // generic completion message and fill grouping.
    ImportFormat rithmicOrders = rithmic;
    rithmicOrders.id = QStringLiteral("rithmic-orders");
    rithmicOrders.platform = QStringLiteral("R | Trader Pro");
    rithmicOrders.report = QStringLiteral("Order History");
    rithmicOrders.tabTitle = QStringLiteral("Rithmic Orders");
    rithmicOrders.startCaption = QStringLiteral("Start import of R | Trader Pro orders");
    rithmicOrders.completeMessage = QStringLiteral("Import complete");
    rithmicOrders.grouping = TradeGrouping::Fills;
    rithmicOrders.makeParser = [] { return std::make_unique<RithmicOrdersParser>(); };
    formats.append(rithmicOrders);
    return formats;
}

// The column names are lower-case because recogniseExport lowers every header field before
// comparing. A header may hold the columns in any order and with others besides. Since recognition
// stops at the first match in list order, a later entry whose columns include an earlier entry's
// columns could never be chosen.
QList<KnownExport> makeKnownExports()
{
    return {
        {QStringLiteral("NinjaTrader 8"),
         QStringLiteral("Trades grid"),
         QStringLiteral("nt8"),
         QString(),
         {QStringLiteral("trade number"), QStringLiteral("instrument"), QStringLiteral("market pos."),
          QStringLiteral("entry price"), QStringLiteral("exit price"), QStringLiteral("entry time"),
          QStringLiteral("profit")},
         QString()},
        {QStringLiteral("NinjaTrader 8"),
         QStringLiteral("Executions grid"),
         QStringLiteral("nt8-executions"),
         QString(),
         {QStringLiteral("instrument"), QStringLiteral("action"), QStringLiteral("quantity"),
          QStringLiteral("price"), QStringLiteral("time"), QStringLiteral("e/x")},
         QString()},
        {QStringLiteral("Tradovate"),
         QStringLiteral("Performance report"),
         QStringLiteral("tradovate"),
         QString(),
         {QStringLiteral("symbol"), QStringLiteral("buyfillid"), QStringLiteral("sellfillid"),
          QStringLiteral("buyprice"), QStringLiteral("sellprice"), QStringLiteral("pnl"),
          QStringLiteral("boughttimestamp"), QStringLiteral("soldtimestamp")},
         QString()},
        {QStringLiteral("Tradovate"),
         QStringLiteral("Orders"),
         QStringLiteral("tradovate-orders"),
         QString(),
         {QStringLiteral("orderid"), QStringLiteral("b/s"), QStringLiteral("contract"),
          QStringLiteral("avgprice"), QStringLiteral("filledqty"), QStringLiteral("fill time"),
          QStringLiteral("status")},
         QString()},
        {QStringLiteral("Tradovate"),
         QStringLiteral("Position History"),
         QStringLiteral("tradovate-positions"),
         QString(),
         {QStringLiteral("position id"), QStringLiteral("pair id"), QStringLiteral("buy fill id"),
          QStringLiteral("sell fill id"), QStringLiteral("bought timestamp"),
          QStringLiteral("sold timestamp")},
         QString()},
        {QStringLiteral("R | Trader"),
         QStringLiteral("trade report"),
         QStringLiteral("rithmic"),
         QString(),
         {QStringLiteral("buy/sell"), QStringLiteral("entry price"), QStringLiteral("exit price")},
         QStringLiteral("trade date")},
        {QStringLiteral("R | Trader Pro"),
         QStringLiteral("Order History"),
         QStringLiteral("rithmic-orders"),
         QString(),
         {QStringLiteral("status"), QStringLiteral("buy/sell"), QStringLiteral("symbol"),
          QStringLiteral("avg fill price"), QStringLiteral("qty filled")},
         QString()},
    };
}

// Extra header columns are allowed. For example, a Tradovate Orders header with orderid, b/s,
// contract, avgprice, filledqty, fill time, status and ten more columns matches, unless the entry
// also names a first column that differs.
bool matches(const KnownExport &known, const QSet<QString> &columns, const QString &first)
{
    if (!known.firstColumn.isEmpty() && first != known.firstColumn)
        return false;
    for (const QString &column : known.columns) {
        if (!columns.contains(column))
            return false;
    }
    return true;
}

} // namespace

const QList<ImportFormat> &importFormats()
{
    // Built on the first call only; later calls return the same list.
    static const QList<ImportFormat> formats = makeFormats();
    return formats;
}

const ImportFormat *findImportFormat(const QString &id)
{
    for (const ImportFormat &format : importFormats()) {
        // The comparison ignores case, so "NT8" finds the nt8 format.
        if (format.id.compare(id, Qt::CaseInsensitive) == 0)
            return &format;
    }
    return nullptr;
}

const QList<KnownExport> &knownExports()
{
    static const QList<KnownExport> exports = makeKnownExports();
    return exports;
}

bool recogniseExport(const QString &filePath, ExportRecognition *recognition, QString *error)
{
    *recognition = ExportRecognition();
    ImportLineReader reader;
    if (!reader.open(filePath, error))
        return false;
    FieldSplitter splitter;
    QStringView line;
    int linesWithText = 0;
    while (linesWithText < kLinesToRecognise && reader.next(&line)) {
        if (line.trimmed().isEmpty())
            continue;
        ++linesWithText;
        // Each line picks its own delimiter, so title lines and a ";" header can mix in one file.
        // When headerDelimiter finds none, a comma is assumed.
        const QChar delimiter = headerDelimiter(line);
        splitter.setDelimiter(delimiter.isNull() ? QChar(u',') : delimiter);
        const QList<QStringView> &fields = splitter.split(line, true);
        QSet<QString> columns;
        for (const QStringView field : fields)
            columns.insert(field.toString().toLower());
        // An empty first value lets only entries that name no first column match.
        const QString first = fields.isEmpty() ? QString() : fields.first().toString().toLower();
        // firstFields come from the first line with text only, in their original case, and five at
        // most.
        if (linesWithText == 1) {
            for (qsizetype i = 0; i < qMin<qsizetype>(fields.size(), kFieldsShown); ++i)
                recognition->firstFields.append(fields.at(i).toString());
        }
        for (const KnownExport &known : knownExports()) {
            // A Time column names the time zone after it in R | Trader Pro: "Update Time (EDT)".
            if (matches(known, columns, first)) {
                // It returns on the first match, so empty stays false and firstFields still hold
                // the first line's fields.
                recognition->known = &known;
                return true;
            }
        }
    }
    // Reaching here means 40 text lines or the whole file passed without a match. A read error is
    // then reported instead of an unknown-file result.
    if (!reader.error().isEmpty()) {
        if (error)
            *error = reader.error();
        return false;
    }
    // A file with text but no match still returns true, with known null and empty false. Callers
    // tell these two cases apart by empty.
    recognition->empty = linesWithText == 0;
    return true;
}

QString formatMismatch(const ExportRecognition &recognition, const ImportFormat &format)
{
    if (!recognition.known) {
        // An empty file is left to the format, which has its own word for it.
        return recognition.empty ? QString() : unknownExportMessage(recognition);
    }
    const KnownExport &known = *recognition.known;
    // The file is the export this format reads, so there is no mismatch.
    if (known.formatId == format.id)
        return QString();
    QString text = QStringLiteral("This file is a %1 export. ").arg(known.title());
    // When the known export has a format, the message names it. For example, an Executions grid
    // picked under nt8 says to import it as the nt8-executions format, not as the Trades grid one.
    if (const ImportFormat *reader = findImportFormat(known.formatId))
        return text + QStringLiteral("Import it as %1 (%2), not as %3.")
                          .arg(reader->title(), reader->id, format.title());
    // Used for a known export whose format id is not in the formats list; its advice text follows
    // the platform and report.
    return text + known.advice;
}

QString unknownExportMessage(const ExportRecognition &recognition)
{
    return QStringLiteral("This file is not an export the journal reads. It begins with: %1")
        .arg(recognition.firstFields.join(QStringLiteral(", ")));
}

const ImportFormat *recogniseImportFormat(const QString &filePath, QString *error)
{
    ExportRecognition recognition;
    // A read error keeps the message recogniseExport wrote and yields no format.
    if (!recogniseExport(filePath, &recognition, error))
        return nullptr;
    if (!recognition.known) {
        *error = recognition.empty ? QStringLiteral("CSV file is empty or has no data!")
                                   : unknownExportMessage(recognition);
        return nullptr;
    }
    const ImportFormat *format = findImportFormat(recognition.known->formatId);
    // The file is recognised but no format reads it, so the result is null and the message carries
    // the export's advice.
    if (!format)
        *error = QStringLiteral("This file is a %1 export. %2")
                     .arg(recognition.known->title(), recognition.known->advice);
    return format;
}

} // namespace tj
