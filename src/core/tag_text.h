#pragma once

#include <QString>
#include <QStringList>

namespace tj {

// Tag list texts: tags joined by single commas; a tag holding a blank (any character up to the
// space), a comma or a double quote is enclosed in double quotes with inner quotes doubled.
QString joinTagText(const QStringList &tags);

// Comma-text split: outside double quotes, blanks separate items as commas do; a quoted item may
// hold blanks and commas; a comma at the very end adds one empty item.
QStringList splitCommaText(const QString &text);

// Strict split: commas alone separate items (quotes are honoured as in joinTagText).
QStringList splitTagTextStrict(const QString &text);

// The text as an SQL string literal: between single quotes with inner single quotes doubled.
QString sqlStringLiteral(const QString &text);

} // namespace tj
