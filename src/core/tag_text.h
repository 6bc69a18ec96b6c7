#pragma once

#include <QString>
#include <QStringList>

namespace tj {

// Tag list texts: tags joined by single commas; a tag holding a blank (any character up to the
// space), a comma or a double quote is enclosed in double quotes with inner quotes doubled. A
// list of exactly one empty tag is written as a pair of double quotes, so it reads back as one.
QString joinTagText(const QStringList &tags);

// Comma-text split: outside double quotes, blanks and control characters separate items as
// commas do and are skipped; a quoted item may hold blanks and commas and runs to the end of the
// text when its closing quote is missing; two commas in a row, or a comma at the very end, give
// an empty item.
QStringList splitCommaText(const QString &text);

// The tags of a day's tag list text as a person reads them: split as the day's tag window reads
// them (the strict split, so that an unquoted "Followed plan" of an older journal stays one tag),
// empty tags left out, joined by ", " without any quotes ("Followed plan, FOMO").
QString plainTagText(const QString &text);

// Strict split: commas alone separate items and blanks belong to them. A quoted item (blanks
// before its opening quote are dropped) may hold commas; the empty text gives no item and a
// comma at the very end gives a final empty item.
QStringList splitTagTextStrict(const QString &text);

// The text without the blanks and control characters (code 32 and below) at either end.
QString trimBlanks(const QString &text);

// The text as an SQL string literal: between single quotes with inner single quotes doubled.
QString sqlStringLiteral(const QString &text);

} // namespace tj
