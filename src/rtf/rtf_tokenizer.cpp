/*
 * Reads RTF bytes one token at a time from m_pos and sorts them into braces, control words with
 * parameters, control symbols, \'hh and plain bytes, and \bin data. A positive count set by
 * skipFallback() drops each byte, symbol, word or \bin token read while it lasts, and skipped()
 * lowers the count by one for each. A brace sets the count to zero and is always returned. Line
 * breaks are passed over without a token and do not use up the count. Word and binary views point
 * into the tokenized array.
 */
#include "rtf/rtf_tokenizer.h"

#include <algorithm>
#include <climits>

namespace tj::rtf {

int hexDigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

namespace {

bool isLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

} // namespace

bool Tokenizer::skipped()
{
    // A zero or negative count skips nothing, so skipFallback() with a negative value has no
    // effect.
    if (m_skip <= 0)
        return false;
    --m_skip;
    return true;
}

Token Tokenizer::next()
{
    const qsizetype size = m_data.size();
    while (m_pos < size) {
        Token token;
        token.start = m_pos;
        const char c = m_data.at(m_pos);
        if (c == '{' || c == '}') {
            ++m_pos;
            // A brace ends any fallback still being skipped, even when fewer characters than
            // counted were dropped.
            m_skip = 0;
            token.kind = c == '{' ? Token::GroupOpen : Token::GroupClose;
            return token;
        }
        // CR and LF give no token and, since skipped() is not called, they do not count as
        // fallback characters.
        if (c == '\r' || c == '\n') {
            ++m_pos;
            continue;
        }
        if (c != '\\') {
            ++m_pos;
            if (skipped())
                continue;
            token.kind = Token::Byte;
            token.byte = static_cast<unsigned char>(c);
            return token;
        }
        ++m_pos;
        // A backslash as the data's last byte ends tokenizing with an End token.
        if (m_pos >= size)
            break;
        const char next = m_data.at(m_pos);
        if (isLetter(next)) {
            // A word dropped as part of a fallback sends the loop on to the next token.
            if (!controlWord(&token))
                continue;
            return token;
        }
        if (next == '\'') {
            ++m_pos;
            // If fewer than two characters remain or either one is not a hex digit, the token
            // keeps byte -1 and only \' is consumed. The characters after it are then read again
            // as ordinary text: \'4g gives a byte -1 token, then the bytes 4 and g.
            if (m_pos + 1 < size) {
                const int high = hexDigitValue(m_data.at(m_pos));
                const int low = hexDigitValue(m_data.at(m_pos + 1));
                if (high >= 0 && low >= 0) {
                    // For example \'e9 gives 14 * 16 + 9 = 233.
                    token.byte = high * 16 + low;
                    m_pos += 2;
                }
            }
            if (skipped())
                continue;
            token.kind = Token::Byte;
            return token;
        }
        // A control symbol consumes exactly one character after the backslash, whatever it is,
        // such as \~ or \{.
        ++m_pos;
        if (skipped())
            continue;
        token.kind = Token::Symbol;
        token.symbol = next;
        return token;
    }
    return Token();
}

// A control word and its parameter, or \bin with its data. False when it is part of a fallback.
bool Tokenizer::controlWord(Token *out)
{
    const qsizetype size = m_data.size();
    const qsizetype start = m_pos;
    while (m_pos < size && isLetter(m_data.at(m_pos)))
        ++m_pos;
    Token &token = *out;
    // Every letter is consumed, but the view keeps at most the first 32, so an over-long word
    // cannot match a known word longer than that.
    token.word = QByteArrayView(m_data.constData() + start, std::min<qsizetype>(m_pos - start, 32));
    bool negative = false;
    qint64 value = 0;
    // The minus counts only with a digit after it; in "\li-x" the '-' stays as text.
    if (m_pos + 1 < size && m_data.at(m_pos) == '-' && isDigit(m_data.at(m_pos + 1))) {
        negative = true;
        ++m_pos;
    }
    while (m_pos < size && isDigit(m_data.at(m_pos))) {
        token.hasParam = true;
        // Accumulating stops once the value reaches 10^10, so it stays far inside qint64; later
        // digits are still consumed. For example \fs99999999999 clamps to INT_MAX below.
        if (value < 10'000'000'000LL)
            value = value * 10 + (m_data.at(m_pos) - '0');
        ++m_pos;
    }
    // One space after a control word is its delimiter and not text.
    if (m_pos < size && m_data.at(m_pos) == ' ')
        ++m_pos;
    if (negative)
        value = -value;
    token.param = static_cast<int>(std::clamp<qint64>(value, INT_MIN, INT_MAX));
    if (token.word == "bin") {
        // The data is taken whole even inside a fallback, where it counts as one character.
        const qsizetype length =
            std::min<qsizetype>(token.hasParam ? std::max(token.param, 0) : 0, size - m_pos);
        // A missing or negative parameter gives empty data, and the length never runs past the end
        // of the data.
        token.binary = QByteArrayView(m_data.constData() + m_pos, length);
        m_pos += length;
        token.kind = Token::Binary;
        // The binary data has already been consumed when a fallback drops the token, so its bytes
        // are never read as text.
        return !skipped();
    }
    token.kind = Token::Word;
    return !skipped();
}

} // namespace tj::rtf
