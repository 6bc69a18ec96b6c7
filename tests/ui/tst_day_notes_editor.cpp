/*
 * Tests the day-notes editor widget through its toolbar actions, its public methods and its
 * saveRequested signal. A ScriptedPrompter is installed as the global Prompter, so dialogs answer
 * from queued scripts and record what they were asked. Most tests load RTF for a day id with
 * setDay. They then drive the editor through actions, keys, mouse clicks or the clipboard. Finally
 * they inspect the document, character formats, the prompter's transcript, or the RTF the editor
 * emits or returns from notesRtf.
 */
#include "test_files.h"

#include "rtf/list_markers.h"
#include "rtf/rtf_codec.h"
#include "ui/notes/day_notes_editor.h"
#include "ui/widgets/prompter.h"

#include <QAction>
#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QTextList>
#include <QToolBar>

using namespace tj;
using namespace tj::test;

namespace {

// The exact wording the overwrite confirmation must use; comparing textsOf("okcancel") against a
// one-element list also proves the question was asked exactly once.
const QString kOverwrite = QStringLiteral("Do you want to overwrite current content with the template?");

// Decodes RTF through loadRichText into a throwaway document, so saved notes can be compared as
// plain text without depending on how the emitted RTF is spelled or formatted.
QString textOf(const QByteArray &rtf)
{
    QTextDocument doc;
    loadRichText(&doc, rtf);
    return doc.toPlainText();
}

// Selects the first occurrence of `text` in the editor.
void select(NotesTextEdit *edit, const QString &text)
{
    // QTextDocument::find searches from the start of the document, so repeated words always
    // resolve to their first occurrence.
    const QTextCursor found = edit->document()->find(text);
    QVERIFY2(!found.isNull(), qPrintable(text));
    edit->setTextCursor(found);
}

// The cursor is placed one character inside the match because a cursor's charFormat is that of the
// character before its position; at selectionStart itself it would report the preceding space or
// the previous word.
QTextCharFormat formatOf(NotesTextEdit *edit, const QString &text)
{
    const QTextCursor found = edit->document()->find(text);
    QTextCursor cursor(edit->document());
    cursor.setPosition(found.selectionStart() + 1);
    return cursor.charFormat();
}

} // namespace

// The three pointers are created in init and deleted in cleanup around every test function, so
// each test starts with an empty temporary folder and a newly built editor.
class TestDayNotesEditor : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void toolBarOrderAndEditorLook();
    void saveEmitsTheNotes();
    void templateOkReplacesNotesAndSaves_data();
    void templateOkReplacesNotesAndSaves();
    void templateCancelKeepsTyping();
    void missingTemplateWarns();
    void noDayMeansSaveAndTemplateDoNothing();
    void colorDialogRemembersLastChoice();
    void fontDialogStartsWithSegoeUiAndRemembers();
    void formatButtonsReflectSelection();
    void bulletsToggle();
    void listMarkersQtCannotDrawArePainted();
    void webAddressesShowTheirAddress();
    void shortcutsAreOnlyActiveInTheNotes();
    void largeNotesFollowTheFirstPaint();
    void aWordWiderThanAnyLineBreaksAnywhere_data();
    void aWordWiderThanAnyLineBreaksAnywhere();

private:
    // Tests fill its answers, colors and fonts queues before triggering an action, and afterwards
    // read prompts, textsOf and lastInitialColor to see what the editor asked.
    ScriptedPrompter *m_prompter = nullptr;
    QTemporaryDir *m_dir = nullptr;
    DayNotesEditor *m_editor = nullptr;
    // Finds actions by objectName anywhere under the editor; it returns null for an unknown name,
    // and the tests dereference the result without checking.
    QAction *action(const QString &name) const { return m_editor->findChild<QAction *>(name); }
};

void TestDayNotesEditor::init()
{
    // The prompter is installed before the editor is constructed, so any prompt raised during
    // construction also goes to the script.
    m_prompter = new ScriptedPrompter;
    Prompter::setInstance(m_prompter);
    m_dir = new QTemporaryDir;
    QVERIFY(m_dir->isValid());
    m_editor = new DayNotesEditor;
    m_editor->resize(600, 400);
    // The template lives in the temporary directory, which starts empty: missingTemplateWarns
    // needs no setup, and the other template tests create the file with writeFile.
    m_editor->setTemplatePath(m_dir->filePath(QStringLiteral("daynotetemplate.rtf")));
    m_editor->show();
    // Waiting for exposure ensures the editor has been shown before a test starts; the large-notes
    // test depends on the editor's paint events.
    QVERIFY(QTest::qWaitForWindowExposed(m_editor));
}

void TestDayNotesEditor::cleanup()
{
    // Deletion runs in reverse order of creation, and the global instance is cleared before the
    // prompter is freed so the global never points at a deleted object.
    delete m_editor;
    delete m_dir;
    Prompter::setInstance(nullptr);
    delete m_prompter;
}

void TestDayNotesEditor::toolBarOrderAndEditorLook()
{
    auto *bar = m_editor->findChild<QToolBar *>(QStringLiteral("ActionToolBarDayNotes"));
    QVERIFY(bar);
    // Separators are written as "|" and other actions by object name, so a single string
    // comparison checks both the order and the grouping of the toolbar.
    QStringList names;
    for (QAction *a : bar->actions())
        names.append(a->isSeparator() ? QStringLiteral("|") : a->objectName());
    QCOMPARE(names.join(QLatin1Char(' ')),
             QStringLiteral(
                 "Action3 | FormatRichEditBold1 FormatRichEditItalic1 FormatRichEditUnderline1 | Action2 "
                 "Action1 | FormatRichEditBullets1 | FormatRichEditAlignLeft1 FormatRichEditAlignRight1 "
                 "FormatRichEditAlignCenter1 | EditCut1 EditCopy1 EditPaste1 EditUndo1 | InsertTemplate"));
    QCOMPARE(action(QStringLiteral("FormatRichEditBold1"))->shortcut(),
             QKeySequence(QStringLiteral("Ctrl+B")));
    QCOMPARE(action(QStringLiteral("EditUndo1"))->shortcut(), QKeySequence(QStringLiteral("Ctrl+Z")));
    QVERIFY(!action(QStringLiteral("InsertTemplate"))->icon().isNull());

    auto *edit = m_editor->findChild<NotesTextEdit *>(QStringLiteral("DBRichEdit1"));
    QVERIFY(edit);
    QCOMPARE(edit->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    // The editor's Base colour is compared with the Button colour, so the text area takes the
    // button background rather than the usual white.
    QCOMPARE(edit->palette().color(QPalette::Base), edit->palette().color(QPalette::Button));
    QCOMPARE(edit->document()->defaultFont().family(), QStringLiteral("Segoe UI"));
    QCOMPARE(edit->document()->defaultFont().pointSize(), 9);
}

void TestDayNotesEditor::saveEmitsTheNotes()
{
    QSignalSpy spy(m_editor, &DayNotesEditor::saveRequested);
    m_editor->setDay(42, R"({\rtf1 Old\par})");
    // A freshly loaded day must not count as modified; only the typing that follows sets the flag.
    QVERIFY(!m_editor->isModified());
    m_editor->editor()->moveCursor(QTextCursor::End);
    QTest::keyClicks(m_editor->editor(), QStringLiteral(" and new"));
    QVERIFY(m_editor->isModified());
    action(QStringLiteral("Action3"))->trigger();
    QCOMPARE(spy.count(), 1);
    // The signal carries the day id first and the RTF bytes second.
    QCOMPARE(spy.at(0).at(0).toLongLong(), 42);
    QCOMPARE(textOf(spy.at(0).at(1).toByteArray()), QStringLiteral("Old and new"));
    // Emitting the signal does not clear the modified flag; only markSaved does.
    m_editor->markSaved();
    QVERIFY(!m_editor->isModified());
}

void TestDayNotesEditor::templateOkReplacesNotesAndSaves_data()
{
    QTest::addColumn<QByteArray>("templateBytes");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("bold");

    QTest::newRow("rtf template") << QByteArray(R"({\rtf1\ansi{\b Plan}\par Review\par})")
                                  << QStringLiteral("Plan\nReview") << true;
    // The plain-text row passes a CRLF line break and the Latin-1 byte for é. The expected text
    // shows the template read as plain text: CRLF becomes one paragraph break and the byte decodes
    // to é.
    QTest::newRow("plain-text template")
        << QByteArray("Plan\r\nReview caf\xe9") << QStringLiteral("Plan\nReview café") << false;
}

void TestDayNotesEditor::templateOkReplacesNotesAndSaves()
{
    QFETCH(QByteArray, templateBytes);
    QFETCH(QString, text);
    QFETCH(bool, bold);
    writeFile(m_editor->templatePath(), templateBytes);
    QSignalSpy spy(m_editor, &DayNotesEditor::saveRequested);
    m_editor->setDay(7, R"({\rtf1 Notes that were there\par})");
    // One queued true confirms the overwrite question, which must be the only okcancel prompt.
    m_prompter->answers = {true};

    action(QStringLiteral("InsertTemplate"))->trigger();

    QCOMPARE(m_prompter->textsOf(QStringLiteral("okcancel")), QStringList{kOverwrite});
    QCOMPARE(m_editor->editor()->toPlainText(), text);
    // For the RTF row, "Plan" keeps the template's bold; for the plain-text row, no formatting is
    // applied.
    QCOMPARE(formatOf(m_editor->editor(), QStringLiteral("Plan")).fontWeight() == QFont::Bold, bold);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).toLongLong(), 7);
    QCOMPARE(textOf(spy.at(0).at(1).toByteArray()), text);
    // Inserting a template saves under the current day and does not change which day is shown.
    QCOMPARE(m_editor->day(), std::optional<qint64>(7));
}

void TestDayNotesEditor::templateCancelKeepsTyping()
{
    writeFile(m_editor->templatePath(), R"({\rtf1 Template\par})");
    QSignalSpy spy(m_editor, &DayNotesEditor::saveRequested);
    m_editor->setDay(7, R"({\rtf1 Saved\par})");
    m_editor->editor()->moveCursor(QTextCursor::End);
    QTest::keyClicks(m_editor->editor(), QStringLiteral(" typed"));
    // False cancels the overwrite: the typed text and the modified flag stay, and nothing is
    // saved.
    m_prompter->answers = {false};

    action(QStringLiteral("InsertTemplate"))->trigger();

    QCOMPARE(m_prompter->textsOf(QStringLiteral("okcancel")), QStringList{kOverwrite});
    QCOMPARE(m_editor->editor()->toPlainText(), QStringLiteral("Saved typed"));
    QVERIFY(m_editor->isModified());
    QCOMPARE(spy.count(), 0);
}

void TestDayNotesEditor::missingTemplateWarns()
{
    QSignalSpy spy(m_editor, &DayNotesEditor::saveRequested);
    m_editor->setDay(7, R"({\rtf1 Saved\par})");
    // An answer is queued, yet allTexts holds only the warning: without a template file, the
    // editor asks no overwrite question.
    m_prompter->answers = {true};

    action(QStringLiteral("InsertTemplate"))->trigger();

    QCOMPARE(m_prompter->allTexts(), QStringList{QStringLiteral("Template could not be found")});
    QCOMPARE(m_prompter->prompts.first().kind, QStringLiteral("warning"));
    QCOMPARE(m_editor->editor()->toPlainText(), QStringLiteral("Saved"));
    QCOMPARE(spy.count(), 0);
}

void TestDayNotesEditor::noDayMeansSaveAndTemplateDoNothing()
{
    writeFile(m_editor->templatePath(), R"({\rtf1 Template\par})");
    QSignalSpy spy(m_editor, &DayNotesEditor::saveRequested);
    // With no day, the given RTF is not loaded and the editor stays empty and read-only.
    m_editor->setDay(std::nullopt, R"({\rtf1 ignored\par})");
    m_prompter->answers = {true};

    // Saving and inserting the template are tried both through the actions and through the public
    // methods; neither route emits saveRequested or asks anything.
    action(QStringLiteral("Action3"))->trigger();
    m_editor->save();
    action(QStringLiteral("InsertTemplate"))->trigger();
    m_editor->insertTemplate();

    QCOMPARE(spy.count(), 0);
    QVERIFY(m_prompter->prompts.isEmpty());
    QCOMPARE(m_editor->editor()->toPlainText(), QString());
    QVERIFY(m_editor->editor()->isReadOnly());
}

void TestDayNotesEditor::colorDialogRemembersLastChoice()
{
    NotesTextEdit *edit = m_editor->editor();
    m_editor->setDay(3, R"({\rtf1 alpha beta gamma\par})");

    select(edit, QStringLiteral("alpha"));
    // A nullopt colour stands for a cancelled dialog: no foreground brush is set and the notes
    // stay unmodified.
    m_prompter->colors = {std::nullopt};
    action(QStringLiteral("Action1"))->trigger();
    QCOMPARE(formatOf(edit, QStringLiteral("alpha")).foreground().style(), Qt::NoBrush);
    QVERIFY(!m_editor->isModified());

    m_prompter->colors = {QColor(Qt::red)};
    action(QStringLiteral("Action1"))->trigger();
    QCOMPARE(formatOf(edit, QStringLiteral("alpha")).foreground().color(), QColor(Qt::red));

    // The next pick starts from red; confirming it unchanged makes other text red too.
    select(edit, QStringLiteral("gamma"));
    m_prompter->colors = {QColor(Qt::red)};
    action(QStringLiteral("Action1"))->trigger();
    QCOMPARE(m_prompter->lastInitialColor, std::optional<QColor>(QColor(Qt::red)));
    QCOMPARE(formatOf(edit, QStringLiteral("gamma")).foreground().color(), QColor(Qt::red));
    QCOMPARE(formatOf(edit, QStringLiteral("beta")).foreground().style(), Qt::NoBrush);
    // Each colour dialog records its starting colour: black, then black again because the
    // cancelled first pick is not remembered, then red after the confirmed second pick.
    QCOMPARE(m_prompter->textsOf(QStringLiteral("color")),
             QStringList({QStringLiteral("#000000"), QStringLiteral("#000000"), QStringLiteral("#ff0000")}));
}

void TestDayNotesEditor::fontDialogStartsWithSegoeUiAndRemembers()
{
    NotesTextEdit *edit = m_editor->editor();
    m_editor->setDay(3, R"({\rtf1 alpha beta\par})");
    select(edit, QStringLiteral("alpha"));
    // Bold and strikeout are set on the chosen font to check that style flags carry over, not just
    // the family and size.
    QFont chosen(QStringLiteral("DejaVu Serif"), 14);
    chosen.setBold(true);
    chosen.setStrikeOut(true);
    m_prompter->fonts = {chosen};
    action(QStringLiteral("Action2"))->trigger();
    const QTextCharFormat alpha = formatOf(edit, QStringLiteral("alpha"));
    QCOMPARE(alpha.fontFamilies().toStringList(), QStringList{QStringLiteral("DejaVu Serif")});
    QCOMPARE(alpha.fontPointSize(), 14.0);
    QCOMPARE(alpha.fontWeight(), int(QFont::Bold));
    QVERIFY(alpha.fontStrikeOut());
    QVERIFY(!alpha.fontItalic());

    select(edit, QStringLiteral("beta"));
    // A cancelled font dialog leaves "beta" unformatted.
    m_prompter->fonts = {std::nullopt};
    action(QStringLiteral("Action2"))->trigger();
    QCOMPARE(formatOf(edit, QStringLiteral("beta")).fontWeight(), int(QFont::Normal));
    // The first font dialog starts from the editor's default family; the second starts from the
    // family confirmed in the first.
    QCOMPARE(m_prompter->textsOf(QStringLiteral("font")),
             QStringList({QStringLiteral("Segoe UI"), QStringLiteral("DejaVu Serif")}));
}

void TestDayNotesEditor::formatButtonsReflectSelection()
{
    NotesTextEdit *edit = m_editor->editor();
    m_editor->setDay(3, R"({\rtf1 plain {\b bold} {\i\ul slanted}\par})");
    QAction *bold = action(QStringLiteral("FormatRichEditBold1"));
    QAction *italic = action(QStringLiteral("FormatRichEditItalic1"));
    QAction *underline = action(QStringLiteral("FormatRichEditUnderline1"));

    select(edit, QStringLiteral("bold"));
    // The Bold, Italic and Underline buttons are checkable, and their checked state follows the
    // format at the selection.
    QVERIFY(bold->isChecked());
    QVERIFY(!italic->isChecked());
    select(edit, QStringLiteral("slanted"));
    QVERIFY(!bold->isChecked());
    QVERIFY(italic->isChecked());
    QVERIFY(underline->isChecked());
    select(edit, QStringLiteral("plain"));
    QVERIFY(!bold->isChecked());

    // Triggering Bold on unformatted text checks the button and bolds it; a second trigger
    // reverses both.
    bold->trigger();
    QVERIFY(bold->isChecked());
    QCOMPARE(formatOf(edit, QStringLiteral("plain")).fontWeight(), int(QFont::Bold));
    bold->trigger();
    QCOMPARE(formatOf(edit, QStringLiteral("plain")).fontWeight(), int(QFont::Normal));
    QVERIFY(!bold->isChecked());
}

void TestDayNotesEditor::bulletsToggle()
{
    NotesTextEdit *edit = m_editor->editor();
    m_editor->setDay(3, R"({\rtf1 one\par two\par three\par})");
    QTextCursor cursor = edit->document()->find(QStringLiteral("one"));
    // The selection runs from the start of "one" to the end of "two", so blocks 0 and 1 are
    // covered and block 2 ("three") is not.
    cursor.setPosition(edit->document()->find(QStringLiteral("two")).selectionEnd(), QTextCursor::KeepAnchor);
    edit->setTextCursor(cursor);
    QAction *bullets = action(QStringLiteral("FormatRichEditBullets1"));
    bullets->trigger();
    QTextDocument *doc = edit->document();
    QVERIFY(doc->findBlockByNumber(0).textList());
    QCOMPARE(doc->findBlockByNumber(0).textList()->format().style(), QTextListFormat::ListDisc);
    // Both selected blocks must share one QTextList rather than getting a list each.
    QCOMPARE(doc->findBlockByNumber(1).textList(), doc->findBlockByNumber(0).textList());
    QVERIFY(!doc->findBlockByNumber(2).textList());

    // The stored notes carry the bullets.
    QTextDocument stored;
    // Reading notesRtf back shows that the bullets are written into the stored notes, not only
    // shown on screen.
    rtf::read(m_editor->notesRtf(), &stored);
    QVERIFY(stored.findBlockByNumber(1).textList());

    bullets->trigger();
    QVERIFY(!doc->findBlockByNumber(0).textList());
    QVERIFY(!doc->findBlockByNumber(1).textList());
    // Removing the bullets also returns the block indent to 0, so nothing is left indented where
    // the list was.
    QCOMPARE(doc->findBlockByNumber(0).blockFormat().indent(), 0);
}

// A WordPad list from 5) has no marker Qt can draw: the editor paints "5)" in the item's colour.
void TestDayNotesEditor::listMarkersQtCannotDrawArePainted()
{
    NotesTextEdit *edit = m_editor->editor();
    // \cf1 picks red from the colour table for the list item only, and the second paragraph resets
    // with \pard and \cf0. Any strongly red pixel can therefore only come from the item's text or
    // its painted marker.
    m_editor->setDay(
        3, R"({\rtf1{\colortbl;\red255\green0\blue0;}\pard{\*\pn\pnlvlbody\pnstart5\pndec{\pntxta )}})"
           R"(\fi-360\li720\cf1 five\par\pard\cf0 plain\par})");
    // Lets pending layout and paint events run so the grab captures the painted marker.
    QCoreApplication::processEvents();
    const QImage shot = edit->viewport()->grab().toImage();
    const QList<rtf::ListMarker> markers =
        rtf::listMarkers(edit->document(), QRectF(QPointF(0, 0), QSizeF(edit->viewport()->size())));
    QCOMPARE(markers.size(), 1);
    QCOMPARE(markers.first().text, QStringLiteral("5)"));
    const auto redPixels = [&shot](const QRect &area) {
        int red = 0;
        for (int y = area.top(); y <= area.bottom(); ++y) {
            for (int x = area.left(); x <= area.right(); ++x) {
                const QColor c = shot.pixelColor(x, y);
                // A pixel counts as red when red is above 150 and green and blue are below 110;
                // this allows for antialiased edges without counting black text.
                red += c.red() > 150 && c.green() < 110 && c.blue() < 110 ? 1 : 0;
            }
        }
        return red;
    };
    // More than five red pixels inside the marker's rectangle show that the marker was actually
    // drawn there.
    QVERIFY(redPixels(markers.first().rect.toAlignedRect().intersected(shot.rect())) > 5);
    // Nothing else is red left of the text: the marker is painted once, where Qt would put it.
    const QRect left(0, 0, int(markers.first().rect.left()) - 1, shot.height());
    QCOMPARE(redPixels(left), 0);
}

void TestDayNotesEditor::webAddressesShowTheirAddress()
{
    NotesTextEdit *edit = m_editor->editor();
    const QByteArray notes = R"({\rtf1 See www.example.com/levels, then read on\par})";
    m_editor->setDay(3, notes);
    const QTextCursor found = edit->document()->find(QStringLiteral("example"));
    QTextCursor inside(edit->document());
    // Two characters into "example", plus a two-pixel nudge to the right, puts the point on a
    // glyph inside the address rather than on a boundary.
    inside.setPosition(found.selectionStart() + 2);
    const QPoint onAddress = edit->cursorRect(inside).center() + QPoint(2, 0);
    QCOMPARE(edit->linkAt(onAddress), QStringLiteral("www.example.com/levels"));
    // Shown as a link: the layout underlines exactly the address.
    const QList<QTextLayout::FormatRange> ranges = edit->document()->firstBlock().layout()->formats();
    QCOMPARE(ranges.size(), 1);
    QCOMPARE(ranges.first().start, found.selectionStart() - 4);
    QCOMPARE(ranges.first().length, int(QStringLiteral("www.example.com/levels").size()));
    QVERIFY(ranges.first().format.fontUnderline());
    inside.setPosition(edit->document()->find(QStringLiteral("read")).selectionStart() + 1);
    QCOMPARE(edit->linkAt(edit->cursorRect(inside).center() + QPoint(2, 0)), QString());

    // Clicking the address changes nothing, and the link look is not stored in the notes.
    QTest::mouseClick(edit->viewport(), Qt::LeftButton, {}, onAddress);
    // A click on the address neither edits the text nor marks the notes modified.
    QVERIFY(!m_editor->isModified());
    QTextDocument stored;
    rtf::read(m_editor->notesRtf(), &stored);
    QTextCursor storedAddress(&stored);
    storedAddress.setPosition(stored.find(QStringLiteral("example")).selectionStart() + 1);
    QVERIFY(!storedAddress.charFormat().fontUnderline());
    QVERIFY(!storedAddress.charFormat().isAnchor());
}

void TestDayNotesEditor::shortcutsAreOnlyActiveInTheNotes()
{
    for (const QString &name : {QStringLiteral("FormatRichEditBold1"), QStringLiteral("EditCopy1")})
        QCOMPARE(action(name)->shortcutContext(), Qt::WidgetWithChildrenShortcut);
    NotesTextEdit *edit = m_editor->editor();
    m_editor->setDay(3, R"({\rtf1 word\par})");
    // Focus is set first because the shortcut only fires while focus is inside the editor.
    edit->setFocus();
    select(edit, QStringLiteral("word"));
    QTest::keyClick(edit, Qt::Key_B, Qt::ControlModifier);
    QCOMPARE(formatOf(edit, QStringLiteral("word")).fontWeight(), int(QFont::Bold));
}

void TestDayNotesEditor::largeNotesFollowTheFirstPaint()
{
    // The phrase is 39 bytes, so 5000 repeats give 195,000 bytes of text, which the next check
    // requires to exceed kNotesShownAfterPaint.
    const QByteArray words = QByteArray("Held the level, waited for the retest. ").repeated(5000);
    const QByteArray notes = "{\\rtf1 " + words + "\\par}";
    QVERIFY(notes.size() > DayNotesEditor::kNotesShownAfterPaint);
    QSignalSpy saved(m_editor, &DayNotesEditor::saveRequested);

    m_editor->setDay(7, notes);
    // Until the editor has been painted the notes wait; they are kept whole and can't be typed over.
    QVERIFY(!m_editor->isShowingNotes());
    QVERIFY(m_editor->editor()->isReadOnly());
    QVERIFY(!action(QStringLiteral("Action3"))->isEnabled());
    // While waiting, notesRtf returns the bytes given to setDay, byte for byte.
    QCOMPARE(m_editor->notesRtf(), notes);
    // Notes kept after a failed store keep their unsaved mark when they come in.
    m_editor->markUnsaved();

    // QTRY_VERIFY spins the event loop until the deferred notes are shown.
    QTRY_VERIFY(m_editor->isShowingNotes());
    // Both sides are trimmed because each repeat ends in a space, and the document may add or drop
    // whitespace at the end.
    QCOMPARE(m_editor->editor()->toPlainText().trimmed(), QString::fromLatin1(words.trimmed()));
    QVERIFY(!m_editor->editor()->isReadOnly());
    // The unsaved mark set before the notes appeared survives loading them, yet no save is
    // emitted.
    QVERIFY(m_editor->isModified());
    QCOMPARE(saved.count(), 0);

    // Another day before the paint: the notes of the day left are never shown in its place.
    m_editor->setDay(8, notes);
    // The small notes for day 9 are shown at once; the 50 ms wait gives any deferred load of day 8
    // a chance to land before the text is checked.
    m_editor->setDay(9, R"({\rtf1 Small\par})");
    QVERIFY(m_editor->isShowingNotes());
    QTest::qWait(50);
    QCOMPARE(m_editor->editor()->toPlainText(), QStringLiteral("Small"));
    QCOMPARE(m_editor->day(), std::optional<qint64>(9));
}

void TestDayNotesEditor::aWordWiderThanAnyLineBreaksAnywhere_data()
{
    QTest::addColumn<QByteArray>("notes");
    QTest::addColumn<int>("wrapMode");
    // 400 repeats of short words need no break inside a word, so they keep word-boundary wrapping.
    // The 3000-character run and the 2500-sign run cannot fit on any line, so they switch to
    // WrapAnywhere.
    QTest::newRow("words") << QByteArray("{\\rtf1 ") + QByteArray("Waited for it. ").repeated(400) + "\\par}"
                           << int(QTextOption::WrapAtWordBoundaryOrAnywhere);
    QTest::newRow("a pasted code") << QByteArray("{\\rtf1 Ref ") + QByteArray(3000, 'x') + " end\\par}"
                                   << int(QTextOption::WrapAnywhere);
    // This row has no RTF header, so setDay must also accept plain text.
    QTest::newRow("a row of signs in plain text")
        << QByteArray("Line\n") + QByteArray(2500, '=') + "\nLine" << int(QTextOption::WrapAnywhere);
}

void TestDayNotesEditor::aWordWiderThanAnyLineBreaksAnywhere()
{
    QFETCH(QByteArray, notes);
    QFETCH(int, wrapMode);
    m_editor->setDay(3, notes);
    // The wrap mode is compared as an int because the data column stores it that way.
    QCOMPARE(int(m_editor->editor()->wordWrapMode()), wrapMode);
    // The next day's ordinary notes break between words again.
    m_editor->setDay(4, R"({\rtf1 Ordinary words\par})");
    QCOMPARE(m_editor->editor()->wordWrapMode(), QTextOption::WrapAtWordBoundaryOrAnywhere);

    // A long word pasted into ordinary notes switches too.
    QGuiApplication::clipboard()->setText(QString(2500, QLatin1Char('#')));
    // Pasting goes through the same check as loading: a pasted 2500-character run switches the
    // wrap mode on the spot.
    m_editor->editor()->paste();
    QCOMPARE(m_editor->editor()->wordWrapMode(), QTextOption::WrapAnywhere);
}

QTEST_MAIN(TestDayNotesEditor)
#include "tst_day_notes_editor.moc"
