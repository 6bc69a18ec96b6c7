#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace tj {

class TradeParser;

// How the rows of an export become the journal's trades.
enum class TradeGrouping
{
    PerRow,   // each row is one trade
    ByEntry,  // rows of one account, contract, direction and entry time are one round trip
    Pairings, // rows pair a buy fill with a sell fill; the fills are walked into round trips
    Fills,    // rows are fills, walked into round trips
};

// One kind of export the journal imports. The list of them (importFormats()) is the one place
// that names them: the import window's tabs, --import, the fuzz targets and the tests read it.
struct ImportFormat
{
    QString id;               // on the command line: "nt8", "tradovate-orders", "rithmic"
    QString platform;         // "NinjaTrader 8"
    QString report;           // "Trades grid"
    QString tabTitle;         // the import window's tab
    QString shortName;        // the start button and question: "Ninjatrader"
    QString startCaption;     // "Start import from Ninjatrader"
    QStringList filePatterns; // of the file dialog
    QString completeMessage;
    // The missing-market question; %1 is the market.
    QString missingMarketQuestion;
    bool zeroTickSizeStops = false; // a market with tick size 0 stops the import (else 0 ticks)
    bool needsDateFormat = false;
    TradeGrouping grouping = TradeGrouping::PerRow;
    std::function<std::unique_ptr<TradeParser>()> makeParser;

    QString title() const { return platform + u' ' + report; } // "NinjaTrader 8 Trades grid"
};

const QList<ImportFormat> &importFormats();
// The format of this id (case ignored), or nullptr.
const ImportFormat *findImportFormat(const QString &id);

// An export the journal knows by its header, whether it can read it or not.
struct KnownExport
{
    QString platform;    // "Tradovate"
    QString report;      // "Orders"
    QString formatId;    // the format that reads it; empty when none does
    QString advice;      // for one that no format reads: what to export instead
    QStringList columns; // the header columns that tell it (case ignored)
    QString firstColumn; // when set, the header line's first column

    QString title() const { return platform + u' ' + report; }
};

const QList<KnownExport> &knownExports();

// What the first lines of a file say it is.
struct ExportRecognition
{
    const KnownExport *known = nullptr; // nullptr: an export the journal does not know
    bool empty = false;                 // the file holds no line with text
    QStringList firstFields;            // of the first line with text
};

// Reads the first lines of the file; false (with *error) when it cannot be read.
bool recogniseExport(const QString &filePath, ExportRecognition *recognition, QString *error);

// What stops an import of a file recognised as `recognition` in `format`; empty when the format
// reads it. "This file is a Tradovate Orders export. ..."
QString formatMismatch(const ExportRecognition &recognition, const ImportFormat &format);

// The message for a file that is no known export.
QString unknownExportMessage(const ExportRecognition &recognition);

// The format that reads the file, recognised from its header; nullptr with the reason (the file
// cannot be read, is empty, is no known export, or an export no format reads) when there is none.
const ImportFormat *recogniseImportFormat(const QString &filePath, QString *error);

} // namespace tj
