/*
 * Runs the window-less commands on a journal folder: it opens an existing journal, parses the day
 * selection and report format from option values, and then prints a report, writes a CSV export or
 * sets an account's rules. Each run function builds a JournalDatabase on journalFilePath(folder)
 * and opens it through openExistingJournal. The report and export commands then read the selected
 * days through listSelectedDays. Results go to out or the file, and messages go to err. The return
 * value is kExitOk, kExitJournalError or kExitUsage. Malformed option values are rejected before
 * the journal is opened, while read and write failures give the journal error code.
 */
#include "commands/journal_commands.h"

#include "core/app_settings.h"
#include "core/clock.h"
#include "core/tag_text.h"
#include "store/account_rules_repository.h"
#include "store/day_repository.h"
#include "store/journal_database.h"
#include "store/journal_export.h"
#include "store/lookup_repositories.h"
#include "store/statistics_queries.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QTextStream>

#include <algorithm>
#include <utility>

namespace tj {

// The file's existence is checked first, so opening never creates a new journal. Counting the
// three core tables then tells a journal apart from any other database file. *error is written
// only on the false paths.
bool openExistingJournal(const QString &folder, JournalDatabase *journal, QString *error)
{
    if (!QFileInfo(journal->filePath()).isFile()) {
        *error = QStringLiteral("There is no journal at %1.").arg(QDir::toNativeSeparators(folder));
        return false;
    }
    if (!journal->open(error))
        return false;
    QSqlQuery query(journal->connection());
    // A command reads what it needs in one pass and ends: through SQLite's page cache its memory
    // stays flat at any journal size, where the window's memory map would count every page it read.
    query.exec(QStringLiteral("PRAGMA mmap_size = 0"));
    // read is true only if both exec and next succeed. When exec fails, lastError holds the
    // database's own reason, which the next branch passes on unchanged.
    const bool read =
        query.exec(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND name"
                                  " IN ('Days', 'Trades', 'Accounts')")) &&
        query.next();
    // A damaged journal is named for what it is, in SQLite's words, as the window does.
    if (!read && query.lastError().isValid()) {
        *error = query.lastError().text();
        return false;
    }
    // A file holding only Days and Accounts counts 2 and is refused here. So is a file where
    // next() found no row but no error was set.
    if (!read || query.value(0).toInt() != 3) {
        *error = QStringLiteral("%1 is not a Tolvane Journal database.")
                     .arg(QDir::toNativeSeparators(journal->filePath()));
        return false;
    }
    return true;
}

namespace {

// The days are fetched unordered and then sorted with dayOrderLess. stable_sort keeps the
// database's order among days the comparator treats as equal.
bool listSelectedDays(const QSqlDatabase &db, const DaySelection &selection, QList<Day> *days, QString *error)
{
    if (!DayRepository(db).listDaysUnordered(selection.filter, days, error))
        return false;
    std::stable_sort(days->begin(), days->end(), dayOrderLess);
    return true;
}

} // namespace

std::optional<DaySelection> parseDaySelection(const QString &month, const QString &year, bool all,
                                              const QStringList &accounts, const QStringList &tags,
                                              const QDate &today, QString *error)
{
    // Counts the range options given. For example, --month together with --all sums to 2 and is
    // refused. Giving none falls through to the current month.
    if (int(!month.isEmpty()) + int(!year.isEmpty()) + int(all) > 1) {
        *error = QStringLiteral("Give at most one of --month, --year and --all.");
        return std::nullopt;
    }
    DaySelection selection;
    DayListFilter &filter = selection.filter;
    // Today's month and year are the defaults, so a bare call selects this month. The --year
    // branch overrides only the year, and --all sets its own range.
    filter.month = today.month();
    filter.year = today.year();
    if (all) {
        filter.range = DisplayRange::All;
        selection.title = QStringLiteral("All days");
    } else if (!year.isEmpty()) {
        static const QRegularExpression yearPattern(QStringLiteral("^\\d{4}$"));
        // The pattern demands exactly four digits, so "0000" matches but fails the toInt() < 1
        // check, while "25" or "20255" fail the match itself.
        if (!yearPattern.match(year).hasMatch() || year.toInt() < 1) {
            *error = QStringLiteral("'%1' is not a year (YYYY).").arg(year);
            return std::nullopt;
        }
        filter.range = DisplayRange::Year;
        filter.year = year.toInt();
        selection.title = year;
    } else {
        if (!month.isEmpty()) {
            static const QRegularExpression monthPattern(QStringLiteral("^(\\d{4})-(\\d{2})$"));
            const QRegularExpressionMatch match = monthPattern.match(month);
            // A failed match yields month 0, so a single range check rejects both malformed text
            // and bad numbers. For example, "2024-13" is refused, while "2024-03" sets year 2024
            // and month 3, titled "March 2024".
            const int monthNo = match.hasMatch() ? match.captured(2).toInt() : 0;
            if (monthNo < 1 || monthNo > 12 || match.captured(1).toInt() < 1) {
                *error = QStringLiteral("'%1' is not a month (YYYY-MM).").arg(month);
                return std::nullopt;
            }
            filter.year = match.captured(1).toInt();
            filter.month = monthNo;
        }
        filter.range = DisplayRange::Month;
        // The C locale keeps the month name in the title the same on every machine.
        selection.title =
            QLocale::c().standaloneMonthName(filter.month) + u' ' + QString::number(filter.year);
    }

    // Any --account replaces whatever selectedAccounts held. Each id is stored in canonical
    // decimal form, so "007" becomes "7". A single negative or non-numeric id fails the whole
    // parse.
    if (!accounts.isEmpty()) {
        filter.selectedAccounts.clear();
        for (const QString &account : accounts) {
            bool ok = false;
            const qint64 id = account.toLongLong(&ok);
            if (!ok || id < 0) {
                *error = QStringLiteral("'%1' is not an account id.").arg(account);
                return std::nullopt;
            }
            filter.selectedAccounts.append(QString::number(id));
        }
    }
    // The tags are joined into the filter's text for matching, and the raw list is kept for the
    // report header.
    if (!tags.isEmpty()) {
        filter.tagFilterOn = true;
        filter.tagFilterText = joinTagText(tags);
        selection.tags = tags;
    }
    return selection;
}

std::optional<ReportFormat> parseReportFormat(const QString &text)
{
    // Empty text means the default, Text. The names are case-sensitive, so "CSV" gives nullopt.
    if (text.isEmpty() || text == QLatin1String("text"))
        return ReportFormat::Text;
    if (text == QLatin1String("csv"))
        return ReportFormat::Csv;
    if (text == QLatin1String("json"))
        return ReportFormat::Json;
    return std::nullopt;
}

QStringList reportFormatNames()
{
    return {QStringLiteral("text"), QStringLiteral("csv"), QStringLiteral("json")};
}

int runReport(const QString &journalFolder, const DaySelection &selection, ReportFormat format,
              QTextStream &out, QTextStream &err)
{
    JournalDatabase journal(journalFilePath(journalFolder));
    QString error;
    QList<Day> days;
    AccountNames names;
    // The && chain runs each step only if the previous one succeeded, so error holds the first
    // failure's message.
    const bool opened = openExistingJournal(journalFolder, &journal, &error) &&
                        listSelectedDays(journal.connection(), selection, &days, &error) &&
                        accountNames(journal.connection(), &names, &error);
    // One walk over the days and their trades, streamed, serves the figures and the calendar. The
    // break-even tolerance is the one the window uses: the journal folder's settings.ini.
    TradingFiguresBuilder figures(names, readBreakEvenTolerance(journalFolder));
    // The trades of a day follow it: counted as they come, kept once per day.
    QHash<qint64, int> tradesOfDay;
    // The walk delivers a day's trades right after the day. keepCount moves the running count into
    // tradesOfDay when the next day starts; std::exchange resets it to 0. Days without trades get
    // no entry, and += adds up a day id that is seen twice.
    qint64 countedDay = 0;
    int countedTrades = 0;
    const auto keepCount = [&] {
        if (countedTrades > 0)
            tradesOfDay[countedDay] += std::exchange(countedTrades, 0);
    };
    // If opening failed, the walk is skipped, and the shared error path below reports the opening
    // failure.
    const bool read = opened && walkDaysAndTrades(
                                    journal.connection(), days,
                                    [&](const Day &day) {
                                        keepCount();
                                        countedDay = day.idNoDays;
                                        figures.addDay(day);
                                    },
                                    [&](const Trade &trade) {
                                        figures.addTrade(trade);
                                        ++countedTrades;
                                    },
                                    &error);
    // Flushes the last day's trades, since no later day callback will do so.
    keepCount();
    if (!read) {
        err << error << Qt::endl;
        return kExitJournalError;
    }
    StatisticsReport report;
    report.title = selection.title;
    report.range = selection.filter.range;
    report.accounts = selection.filter.selectedAccounts;
    report.tags = selection.tags;
    report.figures = figures.finish();
    report.calendar = reportCalendar(days, tradesOfDay, selection.filter.range);
    // The account standings are evaluated as of Clock::today() for the selected accounts.
    if (!AccountRulesRepository(journal.connection())
             .selectedStandings(selection.filter.selectedAccounts, Clock::today(), &report.accountRules,
                                &error)) {
        err << error << Qt::endl;
        return kExitJournalError;
    }
    // formatReport returns bytes, which are decoded as UTF-8. The flush makes sure the text is
    // written before the exit code is returned.
    out << QString::fromUtf8(formatReport(report, format));
    out.flush();
    return kExitOk;
}

int runExport(const QString &journalFolder, const DaySelection &selection, ExportKind kind,
              const QString &file, QTextStream &err, const NotesText &notesText)
{
    JournalDatabase journal(journalFilePath(journalFolder));
    QString error;
    // The target is refused before the journal is opened, so an export can never overwrite the
    // journal or one of its backups.
    if (JournalDatabase::isJournalOwnFile(journal.filePath(), file)) {
        err << QStringLiteral("%1 is the journal or one of its backups; choose another file.")
                   .arg(QDir::toNativeSeparators(file))
            << Qt::endl;
        return kExitJournalError;
    }
    QList<Day> days;
    // The export functions take a QVector, so the sorted days are copied into one. notesText is
    // used only by the day export.
    const bool done =
        openExistingJournal(journalFolder, &journal, &error) &&
        listSelectedDays(journal.connection(), selection, &days, &error) &&
        (kind == ExportKind::Trades
             ? exportTradesCsvFile(journal.connection(), QVector<Day>(days.begin(), days.end()), file, &error)
             : exportDaysCsvFile(journal.connection(), QVector<Day>(days.begin(), days.end()), notesText,
                                 file, &error));
    if (!done) {
        err << error << Qt::endl;
        return kExitJournalError;
    }
    return kExitOk;
}

int runAccountRules(const QString &journalFolder, const QString &accountText, const QStringList &settings,
                    QTextStream &out, QTextStream &err)
{
    // The account id is validated first; a malformed one is a usage error (exit 2).
    bool ok = false;
    const qint64 idNoAccount = accountText.toLongLong(&ok);
    if (!ok || idNoAccount < 0) {
        err << QStringLiteral("'%1' is not an account id.").arg(accountText) << Qt::endl;
        return kExitUsage;
    }
    // Every setting is checked before the journal is opened: a malformed one stores nothing.
    QList<QPair<QString, QString>> pairs;
    // check is a scratch AccountRules used only to validate each value. The stored rules are
    // loaded later and changed with the same pairs.
    AccountRules check;
    for (const QString &setting : settings) {
        const qsizetype equals = setting.indexOf(u'=');
        QString error;
        // equals <= 0 catches both a missing '=' (-1) and an empty key, since "=5" gives 0. The
        // key is trimmed here; the value is trimmed inside setAccountRule.
        if (equals <= 0) {
            err << QStringLiteral("'%1' is not key=value; the keys are %2.")
                       .arg(setting, accountRuleKeys().join(QStringLiteral(", ")))
                << Qt::endl;
            return kExitUsage;
        }
        pairs.append({setting.left(equals).trimmed(), setting.mid(equals + 1)});
        // When a key appears twice, the later setting wins, both in this check and when the pairs
        // are applied.
        if (!setAccountRule(&check, pairs.last().first, pairs.last().second, &error)) {
            err << error << Qt::endl;
            return kExitUsage;
        }
    }

    JournalDatabase journal(journalFilePath(journalFolder));
    QString error;
    QVector<Account> accounts;
    if (!openExistingJournal(journalFolder, &journal, &error) ||
        !AccountRepository(journal.connection()).list(&accounts, &error)) {
        err << error << Qt::endl;
        return kExitJournalError;
    }
    const auto account = std::find_if(accounts.cbegin(), accounts.cend(),
                                      [&](const Account &a) { return a.idNoAccount == idNoAccount; });
    // An id that is well formed but not in the journal is reported as a usage error, even though
    // the journal opened.
    if (account == accounts.cend()) {
        err << QStringLiteral("There is no account %1 in the journal.").arg(idNoAccount) << Qt::endl;
        return kExitUsage;
    }
    AccountRulesRepository repository(journal.connection());
    AccountRules rules;
    // The current rules are loaded first, so the settings change only the keys they name and every
    // other rule keeps its stored value.
    if (!repository.load(idNoAccount, &rules, &error)) {
        err << error << Qt::endl;
        return kExitJournalError;
    }
    for (const auto &[key, value] : std::as_const(pairs))
        setAccountRule(&rules, key, value, &error); // checked above
    // With no settings nothing is saved, and the command only prints the rules.
    if (!pairs.isEmpty() && !repository.save(idNoAccount, rules, &error)) {
        err << error << Qt::endl;
        return kExitJournalError;
    }
    QStringList written;
    // The rules print in the fixed order of accountRuleKeys and unset rules are skipped.
    // trailingMode always has text, so it is shown only when a trailing drawdown is set, for
    // example "startingBalance=50000 trailingDrawdown=2500 trailingMode=eod".
    for (const QString &key : accountRuleKeys()) {
        const QString text = accountRuleText(rules, key);
        if (!text.isEmpty() && (key != QLatin1String("trailingMode") || rules.trailingDrawdown))
            written.append(key + u'=' + text);
    }
    out << QStringLiteral("Rules of %1 (%2): %3")
               .arg(account->description, QString::number(idNoAccount),
                    written.isEmpty() ? QStringLiteral("none") : written.join(u' '))
        << Qt::endl;
    return kExitOk;
}

} // namespace tj
