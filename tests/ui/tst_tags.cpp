/*
 * Checks tag handling in the main window and the settings dialog: the day tag dialog, the tag
 * filter dialog, the tag chips and the Tags page. The vocabularies are pos.tag, neu.tag and
 * neg.tag in the journal folder, which tests write as CRLF lines before opening a window. Dialogs
 * are opened through runModal and driven by object names. The helpers in the anonymous namespace
 * read and select list items written as "list:text". Results are checked in the Days.Tags column,
 * the hub's filter, the scripted prompter's messages and the exact bytes of the tag files.
 */
#include "main_window_test_case.h"

#include "core/clock.h"
#include "core/file_io.h"
#include "core/tag_text.h"
#include "core/tag_vocabulary.h"
#include "rtf/rtf_codec.h"
#include "store/journal_database.h"
#include "ui/main/app_paths.h"
#include "ui/main/main_window.h"
#include "ui/notes/day_notes_editor.h"
#include "ui/settings/settings_dialog.h"
#include "ui/tags/tag_chip_panel.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>

#include <memory>

using namespace tj;
using namespace tj::test;

// QTest data columns need a registered metatype, and tagsPageAsksBeforeLosingChanges_data uses
// QList<YesNoCancel>.
Q_DECLARE_METATYPE(QList<tj::YesNoCancel>)

namespace {

// Item texts in row order, empty rows included, such as the blank vocabulary line in
// dayDialogSelectsAndStores.
QStringList itemsOf(QDialog *dialog, const QString &list)
{
    QStringList items;
    auto *widget = child<QListWidget>(dialog, list);
    for (int row = 0; row < widget->count(); ++row)
        items << widget->item(row)->text();
    return items;
}

// The selected items of the three lists, each as "list:text".
QStringList selection(QDialog *dialog)
{
    QStringList selected;
    // The lists are visited in the fixed order pos, neu, neg, so expected selections must follow
    // it. Only the positive list's name starts in lower case.
    for (const char *name : {"listBoxPos", "ListBoxNeu", "ListBoxNeg"})
        for (QListWidgetItem *item : child<QListWidget>(dialog, name)->selectedItems())
            selected << QString::fromLatin1(name) + u':' + item->text();
    return selected;
}

// Adds items, given as "list:text", to the selection, as a Ctrl-click would.
void select(QDialog *dialog, const QStringList &items)
{
    for (const QString &entry : items) {
        // The text is everything after the first colon, so "listBoxPos:a:b" selects "a:b".
        const QString list = entry.section(u':', 0, 0);
        const QString text = entry.section(u':', 1);
        const QList<QListWidgetItem *> found =
            child<QListWidget>(dialog, list)->findItems(text, Qt::MatchExactly);
        // qFatal ends the whole run, not only this test, so a misspelled item is never skipped
        // quietly.
        if (found.isEmpty())
            qFatal("no item %s", qPrintable(entry));
        // Only the first exact match is selected, and earlier selections stay.
        found.first()->setSelected(true);
    }
}

} // namespace

class TagsTest : public MainWindowTestCase
{
    Q_OBJECT

public:
    TagsTest() : MainWindowTestCase(QDate(2024, 12, 15)) {}

private:
    void start() { startWindow(); }
    QString path(const QString &name) const { return QDir(m_fixture->folder()).filePath(name); }
    void writeFile(const QString &name, const QByteArray &bytes) { m_fixture->writeFile(name, bytes); }
    QByteArray fileBytes(const QString &name) const
    {
        QFile file(path(name));
        // "(missing)" keeps an absent file apart from an empty one, e.g. the empty neg.tag
        // expected in tagsPageShowsSortedTagsAndKeepsTheEncoding.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
    }
    void writeVocabularies(const QStringList &positive, const QStringList &neutral,
                           const QStringList &negative)
    {
        // Each tag becomes a UTF-8 line ending in CRLF. An empty list still writes an existing,
        // empty file.
        const auto lines = [](const QStringList &tags) {
            QByteArray bytes;
            for (const QString &tag : tags)
                bytes += tag.toUtf8() + "\r\n";
            return bytes;
        };
        writeFile(QStringLiteral("pos.tag"), lines(positive));
        writeFile(QStringLiteral("neu.tag"), lines(neutral));
        writeFile(QStringLiteral("neg.tag"), lines(negative));
    }
    QString storedTags(qint64 day)
    {
        return m_fixture->value(QStringLiteral("SELECT Tags FROM Days WHERE IdNoDays = %1").arg(day))
            .toString();
    }
    TagChipPanel *chips() { return child<TagChipPanel>(m_window.get(), QStringLiteral("pnlTags")); }
    QTableView *dayList() { return child<QTableView>(m_window.get(), QStringLiteral("DBGrid1")); }
    void selectRow(int row) { dayList()->setCurrentIndex(dayList()->model()->index(row, 0)); }
    int listedCount() { return dayList()->model()->rowCount(); }

    ModalRun openDayTags(const std::function<void(QDialog *)> &action)
    {
        // runModal clicks the main window's tag button and runs action while the dialog is modal.
        // ModalRun reports whether the dialog opened and whether it was left open.
        return runModal([this] { click(m_window.get(), QStringLiteral("spBtnAddTag")); }, action);
    }
    ModalRun openTagFilter(const std::function<void(QDialog *)> &action)
    {
        // The filter button of the navigation panel (other windows have buttons of this name too).
        QWidget *navigation = child<QWidget>(m_window.get(), QStringLiteral("Panel2"));
        return runModal([navigation] { click(navigation, QStringLiteral("SpeedButton3")); }, action);
    }

private slots:

    // --- The day tag dialog ---

    void dayDialogSelectsAndStores_data()
    {
        // The columns are the stored Tags text, the selection expected on opening, whether to
        // press Clear first, the items to add, and the Tags text expected after OK.
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QStringList>("preselected");
        QTest::addColumn<bool>("clear");
        QTest::addColumn<QStringList>("toSelect");
        QTest::addColumn<QString>("saved");
        // "CALM" matches the vocabulary's "Calm" regardless of case, and the vocabulary spelling
        // is what gets saved.
        QTest::newRow("case ignored, vocabulary spelling stored")
            << "CALM" << QStringList{"listBoxPos:Calm"} << false << QStringList{} << "Calm";
        // "Gone" is in no vocabulary and appears in the neutral list after its words. " News"
        // matches without its space. The saved order follows the lists: pos, neu, neg.
        QTest::newRow("unknown tag kept after the neutral ones")
            << "Gone,Calm, News" << QStringList{"listBoxPos:Calm", "ListBoxNeu:News", "ListBoxNeu:Gone"}
            << false << QStringList{} << "Calm,News,Gone";
        // A tag with a space is saved in double quotes.
        QTest::newRow("calm and late entry")
            << "" << QStringList{} << false << QStringList{"listBoxPos:Calm", "ListBoxNeg:Late entry"}
            << "Calm,\"Late entry\"";
        // SpeedButton3 clears the selection, so OK saves an empty text.
        QTest::newRow("clear then save")
            << "Calm" << QStringList{"listBoxPos:Calm"} << true << QStringList{} << "";
    }
    void dayDialogSelectsAndStores()
    {
        QFETCH(QString, stored);
        QFETCH(QStringList, preselected);
        QFETCH(bool, clear);
        QFETCH(QStringList, toSelect);
        QFETCH(QString, saved);
        // The positive vocabulary has an empty line, and the dialog still lists it as an item.
        writeVocabularies({"Calm", "", "Patient"}, {"News"}, {"Late entry"});
        const QByteArray neutralFile = fileBytes(QStringLiteral("neu.tag"));
        const qint64 day = m_fixture->addDay(QDate(2024, 12, 9), 0, stored);
        start();
        // Before any change the chips show the stored text as splitCommaText splits it.
        QCOMPARE(chips()->tags(), splitCommaText(stored));

        const ModalRun run = openDayTags([&](QDialog *dialog) {
            QCOMPARE(dialog->windowTitle(), QStringLiteral("Select Tags for Selected Day"));
            QCOMPARE(itemsOf(dialog, QStringLiteral("listBoxPos")), (QStringList{"Calm", "", "Patient"}));
            QCOMPARE(selection(dialog), preselected);
            if (clear)
                click(dialog, QStringLiteral("SpeedButton3"));
            select(dialog, toSelect);
            click(dialog, QStringLiteral("SpeedButton1"));
        });
        QVERIFY(run.opened);
        QVERIFY(!run.leftOpen);
        QCOMPARE(storedTags(day), saved);
        QCOMPARE(chips()->tags(), splitCommaText(saved));
        // Even with "Gone" shown in the neutral list, neu.tag stays the same byte for byte.
        QCOMPARE(fileBytes(QStringLiteral("neu.tag")), neutralFile); // never written by the dialog
        QVERIFY(m_fixture->prompter().prompts.isEmpty());
    }

    void reopeningSelectsExactlyTheStoredTags()
    {
        writeVocabularies({"Calm", "Patient"}, {"News"}, {"Late entry", "Tired"});
        m_fixture->addDay(QDate(2024, 12, 9));
        start();
        openDayTags([](QDialog *dialog) {
            select(dialog, {"listBoxPos:Calm", "ListBoxNeg:Late entry"});
            click(dialog, QStringLiteral("SpeedButton1"));
        });
        QStringList selected;
        // Reads the selection of a second opening, then leaves with SpeedButton2 (Cancel).
        openDayTags([&](QDialog *dialog) {
            selected = selection(dialog);
            click(dialog, QStringLiteral("SpeedButton2"));
        });
        QCOMPARE(selected, (QStringList{"listBoxPos:Calm", "ListBoxNeg:Late entry"}));
    }

    void cancelStoresNothing()
    {
        writeVocabularies({"Calm"}, {}, {});
        const qint64 day = m_fixture->addDay(QDate(2024, 12, 9), 0, QStringLiteral("Calm"));
        start();
        const ModalRun run = openDayTags([](QDialog *dialog) {
            // Clear, then Cancel: the cleared selection must not reach the journal.
            click(dialog, QStringLiteral("SpeedButton3"));
            click(dialog, QStringLiteral("SpeedButton2"));
        });
        QVERIFY(run.opened && !run.leftOpen);
        QCOMPARE(storedTags(day), QStringLiteral("Calm"));
    }

    void overlongSelectionIsRefused()
    {
        // Three tags of 40 plus the stored "Old" and three commas: 120 + 3 + 3 = 126, over the
        // limit of 100.
        const QString a(40, u'a'), b(40, u'b'), c(40, u'c');
        writeVocabularies({a, b, c}, {}, {});
        const qint64 day = m_fixture->addDay(QDate(2024, 12, 9), 0, QStringLiteral("Old"));
        start();
        const ModalRun run = openDayTags([&](QDialog *dialog) {
            select(dialog, {"listBoxPos:" + a, "listBoxPos:" + b, "listBoxPos:" + c});
            click(dialog, QStringLiteral("SpeedButton1"));
        });
        QVERIFY(run.leftOpen); // the window stayed open for another choice
        QCOMPARE(storedTags(day), QStringLiteral("Old"));
        const QStringList warnings = m_fixture->prompter().textsOf(QStringLiteral("warning"));
        QCOMPARE(warnings.size(), 1);
        // Three tags of 40, the stored Old kept selected, three commas: 126 characters.
        QVERIFY2(warnings.first().contains(QStringLiteral("126")) &&
                     warnings.first().contains(QStringLiteral("100")),
                 qPrintable(warnings.first()));
    }

    void tagButtonNeedsASelectedDay()
    {
        writeVocabularies({"Calm"}, {}, {});
        start();
        // No day exists, so none is selected and the dialog never opens; the empty action never
        // runs.
        const ModalRun run = openDayTags([](QDialog *) {});
        QVERIFY(!run.opened);
        QCOMPARE(m_fixture->prompter().textsOf(QStringLiteral("information")),
                 QStringList{QStringLiteral("You must select a day before adding tags")});
        // Refusing also leaves the journal without a new day.
        QCOMPARE(m_fixture->count(QStringLiteral("SELECT COUNT(*) FROM Days")), 0);
    }

    void savingTagsStoresTypedNotes()
    {
        writeVocabularies({"Calm"}, {}, {});
        const qint64 day = m_fixture->addDay(QDate(2024, 12, 9));
        start();
        auto *notes = m_window->findChild<DayNotesEditor *>();
        // Notes typed but not saved on their own must be stored together with the tags.
        notes->editor()->insertPlainText(QStringLiteral("Waited for the open."));
        openDayTags([](QDialog *dialog) {
            select(dialog, {"listBoxPos:Calm"});
            click(dialog, QStringLiteral("SpeedButton1"));
        });
        QCOMPARE(storedTags(day), QStringLiteral("Calm"));
        QTextDocument document;
        // Notes are stored as rich text and decoded before their plain text is compared.
        loadRichText(&document,
                     m_fixture->value(QStringLiteral("SELECT Notes FROM Days WHERE IdNoDays = %1").arg(day))
                         .toByteArray());
        QCOMPARE(document.toPlainText(), QStringLiteral("Waited for the open."));
    }

    void missingVocabulariesAreReportedInOrder()
    {
        // No tag files are written, so all three vocabularies fail to load.
        m_fixture->addDay(QDate(2024, 12, 9), 0, QStringLiteral("Calm"));
        start();
        QStringList neutral;
        const ModalRun run = openDayTags([&](QDialog *dialog) {
            neutral = itemsOf(dialog, QStringLiteral("ListBoxNeu"));
            click(dialog, QStringLiteral("SpeedButton2"));
        });
        QVERIFY(run.opened);
        QCOMPARE(neutral, QStringList{"Calm"}); // the stored tag, found in no vocabulary
        const QStringList messages = m_fixture->prompter().textsOf(QStringLiteral("information"));
        // There is one message per file, in the order pos, neu, neg, each naming the native path.
        QCOMPARE(messages.size(), 3);
        const QStringList files{"pos.tag", "neu.tag", "neg.tag"};
        for (int i = 0; i < 3; ++i)
            QVERIFY2(messages.at(i).startsWith(QStringLiteral("Error loading file: Cannot open file \"") +
                                               QDir::toNativeSeparators(path(files.at(i))) + u'"'),
                     qPrintable(messages.at(i)));
    }

    // --- The tag filter dialog ---

    void filterKeepsDaysHoldingEveryTag_data()
    {
        QTest::addColumn<QStringList>("toSelect");
        QTest::addColumn<QString>("filterText");
        QTest::addColumn<QStringList>("listed");
        // "Late" also lists "Late entry" on December 9 and "Lateness" on December 5, because days
        // match by substring of their Tags text.
        QTest::newRow("late is a substring")
            << QStringList{"listBoxPos:Late"} << "Late" << QStringList{"2024-12-09", "2024-12-05"};
        // "calm" is a neutral word, but every day holds "Calm", so case matters and nothing is
        // listed.
        QTest::newRow("case significant") << QStringList{"ListBoxNeu:calm"} << "calm" << QStringList{};
        // A day must hold every selected tag: December 4 has Calm but not Late entry.
        QTest::newRow("every tag") << QStringList{"listBoxPos:Calm", "ListBoxNeg:Late entry"}
                                   << "Calm,\"Late entry\"" << QStringList{"2024-12-09"};
        // The apostrophe goes into the filter text unchanged and still matches December 3.
        QTest::newRow("single quote")
            << QStringList{"ListBoxNeg:O'Neil"} << "O'Neil" << QStringList{"2024-12-03"};
        // An empty filter lists all five days, newest first.
        QTest::newRow("nothing selected lists all")
            << QStringList{} << ""
            << QStringList{"2024-12-09", "2024-12-05", "2024-12-04", "2024-12-03", "2024-12-02"};
    }
    void filterKeepsDaysHoldingEveryTag()
    {
        QFETCH(QStringList, toSelect);
        QFETCH(QString, filterText);
        QFETCH(QStringList, listed);
        writeVocabularies({"Calm", "Late"}, {"calm"}, {"Late entry", "O'Neil"});
        m_fixture->addDay(QDate(2024, 12, 9), 0, QStringLiteral("Calm,\"Late entry\""));
        m_fixture->addDay(QDate(2024, 12, 5), 0, QStringLiteral("Lateness"));
        m_fixture->addDay(QDate(2024, 12, 4), 0, QStringLiteral("Calm"));
        m_fixture->addDay(QDate(2024, 12, 3), 0, QStringLiteral("O'Neil"));
        m_fixture->addDay(QDate(2024, 12, 2));
        start();
        const ModalRun run = openTagFilter([&](QDialog *dialog) {
            QCOMPARE(dialog->windowTitle(), QStringLiteral("Tag selection"));
            select(dialog, toSelect);
            click(dialog, QStringLiteral("SpeedButton1"));
        });
        QVERIFY(run.opened && !run.leftOpen);
        // OK also switches the tag filter option on.
        QVERIFY(child<QRadioButton>(m_window.get(), QStringLiteral("rbgTags_Yes"))->isChecked());
        QCOMPARE(hub()->filter().tagFilterText, filterText);
        QStringList dates;
        // Each row is selected in turn so that hub()->currentDay() gives its date.
        for (int row = 0; row < listedCount(); ++row) {
            selectRow(row);
            dates << hub()->currentDay()->date.toString(Qt::ISODate);
        }
        QCOMPARE(dates, listed);
    }

    void clearThenCancelKeepsTheFilterInForce()
    {
        writeVocabularies({"Calm", "Late"}, {}, {});
        m_fixture->addDay(QDate(2024, 12, 9), 0, QStringLiteral("Late"));
        m_fixture->addDay(QDate(2024, 12, 5), 0, QStringLiteral("Calm"));
        start();
        openTagFilter([](QDialog *dialog) {
            select(dialog, {"listBoxPos:Late"});
            click(dialog, QStringLiteral("SpeedButton1"));
        });
        QCOMPARE(listedCount(), 1);
        QStringList reopened;
        const ModalRun run = openTagFilter([&](QDialog *dialog) {
            reopened = selection(dialog);
            click(dialog, QStringLiteral("SpeedButton3"));
            QVERIFY(dialog->isVisible()); // Clear stays open
            click(dialog, QStringLiteral("SpeedButton2"));
        });
        QVERIFY(!run.leftOpen);
        QCOMPARE(reopened, QStringList{"listBoxPos:Late"});
        // Cancel keeps the filter text and the listing from before the Clear.
        QCOMPARE(hub()->filter().tagFilterText, QStringLiteral("Late"));
        QCOMPARE(listedCount(), 1);
        openTagFilter([&](QDialog *dialog) {
            reopened = selection(dialog);
            click(dialog, QStringLiteral("SpeedButton2"));
        });
        // The Clear from the cancelled opening still shows in this opening, although the filter in
        // force is still "Late".
        QCOMPARE(reopened, QStringList{});
    }

    void tagGoneFromTheVocabulariesIsDropped()
    {
        writeVocabularies({"Calm", "Late"}, {}, {});
        start();
        openTagFilter([](QDialog *dialog) {
            select(dialog, {"listBoxPos:Calm", "listBoxPos:Late"});
            click(dialog, QStringLiteral("SpeedButton1"));
        });
        // Single-word tags are joined by commas without quotes.
        QCOMPARE(hub()->filter().tagFilterText, QStringLiteral("Calm,Late"));
        // Rewrites pos.tag without Calm while the window is open; the next opening reads the files
        // again.
        writeVocabularies({"Late"}, {}, {});
        QStringList reopened;
        openTagFilter([&](QDialog *dialog) {
            reopened = selection(dialog);
            click(dialog, QStringLiteral("SpeedButton1"));
        });
        // Calm is in no vocabulary now, so it is neither selected nor kept in the filter.
        QCOMPARE(reopened, QStringList{"listBoxPos:Late"});
        QCOMPARE(hub()->filter().tagFilterText, QStringLiteral("Late"));
    }

    // --- The chips ---

    void chipsFollowTheSelectedDay()
    {
        // The quoted "Good entry" is one tag; the unquoted form on December 1 splits at the space
        // into "Good" and "entry".
        m_fixture->addDay(QDate(2024, 12, 9), 0, QStringLiteral("\"Good entry\",Calm"));
        m_fixture->addDay(QDate(2024, 12, 5));
        m_fixture->addDay(QDate(2024, 12, 1), 0, QStringLiteral("Good entry,Calm"));
        start();
        showWindow();
        // Row 0 is the newest day, December 9.
        QCOMPARE(chips()->tags(), (QStringList{"Good entry", "Calm"}));
        const QList<TagChip> first = chips()->chips();
        QCOMPARE(first.size(), 2);
        // The first chip body starts at (5, 10), and each next one starts 5 px after the previous
        // one ends.
        QCOMPARE(first.at(0).body.topLeft(), QPoint(5, 10));
        QCOMPARE(first.at(1).body.left(), 5 + first.at(0).body.width() + 5);

        // December 5 has no tags, so no chips are shown.
        selectRow(1);
        QVERIFY(chips()->chips().isEmpty());
        selectRow(2);
        QCOMPARE(chips()->tags(), (QStringList{"Good", "entry", "Calm"}));
        selectRow(0);
        const QList<TagChip> again = chips()->chips();
        QCOMPARE(again.size(), 2);
        for (int i = 0; i < 2; ++i)
            QCOMPARE(again.at(i).body, first.at(i).body);

        // January 2025 has no days, so no day is current and the chips clear.
        click(m_window.get(), QStringLiteral("sbMonthNext")); // a month without days
        QVERIFY(chips()->chips().isEmpty());
    }

    // --- The Tags page of the settings window ---

    void tagsPageAddRemoveAndSaveCreateTheFiles()
    {
        // The settings dialog is built straight from the fixture's folder and database.
        SettingsDialog dialog(m_fixture->folder(), m_fixture->database());
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        const QStringList messages = m_fixture->prompter().textsOf(QStringLiteral("information"));
        // No tag files exist yet, so each of the three is reported once.
        QCOMPARE(messages.size(), 3);
        QVERIFY(messages.at(0).contains(QStringLiteral("pos.tag")));
        QVERIFY(messages.at(1).contains(QStringLiteral("neu.tag")));
        QVERIFY(messages.at(2).contains(QStringLiteral("neg.tag")));
        dialog.pages()->setCurrentWidget(child<QWidget>(&dialog, QStringLiteral("tabTags")));

        ScriptedPrompter &prompter = m_fixture->prompter();
        // Answers to the add prompts, used in order: five for SpeedButton7 (positive), one for
        // SpeedButton9 (neutral) and two for SpeedButton11 (negative). nullopt stands for a
        // cancelled prompt.
        prompter.texts = {QStringLiteral("Calm"),
                          QStringLiteral("  Patient"),
                          QStringLiteral("   "),
                          QStringLiteral("calm"),
                          std::nullopt,
                          QStringLiteral("News"),
                          QStringLiteral("Tired"),
                          QStringLiteral("Late entry")};
        // Adds "Calm" and "  Patient" with its spaces, ignores "   ", adds "calm" apart from
        // "Calm", and adds nothing for the cancelled prompt.
        for (int i = 0; i < 5; ++i)
            click(&dialog, QStringLiteral("SpeedButton7"));
        click(&dialog, QStringLiteral("SpeedButton9"));
        click(&dialog, QStringLiteral("SpeedButton11"));
        click(&dialog, QStringLiteral("SpeedButton11"));
        QCOMPARE(prompter.textsOf(QStringLiteral("input")).first(),
                 QStringLiteral("Enter the keyword to add:"));
        auto *negative = child<QListWidget>(&dialog, QStringLiteral("ListBoxNeg"));
        QCOMPARE(negative->item(0)->text(), QStringLiteral("Late entry")); // kept sorted
        // Row 1 of the sorted [Late entry, Tired] is Tired.
        negative->setCurrentRow(1);
        click(&dialog, QStringLiteral("SpeedButton12")); // removes Tired
        click(&dialog, QStringLiteral("SpeedButton10")); // nothing selected: nothing happens
        QCOMPARE(child<QListWidget>(&dialog, QStringLiteral("ListBoxNeu"))->count(), 1);

        // SpeedButton13 saves all three files and closes the dialog.
        click(&dialog, QStringLiteral("SpeedButton13"));
        QVERIFY(!dialog.isVisible());
        // "  Patient" sorts first because a space sorts before letters; both cases of calm are
        // kept.
        QCOMPARE(fileBytes(QStringLiteral("pos.tag")), QByteArray("  Patient\r\nCalm\r\ncalm\r\n"));
        QCOMPARE(fileBytes(QStringLiteral("neu.tag")), QByteArray("News\r\n"));
        QCOMPARE(fileBytes(QStringLiteral("neg.tag")), QByteArray("Late entry\r\n"));
    }

    void tagsPageShowsSortedTagsAndKeepsTheEncoding()
    {
        // UTF-16 little-endian with its byte order mark: each ASCII byte is followed by a zero
        // byte. The lines are "b", an empty line, "A" and two spaces.
        QByteArray utf16("\xFF\xFE");
        for (const char c : QByteArray("b\r\n\r\nA\r\n  \r\n"))
            utf16 += QByteArray(1, c) + QByteArray(1, '\0');
        writeFile(QStringLiteral("pos.tag"), utf16);
        writeFile(QStringLiteral("neu.tag"), "x\ny");
        writeFile(QStringLiteral("neg.tag"), {});
        SettingsDialog dialog(m_fixture->folder(), m_fixture->database());
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        auto *positive = child<QListWidget>(&dialog, QStringLiteral("ListBoxPos"));
        // The empty and whitespace-only lines are dropped, leaving A then b.
        QCOMPARE(positive->count(), 2);
        QCOMPARE(positive->item(0)->text(), QStringLiteral("A"));
        QCOMPARE(positive->item(1)->text(), QStringLiteral("b"));
        click(&dialog, QStringLiteral("SpeedButton13"));
        // Save keeps the byte order mark and UTF-16, writing the sorted lines with CRLF.
        QByteArray expected("\xFF\xFE");
        for (const char c : QByteArray("A\r\nb\r\n"))
            expected += QByteArray(1, c) + QByteArray(1, '\0');
        QCOMPARE(fileBytes(QStringLiteral("pos.tag")), expected);
        // LF-only lines without a final newline come back as CRLF lines.
        QCOMPARE(fileBytes(QStringLiteral("neu.tag")), QByteArray("x\r\ny\r\n"));
        QCOMPARE(fileBytes(QStringLiteral("neg.tag")), QByteArray());
        // An empty vocabulary file opens and saves without any message.
        QVERIFY(m_fixture->prompter().prompts.isEmpty());
    }

    void tagsPageWriteFailureStopsAndStaysOpen()
    {
        writeVocabularies({"Calm"}, {"News"}, {"Tired"});
        SettingsDialog dialog(m_fixture->folder(), m_fixture->database());
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        m_fixture->prompter().texts = {QStringLiteral("Patient"), QStringLiteral("Late")};
        click(&dialog, QStringLiteral("SpeedButton7"));
        // Adds Patient to the positive list and Late to the negative list, so both sides of
        // neu.tag have unsaved changes.
        click(&dialog, QStringLiteral("SpeedButton11"));
        // neu.tag cannot be replaced: a folder stands in its place.
        QVERIFY(QFile::remove(path(QStringLiteral("neu.tag"))));
        QVERIFY(QDir(m_fixture->folder()).mkdir(QStringLiteral("neu.tag")));
        click(&dialog, QStringLiteral("SpeedButton13"));
        // A failed save keeps the dialog open and reports one error naming the path.
        QVERIFY(dialog.isVisible());
        QCOMPARE(m_fixture->prompter().textsOf(QStringLiteral("error")),
                 QStringList{QStringLiteral("Unable to write to ") +
                             QDir::toNativeSeparators(path(QStringLiteral("neu.tag")))});
        QCOMPARE(fileBytes(QStringLiteral("pos.tag")), QByteArray("Calm\r\nPatient\r\n")); // written before
        QCOMPARE(fileBytes(QStringLiteral("neg.tag")), QByteArray("Tired\r\n"));           // never reached
    }

    // A list shown empty because its file could not be read must not empty that file on Save.
    void tagsPageLeavesAListItCouldNotReadAsItIs()
    {
        writeVocabularies({"Calm"}, {"News"}, {"Tired"});
        // neu.tag grows to one byte over kMaxReadFileSize, so the dialog cannot read it and
        // reports this once.
        QFile oversized(path(QStringLiteral("neu.tag")));
        QVERIFY(oversized.open(QIODevice::ReadWrite));
        QVERIFY(oversized.resize(kMaxReadFileSize + 1));
        oversized.close();
        SettingsDialog dialog(m_fixture->folder(), m_fixture->database());
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QCOMPARE(m_fixture->prompter().textsOf(QStringLiteral("information")).size(), 1);
        m_fixture->prompter().texts = {QStringLiteral("Patient")};
        click(&dialog, QStringLiteral("SpeedButton7"));

        // Save leaves the unread neu.tag at its size and warns once by name, while pos.tag and
        // neg.tag are still written.
        click(&dialog, QStringLiteral("SpeedButton13"));
        QVERIFY(dialog.isVisible());
        const QStringList warnings = m_fixture->prompter().textsOf(QStringLiteral("warning"));
        QCOMPARE(warnings.size(), 1);
        QVERIFY2(warnings.first().contains(QStringLiteral("neu.tag")), qPrintable(warnings.first()));
        QCOMPARE(QFileInfo(path(QStringLiteral("neu.tag"))).size(), kMaxReadFileSize + 1);
        QCOMPARE(fileBytes(QStringLiteral("pos.tag")), QByteArray("Calm\r\nPatient\r\n"));
        QCOMPARE(fileBytes(QStringLiteral("neg.tag")), QByteArray("Tired\r\n"));
    }

    // Closing with unsaved changes asks first: Yes saves, No discards, Cancel stays; unchanged
    // lists (an added tag removed again) close without a question.
    void tagsPageAsksBeforeLosingChanges_data()
    {
        QTest::addColumn<QString>("closeBy"); // the page's Close button, or the window's close box
        QTest::addColumn<bool>("changed");
        QTest::addColumn<QList<YesNoCancel>>("answers");
        QTest::addColumn<bool>("closed");
        QTest::addColumn<QByteArray>("file");
        // SpeedButton14 is the Tags page's Close button; SpeedButton3 closes from the Settings
        // page.
        QTest::newRow("Close, No discards") << "SpeedButton14" << true << QList<YesNoCancel>{YesNoCancel::No}
                                            << true << QByteArray("Calm\r\n");
        QTest::newRow("Close, Yes saves") << "SpeedButton14" << true << QList<YesNoCancel>{YesNoCancel::Yes}
                                          << true << QByteArray("Calm\r\nPatient\r\n");
        QTest::newRow("Close, Cancel stays")
            << "SpeedButton14" << true << QList<YesNoCancel>{YesNoCancel::Cancel} << false
            << QByteArray("Calm\r\n");
        QTest::newRow("close box, Yes saves") << "closeBox" << true << QList<YesNoCancel>{YesNoCancel::Yes}
                                              << true << QByteArray("Calm\r\nPatient\r\n");
        QTest::newRow("Settings page Close, Cancel stays")
            << "SpeedButton3" << true << QList<YesNoCancel>{YesNoCancel::Cancel} << false
            << QByteArray("Calm\r\n");
        // Patient is added and removed again, so the lists equal the file and no question is
        // asked.
        QTest::newRow("added and removed again")
            << "SpeedButton14" << false << QList<YesNoCancel>{} << true << QByteArray("Calm\r\n");
    }
    void tagsPageAsksBeforeLosingChanges()
    {
        QFETCH(QString, closeBy);
        QFETCH(bool, changed);
        QFETCH(QList<YesNoCancel>, answers);
        QFETCH(bool, closed);
        QFETCH(QByteArray, file);
        writeVocabularies({"Calm"}, {}, {});
        SettingsDialog dialog(m_fixture->folder(), m_fixture->database());
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        ScriptedPrompter &prompter = m_fixture->prompter();
        prompter.texts = {QStringLiteral("Patient")};
        // Scripted answers to the yes/no/cancel question; the list is empty when no question is
        // expected.
        prompter.choices.assign(answers.begin(), answers.end());
        click(&dialog, QStringLiteral("SpeedButton7"));
        if (!changed) {
            auto *positive = child<QListWidget>(&dialog, QStringLiteral("ListBoxPos"));
            // Row 1 is Patient, after Calm in sorted order.
            positive->setCurrentRow(1);
            click(&dialog, QStringLiteral("SpeedButton8"));
        }
        if (closeBy == QLatin1String("closeBox"))
            dialog.close();
        else
            click(&dialog, closeBy);
        QCOMPARE(
            prompter.textsOf(QStringLiteral("yesnocancel")),
            changed ? QStringList{QStringLiteral("The tag lists have changes that are not saved. Save them?")}
                    : QStringList());
        QCOMPARE(dialog.isVisible(), !closed);
        QCOMPARE(fileBytes(QStringLiteral("pos.tag")), file);
        if (!closed) { // the question turned to the page it is about, which keeps the change
            QCOMPARE(dialog.pages()->currentWidget()->objectName(), QStringLiteral("tabTags"));
            QCOMPARE(child<QListWidget>(&dialog, QStringLiteral("ListBoxPos"))->count(), 2);
            return;
        }
        // Shows the dialog again; the list count must equal the number of lines in the file.
        dialog.show(); // the next showing reads the file again
        QCOMPARE(child<QListWidget>(&dialog, QStringLiteral("ListBoxPos"))->count(), file.count('\n'));
    }

    // A new journal comes with a few tags of each kind, so the Tags page and the day tag dialog
    // have words to offer and open without a message; a vocabulary already there is kept.
    void newJournalStartsWithTagVocabularies()
    {
        // A fresh folder outside the fixture, so only createJournalWithTemplate supplies the
        // files.
        QTemporaryDir dir;
        const QString folder = QDir(dir.path()).filePath(QStringLiteral("New journal"));
        QVERIFY(QDir().mkpath(folder));
        QString error;
        // A neg.tag made before the journal must survive its creation.
        QVERIFY(writeFileBytes(QDir(folder).filePath(QStringLiteral("neg.tag")), "Mine\r\n", &error));
        QVERIFY2(createJournalWithTemplate(folder, &error), qPrintable(error));
        JournalDatabase journal(journalFilePath(folder));
        QVERIFY2(journal.open(&error), qPrintable(error));
        SettingsDialog dialog(folder, journal);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // All three files exist, so the dialog opens without any message.
        QCOMPARE(m_fixture->prompter().allTexts(), QStringList());
        QCOMPARE(itemsOf(&dialog, QStringLiteral("ListBoxPos")), starterTags(TagKind::Positive));
        QCOMPARE(itemsOf(&dialog, QStringLiteral("ListBoxNeu")), starterTags(TagKind::Neutral));
        QCOMPARE(itemsOf(&dialog, QStringLiteral("ListBoxNeg")), QStringList{QStringLiteral("Mine")});
        // Each kind has exactly three starter tags.
        for (const TagKind kind : {TagKind::Positive, TagKind::Neutral, TagKind::Negative})
            QCOMPARE(starterTags(kind).size(), 3);
    }
};

QTEST_MAIN(TagsTest)
#include "tst_tags.moc"
