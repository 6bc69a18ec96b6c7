#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

namespace tj::rtf {

// The code page of the Symbol font's bytes, which no code page table has.
constexpr int kSymbolCodePage = -2;

// Turns the bytes of text, each in the code page of its font, and \uN numbers into text.
class TextDecoder
{
public:
    // Decoded text goes to `output`.
    explicit TextDecoder(std::function<void(const QString &)> output) : m_output(std::move(output)) {}

    // A byte of text in `codePage`. Bytes are decoded together, as one character can take several,
    // until the code page changes or flush().
    void byte(char byte, int codePage);
    void flush();
    // Text that needs no decoding.
    void text(const QString &text);
    // \uN. True when it is a line break, which the caller turns into a paragraph end.
    bool unicode(int value);
    // A high surrogate still waiting for its low half becomes U+FFFD.
    void resolveSurrogate();

private:
    std::function<void(const QString &)> m_output;
    QByteArray m_pendingBytes;
    int m_pendingCodePage = 1252;
    char16_t m_highSurrogate = 0;
};

} // namespace tj::rtf
