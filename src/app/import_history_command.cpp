/*
 * Declares and runs three headless commands: --watch, --imports and --undo-import. Each options
 * function declares what its command adds. Each run function reads the parsed options, opens
 * stdout/stderr streams and hands over to runWatch, runImportHistory or runUndoImport, which open
 * the journal themselves. --account, --format and --yes are declared by the import and report
 * option lists and only read here, so their names must match those lists.
 */
#include "app/import_history_command.h"

#include "commands/import_history_commands.h"
#include "commands/journal_commands.h"
#include "importers/import_formats.h"

#include <QTextStream>

namespace tj {

namespace {
const QString kWatch = QStringLiteral("watch");
const QString kImportFormat = QStringLiteral("import-format");
const QString kImports = QStringLiteral("imports");
const QString kUndoImport = QStringLiteral("undo-import");
// Options the import and report commands define, read here too.
const QString kAccount = QStringLiteral("account");
const QString kFormat = QStringLiteral("format");
const QString kYes = QStringLiteral("yes");

// Gives the id of every known import format, in importFormats order; these ids become the fixed
// values of --import-format.
QStringList formatIds()
{
    QStringList ids;
    for (const ImportFormat &format : importFormats())
        ids.append(format.id);
    return ids;
}
} // namespace

QList<CommandOption> watchOptions()
{
    return {
        {QCommandLineOption(
            kWatch,
            QStringLiteral("Imports each export saved into DIR from now on, once it has stopped "
                           "growing, without a window, until interrupted (SIGINT or SIGTERM); "
                           "the same bytes are never imported twice."),
            QStringLiteral("DIR"))},
        {QCommandLineOption(
             kImportFormat,
             QStringLiteral("The format of the files --watch imports (default: recognised from "
                            "each file's header)."),
             QStringLiteral("format")),
         formatIds()},
    };
}

// Builds a WatchRequest from the options. A folder or format that does not exist is reported later
// by runWatch, not here.
int runWatchCommand(const QCommandLineParser &parser, const QString &journalFolder)
{
    QTextStream out(stdout);
    QTextStream err(stderr);
    WatchRequest request;
    request.folder = parser.value(kWatch);
    // This is empty when --import-format is not given; runWatch then looks each file up by its
    // header.
    request.formatId = parser.value(kImportFormat);
    // The account is checked as --import checks it: non-numbers and negatives give kExitUsage, and
    // 0 passes. Without the option, accountId stays unset.
    if (parser.isSet(kAccount)) {
        bool ok = false;
        const qint64 account = parser.value(kAccount).toLongLong(&ok);
        if (!ok || account < 0) {
            err << "--account needs an account id, not " << parser.value(kAccount) << Qt::endl;
            return kExitUsage;
        }
        request.accountId = account;
    }
    return runWatch(journalFolder, request, out, err);
}

QList<CommandOption> importHistoryOptions()
{
    return {
        {QCommandLineOption(kImports, QStringLiteral("Lists the journal's imports, newest first (--format "
                                                     "text or json)."))}};
}

int runImportHistoryCommand(const QCommandLineParser &parser, const QString &journalFolder)
{
    QTextStream out(stdout);
    QTextStream err(stderr);
    // An unset --format reads as empty, which runImportHistory treats as text.
    return runImportHistory(journalFolder, parser.value(kFormat), out, err);
}

QList<CommandOption> undoImportOptions()
{
    return {{QCommandLineOption(
        kUndoImport,
        QStringLiteral("Undoes the import ID of --imports after a backup: removes the trades "
                       "it filed and the days it created; trades edited since only with "
                       "--yes."),
        QStringLiteral("ID"))}};
}

int runUndoImportCommand(const QCommandLineParser &parser, const QString &journalFolder)
{
    QTextStream out(stdout);
    QTextStream err(stderr);
    // The id goes on as raw text; runUndoImport parses it and rejects anything that is not a
    // positive number.
    return runUndoImport(journalFolder, parser.value(kUndoImport), parser.isSet(kYes), out, err);
}

} // namespace tj
