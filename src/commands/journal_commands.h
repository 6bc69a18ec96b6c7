#pragma once

#include "core/day_list_query.h"
#include "core/statistics_report.h"
#include "store/journal_export.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>

class QTextStream;

namespace tj {

// Exit codes of the commands that run without a window.
inline constexpr int kExitOk = 0;
inline constexpr int kExitJournalError = 1; // the journal cannot be read or written
inline constexpr int kExitUsage = 2;        // a malformed command

class JournalDatabase;

// Opens the journal of a folder for a command; a missing file is never created, and a file that is
// no journal is refused.
bool openExistingJournal(const QString &folder, JournalDatabase *journal, QString *error);

// Which days a report or an export covers: --month YYYY-MM (the default: this month),
// --year YYYY or --all, any number of --account ID and --tag TAG.
struct DaySelection
{
    DayListFilter filter;
    QString title;
    QStringList tags;
};

// The selection from the option values; nothing, with the reason in *error, when they are
// malformed (two ranges, a month or year that is not one, an account that is not a number).
std::optional<DaySelection> parseDaySelection(const QString &month, const QString &year, bool all,
                                              const QStringList &accounts, const QStringList &tags,
                                              const QDate &today, QString *error);

std::optional<ReportFormat> parseReportFormat(const QString &text);
// The names parseReportFormat() reads, the default first.
QStringList reportFormatNames();

// Prints the statistics of the selected days of the journal in the folder.
int runReport(const QString &journalFolder, const DaySelection &selection, ReportFormat format,
              QTextStream &out, QTextStream &err);

// Writes one CSV row per trade (trades) or per day of the selected days to the file. The days'
// notes are written as the reader gives them as text (the RTF reader, which needs a
// QGuiApplication: the window program's part).
enum class ExportKind
{
    Trades,
    Days
};
int runExport(const QString &journalFolder, const DaySelection &selection, ExportKind kind,
              const QString &file, QTextStream &err, const NotesText &notesText = {});

// Sets the rules of an account from key=value settings (an empty value clears a rule) and prints
// them; without settings it only prints them. An unknown key, a value that is not a number and an
// account that is not one of the journal are usage errors; nothing is stored then.
int runAccountRules(const QString &journalFolder, const QString &accountText, const QStringList &settings,
                    QTextStream &out, QTextStream &err);

} // namespace tj
