#pragma once

#include <QByteArray>
#include <QStringList>
#include <QVariant>

namespace tj {

// One record of a CSV file (RFC 4180) in UTF-8: fields separated by commas, a field holding a
// comma, a double quote, a line break or surrounding blanks enclosed in double quotes with inner
// quotes doubled, and CR LF at the end.
QByteArray csvRecord(const QStringList &fields);

// One field of such a record appended to it in UTF-8, quoted where csvRecord would quote it; the
// separators are the caller's. For writers that make records without a list of texts.
void appendCsvField(QByteArray *record, const QString &field);

// True when UTF-8 bytes from the journal come out of csvText and csvRecord exactly as they are:
// printable ASCII without commas and quotes, not formula-like, no blank at either end. Exports
// copy such bytes (most markets, setups, descriptions) without decoding them.
bool isPlainCsvText(const char *utf8, qsizetype size);

// Text from the journal or an import as a CSV field that a spreadsheet shows as text: a text
// that begins with "=", "+", "-", "@", a tab or a carriage return would be taken for a formula
// (=HYPERLINK(...)), so it gets a leading apostrophe. A number ("-12.5") stays as it is.
QString csvText(const QString &text);

// An amount of money as a spreadsheet reads it: rounded to cents, two decimals, "." as the
// point and no grouping ("462.66", "-12.50"); never "-0.00".
QString csvMoney(double amount);

// A stored value as a CSV field: null as the empty field, numbers in the C locale with as many
// digits as they need to read back exactly, text (and bytes decoded as the journal's text) as
// csvText gives it.
QString csvValue(const QVariant &value);

} // namespace tj
