#include "app/command_line.h"
#include "core/file_io.h"
#include "store/journal_database.h"
#include "ui/main/app_paths.h"
#include "ui/main/main_window.h"
#include "ui/widgets/prompter.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTextStream>
#include <QTimer>

#include <memory>

using namespace tj;

namespace {

void nameApplication()
{
    QCoreApplication::setApplicationName(QStringLiteral("Tolvane Journal"));
    QCoreApplication::setApplicationVersion(QStringLiteral(TJ_VERSION));
}

// Saves a picture of the main window once it has been laid out, then ends the program.
void scheduleScreenshot(MainWindow *window, const QString &file)
{
    QTimer::singleShot(300, window, [window, file] {
        QByteArray png;
        QBuffer buffer(&png);
        QString error;
        const bool saved = buffer.open(QIODevice::WriteOnly) && window->grab().save(&buffer, "PNG") &&
                           writeFileBytes(file, png, &error);
        if (!saved)
            QTextStream(stderr) << (error.isEmpty() ? QStringLiteral("Unable to write to ") + file : error)
                                << '\n';
        QApplication::exit(saved ? 0 : 1);
    });
}

int runWindow(int argc, char *argv[], CommandLine &commandLine)
{
    QApplication app(argc, argv);
    nameApplication();
    QApplication::setApplicationDisplayName(QStringLiteral("Tolvane Journal"));
    // Desktops match the window to its menu entry (and icon) by the entry's name.
    QGuiApplication::setDesktopFileName(QStringLiteral("tolvane-journal"));
    // QApplication has taken its own options (-platform, -style...) out of the arguments.
    if (!commandLine.parse(QCoreApplication::arguments())) {
        QTextStream(stderr) << commandLine.errorText() << '\n';
        return 2;
    }

    applyTheme();
    const QString folder = journalFolder(commandLine.journalOption());
    const QString databasePath = journalFilePath(folder);
    if (!QFileInfo::exists(databasePath)) {
        const bool create =
            commandLine.createJournal() ||
            Prompter::instance().askYesNo(
                nullptr, QStringLiteral("There is no journal at %1.\n\nCreate a new journal there?")
                             .arg(QDir::toNativeSeparators(folder)));
        if (!create)
            return 0;
        QString error;
        if (!createJournalWithTemplate(folder, &error)) {
            Prompter::instance().error(nullptr, error);
            return 1;
        }
    }

    auto journal = std::make_unique<JournalDatabase>(databasePath);
    MainWindow window(folder, journal.get());
    const QString screenshot = commandLine.screenshotFile();
    if (!screenshot.isEmpty() && JournalDatabase::isJournalOwnFile(databasePath, screenshot)) {
        QTextStream(stderr) << QStringLiteral("%1 is the journal or one of its backups; choose another file.")
                                   .arg(QDir::toNativeSeparators(screenshot))
                            << '\n';
        return 1;
    }
    window.startUp();
    window.show();
    if (!screenshot.isEmpty())
        scheduleScreenshot(&window, screenshot);
    return QApplication::exec();
}

} // namespace

int main(int argc, char *argv[])
{
    // The options are read before any application object exists: the commands without a window
    // run on a QCoreApplication and need no display (a server, a cron job, ssh).
    CommandLine commandLine;
    const bool parsed = commandLine.parse(argumentsOf(argc, argv));
    if (const HeadlessCommand *command = commandLine.headlessCommand()) {
        // Pictures and rich text need a GUI application, but never a screen.
        if (command->paints)
            qputenv("QT_QPA_PLATFORM", "offscreen");
        const std::unique_ptr<QCoreApplication> app = command->paints
                                                          ? std::make_unique<QGuiApplication>(argc, argv)
                                                          : std::make_unique<QCoreApplication>(argc, argv);
        nameApplication();
        if (!parsed) {
            QTextStream(stderr) << commandLine.errorText() << '\n';
            return 2;
        }
        return command->run(commandLine.parser(), journalFolder(commandLine.journalOption()));
    }
    return runWindow(argc, argv, commandLine);
}
