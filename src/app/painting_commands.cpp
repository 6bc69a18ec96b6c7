/*
 * Supplies the run functions of the two commands that need Qt GUI, --demo and the notes-reading
 * --export-days. Only the window program links this. paintingCommandRun maps a command's option
 * name to one of these functions.
 */
#include "app/painting_commands.h"

#include "app/journal_command.h"
#include "commands/journal_commands.h"
#include "core/clock.h"
#include "demo/demo_journal.h"
#include "rtf/rtf_codec.h"

#include <QCommandLineParser>
#include <QDir>
#include <QTextStream>

namespace tj {

namespace {

// The journal-folder argument is ignored: the demo goes into the folder given to --demo, dated
// today. Any failure gives kExitJournalError with the reason on stderr.
int runDemoCommand(const QCommandLineParser &parser, const QString &)
{
    const QString folder = demoFolderOf(parser);
    QString error;
    if (!createDemoJournal(folder, Clock::today(), &error)) {
        QTextStream(stderr) << error << Qt::endl;
        return kExitJournalError;
    }
    QTextStream(stdout) << QStringLiteral("Demo journal created in %1").arg(QDir::toNativeSeparators(folder))
                        << Qt::endl;
    return kExitOk;
}

// This is the days export with the RTF plain-text reader, so the days' notes are written as plain
// text.
int runNotesExportCommand(const QCommandLineParser &parser, const QString &journalFolder)
{
    return runExportDaysCommand(parser, journalFolder, notesPlainText);
}

} // namespace

// The names compared here must match the options of headlessCommands(); any other name gives
// nullptr.
CommandRun paintingCommandRun(const QString &option)
{
    if (option == QLatin1String("demo"))
        return runDemoCommand;
    if (option == QLatin1String("export-days"))
        return runNotesExportCommand;
    return nullptr;
}

} // namespace tj
