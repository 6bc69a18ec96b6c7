/*
 * Runs an import from the command line: the request's format, file, date format and account are
 * checked first, each refusal printed and ending with exit code 2 or 1; then the journal is
 * opened, its Days table restructured, and runImport driven through a StreamReporter. The reporter
 * writes every message as a line to the given stream and, when asked, one progress bar line
 * redrawn in place. Any message first closes a drawn bar with a newline, so text never lands
 * inside it. Questions put during the import are answered at once from the request's options.
 */
#include "importers/command_line_import.h"

#include "core/app_settings.h"
#include "core/import_parsing.h"
#include "core/ini_file.h"
#include "core/work_reporter.h"
#include "importers/import_formats.h"
#include "importers/import_session.h"
#include "store/journal_database.h"
#include "store/lookup_repositories.h"
#include "store/startup_maintenance.h"

#include <QDir>
#include <QFileInfo>
#include <QTextStream>

#include <algorithm>

namespace tj {

namespace {

// Cells in the progress bar; each percent fills kBarWidth/100 of them, rounded down.
constexpr int kBarWidth = 40;

class StreamReporter : public WorkReporter
{
public:
    StreamReporter(QTextStream &out, bool progressBar, bool skipDuplicates)
        : m_out(out), m_progressBar(progressBar), m_skipDuplicates(skipDuplicates)
    {
    }
    ~StreamReporter() override { endBar(); }

    void setProgressRange(int minimum, int maximum) override
    {
        m_minimum = minimum;
        m_maximum = maximum;
        // Reset so the first value of a new range is drawn even when its percent matches the old
        // bar.
        m_shownPercent = -1;
    }
    void setProgress(int value) override
    {
        if (!m_progressBar)
            return;
        // qMax keeps the divisor at least 1 for an empty range, and the qint64 product keeps
        // value*100 from overflowing int. Example: range 0..200, value 50 gives 25 percent, 10 of
        // 40 cells filled, shown as 25% (50/200).
        const int span = qMax(1, m_maximum - m_minimum);
        const int percent = qBound(0, int(qint64(value - m_minimum) * 100 / span), 100);
        // The bar is written only when the whole percent changes, not on every call.
        if (percent == m_shownPercent)
            return;
        m_shownPercent = percent;
        const int filled = percent * kBarWidth / 100;
        // The leading \r returns to the start of the line so the new bar overwrites the old; the
        // count shows value and maximum as given, not relative to the minimum.
        m_out << '\r' << '[' << QString(filled, u'#') << QString(kBarWidth - filled, u' ') << "] " << percent
              << "% (" << value << '/' << m_maximum << ')';
        m_out.flush();
        m_barShown = true;
    }
    void warning(const QString &text) override { say(text); }
    void information(const QString &text) override { say(text); }
    // The command line decides by its options before anything is asked; a question that still
    // comes is answered with the cautious answer.
    bool askOkCancel(const QString &text) override
    {
        say(text + QStringLiteral("\n-> Cancel"));
        return false;
    }
    bool askYesNo(const QString &text) override
    {
        say(text + QStringLiteral("\n-> No"));
        return false;
    }
    YesNoCancel askYesNoCancel(const QString &text) override
    {
        // Yes when duplicates are to be skipped, No otherwise; the answer is echoed after the
        // question so the output shows what was taken.
        say(text + (m_skipDuplicates ? QStringLiteral("\n-> Yes (--duplicates skip)")
                                     : QStringLiteral("\n-> No (--duplicates import)")));
        return m_skipDuplicates ? YesNoCancel::Yes : YesNoCancel::No;
    }
    void say(const QString &text)
    {
        endBar();
        QString line = text;
        // Windows line breaks are made plain so no \r returns the cursor and overwrites part of
        // the message.
        line.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        m_out << line << '\n';
        m_out.flush();
        // The message took the bar's line, so the next setProgress must draw a fresh bar even at
        // the same percent.
        m_shownPercent = -1;
    }

private:
    // Closes a drawn bar with a newline; the destructor calls it too, so output after the reporter
    // does not continue on the bar's line.
    void endBar()
    {
        if (!m_barShown)
            return;
        m_out << '\n';
        m_out.flush();
        m_barShown = false;
    }

    QTextStream &m_out;
    bool m_progressBar;
    bool m_skipDuplicates;
    int m_minimum = 0;
    int m_maximum = 0;
    int m_shownPercent = -1;
    bool m_barShown = false;
};

} // namespace

int runCommandLineImport(const CommandLineImport &request, QTextStream &messages, bool progressBar)
{
    // auto, in any letter case, leaves the format to be recognised from the file once the file
    // checks pass; any other value must be found in the registry.
    const bool recognise = request.format.compare(QLatin1String("auto"), Qt::CaseInsensitive) == 0;
    const ImportFormat *format = recognise ? nullptr : findImportFormat(request.format);
    if (!recognise && !format) {
        const QStringList formats = commandLineImportPlatforms();
        // commandLineImportPlatforms always ends with auto, so last() has an element; a list a, b,
        // auto prints as a, b or auto.
        messages << "Unknown import format: " << request.format << " (use "
                 << formats.mid(0, formats.size() - 1).join(QStringLiteral(", ")) << " or " << formats.last()
                 << ")\n";
        return 2;
    }
    if (request.file.isEmpty()) {
        messages << "--import needs the file to import\n";
        return 2;
    }
    const QStringList formats = importDateFormatNames();
    // Only a date format given on the command line is checked here; one read from settings is not.
    if (request.nt8DateFormat && !formats.contains(*request.nt8DateFormat)) {
        messages << "--nt8-date-format must be one of: " << formats.join(QStringLiteral(", ")) << '\n';
        return 2;
    }
    // isFile is false both for a missing path and for a folder; either ends with exit code 1.
    if (!QFileInfo(request.file).isFile()) {
        messages << "File does not exists\n";
        return 1;
    }
    if (recognise) {
        QString error;
        format = recogniseImportFormat(request.file, &error);
        if (!format) {
            messages << error << '\n';
            return 1;
        }
        messages << "Recognised as a " << format->title() << " export (" << format->id << ")\n";
    }

    JournalDatabase database(journalFilePath(request.journalFolder));
    QString error;
    // Journals from before accounts lack Days.IdNoAccount; the window adds it at start, so here too.
    if (!database.open(&error) || !StartupMaintenance(database).restructureDays(&error)) {
        messages << error << '\n';
        return 1;
    }

    if (!request.selectedAccounts.isEmpty()) {
        // Days filed under an account that is missing or inactive would show in no list.
        QVector<Account> accounts;
        if (!AccountRepository(database.connection()).list(&accounts, &error)) {
            messages << error << '\n';
            return 1;
        }
        // The id derived from the selected accounts must name an account that is both present and
        // active.
        const qint64 id = importAccountId(request.selectedAccounts);
        const bool active = std::any_of(accounts.cbegin(), accounts.cend(), [id](const Account &account) {
            return account.idNoAccount == id && account.isActive;
        });
        if (!active) {
            messages << "--account " << id << " is not an active account of this journal\n";
            return 2;
        }
    }

    ImportRequest importRequest;
    importRequest.format = format;
    importRequest.file = request.file;
    importRequest.selectedAccounts = request.selectedAccounts;
    // The file's own accounts are used only when no account was selected.
    importRequest.accountsFromFile = request.selectedAccounts.isEmpty();
    importRequest.oneTradePerRow = request.oneTradePerRow;
    importRequest.tradingDayStart = readTradingDayStart(request.journalFolder);
    importRequest.dateFormatGiven = request.nt8DateFormat.has_value();
    // A given format wins over the journal's setting; dateFormatGiven records which of the two was
    // used.
    importRequest.dateFormat = request.nt8DateFormat.value_or(readNt8DateFormat(request.journalFolder));
    importRequest.canAsk = false;
    importRequest.origin = ImportOrigin::CommandLine;
    importRequest.writeInBackground = true;
    importRequest.missingMarket =
        request.skipMissingMarkets ? MissingMarketRule::Skip : MissingMarketRule::Stop;

    StreamReporter reporter(messages, progressBar, request.skipDuplicates);
    const ImportResult result = runImport(database, importRequest, reporter);
    // The error goes through the reporter so a drawn bar is ended before it.
    if (result.outcome == ImportOutcome::Failed)
        reporter.say(result.error);
    // A refused request is exit code 2 like the checks above, whatever else the result holds.
    if (result.requestRefused)
        return 2;
    if (!result.completed()) // a completed import has said its counts with its completion message
        reporter.say(result.counts.text());
    return result.completed() ? 0 : 1;
}

// Ids in registry order with auto last; the unknown-format message above relies on auto being
// last.
QStringList commandLineImportPlatforms()
{
    QStringList formats;
    for (const ImportFormat &format : importFormats())
        formats.append(format.id);
    formats.append(QStringLiteral("auto"));
    return formats;
}

} // namespace tj
