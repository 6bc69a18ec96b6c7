#pragma once

#include <QByteArray>
#include <QByteArrayView>

namespace tj::rtf {

struct Token
{
    enum Kind
    {
        End,
        GroupOpen,
        GroupClose,
        Word,   // a control word, with its parameter when it has one
        Symbol, // a control symbol: a backslash and one character that is not a letter
        Byte,   // a byte of text, as it stands or as \'hh
        Binary, // the data of \binN
    };
    Kind kind = End;
    QByteArrayView word; // at most 32 letters: longer words are not words any reader knows
    bool hasParam = false;
    int param = 0;
    char symbol = 0;
    int byte = -1;       // -1: a \' without two hex digits
    qsizetype start = 0; // offset of the token's first character
    QByteArrayView binary;
};

// Splits RTF into tokens. Line breaks are not text in RTF and give none.
class Tokenizer
{
public:
    explicit Tokenizer(const QByteArray &data) : m_data(data) {}

    Token next();
    // Offset just past the last token.
    qsizetype position() const { return m_pos; }
    // After \uN: the next `count` characters are the stand-in for readers without Unicode and
    // give no tokens. A group's brace ends them.
    void skipFallback(int count) { m_skip = count; }

private:
    bool controlWord(Token *token);
    // True when the token just read is part of a fallback and is to be dropped.
    bool skipped();

    const QByteArray &m_data;
    qsizetype m_pos = 0;
    int m_skip = 0;
};

// The value of a hex digit, -1 for any other character.
int hexDigitValue(char c);

} // namespace tj::rtf
