#pragma once

#include <QByteArray>
#include <QString>

namespace tj {

// Turns the bytes of a text file into text: UTF-16 (LE or BE) or UTF-8 when a byte-order mark
// says so, otherwise UTF-8 when the bytes are valid UTF-8 and Windows-1252 when they are not.
QString decodeText(const QByteArray &bytes);

// Windows-1252 to text; the five undefined bytes map to the C1 control of the same number.
QString decodeWindows1252(const QByteArray &bytes);

bool isValidUtf8(const QByteArray &bytes);

} // namespace tj
