#include "app/command_line.h"
#include "app/painting_commands.h"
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
        const bool create = commandLine.createJournal() ||
                            Prompter::instance().askYesNo(
                                nullptr,
                                QStringLiteral("There is no journal at %1.\n\nCreate a new journal there?")
                                    .arg(QDir::toNativeSeparators(folder)),
                                Prompter::DefaultAnswer::Yes);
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

// Whether Qt will find a screen: on X11 and Wayland desktops a display must be named; a platform
// given on the command line or in QT_QPA_PLATFORM (offscreen, vnc...) is left for Qt to judge.
bool displayAvailable(int argc, char *argv[])
{
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    for (int i = 1; i < argc; ++i) {
        if (qstrcmp(argv[i], "-platform") == 0 || qstrcmp(argv[i], "--platform") == 0)
            return true;
    }
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    const bool desktop = platform.isEmpty() || platform.startsWith("xcb") || platform.startsWith("wayland");
    return !desktop || !qEnvironmentVariableIsEmpty("DISPLAY") ||
           !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
#else
    Q_UNUSED(argc);
    Q_UNUSED(argv);
    return true;
#endif
}

} // namespace

// The window program: the main window, and the commands that paint (pictures, rich text). The
// command-line program hands these over to it (and it runs every other command too).
int main(int argc, char *argv[])
{
    // The options are read before any application object exists: the commands without a window
    // run on a QCoreApplication and need no display (a server, a cron job, ssh).
    CommandLine commandLine;
    const bool parsed = commandLine.parse(argumentsOf(argc, argv));
    if (const HeadlessCommand *command = commandLine.headlessCommand()) {
        const QString folder = journalFolder(commandLine.journalOption());
        const bool createFirst = parsed && command->usesJournal && commandLine.createJournal() &&
                                 !QFileInfo::exists(journalFilePath(folder));
        // Pictures and rich text (the new journal's notes template too) need a GUI application,
        // but never a screen.
        const bool paints = command->paints || createFirst;
        if (paints)
            qputenv("QT_QPA_PLATFORM", "offscreen");
        const std::unique_ptr<QCoreApplication> app = paints ? std::make_unique<QGuiApplication>(argc, argv)
                                                             : std::make_unique<QCoreApplication>(argc, argv);
        nameApplication();
        if (!parsed) {
            QTextStream(stderr) << commandLine.errorText() << '\n';
            return 2;
        }
        QString error;
        if (createFirst && !createJournalWithTemplate(folder, &error)) {
            QTextStream(stderr) << error << '\n';
            return 1;
        }
        const auto run = command->run ? command->run : paintingCommandRun(command->option);
        return run(commandLine.parser(), folder);
    }
    // Without a display the window cannot start: say so instead of Qt's abort.
    if (!displayAvailable(argc, argv)) {
        QTextStream err(stderr);
        if (!parsed) {
            err << commandLine.errorText() << "\n--help lists the options.\n";
            return 2;
        }
        err << "No display: the window needs one; --help lists the commands that run without\n";
        return 1;
    }
    return runWindow(argc, argv, commandLine);
}
