/*
 * Checks how a stored comma text selects entries of the three tag lists and how the selection is
 * written back, for the day dialog and for the filter. Stored names match list entries regardless
 * of case, and the saved text uses each list's own spelling. The selection and the saved text
 * follow list order, not stored order. selectDayTags adds an unknown name to the neutral list and
 * selects it there, while selectFilterTags drops it. The two functions also differ in which list
 * they search first for a name found in both.
 */
#include "core/tag_selection.h"

#include <QTest>

using namespace tj;

namespace {

// Calm is in both the positive and the neutral list, and the positive list holds an empty tag and
// one with blanks at either end, so rows can test duplicates, blank matches and untrimmed names.
TagLists vocabularies()
{
    TagLists lists;
    lists.setItems(TagKind::Positive, {"Calm", "", "Patient", "  Lead "});
    lists.setItems(TagKind::Neutral, {"News", "Calm"});
    lists.setItems(TagKind::Negative, {"Late entry", "Tired"});
    return lists;
}

} // namespace

class TagSelectionTest : public QObject
{
    Q_OBJECT

private slots:
    void dayTags_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QStringList>("selected");
        QTest::addColumn<QStringList>("neutral");
        QTest::addColumn<QString>("saved");
        const QStringList neutral{"News", "Calm"};
        QTest::newRow("calm and late entry")
            << "Calm,\"Late entry\"" << QStringList{"Calm", "Late entry"} << neutral << "Calm,\"Late entry\"";
        QTest::newRow("case ignored, vocabulary spelling saved")
            << "CALM" << QStringList{"Calm"} << neutral << "Calm";
        // The blanks after the commas are dropped, and the result follows the lists' order rather
        // than the stored one.
        QTest::newRow("blanks after commas")
            << "Patient, Tired, \"Late entry\"" << QStringList{"Patient", "Late entry", "Tired"} << neutral
            << "Patient,\"Late entry\",Tired";
        // Gone is in no list, so it is appended to the neutral list and selected there, after
        // News.
        QTest::newRow("unknown tag kept after the neutral ones")
            << "Gone,Tired,News" << QStringList{"News", "Gone", "Tired"}
            << QStringList{"News", "Calm", "Gone"} << "News,Gone,Tired";
        // A stored pair of quotes is one empty name, and it selects the empty positive entry.
        QTest::newRow("empty tag matches the blank line") << "\"\"" << QStringList{""} << neutral << "\"\"";
        QTest::newRow("nothing stored") << "" << QStringList{} << neutral << "";
        // Inside quotes the blanks belong to the name, so it matches "  Lead " exactly as written.
        QTest::newRow("tag with blanks at either end")
            << "\"  Lead \",Calm" << QStringList{"Calm", "  Lead "} << neutral << "Calm,\"  Lead \"";
    }
    void dayTags()
    {
        QFETCH(QString, stored);
        QFETCH(QStringList, selected);
        QFETCH(QStringList, neutral);
        QFETCH(QString, saved);
        // Each row gets a fresh copy, because selectDayTags both selects and may extend the lists.
        TagLists lists = vocabularies();
        selectDayTags(&lists, stored);
        QCOMPARE(selectedTags(lists), selected);
        QCOMPARE(lists.itemsOf(TagKind::Neutral), neutral);
        QCOMPARE(dayTagString(lists), saved);
    }

    void filterTagsLookInNeutralBeforeNegativeAndDropUnknown()
    {
        TagLists lists;
        lists.setItems(TagKind::Positive, {"A+"});
        lists.setItems(TagKind::Neutral, {"Both"});
        lists.setItems(TagKind::Negative, {"Both", "Late entry"});
        // "both" matches the neutral Both first. Gone is dropped without changing any list, and
        // the quoted Late entry is found in the negative list.
        selectFilterTags(&lists, "both,Gone,\"Late entry\"");
        QVERIFY(lists.isSelected(TagKind::Neutral, 0));
        QVERIFY(!lists.isSelected(TagKind::Negative, 0));
        QCOMPARE(lists.itemsOf(TagKind::Neutral), QStringList{"Both"});
        QCOMPARE(tagFilterString(lists), "Both,\"Late entry\"");
        // The day dialog looks in the negative list before the neutral one.
        selectDayTags(&lists, "both");
        // The neutral Both selected by the filter call is no longer selected, so selectDayTags
        // replaces the earlier selection rather than adding to it.
        QVERIFY(lists.isSelected(TagKind::Negative, 0));
        QVERIFY(!lists.isSelected(TagKind::Neutral, 0));
    }

    void filterStringOfOneBlankTagIsNotTrimmed()
    {
        TagLists lists;
        lists.setItems(TagKind::Positive, {" x "});
        lists.select(TagKind::Positive, 0);
        // Blanks force quotes instead of being trimmed. The lone empty tag is written as two
        // quotes, so it differs from having no selection, which gives an empty text.
        QCOMPARE(tagFilterString(lists), "\" x \"");
        lists.setItems(TagKind::Positive, {""});
        lists.select(TagKind::Positive, 0);
        QCOMPARE(tagFilterString(lists), "\"\"");
        lists.clearSelection();
        QCOMPARE(tagFilterString(lists), "");
    }

    void dayTagStringLimit()
    {
        QString error;
        // A text exactly at the limit fits. One character more fails, and the message names both
        // the length and the limit.
        QVERIFY(dayTagStringFits(QString(100, u'a'), 100, &error));
        QVERIFY(!dayTagStringFits(QString(101, u'a'), 100, &error));
        QVERIFY2(error.contains("101") && error.contains("100"), qPrintable(error));
    }
};

QTEST_GUILESS_MAIN(TagSelectionTest)
#include "tst_tag_selection.moc"
