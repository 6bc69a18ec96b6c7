/*
 * Formats values as CSV fields and records. csvText and csvValue turn journal values into field
 * text, appendCsvField and csvRecord quote and join that text in UTF-8, and isPlainCsvText lets
 * callers skip all of this for bytes it would leave unchanged.
 */
#include "core/csv_text.h"

#include "core/text_decoding.h"

#include <QLocale>

#include <cmath>

namespace tj {

namespace {

// An empty field stays unquoted, so it writes as nothing between two commas.
bool needsQuotes(const QString &field)
{
    if (field.isEmpty())
        return false;
    if (field.front().isSpace() || field.back().isSpace())
        return true;
    for (const QChar c : field)
        if (c == u',' || c == u'"' || c == u'\r' || c == u'\n')
            return true;
    return false;
}

} // namespace

QString csvText(const QString &text)
{
    if (text.isEmpty())
        return text;
    const QChar first = text.front();
    const bool formulaLike =
        first == u'=' || first == u'+' || first == u'-' || first == u'@' || first == u'\t' || first == u'\r';
    if (!formulaLike)
        return text;
    // Formula-like text is left alone only when it parses as a number: "-12.5" and "+3" stay as
    // they are, while "=SUM(A1)" becomes "'=SUM(A1)".
    bool number = false;
    text.toDouble(&number);
    return number ? text : u'\'' + text;
}

QByteArray csvRecord(const QStringList &fields)
{
    QByteArray line;
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (i > 0)
            line += ',';
        appendCsvField(&line, fields.at(i));
    }
    line += "\r\n";
    return line;
}

void appendCsvField(QByteArray *record, const QString &field)
{
    if (needsQuotes(field))
        *record += (u'"' + QString(field).replace(u'"', QStringLiteral("\"\"")) + u'"').toUtf8();
    else
        *record += field.toUtf8();
}

bool isPlainCsvText(const char *utf8, qsizetype size)
{
    if (size == 0)
        return true;
    const char first = utf8[0];
    if (first == '=' || first == '+' || first == '-' || first == '@' || first == ' ' || utf8[size - 1] == ' ')
        return false;
    for (qsizetype i = 0; i < size; ++i) {
        const char c = utf8[i];
        // Where char is signed, bytes of 0x80 and above are negative and fail c < 0x20; otherwise
        // c > 0x7e catches them. Either way, any non-ASCII byte is not plain.
        if (c < 0x20 || c > 0x7e || c == ',' || c == '"')
            return false;
    }
    return true;
}

QString csvMoney(double amount)
{
    // + 0.0 turns a rounded -0 into 0.
    return QString::number(std::round(amount * 100.0) / 100.0 + 0.0, 'f', 2);
}

QString csvValue(const QVariant &value)
{
    if (value.isNull())
        return QString();
    switch (value.typeId()) {
    case QMetaType::Double:
        // Uses the shortest digits that read back to the same double, so 0.1 gives "0.1". Other
        // non-text types use QVariant's own text.
        return QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
    case QMetaType::QByteArray:
        return csvText(decodeText(value.toByteArray()));
    case QMetaType::QString:
        return csvText(value.toString());
    default:
        return value.toString();
    }
}

} // namespace tj
