/*
 * Declares and runs the report, export, demo and account-rules commands. --report and both exports
 * share one day selection: selectionOf feeds --month, --year, --all, every --account and every
 * --tag, plus today's date, to parseDaySelection. On failure it prints the reason, and the caller
 * returns kExitUsage. The run functions then delegate to runReport, tj::runExport and
 * runAccountRules. --demo is only declared here; painting_commands.cpp runs it and reads its
 * folder through demoFolderOf.
 */
#include "app/journal_command.h"

#include "commands/journal_commands.h"
#include "core/account_rules.h"
#include "core/clock.h"

#include <QCommandLineParser>
#include <QTextStream>

namespace tj {

namespace {

const QString kDemo = QStringLiteral("demo");
const QString kReport = QStringLiteral("report");
const QString kExportTrades = QStringLiteral("export-trades");
const QString kExportDays = QStringLiteral("export-days");
const QString kMonth = QStringLiteral("month");
const QString kYear = QStringLiteral("year");
const QString kAll = QStringLiteral("all");
const QString kTag = QStringLiteral("tag");
const QString kFormat = QStringLiteral("format");
// The --import options declare "account"; this file reads it with values(), so a repeated
// --account selects every id given.
const QString kSelectedAccount = QStringLiteral("account");
const QString kAccountRules = QStringLiteral("account-rules");

// The days the options select; nothing (the reason printed) when the options are malformed.
std::optional<DaySelection> selectionOf(const QCommandLineParser &parser, QTextStream &err)
{
    QString error;
    auto selection =
        parseDaySelection(parser.value(kMonth), parser.value(kYear), parser.isSet(kAll),
                          parser.values(kSelectedAccount), parser.values(kTag), Clock::today(), &error);
    if (!selection)
        err << error << Qt::endl;
    return selection;
}

// Shared by both export commands. option names the option whose value is the output file, and
// notesText stays empty for the trades export.
int runExport(const QCommandLineParser &parser, const QString &journalFolder, ExportKind kind,
              const QString &option, const NotesText &notesText = {})
{
    QTextStream err(stderr);
    const auto selection = selectionOf(parser, err);
    if (!selection)
        return kExitUsage;
    // The call is qualified so it reaches the journal_commands function of the same name; written
    // unqualified, it would find this helper again.
    return tj::runExport(journalFolder, *selection, kind, parser.value(option), err, notesText);
}

} // namespace

QList<CommandOption> demoOptions()
{
    return {{QCommandLineOption(
        kDemo, QStringLiteral("Create a demo journal with six months of trading in the new folder DIR."),
        QStringLiteral("DIR"))}};
}

// Lets the demo command in painting_commands.cpp read its folder without repeating the option
// name.
QString demoFolderOf(const QCommandLineParser &parser)
{
    return parser.value(kDemo);
}

QList<CommandOption> reportOptions()
{
    // The selection options are declared once here but read by --report, --export-trades and
    // --export-days alike.
    return {
        {QCommandLineOption(
            kReport, QStringLiteral("Print the statistics of the selected days (default: this month)."))},
        {QCommandLineOption(kExportTrades,
                            QStringLiteral("Write the trades of the selected days to the CSV file FILE."),
                            QStringLiteral("FILE"))},
        {QCommandLineOption(kExportDays, QStringLiteral("Write the selected days to the CSV file FILE."),
                            QStringLiteral("FILE"))},
        {QCommandLineOption(kMonth, QStringLiteral("Report or export the month YYYY-MM."),
                            QStringLiteral("YYYY-MM"))},
        {QCommandLineOption(kYear, QStringLiteral("Report or export the year YYYY."),
                            QStringLiteral("YYYY"))},
        {QCommandLineOption(kAll, QStringLiteral("Report or export every day."))},
        {QCommandLineOption(kTag, QStringLiteral("Only days holding the tag TAG (repeatable)."),
                            QStringLiteral("TAG"))},
        {QCommandLineOption(
             kFormat,
             QStringLiteral("The format of --report: text (default), csv or json; of --imports: "
                            "text (default) or json."),
             QStringLiteral("FORMAT")),
         reportFormatNames()},
    };
}

int runReportCommand(const QCommandLineParser &parser, const QString &journalFolder)
{
    QTextStream out(stdout);
    QTextStream err(stderr);
    // The format is checked before the selection, so a bad --format is reported on its own, with
    // kExitUsage.
    const std::optional<ReportFormat> format = parseReportFormat(parser.value(kFormat));
    if (!format) {
        err << "--format must be text, csv or json, not " << parser.value(kFormat) << Qt::endl;
        return kExitUsage;
    }
    const auto selection = selectionOf(parser, err);
    if (!selection)
        return kExitUsage;
    return runReport(journalFolder, *selection, *format, out, err);
}

QList<CommandOption> accountRulesOptions()
{
    // The help text lists the keys that accountRuleKeys gives, so it changes as those keys do.
    return {{QCommandLineOption(
        kAccountRules,
        QStringLiteral("Set the rules of account ID from the key=value arguments after it "
                       "(%1; key= clears one) and print them.")
            .arg(accountRuleKeys().join(QStringLiteral(", "))),
        QStringLiteral("ID"))}};
}

int runAccountRulesCommand(const QCommandLineParser &parser, const QString &journalFolder)
{
    QTextStream out(stdout);
    QTextStream err(stderr);
    // The account id is the option's value; the key=value pairs are all the positional arguments.
    return runAccountRules(journalFolder, parser.value(kAccountRules), parser.positionalArguments(), out,
                           err);
}

int runExportTradesCommand(const QCommandLineParser &parser, const QString &journalFolder)
{
    return runExport(parser, journalFolder, ExportKind::Trades, kExportTrades);
}

// Only the days export takes a notes reader; the window program passes notesPlainText.
int runExportDaysCommand(const QCommandLineParser &parser, const QString &journalFolder,
                         const NotesText &notesText)
{
    return runExport(parser, journalFolder, ExportKind::Days, kExportDays, notesText);
}

} // namespace tj
