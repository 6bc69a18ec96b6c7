#pragma once

#include <QString>

#include <optional>

class QCommandLineParser;

namespace tj {

// --import nt8|tradovate|rithmic FILE [--nt8-date-format FMT] [--account ID] [--yes]
void addImportOptions(QCommandLineParser &parser);

// Runs the import the command line asks for, without a window, and gives the exit code; nothing
// when --import is not given (the program then starts as usual). FILE is the first positional
// argument.
std::optional<int> runImportCommand(const QCommandLineParser &parser, const QString &journalFolder);

} // namespace tj
