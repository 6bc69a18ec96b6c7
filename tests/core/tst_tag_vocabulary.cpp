/*
 * Checks tag vocabulary files. parseVocabulary and readVocabulary decode the bytes in the encoding
 * they detect, split them into lines and record that encoding in the Vocabulary. writeVocabulary
 * and vocabularyBytes then write the tags back in that encoding, each line ended by CR LF. A file
 * that cannot be read fails with a message and leaves the Vocabulary as it was. withoutBlankTags,
 * sortTags and sortedTagPosition keep a list free of blank tags and in a case-insensitive order
 * that follows the default locale.
 */
#include "core/tag_vocabulary.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <QTest>

using namespace tj;

namespace {

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    // A file that cannot be opened reads as an empty array.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray utf16LittleEndianWithMark(const QString &text)
{
    // The output starts with the little-endian byte order mark, then gives each UTF-16 code unit
    // of the text low byte first.
    QByteArray bytes("\xFF\xFE");
    for (const QChar c : text) {
        bytes.append(char(c.unicode() & 0xFF));
        bytes.append(char(c.unicode() >> 8));
    }
    return bytes;
}

} // namespace

class TagVocabularyTest : public QObject
{
    Q_OBJECT

private slots:
    void lines_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("crlf") << "a\r\nb\r\n" << QStringList{"a", "b"};
        QTest::newRow("lf without final end") << "a\nb" << QStringList{"a", "b"};
        QTest::newRow("cr") << "a\rb\r" << QStringList{"a", "b"};
        // Blank lines count as lines, and the end after the last line adds none.
        QTest::newRow("blank lines kept") << "b\r\n\r\nA\r\n  \r\n" << QStringList{"b", "", "A", "  "};
        // LF followed by CR counts as two line ends, unlike CR followed by LF, so an empty line
        // lies between them.
        QTest::newRow("lf then cr is two ends") << "a\n\rb" << QStringList{"a", "", "b"};
        QTest::newRow("empty") << "" << QStringList{};
    }
    void lines()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, lines);
        QCOMPARE(splitTextLines(text), lines);
    }

    // Each file is read in its encoding and written back in it, every line ended by CR LF.
    void roundTrip_data()
    {
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<QStringList>("tags");
        QTest::addColumn<QByteArray>("written");
        // The leading blank of " Late entry" is part of the tag and survives both reading and
        // writing.
        const QStringList tags{"Café", " Late entry", "A+"};
        QTest::newRow("utf-8 without mark, no final end")
            << QByteArray("Caf\xC3\xA9\n Late entry\nA+") << tags
            << QByteArray("Caf\xC3\xA9\r\n Late entry\r\nA+\r\n");
        QTest::newRow("utf-8 with mark") << QByteArray("\xEF\xBB\xBF"
                                                       "Caf\xC3\xA9\r\n Late entry\r\nA+\r\n")
                                         << tags
                                         << QByteArray("\xEF\xBB\xBF"
                                                       "Caf\xC3\xA9\r\n Late entry\r\nA+\r\n");
        const QByteArray utf16 =
            utf16LittleEndianWithMark(QStringLiteral("Caf\u00E9\r\n Late entry\r\nA+\r\n"));
        QTest::newRow("utf-16 le with mark") << utf16 << tags << utf16;
        // Only CR ends the lines here. Writing keeps the single-byte encoding but ends every line
        // with CR LF.
        QTest::newRow("windows-1252") << QByteArray("Caf\xE9\r Late entry\rA+\r") << tags
                                      << QByteArray("Caf\xE9\r\n Late entry\r\nA+\r\n");
        // An empty file gives no tags and is written back as no bytes, with no mark.
        QTest::newRow("empty file") << QByteArray() << QStringList{} << QByteArray();
    }
    void roundTrip()
    {
        QFETCH(QByteArray, stored);
        QFETCH(QStringList, tags);
        QFETCH(QByteArray, written);
        QTemporaryDir dir;
        // The file takes the positive vocabulary's name inside a fresh temporary directory, which
        // is removed when dir goes out of scope.
        const QString path = dir.filePath(vocabularyFileName(TagKind::Positive));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(stored);
        file.close();

        Vocabulary vocabulary;
        QString error;
        QVERIFY2(readVocabulary(path, &vocabulary, &error), qPrintable(error));
        QCOMPARE(vocabulary.tags, tags);
        // Writing uses the encoding that the read recorded in vocabulary.
        QVERIFY(writeVocabulary(path, vocabulary, &error));
        QCOMPARE(fileBytes(path), written);
    }

    void windows1252FileGainingForeignCharacterBecomesMarkedUtf8()
    {
        // parseVocabulary works on bytes directly, so no file is needed here.
        Vocabulary vocabulary = parseVocabulary(QByteArray("Caf\xE9\r\n"));
        QCOMPARE(vocabulary.encoding, TextEncoding::Windows1252);
        vocabulary.tags.append(QString("Up \u2192"));
        // Windows-1252 has no arrow, so the whole file becomes UTF-8 with its mark, the é
        // included, and parsing those bytes gives the same tags back.
        const QByteArray bytes = vocabularyBytes(vocabulary);
        QCOMPARE(bytes, QByteArray("\xEF\xBB\xBF"
                                   "Caf\xC3\xA9\r\nUp \xE2\x86\x92\r\n"));
        QCOMPARE(parseVocabulary(bytes).tags, vocabulary.tags);
    }

    void missingFileGivesTheLoadingMessage()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("neg.tag"));
        Vocabulary vocabulary;
        vocabulary.tags = QStringList{"kept"};
        QString error;
        // Reading a path that was never created fails.
        QVERIFY(!readVocabulary(path, &vocabulary, &error));
        // The message gives the path in native separators, inside quotes, after fixed words.
        QVERIFY2(error.startsWith("Error loading file: Cannot open file \"" + QDir::toNativeSeparators(path) +
                                  "\". "),
                 qPrintable(error));
        // More text must follow the fixed words and the path.
        QVERIFY(error.size() > QString("Error loading file: Cannot open file \"\". ").size() + path.size());
        // A failed read leaves the earlier tags in place.
        QCOMPARE(vocabulary.tags, QStringList{"kept"});
    }

    void settingsWindowKeepsNonBlankTagsSorted()
    {
        // Empty and all-blank tags, the tab included, are dropped, while a tag with blanks around
        // letters stays untrimmed.
        QStringList tags = withoutBlankTags({"b", "", "A", "  ", "\t", " c "});
        QCOMPARE(tags, (QStringList{"b", "A", " c "}));
        sortTags(&tags);
        // Sorting ignores case, and the leading blank puts " c " first.
        QCOMPARE(tags, (QStringList{" c ", "A", "b"}));
        const QStringList sorted{"apple", "Calm", "late"};
        // The result is where the tag would be inserted to keep the order, ignoring case, with an
        // equal tag placed first.
        QCOMPARE(sortedTagPosition(sorted, "BETA"), 1);
        QCOMPARE(sortedTagPosition(sorted, "calm"), 2); // after an equal tag
        QCOMPARE(sortedTagPosition(sorted, "zebra"), 3);
    }

    // Accented letters sort with their base letters, in an English and in a German locale alike.
    void tagsSortInTheUsersLanguage_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::newRow("English") << "en_US";
        QTest::newRow("German") << "de_DE";
    }
    void tagsSortInTheUsersLanguage()
    {
        QFETCH(QString, locale);
        // The current default is kept so that it can be put back after the check.
        const QLocale before;
        QLocale::setDefault(QLocale(locale));
        QStringList tags{"zoo", "\u00C4rger", "\u00E9clair", "apple", "Echo"};
        sortTags(&tags);
        QCOMPARE(tags, (QStringList{"apple", "\u00C4rger", "Echo", "\u00E9clair", "zoo"}));
        // Été sorts after éclair and before zoo.
        QCOMPARE(sortedTagPosition(tags, "\u00C9t\u00E9"), 4);
        QLocale::setDefault(before);
    }
};

QTEST_GUILESS_MAIN(TagVocabularyTest)
#include "tst_tag_vocabulary.moc"
