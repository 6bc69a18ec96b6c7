/*
 * Parses and formats the text of imported files: dates in a chosen layout or with a month name,
 * times of day taken from stamps, decimal numbers written with either separator and with thousands
 * grouping, and fixed-width wall-clock date-times. parseImportDate first tries a
 * day-month-name-year form and only then the named layout; stampDateTime joins such a date with
 * the time parseStampTime finds after the stamp's first space. Wall-clock values are QDateTime
 * objects tagged UTC. wallClockChars writes them as 19 or 23 characters, and wallClockMsecs and
 * parseWallClockText read that text back, counting days by hand rather than through QDate. The
 * separator that detectDecimalSeparator finds is the one cleanNumberText, removeThousandsGrouping
 * and readDecimal take.
 */
#include "core/import_parsing.h"

#include "core/clock.h"

#include <QFile>
#include <QLocale>
#include <QVarLengthArray>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace tj {

namespace {

// Only '0' to '9', so subtracting u'0' gives the digit's value; digits of other scripts are
// refused.
bool isAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// Only space and tab count as blanks; other whitespace is kept as text.
bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t';
}

// A piece of a date: ASCII digits only, nothing else.
std::optional<int> readUnsigned(QStringView text)
{
    // Nine digits at most keep the value below the int limit (999,999,999); an empty piece is
    // refused.
    if (text.isEmpty() || text.size() > 9)
        return std::nullopt;
    int value = 0;
    for (const QChar c : text) {
        if (!isAsciiDigit(c))
            return std::nullopt;
        value = value * 10 + (c.unicode() - u'0');
    }
    return value;
}

// Day, "-", month name, "-", year, with blanks allowed in front of each part and nothing after
// the year.
QDate parseDayMonthNameYear(const QString &text)
{
    // Example: " 5 - Mar - 2024" reads day 5, name "Mar" and year 2024, and gives the 5th of March
    // 2024 when "Mar" is the locale's short name for March.
    qsizetype pos = 0;
    const qsizetype size = text.size();
    const auto skipBlanks = [&] {
        while (pos < size && isBlank(text.at(pos)))
            ++pos;
    };
    const auto readDigits = [&](int maxDigits) -> std::optional<int> {
        const qsizetype start = pos;
        while (pos < size && isAsciiDigit(text.at(pos)) && pos - start < maxDigits)
            ++pos;
        // A digit left after maxDigits fails the read, so "123-Mar-2024" is refused rather than
        // read as day 12.
        if (pos == start || (pos < size && isAsciiDigit(text.at(pos))))
            return std::nullopt;
        return readUnsigned(QStringView(text).mid(start, pos - start));
    };
    const auto readDash = [&] {
        skipBlanks();
        if (pos < size && text.at(pos) == u'-') {
            ++pos;
            return true;
        }
        return false;
    };

    skipBlanks();
    const auto day = readDigits(2);
    if (!day || !readDash())
        return {};
    skipBlanks();
    const qsizetype nameStart = pos;
    // The name may hold dots, as short month names in some locales do.
    while (pos < size && (text.at(pos).isLetter() || text.at(pos) == u'.'))
        ++pos;
    const QString name = text.mid(nameStart, pos - nameStart);
    if (name.isEmpty() || !readDash())
        return {};
    skipBlanks();
    const qsizetype yearStart = pos;
    auto year = readDigits(4);
    if (!year || pos != size)
        return {};

    // Month names come from the default locale and are compared without case; a name the locale
    // doesn't use leaves month at 0 and the text is refused.
    const QLocale locale;
    int month = 0;
    for (int m = 1; m <= 12; ++m) {
        if (name.compare(locale.monthName(m, QLocale::ShortFormat), Qt::CaseInsensitive) == 0) {
            month = m;
            break;
        }
    }
    if (month == 0)
        return {};

    // One or two year digits fall in the hundred years that start fifty years before today: with
    // windowStart 1975, "30" gives 1930, which is below 1975, so 2030; "80" gives 1980. Three
    // digits are kept as written.
    if (pos - yearStart <= 2) {
        const int windowStart = Clock::today().year() - 50;
        int full = windowStart - windowStart % 100 + *year;
        if (full < windowStart)
            full += 100;
        year = full;
    }
    // QDate is invalid for a day past the month's end, such as 31-Feb.
    return QDate(*year, month, *day);
}

enum class DateOrder
{
    DayMonthYear,
    MonthDayYear,
    YearMonthDay
};

// One entry of kLayouts: its format name, its separator and the order of its three fields.
struct DateLayout
{
    const char *name;
    char16_t separator; // 0 for the compact eight-digit formats
    DateOrder order;
};

// The names match the first eight entries of importDateFormatNames; "DD-MMM-YY" has no entry and
// goes to parseDayMonYy.
constexpr DateLayout kLayouts[] = {
    {"DD.MM.YYYY", u'.', DateOrder::DayMonthYear}, {"MM.DD.YYYY", u'.', DateOrder::MonthDayYear},
    {"DD/MM/YYYY", u'/', DateOrder::DayMonthYear}, {"MM/DD/YYYY", u'/', DateOrder::MonthDayYear},
    {"YYYY-MM-DD", u'-', DateOrder::YearMonthDay}, {"YYYYMMDD", 0, DateOrder::YearMonthDay},
    {"DDMMYYYY", 0, DateOrder::DayMonthYear},      {"MMDDYYYY", 0, DateOrder::MonthDayYear},
};

// A linear search over the eight layouts; nullptr when the name is none of them.
const DateLayout *layoutNamed(const QString &formatName)
{
    for (const DateLayout &layout : kLayouts) {
        if (formatName == QLatin1String(layout.name))
            return &layout;
    }
    return nullptr;
}

// Day and month of one or two digits, a year of four; anything else, the separators included,
// must be exactly as the format writes it.
QDate parseWithLayout(QStringView text, const DateLayout &layout)
{
    QStringView pieces[3];
    // Compact text must be exactly eight characters: year-first layouts split it 4, 2, 2 and the
    // others 2, 2, 4, so "20250227" gives 2025, 02, 27.
    if (layout.separator == 0) {
        if (text.size() != 8)
            return {};
        if (layout.order == DateOrder::YearMonthDay) {
            pieces[0] = text.mid(0, 4);
            pieces[1] = text.mid(4, 2);
            pieces[2] = text.mid(6, 2);
        } else {
            pieces[0] = text.mid(0, 2);
            pieces[1] = text.mid(2, 2);
            pieces[2] = text.mid(4, 4);
        }
    } else {
        int count = 0;
        for (const QStringView piece : text.tokenize(QChar(layout.separator))) {
            // A fourth piece refuses the text before it could be written past the end of pieces.
            if (count == 3)
                return {};
            pieces[count++] = piece;
        }
        if (count != 3)
            return {};
    }
    // DMY gives year 2, month 1, day 0; MDY gives year 2, month 0, day 1; YMD gives year 0, month
    // 1, day 2.
    const int yearIndex = layout.order == DateOrder::YearMonthDay ? 0 : 2;
    const int monthIndex = layout.order == DateOrder::MonthDayYear ? 0 : 1;
    const int dayIndex = layout.order == DateOrder::YearMonthDay ? 2 : 1 - monthIndex;
    // Only separated text can fail these lengths: "1.3.2025" passes as DD.MM.YYYY and gives the
    // 1st of March, while "1.3.25" is refused.
    if (pieces[yearIndex].size() != 4 || pieces[monthIndex].size() > 2 || pieces[dayIndex].size() > 2)
        return {};
    const auto year = readUnsigned(pieces[yearIndex]);
    const auto month = readUnsigned(pieces[monthIndex]);
    const auto day = readUnsigned(pieces[dayIndex]);
    if (!year || !month || !day)
        return {};
    return QDate(*year, *month, *day); // invalid when a field is out of range
}

// "27-Feb-25": exact English month abbreviations, a two-digit year, years below 50 in the 2000s.
QDate parseDayMonYy(QStringView text)
{
    // Unlike parseDayMonthNameYear, these names ignore the locale and must match in case: "feb" is
    // refused.
    static const char *const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    QStringView pieces[3];
    int count = 0;
    for (const QStringView piece : text.tokenize(u'-')) {
        if (count == 3)
            return {};
        pieces[count++] = piece;
    }
    if (count != 3 || pieces[0].size() > 2 || pieces[2].size() != 2)
        return {};
    const auto day = readUnsigned(pieces[0]);
    const auto year = readUnsigned(pieces[2]);
    int month = 0;
    for (int m = 0; m < 12; ++m) {
        if (pieces[1] == QLatin1String(months[m]))
            month = m + 1;
    }
    if (!day || month == 0 || !year)
        return {};
    // Example: "27-Feb-49" gives 2049 and "27-Feb-50" gives 1950.
    return QDate(*year < 50 ? 2000 + *year : 1900 + *year, month, *day);
}

// The digits and separators of the number in a field: its first run of them.
QStringView numberCore(QStringView text)
{
    // Signs, parentheses and currency signs fall outside the run: "$ 1,250.00 USD" gives
    // "1,250.00".
    const auto isNumberChar = [](QChar c) { return isAsciiDigit(c) || c == u'.' || c == u','; };
    qsizetype start = 0;
    while (start < text.size() && !isNumberChar(text.at(start)))
        ++start;
    qsizetype end = start;
    while (end < text.size() && isNumberChar(text.at(end)))
        ++end;
    return text.mid(start, end - start);
}

// Thousands groups: one to three digits, then groups of exactly three.
bool isGrouped(QStringView digits, QChar group)
{
    // Example: "1,250,000" passes; "12,50" fails because its last group has two digits, and a
    // leading or trailing group character leaves an empty piece that fails.
    bool first = true;
    for (const QStringView piece : digits.split(group)) {
        if (piece.isEmpty() || piece.size() > 3 || (!first && piece.size() != 3))
            return false;
        first = false;
    }
    return true;
}

} // namespace

// The text up to its first space, or all of it when there is none.
QString firstWord(const QString &text)
{
    const qsizetype space = text.indexOf(u' ');
    return space < 0 ? text : text.left(space);
}

QStringView firstWord(QStringView text)
{
    const qsizetype space = text.indexOf(u' ');
    return space < 0 ? text : text.left(space);
}

void appendSqlDate(QString &text, const QDate &date)
{
    // Written digit by digit, from one reading of the calendar: imports form one for every trade.
    int year = 0;
    int month = 0;
    int day = 0;
    date.getDate(&year, &month, &day);
    // Years outside 0 to 9999 don't fit four digit slots and go through the slower arg formatting.
    if (year < 0 || year > 9999) {
        text += QStringLiteral("%1-%2-%3")
                    .arg(year, 4, 10, QLatin1Char('0'))
                    .arg(month, 2, 10, QLatin1Char('0'))
                    .arg(day, 2, 10, QLatin1Char('0'));
        return;
    }
    char16_t digits[10];
    // Year digits are filled from the right, so 2025-02-07 is written as "2025-02-07".
    for (int i = 3; i >= 0; --i, year /= 10)
        digits[i] = char16_t(u'0' + year % 10);
    digits[4] = digits[7] = u'-';
    digits[5] = char16_t(u'0' + month / 10);
    digits[6] = char16_t(u'0' + month % 10);
    digits[8] = char16_t(u'0' + day / 10);
    digits[9] = char16_t(u'0' + day % 10);
    text.append(reinterpret_cast<const QChar *>(digits), 10);
}

QString formatSqlDate(const QDate &date)
{
    QString text;
    appendSqlDate(text, date);
    return text;
}

// Returns the decimal separator the number shows, or a null QChar when it shows none or the
// reading is ambiguous.
QChar detectDecimalSeparator(QStringView text)
{
    const QStringView number = numberCore(text);
    const qsizetype lastDot = number.lastIndexOf(u'.');
    const qsizetype lastComma = number.lastIndexOf(u',');
    if (lastDot < 0 && lastComma < 0)
        return {};
    // The later of the two characters is taken as the decimal point: in "1.250,00" the comma at 5
    // follows the dot at 1.
    const QChar separator = lastDot > lastComma ? QChar(u'.') : QChar(u',');
    const QChar group = separator == u'.' ? QChar(u',') : QChar(u'.');
    const qsizetype at = qMax(lastDot, lastComma);
    const QStringView whole = number.left(at);
    const qsizetype decimals = number.size() - at - 1;
    if (decimals == 0 || whole.contains(separator))
        return {}; // "5." or "1,250,000": no decimal part, or grouping only
    if (whole.contains(group))
        return isGrouped(whole, group) ? separator : QChar(); // "1,250.00", "1.250,00"
    // A lone separator followed by three digits may as well be grouping ("1,250").
    return decimals == 3 ? QChar() : separator;
}

// Example: "$(5)" loses its parentheses and becomes "-$5", then loses the '$' and ends as "-5".
QString cleanNumberText(QStringView text, QChar separator)
{
    QString result = text.trimmed().toString();
    const qsizetype open = result.indexOf(u'(');
    if (open >= 0 && result.contains(u')')) {
        result.remove(open, 1);
        result.remove(result.indexOf(u')'), 1);
        result.prepend(u'-');
    }
    result.remove(u'$');
    result.remove(u' ');
    if (separator != u'.')
        result.replace(u'.', separator);
    return result;
}

// Accepts blanks, an optional sign, digits with at most one separator and an optional exponent,
// nothing else; ".5" and "5." both pass. With a null separator no fraction is accepted. Example:
// "-1234,5" with ',' is copied as "-1234.5".
std::optional<double> readDecimal(QStringView text, QChar separator)
{
    const qsizetype size = text.size();
    qsizetype pos = 0;
    while (pos < size && isBlank(text.at(pos)))
        ++pos;
    qsizetype end = size;
    while (end > pos && isBlank(text.at(end - 1)))
        --end;

    QVarLengthArray<char, 64> number; // the same number in C notation
    // Each character read adds at most one character, so this reservation is never outgrown.
    number.reserve(end - pos + 1);
    if (pos < end && (text.at(pos) == u'+' || text.at(pos) == u'-'))
        number.append(char(text.at(pos++).unicode()));
    int mantissaDigits = 0;
    while (pos < end && isAsciiDigit(text.at(pos))) {
        number.append(char(text.at(pos++).unicode()));
        ++mantissaDigits;
    }
    if (pos < end && !separator.isNull() && text.at(pos) == separator) {
        number.append('.');
        ++pos;
        while (pos < end && isAsciiDigit(text.at(pos))) {
            number.append(char(text.at(pos++).unicode()));
            ++mantissaDigits;
        }
    }
    if (mantissaDigits == 0)
        return std::nullopt;
    if (pos < end && (text.at(pos) == u'E' || text.at(pos) == u'e')) {
        number.append('e');
        ++pos;
        if (pos < end && (text.at(pos) == u'+' || text.at(pos) == u'-'))
            number.append(char(text.at(pos++).unicode()));
        int exponentDigits = 0;
        while (pos < end && isAsciiDigit(text.at(pos))) {
            number.append(char(text.at(pos++).unicode()));
            ++exponentDigits;
        }
        if (exponentDigits == 0)
            return std::nullopt;
    }
    if (pos != end)
        return std::nullopt;
    // from_chars reads C notation whatever the process locale says.
    double value = 0.0;
    const char *first = number.constData();
    // std::from_chars refuses a leading '+', so it is skipped here; a '-' stays and is read.
    if (*first == '+')
        ++first;
    const auto [stop, status] = std::from_chars(first, number.constData() + number.size(), value);
    // A result that overflows or is not finite returns nullopt rather than an infinity.
    if (status != std::errc() || stop != number.constData() + number.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// Drops the grouping characters of a well-formed number and keeps the text around it: "USD
// 1,250,000" with '.' gives "USD 1250000". Any doubt returns the text unchanged.
QString removeThousandsGrouping(QStringView text, QChar separator)
{
    if (separator != u'.' && separator != u',')
        return text.toString();
    const QChar group = separator == u'.' ? QChar(u',') : QChar(u'.');
    if (!text.contains(group))
        return text.toString();

    // The number is the first run of digits and separator characters.
    qsizetype start = 0;
    while (start < text.size() && !isAsciiDigit(text.at(start)))
        ++start;
    qsizetype end = start;
    while (end < text.size() &&
           (isAsciiDigit(text.at(end)) || text.at(end) == group || text.at(end) == separator))
        ++end;
    if (text.left(start).contains(group) || text.indexOf(group, end) >= 0)
        return text.toString(); // a grouping character outside the number: the reader refuses it

    const QStringView number = text.mid(start, end - start);
    const qsizetype decimalAt = number.indexOf(separator);
    const QStringView whole = decimalAt < 0 ? number : number.left(decimalAt);
    if (decimalAt >= 0) {
        const QStringView fraction = number.mid(decimalAt + 1);
        // An empty fraction or one with a second separator or group means the text isn't a grouped
        // decimal.
        if (fraction.isEmpty() || fraction.contains(separator) || fraction.contains(group))
            return text.toString();
    } else if (group == u'.') {
        return text.toString(); // "1.250" in a ',' number is read as 1,250 by cleanNumberText
    }
    // Groups must be well-formed: "12,50.00" is returned unchanged.
    if (!whole.contains(group) || !isGrouped(whole, group))
        return text.toString();
    QString result = text.toString();
    result.replace(start, end - start, number.toString().remove(group));
    return result;
}

// Every name parseImportDate knows: the eight layouts of kLayouts, then "DD-MMM-YY".
QStringList importDateFormatNames()
{
    return {QStringLiteral("DD.MM.YYYY"), QStringLiteral("MM.DD.YYYY"), QStringLiteral("DD/MM/YYYY"),
            QStringLiteral("MM/DD/YYYY"), QStringLiteral("YYYY-MM-DD"), QStringLiteral("YYYYMMDD"),
            QStringLiteral("DDMMYYYY"),   QStringLiteral("MMDDYYYY"),   QStringLiteral("DD-MMM-YY")};
}

QDate parseImportDate(const QString &text, const QString &formatName)
{
    // The month-name form is tried whatever format is chosen, so "DD-MMM-YY" text matching the
    // locale's names is read there, with its own window for two-digit years.
    const QDate byName = parseDayMonthNameYear(text);
    if (byName.isValid())
        return byName;
    if (formatName == QLatin1String("DD-MMM-YY"))
        return parseDayMonYy(text);
    if (const DateLayout *layout = layoutNamed(formatName))
        return parseWithLayout(text, *layout);
    return {};
}

// Reads the two-digit hours, minutes and seconds at the places HH:MM:SS takes at the end of the
// stamp: "2025-02-27 14:05:09" gives 14:05:09.
QTime parseTimeOfDay(const QString &stamp)
{
    const qsizetype length = stamp.size();
    if (length < 8)
        return {};
    const QStringView view(stamp);
    const auto hours = readUnsigned(view.mid(length - 8, 2));
    const auto minutes = readUnsigned(view.mid(length - 5, 2));
    const auto seconds = readUnsigned(view.mid(length - 2, 2));
    if (!hours || !minutes || !seconds || *hours > 23 || *minutes > 59 || *seconds > 59)
        return {};
    return QTime(*hours, *minutes, *seconds);
}

// Example: "2/27/2025 2:05 PM" leaves "2:05 PM", drops the suffix with an offset of 12, and 2 % 12
// + 12 gives 14:05:00; "12:30 AM" gives 0:30.
QTime parseStampTime(QStringView stamp)
{
    const qsizetype space = stamp.indexOf(u' ');
    if (space < 0)
        return {};
    QStringView rest = stamp.sliced(space + 1).trimmed();
    // Read character by character: an import reads every stamp twice.
    int hourOffset = -1; // -1: a 24-hour clock; 0 AM, 12 PM
    if (rest.size() >= 2) {
        // Setting bit 0x20 lowers ASCII capitals, so "PM", "pm" and "Pm" all match.
        const char16_t half = rest[rest.size() - 2].unicode() | 0x20; // ASCII letters in lower case
        const char16_t m = rest.back().unicode() | 0x20;
        if ((half == u'a' || half == u'p') && m == u'm') {
            hourOffset = half == u'p' ? 12 : 0;
            rest = rest.chopped(2).trimmed();
        }
    }
    // h:mm or h:mm:ss; the seconds may carry a fraction
    qsizetype firstColon = -1;
    qsizetype secondColon = -1;
    for (qsizetype i = 0; i < rest.size() && secondColon < 0; ++i) {
        if (rest[i] == u':')
            (firstColon < 0 ? firstColon : secondColon) = i;
    }
    // The first colon at 1 or 2 allows one or two hour digits.
    if (firstColon < 1 || firstColon > 2)
        return {};
    const QStringView minutesText = secondColon < 0
                                        ? rest.sliced(firstColon + 1)
                                        : rest.sliced(firstColon + 1, secondColon - firstColon - 1);
    const auto hoursRead = readUnsigned(rest.first(firstColon));
    const auto minutes = minutesText.size() == 2 ? readUnsigned(minutesText) : std::nullopt;
    const auto seconds =
        secondColon < 0 ? std::optional<int>(0) : readUnsigned(rest.sliced(secondColon + 1).left(2));
    if (!hoursRead || !minutes || !seconds)
        return {};
    int hours = *hoursRead;
    if (hourOffset >= 0) {
        // A 12-hour clock runs from 1 to 12; 0 or 13 with AM or PM is refused.
        if (hours < 1 || hours > 12)
            return {};
        hours = hours % 12 + hourOffset;
    }
    return QTime(hours, *minutes, *seconds);
}

// Tagged UTC, the date and time are kept as given, with no local time zone or daylight-saving
// shift applied.
QDateTime wallClockTime(const QDate &date, const QTime &time)
{
    return QDateTime(date, time, Qt::UTC);
}

namespace {

struct CivilDate
{
    int year;
    int month;
    int day;
};

// The proleptic Gregorian date of a day counted from 1970-01-01 (H. Hinnant's civil_from_days).
CivilDate civilFromDays(qint64 days)
{
    // The day count is shifted to start on a 1st of March so the leap day ends each year. Eras are
    // 400 years of 146097 days, with floor division for negative counts. Example: day 0 gives era
    // 4, day of era 135080, year of era 369, day of year 306 and month 1, which is 1970-01-01.
    days += 719468;
    const qint64 era = (days >= 0 ? days : days - 146096) / 146097;
    const qint64 dayOfEra = days - era * 146097;
    const qint64 yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const qint64 dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const qint64 shiftedMonth = (5 * dayOfYear + 2) / 153; // March is 0
    const int day = int(dayOfYear - (153 * shiftedMonth + 2) / 5 + 1);
    const int month = int(shiftedMonth < 10 ? shiftedMonth + 3 : shiftedMonth - 9);
    return {int(yearOfEra + era * 400 + (month <= 2 ? 1 : 0)), month, day};
}

// The day counted from 1970-01-01 of a proleptic Gregorian date (H. Hinnant's days_from_civil).
qint64 daysFromCivil(int year, int month, int day)
{
    // Jan and Feb count with the year before, matching civilFromDays. Example: 1970-03-01 gives
    // day of year 0, day of era 135139, and 584388 + 135139 - 719468 = 59.
    const qint64 y = year - (month <= 2 ? 1 : 0);
    const qint64 era = (y >= 0 ? y : y - 399) / 400;
    const qint64 yearOfEra = y - era * 400;
    const qint64 dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
    const qint64 dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

// Whether a year of four digits, month and day make a date (there is no year 0).
bool isCalendarDate(int year, int month, int day)
{
    // February has 29 days only in leap years: 2000 is one, 1900 is not.
    static constexpr int kMonthDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (year < 1 || month < 1 || month > 12 || day < 1)
        return false;
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return day <= kMonthDays[month - 1] + (month == 2 && leap ? 1 : 0);
}

} // namespace

// Writes yyyy-MM-ddTHH:mm:ss, adding .zzz only when the milliseconds are not zero. An invalid time
// or a year outside 0 to 9999 leaves chars as it was constructed.
WallClockChars wallClockChars(const QDateTime &time)
{
    WallClockChars chars;
    if (!time.isValid())
        return chars;
    int year, month, day, hour, minute, second, msec;
    if (time.timeSpec() == Qt::UTC) { // the imports' own times: no calendar object needed
        constexpr qint64 kDay = 86400000;
        const qint64 msecs = time.toMSecsSinceEpoch();
        // Floor division: -1 ms gives day -1 and 86399999 ms into it, which is 23:59:59.999 on the
        // 31st of December 1969.
        const qint64 days = (msecs >= 0 ? msecs : msecs - (kDay - 1)) / kDay;
        const CivilDate date = civilFromDays(days);
        year = date.year;
        month = date.month;
        day = date.day;
        const int ofDay = int(msecs - days * kDay);
        hour = ofDay / 3600000;
        minute = ofDay / 60000 % 60;
        second = ofDay / 1000 % 60;
        msec = ofDay % 1000;
    } else {
        const QDate date = time.date();
        const QTime clock = time.time();
        year = date.year();
        month = date.month();
        day = date.day();
        hour = clock.hour();
        minute = clock.minute();
        second = clock.second();
        msec = clock.msec();
    }
    if (year < 0 || year > 9999)
        return chars;
    char *out = chars.text;
    // Writes the number into the `width` characters ending before `end`, zero-padded.
    const auto put = [out](int end, int width, int number) {
        for (int i = end - 1; i >= end - width; --i, number /= 10)
            out[i] = char('0' + number % 10);
    };
    put(4, 4, year);
    out[4] = '-';
    put(7, 2, month);
    out[7] = '-';
    put(10, 2, day);
    out[10] = 'T';
    put(13, 2, hour);
    out[13] = ':';
    put(16, 2, minute);
    out[16] = ':';
    put(19, 2, second);
    chars.size = 19;
    if (msec != 0) {
        out[19] = '.';
        put(23, 3, msec);
        chars.size = 23;
    }
    return chars;
}

QString wallClockText(const QDateTime &time)
{
    return QString::fromLatin1(wallClockChars(time).view());
}

// The milliseconds from 1970-01-01T00:00:00 that the text names, read as UTC. Example:
// "1970-01-02T00:00:01" gives 86400000 + 1000 = 86401000.
std::optional<qint64> wallClockMsecs(QByteArrayView text)
{
    // yyyy-MM-ddTHH:mm:ss, then optionally .zzz
    if (text.size() != 19 && text.size() != 23)
        return std::nullopt;
    bool digits = true;
    // Non-digits still go into the value, but they clear digits, which refuses the whole text
    // below.
    const auto number = [text, &digits](qsizetype at, qsizetype count) {
        int value = 0;
        for (qsizetype i = at; i < at + count; ++i) {
            const char c = text[i];
            digits = digits && c >= '0' && c <= '9';
            value = value * 10 + (c - '0');
        }
        return value;
    };
    static constexpr std::pair<qsizetype, char> kSeparators[] = {
        {4, '-'}, {7, '-'}, {10, 'T'}, {13, ':'}, {16, ':'}};
    for (const auto &[at, separator] : kSeparators) {
        if (text[at] != separator)
            return std::nullopt;
    }
    const int year = number(0, 4), month = number(5, 2), day = number(8, 2);
    const int hour = number(11, 2), minute = number(14, 2), second = number(17, 2);
    int msec = 0;
    if (text.size() == 23) {
        if (text[19] != '.')
            return std::nullopt;
        msec = number(20, 3);
    }
    // Checked and counted by hand: QDate costs as much as the rest of a stamp (a report reads two
    // per trade).
    if (!digits || !isCalendarDate(year, month, day) || hour > 23 || minute > 59 || second > 59)
        return std::nullopt;
    constexpr qint64 kMsecsPerDay = 86400000;
    return daysFromCivil(year, month, day) * kMsecsPerDay + ((hour * 60 + minute) * 60 + second) * 1000 +
           msec;
}

// Characters from 0x80 up are refused before narrowing, so each remaining one fits a char, and 23
// is the longest accepted length.
QDateTime parseWallClockText(QStringView text)
{
    if (text.size() != 19 && text.size() != 23)
        return QDateTime();
    char narrow[23];
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c >= 0x80)
            return QDateTime();
        narrow[i] = char(c);
    }
    const std::optional<qint64> msecs = wallClockMsecs(QByteArrayView(narrow, text.size()));
    return msecs ? QDateTime::fromMSecsSinceEpoch(*msecs, Qt::UTC) : QDateTime();
}

// Invalid when either the date or the time found in the stamp is invalid.
QDateTime stampDateTime(const QDate &date, QStringView stamp)
{
    const QTime time = parseStampTime(stamp);
    return date.isValid() && time.isValid() ? wallClockTime(date, time) : QDateTime();
}

QDateTime parseIsoOrUsStamp(QStringView stamp)
{
    QString text = stamp.trimmed().toString();
    // A 'T' after the date becomes a space, so firstWord takes the date and parseStampTime finds
    // the time after it.
    if (text.size() > 10 && text.at(10) == u'T')
        text[10] = u' ';
    const QString dateText = firstWord(text);
    QDate date;
    if (dateText.size() == 10 && dateText.at(4) == u'-')
        date = QDate::fromString(dateText, QStringLiteral("yyyy-MM-dd"));
    else if (dateText.contains(u'/'))
        date = parseImportDate(dateText, QStringLiteral("MM/DD/YYYY"));
    // A date in neither form stays invalid and the result is an invalid QDateTime.
    return stampDateTime(date, text);
}

// The default locale's day and month names, e.g. "Thursday, February 27, 2025" in English.
QString importDayDescription(const QDate &date)
{
    return QLocale().toString(date, QStringLiteral("dddd, MMMM d, yyyy"));
}

int roundToInt(double value)
{
    // std::round rounds halves away from zero: 2.5 gives 3 and -2.5 gives -3.
    return truncateToInt(std::round(value));
}

int truncateToInt(double value)
{
    // NaN and infinities give 0; values beyond the int range are clamped before the cast, which
    // such values could not survive.
    if (!std::isfinite(value))
        return 0;
    const double truncated = std::trunc(value);
    if (truncated >= double(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (truncated <= double(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return int(truncated);
}

} // namespace tj
