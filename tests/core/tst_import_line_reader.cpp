/*
 * Feeds byte sequences through ImportLineReader and compares the decoded lines it yields. The data
 * rows cover each line break style, blank and final lines, byte order marks, and the choice
 * between UTF-8 and Windows-1252. They also cover breaks and characters that fall on the boundary
 * between two reads of kChunk bytes. Separate tests check that rewind starts again from the first
 * line with the count reset and the encoding kept, and that a failed open names the file.
 */
#include "core/import_line_reader.h"
#include "test_files.h"

#include <QTemporaryDir>
#include <QTest>

using namespace tj;
using namespace tj::test;

namespace {

// 256 × 1024 = 262144 bytes; rows that start with kChunk - 1 bytes put their next byte last in the
// first read.
constexpr int kChunk = 256 * 1024; // the reader's read size: line ends that straddle it matter

// Opens the file, then copies each returned view into a QString before asking for the next line. A
// failed open returns a single marker line, so the comparison fails and shows why.
QStringList readAll(const QString &path, QString *error = nullptr)
{
    ImportLineReader reader;
    QStringList lines;
    if (!reader.open(path, error))
        return {QStringLiteral("<cannot open>")};
    QStringView line;
    while (reader.next(&line))
        lines.append(line.toString());
    return lines;
}

} // namespace

class ImportLineReaderTest : public QObject
{
    Q_OBJECT

private:
    // One temporary folder shared by all test functions of this object; each test uses its own
    // file name, and readsLines rewrites lines.csv for every row.
    QTemporaryDir m_dir;

private slots:
    void readsLines_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("CR LF, LF and CR") << QByteArray("a\r\nb\nc\rd") << QStringList{"a", "b", "c", "d"};
        QTest::newRow("a final break adds no line") << QByteArray("a\r\nb\r\n") << QStringList{"a", "b"};
        QTest::newRow("blank lines stay") << QByteArray("a\n\n\r\nb\n") << QStringList{"a", "", "", "b"};
        QTest::newRow("empty file") << QByteArray() << QStringList{};
        QTest::newRow("CR CR") << QByteArray("a\r\rb") << QStringList{"a", "", "b"};
        QTest::newRow("only a break") << QByteArray("\n") << QStringList{""};
        QTest::newRow("Windows-1252 letter") << QByteArray("h\xE9\nx") << QStringList{"hé", "x"};
        // The length is given explicitly because the bytes contain zeros, which would end a plain
        // C string.
        QTest::newRow("UTF-16 LE letter")
            << QByteArray("\xFF\xFEh\0\xE9\0\n\0x\0", 10) << QStringList{"hé", "x"};
        QTest::newRow("UTF-8 mark") << QByteArray("\xEF\xBB\xBF"
                                                  "caf\xC3\xA9\n")
                                    << QStringList{"café"};
        QTest::newRow("UTF-8 without mark") << QByteArray("caf\xC3\xA9\n") << QStringList{"café"};
        // The invalid byte on the second line turns the earlier, valid UTF-8 line into
        // Windows-1252 as well, so é reads as two characters.
        QTest::newRow("one byte that is no UTF-8: Windows-1252")
            << QByteArray("caf\xC3\xA9\n\x80 5\n") << QStringList{"cafÃ©", "€ 5"};
        QTest::newRow("UTF-16 LE") << QByteArray("\xFF\xFE"
                                                 "a\0\r\0\n\0b\0",
                                                 10)
                                   << QStringList{"a", "b"};
        QTest::newRow("UTF-16 BE") << QByteArray("\xFE\xFF\0a\0\n\0b", 8) << QStringList{"a", "b"};
        // Line ends and characters that straddle two reads.
        QTest::newRow("CR LF across reads")
            << QByteArray(kChunk - 1, 'x') + "\r\ny" << QStringList{QString(kChunk - 1, u'x'), "y"};
        // Here the CR is the last byte of the first read, and only the next read shows whether an
        // LF follows; either way the line must end at the CR, and no extra blank line may appear.
        QTest::newRow("CR at the end of a read")
            << QByteArray(kChunk - 1, 'x') + "\rz" << QStringList{QString(kChunk - 1, u'x'), "z"};
        // The two bytes of é are split: the first is the last byte of the first read, and the
        // second starts the next read.
        QTest::newRow("character across reads") << QByteArray(kChunk - 1, 'x') + "\xC3\xA9\n"
                                                << QStringList{QString(kChunk - 1, u'x') + u'é'};
        // The encoding is decided at the first byte that is not ASCII, for the whole file.
        QTest::newRow("UTF-8 after a read of ASCII") << QByteArray(kChunk + 3, 'x') + "\ncaf\xC3\xA9"
                                                     << QStringList{QString(kChunk + 3, u'x'), "café"};
        // As in the row before, kChunk + 3 ASCII bytes make the whole first read plain ASCII, so
        // the encoding is chosen from bytes in a later read.
        QTest::newRow("Windows-1252 after a read of ASCII")
            << QByteArray(kChunk + 3, 'x') + "\n\xE9t\xE9" << QStringList{QString(kChunk + 3, u'x'), "été"};
        // The stray byte lies past 2 × kChunk, yet the first line already reads as Windows-1252.
        QTest::newRow("valid UTF-8 first, a stray byte reads later: Windows-1252 from the start")
            << "caf\xC3\xA9\n" + QByteArray(2 * kChunk, 'y') + "\n\x80"
            << QStringList{"cafÃ©", QString(2 * kChunk, u'y'), "€"};
        // The final lead byte has no continuation byte, so the file is not valid UTF-8, and even
        // the complete é before it reads as two characters.
        QTest::newRow("a sequence cut off at the end of the file: Windows-1252")
            << QByteArray(kChunk, 'z') + "\n\xC3\xA9\xC3" << QStringList{QString(kChunk, u'z'), "Ã©Ã"};
        QTest::newRow("long line over several reads")
            << QByteArray(3 * kChunk + 7, 'q') + "\nend" << QStringList{QString(3 * kChunk + 7, u'q'), "end"};
    }
    void readsLines()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, lines);
        const QString path = m_dir.filePath(QStringLiteral("lines.csv"));
        writeFile(path, bytes);
        QCOMPARE(readAll(path), lines);
    }

    void rewindReadsTheFileAgain()
    {
        const QString path = m_dir.filePath(QStringLiteral("twice.csv"));
        // The first line spans two reads, so the rewind starts from a state in which the reader
        // has already read ahead in the file.
        writeFile(path, QByteArray(kChunk + 5, 'a') + "\nb\nc");
        ImportLineReader reader;
        QString error;
        QVERIFY(reader.open(path, &error));
        QStringView line;
        QVERIFY(reader.next(&line) && reader.next(&line));
        QCOMPARE(line, u"b");
        // lineNumber counts the lines returned so far: two after b.
        QCOMPARE(reader.lineNumber(), 2);
        QVERIFY(reader.rewind(&error));
        QStringList lines;
        while (reader.next(&line))
            lines.append(line.left(3).toString());
        // Only the first three characters of each line are kept, so the long line compares as aaa.
        QCOMPARE(lines, (QStringList{"aaa", "b", "c"}));
        // Three lines were read after the rewind, so the count started over rather than continuing
        // from 2 to 5.
        QCOMPARE(reader.lineNumber(), 3);
    }

    // The encoding the first pass decided holds for the second from its first line.
    void rewindKeepsTheEncodingDecided()
    {
        const QString path = m_dir.filePath(QStringLiteral("late.csv"));
        writeFile(path, "caf\xC3\xA9\n" + QByteArray(kChunk, 'a') + "\n\xE9");
        ImportLineReader reader;
        QString error;
        QVERIFY(reader.open(path, &error));
        QStringView line;
        QVERIFY(reader.next(&line));
        QCOMPARE(line, u"cafÃ©");
        while (reader.next(&line)) {
        }
        // The final call that returns false leaves the view on the last line returned.
        QCOMPARE(line, u"é");
        QVERIFY(reader.rewind(&error));
        QVERIFY(reader.next(&line));
        QCOMPARE(line, u"cafÃ©");
    }

    void missingFileSaysWhich()
    {
        ImportLineReader reader;
        QString error;
        QVERIFY(!reader.open(m_dir.filePath(QStringLiteral("none.csv")), &error));
        // QVERIFY2 prints the actual error text when the check fails.
        QVERIFY2(error.startsWith("Cannot read ") && error.contains("none.csv"), qPrintable(error));
    }
};

QTEST_GUILESS_MAIN(ImportLineReaderTest)
#include "tst_import_line_reader.moc"
