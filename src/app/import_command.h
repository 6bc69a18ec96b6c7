#pragma once

#include "app/command_line.h"

#include <QString>

namespace tj {

// --import FORMAT|auto FILE [--nt8-date-format FMT] [--account ID] [--duplicates skip|import]
// [--missing-market stop|skip] [--yes]
QList<CommandOption> importOptions();

// Runs the import the command line asks for, without a window, and gives the exit code. FILE is
// the first positional argument.
int runImportCommand(const QCommandLineParser &parser, const QString &journalFolder);

} // namespace tj
