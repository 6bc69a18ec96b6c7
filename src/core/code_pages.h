#pragma once

#include <QByteArray>
#include <QString>

namespace tj {

// Bytes in a Windows code page to text. 1250..1258 are built in; other code pages (874, the
// double-byte 932/936/949/950, 437, 850, Mac Roman) go through the system's converters and fall
// back to Windows-1252 where the system has none.
QString decodeCodePage(const QByteArray &bytes, int codePage);

// True for the code pages whose characters take a lead byte and a trail byte.
bool isDoubleByteCodePage(int codePage);
bool isLeadByte(int codePage, unsigned char byte);

// The code page of a font character set number (as in a font's charset); `fallback` for the
// default, symbol and unknown sets.
int codePageOfCharset(int charset, int fallback);

// The Windows-1252 byte of a character, or -1 when that code page does not hold it.
int windows1252Byte(QChar c);

} // namespace tj
