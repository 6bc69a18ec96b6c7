#include "importers/command_line_import.h"

#include "core/app_settings.h"
#include "core/import_parsing.h"
#include "core/ini_file.h"
#include "core/work_reporter.h"
#include "importers/trade_importers.h"
#include "store/journal_database.h"
#include "store/lookup_repositories.h"
#include "store/startup_maintenance.h"

#include <QDir>
#include <QFileInfo>
#include <QTextStream>

#include <algorithm>

namespace tj {

namespace {

constexpr int kBarWidth = 40;

class StreamReporter : public WorkReporter
{
public:
    StreamReporter(QTextStream &out, bool progressBar, bool answerYes, bool skipDuplicates)
        : m_out(out), m_progressBar(progressBar), m_answerYes(answerYes), m_skipDuplicates(skipDuplicates)
    {
    }
    ~StreamReporter() override { endBar(); }

    void setProgressRange(int minimum, int maximum) override
    {
        m_minimum = minimum;
        m_maximum = maximum;
        m_shownPercent = -1;
    }
    void setProgress(int value) override
    {
        if (!m_progressBar)
            return;
        const int span = qMax(1, m_maximum - m_minimum);
        const int percent = qBound(0, int(qint64(value - m_minimum) * 100 / span), 100);
        if (percent == m_shownPercent)
            return;
        m_shownPercent = percent;
        const int filled = percent * kBarWidth / 100;
        m_out << '\r' << '[' << QString(filled, u'#') << QString(kBarWidth - filled, u' ') << "] " << percent
              << "% (" << value << '/' << m_maximum << ')';
        m_out.flush();
        m_barShown = true;
    }
    void warning(const QString &text) override { say(text); }
    void information(const QString &text) override { say(text); }
    bool askOkCancel(const QString &text) override
    {
        say(text + (m_answerYes ? QStringLiteral("\n-> OK (--yes)")
                                : QStringLiteral("\n-> Cancel (give --yes to go on)")));
        return m_answerYes;
    }
    bool askYesNo(const QString &text) override
    {
        say(text + (m_answerYes ? QStringLiteral("\n-> Yes (--yes)") : QStringLiteral("\n-> No")));
        return m_answerYes;
    }
    YesNoCancel askYesNoCancel(const QString &text) override
    {
        say(text + (m_skipDuplicates ? QStringLiteral("\n-> Yes (--duplicates skip)")
                                     : QStringLiteral("\n-> No (--duplicates import)")));
        return m_skipDuplicates ? YesNoCancel::Yes : YesNoCancel::No;
    }
    void say(const QString &text)
    {
        endBar();
        QString line = text;
        line.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        m_out << line << '\n';
        m_out.flush();
        m_shownPercent = -1;
    }

private:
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
    bool m_answerYes;
    bool m_skipDuplicates;
    int m_minimum = 0;
    int m_maximum = 0;
    int m_shownPercent = -1;
    bool m_barShown = false;
};

} // namespace

int runCommandLineImport(const CommandLineImport &request, QTextStream &messages, bool progressBar)
{
    const QString platform = request.platform.toLower();
    const QStringList platforms = commandLineImportPlatforms();
    if (!platforms.contains(platform)) {
        messages << "Unknown import platform: " << request.platform << " (use "
                 << platforms.mid(0, platforms.size() - 1).join(QStringLiteral(", ")) << " or "
                 << platforms.last() << ")\n";
        return 2;
    }
    if (request.file.isEmpty()) {
        messages << "--import needs the file to import\n";
        return 2;
    }
    const QStringList formats = importDateFormatNames();
    if (request.nt8DateFormat && !formats.contains(*request.nt8DateFormat)) {
        messages << "--nt8-date-format must be one of: " << formats.join(QStringLiteral(", ")) << '\n';
        return 2;
    }
    if (!QFileInfo(request.file).isFile()) {
        messages << "File does not exists\n";
        return 1;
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
        const qint64 id = importAccountId(request.selectedAccounts);
        const bool active = std::any_of(accounts.cbegin(), accounts.cend(), [id](const Account &account) {
            return account.idNoAccount == id && account.isActive;
        });
        if (!active) {
            messages << "--account " << id << " is not an active account of this journal\n";
            return 2;
        }
    }

    StreamReporter reporter(messages, progressBar, request.answerYes, request.skipDuplicates);
    ImportResult result;
    if (platform == QLatin1String("nt8")) {
        const QString format = request.nt8DateFormat.value_or(
            IniFile(settingsFilePath(request.journalFolder))
                .readString(QString::fromLatin1(kImportSection), QStringLiteral("NT8DateFormat"),
                            QString::fromLatin1(kDefaultNt8DateFormat)));
        result = importNT8(database, request.selectedAccounts, request.file, format, reporter);
    } else if (platform == QLatin1String("tradovate")) {
        result = importTradovate(database, request.selectedAccounts, request.file, reporter);
    } else {
        result = importRithmic(database, request.selectedAccounts, request.file, reporter);
    }
    if (result.outcome == ImportOutcome::Failed)
        reporter.say(result.error);
    if (!result.completed()) // a completed import has said its counts with "Import complete"
        reporter.say(result.counts.text());
    return result.completed() ? 0 : 1;
}

QStringList commandLineImportPlatforms()
{
    return {QStringLiteral("nt8"), QStringLiteral("tradovate"), QStringLiteral("rithmic")};
}

} // namespace tj
