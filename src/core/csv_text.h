#pragma once

#include <QByteArray>
#include <QStringList>
#include <QVariant>

namespace tj {

// One record of a CSV file (RFC 4180) in UTF-8: fields separated by commas, a field holding a
// comma, a double quote, a line break or surrounding blanks enclosed in double quotes with inner
// quotes doubled, and CR LF at the end.
QByteArray csvRecord(const QStringList &fields);

// A stored value as a CSV field: null as the empty field, numbers in the C locale with as many
// digits as they need to read back exactly, text as it is, bytes decoded as the journal's text.
QString csvValue(const QVariant &value);

} // namespace tj
