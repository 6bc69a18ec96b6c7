#pragma once

#include "app/command_line.h"
#include "store/journal_export.h"

#include <QString>

namespace tj {

// --demo DIR: creates a demo journal in DIR (a command of the window program: see
// painting_commands.h).
QList<CommandOption> demoOptions();
QString demoFolderOf(const QCommandLineParser &parser);

// --report [--month YYYY-MM | --year YYYY | --all] [--account ID]... [--tag TAG]...
// [--format text|csv|json], and --export-trades FILE / --export-days FILE with the same selection.
// --account is the import's option, read here as a list.
QList<CommandOption> reportOptions();
int runReportCommand(const QCommandLineParser &parser, const QString &journalFolder);
int runExportTradesCommand(const QCommandLineParser &parser, const QString &journalFolder);
// The days' notes are written as notesText reads them (the window program's RTF reader).
int runExportDaysCommand(const QCommandLineParser &parser, const QString &journalFolder,
                         const NotesText &notesText);

// --account-rules ID key=value…: sets and prints the rules of an account.
QList<CommandOption> accountRulesOptions();
int runAccountRulesCommand(const QCommandLineParser &parser, const QString &journalFolder);

} // namespace tj
