/*
 * Checks the tag text format. joinTagText separates tags with commas, quotes any tag that holds a
 * blank, comma, quote or control character, and doubles the quotes inside it. splitTagTextStrict
 * reads that text back unchanged, splitting only at commas outside quotes. splitCommaText also
 * treats blanks and control characters as separators without making empty pieces of them, though
 * an empty field between two commas stays. trimBlanks strips spaces and control characters from
 * both ends.
 */
#include "core/tag_text.h"

#include <QTest>

using namespace tj;

class TagTextTest : public QObject
{
    Q_OBJECT

private slots:
    void join_data()
    {
        QTest::addColumn<QStringList>("tags");
        QTest::addColumn<QString>("text");
        QTest::newRow("calm and late entry") << QStringList{"Calm", "Late entry"} << "Calm,\"Late entry\"";
        // Each quote inside the tag is doubled, and the whole tag is put in quotes.
        QTest::newRow("quote doubled") << QStringList{"say \"hi\"", "A+"} << "\"say \"\"hi\"\"\",A+";
        QTest::newRow("comma quoted") << QStringList{"a,b"} << "\"a,b\"";
        QTest::newRow("control character quoted") << QStringList{QString("tab\there")} << "\"tab\there\"";
        // On its own, the empty tag is quoted so the text is not empty and reads back as one tag.
        // Among other tags, the commas alone mark it.
        QTest::newRow("empty tag alone") << QStringList{""} << "\"\"";
        QTest::newRow("empty tag among others") << QStringList{"a", "", "b"} << "a,,b";
        QTest::newRow("no tag") << QStringList{} << "";
        // U+00A0 is not among the characters that force quotes.
        QTest::newRow("non-breaking space not quoted")
            << QStringList{QString("x\u00A0y")} << QString("x\u00A0y");
    }
    void join()
    {
        QFETCH(QStringList, tags);
        QFETCH(QString, text);
        QCOMPARE(joinTagText(tags), text);
        // What the writer writes, the strict split reads back unchanged.
        QCOMPARE(splitTagTextStrict(text), tags);
    }

    void split_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("strict");
        QTest::addColumn<QStringList>("commaText");
        QTest::newRow("calm and late entry") << "Calm,\"Late entry\"" << QStringList{"Calm", "Late entry"}
                                             << QStringList{"Calm", "Late entry"};
        // An unquoted blank splits the name only for splitCommaText.
        QTest::newRow("unquoted blank")
            << "Good entry,Calm" << QStringList{"Good entry", "Calm"} << QStringList{"Good", "entry", "Calm"};
        QTest::newRow("doubled quote")
            << "\"say \"\"hi\"\"\"" << QStringList{"say \"hi\""} << QStringList{"say \"hi\""};
        QTest::newRow("empty tag alone") << "\"\"" << QStringList{""} << QStringList{""};
        QTest::newRow("trailing comma") << "a," << QStringList{"a", ""} << QStringList{"a", ""};
        // The strict reader keeps the blank after the last comma as a tag, while splitCommaText
        // makes nothing of it.
        QTest::newRow("comma then blank at the end") << "a, " << QStringList{"a", " "} << QStringList{"a"};
        // An unclosed quote runs to the end of the text, comma included.
        QTest::newRow("unclosed quote") << "a,\"b, c" << QStringList{"a", "b, c"} << QStringList{"a", "b, c"};
        QTest::newRow("two commas in a row")
            << "a,,b" << QStringList{"a", "", "b"} << QStringList{"a", "", "b"};
        // The strict reader keeps the blank before A+ but not the one before the quoted name.
        QTest::newRow("blanks after commas")
            << "Calm, \"Late entry\", A+" << QStringList{"Calm", "Late entry", " A+"}
            << QStringList{"Calm", "Late entry", "A+"};
        // Control characters act as separators only for splitCommaText, and a text made only of
        // them gives no tags there.
        QTest::newRow("control characters separate")
            << QString("a\x01\x02") << QStringList{QString("a\x01\x02")} << QStringList{"a"};
        QTest::newRow("only control characters")
            << QString("\x01\x02") << QStringList{QString("\x01\x02")} << QStringList{};
        QTest::newRow("empty text") << "" << QStringList{} << QStringList{};
    }
    void split()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, strict);
        QFETCH(QStringList, commaText);
        QCOMPARE(splitTagTextStrict(text), strict);
        QCOMPARE(splitCommaText(text), commaText);
    }

    void trimBlanksTakesControlCharactersOnly()
    {
        // Tab, the control character, space, CR and LF all go from both ends, while the inner
        // blank stays.
        QCOMPARE(trimBlanks(QString("\t\x01 a b \r\n")), QString("a b"));
        // U+00A0 is kept at both ends.
        QCOMPARE(trimBlanks(QString("\u00A0a\u00A0")), QString("\u00A0a\u00A0"));
    }
};

QTEST_GUILESS_MAIN(TagTextTest)
#include "tst_tag_text.moc"
