#pragma once

#include <QFile>
#include <QString>
#include <QStringDecoder>
#include <QStringView>

namespace tj {

// Reads a text file line by line in bounded memory, decoded as a whole file would be (a byte-order
// mark names UTF-8 or UTF-16; without one UTF-8 when every byte sequence of the file is valid
// UTF-8, else Windows-1252). The file is read ahead for that only at its first byte that is not
// ASCII: most exports have none, and nothing is read twice. CR LF, LF and CR end a line; a final
// line break adds no line.
class ImportLineReader
{
public:
    // Opens the file; false with a message naming the file when it cannot be read.
    bool open(const QString &filePath, QString *error);

    // The next line, valid until the next call; false at the end of the file or on a read error
    // (error() then says which).
    bool next(QStringView *line);

    // Back to the first line, for a second pass.
    bool rewind(QString *error);

    int lineNumber() const { return m_lineNumber; } // of the line last returned, from 1
    const QString &error() const { return m_error; }

private:
    bool fill();
    void startDecoding();
    bool decideEncoding(QByteArrayView chunk);

    enum class Encoding
    {
        AsciiSoFar, // no byte-order mark, and no byte read yet that is not ASCII
        Utf8,
        Utf16LE,
        Utf16BE,
        Windows1252
    };

    QFile m_file;
    QString m_path;
    Encoding m_encoding = Encoding::Utf8;
    qint64 m_textStart = 0; // past the byte-order mark
    QStringDecoder m_decoder;
    QByteArray m_bytes; // the chunk last read
    QString m_text;     // decoded, not yet returned
    qsizetype m_position = 0;
    bool m_atEnd = false;
    int m_lineNumber = 0;
    QString m_error;
};

} // namespace tj
