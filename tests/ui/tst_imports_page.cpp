/*
 * Qt Test cases for the import history and watched-folder parts of the settings, run on the
 * MainWindowTestCase fixture under the date 30 Jan 2025. Most tests file the Tradovate fixture
 * export through runImport, open an ImportsPage on the fixture's database, press its buttons by
 * object name, and then check the texts the ScriptedPrompter recorded, the page's tables and the
 * database rows. Prompter answers are queued before the click that asks for them, and the page
 * takes them in turn. The last test starts the whole window over a hand-made WatchedFolders table
 * and drops files into the watched folder.
 */
#include "gui_actions.h"
#include "main_window_test_case.h"

#include "importers/folder_import_service.h"
#include "importers/import_formats.h"
#include "importers/import_session.h"
#include "ui/main/day_list_model.h"
#include "ui/main/import_notice_bar.h"
#include "ui/settings/imports_page.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

#include <memory>

using namespace tj;
using namespace tj::test;
using namespace std::chrono_literals;

class ImportsPageTest : public MainWindowTestCase
{
    Q_OBJECT

public:
    // The date the fixture runs under; the undo test edits a trade of this same day, 30 Jan.
    ImportsPageTest() : MainWindowTestCase(QDate(2025, 1, 30)) {}

private:
    // Built anew by openPage in each test that needs it and dropped in cleanup.
    std::unique_ptr<ImportsPage> m_page;

    void openPage()
    {
        // The page works on the fixture's own database, so rows written by importFixture or exec
        // before this call are what reload lists.
        m_page = std::make_unique<ImportsPage>(m_fixture->database());
        m_page->show();
        m_page->reload();
    }
    // Finds a child of the page by object name through the base class's child helper.
    template <typename T> T *onPage(const QString &name) { return child<T>(m_page.get(), name); }
    void clickOnPage(const QString &name) { onPage<QPushButton>(name)->click(); }
    QString cell(const QString &table, int row, int column)
    {
        // Text of one cell, with 0-based row and column; as the checks below read them, import
        // column 1 is the file, 2 the format, 5 the trade count and 9 the status.
        return onPage<QTableWidget>(table)->item(row, column)->text();
    }
    // Files the Tradovate fixture straight through runImport rather than through the page, so an
    // import already exists when the page opens. Account "0" is the one the watch test shows as
    // All, and the result carries the import id that the prompts quote.
    ImportResult importFixture()
    {
        ImportRequest request;
        request.format = findImportFormat(QStringLiteral("tradovate"));
        request.file = QStringLiteral(TJ_FIXTURES "/import/tradovate.csv");
        request.selectedAccounts = {QStringLiteral("0")};
        SilentReporter reporter(true);
        return runImport(m_fixture->database(), request, reporter);
    }

private slots:
    // Drops the page before the base class cleans up, so no page survives into the next test.
    void cleanup()
    {
        m_page.reset();
        MainWindowTestCase::cleanup();
    }

    // Six trades are filed over 3 days. The one edited trade is kept by answering No, so the undo
    // removes the other 5 trades and 2 of the days, keeping 30 Jan, whose total is then the kept
    // trade's 100.
    void listsAndUndoesAnImport()
    {
        const ImportResult imported = importFixture();
        QCOMPARE(imported.counts.tradesFiled, 6);
        // The trader gives one trade of 30 Jan a setup: that trade and its day stay when asked so.
        m_fixture->exec("UPDATE Trades SET TradeSetup = 'Breakout' WHERE Market = 'CL' AND SumTotal = 100");
        openPage();
        QCOMPARE(onPage<QTableWidget>("twImports")->rowCount(), 1);
        QCOMPARE(cell("twImports", 0, 1), QStringLiteral("tradovate.csv"));
        QCOMPARE(cell("twImports", 0, 2), QStringLiteral("Tradovate Performance report"));
        QCOMPARE(cell("twImports", 0, 5), QStringLiteral("6"));
        QCOMPARE(cell("twImports", 0, 9), QStringLiteral("Completed"));
        QVERIFY(onPage<QPushButton>("btnUndoImport")->isEnabled());

        QSignalSpy changed(m_page.get(), &ImportsPage::journalChanged);
        ScriptedPrompter &prompter = m_fixture->prompter();
        // choices feeds the Yes/No/Cancel question about edited trades and answers feeds the final
        // yes/no confirmation, which come in that order.
        prompter.choices = {YesNoCancel::No}; // keep the edited trade
        prompter.answers = {true};
        clickOnPage("btnUndoImport");
        QCOMPARE(prompter.textsOf("yesnocancel"),
                 QStringList{QStringLiteral("1 trade of import %1 was edited since it ran:\n"
                                            "  30 Jan 2025 CL long 1, result 100.00\n\n"
                                            "Remove them too? Yes removes them, No keeps them.")
                                 .arg(imported.importId)});
        QVERIFY2(prompter.textsOf("yesno").value(0).contains(
                     QStringLiteral("It removes 5 trades and 2 days it created.\n1 day it created is kept")),
                 qPrintable(prompter.textsOf("yesno").value(0)));
        QCOMPARE(
            prompter.textsOf("information"),
            QStringList{
                QStringLiteral("Import %1 undone: 5 trades and 2 days removed.").arg(imported.importId)});
        // One journalChanged for the whole undo, so listeners read the journal again only once.
        QCOMPARE(changed.count(), 1);
        QCOMPARE(m_fixture->rows(
                     "SELECT d.Date, t.TradeSetup FROM Trades t JOIN Days d ON d.IdNoDays = t.IdNoDays"),
                 QStringList{"2025-01-30|Breakout"});
        QCOMPARE(m_fixture->rows("SELECT Date, SumTrades FROM Days"), QStringList{"2025-01-30|100"});
        // The row stays listed with an undone status and the undo button turns off, so the same
        // import cannot be undone twice.
        QVERIFY(cell("twImports", 0, 9).startsWith(QStringLiteral("Completed, undone ")));
        QVERIFY(!onPage<QPushButton>("btnUndoImport")->isEnabled());
    }

    // With no edited trade only the confirmation is asked; refusing it leaves all 6 trades and the
    // plain Completed status.
    void noUndoWithoutTheTradersYes()
    {
        importFixture();
        openPage();
        m_fixture->prompter().answers = {false};
        clickOnPage("btnUndoImport");
        QCOMPARE(m_fixture->prompter().textsOf("yesno").size(), 1);
        QCOMPARE(m_fixture->count("SELECT COUNT(*) FROM Trades"), 6);
        QCOMPARE(cell("twImports", 0, 9), QStringLiteral("Completed"));
    }

    // A folder that does not exist is warned about, a chosen folder with format and account is
    // stored, and the same folder written with a trailing slash is warned about as watched
    // already; stopping then removes the watch from both the table and the database.
    void watchesAndStopsWatchingAFolder()
    {
        openPage();
        QSignalSpy changed(m_page.get(), &ImportsPage::watchedFoldersChanged);
        ScriptedPrompter &prompter = m_fixture->prompter();
        const QString missing = QDir(m_fixture->folder()).filePath("nowhere");
        onPage<QLineEdit>("edWatchFolder")->setText(missing);
        clickOnPage("btnWatchFolder");
        QCOMPARE(
            prompter.textsOf("warning"),
            QStringList{QStringLiteral("There is no folder %1.").arg(QDir::toNativeSeparators(missing))});

        const QString exports = QDir(m_fixture->folder()).filePath("exports");
        QVERIFY(QDir().mkpath(exports));
        // The browse button takes its folder from the prompter's queued texts, and the line edit
        // shows it with native separators.
        prompter.texts.append(exports);
        clickOnPage("btnBrowseWatchFolder");
        QCOMPARE(onPage<QLineEdit>("edWatchFolder")->text(), QDir::toNativeSeparators(exports));
        auto *format = onPage<QComboBox>("cbWatchFormat");
        format->setCurrentIndex(format->findData(QStringLiteral("tradovate")));
        auto *account = onPage<QComboBox>("cbWatchAccount");
        QCOMPARE(account->itemText(1), QStringLiteral("All"));
        // Item 1 of the account box is All, which is stored as account 0.
        account->setCurrentIndex(1);
        clickOnPage("btnWatchFolder");
        QCOMPARE(changed.count(), 1);
        QCOMPARE(m_fixture->rows("SELECT Folder, Format, IdNoAccount FROM WatchedFolders"),
                 QStringList{exports + "|tradovate|0"});
        QCOMPARE(cell("twWatchedFolders", 0, 1), QStringLiteral("Tradovate Performance report"));
        QCOMPARE(cell("twWatchedFolders", 0, 2), QStringLiteral("All"));

        // A trailing slash must not make this a second watch of the same folder.
        onPage<QLineEdit>("edWatchFolder")->setText(exports + "/");
        clickOnPage("btnWatchFolder");
        QCOMPARE(prompter.textsOf("warning").value(1),
                 QStringLiteral("%1 is watched already.").arg(QDir::toNativeSeparators(exports)));

        // Stop watching acts on the selected row, so one is selected first.
        onPage<QTableWidget>("twWatchedFolders")->selectRow(0);
        clickOnPage("btnStopWatching");
        QCOMPARE(changed.count(), 2);
        QCOMPARE(m_fixture->count("SELECT COUNT(*) FROM WatchedFolders"), 0);
        QCOMPARE(onPage<QTableWidget>("twWatchedFolders")->rowCount(), 0);
    }

    // While the window is open, an export saved into a watched folder is imported without a
    // question: a notice says so and the day list shows the new days.
    void mainWindowImportsFromAWatchedFolder()
    {
        const QString exports = QDir(m_fixture->folder()).filePath("exports");
        QVERIFY(QDir().mkpath(exports));
        // The table is made by hand before the window starts, holding one watch for account 0 with
        // a start time well before the file is written.
        m_fixture->exec(
            QStringLiteral("CREATE TABLE WatchedFolders (FolderId INTEGER PRIMARY KEY AUTOINCREMENT,"
                           " Folder TEXT NOT NULL, Format TEXT, IdNoAccount INTEGER, WatchedSince TEXT"
                           " NOT NULL)"));
        m_fixture->exec(
            QStringLiteral("INSERT INTO WatchedFolders (Folder, Format, IdNoAccount, WatchedSince)"
                           " VALUES ('%1', '', 0, '2000-01-01T00:00:00.000')")
                .arg(exports));
        startWindow();
        // Shortens the wait before a newly appeared file is taken, so the checks below finish
        // within their timeouts.
        m_window->folderImports()->setSettleTime(200ms);
        QCOMPARE(hub()->model()->rowCount(), 0);
        // The statistics tab is shown and filled first, so the trade count label can be seen to
        // follow the import.
        find<QTabWidget>("PageControl1")->setCurrentWidget(find<QWidget>("tabStatistics"));
        m_window->generateStatistics();
        QCOMPARE(find<QLabel>("statTrades")->text(), QStringLiteral("0"));
        auto *notice = find<ImportNoticeBar>("ImportNotice");
        QVERIFY(!notice->isVisibleTo(m_window.get()));

        QVERIFY(
            QFile::copy(QStringLiteral(TJ_FIXTURES "/import/tradovate.csv"), exports + "/Performance.csv"));
        // Waits up to 5 seconds for the watcher to pick up the copied file.
        QTRY_VERIFY_WITH_TIMEOUT(notice->isVisibleTo(m_window.get()), 5000);
        QCOMPARE(notice->text(), QStringLiteral("Imported 6 trades from Performance.csv into All"));
        // The six trades fall on 3 days, and all of them are now listed.
        QCOMPARE(hub()->model()->rowCount(), 3);
        QTRY_COMPARE(find<QLabel>("statTrades")->text(), QStringLiteral("6"));
        // No prompt at any point: the import runs without asking.
        QCOMPARE(m_fixture->prompter().prompts.size(), 0);

        // A file the importer cannot read only yields a notice naming it, again with no prompt.
        QFile junk(exports + "/notes.txt");
        QVERIFY(junk.open(QIODevice::WriteOnly));
        junk.write("shopping list\n");
        junk.close();
        QTRY_VERIFY_WITH_TIMEOUT(
            notice->text().startsWith(QStringLiteral("notes.txt could not be imported: ")), 5000);
        QCOMPARE(m_fixture->prompter().prompts.size(), 0);
    }
};

// The moc include is needed because the Q_OBJECT test class is declared in this .cpp file.
QTEST_MAIN(ImportsPageTest)
#include "tst_imports_page.moc"
