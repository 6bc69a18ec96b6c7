#pragma once

#include <QByteArrayView>
#include <QChar>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QTime>

#include <optional>

// Text helpers shared by the trade importers. None of them consults the regional number format:
// the caller always names the decimal separator. Month and weekday names come from QLocale().
namespace tj {

// The text before the first space, or the whole text: "27.02.2025 09:31:05" gives "27.02.2025".
QString firstWord(const QString &text);
QStringView firstWord(QStringView text);

// yyyy-MM-dd whatever the locale: the form of Days.Date.
QString formatSqlDate(const QDate &date);
// The same, added to the end of `text`.
void appendSqlDate(QString &text, const QDate &date);

// The decimal separator that the number in a price or money field shows beyond doubt: the last '.'
// or ',' when digits other than three follow it ("21500.25", "6012.5"), or when the other character
// groups the digits before it in threes ("$1,250.00", "1.250,00 $"). A null QChar when the field
// shows none ("39500", "1,250", "1,250,000").
QChar detectDecimalSeparator(QStringView text);

// Trims; turns accounting parentheses into a leading "-"; removes "$" and spaces; when the
// separator is not '.', every '.' becomes the separator.
QString cleanNumberText(QStringView text, QChar separator);

// Strict number grammar: [blanks][+|-]digits[separator digits][(E|e)[+|-]digits][blanks], with at
// least one digit before or after the separator. No other separator and no grouping anywhere.
std::optional<double> readDecimal(QStringView text, QChar separator);

// For money fields only: removes a well-formed thousands grouping that uses the character other
// than the separator ("$1,125.00" with '.', "1.125,00" with ','). A ',' in a '.' number can only
// be grouping; a '.' in a ',' number counts as grouping only when the ',' decimal part follows,
// since cleanNumberText reads a lone '.' there as the decimal point. Anything else is unchanged.
QString removeThousandsGrouping(QStringView text, QChar separator);

// The date format names offered for NinjaTrader 8 files, in list order.
QStringList importDateFormatNames();

// A date written day-monthname-year (27-feb-25, with the locale's abbreviated month names and a
// two-digit year in the hundred years that begin 50 years before the current year), or else read in
// the named format: its separators exactly ("2/9/2025" is no DD.MM.YYYY date), days and months of
// one or two digits and a four-digit year in the five formats with separators, eight digits in the
// compact ones, "27-Feb-25" in DD-MMM-YY. Invalid when neither reads a calendar date.
QDate parseImportDate(const QString &text, const QString &formatName);

// The last eight characters of a time stamp as hh:mm:ss (characters between the pairs are not
// examined). Invalid when a pair is no number or out of range.
QTime parseTimeOfDay(const QString &stamp);

// The time of day written after the date of a stamp: "9:31:05 AM", "21:05:10", "9:31 PM" (seconds
// and AM/PM optional, hours 0-23 or 1-12 with AM/PM). Invalid when the stamp holds no such time.
QTime parseStampTime(QStringView stamp);

// Exports write wall-clock times without a zone. They are held as UTC values: each then reads
// back exactly as written (a local time would move 2:30 AM on the night clocks spring forward),
// and no zone database is consulted for each of a file's stamps.
QDateTime wallClockTime(const QDate &date, const QTime &time);

// A wall-clock time as the journal stores it: "2025-01-28T09:31:05", with milliseconds
// ("…05.250") when it has them; empty when the time is invalid.
QString wallClockText(const QDateTime &time);

// The same text in ASCII, without an allocation (an import writes several per trade).
struct WallClockChars
{
    char text[23];
    int size = 0; // 0 for an invalid time
    QByteArrayView view() const { return QByteArrayView(text, size); }
};
WallClockChars wallClockChars(const QDateTime &time);

// A stored wall-clock time read back: the inverse of wallClockText. Invalid for any other text.
QDateTime parseWallClockText(QStringView text);

// The same read from the stored UTF-8 bytes, as milliseconds since 1970-01-01T00:00:00 on the wall
// clock (what parseWallClockText's toMSecsSinceEpoch() gives); nothing for any other text. For
// readers of many stamps: no date-time object is built.
std::optional<qint64> wallClockMsecs(QByteArrayView text);

// The date with the time of day of the stamp, as a wall-clock time; invalid when either is.
QDateTime stampDateTime(const QDate &date, QStringView stamp);

// A stamp whose date is written year first or month first: "2025-01-28 09:31:05.250",
// "01/28/2025 9:31:05 PM", "2025-01-28T09:31:05". Invalid when it is neither.
QDateTime parseIsoOrUsStamp(QStringView stamp);

// The description of a day created by an import: "Thursday, February 27, 2025" in the locale's names.
QString importDayDescription(const QDate &date);

// Truncates toward zero; NaN and infinities give 0, values beyond int are clamped.
int truncateToInt(double value);

// The nearest whole number (halves away from zero), with the guards of truncateToInt. Tick counts
// are quotients of prices on the tick grid, which floating point puts a hair off the whole number.
int roundToInt(double value);

} // namespace tj
