#include "rtf/rtf_text_decoder.h"

#include "core/code_pages.h"

namespace tj::rtf {

void TextDecoder::byte(char byte, int codePage)
{
    // Bytes of two code pages cannot be decoded as one sequence, so the earlier run is emitted
    // before the new byte joins the buffer.
    if (!m_pendingBytes.isEmpty() && codePage != m_pendingCodePage)
        flush();
    m_pendingCodePage = codePage;
    m_pendingBytes.append(byte);
}

void TextDecoder::flush()
{
    // With nothing pending there is no output, and a waiting high surrogate stays waiting.
    if (m_pendingBytes.isEmpty())
        return;
    QString decoded;
    if (m_pendingCodePage == kSymbolCodePage) {
        // The Symbol font's bytes; only its bullet has a place in notes.
        for (const char c : std::as_const(m_pendingBytes)) {
            const auto byte = static_cast<unsigned char>(c);
            decoded.append(byte == 0xB7 ? QChar(0x2022) : QChar(byte));
        }
    } else {
        // Decoding the whole run at once lets a multi-byte character whose bytes came through
        // separate byte() calls decode as one character.
        decoded = decodeCodePage(m_pendingBytes, m_pendingCodePage);
    }
    // Cleared before the output callback runs, so these bytes can never be emitted twice.
    m_pendingBytes.clear();
    QString kept;
    kept.reserve(decoded.size());
    for (const QChar c : std::as_const(decoded)) {
        // Control characters that decoding produces, CR and LF among them, are dropped; tab is the
        // only one below U+0020 that is kept.
        if (c == QLatin1Char('\t') || c.unicode() >= 0x20)
            kept.append(c);
    }
    // When nothing is kept, text() is not called, so a waiting high surrogate is not resolved
    // here.
    if (!kept.isEmpty())
        text(kept);
}

void TextDecoder::resolveSurrogate()
{
    if (m_highSurrogate != 0) {
        m_highSurrogate = 0;
        m_output(QString(QChar::ReplacementCharacter));
    }
}

void TextDecoder::text(const QString &text)
{
    resolveSurrogate();
    m_output(text);
}

bool TextDecoder::unicode(int value)
{
    if (value < 0)
        value += 65536;
    // Still negative (below -65536) or past the last code point: one U+FFFD stands for it.
    if (value < 0 || value > 0x10FFFF) {
        text(QString(QChar::ReplacementCharacter));
        return false;
    }
    if (value > 0xFFFF) {
        // Some writers give characters past U+FFFF as one number instead of a surrogate pair.
        const char32_t codePoint = static_cast<char32_t>(value);
        text(QString::fromUcs4(&codePoint, 1));
        return false;
    }
    const auto unit = static_cast<char16_t>(value);
    // A second high surrogate in a row turns the earlier one into U+FFFD before this one waits.
    if (QChar::isHighSurrogate(unit)) {
        resolveSurrogate();
        m_highSurrogate = unit;
    } else if (QChar::isLowSurrogate(unit)) {
        if (m_highSurrogate != 0) {
            const QChar pair[2] = {QChar(m_highSurrogate), QChar(unit)};
            m_highSurrogate = 0;
            // Sent straight to the output, because text() would first turn the waiting high
            // surrogate into U+FFFD.
            m_output(QString(pair, 2));
        } else {
            m_output(QString(QChar::ReplacementCharacter));
        }
    } else if (unit >= 0x20 || unit == '\t') {
        text(QString(QChar(unit)));
    } else if (unit == '\n' || unit == '\r') {
        resolveSurrogate();
        return true;
    }
    return false;
}

} // namespace tj::rtf
