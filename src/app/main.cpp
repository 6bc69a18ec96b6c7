#include "core/file_io.h"
#include "import_command.h"
#include "store/journal_database.h"
#include "ui/app_paths.h"
#include "ui/main_window.h"
#include "ui/prompter.h"

#include <QApplication>
#include <QBuffer>
#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QScreen>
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

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tolvane Journal"));
    QApplication::setApplicationDisplayName(QStringLiteral("Tolvane Journal"));
    QApplication::setApplicationVersion(QStringLiteral(TJ_VERSION));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("A trading journal for futures day traders."));
    parser.addHelpOption();
    const QCommandLineOption versionOption(QStringLiteral("version"),
                                           QStringLiteral("Print the version and exit."));
    const QCommandLineOption journalOption(
        QStringLiteral("journal"), QStringLiteral("Use the journal folder DIR."), QStringLiteral("DIR"));
    const QCommandLineOption createOption(
        QStringLiteral("create-journal"),
        QStringLiteral("Create the journal without asking when it is missing."));
    const QCommandLineOption screenshotOption(
        QStringLiteral("screenshot"), QStringLiteral("Save a picture of the main window to FILE and exit."),
        QStringLiteral("FILE"));
    parser.addOptions({versionOption, journalOption, createOption, screenshotOption});
    addImportOptions(parser);
    parser.process(app);

    if (parser.isSet(versionOption)) {
        QTextStream(stdout) << TJ_VERSION << '\n';
        return 0;
    }

    const QString folder = journalFolder(parser.value(journalOption));
    const QString databasePath = journalFilePath(folder);

    if (const std::optional<int> exitCode = runImportCommand(parser, folder))
        return *exitCode;

    applyTheme();

    if (!QFileInfo::exists(databasePath)) {
        const bool create =
            parser.isSet(createOption) ||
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
    window.startUp();

    if (parser.isSet(screenshotOption)) {
        window.show();
        scheduleScreenshot(&window, parser.value(screenshotOption));
    } else {
        window.show();
    }
    const int result = QApplication::exec();
    return result;
}
