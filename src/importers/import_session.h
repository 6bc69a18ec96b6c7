#pragma once

#include <QString>
#include <QStringList>
#include <QTime>

namespace tj {

class JournalDatabase;
class WorkReporter;
struct ImportFormat;

enum class ImportOutcome
{
    Completed, // every row went through; the completion message has been shown
    Stopped,   // a message stopped the import (already shown); rows before it stay filed
    Cancelled, // Cancel at a question
    Failed,    // the file could not be read, or a database error; ImportResult::error says why
};

// What an import did, for the trader: shown after the completion message and on the command line.
struct ImportCounts
{
    int tradesFiled = 0;
    int daysCreated = 0;
    int duplicatesSkipped = 0;
    int rowsSkipped = 0;        // rows passed over with a warning
    int missingMarketRows = 0;  // rows left out because their market is not in the journal
    int openFills = 0;          // fills of positions the file leaves open: not filed
    QStringList missingMarkets; // those markets

    // "Trades filed: 5, days created: 3, duplicates skipped: 0, rows skipped with a warning: 0",
    // then the rows left out for missing markets, when there are any.
    QString text() const;
};

struct ImportResult
{
    ImportOutcome outcome = ImportOutcome::Failed;
    QString error;               // Failed, or a refused request: the text, not yet shown to anyone
    bool requestRefused = false; // the request cannot run as asked (the dates need a format named)
    QString dateFormat;          // the date format the file was read in, when it has one
    QStringList notes;           // what the trader should know of how the file was read
    ImportCounts counts;
    qint64 importId = 0; // the import's entry in the history (0 when it could not be written)

    bool completed() const { return outcome == ImportOutcome::Completed; }
};

// What a trade whose market the journal lacks makes the import do.
enum class MissingMarketRule
{
    Ask,  // the OK/Cancel question, once per import: OK files such trades with 0 ticks
    Stop, // the import stops at the first of them
    Skip, // they are left out and counted
};

// Where an import was started; the history names it.
enum class ImportOrigin
{
    Window,
    CommandLine,
    WatchedFolder,
};

// "window", "command line", "watched folder".
QString importOriginText(ImportOrigin origin);

struct ImportRequest
{
    const ImportFormat *format = nullptr;
    QString file;
    QStringList selectedAccounts; // the first entry is the account of new days (0 when empty)
    QString dateFormat;           // the preferred date format, for formats that need one
    bool dateFormatGiven = false; // named for this import: used as it stands when the dates fit it
    bool canAsk = true;           // a question about the date format can be asked
    MissingMarketRule missingMarket = MissingMarketRule::Ask;
    bool oneTradePerRow = false;   // each report row one trade, as the platform's report has it
    bool accountsFromFile = false; // the file's accounts map to journal accounts (else all go to one)
    QTime tradingDayStart{0, 0};   // a trade entered at or after it is filed on the next day
    ImportOrigin origin = ImportOrigin::Window;
    // Batches are written on a second thread while the file is read: only for a caller that
    // touches the journal nowhere else until the import has ended (the command line)
    bool writeInBackground = false;
};

// The day a trade entered at `entry` is filed on: its date, or the next day when the trading day
// starts before midnight and the trade was entered at or after that time.
QDate tradingDayOf(const QDateTime &entry, const QTime &tradingDayStart);

// "Trades entered at or after 18:00 are filed on the next day."; empty for a day starting at 00:00.
QString tradingDayNote(const QTime &tradingDayStart);

// The account under which an import files new days: the first entry of the account selection
// read as a decimal integer, 0 when the selection is empty (or the entry is no number).
qint64 importAccountId(const QStringList &selectedAccounts);

// Imports the file: recognises the export from its header, reads its dates in a first pass, then
// files its rows as they are read, each trade priced with its market and checked against the
// trades the journal holds, and keeps the import in the history with the trades and days it filed.
// Everything it has to say goes through the reporter (row messages as
// warnings, questions, the completion as information); a Failed result's error has not been shown.
// Whatever the outcome, the caller rebuilds its day list afterwards.
ImportResult runImport(JournalDatabase &database, const ImportRequest &request, WorkReporter &reporter);

} // namespace tj
