/*
 * Drives the settings dialog the way a user would and checks what reaches the screen, the settings
 * file and the journal database. Each slot gets a fresh temporary journal folder with an open
 * database, a scripted prompter installed in place of real message boxes, and a new dialog built
 * on both; cleanup tears these down in reverse order. Widgets are found by object name through
 * child and navigatorButton, grid cells are edited through typeInto, and results are checked by
 * reading the settings file with IniFile or counting rows with count. Answers to yes/no, OK/Cancel
 * and colour prompts are queued on the prompter before the click that asks for them.
 */
#include "test_files.h"

#include "core/app_settings.h"
#include "core/ini_file.h"
#include "store/journal_database.h"
#include "ui/settings/settings_dialog.h"
#include "ui/settings/table_page.h"
#include "ui/widgets/prompter.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QSqlTableModel>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <memory>

using namespace tj;
using namespace tj::test;

// Qt Test runs init before and cleanup after each private slot, so every test sees a new folder,
// database, dialog and prompter.
class SettingsDialogTest : public QObject
{
    Q_OBJECT

private:
    // Held through unique_ptr so cleanup can destroy the three in a fixed order: the dialog first,
    // since it was built on the database, then the database, then the folder that holds its file.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<JournalDatabase> m_database;
    std::unique_ptr<SettingsDialog> m_dialog;
    // Kept by value and reassigned in init; Prompter::setInstance is given its address, so it must
    // outlive every prompt the dialog raises.
    ScriptedPrompter m_prompter;

    // Journal folder inside the temporary directory; createJournal makes it in init, so it exists
    // in every test.
    QString home() const { return m_dir->filePath("TolvaneJournal"); }
    QString settingsPath() const { return settingsFilePath(home()); }

    // Looks a widget up anywhere below the dialog by object name; on a miss it logs the name
    // before returning null, so a renamed widget shows up in the test log.
    template <typename T> T *child(const QString &name) const
    {
        T *widget = m_dialog->findChild<T *>(name);
        if (!widget)
            qWarning("no widget %s", qPrintable(name));
        return widget;
    }

    // Finds the named tool button inside the navigator bar with the given object name, and returns
    // null when the bar itself is missing.
    QToolButton *navigatorButton(const QString &navigator, const QString &name) const
    {
        QWidget *bar = child<QWidget>(navigator);
        return bar ? bar->findChild<QToolButton *>(name) : nullptr;
    }

    QSqlDatabase db() const { return m_database->connection(); }

    // Runs a statement and returns the first column of its first row as an int; a failed statement
    // or an empty result gives -1, which no expected row count equals.
    int count(const QString &statement) const
    {
        QSqlQuery query(db());
        if (!query.exec(statement) || !query.next())
            return -1;
        return query.value(0).toInt();
    }

    // Opens an editor on the cell and types the text, as the user would.
    void typeInto(QTableView *grid, int row, const QString &field, const QString &text)
    {
        auto *model = qobject_cast<QSqlTableModel *>(grid->model());
        const QModelIndex index = model->index(row, model->fieldIndex(field));
        // Making the cell current first puts the grid on that row, and a change of current row is
        // what posts a pending edit in the tests below.
        grid->setCurrentIndex(index);
        // edit opens the column's editor and indexWidget hands it back; the check fails when that
        // editor is not a QLineEdit.
        grid->edit(index);
        auto *editor = qobject_cast<QLineEdit *>(grid->indexWidget(index));
        QVERIFY2(editor, qPrintable(field));
        // Selecting everything first makes the typed text replace the cell's old value instead of
        // being added to it.
        editor->selectAll();
        QTest::keyClicks(editor, text);
    }

    // Waits until the window is really exposed, so whatever the dialog loads when it is shown has
    // run before a test reads any widget.
    void showDialog()
    {
        m_dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_dialog.get()));
    }

private slots:
    // Builds the fixture in dependency order: folder and journal file, open database, tag files,
    // prompter, then the dialog that needs both the home folder and the database.
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QString error;
        // createJournal makes the journal folder and its database file; the error text it fills is
        // shown if it fails.
        QVERIFY2(JournalDatabase::createJournal(home(), &error), qPrintable(error));
        m_database = std::make_unique<JournalDatabase>(journalFilePath(home()));
        QVERIFY2(m_database->open(&error), qPrintable(error));
        // Empty vocabularies, so showing the window reports no missing tag file.
        for (const char *name : {"pos.tag", "neu.tag", "neg.tag"})
            writeFile(QDir(home()).filePath(name), {});
        // A fresh prompter drops the recorded prompts and queued answers left by the previous test
        // before it is installed as the global instance.
        m_prompter = ScriptedPrompter();
        Prompter::setInstance(&m_prompter);
        m_dialog = std::make_unique<SettingsDialog>(home(), *m_database);
    }

    void cleanup()
    {
        m_dialog.reset();
        m_database.reset();
        m_dir.reset();
        Prompter::setInstance(nullptr);
        // addedMarketIsStored switches the default locale to German; putting the C locale back
        // keeps later tests reading decimals with a dot.
        QLocale::setDefault(QLocale::c());
    }

    // Checks the seven pages by object name and caption, the window title, which check boxes show,
    // the setups navigator's tool tips, and that both grids exist.
    void pagesInOrder()
    {
        const QStringList names = {"TabSheet1", "TabSheet2",       "TabSheet3", "tabTags",
                                   "TabSheet5", "TabSheetImports", "TabSheet4"};
        const QStringList captions = {"Settings", "Markets", "Trade setups", "Tags",
                                      "Accounts", "Imports", "Maintenance"};
        QTabWidget *pages = m_dialog->pages();
        QCOMPARE(pages->count(), 7);
        for (int i = 0; i < 7; ++i) {
            QCOMPARE(pages->widget(i)->objectName(), names.at(i));
            QCOMPARE(pages->tabText(i), captions.at(i));
        }
        QCOMPARE(m_dialog->windowTitle(), QString("Settings"));
        showDialog();
        // chkUpdate exists and starts checked (see freshFolderShowsDefaults) but is kept hidden
        // once the window shows.
        QVERIFY(!child<QCheckBox>("chkUpdate")->isVisible());
        QVERIFY(child<QCheckBox>("chkColorTrade")->isVisible());
        QStringList hints;
        for (const char *name : {"btnInsert", "btnDelete", "btnPost", "btnCancel"})
            hints << navigatorButton("DBNavigator2", name)->toolTip();
        QCOMPARE(hints, QStringList({"Insert record", "Delete record", "Post edit", "Cancel edit"}));
        QVERIFY(child<QTableView>("DBGrid1"));
        QVERIFY(child<QTableView>("DBGrid2"));

        // Each showing starts on the "Settings" page.
        pages->setCurrentIndex(2);
        // Hiding and showing the same dialog, rather than building a new one, proves the page
        // reset happens on every show.
        m_dialog->hide();
        showDialog();
        QCOMPARE(pages->currentIndex(), 0);
    }

    // The notes beside the template name name the journal folder in use and an editor of this
    // kind of computer; the loss colour is spelled as a word.
    void settingsPageNamesThisJournalFolder()
    {
        showDialog();
        QCOMPARE(child<QLabel>("lblTemplateFolder")->text(),
                 "File must be located in the journal folder " + QDir::toNativeSeparators(home()));
        const QString editor = child<QLabel>("lblTemplateEditor")->text();
        // Only the start and end of the editor note are fixed; the editor named between them
        // depends on the platform, and outside Windows it must not be WordPad.
        QVERIFY2(editor.startsWith("Use ") &&
                     editor.endsWith(" to edit or create a new template (saved as RTF)"),
                 qPrintable(editor));
#ifndef Q_OS_WIN
        QVERIFY2(!editor.contains("WordPad"), qPrintable(editor));
#endif
        // Collects every label caption on the Settings page so the loss colour's label can be
        // checked for its spelling.
        QStringList captions;
        for (const QLabel *label : child<QWidget>("TabSheet1")->findChildren<QLabel *>())
            captions << label->text();
        QVERIFY(captions.contains("Colour loss"));
        QVERIFY(!captions.contains("Color loose"));
    }

    // With no settings file the dialog shows the built-in defaults, and merely showing it creates
    // no file.
    void freshFolderShowsDefaults()
    {
        showDialog();
        QCOMPARE(child<QLineEdit>("edContractsScalp")->text(), QString("15"));
        QCOMPARE(child<QLineEdit>("edContractsRunner")->text(), QString("5"));
        QCOMPARE(child<QLineEdit>("edScalp")->text(), QString("4"));
        QCOMPARE(child<QLineEdit>("edRunner")->text(), QString("20"));
        QCOMPARE(child<QLineEdit>("edDayNoteTemplate")->text(), QString("daynotetemplate.rtf"));
        // Colours are compared through the line edit's colorValue property, not through its text.
        QCOMPARE(child<QLineEdit>("edColorWin")->property("colorValue").value<ColorValue>(),
                 kDefaultColorWinValue);
        QCOMPARE(child<QLineEdit>("edColorLoose")->property("colorValue").value<ColorValue>(),
                 kDefaultColorLooseValue);
        for (const char *name : {"chkColorTrade", "chkColorDays", "chkColorCalendar", "chkTradeCountCalendar",
                                 "chkAddTemplate", "chkUpdate"})
            QVERIFY2(child<QCheckBox>(name)->isChecked(), name);
        QVERIFY(!QFile::exists(settingsPath()));
    }

    // Close rejects the dialog and drops unsaved edits; Save accepts it and writes the settings
    // file.
    void closeWritesNothingAndSaveWrites()
    {
        showDialog();
        child<QLineEdit>("edContractsScalp")->setText("7");
        // SpeedButton3 is Close: the changed count must neither reach the file nor survive to the
        // next showing.
        child<QPushButton>("SpeedButton3")->click();
        QCOMPARE(m_dialog->result(), int(QDialog::Rejected));
        QVERIFY(!m_dialog->isVisible());
        QVERIFY(!QFile::exists(settingsPath()));

        showDialog();
        // The field is back at the default 15, so the unsaved 7 was thrown away when the window
        // was shown again.
        QCOMPARE(child<QLineEdit>("edContractsScalp")->text(), QString("15"));
        child<QLineEdit>("edContractsScalp")->setText("7");
        child<QCheckBox>("chkColorDays")->setChecked(false);
        child<QLineEdit>("edDayNoteTemplate")->setText("notes.rtf");
        // SpeedButton1 is Save; the dialog is accepted and hidden only after the write.
        child<QPushButton>("SpeedButton1")->click();
        QCOMPARE(m_dialog->result(), int(QDialog::Accepted));
        QVERIFY(!m_dialog->isVisible());

        const IniFile ini(settingsPath());
        QCOMPARE(ini.readString("Settings", "ContractScalp", {}), QString("7"));
        // True is written as -1 and false as 0; ColorWin, never touched, is still written, in its
        // default form.
        QCOMPARE(ini.readString("Settings", "ColorTrade", {}), QString("-1"));
        QCOMPARE(ini.readString("Settings", "ColorDay", {}), QString("0"));
        QCOMPARE(ini.readString("Settings", "ColorWin", {}), QString("$00E1FDE2"));
        QCOMPARE(ini.readString("Settings", "FileTemplate", {}), QString("notes.rtf"));
        // readSettings turns the same text back into booleans, -1 into true and 0 into false.
        AppSettings settings;
        QVERIFY(readSettings(home(), &settings, nullptr));
        QVERIFY(settings.colorTrade);
        QVERIFY(!settings.colorDay);
    }

    void emptyCountIsSavedEmpty()
    {
        showDialog();
        child<QLineEdit>("edContractsScalp")->clear();
        child<QPushButton>("SpeedButton1")->click();
        // An empty count stays an empty string instead of being replaced by the default 15.
        QCOMPARE(readTradeDefaults(home()).contractScalp, QString());
        // value returns an engaged optional holding an empty string, so the key is written with no
        // value rather than left out of the file.
        QCOMPARE(IniFile(settingsPath()).value("Settings", "ContractScalp"),
                 std::optional<QString>(QString()));
        // Showing again loads the empty value instead of falling back to the default.
        showDialog();
        QCOMPARE(child<QLineEdit>("edContractsScalp")->text(), QString());
    }

    void countsTakeDigitsOnly()
    {
        showDialog();
        QLineEdit *edit = child<QLineEdit>("edRunner");
        edit->clear();
        // Typed one key at a time, the letter and the minus sign are refused and only the digits
        // 123 remain.
        QTest::keyClicks(edit, "1a2-3");
        QCOMPARE(edit->text(), QString("123"));
    }

    void saveFailureIsShownAndKeepsTheWindow()
    {
        QTemporaryDir other;
        // The folder is never created, so writing its settings file fails.
        const QString missing = other.filePath("missing");
        SettingsDialog dialog(missing, *m_database);
        dialog.show();
        dialog.findChild<QPushButton *>("SpeedButton1")->click();
        QCOMPARE(m_prompter.textsOf("error"), QStringList("Unable to write to " + settingsFilePath(missing)));
        // The error goes through the prompter and the dialog stays open instead of closing as it
        // does after a successful save.
        QVERIFY(dialog.isVisible());
    }

    void unreadableValueStopsLoading()
    {
        // ColorTrade is read and applied, ColorDay fails to parse, and ColorCalendar after it is
        // never read.
        writeFile(settingsPath(), "[Settings]\nColorTrade=0\nColorDay=yes\nColorCalendar=0\n");
        showDialog();
        QCOMPARE(m_prompter.textsOf("error"), QStringList("'yes' is not a valid boolean value"));
        // ColorTrade=0 was applied before the failure, so its box is cleared.
        QVERIFY(!child<QCheckBox>("chkColorTrade")->isChecked());
        QVERIFY(child<QCheckBox>("chkColorCalendar")->isChecked()); // not reached
    }

    // Runs the reset once answering Yes and once answering No.
    void resetColors_data()
    {
        QTest::addColumn<bool>("yes");
        QTest::newRow("Yes") << true;
        QTest::newRow("No") << false;
    }
    void resetColors()
    {
        QFETCH(bool, yes);
        // Named colours are stored so that the values kept after a No can be told apart from the
        // defaults.
        writeFile(settingsPath(), "[Settings]\nColorWin=clRed\nColorLoose=clBlue\n");
        // Snapshot of the file's bytes, compared at the end to prove the reset wrote nothing.
        const QByteArray before = [this] {
            QFile file(settingsPath());
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        }();
        showDialog();
        // The answer is queued before the click that asks the question.
        m_prompter.answers = {yes};
        child<QPushButton>("SpeedButton2")->click();
        QCOMPARE(m_prompter.textsOf("yesno"), QStringList("Reset color"));
        const ColorValue win = child<QLineEdit>("edColorWin")->property("colorValue").value<ColorValue>();
        const ColorValue loose = child<QLineEdit>("edColorLoose")->property("colorValue").value<ColorValue>();
        // Yes puts both defaults back; No keeps the colours read from the file, clRed as 255,0,0
        // and clBlue as 0,0,255.
        QCOMPARE(win, yes ? kDefaultColorWinValue : rgbColor(255, 0, 0));
        QCOMPARE(loose, yes ? kDefaultColorLooseValue : rgbColor(0, 0, 255));
        QFile file(settingsPath());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), before); // nothing written until Save
    }

    // Both colour buttons open the picker at the colour last chosen with either one; the first
    // pick in a fresh dialog starts from black.
    void colorPickersShareTheLastColor()
    {
        showDialog();
        // The queued colour is what the picker returns for the next click.
        m_prompter.colors = {QColor(255, 0, 0)};
        child<QPushButton>("Button1")->click();
        QCOMPARE(m_prompter.lastInitialColor, std::optional<QColor>(QColor(Qt::black)));
        m_prompter.colors = {QColor(1, 2, 3)};
        child<QPushButton>("Button2")->click();
        QCOMPARE(m_prompter.lastInitialColor, std::optional<QColor>(QColor(255, 0, 0)));
        child<QPushButton>("SpeedButton1")->click();
        const IniFile ini(settingsPath());
        // The pure red picked for ColorWin is saved by its name; ColorLoose is saved in the
        // $-prefixed hex form.
        QCOMPARE(ini.readString("Settings", "ColorWin", {}), QString("clRed"));
        QCOMPARE(ini.readString("Settings", "ColorLoose", {}), QString("$00030201"));

        // The remembered colour survives the window's closing.
        showDialog();
        child<QPushButton>("Button1")->click();
        QCOMPARE(m_prompter.lastInitialColor, std::optional<QColor>(QColor(1, 2, 3)));
    }

    void cancelledPickerChangesNothing()
    {
        showDialog();
        // A queued nullopt makes the picker return no colour, as when the user cancels it.
        m_prompter.colors = {std::nullopt};
        child<QPushButton>("Button1")->click();
        // The picker was opened exactly once, yet the win colour keeps its default.
        QCOMPARE(m_prompter.textsOf("color").size(), 1);
        QCOMPARE(child<QLineEdit>("edColorWin")->property("colorValue").value<ColorValue>(),
                 kDefaultColorWinValue);
        // The cancelled dialog leaves the remembered colour too.
        m_prompter.colors = {std::nullopt};
        child<QPushButton>("Button2")->click();
        QCOMPARE(m_prompter.lastInitialColor, std::optional<QColor>(QColor(Qt::black)));
    }

    // The grid lists every Markets row, sorted by MarketName from last to first, with renamed
    // headers, TickId moved to the first column and the key column hidden.
    void marketsListedByNameDescending()
    {
        showDialog();
        auto *model = qobject_cast<QSqlTableModel *>(child<QTableView>("DBGrid1")->model());
        QCOMPARE(model->rowCount(), count("SELECT COUNT(*) FROM Markets"));
        const int name = model->fieldIndex("MarketName");
        // Each name must sort at or after the one below it; QString comparison here goes by UTF-16
        // code units.
        for (int row = 1; row < model->rowCount(); ++row)
            QVERIFY(model->index(row - 1, name).data().toString() >=
                    model->index(row, name).data().toString());
        QTableView *grid = child<QTableView>("DBGrid1");
        QCOMPARE(model->headerData(model->fieldIndex("TickId"), Qt::Horizontal).toString(),
                 QString("Instrument"));
        QCOMPARE(model->headerData(model->fieldIndex("Cost"), Qt::Horizontal).toString(),
                 QString("Roundtrip"));
        QCOMPARE(grid->horizontalHeader()->visualIndex(model->fieldIndex("TickId")), 0);
        QCOMPARE(grid->horizontalHeader()->visualIndex(model->fieldIndex("Cost")), 4);
        QVERIFY(grid->isColumnHidden(model->fieldIndex("IdNoMarket")));
    }

    void addedMarketIsStored()
    {
        // The German locale makes the grid accept and show decimal commas; cleanup restores the C
        // locale.
        QLocale::setDefault(QLocale("de_DE"));
        showDialog();
        QSignalSpy changed(m_dialog.get(), &SettingsDialog::marketsChanged);
        QTableView *grid = child<QTableView>("DBGrid1");
        // Insert adds a new row and makes it current, so its row number is taken from the current
        // index.
        navigatorButton("DBNavigator1", "btnInsert")->click();
        const int row = grid->currentIndex().row();
        typeInto(grid, row, "TickId", "ZB");
        typeInto(grid, row, "MarketName", "30-Year U.S. Treasury Bond Futures"); // 34 characters, cut to 30
        typeInto(grid, row, "TickSize", "0,03125");
        typeInto(grid, row, "TickValue", "31,25");
        typeInto(grid, row, "Cost", "4,5");
        // Typing alone stores nothing; the row reaches the table only when it is posted.
        QCOMPARE(count("SELECT COUNT(*) FROM Markets WHERE TickId = 'ZB'"), 0);
        navigatorButton("DBNavigator1", "btnPost")->click();
        // A valid row posts without any prompt and emits marketsChanged exactly once.
        QVERIFY(m_prompter.prompts.isEmpty());
        QCOMPARE(changed.count(), 1);

        QSqlQuery query(db());
        QVERIFY(query.exec("SELECT MarketName, TickSize, TickValue, Cost FROM Markets WHERE TickId = 'ZB'"));
        QVERIFY(query.next());
        QCOMPARE(query.value(0).toString(), QString("30-Year U.S. Treasury Bond Fut"));
        // The comma input was parsed with the locale, so 0,03125 is stored as the number 0.03125.
        QCOMPARE(query.value(1).toDouble(), 0.03125);
        QCOMPARE(query.value(2).toDouble(), 31.25);
        QCOMPARE(query.value(3).toDouble(), 4.5);
        QVERIFY(!m_dialog->marketsPage()->hasPendingEdit());
        // The stored row stays current; a tiny tick size is not shown as 0,00.
        auto *model = qobject_cast<QSqlTableModel *>(grid->model());
        QCOMPARE(model->index(grid->currentIndex().row(), model->fieldIndex("TickId")).data().toString(),
                 QString("ZB"));
        const QModelIndex size = model->index(grid->currentIndex().row(), model->fieldIndex("TickSize"));
        auto *delegate = qobject_cast<QStyledItemDelegate *>(grid->itemDelegateForColumn(size.column()));
        QVERIFY(delegate);
        // The delegate formats with the locale and keeps enough decimals for 0.03125, so it is
        // shown in full rather than rounded to two places.
        QCOMPARE(delegate->displayText(size.data(), QLocale()), QString("0,03125"));
        const QModelIndex value = model->index(grid->currentIndex().row(), model->fieldIndex("TickValue"));
        QCOMPARE(delegate->displayText(value.data(), QLocale()), QString("31,25"));
    }

    // A changed round-trip cost prices the trades entered by hand on that market again, fees and
    // day totals in one go; imported trades and other markets keep theirs.
    void changedCostOffersToRecalculateFees_data()
    {
        QTest::addColumn<bool>("yes");
        QTest::newRow("Yes") << true;
        QTest::newRow("No") << false;
    }
    // Seeds one day with four trades, three on NQ and one on ES, and lists trade 3 in
    // ImportedTrades so it counts as imported.
    void changedCostOffersToRecalculateFees()
    {
        QFETCH(bool, yes);
        QSqlQuery query(db());
        for (const char *statement :
             {"INSERT INTO Days (IdNoDays, Date, DayNo, MonthNo, YearNo, SumTrades, IdNoAccount)"
              " VALUES (1, '2026-12-14', 14, 12, 2026, 430, 0)",
              "INSERT INTO Trades (IdNoTrade, IdNoDays, Market, ContScalp, ContRunner, SumFees, SumTotal)"
              " VALUES (1, 1, 'NQ', 2, 1, 0, 100), (2, 1, 'NQ', 1, 0, 0, 50), (3, 1, 'NQ', 4, 0, 8, 200),"
              " (4, 1, 'ES', 1, 1, 0, 80)",
              "CREATE TABLE ImportedTrades (IdNoTrade INTEGER PRIMARY KEY, Source TEXT NOT NULL,"
              " SourceKey TEXT NOT NULL, ImportedAt TEXT NOT NULL)",
              "INSERT INTO ImportedTrades VALUES (3, 'NT8', 'k', '2026-12-14')"})
            QVERIFY2(query.exec(QString::fromLatin1(statement)), statement);
        showDialog();
        m_prompter.answers = {yes};
        QTableView *grid = child<QTableView>("DBGrid1");
        auto *model = qobject_cast<QSqlTableModel *>(grid->model());
        // The NQ row is found by its displayed TickId, since the grid's sort order decides its row
        // number.
        const QModelIndexList nq =
            model->match(model->index(0, model->fieldIndex("TickId")), Qt::DisplayRole, "NQ");
        QCOMPARE(nq.size(), 1);
        // Setting the NQ cost to 2 and posting asks about 2 trades: trades 1 and 2, because trade
        // 3 is imported and trade 4 is on ES.
        typeInto(grid, nq.first().row(), "Cost", "2");
        navigatorButton("DBNavigator1", "btnPost")->click();

        QCOMPARE(m_prompter.textsOf("yesno"), QStringList{"Recalculate the fees of 2 trades on NQ?"});
        QStringList trades;
        QVERIFY(query.exec(
            "SELECT IdNoTrade || ':' || SumFees || '/' || SumTotal FROM Trades ORDER BY IdNoTrade"));
        while (query.next())
            trades << query.value(0).toString();
        // With Yes the fees are contracts times the new cost, taken off the total: trade 1 has 2 +
        // 1 contracts, 3 × 2 = 6 and 100 − 6 = 94; trade 2 has 1, giving 2 and 48. With No every
        // row stays as seeded.
        const QStringList expected =
            yes ? QStringList{"1:6.0/94.0", "2:2.0/48.0", "3:8.0/200.0", "4:0.0/80.0"}
                : QStringList{"1:0.0/100.0", "2:0.0/50.0", "3:8.0/200.0", "4:0.0/80.0"};
        QCOMPARE(trades, expected);
        // The day total drops by the same 6 + 2, from 430 to 422, and only when the answer is Yes.
        QCOMPARE(count("SELECT SumTrades FROM Days WHERE IdNoDays = 1"), yes ? 422 : 430);

        // Storing the row again without a new cost asks nothing.
        typeInto(grid, nq.first().row(), "MarketName", "Nasdaq");
        navigatorButton("DBNavigator1", "btnPost")->click();
        // Still a single yes/no prompt in all: renaming without a cost change does not ask again.
        QCOMPARE(m_prompter.textsOf("yesno").size(), 1);
    }

    // Each row leaves out one field and names the error message that must follow, which uses the
    // field's column header.
    void marketNeedsTickFields_data()
    {
        QTest::addColumn<QString>("left");
        QTest::addColumn<QString>("message");
        QTest::newRow("tick value") << "TickValue"
                                    << "Field 'Tick value' must have a value";
        QTest::newRow("tick size") << "TickSize"
                                   << "Field 'Tick size' must have a value";
        QTest::newRow("instrument") << "TickId"
                                    << "Field 'Instrument' must have a value";
    }
    void marketNeedsTickFields()
    {
        QFETCH(QString, left);
        QFETCH(QString, message);
        showDialog();
        const int before = count("SELECT COUNT(*) FROM Markets");
        QSignalSpy changed(m_dialog.get(), &SettingsDialog::marketsChanged);
        QTableView *grid = child<QTableView>("DBGrid1");
        navigatorButton("DBNavigator1", "btnInsert")->click();
        const int row = grid->currentIndex().row();
        // Values for all four fields; the one named by left is skipped.
        const QList<QPair<QString, QString>> values = {
            {"TickId", "ZN"}, {"MarketName", "Ten"}, {"TickSize", "0.015625"}, {"TickValue", "15.625"}};
        for (const auto &value : values)
            if (value.first != left)
                typeInto(grid, row, value.first, value.second);
        navigatorButton("DBNavigator1", "btnPost")->click();
        QCOMPARE(m_prompter.textsOf("error"), QStringList(message));
        // Nothing was added and marketsChanged did not fire.
        QCOMPARE(count("SELECT COUNT(*) FROM Markets"), before);
        QCOMPARE(changed.count(), 0);
        QVERIFY(m_dialog->marketsPage()->hasPendingEdit()); // still open for editing

        // Moving to another row tries to post too, and stays on the row.
        grid->setCurrentIndex(grid->model()->index(row == 0 ? 1 : 0, 1));
        // The attempt to post on the change of row fails the same way, so the same message is
        // recorded twice.
        QCOMPARE(m_prompter.textsOf("error"), QStringList({message, message}));
        // The grid stays on the pending row instead of moving.
        QCOMPARE(grid->currentIndex().row(), row);
        QCOMPARE(count("SELECT COUNT(*) FROM Markets"), before);

        // "Close" discards the pending row.
        child<QPushButton>("SpeedButton3")->click();
        QVERIFY(!m_dialog->marketsPage()->hasPendingEdit());
        QCOMPARE(count("SELECT COUNT(*) FROM Markets"), before);
    }

    void movingToAnotherRowPosts()
    {
        showDialog();
        QTableView *grid = child<QTableView>("DBGrid1");
        auto *model = qobject_cast<QSqlTableModel *>(grid->model());
        // The first two markets' TickIds are read before editing, so the query can find the edited
        // row and the test can tell where the grid landed.
        const QString tickId = model->index(0, model->fieldIndex("TickId")).data().toString();
        const QString other = model->index(1, model->fieldIndex("TickId")).data().toString();
        typeInto(grid, 0, "Cost", "2.5");
        // Before the move the typed cost is not yet stored.
        QCOMPARE(count("SELECT COUNT(*) FROM Markets WHERE Cost = 2.5"), 0);
        grid->setCurrentIndex(model->index(1, model->fieldIndex("TickId")));
        // Moving the current row to row 1 posts row 0's edit and then lands on row 1.
        QCOMPARE(count("SELECT COUNT(*) FROM Markets WHERE Cost = 2.5 AND TickId = '" + tickId + "'"), 1);
        QCOMPARE(model->index(grid->currentIndex().row(), model->fieldIndex("TickId")).data().toString(),
                 other);
    }

    void cancelDiscardsTheEdit()
    {
        showDialog();
        QTableView *grid = child<QTableView>("DBGrid1");
        typeInto(grid, 0, "Cost", "9");
        // Cancel drops the typed 9 without storing it and leaves no pending edit.
        navigatorButton("DBNavigator1", "btnCancel")->click();
        QVERIFY(!m_dialog->marketsPage()->hasPendingEdit());
        QCOMPARE(count("SELECT COUNT(*) FROM Markets WHERE Cost = 9"), 0);
    }

    void deleteAsks_data()
    {
        QTest::addColumn<bool>("ok");
        QTest::newRow("OK") << true;
        QTest::newRow("Cancel") << false;
    }
    void deleteAsks()
    {
        QFETCH(bool, ok);
        showDialog();
        QSignalSpy changed(m_dialog.get(), &SettingsDialog::marketsChanged);
        QTableView *grid = child<QTableView>("DBGrid1");
        auto *model = qobject_cast<QSqlTableModel *>(grid->model());
        grid->setCurrentIndex(model->index(0, model->fieldIndex("TickId")));
        const QString tickId = model->index(0, model->fieldIndex("TickId")).data().toString();
        const int before = count("SELECT COUNT(*) FROM Markets");
        m_prompter.answers = {ok};
        // The OK/Cancel question comes first; only OK removes the row and emits marketsChanged.
        navigatorButton("DBNavigator1", "btnDelete")->click();
        QCOMPARE(m_prompter.textsOf("okcancel"), QStringList("Delete record?"));
        QCOMPARE(count("SELECT COUNT(*) FROM Markets"), ok ? before - 1 : before);
        QCOMPARE(count("SELECT COUNT(*) FROM Markets WHERE TickId = '" + tickId + "'"), ok ? 0 : 1);
        QCOMPARE(changed.count(), ok ? 1 : 0);
    }

    // Two identical Breakout rows: editing one must change only that one, and deleting one of two
    // identical Fade rows must remove only one.
    void setupsEditOneRowOfTwoAlike()
    {
        QSqlQuery query(db());
        QVERIFY(query.exec("INSERT INTO Setups (SetupName, Description) VALUES ('Breakout', NULL)"));
        QVERIFY(query.exec("INSERT INTO Setups (SetupName, Description) VALUES ('Breakout', NULL)"));
        QVERIFY(
            query.exec("INSERT INTO Setups (SetupName, Description) VALUES ('Absorption', 'at the lows')"));
        showDialog();
        QTableView *grid = child<QTableView>("DBGrid2");
        auto *model = qobject_cast<QSqlTableModel *>(grid->model());
        // Rows are sorted by SetupName ascending, so Absorption is row 0 and row 1 is one of the
        // two Breakout rows.
        QCOMPARE(model->index(0, model->fieldIndex("SetupName")).data().toString(), QString("Absorption"));

        typeInto(grid, 1, "Description", "first pullback");
        navigatorButton("DBNavigator2", "btnPost")->click();
        // No prompt of any kind is raised while posting.
        QCOMPARE(m_prompter.allTexts(), QStringList());
        QCOMPARE(count("SELECT COUNT(*) FROM Setups WHERE SetupName = 'Breakout' AND Description IS NULL"),
                 1);
        QCOMPARE(count("SELECT COUNT(*) FROM Setups WHERE Description = 'first pullback'"), 1);

        QVERIFY(query.exec("INSERT INTO Setups (SetupName, Description) VALUES ('Fade', 'x')"));
        QVERIFY(query.exec("INSERT INTO Setups (SetupName, Description) VALUES ('Fade', 'x')"));
        // Hiding and showing again makes the grid list the two Fade rows inserted directly into
        // the table.
        m_dialog->hide();
        showDialog();
        const int fade = 4; // Absorption, Breakout, Breakout, Fade, Fade
        QCOMPARE(model->index(fade, model->fieldIndex("SetupName")).data().toString(), QString("Fade"));
        grid->setCurrentIndex(model->index(fade, 0));
        // The delete question is answered OK in advance.
        m_prompter.answers = {true};
        navigatorButton("DBNavigator2", "btnDelete")->click();
        QCOMPARE(count("SELECT COUNT(*) FROM Setups WHERE SetupName = 'Fade'"), 1);
    }

    void setupTextsAreCut()
    {
        showDialog();
        QTableView *grid = child<QTableView>("DBGrid2");
        navigatorButton("DBNavigator2", "btnInsert")->click();
        auto *model = qobject_cast<QSqlTableModel *>(grid->model());
        const int row = grid->currentIndex().row();
        // Set directly, as a paste that bypassed the editor would.
        model->setData(model->index(row, model->fieldIndex("SetupName")), QString(40, QChar('s')));
        model->setData(model->index(row, model->fieldIndex("Description")), QString(120, QChar('d')));
        navigatorButton("DBNavigator2", "btnPost")->click();
        // Both texts are shortened on posting: 40 characters to 25 and 120 to 100.
        QCOMPARE(count("SELECT LENGTH(SetupName) FROM Setups"), 25);
        QCOMPARE(count("SELECT LENGTH(Description) FROM Setups"), 100);
    }

    // A new row that was never edited is dropped when the grid moves off it, with no prompt and no
    // post.
    void untouchedNewRowIsDropped()
    {
        showDialog();
        QTableView *grid = child<QTableView>("DBGrid1");
        const int before = grid->model()->rowCount();
        navigatorButton("DBNavigator1", "btnInsert")->click();
        QCOMPARE(grid->model()->rowCount(), before + 1);
        // Moving to the next row leaves the blank new row behind.
        grid->setCurrentIndex(grid->model()->index(grid->currentIndex().row() + 1, 1));
        // The row count is back to what it was before Insert.
        QCOMPARE(grid->model()->rowCount(), before);
        QVERIFY(!m_dialog->marketsPage()->hasPendingEdit());
        QVERIFY(m_prompter.prompts.isEmpty());
    }
};

// QTEST_MAIN supplies main; the moc include is needed because the Q_OBJECT class is declared in
// this .cpp file.
QTEST_MAIN(SettingsDialogTest)
#include "tst_settings_dialog.moc"
