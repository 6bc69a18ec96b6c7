/*
 * Starts the main window against journal folders prepared on disk and checks what startUp does
 * with them: bringing an older schema up to date, retrying a failed restructure, stopping on a bad
 * setting or on a file that is no journal, reporting a damaged database, and storing the window
 * and splitter state on close. init empties the shared temporary folder, installs the scripted
 * prompter, fixes today's date and sets a US English locale before each slot; cleanup removes the
 * prompter and clears the date. Each slot builds its own JournalDatabase and MainWindow, then
 * reads back the startup and settings INI files or queries the database.
 */
#include "gui_actions.h"
#include "journal_fixture.h"

#include "core/app_settings.h"
#include "core/clock.h"
#include "core/ini_file.h"
#include "rtf/rtf_codec.h"
#include "store/journal_database.h"
#include "ui/main/app_paths.h"
#include "ui/main/main_window.h"
#include "ui/widgets/prompter.h"

#include <QDir>
#include <QFileInfo>
#include <QMouseEvent>
#include <QSplitter>
#include <QSqlQuery>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>

using namespace tj;
using namespace tj::test;

// m_dir is created once for the whole test object and emptied in init, so every slot uses the same
// path but starts from an empty folder.
class StartupTest : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    ScriptedPrompter m_prompter;

    // Path of the journal database file inside the test folder.
    QString databasePath() const { return journalFilePath(m_dir.path()); }

    // A journal from before accounts existed: no Days.IdNoAccount, no Accounts.isActive.
    void writeOlderJournal()
    {
        // A separate named connection keeps this raw SQLite access apart from the connection the
        // journal opens later.
        QSqlDatabase raw = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("older"));
        raw.setDatabaseName(databasePath());
        QVERIFY(raw.open());
        QSqlQuery q(raw);
        // Days gets one row with no account column, so startUp has an existing day to move to
        // account 0.
        for (const char *sql :
             {"CREATE TABLE Days (IdNoDays INTEGER PRIMARY KEY, DayNo INTEGER, MonthNo INTEGER, YearNo "
              "INTEGER,"
              " Date DATE, Tags VARCHAR(100), Description VARCHAR(100), Notes BLOB, SumTrades DOUBLE)",
              "CREATE TABLE Trades (IdNoTrade INTEGER PRIMARY KEY, IdNoDays INTEGER, ContScalp INTEGER,"
              " ContRunner INTEGER, TicksScalp INTEGER, TicksRunner INTEGER, SumFees DOUBLE, SumTotal DOUBLE,"
              " LongOrShort BOOLEAN, Description VARCHAR(50), TradeNote BLOB, PriceEntry DOUBLE,"
              " PriceTargetScalp DOUBLE, Market VARCHAR(20), TradeSetup VARCHAR(30))",
              "CREATE TABLE DayCharts (IdNoDayChart INTEGER PRIMARY KEY, IdNoDays INTEGER, Description"
              " VARCHAR(50), DayChart BLOB)",
              "CREATE TABLE Markets (IdNoMarket INTEGER PRIMARY KEY, MarketName VARCHAR(30), TickValue "
              "DOUBLE,"
              " TickSize DOUBLE, TickId VARCHAR(10), Cost DOUBLE)",
              "CREATE TABLE Setups (SetupName VARCHAR(25), Description VARCHAR(100))",
              "CREATE TABLE Accounts (IdNoAccount INTEGER PRIMARY KEY, Description VARCHAR(50))",
              "INSERT INTO Accounts (IdNoAccount, Description) VALUES (0, 'Main')",
              "INSERT INTO Days (Date, DayNo, MonthNo, YearNo, SumTrades) VALUES ('2025-03-05', 5, 3, 2025, "
              "12.5)"})
            QVERIFY2(q.exec(QString::fromLatin1(sql)), sql);
        // The query and the connection handle are dropped before removeDatabase, since Qt warns
        // about removing a connection that is still in use.
        raw.close();
        q = QSqlQuery();
        raw = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("older"));
    }

private slots:
    void init()
    {
        QVERIFY(m_dir.isValid());
        // Removing and recreating the folder clears whatever the previous slot left while keeping
        // the QTemporaryDir path in use.
        QDir(m_dir.path()).removeRecursively();
        QDir().mkpath(m_dir.path());
        // Prompts from earlier slots are cleared, so textsOf and allTexts only see this slot's.
        m_prompter.prompts.clear();
        Prompter::setInstance(&m_prompter);
        // A fixed today makes the results independent of the day the tests run.
        Clock::setToday(QDate(2025, 3, 20));
        // US English fixes the decimal point used when the stored ratios are read back with
        // QLocale().
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    }
    void cleanup()
    {
        Prompter::setInstance(nullptr);
        Clock::setToday(QDate());
    }

    // A journal without the account columns starts without any prompt, gains the columns and its
    // indexes, and has both restructures recorded in the startup file.
    void olderJournalIsBroughtUpToDate()
    {
        writeOlderJournal();
        {
            // The inner scope destroys window and journal before the startup file is read.
            JournalDatabase journal(databasePath());
            MainWindow window(m_dir.path(), &journal);
            QVERIFY(window.startUp());
            QVERIFY2(m_prompter.prompts.isEmpty(), qPrintable(m_prompter.allTexts().join(u'|')));
            // The old day belongs to account 0, which exists and is now active: it is listed.
            QCOMPARE(window.findChild<QTableView *>(QStringLiteral("DBGrid1"))->model()->rowCount(), 1);
            QSqlQuery q(journal.connection());
            QVERIFY(q.exec(QStringLiteral("SELECT IdNoAccount FROM Days")) && q.next());
            QCOMPARE(q.value(0).toInt(), 0);
            QVERIFY(q.exec(QStringLiteral("SELECT isActive FROM Accounts")) && q.next());
            QCOMPARE(q.value(0).toInt(), 1);
            QVERIFY(
                q.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'index' ORDER BY name")));
            QStringList indexes;
            while (q.next())
                indexes << q.value(0).toString();
            QCOMPARE(
                indexes,
                (QStringList{QStringLiteral("idx_daycharts_idnodays"), QStringLiteral("idx_days_idnoaccount"),
                             QStringLiteral("idx_days_monthno_yearno"), QStringLiteral("idx_trades_idnodays"),
                             QStringLiteral("idx_trades_tradesetup")}));
        }
        // Both sections hold Restructure=False once the upgrade has run.
        IniFile startup(startupFilePath(m_dir.path()));
        QCOMPARE(startup.readString(QStringLiteral("DAYS"), QStringLiteral("Restructure"), {}),
                 QStringLiteral("False"));
        QCOMPARE(startup.readString(QStringLiteral("ACCOUNTS"), QStringLiteral("Restructure"), {}),
                 QStringLiteral("False"));
    }

    void failedRestructureIsTriedAgainAtTheNextStart()
    {
        // A Days table that cannot be altered: it is a view.
        QString error;
        // A normal journal is created first and then broken.
        QVERIFY(JournalDatabase::createJournal(m_dir.path(), &error));
        {
            JournalDatabase journal(databasePath());
            QVERIFY(journal.open(&error));
            QSqlQuery q(journal.connection());
            // Renaming the table and putting a view under its name leaves startUp with a Days it
            // cannot alter.
            QVERIFY(q.exec(QStringLiteral("ALTER TABLE Days RENAME TO DaysData")));
            QVERIFY(q.exec(QStringLiteral("CREATE VIEW Days AS SELECT IdNoDays, Date FROM DaysData")));
        }
        JournalDatabase journal(databasePath());
        MainWindow window(m_dir.path(), &journal);
        // startUp fails with a single error prompt.
        QVERIFY(!window.startUp());
        QCOMPARE(m_prompter.textsOf(QStringLiteral("error")).size(), 1);
        IniFile startup(startupFilePath(m_dir.path()));
        // The default absent comes back, so no Restructure key was written for DAYS and the
        // upgrade is not marked as done.
        QCOMPARE(startup.readString(QStringLiteral("DAYS"), QStringLiteral("Restructure"),
                                    QStringLiteral("absent")),
                 QStringLiteral("absent"));
    }

    void badBooleanStopsStartUpWithItsMessage()
    {
        QString error;
        QVERIFY(JournalDatabase::createJournal(m_dir.path(), &error));
        IniFile settings(settingsFilePath(m_dir.path()));
        // ColorDay=yes cannot be read as a boolean, so loading the settings fails.
        QVERIFY(settings.writeString(QStringLiteral("Settings"), QStringLiteral("ColorDay"),
                                     QStringLiteral("yes"), &error));
        JournalDatabase journal(databasePath());
        {
            QVERIFY(journal.open(&error));
            // One day is added so that an empty list afterwards shows the listing step was
            // skipped, not that there was nothing to list.
            QSqlQuery(journal.connection())
                .exec(QStringLiteral("INSERT INTO Days (Date, DayNo, MonthNo, YearNo, IdNoAccount)"
                                     " VALUES ('2025-03-05', 5, 3, 2025, 0)"));
            // Closed again so that startUp opens the journal itself.
            journal.close();
        }
        MainWindow window(m_dir.path(), &journal);
        QVERIFY(!window.startUp());
        QCOMPARE(m_prompter.textsOf(QStringLiteral("error")),
                 QStringList{QStringLiteral("'yes' is not a valid boolean value")});
        // The remaining steps were skipped: nothing is listed, but the window exists.
        QCOMPARE(window.findChild<QTableView *>(QStringLiteral("DBGrid1"))->model()->rowCount(), 0);
    }

    void fileThatIsNoJournalIsNamedAndLeftAlone()
    {
        // A zero-byte file sits at the journal's path.
        QFile empty(databasePath());
        QVERIFY(empty.open(QIODevice::WriteOnly));
        empty.close();
        JournalDatabase journal(databasePath());
        MainWindow window(m_dir.path(), &journal);
        QVERIFY(!window.startUp());
        // The only prompt names the file by its native path.
        QCOMPARE(m_prompter.allTexts(),
                 QStringList(QStringLiteral("The file %1 is not a Tolvane Journal database.")
                                 .arg(QDir::toNativeSeparators(databasePath()))));
        // Still zero bytes: startUp wrote nothing into it.
        QCOMPARE(QFileInfo(databasePath()).size(), 0);
        // No other file, such as a settings or startup file, appeared in the folder.
        QCOMPARE(QDir(m_dir.path()).entryList(QDir::Files), QStringList(kJournalFileName));
        QCOMPARE(window.findChild<QTableView *>(QStringLiteral("DBGrid1"))->model()->rowCount(), 0);
    }

    void damagedDatabaseIsReportedOnceAndStartUpGoesOn()
    {
        QString error;
        QVERIFY(JournalDatabase::createJournal(m_dir.path(), &error));
        {
            JournalDatabase journal(databasePath());
            QVERIFY(journal.open(&error));
            QSqlQuery q(journal.connection());
            q.exec(QStringLiteral("BEGIN"));
            // 3000 rows of 40 characters inside one transaction grow the file, so its middle holds
            // table data far from the header at the start.
            for (int i = 0; i < 3000; ++i)
                q.exec(QStringLiteral("INSERT INTO Trades (IdNoDays, Description) VALUES (1, '%1')")
                           .arg(QString(40, u'x')));
            q.exec(QStringLiteral("COMMIT"));
        }
        QFile file(databasePath());
        QVERIFY(file.open(QIODevice::ReadWrite));
        // Overwriting 4096 bytes halfway through damages data pages while the file still opens as
        // SQLite.
        file.seek(file.size() / 2);
        file.write(QByteArray(4096, '\x33'));
        file.close();

        JournalDatabase journal(databasePath());
        MainWindow window(m_dir.path(), &journal);
        // Its result is not checked; only the integrity report matters here.
        window.startUp();
        // The check runs in the background once the window shows, never before.
        QVERIFY(m_prompter.textsOf(QStringLiteral("information")).isEmpty());
        window.show();
        // QTRY_COMPARE polls until the background check has posted its message or the timeout
        // passes.
        QTRY_COMPARE(m_prompter.textsOf(QStringLiteral("information")),
                     QStringList{QStringLiteral("Database integrity check failed!")});
        // A further wait gives a second report time to appear; the count must stay at one.
        QTest::qWait(50);
        QCOMPARE(m_prompter.textsOf(QStringLiteral("information")).size(), 1);
        // The title stays the plain application name.
        QCOMPARE(window.windowTitle(), QStringLiteral("Tolvane Journal"));
    }

    void freshJournalComesWithAStarterTemplate()
    {
        QString error;
        // createJournalWithTemplate writes both the starter template and the database file.
        QVERIFY2(createJournalWithTemplate(m_dir.path(), &error), qPrintable(error));
        QByteArray notes;
        QVERIFY2(loadTemplateNotes(QDir(m_dir.path()).filePath(QStringLiteral("daynotetemplate.rtf")), &notes,
                                   &error),
                 qPrintable(error));
        // The loaded notes must be RTF before they are turned into a document.
        QVERIFY(rtf::isRtf(notes));
        QTextDocument document;
        loadRichText(&document, notes);
        QVERIFY(document.toPlainText().startsWith(QStringLiteral("Pre-market plan")));
        QVERIFY(QFileInfo::exists(databasePath()));
    }

    void closingStoresTheWindowState()
    {
        QString error;
        QVERIFY(JournalDatabase::createJournal(m_dir.path(), &error));
        JournalDatabase journal(databasePath());
        double shownRatio = 0;
        {
            MainWindow window(m_dir.path(), &journal);
            QVERIFY(window.startUp());
            window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&window));
            // The default share of the day list, unless the calendar needs more for a six-row month.
            shownRatio = double(window.findChild<QWidget *>(QStringLiteral("DBGrid1"))->height()) /
                         window.findChild<QWidget *>(QStringLiteral("Panel6"))->height();
            QVERIFY2(shownRatio < 0.6 + 0.02, qPrintable(QString::number(shownRatio)));
            // Closing writes Maximized and CalendarSplitterRatio to the settings file.
            window.close();
        }
        IniFile settings(settingsFilePath(m_dir.path()));
        QCOMPARE(settings.readString(QStringLiteral("Settings"), QStringLiteral("Maximized"), {}),
                 QStringLiteral("0"));
        // parseRatioText gives no value for a missing or unreadable ratio.
        const auto ratio = parseRatioText(
            settings.readString(QStringLiteral("Settings"), QStringLiteral("CalendarSplitterRatio"), {}));
        QVERIFY(ratio.has_value());
        // The trader's ratio is kept, also when the calendar took more room this time.
        QVERIFY2(qAbs(*ratio - 0.6) < 0.02, qPrintable(QString::number(*ratio)));
    }

    // The day list's share of its panel holds from start to start, maximised or not, until the
    // trader moves the splitter.
    void splitterRatioHoldsAcrossStarts_data()
    {
        QTest::addColumn<QString>("maximized");
        QTest::addColumn<QString>("ratio");
        QTest::addColumn<int>("moveBy"); // pixels the trader drags the splitter down in the first run
        // A share of 0.8 may be more than the calendar's minimum height allows, to check that the
        // stored ratio still survives unchanged.
        QTest::newRow("maximised") << "1"
                                   << "0.45" << 0;
        QTest::newRow("maximised, long list") << "1"
                                              << "0.8" << 0;
        QTest::newRow("normal") << "0"
                                << "0.45" << 0;
        QTest::newRow("maximised, moved") << "1"
                                          << "0.45" << 40;
    }
    void splitterRatioHoldsAcrossStarts()
    {
        QFETCH(QString, maximized);
        QFETCH(QString, ratio);
        QFETCH(int, moveBy);
        QString error;
        QVERIFY(JournalDatabase::createJournal(m_dir.path(), &error));
        IniFile settings(settingsFilePath(m_dir.path()));
        QVERIFY(
            settings.writeString(QStringLiteral("Settings"), QStringLiteral("Maximized"), maximized, &error));
        QVERIFY(settings.writeString(QStringLiteral("Settings"), QStringLiteral("CalendarSplitterRatio"),
                                     ratio, &error));
        JournalDatabase journal(databasePath());
        QStringList written;
        // Three starts in a row on the same journal; each one writes the ratio again on close.
        for (int run = 0; run < 3; ++run) {
            MainWindow window(m_dir.path(), &journal);
            QVERIFY(window.startUp());
            window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&window));
            // The stored Maximized flag is restored on start.
            QCOMPARE(window.isMaximized(), maximized == QLatin1String("1"));
            // Lets pending layout events settle before heights are measured.
            QCoreApplication::processEvents();
            auto *list = window.findChild<QTableView *>(QStringLiteral("DBGrid1"));
            auto *panel = window.findChild<QWidget *>(QStringLiteral("Panel6"));
            auto *splitter = window.findChild<QSplitter *>(QStringLiteral("Splitter1"));
            // Applied against the panel at the window's final size.
            const double stored = QLocale().toDouble(
                settings.readString(QStringLiteral("Settings"), QStringLiteral("CalendarSplitterRatio"), {}));
            // The calendar keeps room for a six-row month: a longer list gives way.
            const int calendarMinimum =
                window.findChild<QWidget *>(QStringLiteral("pnlCalendar"))->minimumHeight();
            // The list gets the stored share of the panel, capped by what the splitter leaves
            // after its handle and the calendar's minimum; with 0.8, a 900-pixel panel and
            // splitter, a 6-pixel handle and a 300-pixel minimum, min(720, 594) gives 594.
            const double expected =
                std::min(stored * panel->height(),
                         double(splitter->height() - splitter->handleWidth() - calendarMinimum));
            // One pixel of slack allows for rounding.
            QVERIFY2(qAbs(list->height() - expected) <= 1.0,
                     qPrintable(QStringLiteral("%1 of %2").arg(list->height()).arg(panel->height())));
            if (run == 0 && moveBy != 0)
                dragSplitter(splitter, moveBy);
            // Measured before close, so the share after a drag can be compared with what close
            // writes.
            const double shown = double(list->height()) / panel->height();
            window.close();
            written << settings.readString(QStringLiteral("Settings"),
                                           QStringLiteral("CalendarSplitterRatio"), {});
            if (run == 0 && moveBy != 0) {
                // After a drag the written ratio is exactly the shown share, and it differs from
                // the starting one.
                QCOMPARE(QLocale().toDouble(written.last()), shown);
                QVERIFY(written.last() != ratio);
            }
            QCOMPARE(settings.readString(QStringLiteral("Settings"), QStringLiteral("Maximized"), {}),
                     maximized);
        }
        // Without a drag all three runs write back the original text unchanged, even when the list
        // gave way to the calendar; after a drag every run keeps the first run's new value.
        QCOMPARE(written, QStringList(3, moveBy != 0 ? written.first() : ratio));
    }

private:
    // Drags the splitter's handle with the mouse, as the trader does.
    static void dragSplitter(QSplitter *splitter, int by)
    {
        // handle(1) is the first visible handle, because QSplitter keeps handle(0) hidden.
        QSplitterHandle *handle = splitter->handle(1);
        const QPoint start = handle->rect().center();
        const auto send = [handle](QEvent::Type type, const QPoint &at, Qt::MouseButtons buttons) {
            // Each event also carries the global position mapped from the handle, as a real mouse
            // event does.
            QMouseEvent event(type, at, handle->mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
            QCoreApplication::sendEvent(handle, &event);
        };
        send(QEvent::MouseButtonPress, start, Qt::LeftButton);
        send(QEvent::MouseMove, start + QPoint(0, by), Qt::LeftButton);
        // On release the buttons state is NoButton, since the left button has just been let go.
        send(QEvent::MouseButtonRelease, start + QPoint(0, by), Qt::NoButton);
    }
};

// A full-HD screen: the window opens at its designed size, so the stored ratio is not bent by
// the calendar's minimum height.
int main(int argc, char *argv[])
{
    StartupTest test;
    return execOnScreens(&test, argc, argv, {QSize(1920, 1080)});
}
#include "tst_startup.moc"
