/*
 * Checks where tag chips land in a panel. In these rows a chip body is its text width plus 20 wide
 * and 20 high, and the first row sits at (5, 10) with 5 between chips. A chip whose right edge
 * plus 5 passes the panel width starts a new row 25 lower. layoutTagChips places every tag, while
 * fitTagChips also gets the panel height and lets a "+N" chip stand for the tags that would
 * overflow it. Each data function fills a table whose rows the matching slot then fetches by
 * column name.
 */
#include "core/tag_chip_layout.h"

#include <QTest>

using namespace tj;

class TagChipLayoutTest : public QObject
{
    Q_OBJECT

private slots:
    void layout_data()
    {
        QTest::addColumn<QList<int>>("textWidths");
        QTest::addColumn<int>("panelWidth");
        QTest::addColumn<QList<QRect>>("bodies");
        // A 40 wide text gives a 60 wide body at x 5, so the next chip starts at 5 + 60 + 5 = 70.
        QTest::newRow("one row") << QList<int>{40, 30} << 200
                                 << QList<QRect>{QRect(5, 10, 60, 20), QRect(70, 10, 50, 20)};
        // 70 + 50 + 5 = 125 is not greater than 125: the chip still fits.
        QTest::newRow("exact fit") << QList<int>{40, 30} << 125
                                   << QList<QRect>{QRect(5, 10, 60, 20), QRect(70, 10, 50, 20)};
        QTest::newRow("wraps one pixel narrower")
            << QList<int>{40, 30} << 124 << QList<QRect>{QRect(5, 10, 60, 20), QRect(5, 35, 50, 20)};
        // The 320 wide body leaves the first row for y 35. The next chip would start at 330, and
        // 330 + 30 + 5 passes 200, so it drops to y 60.
        QTest::newRow("first chip wider than the panel")
            << QList<int>{300, 10} << 200 << QList<QRect>{QRect(5, 35, 320, 20), QRect(5, 60, 30, 20)};
        // A zero text width still leaves a 20 wide body: 5 + 30 + 5 = 40, then 40 + 20 + 5 = 65.
        QTest::newRow("empty tag is a bare body")
            << QList<int>{10, 0, 10} << 200
            << QList<QRect>{QRect(5, 10, 30, 20), QRect(40, 10, 20, 20), QRect(65, 10, 30, 20)};
    }
    void layout()
    {
        QFETCH(QList<int>, textWidths);
        QFETCH(int, panelWidth);
        QFETCH(QList<QRect>, bodies);
        QStringList tags;
        for (qsizetype i = 0; i < textWidths.size(); ++i)
            tags << QString::number(i);
        // 15 is the text height. Each chip's text must be its own tag, in the tags' order.
        const QList<TagChip> chips = layoutTagChips(tags, textWidths, 15, panelWidth);
        QCOMPARE(chips.size(), bodies.size());
        for (qsizetype i = 0; i < chips.size(); ++i) {
            QCOMPARE(chips.at(i).body, bodies.at(i));
            QCOMPARE(chips.at(i).text, tags.at(i));
        }
    }

    // Rows at y = 10 and 35 fit a panel 60 high; a third row would not: the last chips that do
    // not fit give way to "+N".
    void chipsBeyondThePanelGiveWayToACount_data()
    {
        QTest::addColumn<int>("tagCount");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QStringList>("hidden");
        QTest::newRow("all fit") << 4 << QStringList{"t0", "t1", "t2", "t3"} << QStringList{};
        QTest::newRow("three left out")
            << 6 << QStringList{"t0", "t1", "t2", "+3"} << QStringList{"t3", "t4", "t5"};
    }
    void chipsBeyondThePanelGiveWayToACount()
    {
        QFETCH(int, tagCount);
        QFETCH(QStringList, shown);
        QFETCH(QStringList, hidden);
        QStringList tags;
        for (int i = 0; i < tagCount; ++i)
            tags << QStringLiteral("t%1").arg(i);
        // Two 60-wide chips to a row of a 140 panel ("+N" chips are 30 wide).
        const FittedTagChips fitted = fitTagChips(
            tags, [](const QString &text) { return text.startsWith(u'+') ? 10 : 40; }, 15, 140, 60);
        QStringList texts;
        for (const TagChip &chip : fitted.chips)
            texts << chip.text;
        // Two rows of two leave four slots for six tags, so the fourth slot shows "+3" instead of
        // t3, and t3 to t5 are reported as hidden.
        QCOMPARE(texts, shown);
        QCOMPARE(fitted.hidden, hidden);
    }

    void textCentredWithTruncatingDivision()
    {
        // (47 - 27) / 2 = 10 and (20 - 15) / 2 = 2; a text taller than the body sits above it:
        // (20 - 23) / 2 = -1, truncated toward zero.
        QList<TagChip> chips = layoutTagChips({"Calm"}, {27}, 15, 200);
        // The top left is the body's (5, 10) moved by both truncated halves.
        QCOMPARE(chips.first().textTopLeft, QPoint(15, 12));
        chips = layoutTagChips({"Calm"}, {27}, 23, 200);
        // Only the text height changed, so x stays 15 and y becomes 10 - 1.
        QCOMPARE(chips.first().textTopLeft, QPoint(15, 9));
    }
};

// Runs every private slot in a console application without a GUI.
QTEST_GUILESS_MAIN(TagChipLayoutTest)
#include "tst_tag_chip_layout.moc"
