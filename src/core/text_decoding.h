#pragma once

#include <QByteArray>
#include <QString>

namespace tj {

// How the bytes of a text file were read: a byte-order mark names UTF-8 or UTF-16; without one
// the single-byte rule holds (UTF-8 when the bytes are valid UTF-8, otherwise Windows-1252).
enum class TextEncoding
{
    Utf8,
    Utf8WithMark,
    Utf16LEWithMark,
    Utf16BEWithMark,
    Windows1252,
};

// Turns the bytes of a text file into text: UTF-16 (LE or BE) or UTF-8 when a byte-order mark
// says so, otherwise UTF-8 when the bytes are valid UTF-8 and Windows-1252 when they are not.
QString decodeText(const QByteArray &bytes);
// The same, and tells which encoding it took.
QString decodeText(const QByteArray &bytes, TextEncoding *encoding);

// Text to the bytes of a file in the encoding, the byte-order mark included. False when a
// character has no byte in Windows-1252 (then nothing is written to *bytes).
bool encodeText(const QString &text, TextEncoding encoding, QByteArray *bytes);

// Windows-1252 to text; the five undefined bytes map to the C1 control of the same number.
QString decodeWindows1252(const QByteArray &bytes);

bool isValidUtf8(const QByteArray &bytes);

} // namespace tj
