#pragma once

#include <QChar>
#include <QDate>
#include <QString>
#include <QStringList>
#include <QTime>

#include <optional>

// Text helpers shared by the trade importers. None of them consults the regional number format:
// the caller always names the decimal separator. Month and weekday names come from QLocale().
namespace tj {

// The text before the first space, or the whole text: "27.02.2025 09:31:05" gives "27.02.2025".
QString firstWord(const QString &text);

// yyyy-MM-dd whatever the locale: the form of Days.Date.
QString formatSqlDate(const QDate &date);

// After removing "$", "(" and ")" and trimming: '.' when only '.' occurs, ',' when only ','
// occurs, a null QChar when both or neither do.
QChar detectDecimalSeparator(const QString &text);

// Trims; turns accounting parentheses into a leading "-"; removes "$" and spaces; when the
// separator is not '.', every '.' becomes the separator.
QString cleanNumberText(const QString &text, QChar separator);

// Strict number grammar: [blanks][+|-]digits[separator digits][(E|e)[+|-]digits][blanks], with at
// least one digit before or after the separator. No other separator and no grouping anywhere.
std::optional<double> readDecimal(const QString &text, QChar separator);

// For money fields only: removes a well-formed thousands grouping that uses the character other
// than the separator ("$1,125.00" with '.', "1.125,00" with ','). A ',' in a '.' number can only
// be grouping; a '.' in a ',' number counts as grouping only when the ',' decimal part follows,
// since cleanNumberText reads a lone '.' there as the decimal point. Anything else is unchanged.
QString removeThousandsGrouping(const QString &text, QChar separator);

// The date format names offered for NinjaTrader 8 files, in list order.
QStringList importDateFormatNames();

// A date written day-monthname-year (27-feb-25, with the locale's abbreviated month names and a
// two-digit year in the hundred years that begin 50 years before the current year), or else read at
// the fixed character positions of the named format. Invalid when neither reads a calendar date.
QDate parseImportDate(const QString &text, const QString &formatName);

// parseImportDate, and for the five formats with separators (DD.MM.YYYY, MM.DD.YYYY, DD/MM/YYYY,
// MM/DD/YYYY, YYYY-MM-DD) also days and months of one digit ("2/9/2025"), read from the pieces
// between the format's separators. Trading platforms write their regional dates unpadded.
QDate parseImportDateUnpadded(const QString &text, const QString &formatName);

// The last eight characters of a time stamp as hh:mm:ss (characters between the pairs are not
// examined). Invalid when a pair is no number or out of range.
QTime parseTimeOfDay(const QString &stamp);

// The description of a day created by an import: "Thursday, February 27, 2025" in the locale's names.
QString importDayDescription(const QDate &date);

// The lines of a decoded text file: CR LF, LF or CR end a line; a final line break adds no line.
QStringList splitImportLines(const QString &text);

// Reads and decodes a whole file (byte-order mark, else UTF-8 when valid, else Windows-1252).
bool readImportLines(const QString &filePath, QStringList *lines, QString *error);

// Splits a delimited line: a field that begins with a double quote runs to its closing quote (a
// doubled quote inside stands for one) and loses the enclosing quotes; a delimiter at the very end
// gives an empty last field. An empty line has no fields. Fields are trimmed when asked.
QStringList splitDelimitedLine(const QString &line, QChar delimiter, bool trimFields);

// Truncates toward zero; NaN and infinities give 0, values beyond int are clamped.
int truncateToInt(double value);

} // namespace tj
