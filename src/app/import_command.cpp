#include "app/import_command.h"

#include "core/import_parsing.h"
#include "importers/command_line_import.h"

#include <QCommandLineParser>
#include <QTextStream>

#include <cstdio>
#ifdef Q_OS_WIN
#include <io.h>
#define TJ_ISATTY _isatty
#define TJ_FILENO _fileno
#else
#include <unistd.h>
#define TJ_ISATTY isatty
#define TJ_FILENO fileno
#endif

namespace tj {

namespace {
const QString kImport = QStringLiteral("import");
const QString kDateFormat = QStringLiteral("nt8-date-format");
const QString kAccount = QStringLiteral("account");
const QString kYes = QStringLiteral("yes");
const QString kDuplicates = QStringLiteral("duplicates");
const QString kSkip = QStringLiteral("skip");
const QString kImportAgain = QStringLiteral("import");
} // namespace

QList<CommandOption> importOptions()
{
    const QStringList platforms = commandLineImportPlatforms();
    return {
        {QCommandLineOption(
             kImport,
             QStringLiteral("Imports the trades of FILE (the first argument) without opening a "
                            "window; <platform> is ") +
                 platforms.mid(0, platforms.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(" or ") +
                 platforms.last() + QLatin1Char('.'),
             QStringLiteral("platform")),
         platforms},
        {QCommandLineOption(kDateFormat,
                            QStringLiteral("Date format of a NinjaTrader 8 file: ") +
                                importDateFormatNames().join(QStringLiteral(", ")) +
                                QStringLiteral("; default: the one last chosen in the import window."),
                            QStringLiteral("format")),
         importDateFormatNames()},
        {QCommandLineOption(kAccount,
                            QStringLiteral("Files new days under this active account id (default 0, All)."),
                            QStringLiteral("id"))},
        {QCommandLineOption(kDuplicates,
                            QStringLiteral("What to do with trades the journal already holds: skip (default) "
                                           "or import."),
                            QStringLiteral("skip|import")),
         {kSkip, kImportAgain}},
        {QCommandLineOption(
            kYes, QStringLiteral("Goes on with 0 ticks when a market is missing (default: stop)."))},
    };
}

int runImportCommand(const QCommandLineParser &parser, const QString &journalFolder)
{
    QTextStream messages(stderr);
    CommandLineImport request;
    request.journalFolder = journalFolder;
    request.platform = parser.value(kImport);
    request.file = parser.positionalArguments().value(0);
    if (parser.isSet(kDateFormat))
        request.nt8DateFormat = parser.value(kDateFormat);
    if (parser.isSet(kAccount)) {
        bool ok = false;
        const qint64 account = parser.value(kAccount).toLongLong(&ok);
        if (!ok || account < 0) {
            messages << "--account needs an account id, not " << parser.value(kAccount) << '\n';
            return 2;
        }
        request.selectedAccounts = {QString::number(account)};
    }
    const QString duplicates = parser.value(kDuplicates);
    if (parser.isSet(kDuplicates) && duplicates != kSkip && duplicates != kImportAgain) {
        messages << "--duplicates takes skip or import, not " << duplicates << '\n';
        return 2;
    }
    request.skipDuplicates = duplicates != kImportAgain;
    request.answerYes = parser.isSet(kYes);
    return runCommandLineImport(request, messages, TJ_ISATTY(TJ_FILENO(stderr)) != 0);
}

} // namespace tj
