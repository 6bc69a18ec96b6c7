#include "importers/field_reading.h"

#include "core/import_parsing.h"

#include <algorithm>
#include <bit>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace tj {

namespace {

// The first `c` in [from, end), or end. Eight characters at a time where the processor has SSE2:
// every line of a file is split twice, and most of its characters lie between two delimiters.
const char16_t *findChar(const char16_t *from, const char16_t *end, char16_t c)
{
#ifdef __SSE2__
    const __m128i wanted = _mm_set1_epi16(static_cast<short>(c));
    for (; end - from >= 8; from += 8) {
        const __m128i chars = _mm_loadu_si128(reinterpret_cast<const __m128i *>(from));
        const auto found = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi16(chars, wanted)));
        if (found != 0)
            return from + std::countr_zero(found) / 2;
    }
#endif
    return std::find(from, end, c);
}

// Digits, signs and the separator alone: nothing for cleanNumberText or removeThousandsGrouping to
// change, so the field reads as it stands (most prices: no copy of the text).
bool isPlainNumber(QStringView field, QChar separator)
{
    return std::all_of(field.begin(), field.end(), [separator](QChar c) {
        return (c >= u'0' && c <= u'9') || c == separator || c == u'-' || c == u'+';
    });
}

// "$1250.00" or "($1250.00)", the money most exports write: read in place when the amount holds
// nothing but digits and the separator (no sign, no grouping, no blanks inside), as
// cleanNumberText would read it. Nothing when it has another shape.
std::optional<double> readPlainDollars(QStringView field, QChar separator)
{
    QStringView amount = field.trimmed();
    const bool negative = amount.size() >= 2 && amount.front() == u'(' && amount.back() == u')';
    if (negative)
        amount = amount.sliced(1, amount.size() - 2);
    if (amount.startsWith(u'$'))
        amount = amount.sliced(1);
    const bool plain = !amount.isEmpty() && std::all_of(amount.begin(), amount.end(), [separator](QChar c) {
        return (c >= u'0' && c <= u'9') || c == separator;
    });
    if (!plain)
        return std::nullopt;
    const std::optional<double> value = readDecimal(amount, separator);
    return negative && value ? std::optional<double>(-*value) : value;
}

QString normalName(QStringView name)
{
    return name.trimmed().toString().toLower();
}

} // namespace

std::optional<double> readNumber(QStringView field, QChar separator)
{
    if (isPlainNumber(field, separator))
        return readDecimal(field, separator);
    return readDecimal(cleanNumberText(field, separator), separator);
}

std::optional<double> readMoney(QStringView field, QChar separator)
{
    if (isPlainNumber(field, separator))
        return readDecimal(field, separator);
    if (const std::optional<double> dollars = readPlainDollars(field, separator))
        return dollars;
    return readDecimal(cleanNumberText(removeThousandsGrouping(field, separator), separator), separator);
}

QChar rowSeparator(std::initializer_list<QStringView> fields)
{
    bool anySeparator = false;
    for (const QStringView field : fields) {
        const QChar separator = detectDecimalSeparator(field);
        if (!separator.isNull())
            return separator;
        anySeparator = anySeparator || field.contains(u'.') || field.contains(u',');
    }
    return anySeparator ? QChar() : QChar(u'.');
}

std::optional<int> readInteger(QStringView text)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok, 10);
    return ok ? std::optional<int>(value) : std::nullopt;
}

QString rowMessage(const QString &lead, int row, QStringView text)
{
    return lead + QString::number(row) + QStringLiteral(": ") + text.toString();
}

QString tooFewFieldsMessage(const char *unit, int row, int requiredFields, QStringView line)
{
    return QStringLiteral("Skipped %1 %2, it has fewer than %3 fields: ")
               .arg(QLatin1String(unit))
               .arg(row)
               .arg(requiredFields) +
           line.toString();
}

HeaderColumns splitHeader(QStringView header, FieldSplitter *splitter)
{
    const QChar delimiter = headerDelimiter(header);
    splitter->setDelimiter(delimiter.isNull() ? QChar(u',') : delimiter);
    return HeaderColumns(splitter->split(header, true));
}

QString tooManyFieldsMessage(int row, qsizetype fields, qsizetype headerFields)
{
    return QStringLiteral("Row %1 has %2 fields, more than the %3 of the header: money with thousands "
                          "separators must be quoted (\"$1,250.00\"). Nothing of this row was filed.")
        .arg(row)
        .arg(fields)
        .arg(headerFields);
}

QChar headerDelimiter(QStringView header)
{
    if (header.contains(u';'))
        return u';';
    if (header.contains(u','))
        return u',';
    if (header.contains(u'\t'))
        return u'\t';
    return {};
}

const QList<QStringView> &FieldSplitter::split(QStringView line, bool trimmed)
{
    m_fields.clear();
    m_storage.clear();
    if (line.isEmpty())
        return m_fields;
    // Walked on the characters themselves: a file's every line comes through here, twice.
    const char16_t delimiter = m_delimiter.unicode();
    const char16_t *const end = line.utf16() + line.size();
    const auto view = [](const char16_t *from, const char16_t *to) { return QStringView(from, to - from); };
    const char16_t *pos = line.utf16();
    while (true) {
        const char16_t *quote = pos;
        while (quote < end && (*quote == u' ' || *quote == u'\t') && *quote != delimiter)
            ++quote;
        QStringView field;
        if (quote < end && *quote == u'"') {
            // A quoted field runs to its closing quote; a doubled quote inside stands for one, and
            // anything between the closing quote and the delimiter stays part of the field.
            QString text; // the field's own text, once a doubled quote makes it differ from the line's
            const char16_t *at = quote + 1;
            bool plain = true;
            while (true) {
                const char16_t *const next = findChar(at, end, u'"');
                if (!plain)
                    text.append(view(at, next));
                if (end - next < 2 || next[1] != u'"') {
                    at = next; // the closing quote, or the end of a line that lacks it
                    break;
                }
                if (plain)
                    text = view(quote + 1, next).toString();
                plain = false;
                text.append(u'"');
                at = next + 2;
            }
            const char16_t *const closing = at;
            at = std::min(at + 1, end);
            const char16_t *stop = findChar(at, end, delimiter);
            if (plain && stop == at) {
                field = view(quote + 1, closing);
            } else {
                if (plain)
                    text = view(quote + 1, closing).toString();
                text.append(view(at, stop));
                m_storage.append(text);
                field = m_storage.constLast();
            }
            pos = stop;
        } else {
            const char16_t *const stop = findChar(pos, end, delimiter);
            field = view(pos, stop);
            pos = stop;
        }
        m_fields.append(trimmed ? field.trimmed() : field);
        if (pos >= end)
            break;
        ++pos;            // past the delimiter
        if (pos == end) { // a delimiter at the very end gives an empty last field
            m_fields.append(QStringView());
            break;
        }
    }
    return m_fields;
}

const QString &TextPool::intern(QStringView text)
{
    auto found = m_texts.constFind(text);
    if (found == m_texts.cend()) {
        const QString copy = text.toString();
        found = m_texts.insert(QStringView(copy), copy); // the value shares the characters the key views
    }
    return *found;
}

HeaderColumns::HeaderColumns(const QList<QStringView> &headerFields)
{
    m_names.reserve(headerFields.size());
    for (const QStringView field : headerFields)
        m_names.append(normalName(field));
}

int HeaderColumns::indexOf(QStringView name, int fallback) const
{
    const QString wanted = normalName(name);
    const qsizetype index = m_names.indexOf(wanted);
    return index >= 0 ? int(index) : fallback;
}

QList<int> HeaderColumns::indexesContaining(QStringView part) const
{
    QList<int> indexes;
    const QString wanted = normalName(part);
    for (qsizetype i = 0; i < m_names.size(); ++i) {
        if (m_names.at(i).contains(wanted))
            indexes.append(int(i));
    }
    return indexes;
}

} // namespace tj
