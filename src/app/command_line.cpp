/*
 * Builds the program's option table and picks the command to run from it. headlessCommands() is
 * one static table read by the CommandLine constructor, which adds the global options and then
 * each command's options to one QCommandLineParser. headlessCommand() reads the same table and
 * returns the first entry whose option is set. Callers construct, call parse(), then ask
 * headlessCommand(); a null answer means the window starts.
 */
#include "app/command_line.h"

#include "app/import_command.h"
#include "app/import_history_command.h"
#include "app/journal_command.h"

#include <QCoreApplication>
#include <QTextStream>

namespace tj {

namespace {

QList<CommandOption> noOptions()
{
    return {};
}

// Both printers ignore the parser and journal folder and return exit code 0; the help text covers
// every option the constructor added.
int printVersion(const QCommandLineParser &, const QString &)
{
    QTextStream(stdout) << TJ_VERSION << '\n';
    return 0;
}

int printHelp(const QCommandLineParser &parser, const QString &)
{
    QTextStream(stdout) << parser.helpText();
    return 0;
}

} // namespace

const QList<HeadlessCommand> &headlessCommands()
{
    // Built on the first call and kept for the program's life, so headlessCommand() can return
    // pointers into it. Entries that stop early keep paints false and usesJournal true.
    static const QList<HeadlessCommand> commands{
        {QStringLiteral("version"), noOptions, printVersion, false, false},
        {QStringLiteral("help"), noOptions, printHelp, false, false},
        {QStringLiteral("import"), importOptions, runImportCommand},
        {QStringLiteral("watch"), watchOptions, runWatchCommand},
        {QStringLiteral("imports"), importHistoryOptions, runImportHistoryCommand},
        {QStringLiteral("undo-import"), undoImportOptions, runUndoImportCommand},
        {QStringLiteral("report"), reportOptions, runReportCommand},
        {QStringLiteral("export-trades"), noOptions, runExportTradesCommand},
        {QStringLiteral("export-days"), noOptions, nullptr, true}, // notes through the RTF reader
        {QStringLiteral("account-rules"), accountRulesOptions, runAccountRulesCommand},
        {QStringLiteral("demo"), demoOptions, nullptr, true, false},
    };
    return commands;
}

CommandLine::CommandLine()
    : m_journal(QStringLiteral("journal"),
                QStringLiteral("Use the journal folder DIR (also: TOLVANE_JOURNAL_DIR)."),
                QStringLiteral("DIR")),
      m_create(QStringLiteral("create-journal"),
               QStringLiteral("Create the journal without asking when it is missing (also before --import, "
                              "--watch and the other commands on the journal).")),
      m_screenshot(QStringLiteral("screenshot"),
                   QStringLiteral("Save a picture of the main window to FILE and exit."),
                   QStringLiteral("FILE"))
{
    m_parser.setApplicationDescription(QStringLiteral("A trading journal for futures day traders."));
    // Not addHelpOption(): it adds --help-all too, which lists Qt's own options only through
    // QCommandLineParser::process(); the program parses by itself and would open the window.
    m_options = {
        {QCommandLineOption({QStringLiteral("h"), QStringLiteral("help")},
                            QStringLiteral("List the options and exit."))},
        {QCommandLineOption(QStringLiteral("version"), QStringLiteral("Print the version and exit."))},
        {m_journal},
        {m_create},
        {m_screenshot},
    };
    // The five global options come first, then each command's options in table order; this one
    // list feeds --help, the manual page and the completion.
    for (const HeadlessCommand &command : headlessCommands())
        m_options += command.options();
    for (const CommandOption &option : std::as_const(m_options))
        m_parser.addOption(option.option);
}

bool CommandLine::parse(const QStringList &arguments)
{
    // parse() only records errors for errorText(); unlike process() it neither prints nor exits.
    return m_parser.parse(arguments);
}

const HeadlessCommand *CommandLine::headlessCommand() const
{
    // The first set option in table order wins: with both --version and --import given, version
    // runs.
    for (const HeadlessCommand &command : headlessCommands()) {
        if (m_parser.isSet(command.option))
            return &command;
    }
    return nullptr;
}

void nameApplication()
{
    QCoreApplication::setApplicationName(QStringLiteral("Tolvane Journal"));
    QCoreApplication::setApplicationVersion(QStringLiteral(TJ_VERSION));
}

QStringList argumentsOf(int argc, char *argv[])
{
    // argv[0] is kept because parse() takes the first argument as the program name.
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    return arguments;
}

} // namespace tj
