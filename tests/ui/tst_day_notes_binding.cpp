/*
 * Runs the whole main window over a journal fixture and checks how the day notes editor binds to
 * the current day. Notes typed for a day are written to its Notes column when another day is
 * selected or the list is reloaded. When writing fails they are kept and shown as unsaved, and
 * they are written later. Pasted RTF and HTML keep their formatting through saving. A new trading
 * day starts with the RTF template from the fixture folder unless it is missing or switched off in
 * the settings file.
 */
#include "main_window_test_case.h"

#include "core/app_settings.h"
#include "core/clock.h"
#include "core/ini_file.h"
#include "rtf/rtf_codec.h"
#include "ui/days/trading_day_dialog.h"
#include "ui/main/main_window.h"
#include "ui/notes/day_notes_editor.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QMimeData>
#include <QTableView>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>
#include <QTimer>

#include <memory>

using namespace tj;
using namespace tj::test;

// The notes editor follows the selected day and never loses what was typed.
class DayNotesBindingTest : public MainWindowTestCase
{
    Q_OBJECT

public:
    DayNotesBindingTest() : MainWindowTestCase(QDate(2025, 3, 20)) {}

private:
    DayNotesEditor *editor() { return m_window->findChild<DayNotesEditor *>(); }
    QString shownText() { return editor()->editor()->toPlainText(); }
    // Decodes one day's stored Notes RTF into a throwaway document and returns its plain text, so
    // tests compare what was saved rather than what is shown.
    QString storedText(qint64 day)
    {
        QTextDocument document;
        loadRichText(&document,
                     m_fixture->value(QStringLiteral("SELECT Notes FROM Days WHERE IdNoDays = %1").arg(day))
                         .toByteArray());
        return document.toPlainText();
    }
    // Pastes the mime data at the end of the notes with the Paste command, then Save.
    void pasteAndSave(QMimeData *mime)
    {
        // The clipboard takes ownership of the mime data, so callers hand over a freshly allocated
        // object and never delete it.
        QApplication::clipboard()->setMimeData(mime);
        editor()->editor()->moveCursor(QTextCursor::End);
        editor()->findChild<QAction *>(QStringLiteral("EditPaste1"))->trigger();
        editor()->findChild<QAction *>(QStringLiteral("Action3"))->trigger();
    }
    void loadStored(qint64 day, QTextDocument *document)
    {
        // Reads the same column as storedText but keeps the document, and sets the notes font
        // first so that text without its own size gets the default one.
        document->setDefaultFont(notesFont());
        loadRichText(document,
                     m_fixture->value(QStringLiteral("SELECT Notes FROM Days WHERE IdNoDays = %1").arg(day))
                         .toByteArray());
    }
    static QTextCharFormat formatOf(QTextDocument &document, const QString &text)
    {
        QTextCursor cursor = document.find(text);
        // Text that is not found yields a default format, so checks on it simply fail.
        if (cursor.isNull())
            return {};
        // QTextCursor::charFormat reports the character before the cursor, so stepping one past
        // the match's start reads the first character of the found text.
        cursor.setPosition(cursor.selectionStart() + 1);
        return cursor.charFormat();
    }
    void type(const QString &text)
    {
        editor()->editor()->moveCursor(QTextCursor::End);
        editor()->editor()->insertPlainText(text);
    }
    void start() { startWindow(); }
    void writeTemplate(const QByteArray &content)
    {
        QFile file(QDir(m_fixture->folder()).filePath(QStringLiteral("daynotetemplate.rtf")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    // Answers the modal day window once it is shown.
    void answerDayWindow(bool save, bool *shown)
    {
        // A zero-delay timer fires only when an event loop runs, here the modal dialog's own loop
        // once newTradingDay opens it; if no TradingDayDialog is active then, shown stays false
        // and nothing is clicked.
        QTimer::singleShot(0, m_window.get(), [save, shown] {
            auto *dialog = qobject_cast<TradingDayDialog *>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            *shown = true;
            // SpeedButton1 is clicked when save is true and SpeedButton2 otherwise.
            dialog
                ->findChild<QAbstractButton *>(save ? QStringLiteral("SpeedButton1")
                                                    : QStringLiteral("SpeedButton2"))
                ->click();
        });
    }

private slots:

    void typedNotesAreStoredWhenAnotherDayIsSelected()
    {
        const qint64 first = m_fixture->addDay(QDate(2025, 3, 10));
        const qint64 second = m_fixture->addDay(QDate(2025, 3, 3));
        start();
        // The newer of the two days is listed first and so is current when the window starts.
        QCOMPARE(hub()->currentDay()->idNoDays, first);
        type(QStringLiteral("Waited for the pullback"));
        // Leaving the day writes what was typed, and the editor then shows the second day's notes,
        // which are empty.
        hub()->selectDay(second);
        QCOMPARE(storedText(first), QStringLiteral("Waited for the pullback"));
        QCOMPARE(shownText(), QString());
        hub()->selectDay(first);
        QCOMPARE(shownText(), QStringLiteral("Waited for the pullback"));
        QVERIFY(!editor()->isModified());
    }

    // A store that fails (a locked or full disk) keeps what was typed: the trader is told, the day
    // shows it again as unsaved, and it reaches the journal once writing works again.
    void notesThatCannotBeStoredAreKeptAndStoredLater()
    {
        const qint64 first = m_fixture->addDay(QDate(2025, 3, 10));
        const qint64 second = m_fixture->addDay(QDate(2025, 3, 3));
        start();
        // The trigger makes every update of Notes abort with the given message, while the rest of
        // the table can still be written.
        m_fixture->exec(QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE OF Notes ON Days"
                                       " BEGIN SELECT RAISE(ABORT, 'database is locked'); END"));
        type(QStringLiteral("Waited for the pullback"));
        hub()->selectDay(second);
        // Exactly one warning is shown, and it carries the database's own message.
        const QStringList warnings = m_fixture->prompter().textsOf(QStringLiteral("warning"));
        QCOMPARE(warnings.size(), 1);
        QVERIFY2(warnings.first().contains(QStringLiteral("database is locked")),
                 qPrintable(warnings.first()));
        QCOMPARE(storedText(first), QString());

        hub()->selectDay(first);
        QCOMPARE(shownText(), QStringLiteral("Waited for the pullback"));
        // Back on the first day, the kept text is shown again and is still marked as modified.
        QVERIFY(editor()->isModified());

        m_fixture->exec(QStringLiteral("DROP TRIGGER refuse"));
        // With the trigger gone, leaving the day again writes the kept text.
        hub()->selectDay(second);
        QCOMPARE(storedText(first), QStringLiteral("Waited for the pullback"));
    }

    void keptNotesAreStoredAgainWithoutTheTrader()
    {
        const qint64 first = m_fixture->addDay(QDate(2025, 3, 10));
        const qint64 second = m_fixture->addDay(QDate(2025, 3, 3));
        start();
        m_fixture->exec(QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE OF Notes ON Days"
                                       " BEGIN SELECT RAISE(ABORT, 'disk I/O error'); END"));
        type(QStringLiteral("Plan: fade the open"));
        hub()->selectDay(second);
        m_fixture->exec(QStringLiteral("DROP TRIGGER refuse"));
        // Nothing is selected after the trigger is dropped, so the text has to be written again
        // without any step from the test; QTRY polls storedText for up to 15 seconds.
        QTRY_COMPARE_WITH_TIMEOUT(storedText(first), QStringLiteral("Plan: fade the open"), 15000);
    }

    void typedNotesSurviveARebuiltList()
    {
        const qint64 day = m_fixture->addDay(QDate(2025, 3, 10));
        start();
        type(QStringLiteral("Plan: fade the open"));
        hub()->reload(); // the same day stays current
        QCOMPARE(storedText(day), QStringLiteral("Plan: fade the open"));
        QCOMPARE(shownText(), QStringLiteral("Plan: fade the open"));
    }

    void pastedRtfArrivesFormatted_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("html");
        QTest::addColumn<bool>("bold");
        const QString none;
        // The same RTF is offered under three mime types, and each should paste with fade in bold.
        // In the last row HTML is offered alongside it and wins, so fade comes out italic and not
        // bold.
        QTest::newRow("text/rtf") << QStringLiteral("text/rtf") << none << true;
        QTest::newRow("application/rtf") << QStringLiteral("application/rtf") << none << true;
        QTest::newRow("text/richtext") << QStringLiteral("text/richtext") << none << true;
        QTest::newRow("html beside it wins")
            << QStringLiteral("text/rtf") << QStringLiteral("<p>Plan <i>fade</i></p>") << false;
    }
    void pastedRtfArrivesFormatted()
    {
        QFETCH(QString, type);
        QFETCH(QString, html);
        QFETCH(bool, bold);
        const qint64 day = m_fixture->addDay(QDate(2025, 3, 10));
        start();
        auto *mime = new QMimeData;
        mime->setData(type, R"({\rtf1\ansi{\fonttbl{\f0 Arial;}}\f0\fs20 Plan {\b fade}\par})");
        // Plain text is offered too, so a paste that fell back to it would pass the text check but
        // fail the format checks.
        mime->setText(QStringLiteral("Plan fade"));
        if (!html.isEmpty())
            mime->setHtml(html);
        pasteAndSave(mime);
        QTextDocument stored;
        loadStored(day, &stored);
        QCOMPARE(stored.toPlainText().trimmed(), QStringLiteral("Plan fade"));
        // When bold is true, fade must be bold and not italic; when it is false, fade must be
        // italic and not bold.
        QCOMPARE(formatOf(stored, QStringLiteral("fade")).fontWeight() == QFont::Bold, bold);
        QCOMPARE(formatOf(stored, QStringLiteral("fade")).fontItalic(), !bold);
    }

    void pastedHeadingAndTableSurviveSaving()
    {
        const qint64 day = m_fixture->addDay(QDate(2025, 3, 10));
        start();
        auto *mime = new QMimeData;
        mime->setHtml(QStringLiteral("<h1>Review</h1><p>body</p>"
                                     "<table border=1><tr><td>ES</td><td>4510</td></tr><tr><td>NQ</td><td>"
                                     "<b>18020</b></td></tr></table>"));
        pasteAndSave(mime);
        QTextDocument stored;
        loadStored(day, &stored);
        const double heading = formatOf(stored, QStringLiteral("Review")).font().pointSizeF();
        const double body = formatOf(stored, QStringLiteral("body")).font().pointSizeF();
        // The heading must come out at least 1.4 times the body size, for example 14 points
        // against 10; the failure message prints both sizes.
        QVERIFY2(heading >= body * 1.4, qPrintable(QStringLiteral("%1 against %2").arg(heading).arg(body)));
        // Finding NQ gives a cursor inside the table, from which the table and its cell at row 1,
        // column 1 are read.
        QTextTable *table = QTextCursor(stored.find(QStringLiteral("NQ"))).currentTable();
        QVERIFY(table);
        QCOMPARE(table->rows(), 2);
        QCOMPARE(table->columns(), 2);
        QCOMPARE(QTextCursor(table->cellAt(1, 1).firstCursorPosition()).block().text(),
                 QStringLiteral("18020"));
        QCOMPARE(formatOf(stored, QStringLiteral("18020")).fontWeight(), int(QFont::Bold));
    }

    void newDayStartsWithTheTemplate()
    {
        writeTemplate("{\\rtf1\\ansi Pre-market plan:\\par}");
        start();
        bool shown = false;
        // The answer is queued before newTradingDay, because that call blocks while the dialog is
        // modal.
        answerDayWindow(true, &shown);
        m_window->newTradingDay();
        QVERIFY(shown);
        // Saving adds a single Days row whose notes hold the template text, and that day becomes
        // current and is shown.
        QCOMPARE(m_fixture->count(QStringLiteral("SELECT COUNT(*) FROM Days")), 1);
        const qint64 day = m_fixture->value(QStringLiteral("SELECT IdNoDays FROM Days")).toLongLong();
        QCOMPARE(storedText(day).trimmed(), QStringLiteral("Pre-market plan:"));
        QCOMPARE(hub()->currentDay()->idNoDays, day);
        QCOMPARE(shownText().trimmed(), QStringLiteral("Pre-market plan:"));
    }

    void cancelledNewDayLeavesNothing()
    {
        writeTemplate("{\\rtf1\\ansi Pre-market plan:\\par}");
        start();
        bool shown = false;
        answerDayWindow(false, &shown);
        m_window->newTradingDay();
        QVERIFY(shown);
        // Cancelling after the dialog was shown must leave the Days table empty.
        QCOMPARE(m_fixture->count(QStringLiteral("SELECT COUNT(*) FROM Days")), 0);
    }

    void missingTemplateStopsTheNewDay()
    {
        start();
        bool shown = false;
        answerDayWindow(true, &shown);
        m_window->newTradingDay();
        QCoreApplication::processEvents(); // the answer finds no window to answer
        QVERIFY(!shown);
        // Without a template file, newTradingDay reports one error and stores no day.
        QCOMPARE(m_fixture->prompter().textsOf(QStringLiteral("error")).size(), 1);
        QCOMPARE(m_fixture->count(QStringLiteral("SELECT COUNT(*) FROM Days")), 0);
    }

    void withoutTemplateSettingANewDayHasNoNotes()
    {
        QString error;
        // AddTemplate is switched off in the settings file before the window starts, so a new day
        // goes ahead without any template file.
        QVERIFY(IniFile(settingsFilePath(m_fixture->folder()))
                    .writeBool(QStringLiteral("Settings"), QStringLiteral("AddTemplate"), false, &error));
        start();
        bool shown = false;
        answerDayWindow(true, &shown);
        m_window->newTradingDay();
        // On failure, the message lists every prompt text joined by |.
        QVERIFY2(shown, qPrintable(m_fixture->prompter().allTexts().join(u'|')));
        // The saved day's Notes column stays NULL.
        QVERIFY(m_fixture->value(QStringLiteral("SELECT Notes FROM Days")).isNull());
    }
};

QTEST_MAIN(DayNotesBindingTest)
#include "tst_day_notes_binding.moc"
