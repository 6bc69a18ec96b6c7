#include "core/import_line_reader.h"

#include "core/file_io.h"
#include "core/text_decoding.h"

#include <cstring>

namespace tj {

namespace {

constexpr qint64 kChunk = 256 * 1024;

// Whether the bytes continue valid UTF-8, given the sequence bytes still owed from the chunk
// before; *owed says how many the next chunk owes. Only lead and continuation bytes are checked
// here (overlong forms and surrogates are left to the decoder's error flag on the real pass).
bool continuesUtf8(const char *bytes, qint64 size, int *owed)
{
    for (qint64 i = 0; i < size; ++i) {
        // Most exports are ASCII: eight bytes at a time while no sequence is open.
        while (*owed == 0 && i + 8 <= size) {
            quint64 word;
            std::memcpy(&word, bytes + i, 8);
            if (word & 0x8080808080808080ULL)
                break;
            i += 8;
        }
        if (i >= size)
            break;
        const auto byte = static_cast<unsigned char>(bytes[i]);
        if (*owed > 0) {
            if ((byte & 0xC0) != 0x80)
                return false;
            --*owed;
            continue;
        }
        if (byte < 0x80)
            continue;
        if (byte >= 0xC2 && byte <= 0xDF)
            *owed = 1;
        else if (byte >= 0xE0 && byte <= 0xEF)
            *owed = 2;
        else if (byte >= 0xF0 && byte <= 0xF4)
            *owed = 3;
        else
            return false;
    }
    return true;
}

// Whether every byte is ASCII, eight at a time.
bool isAscii(const char *bytes, qint64 size)
{
    qint64 i = 0;
    for (; i + 8 <= size; i += 8) {
        quint64 word;
        std::memcpy(&word, bytes + i, 8);
        if (word & 0x8080808080808080ULL)
            return false;
    }
    for (; i < size; ++i) {
        if (static_cast<unsigned char>(bytes[i]) >= 0x80)
            return false;
    }
    return true;
}

} // namespace

bool ImportLineReader::open(const QString &filePath, QString *error)
{
    m_path = filePath;
    qint64 size = 0;
    QString reason;
    // A FIFO would block and a device might never end: only regular files are read.
    if (!openRegularFile(filePath, &m_file, &size, &reason)) {
        if (error)
            *error = QStringLiteral("Cannot read %1: %2").arg(filePath, reason);
        return false;
    }
    const QByteArray head = m_file.peek(3);
    m_encoding = Encoding::AsciiSoFar;
    m_textStart = 0;
    if (head.startsWith("\xEF\xBB\xBF")) {
        m_encoding = Encoding::Utf8;
        m_textStart = 3;
    } else if (head.startsWith("\xFF\xFE") || head.startsWith("\xFE\xFF")) {
        m_encoding = head.startsWith("\xFF\xFE") ? Encoding::Utf16LE : Encoding::Utf16BE;
        m_textStart = 2;
    }
    return rewind(error);
}

// Decides the encoding of a file without a mark at its first byte that is not ASCII, in `chunk`,
// the read that holds it: UTF-8 when every sequence from there to the end is valid UTF-8, else
// Windows-1252 (the bytes before read alike in both). The file is read on to its end for this and
// left where it was. False on a read error.
bool ImportLineReader::decideEncoding(QByteArrayView chunk)
{
    int owed = 0;
    bool valid = continuesUtf8(chunk.data(), chunk.size(), &owed);
    const qint64 resumeAt = m_file.pos();
    QByteArray rest(valid ? kChunk : 0, Qt::Uninitialized);
    while (valid) {
        const qint64 read = m_file.read(rest.data(), kChunk);
        if (read < 0) {
            m_error = QStringLiteral("Cannot read %1: %2").arg(m_path, m_file.errorString());
            return false;
        }
        if (read == 0)
            break;
        valid = continuesUtf8(rest.constData(), read, &owed);
    }
    if (!m_file.seek(resumeAt)) {
        m_error = QStringLiteral("Cannot read %1: %2").arg(m_path, m_file.errorString());
        return false;
    }
    m_encoding = valid && owed == 0 ? Encoding::Utf8 : Encoding::Windows1252;
    return true;
}

void ImportLineReader::startDecoding()
{
    switch (m_encoding) {
    case Encoding::AsciiSoFar: // read as UTF-8 until a byte says otherwise
    case Encoding::Utf8:
        m_decoder = QStringDecoder(QStringDecoder::Utf8);
        break;
    case Encoding::Utf16LE:
        m_decoder = QStringDecoder(QStringDecoder::Utf16LE);
        break;
    case Encoding::Utf16BE:
        m_decoder = QStringDecoder(QStringDecoder::Utf16BE);
        break;
    case Encoding::Windows1252:
        break;
    }
}

bool ImportLineReader::rewind(QString *error)
{
    m_text.clear();
    m_position = 0;
    m_atEnd = false;
    m_lineNumber = 0;
    m_error.clear();
    if (!m_file.seek(m_textStart)) {
        m_error = QStringLiteral("Cannot read %1: %2").arg(m_path, m_file.errorString());
        if (error)
            *error = m_error;
        return false;
    }
    startDecoding();
    return true;
}

// Appends the next chunk's text; false at the end of the file or on an error. The byte and text
// buffers keep their capacity from chunk to chunk, so reading allocates nothing once started.
bool ImportLineReader::fill()
{
    if (m_atEnd)
        return false;
    m_bytes.resize(kChunk);
    const qint64 read = m_file.read(m_bytes.data(), kChunk);
    if (read <= 0) {
        m_atEnd = true;
        if (read < 0 || m_file.error() != QFileDevice::NoError)
            m_error = QStringLiteral("Cannot read %1: %2").arg(m_path, m_file.errorString());
        return false;
    }
    // Drop what was returned already, so the buffer holds about one chunk.
    if (m_position > 0) {
        m_text.remove(0, m_position);
        m_position = 0;
    }
    const QByteArrayView bytes(m_bytes.constData(), read);
    if (m_encoding == Encoding::AsciiSoFar && !isAscii(bytes.data(), read)) {
        if (!decideEncoding(bytes)) {
            m_atEnd = true;
            return false;
        }
    }
    const qsizetype kept = m_text.size();
    if (m_encoding == Encoding::Windows1252) {
        m_text.append(decodeWindows1252(bytes.toByteArray()));
    } else {
        m_text.resize(kept + m_decoder.requiredSpace(read));
        QChar *end = m_decoder.appendToBuffer(m_text.data() + kept, bytes);
        m_text.resize(end - m_text.constData());
    }
    return true;
}

bool ImportLineReader::next(QStringView *line)
{
    qsizetype searchFrom = m_position;
    while (true) {
        const QStringView text(m_text);
        const qsizetype size = text.size();
        // Line feeds end nearly every line; a CR alone ends a line only in old Mac files. Both
        // searches run on Qt's vectorised character search.
        qsizetype end = text.indexOf(u'\n', searchFrom);
        if (end < 0)
            end = size;
        const qsizetype carriageReturn = text.first(end).indexOf(u'\r', searchFrom);
        if (carriageReturn >= 0)
            end = carriageReturn;
        // A CR as the last character may be the first half of CR LF: read on before deciding.
        const bool needMore = end == size || (text[end] == u'\r' && end + 1 == size);
        if (needMore) {
            const qsizetype scanned = end - m_position; // fill() may move the unread text to the front
            if (fill()) {
                searchFrom = m_position + scanned;
                continue;
            }
        }
        if (end == size && m_position == size)
            return false; // nothing left: a final line break adds no line
        *line = text.mid(m_position, end - m_position);
        qsizetype after = end;
        if (after < size) {
            if (text[after] == u'\r' && after + 1 < size && text[after + 1] == u'\n')
                ++after;
            ++after;
        }
        m_position = after;
        ++m_lineNumber;
        return true;
    }
}

} // namespace tj
