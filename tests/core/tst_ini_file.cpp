/*
 * Tests IniFile and the free functions parseBoolText and parseIntegerText. Each file test writes
 * raw bytes into a temporary directory, opens an IniFile over that path, and checks either what it
 * reads or the exact bytes left on disk after writes. The read tests check that section and key
 * lookup ignores case, that blanks are trimmed and that missing entries give the default. The
 * write tests check that other lines, their order and their line breaks survive, and that each
 * write reaches the file at once. The parse tests are data tables of text against expected
 * outcome.
 */
#include "core/ini_file.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace tj;

namespace {

// Writes the bytes unchanged, so a test sets its line breaks exactly. The QFile closes when it
// leaves scope, so the bytes are on disk before any IniFile opens the path.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Gives an empty array when the file cannot be opened, so a missing file compares as empty bytes
// instead of failing here.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

} // namespace

class IniFileTest : public QObject
{
    Q_OBJECT

private slots:
    // The text "<default>" as the expected value means the lookup must fall back to the default
    // that readValues passes.
    void readsValues_data()
    {
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("expected");
        QTest::newRow("exact") << "Settings"
                               << "ColorTrade"
                               << "-1";
        QTest::newRow("section case") << "SETTINGS"
                                      << "ColorTrade"
                                      << "-1";
        QTest::newRow("key case") << "Settings"
                                  << "colortrade"
                                  << "-1";
        // The key has blanks on both sides, and so does its value. Both are trimmed, while the
        // blank inside "my template.rtf" stays.
        QTest::newRow("blanks trimmed") << "settings"
                                        << "FileTemplate"
                                        << "my template.rtf";
        // A key with nothing after '=' reads as empty text, not as the default.
        QTest::newRow("empty value is empty text") << "Settings"
                                                   << "ContractScalp"
                                                   << "";
        // Only the first '=' divides key from value.
        QTest::newRow("equals inside value") << "Import"
                                             << "Formula"
                                             << "a=b";
        QTest::newRow("missing key") << "Settings"
                                     << "Nothing"
                                     << "<default>";
        QTest::newRow("missing section") << "Other"
                                         << "ColorTrade"
                                         << "<default>";
        // ColorTrade exists only under [Settings], so a lookup finds nothing outside its own
        // section.
        QTest::newRow("key of another section") << "Import"
                                                << "ColorTrade"
                                                << "<default>";
    }
    void readsValues()
    {
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, expected);
        QTemporaryDir dir;
        const QString path = dir.filePath("settings.ini");
        // Uses Windows line breaks and a blank line. The section is spelled "[import]" while the
        // rows ask for "Import".
        writeFile(path, "[Settings]\r\nColorTrade=-1\r\n  FileTemplate  =   my template.rtf  \r\n"
                        "ContractScalp=\r\n\r\n[import]\r\nFormula=a=b\r\n");
        QCOMPARE(IniFile(path).readString(section, key, "<default>"), expected);
    }

    // When the file does not exist, readBool still reports success and stores the default through
    // the pointer.
    void missingFileGivesDefaults()
    {
        QTemporaryDir dir;
        const IniFile ini(dir.filePath("settings.ini"));
        QCOMPARE(ini.readString("Settings", "ContractScalp", "15"), QString("15"));
        bool value = false;
        QVERIFY(ini.readBool("Settings", "ColorTrade", true, &value, nullptr));
        QVERIFY(value);
    }

    void writeKeepsOtherLinesAndOrder()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("settings.ini");
        writeFile(
            path,
            "; kept comment\n[Settings]\nA=1\ncolorwin=clRed\nB=2\n\n[Import]\nNT8DateFormat=MM/DD/YYYY\n");
        IniFile ini(path);
        // The existing key is matched despite its case and rewritten where it stands, between A
        // and B, in the spelling given here.
        QVERIFY(ini.writeString("SETTINGS", "ColorWin", "$00030201", nullptr));
        // A new key in an existing section goes after that section's last key (B=2), before the
        // blank line.
        QVERIFY(ini.writeString("Settings", "New", "x", nullptr));
        // A missing section is added at the end of the file, and the value is written with its
        // blanks.
        QVERIFY(ini.writeString("Third", "Key", " spaced ", nullptr));
        QCOMPARE(readFile(path),
                 QByteArray("; kept comment\n[Settings]\nA=1\nColorWin=$00030201\nB=2\nNew=x\n\n"
                            "[Import]\nNT8DateFormat=MM/DD/YYYY\n[Third]\nKey= spaced \n"));
        // Reading the value back trims it to "spaced" and matches "third"/"key" regardless of
        // case.
        QCOMPARE(ini.readString("third", "key", {}), QString("spaced"));
    }

    void writeKeepsWindowsLineBreaks()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("settings.ini");
        writeFile(path, "[Settings]\r\nA=1\r\n");
        // A file that uses "\r\n" keeps "\r\n" on the rewritten line.
        QVERIFY(IniFile(path).writeString("Settings", "A", "2", nullptr));
        QCOMPARE(readFile(path), QByteArray("[Settings]\r\nA=2\r\n"));
    }

    void writeCreatesFileAndEveryWriteIsImmediate()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("settings.ini");
        IniFile writer(path);
        // The file does not exist before this call, so the first write creates it.
        QVERIFY(writer.writeString("Settings", "ContractScalp", "", nullptr));
        // A second object over the same file sees the write at once.
        QCOMPARE(IniFile(path).value("Settings", "ContractScalp"), std::optional<QString>(QString()));
        QVERIFY(writer.writeString("Settings", "ContractScalp", "7", nullptr));
        QCOMPARE(IniFile(path).readString("Settings", "ContractScalp", "15"), QString("7"));
    }

    void lineBreaksInValueCannotAddKeys()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("settings.ini");
        IniFile ini(path);
        // The value holds "\n" and "\r\n". The read-back text shows each break as one blank, so
        // the embedded "[Settings]" and "ColorTrade=yes" never become lines of their own.
        QVERIFY(ini.writeString("Settings", "FileTemplate", "a.rtf\n[Settings]\r\nColorTrade=yes", nullptr));
        QCOMPARE(ini.value("Settings", "ColorTrade"), std::nullopt);
        QCOMPARE(ini.readString("Settings", "FileTemplate", {}), QString("a.rtf [Settings] ColorTrade=yes"));
    }

    void failedWriteNamesThePath()
    {
        QTemporaryDir dir;
        // The folder does not exist, so every write must fail.
        const QString path = dir.filePath("missing folder/settings.ini");
        IniFile ini(path);
        QString error;
        QVERIFY(!ini.writeString("Settings", "A", "1", &error));
        QCOMPARE(error, "Unable to write to " + path);
        // writeBool fails with the same message as writeString.
        QVERIFY(!ini.writeBool("Settings", "A", true, &error));
        QCOMPARE(error, "Unable to write to " + path);
    }

    // Numbers parse as integers, either decimal or "$"/"0x" hex, and any nonzero value is true.
    // The words true and false are matched regardless of case. Any other text gives no value.
    void parsesBooleans_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("expected"); // 1 true, 0 false, -1 error
        QTest::newRow("-1") << "-1" << 1;
        QTest::newRow("0") << "0" << 0;
        QTest::newRow("1") << "1" << 1;
        QTest::newRow("42") << "42" << 1;
        // "$10" is 16, nonzero, so true.
        QTest::newRow("hex $10") << "$10" << 1;
        QTest::newRow("hex 0x0") << "0x0" << 0;
        QTest::newRow("True") << "True" << 1;
        QTest::newRow("tRUE") << "tRUE" << 1;
        QTest::newRow("false") << "false" << 0;
        QTest::newRow("FALSE") << "FALSE" << 0;
        QTest::newRow("yes") << "yes" << -1;
        QTest::newRow("empty") << "" << -1;
        QTest::newRow("real") << "1.5" << -1;
        // This is above the range parseIntegerText accepts (see the "beyond 32 bits" row), so no
        // boolean results either.
        QTest::newRow("too large") << "99999999999" << -1;
        QTest::newRow("sign only") << "-" << -1;
    }
    void parsesBooleans()
    {
        QFETCH(QString, text);
        QFETCH(int, expected);
        const auto parsed = parseBoolText(text);
        QCOMPARE(parsed.has_value(), expected >= 0);
        if (parsed)
            QCOMPARE(int(*parsed), expected);
    }

    // Unreadable text makes readBool fail. The error quotes the text, even when it is empty.
    void readBoolReportsUnreadableText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("yes") << "yes";
        QTest::newRow("empty value") << "";
    }
    void readBoolReportsUnreadableText()
    {
        QFETCH(QString, text);
        QTemporaryDir dir;
        const QString path = dir.filePath("settings.ini");
        writeFile(path, ("[Settings]\nColorDay=" + text + "\n").toUtf8());
        bool value = true;
        QString error;
        QVERIFY(!IniFile(path).readBool("Settings", "ColorDay", true, &value, &error));
        QCOMPARE(error, QString("'%1' is not a valid boolean value").arg(text));
    }

    // True is written as "-1" and false as "0", and both read back as booleans.
    void booleansRoundTrip()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("settings.ini");
        IniFile ini(path);
        QVERIFY(ini.writeBool("Settings", "ColorTrade", true, nullptr));
        QVERIFY(ini.writeBool("Settings", "ColorDay", false, nullptr));
        QCOMPARE(ini.readString("Settings", "ColorTrade", {}), QString("-1"));
        QCOMPARE(ini.readString("Settings", "ColorDay", {}), QString("0"));
        bool value = false;
        QVERIFY(ini.readBool("Settings", "ColorTrade", false, &value, nullptr));
        QVERIFY(value);
        QVERIFY(ini.readBool("Settings", "ColorDay", true, &value, nullptr));
        QVERIFY(!value);
    }

    // A missing value is marked by valid false; the expected number is then ignored.
    void parsesIntegers_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("expected");
        QTest::addColumn<bool>("valid");
        QTest::newRow("decimal") << "123" << qint64(123) << true;
        QTest::newRow("negative") << "-16" << qint64(-16) << true;
        // "$FF000005" is 4278190085, so the full unsigned 32-bit range is accepted.
        QTest::newRow("dollar hex") << "$FF000005" << qint64(0xFF000005) << true;
        QTest::newRow("0x hex") << "0X1f" << qint64(31) << true;
        // Twelve digits still pass, so the limit applies to the value, not to the digit count.
        QTest::newRow("leading zeros") << "000000000001" << qint64(1) << true;
        // Nine hex digits make 2^32, one past the largest value accepted.
        QTest::newRow("nine hex digits") << "$100000000" << qint64(0) << false;
        QTest::newRow("beyond 32 bits") << "4294967296" << qint64(0) << false;
        QTest::newRow("inner blank") << "1 2" << qint64(0) << false;
        QTest::newRow("bad hex") << "$G1" << qint64(0) << false;
        // U+0661 is a digit outside ASCII, and it is rejected.
        QTest::newRow("arabic digits") << QString::fromUtf8("\u0661") << qint64(0) << false;
    }
    void parsesIntegers()
    {
        QFETCH(QString, text);
        QFETCH(qint64, expected);
        QFETCH(bool, valid);
        const auto parsed = parseIntegerText(text);
        QCOMPARE(parsed.has_value(), valid);
        if (valid)
            QCOMPARE(*parsed, expected);
    }
};

QTEST_GUILESS_MAIN(IniFileTest)
#include "tst_ini_file.moc"
