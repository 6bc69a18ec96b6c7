/*
 * Converts between a list of tags and the single comma text they are stored as. joinTagText writes
 * the text, quoting tags that need it. splitTagTextStrict and splitCommaText read it back, both
 * through readQuoted for quoted items, and plainTagText turns a stored text into readable words.
 * trimBlanks and the splits share one notion of blank: every character up to the space.
 */
#include "core/tag_text.h"

namespace tj {

namespace {

bool isBlank(QChar c)
{
    return c.unicode() <= 0x20;
}

bool needsQuotes(const QString &tag)
{
    for (const QChar c : tag)
        if (isBlank(c) || c == u',' || c == u'"')
            return true;
    return false;
}

// Reads a quoted item starting at text[pos] == '"'; returns the unquoted text and moves pos past
// the closing quote (or to the end when it is missing).
QString readQuoted(const QString &text, qsizetype &pos)
{
    QString item;
    ++pos;
    while (pos < text.size()) {
        const QChar c = text.at(pos);
        if (c == u'"') {
            if (pos + 1 < text.size() && text.at(pos + 1) == u'"') {
                item.append(u'"');
                pos += 2;
                continue;
            }
            ++pos;
            break;
        }
        item.append(c);
        ++pos;
    }
    return item;
}

} // namespace

QString joinTagText(const QStringList &tags)
{
    // Without the quotes the one empty tag would join to the empty text, which the strict split
    // reads as no tag at all; {"a", ""} needs none, as "a," reads back as two items.
    if (tags.size() == 1 && tags.first().isEmpty())
        return QStringLiteral("\"\"");
    QStringList parts;
    parts.reserve(tags.size());
    for (const QString &tag : tags) {
        if (needsQuotes(tag)) {
            QString quoted = tag;
            quoted.replace(u'"', QStringLiteral("\"\""));
            // Example: Followed plan becomes "Followed plan" and a"b becomes "a""b".
            parts.append(u'"' + quoted + u'"');
        } else {
            parts.append(tag);
        }
    }
    return parts.join(u',');
}

QStringList splitCommaText(const QString &text)
{
    QStringList items;
    qsizetype pos = 0;
    const qsizetype size = text.size();
    while (pos < size && isBlank(text.at(pos)))
        ++pos;
    while (pos < size) {
        QString item;
        if (text.at(pos) == u'"') {
            item = readQuoted(text, pos);
        } else {
            while (pos < size && text.at(pos) != u',' && !isBlank(text.at(pos)))
                item.append(text.at(pos++));
        }
        items.append(item);
        while (pos < size && isBlank(text.at(pos)))
            ++pos;
        if (pos < size && text.at(pos) == u',') {
            ++pos;
            if (pos == size) {
                items.append(QString());
                break;
            }
            while (pos < size && isBlank(text.at(pos)))
                ++pos;
        }
    }
    return items;
}

QString plainTagText(const QString &text)
{
    QStringList tags = splitTagTextStrict(text);
    // Example: "Followed plan",,FOMO splits into Followed plan, an empty item and FOMO, and comes
    // out as Followed plan, FOMO.
    tags.removeIf([](const QString &tag) { return trimBlanks(tag).isEmpty(); });
    return tags.join(QStringLiteral(", "));
}

QStringList splitTagTextStrict(const QString &text)
{
    QStringList items;
    if (text.isEmpty())
        return items;
    qsizetype pos = 0;
    const qsizetype size = text.size();
    while (true) {
        QString item;
        qsizetype quote = pos;
        while (quote < size && isBlank(text.at(quote)))
            ++quote;
        if (quote < size && text.at(quote) == u'"') {
            pos = quote;
            item = readQuoted(text, pos);
            // Text after the closing quote up to the next comma stays part of the item: "a" x,b
            // gives "a x" and "b".
            while (pos < size && text.at(pos) != u',')
                item.append(text.at(pos++));
        } else {
            // Blanks stay in unquoted items, so " Lead, FOMO" gives " Lead" and " FOMO"; callers
            // trim them.
            while (pos < size && text.at(pos) != u',')
                item.append(text.at(pos++));
        }
        items.append(item);
        if (pos >= size)
            break;
        ++pos; // the comma
    }
    return items;
}

QString trimBlanks(const QString &text)
{
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && isBlank(text.at(first)))
        ++first;
    while (last > first && isBlank(text.at(last - 1)))
        --last;
    return text.mid(first, last - first);
}

QString sqlStringLiteral(const QString &text)
{
    QString escaped = text;
    // Example: O'Neil becomes 'O''Neil'.
    escaped.replace(u'\'', QStringLiteral("''"));
    return u'\'' + escaped + u'\'';
}

} // namespace tj
