/*
 * Checks the tj code-page helpers with Qt Test. Table-driven rows feed decodeCodePage and
 * codePageOfCharset through QFETCH, while standalone slots check the double-byte predicates and
 * windows1252Byte. Each _data slot declares columns and rows that Qt Test passes, one row at a
 * time, to the slot of the same name without the suffix, so the column names and types in the two
 * must agree.
 */
#include "core/code_pages.h"

#include <QStringDecoder>
#include <QTest>

using namespace tj;

class TestCodePages : public QObject
{
    Q_OBJECT

private slots:
    void decodesWindowsCodePages_data();
    void decodesWindowsCodePages();
    void doubleByteCodePages();
    void charsets_data();
    void charsets();
    void windows1252Bytes();
};

void TestCodePages::decodesWindowsCodePages_data()
{
    QTest::addColumn<int>("codePage");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");

    QTest::newRow("1250") << 1250 << QByteArray("\x8a\xe8\xbe") << QStringLiteral("Ščľ");
    QTest::newRow("1251") << 1251 << QByteArray("\xcf\xf0\xe8\xe2\xe5\xf2 \xa8")
                          << QStringLiteral("Привет Ё");
    QTest::newRow("1252") << 1252 << QByteArray("caf\xe9 \x80") << QStringLiteral("café €");
    QTest::newRow("1253") << 1253 << QByteArray("\xc5\xeb\xeb\xe7\xed\xe9\xea\xdc")
                          << QStringLiteral("Ελληνικά");
    QTest::newRow("1254") << 1254 << QByteArray("\xd0\xdd\xfe") << QStringLiteral("Ğİş");
    QTest::newRow("1255") << 1255 << QByteArray("\xf9\xec\xe5\xed") << QStringLiteral("שלום");
    QTest::newRow("1256") << 1256 << QByteArray("\xc7\xe1\xd3\xe1\xc7\xe3") << QStringLiteral("السلام");
    QTest::newRow("1257") << 1257 << QByteArray("\xc0\xe0\xd0") << QStringLiteral("ĄąŠ");
    QTest::newRow("1258") << 1258 << QByteArray("\xd0\xf0\x80") << QStringLiteral("Đđ€");
    // A byte with no character in code page 1253 is expected to come back as the Unicode code
    // point with the same number, so the decode neither drops it nor replaces it.
    QTest::newRow("undefined byte keeps its number")
        << 1253 << QByteArray("\xaa") << QStringLiteral("\u00AA");
    // Plain ASCII must pass through unchanged even under a non-Latin code page.
    QTest::newRow("ascii") << 1251 << QByteArray("Plan 1;") << QStringLiteral("Plan 1;");
}

void TestCodePages::decodesWindowsCodePages()
{
    QFETCH(int, codePage);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QCOMPARE(decodeCodePage(bytes, codePage), text);
}

void TestCodePages::doubleByteCodePages()
{
    // Lead-byte status depends on the code page: the same byte 0xA0 counts as a lead byte under
    // 936 but not under 932.
    QVERIFY(isDoubleByteCodePage(932));
    QVERIFY(!isDoubleByteCodePage(1251));
    QVERIFY(isLeadByte(932, 0x93));
    QVERIFY(!isLeadByte(932, 0xA0)); // half-width katakana stands alone
    QVERIFY(isLeadByte(936, 0xA0));
    // The decode checks below need a converter from the system, so they are skipped when Qt cannot
    // build a Shift_JIS decoder. QSKIP ends the slot here, after the predicate checks above have
    // already run.
    if (!QStringDecoder("Shift_JIS").isValid())
        QSKIP("this system has no Shift_JIS converter");
    // The literal is split so that the hex escape \x83 is not extended by the following A, which
    // is itself a hex digit. Without the split, the compiler would read one longer escape instead
    // of two bytes.
    QCOMPARE(decodeCodePage(QByteArray("\x93\xfa\x96\x7b\x83"
                                       "A"),
                            932),
             QStringLiteral("日本ア"));
    QCOMPARE(decodeCodePage(QByteArray("\xc4\xe3\xba\xc3"), 936), QStringLiteral("你好"));
}

void TestCodePages::charsets_data()
{
    QTest::addColumn<int>("charset");
    QTest::addColumn<int>("codePage");
    // The second argument given to codePageOfCharset, 1251 here, is the result for charsets 1 and
    // 2 and for unknown numbers such as 99.
    QTest::newRow("ansi") << 0 << 1252;
    QTest::newRow("default takes the fallback") << 1 << 1251;
    QTest::newRow("symbol takes the fallback") << 2 << 1251;
    QTest::newRow("shift-jis") << 128 << 932;
    QTest::newRow("greek") << 161 << 1253;
    QTest::newRow("russian") << 204 << 1251;
    QTest::newRow("east europe") << 238 << 1250;
    QTest::newRow("unknown") << 99 << 1251;
}

void TestCodePages::charsets()
{
    QFETCH(int, charset);
    QFETCH(int, codePage);
    QCOMPARE(codePageOfCharset(charset, 1251), codePage);
}

void TestCodePages::windows1252Bytes()
{
    // A character that Windows-1252 can hold gives its single byte, including 0x80 for U+20AC. A
    // character outside the code page, such as U+0416, gives -1.
    QCOMPARE(windows1252Byte(QLatin1Char('A')), 0x41);
    QCOMPARE(windows1252Byte(QChar(0x00E9)), 0xE9);
    QCOMPARE(windows1252Byte(QChar(0x20AC)), 0x80);
    QCOMPARE(windows1252Byte(QChar(0x0416)), -1);
}

QTEST_MAIN(TestCodePages)
#include "tst_code_pages.moc"
