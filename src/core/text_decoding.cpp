/*
 * Reads text file bytes into text and writes text back in a chosen encoding. decodeText settles
 * the encoding from a leading byte-order mark, or else by whether the bytes are valid UTF-8,
 * falling back to Windows-1252. It reports the encoding it took, so encodeText can later write the
 * text back in the same form, mark included.
 */
#include "core/text_decoding.h"

#include "core/code_pages.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace tj {

namespace {

// Code points of 0x80..0x9F in Windows-1252 (0 where the code page leaves the byte undefined).
constexpr char16_t kCp1252High[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                      0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                      0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

} // namespace

bool isValidUtf8(const QByteArray &bytes)
{
    // A stateless decoder keeps no partial sequence for later input, so bytes cut off in the
    // middle of a character count as an error.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(bytes);
    return !decoder.hasError();
}

QString decodeWindows1252(const QByteArray &bytes)
{
    QString text;
    text.reserve(bytes.size());
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        // Bytes outside 0x80..0x9F, and bytes whose table entry is zero, map to the code point of
        // the same number.
        if (byte >= 0x80 && byte <= 0x9F && kCp1252High[byte - 0x80] != 0)
            text.append(QChar(kCp1252High[byte - 0x80]));
        else
            text.append(QChar(byte));
    }
    return text;
}

QString decodeText(const QByteArray &bytes)
{
    TextEncoding encoding;
    return decodeText(bytes, &encoding);
}

QString decodeText(const QByteArray &bytes, TextEncoding *encoding)
{
    // Only the first mark tells the encoding: a U+FEFF after it is a character of the text, and
    // is kept (the decoders would otherwise take it for a mark too and drop it).
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        *encoding = TextEncoding::Utf8WithMark;
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
        return decoder.decode(bytes.mid(3));
    }
    if (bytes.startsWith("\xFF\xFE")) {
        *encoding = TextEncoding::Utf16LEWithMark;
        QStringDecoder decoder(QStringDecoder::Utf16LE, QStringDecoder::Flag::ConvertInitialBom);
        return decoder.decode(bytes.mid(2));
    }
    if (bytes.startsWith("\xFE\xFF")) {
        *encoding = TextEncoding::Utf16BEWithMark;
        QStringDecoder decoder(QStringDecoder::Utf16BE, QStringDecoder::Flag::ConvertInitialBom);
        return decoder.decode(bytes.mid(2));
    }
    // The marks are checked first; only without one does this test choose between UTF-8 and
    // Windows-1252, and empty bytes count as valid UTF-8.
    if (isValidUtf8(bytes)) {
        *encoding = TextEncoding::Utf8;
        return QString::fromUtf8(bytes);
    }
    *encoding = TextEncoding::Windows1252;
    return decodeWindows1252(bytes);
}

bool encodeText(const QString &text, TextEncoding encoding, QByteArray *bytes)
{
    switch (encoding) {
    case TextEncoding::Utf8:
        *bytes = text.toUtf8();
        return true;
    case TextEncoding::Utf8WithMark:
        *bytes = QByteArrayLiteral("\xEF\xBB\xBF") + text.toUtf8();
        return true;
    case TextEncoding::Utf16LEWithMark:
    case TextEncoding::Utf16BEWithMark: {
        const bool little = encoding == TextEncoding::Utf16LEWithMark;
        // The encoder writes no mark itself, so the mark matching the byte order is put in front
        // by hand.
        QStringEncoder encoder(little ? QStringEncoder::Utf16LE : QStringEncoder::Utf16BE);
        *bytes = QByteArray(little ? "\xFF\xFE" : "\xFE\xFF") + QByteArray(encoder.encode(text));
        return true;
    }
    case TextEncoding::Windows1252: {
        QByteArray out;
        out.reserve(text.size());
        for (const QChar c : text) {
            const int byte = windows1252Byte(c);
            // Returning here leaves *bytes untouched, since out is assigned only after every
            // character has found a byte.
            if (byte < 0)
                return false;
            out.append(char(byte));
        }
        *bytes = out;
        return true;
    }
    }
    // Reached only for a value outside the enum's listed encodings.
    return false;
}

} // namespace tj
