#pragma once

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QList>
#include <QString>
#include <QStringList>

namespace tj {

// An option of the command line and, when its value is one of a fixed list, that list (the manual
// page names the values and the shell completion offers them).
struct CommandOption
{
    QCommandLineOption option;
    QStringList values = {};
};

// A command that runs without a window, on a QCoreApplication, and ends the program with its
// exit code. It is chosen by its option; it adds its own options to the parser.
struct HeadlessCommand
{
    QString option; // the option that selects the command, e.g. "import"
    QList<CommandOption> (*options)();
    // Empty for the commands that paint: the window program runs those (paintingCommandRun()).
    int (*run)(const QCommandLineParser &parser, const QString &journalFolder);
    bool paints = false;     // draws pictures or rich text: runs on an off-screen QGuiApplication
    bool usesJournal = true; // works on the journal folder (--create-journal creates it first)
};

// The program's command line, parsed before any application object exists, so that the commands
// without a window never touch a display. A new headless command is one entry in
// headlessCommands() (command_line.cpp) with its options and its run function. The same table of
// options gives --help, the manual page and the shell completion.
class CommandLine
{
public:
    CommandLine();

    // Parses the arguments (the program name first). Unknown options and missing values are
    // errors; they are reported by reportError(), once the caller knows which application runs.
    bool parse(const QStringList &arguments);
    QString errorText() const { return m_parser.errorText(); }

    // The command to run without a window: --version, --help or one of headlessCommands();
    // nothing when the window starts.
    const HeadlessCommand *headlessCommand() const;

    const QCommandLineParser &parser() const { return m_parser; }
    // Every option in the order --help lists them.
    const QList<CommandOption> &options() const { return m_options; }
    QString journalOption() const { return m_parser.value(m_journal); }
    bool createJournal() const { return m_parser.isSet(m_create); }
    QString screenshotFile() const { return m_parser.value(m_screenshot); }

private:
    QCommandLineParser m_parser;
    QList<CommandOption> m_options;
    QCommandLineOption m_journal;
    QCommandLineOption m_create;
    QCommandLineOption m_screenshot;
};

// The commands without a window, in the order the help lists them.
const QList<HeadlessCommand> &headlessCommands();

// The arguments as Qt gives them, read before an application object exists.
QStringList argumentsOf(int argc, char *argv[]);

// Gives the application object the program's name and version.
void nameApplication();

} // namespace tj
