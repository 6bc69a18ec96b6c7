#pragma once

#include <QString>
#include <QStringList>

#include <optional>

class QTextStream;

namespace tj {

// An import asked for on the command line.
struct CommandLineImport
{
    QString journalFolder;
    QString format; // an import format's id, or "auto": the one the file's header names
    QString file;
    std::optional<QString> nt8DateFormat; // else settings.ini [Import] NT8DateFormat, else DD.MM.YYYY
    QStringList selectedAccounts;         // one active account of the journal for every trade; empty: the
                                          // file's accounts (remembered, same name, else new), else 0
    bool skipMissingMarkets = false;      // leave out the rows of markets the journal lacks (else stop)
    bool skipDuplicates = true;           // Yes to the duplicates question (else No: file them)
    bool oneTradePerRow = false;          // each report row one trade (else round trips)
};

// Runs the import without a window: every message goes to `messages` (stderr) as it comes, with a
// progress bar redrawn in place when `progressBar` is set (a terminal). Returns the exit code:
// 0 when the import went through every row, 1 when it stopped, was cancelled or failed (a file
// that is no export of the format included), 2 for a request that cannot run (unknown format, no
// file, a date format that is none of the nine or does not fit the file, dates that read in more
// than one format, an account that is not an active account of the journal). Once the import has run, its
// counts end the output on one line.
int runCommandLineImport(const CommandLineImport &request, QTextStream &messages, bool progressBar);

// The formats --import takes, in the order the help names them: the registry's, then "auto".
QStringList commandLineImportPlatforms();

} // namespace tj
