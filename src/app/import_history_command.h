#pragma once

#include "app/command_line.h"

namespace tj {

// --watch DIR [--import-format FORMAT] [--account ID]
QList<CommandOption> watchOptions();
int runWatchCommand(const QCommandLineParser &parser, const QString &journalFolder);

// --imports [--format text|json]
QList<CommandOption> importHistoryOptions();
int runImportHistoryCommand(const QCommandLineParser &parser, const QString &journalFolder);

// --undo-import ID [--yes]
QList<CommandOption> undoImportOptions();
int runUndoImportCommand(const QCommandLineParser &parser, const QString &journalFolder);

} // namespace tj
