#include "journal_fixture_support.h"

#include "core/app_settings.h"
#include "core/clock.h"
#include "core/ini_file.h"
#include "rtf/rtf_codec.h"
#include "ui/day_notes_editor.h"
#include "ui/main_window.h"
#include "ui/trading_day_dialog.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTableView>
#include <QTest>
#include <QTextDocument>
#include <QTimer>

#include <memory>

using namespace tj;

// The notes editor follows the selected day and never loses what was typed.
class DayNotesBindingTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<JournalFixture> m_fixture;
    std::unique_ptr<MainWindow> m_window;

    DayNotesEditor *editor() { return m_window->findChild<DayNotesEditor *>(); }
    QString shownText() { return editor()->editor()->toPlainText(); }
    QString storedText(qint64 day)
    {
        QTextDocument document;
        loadRichText(&document,
                     m_fixture->value(QStringLiteral("SELECT Notes FROM Days WHERE IdNoDays = %1").arg(day)).toByteArray());
        return document.toPlainText();
    }
    void type(const QString &text)
    {
        editor()->editor()->moveCursor(QTextCursor::End);
        editor()->editor()->insertPlainText(text);
    }
    void start()
    {
        m_window = std::make_unique<MainWindow>(m_fixture->folder(), &m_fixture->journal());
        QVERIFY(m_window->startUp());
    }
    void writeTemplate(const QByteArray &content)
    {
        QFile file(QDir(m_fixture->folder()).filePath(QStringLiteral("daynotetemplate.rtf")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    // Answers the modal day window once it is shown.
    void answerDayWindow(bool save, bool *shown)
    {
        QTimer::singleShot(0, m_window.get(), [save, shown] {
            auto *dialog = qobject_cast<TradingDayDialog *>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            *shown = true;
            dialog->findChild<QAbstractButton *>(save ? QStringLiteral("SpeedButton1") : QStringLiteral("SpeedButton2"))
                ->click();
        });
    }

private slots:
    void init()
    {
        Clock::setToday(QDate(2025, 3, 20));
        m_fixture = std::make_unique<JournalFixture>();
    }
    void cleanup()
    {
        m_window.reset();
        m_fixture.reset();
        Clock::setToday(QDate());
    }

    void typedNotesAreStoredWhenAnotherDayIsSelected()
    {
        const qint64 first = m_fixture->addDay(QDate(2025, 3, 10));
        const qint64 second = m_fixture->addDay(QDate(2025, 3, 3));
        start();
        QCOMPARE(m_window->currentDay()->idNoDays, first);
        type(QStringLiteral("Waited for the pullback"));
        m_window->selectDay(second);
        QCOMPARE(storedText(first), QStringLiteral("Waited for the pullback"));
        QCOMPARE(shownText(), QString());
        m_window->selectDay(first);
        QCOMPARE(shownText(), QStringLiteral("Waited for the pullback"));
        QVERIFY(!editor()->isModified());
    }

    void typedNotesSurviveARebuiltList()
    {
        const qint64 day = m_fixture->addDay(QDate(2025, 3, 10));
        start();
        type(QStringLiteral("Plan: fade the open"));
        m_window->filterDaysQuery(); // the same day stays current
        QCOMPARE(storedText(day), QStringLiteral("Plan: fade the open"));
        QCOMPARE(shownText(), QStringLiteral("Plan: fade the open"));
    }

    void newDayStartsWithTheTemplate()
    {
        writeTemplate("{\\rtf1\\ansi Pre-market plan:\\par}");
        start();
        bool shown = false;
        answerDayWindow(true, &shown);
        m_window->newTradingDay();
        QVERIFY(shown);
        QCOMPARE(m_fixture->count(QStringLiteral("SELECT COUNT(*) FROM Days")), 1);
        const qint64 day = m_fixture->value(QStringLiteral("SELECT IdNoDays FROM Days")).toLongLong();
        QCOMPARE(storedText(day).trimmed(), QStringLiteral("Pre-market plan:"));
        QCOMPARE(m_window->currentDay()->idNoDays, day);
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
        QCOMPARE(m_fixture->prompter().textsOf(QStringLiteral("error")).size(), 1);
        QCOMPARE(m_fixture->count(QStringLiteral("SELECT COUNT(*) FROM Days")), 0);
    }

    void withoutTemplateSettingANewDayHasNoNotes()
    {
        QString error;
        QVERIFY(IniFile(settingsFilePath(m_fixture->folder()))
                    .writeBool(QStringLiteral("Settings"), QStringLiteral("AddTemplate"), false, &error));
        start();
        bool shown = false;
        answerDayWindow(true, &shown);
        m_window->newTradingDay();
        QVERIFY2(shown, qPrintable(m_fixture->prompter().allTexts().join(u'|')));
        QVERIFY(m_fixture->value(QStringLiteral("SELECT Notes FROM Days")).isNull());
    }
};

QTEST_MAIN(DayNotesBindingTest)
#include "tst_day_notes_binding.moc"
