/*
 * Defines the options of a headless import and turns a parsed command line into a
 * CommandLineImport request that runCommandLineImport carries out. importOptions declares each
 * option with its help text and, for options that take one of a fixed list, that list of values.
 * runImportCommand reads the same options back through the shared name constants. It rejects a
 * malformed --account, --duplicates or --missing-market with exit code 2 before anything is
 * imported, and it tells the import whether stderr is a terminal.
 */
#include "app/import_command.h"

#include "core/import_parsing.h"
#include "importers/command_line_import.h"
#include "importers/import_formats.h"

#include <QCommandLineParser>
#include <QTextStream>

#include <cstdio>
#ifdef Q_OS_WIN
#include <io.h>
// Windows spells isatty and fileno with a leading underscore; these macros let runImportCommand
// use one name on every platform.
#define TJ_ISATTY _isatty
#define TJ_FILENO _fileno
#else
#include <unistd.h>
#define TJ_ISATTY isatty
#define TJ_FILENO fileno
#endif

namespace tj {

namespace {
// The option names are shared by importOptions, which declares them, and runImportCommand, which
// reads them, so renaming one here changes both sides together.
const QString kImport = QStringLiteral("import");
const QString kDateFormat = QStringLiteral("nt8-date-format");
const QString kAccount = QStringLiteral("account");
const QString kYes = QStringLiteral("yes");
const QString kMissingMarket = QStringLiteral("missing-market");
const QString kDuplicates = QStringLiteral("duplicates");
const QString kSkip = QStringLiteral("skip");
// This has the same text as kImport, but it is a value of --duplicates, not an option name.
const QString kImportAgain = QStringLiteral("import");
const QString kOneTradePerRow = QStringLiteral("one-trade-per-row");
} // namespace

QList<CommandOption> importOptions()
{
    // The help text joins all platforms but the last with commas and puts "or" before the last;
    // with platforms A, B and C it reads "A, B or C". The same list is given as the option's fixed
    // values.
    const QStringList formats = commandLineImportPlatforms();
    return {
        {QCommandLineOption(
             kImport,
             QStringLiteral("Imports the trades of FILE (the first argument) without opening a "
                            "window; <format> is ") +
                 formats.mid(0, formats.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(" or ") +
                 formats.last() + QStringLiteral(" (recognised from the file's header)."),
             QStringLiteral("format")),
         formats},
        {QCommandLineOption(kDateFormat,
                            QStringLiteral("Date format of a NinjaTrader 8 file: ") +
                                importDateFormatNames().join(QStringLiteral(", ")) +
                                QStringLiteral("; default: the one last chosen in the import window."),
                            QStringLiteral("format")),
         importDateFormatNames()},
        {QCommandLineOption(
            kAccount,
            QStringLiteral("With --import or --watch: files every trade under this active "
                           "account id (default: the accounts the file names, as last mapped, "
                           "else of the same name, else new ones; 0, All, for a file that names "
                           "none)."),
            QStringLiteral("id"))},
        {QCommandLineOption(kOneTradePerRow,
                            QStringLiteral("Files each row of a report as one trade, as the platform "
                                           "reports it, instead of round trips with their legs."))},
        {QCommandLineOption(kDuplicates,
                            QStringLiteral("What to do with trades the journal already holds: skip (default) "
                                           "or import."),
                            QStringLiteral("skip|import")),
         {kSkip, kImportAgain}},
        {QCommandLineOption(kMissingMarket,
                            QStringLiteral("What to do with a row whose market is not in the journal: stop "
                                           "(default) or skip (leave such rows out and count them)."),
                            QStringLiteral("stop|skip")),
         {QStringLiteral("stop"), kSkip}},
        {QCommandLineOption(kYes,
                            QStringLiteral("With --import: the older spelling of --missing-market skip. "
                                           "With --undo-import: remove the trades edited since too."))},
    };
}

// Each malformed value prints its reason to stderr and returns 2. Everything else goes into the
// request unchanged, except the account id, which is normalised.
int runImportCommand(const QCommandLineParser &parser, const QString &journalFolder)
{
    QTextStream messages(stderr);
    CommandLineImport request;
    request.journalFolder = journalFolder;
    request.format = parser.value(kImport);
    // With no positional argument, value(0) gives an empty string, and that is passed on as the
    // file.
    request.file = parser.positionalArguments().value(0);
    // The date format is set only when the option is given, so the request keeps its own default
    // otherwise.
    if (parser.isSet(kDateFormat))
        request.nt8DateFormat = parser.value(kDateFormat);
    if (parser.isSet(kAccount)) {
        bool ok = false;
        // Non-numbers and negative ids are refused, but 0 passes, which is the help text's "All".
        // The id is rewritten through QString::number, so "--account 007" files under "7", while
        // "-3" or "abc" exits with 2.
        const qint64 account = parser.value(kAccount).toLongLong(&ok);
        if (!ok || account < 0) {
            messages << "--account needs an account id, not " << parser.value(kAccount) << '\n';
            return 2;
        }
        request.selectedAccounts = {QString::number(account)};
    }
    const QString duplicates = parser.value(kDuplicates);
    // An option that is not set reads as an empty value, so it is only validated when it was
    // actually given.
    if (parser.isSet(kDuplicates) && duplicates != kSkip && duplicates != kImportAgain) {
        messages << "--duplicates takes skip or import, not " << duplicates << '\n';
        return 2;
    }
    // Duplicates are skipped unless the value is exactly "import"; an unset option (empty) also
    // means skip.
    request.skipDuplicates = duplicates != kImportAgain;
    const QString missingMarket = parser.value(kMissingMarket);
    if (parser.isSet(kMissingMarket) && missingMarket != QLatin1String("stop") && missingMarket != kSkip) {
        messages << "--missing-market takes stop or skip, not " << missingMarket << '\n';
        return 2;
    }
    // --yes is the older spelling and still switches on skipping. Without either form, an unknown
    // market stops the import.
    request.skipMissingMarkets = missingMarket == kSkip || parser.isSet(kYes);
    request.oneTradePerRow = parser.isSet(kOneTradePerRow);
    // The last argument is true only when stderr is a terminal (isatty returns non-zero).
    return runCommandLineImport(request, messages, TJ_ISATTY(TJ_FILENO(stderr)) != 0);
}

} // namespace tj
