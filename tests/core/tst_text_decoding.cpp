/*
 * Checks decodeText against byte strings in several encodings. A byte order mark chooses UTF-8,
 * UTF-16 little-endian or UTF-16 big-endian and is removed from the text. Without a mark, the rows
 * expect both UTF-8 text and Windows-1252 text to come out right.
 */
#include "core/text_decoding.h"

#include <QTest>

using namespace tj;

class TextDecodingTest : public QObject
{
    Q_OBJECT

private slots:
    void decodes_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("plain ascii") << QByteArray("abc") << QStringLiteral("abc");
        QTest::newRow("utf-8 without mark") << QByteArray("caf\xC3\xA9") << QStringLiteral("café");
        QTest::newRow("utf-8 with mark") << QByteArray("\xEF\xBB\xBFx\xC3\xA9") << QStringLiteral("xé");
        QTest::newRow("windows-1252") << QByteArray("caf\xE9 \x80") << QStringLiteral("café €");
        // The explicit size 6 keeps the embedded zero bytes, where the constructor from a C string
        // would stop at the first one.
        QTest::newRow("utf-16 le") << QByteArray("\xFF\xFE"
                                                 "a\0\xE9\0",
                                                 6)
                                   << QStringLiteral("aé");
        // The big-endian mark puts each zero byte before its character byte.
        QTest::newRow("utf-16 be") << QByteArray("\xFE\xFF\0a\0\xE9", 6) << QStringLiteral("aé");
        // No bytes give an empty string.
        QTest::newRow("empty") << QByteArray() << QString();
        // After the mark, U+FEFF is a character of the text.
        QTest::newRow("utf-16 be, text starting with U+FEFF")
            << QByteArray("\xFE\xFF\xFE\xFF\0a", 6) << QStringLiteral("\uFEFFa");
        QTest::newRow("utf-16 le, text starting with U+FEFF") << QByteArray("\xFF\xFE\xFF\xFE"
                                                                            "a\0",
                                                                            6)
                                                              << QStringLiteral("\uFEFFa");
        // The same holds for UTF-8: only the first mark is removed.
        QTest::newRow("utf-8 with mark, text starting with U+FEFF") << QByteArray("\xEF\xBB\xBF\xEF\xBB\xBF"
                                                                                  "a")
                                                                    << QStringLiteral("\uFEFFa");
    }
    void decodes()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        QCOMPARE(decodeText(bytes), text);
    }
};

QTEST_GUILESS_MAIN(TextDecodingTest)
#include "tst_text_decoding.moc"
