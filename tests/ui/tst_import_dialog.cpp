/*
 * Tests ImportDialog end to end against a JournalFixture that supplies a temporary folder, a
 * database and a ScriptedPrompter. A typical test opens the dialog for a list of selected account
 * ids and picks a file: choose queues a path in the prompter and clicks the select button. It then
 * clicks a start button with a queued yes. Results are read from the prompter's transcript, SQL
 * counts, the progress bar and settings.ini. Some tests also replace global hooks, such as the
 * guide folders and the desktop opener, and restore them with a scope guard.
 */
#include "gui_actions.h"
#include "journal_fixture.h"
#include "test_files.h"

#include "core/clock.h"
#include "core/ini_file.h"
#include "ui/import/import_dialog.h"
#include "ui/import/import_guide.h"
#include "ui/trades/trade_dialog.h"
#include "ui/widgets/desktop_opener.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTimeEdit>
#include <QUrl>

#include <memory>

using namespace tj;
using namespace tj::test;

class ImportDialogTest : public QObject
{
    Q_OBJECT

private:
    // The fixture is rebuilt for each test with a fixed date, so each test starts from its own
    // folder and database.
    std::unique_ptr<JournalFixture> m_fixture;
    std::unique_ptr<ImportDialog> m_dialog;

    // Assigning to the unique_ptr destroys any dialog already open, so a test can call open again
    // to see what a new window offers. The default {"0"} selects "All".
    void open(const QStringList &accounts = {"0"})
    {
        m_dialog = std::make_unique<ImportDialog>(m_fixture->folder(), m_fixture->database(), accounts);
        m_dialog->show();
    }
    template <typename T> T *find(const QString &name) { return child<T>(m_dialog.get(), name); }
    void click(const QString &name) { find<QPushButton>(name)->click(); }
    // Picks the file through the select button.
    void choose(const QString &path)
    {
        m_fixture->prompter().texts.append(path);
        click("SpeedButton3");
    }
    // Copies a file from the import fixtures into the fixture folder and returns the target path;
    // the copy's result is not checked.
    QString copyFixture(const QString &name)
    {
        const QString target = QDir(m_fixture->folder()).filePath(name);
        QFile::copy(QStringLiteral(TJ_FIXTURES "/import/") + name, target);
        return target;
    }
    // The dialog's options live in this file inside the fixture folder, which the settings tests
    // read directly.
    QString settingsPath() const { return QDir(m_fixture->folder()).filePath("settings.ini"); }

private slots:
    void init() { m_fixture = std::make_unique<JournalFixture>(QDate(2025, 6, 1)); }
    void cleanup()
    {
        // The dialog is destroyed before the fixture, because it was built on the fixture's folder
        // and database.
        m_dialog.reset();
        m_fixture.reset();
        // Restores the default locale so a change made while a test runs does not carry over to
        // the next one.
        QLocale::setDefault(QLocale::system());
    }

    void showsItsControls()
    {
        open();
        QCOMPARE(m_dialog->windowTitle(), "Import trades");
        QVERIFY(find<QProgressBar>("ProgressBar1"));
        QCOMPARE(find<QLabel>("Label1")->text(),
                 "Read the <a href=\"guide\">TolvaneJournal guide</a> for instructions.");
        // Label2 must be absent, not just hidden.
        QVERIFY(!m_dialog->findChild<QLabel *>("Label2")); // no BETA line
        QVERIFY(find<QLineEdit>("Edit1")->isReadOnly());
        QCOMPARE(find<QPushButton>("SpeedButton3")->text(), "Select import file");
        auto *pages = find<QTabWidget>("PageControl1");
        QStringList tabs;
        for (int i = 0; i < pages->count(); ++i)
            tabs.append(pages->tabText(i));
        // The tab order sets the indexes that other tests use; for example, index 2 is the third
        // tab, checked in keepsTheLastFileAndStartsOnEnter.
        QCOMPARE(tabs, (QStringList{"Ninjatrader", "NT8 Executions", "Tradovate", "Tradovate Orders",
                                    "Tradovate Positions", "Rithmic", "Rithmic Orders"}));
        QCOMPARE(find<QLabel>("Label3")->text(), "Dateformat in exported Ninjatrader 8  file");
        QCOMPARE(find<QLabel>("Label4")->text(), "Date format examples:");
        QCOMPARE(find<QLabel>("Label5")->text(), "DD.MM.YYYY : 27.02.2025");
        QCOMPARE(find<QLabel>("Label6")->text(), "DD-MMM-YY : 27-feb-25");
        auto *formats = find<QComboBox>("cbDateFormatNT8");
        QVERIFY(formats->isEditable());
        QStringList names;
        for (int i = 0; i < formats->count(); ++i)
            names << formats->itemText(i);
        QCOMPARE(names, (QStringList{"DD.MM.YYYY", "MM.DD.YYYY", "DD/MM/YYYY", "MM/DD/YYYY", "YYYY-MM-DD",
                                     "YYYYMMDD", "DDMMYYYY", "MMDDYYYY", "DD-MMM-YY"}));
        QCOMPARE(find<QPushButton>("SpeedButton2")->text(), "Start import from Ninjatrader");
        QCOMPARE(find<QPushButton>("SpeedButton4")->text(), "Start import from Tradovate");
        QCOMPARE(find<QPushButton>("SpeedButton5")->text(), "Start import from R | Trader");
        QCOMPARE(find<QPushButton>("SpeedButton1")->text(), "Close");
    }

    // The guide's link opens importing.md from the first folder that holds it; a guide that is
    // missing, or that nothing can open, is said to be so.
    void guideLinkOpensTheGuide_data()
    {
        QTest::addColumn<bool>("installed");
        QTest::addColumn<bool>("opens");
        QTest::addColumn<QString>("warning"); // {program}, {doc}: the folders looked in; {guide}: the file
        // Only the "opened" row expects no warning; in the "not installed" row the opener is never
        // called.
        QTest::newRow("opened") << true << true << QString();
        QTest::newRow("nothing opens it")
            << true << false << "No program is installed to open the import guide. It is the file {guide}.";
        QTest::newRow("not installed")
            << false << true << "The import guide importing.md was not found in {program} or {doc}.";
    }
    void guideLinkOpensTheGuide()
    {
        QFETCH(bool, installed);
        QFETCH(bool, opens);
        QFETCH(QString, warning);
        const QDir folder(m_fixture->folder());
        QVERIFY(folder.mkpath("program") && folder.mkpath("doc"));
        // The guide is written only to doc, the second folder in the search list. The test thus
        // checks that lookup moves past a folder without the guide and opens the file where it is
        // found.
        const QString guide = folder.filePath("doc/importing.md");
        if (installed)
            writeFile(guide, "# Importing trades\n");
        setImportGuideFolders({folder.filePath("program"), folder.filePath("doc")});
        QList<QUrl> opened;
        // The fake opener records every URL it is given and reports success or failure according
        // to the row.
        setDesktopOpener([&](const QUrl &url) {
            opened << url;
            return opens;
        });
        // The scope guard resets both global hooks even when a failing QCOMPARE returns early, so
        // later tests see the defaults.
        const auto restore = qScopeGuard([] {
            setImportGuideFolders({});
            setDesktopOpener({});
        });
        open();
        emit find<QLabel>("Label1")->linkActivated("guide");
        QCOMPARE(opened, installed ? QList<QUrl>{QUrl::fromLocalFile(guide)} : QList<QUrl>());
        // The placeholders are filled with native separators, so the expected warning matches on
        // every platform.
        warning.replace("{program}", QDir::toNativeSeparators(folder.filePath("program")))
            .replace("{doc}", QDir::toNativeSeparators(folder.filePath("doc")))
            .replace("{guide}", QDir::toNativeSeparators(guide));
        QCOMPARE(m_fixture->prompter().textsOf("warning"),
                 warning.isEmpty() ? QStringList() : QStringList{warning});
    }

    void dateFormatFromAndToSettings()
    {
        open();
        QCOMPARE(find<QComboBox>("cbDateFormatNT8")->currentText(), "DD.MM.YYYY");
        // Closing only hides the dialog; the same object is shown again below, which shows that
        // each showing re-reads the settings.
        m_dialog->close();

        IniFile ini(settingsPath());
        QString error;
        QVERIFY(ini.writeString("Import", "NT8DateFormat", "MM/DD/YYYY", &error));
        // A file is chosen and a later tab selected while the dialog is hidden, to show that the
        // next showing clears both.
        choose("/tmp/x.csv");
        find<QTabWidget>("PageControl1")->setCurrentIndex(2);
        m_dialog->show();
        QCOMPARE(find<QComboBox>("cbDateFormatNT8")->currentText(), "MM/DD/YYYY");
        QCOMPARE(find<QLineEdit>("Edit1")->text(), ""); // every showing starts without a file
        QCOMPARE(find<QTabWidget>("PageControl1")->currentIndex(), 0);

        find<QComboBox>("cbDateFormatNT8")->setEditText("my own");
        click("SpeedButton1");
        QVERIFY(!m_dialog->isVisible());
        // Reading with a lowercase section and key finds the value the dialog wrote, so section
        // and key lookups are case-insensitive. Closing also stores the edited text even though it
        // is not a listed format.
        QCOMPARE(ini.readString("import", "nt8dateformat", "?"), "my own");
    }

    // The window offers the file imported last while it is there, and Enter starts the import.
    void keepsTheLastFileAndStartsOnEnter()
    {
        const QString file = copyFixture("tradovate.csv");
        open();
        choose(file);
        // Declining the start question imports nothing, yet the next window still offers the file
        // and its tab.
        m_fixture->prompter().answers = {false};
        click("SpeedButton4");
        const ScriptedPrompter::Prompt start = m_fixture->prompter().prompts.last();
        QCOMPARE(start.text, "Tradovate: Do you want to start importing the file?");
        // The start question defaults to yes, so pressing Enter starts the import.
        QVERIFY(start.yesByDefault);
        click("SpeedButton1");

        open();
        QCOMPARE(find<QLineEdit>("Edit1")->text(), file);
        QCOMPARE(find<QTabWidget>("PageControl1")->currentIndex(), 2); // the Tradovate tab
        m_dialog->close();

        // Once the file is deleted, a new window offers neither the file nor its tab and falls
        // back to the first tab.
        QVERIFY(QFile::remove(file));
        open();
        QCOMPARE(find<QLineEdit>("Edit1")->text(), "");
        QCOMPARE(find<QTabWidget>("PageControl1")->currentIndex(), 0);
    }

    void checksBeforeStarting_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("question");
        QTest::newRow("NinjaTrader") << "SpeedButton2"
                                     << "Ninjatrader: Do you want to start importing the file?";
        QTest::newRow("Tradovate") << "SpeedButton4"
                                   << "Tradovate: Do you want to start importing the file?";
        QTest::newRow("Rithmic") << "SpeedButton5"
                                 << "Rithmic: Do you want to start importing the file?";
    }
    void checksBeforeStarting()
    {
        QFETCH(QString, button);
        QFETCH(QString, question);
        open();
        QSignalSpy finished(m_dialog.get(), &ImportDialog::importFinished);
        ScriptedPrompter &prompter = m_fixture->prompter();

        // Clicking with no file chosen gives only an information prompt and no start question.
        click(button);
        QCOMPARE(prompter.allTexts(), QStringList{"You must select an import file first"});
        QCOMPARE(prompter.prompts.last().kind, "information");

        prompter.prompts.clear();
        choose(QDir(m_fixture->folder()).filePath("missing.csv"));
        // With a missing file, declining the question stops before the file is checked, so no
        // warning appears.
        prompter.answers = {false};
        click(button);
        QCOMPARE(prompter.textsOf("yesno"), QStringList{question});
        QVERIFY(prompter.textsOf("warning").isEmpty());

        prompter.prompts.clear();
        prompter.answers = {true};
        // After a yes the existence check runs and warns, so the question comes before the check.
        // No importFinished is emitted in any of the three cases.
        click(button);
        QCOMPARE(prompter.textsOf("yesno"), QStringList{question});
        QCOMPARE(prompter.textsOf("warning"), QStringList{"File does not exists"});
        QCOMPARE(finished.count(), 0);
    }

    void imports_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("completion");
        QTest::addColumn<int>("trades");
        // The SpeedButton names are the three main start buttons; the start_ names belong to the
        // buttons on the other tabs. The lines column is the progress maximum expected for each
        // fixture file.
        QTest::addColumn<int>("lines");
        QTest::newRow("NinjaTrader") << "SpeedButton2"
                                     << "nt8_us.csv"
                                     << "Import complete" << 5 << 6;
        QTest::newRow("Tradovate") << "SpeedButton4"
                                   << "tradovate.csv"
                                   << "Import complete" << 6 << 7;
        QTest::newRow("Rithmic") << "SpeedButton5"
                                 << "rithmic.csv"
                                 << "Rithmic import complete" << 5 << 16;
        QTest::newRow("NinjaTrader Executions") << "start_nt8-executions"
                                                << "nt8_executions.csv"
                                                << "Import complete" << 6 << 16;
        QTest::newRow("Tradovate Orders") << "start_tradovate-orders"
                                          << "tradovate_orders.csv"
                                          << "Import complete" << 2 << 9;
        QTest::newRow("Tradovate Position History") << "start_tradovate-positions"
                                                    << "tradovate_positions.csv"
                                                    << "Import complete" << 2 << 4;
        QTest::newRow("R | Trader Pro Orders") << "start_rithmic-orders"
                                               << "rithmic_orders.csv"
                                               << "Import complete" << 2 << 13;
    }
    void imports()
    {
        QFETCH(QString, button);
        QFETCH(QString, file);
        QFETCH(QString, completion);
        QFETCH(int, trades);
        QFETCH(int, lines);
        // Account 4 is created and selected, so the Days count below can show that no day was
        // filed under another account.
        m_fixture->exec("INSERT INTO Accounts (IdNoAccount, Description, isActive) VALUES (4, 'Live', 1)");
        open({"4"});
        QSignalSpy finished(m_dialog.get(), &ImportDialog::importFinished);
        find<QComboBox>("cbDateFormatNT8")->setEditText("MM/DD/YYYY");
        choose(copyFixture(file));
        m_fixture->prompter().answers = {true};
        click(button);
        const QStringList said = m_fixture->prompter().textsOf("information");
        QCOMPARE(said.size(), 1);
        // The information prompt must begin with the row's completion text and trade count. For
        // example, the row expecting 6 trades needs "Import complete\nTrades filed: 6, ".
        QVERIFY2(said.first().startsWith(completion + "\nTrades filed: " + QString::number(trades) + ", "),
                 qPrintable(said.first()));
        QCOMPARE(finished.count(), 1);
        QCOMPARE(m_fixture->count("SELECT COUNT(*) FROM Trades"), trades);
        QCOMPARE(m_fixture->count("SELECT COUNT(*) FROM Days WHERE IdNoAccount <> 4"), 0);
        auto *bar = find<QProgressBar>("ProgressBar1");
        // The maximum and the value are equal at the end, so the bar is full when the import is
        // done.
        QCOMPARE(bar->maximum(), lines);
        QCOMPARE(bar->value(), lines);
        // The dialog has left its importing state and re-enabled Close.
        QVERIFY(!m_dialog->isImporting());
        QVERIFY(find<QPushButton>("SpeedButton1")->isEnabled());
    }

    // The accounts the file names are shown before anything is filed, and the trader's choice is
    // what files and what is remembered; the options are kept in settings.ini.
    void fileAccountsAndOptions()
    {
        m_fixture->exec("INSERT INTO Accounts (IdNoAccount, Description, isActive) VALUES (4, 'Live', 1)");
        open({"4"});
        choose(copyFixture("nt8_executions.csv"));
        find<QComboBox>("cbDateFormatNT8")->setEditText("MM/DD/YYYY");
        find<QTimeEdit>("teTradingDayStart")->setTime(QTime(18, 0));
        ScriptedPrompter &prompter = m_fixture->prompter();
        prompter.answers = {true};
        // One scripted answer for the account dialog: the first file account goes to a new
        // account, and the second goes to account 4.
        prompter.accountChoices = {
            QList<ImportAccountChoice>{{"Sim101", ImportAccountChoice::kNewAccount}, {"APEX-4512-03", 4}}};
        click("start_nt8-executions");
        QCOMPARE(prompter.textsOf("accounts"), QStringList{"Sim101=4;APEX-4512-03=4"}); // the selection first
        // The new account takes the first file account's name; the second file account's trades
        // are filed under "Live", id 4.
        QCOMPARE(m_fixture->rows("SELECT a.Description, d.Date, COUNT(*) FROM Trades t JOIN Days d ON"
                                 " d.IdNoDays = t.IdNoDays JOIN Accounts a ON a.IdNoAccount = d.IdNoAccount"
                                 " GROUP BY a.Description, d.Date ORDER BY 1, 2"),
                 (QStringList{"Live|2025-01-28|2", "Sim101|2025-01-28|3", "Sim101|2025-01-29|1"}));
        // The chosen mappings are remembered in ImportAccounts: the second file account maps to 4,
        // and the first maps to the newly created account, not 4.
        QCOMPARE(m_fixture->rows("SELECT FileAccount, IdNoAccount = 4 FROM ImportAccounts ORDER BY 1"),
                 (QStringList{"APEX-4512-03|1", "Sim101|0"}));
        m_dialog->close();
        QCOMPARE(IniFile(settingsPath()).readString("Import", "TradingDayStart", QString()), "18:00");
        QCOMPARE(IniFile(settingsPath()).readString("Import", "OneTradePerRow", QString()), "False");
    }

    // The trade window shows an imported trade's times and fills, read-only; a trade entered by
    // hand shows none.
    void tradeWindowShowsTheFills()
    {
        open();
        choose(copyFixture("tradovate_orders.csv"));
        m_fixture->prompter().answers = {true};
        click("start_tradovate-orders");
        // Only idNoTrade is set on the Trade passed to the dialog. The times and fills it shows
        // therefore come from the database, looked up by that id.
        const auto dialogOf = [this](const QString &where) {
            Trade trade;
            trade.idNoTrade = m_fixture->value("SELECT IdNoTrade FROM Trades WHERE " + where).toLongLong();
            auto dialog = std::make_unique<TradeDialog>(TradeDialog::Mode::Edit, m_fixture->folder(),
                                                        m_fixture->database());
            dialog->setTrade(trade, 0, QDate(2025, 1, 28));
            return dialog;
        };
        // The trade with ContRunner = 2 is the one scaled out in two sells, which yields three
        // fill rows.
        const auto scaledOut = dialogOf("ContRunner = 2");
        QVERIFY(scaledOut->trade().idNoTrade > 0);
        QVERIFY(!child<QGroupBox>(scaledOut.get(), "gbFills")->isHidden());
        QCOMPARE(child<QLabel>(scaledOut.get(), "lbTradeTimes")->text(),
                 "Entered 2025-01-28 09:30:05, left 2025-01-28 09:40:00 (held 9 min 55 s)");
        auto *fills = child<QTableWidget>(scaledOut.get(), "twFills");
        QStringList rows;
        for (int row = 0; row < fills->rowCount(); ++row) {
            QStringList cells;
            for (int column = 0; column < fills->columnCount(); ++column)
                cells.append(fills->item(row, column)->text());
            rows.append(cells.join(u'|'));
            // The first cell of each fill row must not be editable, so the fills are shown
            // read-only.
            QVERIFY(!(fills->item(row, 0)->flags() & Qt::ItemIsEditable));
        }
        // Prices are shown with a group separator and without trailing zeros, e.g. 6,000.25 and
        // 6,004.5.
        QCOMPARE(rows, (QStringList{"2025-01-28 09:30:05|Buy|3|6,000.25||1001|1001",
                                    "2025-01-28 09:32:00|Sell|1|6,002.25||1002|1002",
                                    "2025-01-28 09:40:00|Sell|2|6,004.5||1004|1004"}));

        // A trade inserted straight into Trades has no fills, which stands for a trade entered by
        // hand.
        m_fixture->exec(
            "INSERT INTO Trades (IdNoDays, ContScalp, TicksScalp, SumTotal) SELECT MIN(IdNoDays), 1, 4,"
            " 20 FROM Days");
        const auto byHand = dialogOf("IdNoTrade = (SELECT MAX(IdNoTrade) FROM Trades)");
        QVERIFY(child<QGroupBox>(byHand.get(), "gbFills")->isHidden());
    }

    void stoppedImportStillRebuildsTheDayList()
    {
        open();
        QSignalSpy finished(m_dialog.get(), &ImportDialog::importFinished);
        choose(copyFixture("tradovate.csv"));
        auto *pages = find<QTabWidget>("PageControl1");
        QCOMPARE(pages->tabText(pages->currentIndex()), "Tradovate"); // the file's own tab
        m_fixture->prompter().answers = {true};
        // Picking the file selected its own tab, but the first start button is clicked. The dialog
        // refuses with a warning that names the right importer.
        click("SpeedButton2"); // and yet imported as NinjaTrader 8
        QCOMPARE(m_fixture->prompter().textsOf("warning"),
                 QStringList{"This file is a Tradovate Performance report export. Import it as Tradovate "
                             "Performance report (tradovate), not as NinjaTrader 8 Trades grid."});
        QCOMPARE(m_fixture->count("SELECT COUNT(*) FROM Days"), 0);
        QVERIFY(m_fixture->prompter().textsOf("information").isEmpty());
        // Even the refused import emits importFinished once, while no day is filed and no
        // completion message is shown.
        QCOMPARE(finished.count(), 1);
    }

    void pickingAFilePreselectsItsDateFormat_data()
    {
        QTest::addColumn<QByteArray>("dates");
        QTest::addColumn<QString>("format");
        QTest::newRow("US") << QByteArray("1/28/2025,2/3/2025") << "MM/DD/YYYY";
        // Each row has one date that settles the order, e.g. "15/9/2025": 15 cannot be a month, so
        // the day comes first; in "1/28/2025", 28 must be the day.
        QTest::newRow("Spanish") << QByteArray("2/9/2025,15/9/2025") << "DD/MM/YYYY";
        QTest::newRow("German") << QByteArray("27.02.2025,2.9.2025") << "DD.MM.YYYY";
        // "10/12/2026" reads as a valid date in either order, so the format already set is kept. A
        // file that is not an export also leaves it unchanged.
        QTest::newRow("either order: kept") << QByteArray("10/12/2026") << "YYYYMMDD";
        QTest::newRow("not an export: kept") << QByteArray() << "YYYYMMDD";
    }
    void pickingAFilePreselectsItsDateFormat()
    {
        QFETCH(QByteArray, dates);
        QFETCH(QString, format);
        open();
        QByteArray content =
            "Trade number,Instrument,Account,Strategy,Market pos.,Qty,Entry price,Exit "
            "price,Entry time,Exit time,Entry name,Exit name,Profit,Cum. net profit,Commission\n";
        // The header is written once, followed by one trade row per date, with the date in the
        // entry-time column.
        for (const QByteArray &date : dates.split(','))
            content += "1,NQ 03-25,Sim101,,Long,1,21500.25,21510.75," + date +
                       " 09:31:05,x,Entry,Exit,$1.00,x,$1.00\n";
        const QString path = QDir(m_fixture->folder()).filePath("picked.csv");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(dates.isEmpty() ? QByteArray("no export") : content);
        file.close();
        // YYYYMMDD is set first as a marker, so a row where picking the file changes nothing still
        // shows a known value.
        find<QComboBox>("cbDateFormatNT8")->setEditText("YYYYMMDD");
        choose(path);
        QCOMPARE(find<QComboBox>("cbDateFormatNT8")->currentText(), format);
    }

    void secondImportAsksAboutTheTradesAlreadyFiled()
    {
        open();
        choose(copyFixture("nt8_us.csv"));
        ScriptedPrompter &prompter = m_fixture->prompter();
        // Two yes answers are queued; as used here, each import run consumes one at its start
        // question.
        prompter.answers = {true, true};
        click("SpeedButton2");
        prompter.prompts.clear();
        // Yes to the duplicate question skips the trades already filed.
        prompter.choices = {YesNoCancel::Yes};
        click("SpeedButton2");
        QCOMPARE(prompter.textsOf("yesnocancel"),
                 QStringList{"5 of the 5 trades in this file are already in the journal. Skip them?"});
        QCOMPARE(prompter.textsOf("information"),
                 QStringList{"Import complete\nTrades filed: 0, days created: 0, duplicates skipped: 5, rows "
                             "skipped with a warning: 0"});
        // Skipping leaves both the trade count and the day totals as they were after the first
        // import.
        QCOMPARE(m_fixture->count("SELECT COUNT(*) FROM Trades"), 5);
        QCOMPARE(m_fixture->value("SELECT SUM(SumTrades) FROM Days").toDouble(), 1144.6); // net of $35.40
    }

    void failedImportShowsAnError()
    {
        open();
        QSignalSpy finished(m_dialog.get(), &ImportDialog::importFinished);
        const QString bad = QDir(m_fixture->folder()).filePath("bad.csv");
        QFile file(bad);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The buy timestamp "9:31" has a one-digit hour and no seconds, unlike the sell timestamp.
        // The error quotes the row number and the raw text.
        file.write(
            "symbol,_priceFormat,_priceFormatType,_tickSize,buyFillId,sellFillId,qty,buyPrice,sellPrice,"
            "pnl,boughtTimestamp,soldTimestamp,duration\n"
            "NQH5,-2,0,0.25,1,2,1,21500.25,21510.75,$210.00,01/28/2025 9:31,01/28/2025 09:40:12,9min\n");
        file.close();
        choose(bad);
        m_fixture->prompter().answers = {true};
        click("SpeedButton4");
        QCOMPARE(m_fixture->prompter().textsOf("error"),
                 QStringList{"Invalid time of day at row 1: 01/28/2025 9:31"});
        // A failed import still emits importFinished once.
        QCOMPARE(finished.count(), 1);
    }

    // Days filed under a deleted account would show in no list, and under an inactive one in
    // none until it is active again: the window refuses, as the command line does, and names the
    // account it files under beforehand.
    void accountThatCannotTakeTheDaysIsRefused_data()
    {
        // "9" is never inserted, so it stands for a deleted account; account 5 is inserted
        // inactive.
        QTest::addColumn<QString>("account");
        QTest::addColumn<QString>("warning");
        QTest::newRow("deleted") << "9"
                                 << "The account selected for the import (number 9) no longer exists. Select "
                                    "another account first.";
        QTest::newRow("inactive")
            << "5"
            << "The account Old <b>sim</b> is not active, so its days are listed nowhere. "
               "Activate it or select another account first.";
    }
    void accountThatCannotTakeTheDaysIsRefused()
    {
        QFETCH(QString, account);
        QFETCH(QString, warning);
        // The description contains markup on purpose; the label uses PlainText, so it is shown
        // literally and not rendered.
        m_fixture->exec(
            "INSERT INTO Accounts (IdNoAccount, Description, isActive) VALUES (5, 'Old <b>sim</b>', 0)");
        open({account});
        QCOMPARE(find<QLabel>("lblImportAccount")->text(), warning);
        QCOMPARE(find<QLabel>("lblImportAccount")->textFormat(), Qt::PlainText);
        choose(copyFixture("nt8_us.csv"));
        m_fixture->prompter().answers = {true};
        click("SpeedButton2");
        // Clicking start repeats the label's refusal as a warning and asks no start question, so
        // nothing is filed.
        QCOMPARE(m_fixture->prompter().textsOf("warning"), QStringList{warning});
        QVERIFY(m_fixture->prompter().textsOf("yesno").isEmpty());
        QCOMPARE(m_fixture->count("SELECT COUNT(*) FROM Days"), 0);
    }

    void importAccountIsNamedBeforehand_data()
    {
        QTest::addColumn<QString>("selected");
        QTest::addColumn<QString>("name");
        QTest::newRow("an account") << "4"
                                    << "Live";
        QTest::newRow("account 0 goes by All") << "0"
                                               << "All";
    }
    void importAccountIsNamedBeforehand()
    {
        QFETCH(QString, selected);
        QFETCH(QString, name);
        m_fixture->exec("INSERT INTO Accounts (IdNoAccount, Description, isActive) VALUES (4, 'Live', 1)");
        open({selected});
        // The label names the account before any import; the selection "0" is named "All".
        QCOMPARE(find<QLabel>("lblImportAccount")->text(), "Days are filed under the account: " + name);
    }

    void accountSelection_data()
    {
        QTest::addColumn<QStringList>("selection");
        QTest::addColumn<bool>("refused");
        // Only a selection of more than one id without "0" is refused: an empty list and a list
        // that includes "0" are accepted.
        QTest::newRow("two accounts") << QStringList{"4", "7"} << true;
        QTest::newRow("one account") << QStringList{"4"} << false;
        QTest::newRow("all") << QStringList{"0"} << false;
        QTest::newRow("empty") << QStringList{} << false;
        QTest::newRow("all among others") << QStringList{"4", "0"} << false;
    }
    void accountSelection()
    {
        QFETCH(QStringList, selection);
        QFETCH(bool, refused);
        // checkAccountSelection is static and needs no dialog; an empty string means the selection
        // is accepted.
        QCOMPARE(
            ImportDialog::checkAccountSelection(selection),
            refused ? QStringLiteral("You have selected multiple accounts. Please select either \"All\" or a "
                                     "single account before importing trades.")
                    : QString());
    }
};

QTEST_MAIN(ImportDialogTest)
#include "tst_import_dialog.moc"
