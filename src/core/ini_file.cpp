/*
 * Reads and writes an INI settings file by loading the whole file as a list of lines on every
 * call. readLines decodes the bytes, turns every line break into one form and remembers which
 * break to write back with. findSection and sectionEnd bound a section by its header lines, and
 * isKeyLine matches a key line by name ignoring case. value returns the first matching key of the
 * section; writeString replaces that line or inserts a new one, then joins all lines and writes
 * the whole text back. The boolean and integer helpers only convert text.
 */
#include "core/ini_file.h"

#include "core/file_io.h"
#include "core/text_decoding.h"

#include <QFileInfo>
#include <QStringList>

#include <limits>

namespace tj {

namespace {

// The file's lines without their breaks, and the break to join them with when writing back.
struct Lines
{
    QStringList lines;
    QString lineBreak;
    bool readable = true; // false when the file exists but could not be read
};

// The lines of the file; an unreadable or missing file has none.
Lines readLines(const QString &path)
{
    Lines result;
#ifdef Q_OS_WIN
    // The platform's break stays unless the file holds "\r\n": on Windows even a file of bare "\n"
    // breaks is written back with "\r\n".
    result.lineBreak = QStringLiteral("\r\n");
#else
    result.lineBreak = QStringLiteral("\n");
#endif
    QByteArray bytes;
    if (!readFileBytes(path, &bytes, nullptr)) {
        // A missing file counts as readable and empty, so a first write can create it; a file that
        // exists but fails to read does not.
        result.readable = !QFileInfo::exists(path);
        return result;
    }
    if (bytes.contains("\r\n"))
        result.lineBreak = QStringLiteral("\r\n");
    QString text = decodeText(bytes);
    // "\r\n" must go first: replacing '\r' first would turn "a\r\nb" into "a\n\nb", adding an
    // empty line.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    result.lines = text.split(QLatin1Char('\n'));
    // A text ending in a break splits into a trailing empty element; dropping it keeps
    // writeString, which always appends a final break, from growing the file by one blank line per
    // write.
    if (!result.lines.isEmpty() && result.lines.last().isEmpty())
        result.lines.removeLast();
    return result;
}

// The name of a section header line ("[name]"), or nothing for any other line.
std::optional<QString> sectionName(const QString &line)
{
    const QString trimmed = line.trimmed();
    if (!trimmed.startsWith(QLatin1Char('[')))
        return std::nullopt;
    const qsizetype close = trimmed.indexOf(QLatin1Char(']'));
    if (close < 0)
        return std::nullopt;
    // Text after the first ']' is ignored: "[ Main ] ; note" gives "Main", and "[]" gives the
    // empty name.
    return trimmed.mid(1, close - 1).trimmed();
}

bool sameName(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// The name is the text before the first '=' and the value everything after it, trimmed: "a = b=c"
// gives "b=c". The value is written only when the caller passes a pointer.
bool isKeyLine(const QString &line, const QString &key, QString *value)
{
    const qsizetype equals = line.indexOf(QLatin1Char('='));
    if (equals < 0 || !sameName(line.left(equals).trimmed(), key))
        return false;
    if (value)
        *value = line.mid(equals + 1).trimmed();
    return true;
}

// Index of the first header line of the section, or -1.
qsizetype findSection(const QStringList &lines, const QString &section)
{
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const auto name = sectionName(lines.at(i));
        if (name && sameName(*name, section))
            return i;
    }
    return -1;
}

// One past the last line of the section that starts at the given header.
qsizetype sectionEnd(const QStringList &lines, qsizetype header)
{
    // A section ends at the next header line or at the end of the file.
    qsizetype i = header + 1;
    while (i < lines.size() && !sectionName(lines.at(i)))
        ++i;
    return i;
}

} // namespace

IniFile::IniFile(const QString &path) : m_path(path) {}

std::optional<QString> IniFile::value(const QString &section, const QString &key) const
{
    const QStringList lines = readLines(m_path).lines;
    const qsizetype header = findSection(lines, section);
    if (header < 0)
        return std::nullopt;
    const qsizetype end = sectionEnd(lines, header);
    QString found;
    // With a duplicated key, the first occurrence wins.
    for (qsizetype i = header + 1; i < end; ++i)
        if (isKeyLine(lines.at(i), key, &found))
            return found;
    return std::nullopt;
}

QString IniFile::readString(const QString &section, const QString &key, const QString &defaultValue) const
{
    return value(section, key).value_or(defaultValue);
}

bool IniFile::writeString(const QString &section, const QString &key, const QString &value, QString *error)
{
    const auto fail = [&] {
        if (error)
            *error = QStringLiteral("Unable to write to ") + m_path;
        return false;
    };

    // Each write reads the file afresh, so changes made through another IniFile object are kept.
    Lines file = readLines(m_path);
    // Writing the one key back alone would throw away every other line of a file that is there
    // but can't be read.
    if (!file.readable)
        return fail();
    QStringList &lines = file.lines;
    QString cleanValue = value;
    // "\r\n" first, so it becomes one blank rather than two.
    cleanValue.replace(QLatin1String("\r\n"), QLatin1String(" "));
    cleanValue.replace(QLatin1Char('\r'), QLatin1Char(' '));
    cleanValue.replace(QLatin1Char('\n'), QLatin1Char(' '));
    const QString newLine = key + QLatin1Char('=') + cleanValue;

    const qsizetype header = findSection(lines, section);
    if (header < 0) {
        // A new section goes at the end of the file, with no blank line before it.
        lines.append(QLatin1Char('[') + section + QLatin1Char(']'));
        lines.append(newLine);
    } else {
        const qsizetype end = sectionEnd(lines, header);
        qsizetype keyLine = -1;
        // Only the first matching line is replaced; the same one that value reads.
        for (qsizetype i = header + 1; i < end && keyLine < 0; ++i)
            if (isKeyLine(lines.at(i), key, nullptr))
                keyLine = i;
        if (keyLine >= 0) {
            // The whole line is rewritten: "Name = x" written as key "name" becomes "name=y", in
            // the caller's letter case.
            lines[keyLine] = newLine;
        } else {
            // After the section's last non-blank line, so the blank line before the next
            // section stays where it is.
            qsizetype insertAt = end;
            // Example: [A], a=1, "", [B] gives end 3; insertAt steps back to 2, so the new key
            // lands after a=1 and the blank line stays before [B].
            while (insertAt > header + 1 && lines.at(insertAt - 1).trimmed().isEmpty())
                --insertAt;
            lines.insert(insertAt, newLine);
        }
    }

    QString text = lines.join(file.lineBreak);
    text += file.lineBreak;
    return writeFileBytes(m_path, text.toUtf8(), error);
}

bool IniFile::readBool(const QString &section, const QString &key, bool defaultValue, bool *value,
                       QString *error) const
{
    // The value pointer is written on every success path, so it must not be null.
    const auto text = this->value(section, key);
    if (!text) {
        *value = defaultValue;
        return true;
    }
    const auto parsed = parseBoolText(*text);
    if (!parsed) {
        if (error)
            *error = invalidBoolMessage(*text);
        return false;
    }
    *value = *parsed;
    return true;
}

bool IniFile::writeBool(const QString &section, const QString &key, bool value, QString *error)
{
    return writeString(section, key, boolText(value), error);
}

std::optional<bool> parseBoolText(const QString &text)
{
    if (sameName(text, QStringLiteral("True")))
        return true;
    if (sameName(text, QStringLiteral("False")))
        return false;
    // So "-1" and "$FF" read as true, "0" and "0x0" as false.
    const auto number = parseIntegerText(text);
    if (!number)
        return std::nullopt;
    return *number != 0;
}

QString boolText(bool value)
{
    return value ? QStringLiteral("-1") : QStringLiteral("0");
}

QString invalidBoolMessage(const QString &text)
{
    return QStringLiteral("'%1' is not a valid boolean value").arg(text);
}

std::optional<qint64> parseIntegerText(const QString &text)
{
    QString digits = text;
    bool negative = false;
    // The sign is taken before the base prefix: "-$10" and "-0x10" both read as -16.
    if (digits.startsWith(QLatin1Char('-')) || digits.startsWith(QLatin1Char('+'))) {
        negative = digits.startsWith(QLatin1Char('-'));
        digits.remove(0, 1);
    }
    int base = 10;
    if (digits.startsWith(QLatin1Char('$'))) {
        base = 16;
        digits.remove(0, 1);
    } else if (digits.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) {
        base = 16;
        digits.remove(0, 2);
    }
    // A bare sign or prefix ("-", "$", "0x") is no number.
    if (digits.isEmpty())
        return std::nullopt;
    // Every remaining character must be a digit of the base, so inner blanks, signs or a second
    // prefix fail.
    for (const QChar c : std::as_const(digits)) {
        const char16_t u = c.unicode();
        const bool decimal = u >= u'0' && u <= u'9';
        const bool hex = decimal || (u >= u'a' && u <= u'f') || (u >= u'A' && u <= u'F');
        if (!(base == 10 ? decimal : hex))
            return std::nullopt;
    }
    // Eight hex digits reach at most 0xFFFFFFFF.
    if (base == 16 && digits.size() > 8)
        return std::nullopt;
    // 4294967295, the largest accepted value, has ten digits.
    if (base == 10 && digits.size() > 10) {
        // Longer numbers may still be small when they carry leading zeros.
        while (digits.size() > 1 && digits.startsWith(QLatin1Char('0')))
            digits.remove(0, 1);
        if (digits.size() > 10)
            return std::nullopt;
    }
    bool ok = false;
    // At most ten decimal or eight hex digits cannot overflow qint64, so ok fails only for text
    // the loop above already rejects.
    qint64 number = digits.toLongLong(&ok, base);
    if (!ok)
        return std::nullopt;
    if (negative)
        number = -number;
    // Accepted range is -2147483648 to 4294967295: "$FFFFFFFF" passes, "-$FFFFFFFF" (-4294967295)
    // and "-2147483649" fail.
    if (number < std::numeric_limits<qint32>::min() || number > std::numeric_limits<quint32>::max())
        return std::nullopt;
    return number;
}

} // namespace tj
