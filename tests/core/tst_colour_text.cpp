/*
 * Exercises the tj colour helpers: the colorNames table, text-to-value parsing through
 * colorFromText, value-to-text writing through colorToText, and the RGB packing helpers. The table
 * layout is checked by index, so adding or moving an entry breaks these tests. Round trips require
 * every name to read back to its value, and a value shared by several names to be written with the
 * earliest of them. Failed parses must leave the output unchanged and report one fixed message.
 */
#include "core/colour_text.h"

#include <QSet>
#include <QTest>

using namespace tj;

namespace {

// Finds a name in colorNames by exact, case-sensitive comparison. It returns the table index, or
// -1 when the name is absent, so tests can assert both position and absence.
qsizetype indexOf(const char *name)
{
    const auto &names = colorNames();
    for (qsizetype i = 0; i < names.size(); ++i)
        if (qstrcmp(names.at(i).name, name) == 0)
            return i;
    return -1;
}

} // namespace

class ColourTextTest : public QObject
{
    Q_OBJECT

private slots:
    void listHasItsParts()
    {
        const auto &names = colorNames();
        // The total is the sum of the parts: 20 basic names, 32 system names, 131 CSS keywords, 3
        // extra gray and sky-blue names, and the final clNull entry.
        QCOMPARE(names.size(), 20 + 32 + 131 + 3 + 1);
        QCOMPARE(indexOf("clBlack"), 0);
        QCOMPARE(indexOf("clMedGray"), 19);
        QCOMPARE(indexOf("clActiveBorder"), 20);
        QCOMPARE(indexOf("clWindowText"), 51);
        QCOMPARE(indexOf("clAliceblue"), 52);
        QCOMPARE(indexOf("clNull"), names.size() - 1);
        // The three extra names sit directly after clLightyellow inside the CSS block, not at its
        // end, so the keyword loop below must skip them by name.
        QCOMPARE(indexOf("clLtGray"), indexOf("clLightyellow") + 1);
        QCOMPARE(indexOf("clDkGray"), indexOf("clLightyellow") + 2);
        QCOMPARE(indexOf("clLegacySkyBlue"), indexOf("clLightyellow") + 3);
        QCOMPARE(indexOf("clYellowgreen"), names.size() - 2);
        // Only "navy" of the basic CSS keywords, and no "skyblue" among them.
        QVERIFY(indexOf("clNavy") < 20);
        QVERIFY(indexOf("clSkyblue") < 0);
        QVERIFY(indexOf("clRed") < 20);
    }

    void cssPartHas131AlphabeticalKeywords()
    {
        const auto &names = colorNames();
        QStringList css;
        // Walks from the first CSS index up to, but not including, clNull. Each keyword must be cl
        // plus a capitalised word that is otherwise lower case, so clAliceblue yields aliceblue.
        for (qsizetype i = 52; i < names.size() - 1; ++i) {
            const QString name = QString::fromLatin1(names.at(i).name);
            if (name == "clLtGray" || name == "clDkGray" || name == "clLegacySkyBlue")
                continue;
            QVERIFY2(name.startsWith("cl"), qPrintable(name));
            const QString keyword = name.mid(2);
            QCOMPARE(keyword.mid(1), keyword.mid(1).toLower());
            QVERIFY(keyword.at(0).isUpper());
            css.append(keyword.toLower());
        }
        QCOMPARE(css.size(), 131);
        QStringList sorted = css;
        sorted.sort();
        // Comparing the list with a sorted copy proves alphabetical order, and the set size proves
        // that no keyword repeats.
        QCOMPARE(css, sorted);
        QCOMPARE(QSet<QString>(css.begin(), css.end()).size(), 131);
        // None of these names may appear as a CSS entry; skyblue is checked here too.
        for (const char *basic : {"black", "silver", "gray", "white", "maroon", "red", "purple", "fuchsia",
                                  "green", "lime", "olive", "yellow", "blue", "teal", "aqua", "skyblue"})
            QVERIFY2(!css.contains(QLatin1String(basic)), basic);
        // Each listed spelling must be present, except rebeccapurple, which must be absent.
        for (const char *kept : {"navy", "grey", "darkgray", "darkgrey", "cyan", "magenta", "rebeccapurple"})
            QCOMPARE(css.contains(QLatin1String(kept)), qstrcmp(kept, "rebeccapurple") != 0);
    }

    void keywordValues_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<quint32>("value");
        // Values hold red in the low byte and blue in the third byte, as rgbParts shows:
        // rgbColor(226, 253, 225) gives 0x00E1FDE2.
        QTest::newRow("aliceblue") << "clAliceblue" << 0x00FFF8F0u;
        QTest::newRow("cornflowerblue") << "clCornflowerblue" << 0x00ED9564u;
        QTest::newRow("darkslategrey") << "clDarkslategrey" << 0x004F4F2Fu;
        QTest::newRow("orange") << "clOrange" << 0x0000A5FFu;
        QTest::newRow("yellowgreen") << "clYellowgreen" << 0x0032CD9Au;
        // clWindow has 0xFF as its high byte, the form that isSystemColor accepts. clNone and
        // clDefault use values above 0x00FFFFFF.
        QTest::newRow("system window") << "clWindow" << 0xFF000005u;
        QTest::newRow("none") << "clNone" << 0x1FFFFFFFu;
        QTest::newRow("default") << "clDefault" << 0x20000000u;
    }
    void keywordValues()
    {
        QFETCH(QString, name);
        QFETCH(quint32, value);
        QCOMPARE(colorFromText(name), std::optional<ColorValue>(value));
    }

    // Every name reads to its own value and, when it is the first entry of that value, is
    // written back as itself; later entries of a value are written with the first one.
    void everyNameReadsAndWrites()
    {
        const auto &names = colorNames();
        for (qsizetype i = 0; i < names.size(); ++i) {
            const ColorName &entry = names.at(i);
            const QString name = QString::fromLatin1(entry.name);
            QCOMPARE(colorFromText(name), std::optional<ColorValue>(entry.value));
            // Names match without regard to case, so the upper-cased name must read to the same
            // value.
            QCOMPARE(colorFromText(name.toUpper()), std::optional<ColorValue>(entry.value));
            // first finds the earliest index that holds the same value. The loop always stops at
            // or before i, because entry itself holds that value.
            qsizetype first = 0;
            while (names.at(first).value != entry.value)
                ++first;
            QCOMPARE(colorToText(entry.value), QString::fromLatin1(names.at(first).name));
        }
    }

    void writtenForm_data()
    {
        QTest::addColumn<quint32>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("pure red") << rgbColor(255, 0, 0) << "clRed";
        // A value with no name is written as $ followed by eight upper-case hex digits of the full
        // 32-bit value, so rgbColor(1, 2, 3) becomes $00030201.
        QTest::newRow("rgb 1 2 3") << rgbColor(1, 2, 3) << "$00030201";
        // When names share a value, the earlier table entry wins. So aqua is written rather than
        // cyan, silver rather than clLtGray, and black rather than clNull.
        QTest::newRow("aqua not cyan") << 0x00FFFF00u << "clAqua";
        QTest::newRow("gray not grey") << 0x00808080u << "clGray";
        QTest::newRow("silver not ltgray") << 0x00C0C0C0u << "clSilver";
        QTest::newRow("skyblue basic") << 0x00F0CAA6u << "clSkyBlue";
        QTest::newRow("black not null") << 0x00000000u << "clBlack";
        QTest::newRow("default win") << 0x00E1FDE2u << "$00E1FDE2";
        QTest::newRow("unnamed system") << 0xFF000019u << "$FF000019";
    }
    void writtenForm()
    {
        QFETCH(quint32, value);
        QFETCH(QString, text);
        QCOMPARE(colorToText(value), text);
    }

    void readForm_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<quint32>("value");
        QTest::newRow("dollar hex") << "$00E1FDE2" << 0x00E1FDE2u;
        // Hash forms are read in red, green, blue order and stored reversed, so #E2FDE1 gives
        // 0x00E1FDE2. The three-digit #F80 doubles each digit to FF, 88 and 00, giving 0x000088FF.
        QTest::newRow("hash six") << "#E2FDE1" << 0x00E1FDE2u;
        QTest::newRow("hash lower") << "#e2fde1" << 0x00E1FDE2u;
        QTest::newRow("hash three") << "#F80" << 0x000088FFu;
        // Plain digits are read as decimal, with -1 wrapping to 0xFFFFFFFF; a 0x prefix selects
        // hex.
        QTest::newRow("decimal") << "255" << 0x000000FFu;
        QTest::newRow("negative decimal") << "-1" << 0xFFFFFFFFu;
        QTest::newRow("0x hex") << "0xFF0000" << 0x00FF0000u;
        QTest::newRow("white any case") << "CLWHITE" << 0x00FFFFFFu;
        QTest::newRow("grey spelling") << "clGrey" << 0x00808080u;
    }
    void readForm()
    {
        QFETCH(QString, text);
        QFETCH(quint32, value);
        ColorValue read = 0;
        QString error;
        QVERIFY2(colorFromText(text, &read, &error), qPrintable(error));
        QCOMPARE(read, value);
    }

    void unreadableText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << "";
        QTest::newRow("unknown name") << "clRedd";
        // These inputs must be rejected: a hash with five digits, a sign or non-hex digits, more
        // than eight hex digits after $, and a bare keyword without the cl prefix.
        QTest::newRow("hash five") << "#12345";
        QTest::newRow("hash not hex") << "#GGHHII";
        QTest::newRow("hash signed") << "#+12345";
        QTest::newRow("nine hex digits") << "$100000000";
        QTest::newRow("css spelling") << "red";
    }
    void unreadableText()
    {
        QFETCH(QString, text);
        // The output starts at 7 so the test can tell that a failed read leaves it unchanged.
        ColorValue value = 7;
        QString error;
        QVERIFY(!colorFromText(text, &value, &error));
        QCOMPARE(error, QString("'%1' is not a valid color value").arg(text));
        QCOMPARE(value, ColorValue(7));
    }

    void rgbParts()
    {
        const ColorValue value = rgbColor(226, 253, 225);
        QCOMPARE(value, 0x00E1FDE2u);
        QCOMPARE(colorRed(value), 226);
        QCOMPARE(colorGreen(value), 253);
        QCOMPARE(colorBlue(value), 225);
        QVERIFY(isSystemColor(0xFF00000Fu));
        QVERIFY(!isSystemColor(0x00FFFFFFu));
        // kColorNone does not count as a system colour, even though its high byte is not zero.
        QVERIFY(!isSystemColor(kColorNone));
    }
};

QTEST_GUILESS_MAIN(ColourTextTest)
#include "tst_colour_text.moc"
