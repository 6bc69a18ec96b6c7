#include "core/import_parsing.h"

#include "core/clock.h"
#include "core/file_io.h"
#include "core/text_decoding.h"

#include <QFile>
#include <QLocale>

#include <charconv>
#include <cmath>
#include <limits>

namespace tj {

namespace {

bool isAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t';
}

// A piece of a date: ASCII digits only, nothing else.
std::optional<int> readUnsigned(QStringView text)
{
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

    if (pos - yearStart <= 2) {
        const int windowStart = Clock::today().year() - 50;
        int full = windowStart - windowStart % 100 + *year;
        if (full < windowStart)
            full += 100;
        year = full;
    }
    return QDate(*year, month, *day);
}

struct FixedLayout
{
    const char *name;
    int dayPos, dayLen, monthPos, monthLen, yearPos, yearLen;
    char16_t separator; // 0 for the compact formats
    bool yearFirst;
    bool monthFirst;
};

// 1-based positions of the pieces in each named format.
constexpr FixedLayout kLayouts[] = {
    {"DD.MM.YYYY", 1, 2, 4, 2, 7, 4, u'.', false, false}, {"MM.DD.YYYY", 4, 2, 1, 2, 7, 4, u'.', false, true},
    {"DD/MM/YYYY", 1, 2, 4, 2, 7, 4, u'/', false, false}, {"MM/DD/YYYY", 4, 2, 1, 2, 7, 4, u'/', false, true},
    {"YYYY-MM-DD", 9, 2, 6, 2, 1, 4, u'-', true, false},  {"YYYYMMDD", 7, 2, 5, 2, 1, 4, 0, true, false},
    {"DDMMYYYY", 1, 2, 3, 2, 5, 4, 0, false, false},      {"MMDDYYYY", 3, 2, 1, 2, 5, 4, 0, false, true},
};

const FixedLayout *layoutNamed(const QString &formatName)
{
    for (const FixedLayout &layout : kLayouts) {
        if (formatName == QLatin1String(layout.name))
            return &layout;
    }
    return nullptr;
}

QDate parseFixedPositions(const QString &text, const FixedLayout &layout)
{
    const QStringView view(text);
    const auto piece = [&](int pos, int len) { return readUnsigned(view.mid(pos - 1, len)); };
    const auto day = piece(layout.dayPos, layout.dayLen);
    const auto month = piece(layout.monthPos, layout.monthLen);
    const auto year = piece(layout.yearPos, layout.yearLen);
    if (!day || !month || !year)
        return {};
    return QDate(*year, *month, *day);
}

// "27-Feb-25": exact English month abbreviations, years below 50 in the 2000s.
QDate parseDayMonYy(const QString &text)
{
    static const char *const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const QStringView view(text);
    const auto day = readUnsigned(view.mid(0, 2));
    const auto year = readUnsigned(view.mid(7, 2));
    const QStringView monthText = view.mid(3, 3);
    int month = 0;
    for (int m = 0; m < 12; ++m) {
        if (monthText == QLatin1String(months[m]))
            month = m + 1;
    }
    if (!day || *day < 1 || *day > 31 || month == 0 || !year || *year > 99)
        return {};
    return QDate(*year < 50 ? 2000 + *year : 1900 + *year, month, *day);
}

// The pieces between the separators, days and months of one or two digits, a four-digit year.
QDate parseSeparatedPieces(const QString &text, const FixedLayout &layout)
{
    const QStringList pieces = text.split(QChar(layout.separator));
    if (pieces.size() != 3)
        return {};
    const int yearIndex = layout.yearFirst ? 0 : 2;
    const int monthIndex = layout.yearFirst ? 1 : (layout.monthFirst ? 0 : 1);
    const int dayIndex = layout.yearFirst ? 2 : (layout.monthFirst ? 1 : 0);
    if (pieces.at(yearIndex).size() != 4 || pieces.at(monthIndex).size() > 2 ||
        pieces.at(dayIndex).size() > 2)
        return {};
    const auto year = readUnsigned(pieces.at(yearIndex));
    const auto month = readUnsigned(pieces.at(monthIndex));
    const auto day = readUnsigned(pieces.at(dayIndex));
    if (!year || !month || !day)
        return {};
    return QDate(*year, *month, *day);
}

} // namespace

QString firstWord(const QString &text)
{
    const qsizetype space = text.indexOf(u' ');
    return space < 0 ? text : text.left(space);
}

QString formatSqlDate(const QDate &date)
{
    return QStringLiteral("%1-%2-%3")
        .arg(date.year(), 4, 10, QLatin1Char('0'))
        .arg(date.month(), 2, 10, QLatin1Char('0'))
        .arg(date.day(), 2, 10, QLatin1Char('0'));
}

QChar detectDecimalSeparator(const QString &text)
{
    QString rest = text;
    rest.remove(u'$').remove(u'(').remove(u')');
    rest = rest.trimmed();
    const bool hasDot = rest.contains(u'.');
    const bool hasComma = rest.contains(u',');
    if (hasDot && !hasComma)
        return u'.';
    if (hasComma && !hasDot)
        return u',';
    return {};
}

QString cleanNumberText(const QString &text, QChar separator)
{
    QString result = text.trimmed();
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

std::optional<double> readDecimal(const QString &text, QChar separator)
{
    const qsizetype size = text.size();
    qsizetype pos = 0;
    while (pos < size && isBlank(text.at(pos)))
        ++pos;
    qsizetype end = size;
    while (end > pos && isBlank(text.at(end - 1)))
        --end;

    QByteArray number; // the same number in C notation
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
    if (*first == '+')
        ++first;
    const auto [stop, status] = std::from_chars(first, number.constData() + number.size(), value);
    if (status != std::errc() || stop != number.constData() + number.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

QString removeThousandsGrouping(const QString &text, QChar separator)
{
    if (separator != u'.' && separator != u',')
        return text;
    const QChar group = separator == u'.' ? QChar(u',') : QChar(u'.');
    if (!text.contains(group))
        return text;

    // The number is the first run of digits and separator characters.
    qsizetype start = 0;
    while (start < text.size() && !isAsciiDigit(text.at(start)))
        ++start;
    qsizetype end = start;
    while (end < text.size() &&
           (isAsciiDigit(text.at(end)) || text.at(end) == group || text.at(end) == separator))
        ++end;
    if (QStringView(text).left(start).contains(group) || text.indexOf(group, end) >= 0)
        return text; // a grouping character outside the number: leave it to the reader to refuse

    const QStringView number = QStringView(text).mid(start, end - start);
    const qsizetype decimalAt = number.indexOf(separator);
    const QStringView whole = decimalAt < 0 ? number : number.left(decimalAt);
    if (decimalAt >= 0) {
        const QStringView fraction = number.mid(decimalAt + 1);
        if (fraction.isEmpty() || fraction.contains(separator) || fraction.contains(group))
            return text;
    } else if (group == u'.') {
        return text; // "1.250" in a ',' number is read as 1,250 by cleanNumberText
    }
    const QList<QStringView> groups = whole.split(group);
    if (groups.size() < 2 || groups.first().isEmpty() || groups.first().size() > 3)
        return text;
    for (qsizetype i = 1; i < groups.size(); ++i) {
        if (groups.at(i).size() != 3)
            return text;
    }
    QString result = text;
    result.replace(start, end - start, number.toString().remove(group));
    return result;
}

QStringList importDateFormatNames()
{
    return {QStringLiteral("DD.MM.YYYY"), QStringLiteral("MM.DD.YYYY"), QStringLiteral("DD/MM/YYYY"),
            QStringLiteral("MM/DD/YYYY"), QStringLiteral("YYYY-MM-DD"), QStringLiteral("YYYYMMDD"),
            QStringLiteral("DDMMYYYY"),   QStringLiteral("MMDDYYYY"),   QStringLiteral("DD-MMM-YY")};
}

QDate parseImportDate(const QString &text, const QString &formatName)
{
    const QDate byName = parseDayMonthNameYear(text);
    if (byName.isValid())
        return byName;
    if (formatName == QLatin1String("DD-MMM-YY"))
        return parseDayMonYy(text);
    if (const FixedLayout *layout = layoutNamed(formatName))
        return parseFixedPositions(text, *layout);
    return {};
}

QDate parseImportDateUnpadded(const QString &text, const QString &formatName)
{
    const QDate date = parseImportDate(text, formatName);
    if (date.isValid())
        return date;
    const FixedLayout *layout = layoutNamed(formatName);
    if (!layout || layout->separator == 0)
        return {};
    return parseSeparatedPieces(text, *layout);
}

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

QString importDayDescription(const QDate &date)
{
    return QLocale().toString(date, QStringLiteral("dddd, MMMM d, yyyy"));
}

QStringList splitImportLines(const QString &text)
{
    QStringList lines;
    qsizetype start = 0;
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const QChar c = text.at(i);
        if (c != u'\r' && c != u'\n')
            continue;
        lines.append(text.mid(start, i - start));
        if (c == u'\r' && i + 1 < size && text.at(i + 1) == u'\n')
            ++i;
        start = i + 1;
    }
    if (start < size)
        lines.append(text.mid(start));
    return lines;
}

bool readImportLines(const QString &filePath, QStringList *lines, QString *error)
{
    QByteArray bytes;
    QString reason;
    if (!readFileBytes(filePath, &bytes, &reason)) {
        if (error)
            *error = QStringLiteral("Cannot read %1: %2").arg(filePath, reason);
        return false;
    }
    *lines = splitImportLines(decodeText(bytes));
    return true;
}

QStringList splitDelimitedLine(const QString &line, QChar delimiter, bool trimFields)
{
    QStringList fields;
    if (line.isEmpty())
        return fields;
    const qsizetype size = line.size();
    qsizetype pos = 0;
    while (true) {
        QString field;
        // Blanks before an opening quote belong to no field text when fields are trimmed.
        qsizetype quoteAt = pos;
        if (trimFields) {
            while (quoteAt < size && isBlank(line.at(quoteAt)))
                ++quoteAt;
        }
        if (quoteAt < size && line.at(quoteAt) == u'"') {
            pos = quoteAt + 1;
            while (pos < size) {
                if (line.at(pos) == u'"') {
                    if (pos + 1 < size && line.at(pos + 1) == u'"') {
                        field.append(u'"');
                        pos += 2;
                        continue;
                    }
                    ++pos;
                    break;
                }
                field.append(line.at(pos++));
            }
            // Anything between the closing quote and the delimiter stays part of the field.
            while (pos < size && line.at(pos) != delimiter)
                field.append(line.at(pos++));
        } else {
            const qsizetype start = pos;
            while (pos < size && line.at(pos) != delimiter)
                ++pos;
            field = line.mid(start, pos - start);
        }
        fields.append(trimFields ? field.trimmed() : field);
        if (pos >= size)
            break;
        ++pos; // the delimiter
        if (pos == size) {
            fields.append(QString());
            break;
        }
    }
    return fields;
}

int truncateToInt(double value)
{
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
