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
    QString platform; // "nt8", "tradovate" or "rithmic"
    QString file;
    std::optional<QString> nt8DateFormat; // else settings.ini [Import] NT8DateFormat, else DD.MM.YYYY
    QStringList selectedAccounts;         // one active account of the journal; empty files under 0
    bool answerYes = false;               // OK to the missing-market question (else Cancel)
    bool skipDuplicates = true;           // Yes to the duplicates question (else No: file them)
};

// Runs the import without a window: every message goes to `messages` (stderr) as it comes, with a
// progress bar redrawn in place when `progressBar` is set (a terminal). Returns the exit code:
// 0 when the import went through every row, 1 when it stopped, was cancelled or failed, 2 for a
// request that cannot run (unknown platform, no file, a date format that is none of the nine, an
// account that is not an active account of the journal). Once the import has run, its counts end
// the output on one line.
int runCommandLineImport(const CommandLineImport &request, QTextStream &messages, bool progressBar);

// The platforms --import takes, in the order the help names them.
QStringList commandLineImportPlatforms();

} // namespace tj
