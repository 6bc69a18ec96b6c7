/*
 * Splits CSV text into a list of records, each a list of field strings. A doubled quote inside a
 * quoted field becomes one quote. Commas and line breaks inside quotes are kept as text. A final
 * line with no line break after it is still returned as a record.
 */
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// Splits CSV text (RFC 4180) into records of fields, for reading back what the program exported.
inline QList<QStringList> parseCsv(const QString &text)
{
    QList<QStringList> records;
    QStringList fields;
    QString field;
    bool quoted = false;
    bool fieldStarted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (quoted) {
            if (c == u'"') {
                // Inside quotes, "" stands for one literal quote. Any other quote closes the
                // quoted part, and reading goes on in the same field.
                if (i + 1 < text.size() && text.at(i + 1) == u'"') {
                    field += u'"';
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                field += c;
            }
            continue;
        }
        if (c == u'"') {
            quoted = true;
            fieldStarted = true;
        } else if (c == u',') {
            fields.append(field);
            field.clear();
            fieldStarted = true;
        } else if (c == u'\r' || c == u'\n') {
            // A CR LF pair counts as a single record break, so Windows line endings don't produce
            // an empty record between lines.
            if (c == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n')
                ++i;
            fields.append(field);
            records.append(fields);
            fields.clear();
            field.clear();
            fieldStarted = false;
        } else {
            field += c;
            fieldStarted = true;
        }
    }
    // Text that ends with a line break leaves nothing pending, so no empty last record is added. A
    // last line of just "," or "" still counts, because fieldStarted is set.
    if (fieldStarted || !field.isEmpty()) {
        fields.append(field);
        records.append(fields);
    }
    return records;
}
