// Writes the manual page and the bash completion from the program's table of options, so that
// they list exactly what --help lists. Run by the build: command_line_docs RELEASE-DATE MAN-FILE
// COMPLETION-FILE.
#include "app/command_line_docs.h"
#include "app/command_line.h"
#include "core/file_io.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != 4) {
        QTextStream(stderr) << "usage: command_line_docs RELEASE-DATE MAN-FILE COMPLETION-FILE\n";
        return 2;
    }
    const tj::CommandLine commandLine;
    const QString page = tj::manualPage(commandLine.options(), QStringLiteral(TJ_VERSION), arguments.at(1));
    const QString completion = tj::bashCompletion(commandLine.options());
    QString error;
    if (!tj::writeFileBytes(arguments.at(2), page.toUtf8(), &error) ||
        !tj::writeFileBytes(arguments.at(3), completion.toUtf8(), &error)) {
        QTextStream(stderr) << error << '\n';
        return 1;
    }
    return 0;
}
