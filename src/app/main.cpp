#include "app/command_line.h"
#include "app/window_program.h"
#include "store/journal_database.h"
#include "store/sql_util.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTextStream>

using namespace tj;

// The command-line program: it runs the commands that need neither a window nor pictures on a
// QCoreApplication, and links Qt Core and SQL only, so a report, an export or an import starts
// without loading the GUI libraries. The window, and the commands that paint, it hands over to the
// window program.
int main(int argc, char *argv[])
{
    // No command here uses a connection in two threads at once (an import hands its connection to
    // its writing thread and takes it back only once that thread is idle).
    useSqliteWithoutLocks();
    CommandLine commandLine;
    const bool parsed = commandLine.parse(argumentsOf(argc, argv));
    const HeadlessCommand *command = commandLine.headlessCommand();
    if (!command || !command->run)
        return handOverToWindowProgram(argc, argv);
    const QString folder = journalFolder(commandLine.journalOption());
    // A journal made for a command gets the notes template too, which the RTF writer writes.
    if (parsed && command->usesJournal && commandLine.createJournal() &&
        !QFileInfo::exists(journalFilePath(folder)))
        return handOverToWindowProgram(argc, argv);
    QCoreApplication app(argc, argv);
    nameApplication();
    if (!parsed) {
        QTextStream(stderr) << commandLine.errorText() << '\n';
        return 2;
    }
    return command->run(commandLine.parser(), folder);
}
