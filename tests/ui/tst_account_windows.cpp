/*
 * Qt Test cases that drive the main window's account selection window, the Accounts page of the
 * settings window, and the new-day and import windows. Each test seeds accounts, days, trades and
 * charts through m_fixture and then calls start(). It opens a modal window through runModal, which
 * takes a lambda that presses the opening button and a lambda that works inside the dialog. After
 * the dialog closes, the test checks database rows, hub()->filter().selectedAccounts, the nine
 * account labels and the account of each row in the day list. User replies to prompts are queued
 * beforehand on the fixture's ScriptedPrompter.
 */
#include "main_window_test_case.h"

#include "core/clock.h"
#include "core/ini_file.h"
#include "ui/accounts/account_labels.h"
#include "ui/main/app_paths.h"
#include "ui/main/day_list_model.h"
#include "ui/main/main_window.h"
#include "ui/widgets/elided_label.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QStyleOptionViewItem>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

#include <memory>

using namespace tj;
using namespace tj::test;

namespace {

// Looks the selection dialog's check list up by object name, so every test ticks the same widget
// the user would.
QListWidget *accountList(QDialog *dialog)
{
    return child<QListWidget>(dialog, QStringLiteral("chkListAccounts"));
}

// Toggles an item's box as the user does: a click on the box, or the space bar on the item.
void toggle(QListWidget *list, int row, bool keyboard)
{
    QListWidgetItem *item = list->item(row);
    if (keyboard) {
        // The space key toggles only the current item of a focused list, so both are set before
        // the key press; without them the key would reach no item.
        list->setFocus();
        list->setCurrentItem(item);
        QTest::keyClick(list, Qt::Key_Space);
        return;
    }
    // Builds a style option like the one the item delegate paints, so the style reports where the
    // check box sits inside the row. Clicking elsewhere on the row would only select it.
    // HasCheckIndicator must be set, or the style has no box rectangle to return.
    QStyleOptionViewItem option;
    option.initFrom(list->viewport());
    option.rect = list->visualItemRect(item);
    option.features |= QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDisplay;
    option.text = item->text();
    const QRect box = list->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, list);
    // visualItemRect is in viewport coordinates, so the click goes to the viewport at the centre
    // of the box.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, box.center());
}

// The items as text: "x" for a ticked box, "-" for an empty one, item 0 ("All") first.
QString ticks(QListWidget *list)
{
    // One mark per row in row order. For example, with "All" ticked and three unticked accounts,
    // the result is "x---".
    QString marks;
    for (int row = 0; row < list->count(); ++row)
        marks += list->item(row)->checkState() == Qt::Checked ? u'x' : u'-';
    return marks;
}

// Item captions in row order, used to check which accounts the dialog offers.
QStringList itemTexts(QListWidget *list)
{
    QStringList texts;
    for (int row = 0; row < list->count(); ++row)
        texts << list->item(row)->text();
    return texts;
}

} // namespace

// Drives the main window built by MainWindowTestCase. The test slots run in declaration order, and
// init() gives each one a fresh fixture before it seeds its own rows.
class AccountWindowsTest : public MainWindowTestCase
{
    Q_OBJECT

public:
    AccountWindowsTest() : MainWindowTestCase(QDate(2024, 12, 15)) {}

private:
    // Accounts 7 "Alpha", 3 "Beta", 9 "Gamma" and the inactive 5 "Old", each with one December day.
    const QList<qint64> m_ids{7, 3, 9};

    // Each test that seeds rows does so before this call, because it then checks what the window
    // shows as it opens.
    void start()
    {
        startWindow();
        showWindow();
    }
    void addAccount(qint64 id, const QString &name, bool active = true)
    {
        // The active flag is stored as 1 or 0.
        m_fixture->exec(
            QStringLiteral("INSERT INTO Accounts (IdNoAccount, Description, isActive) VALUES (%1, '%2', %3)")
                .arg(id)
                .arg(name)
                .arg(active ? 1 : 0));
    }
    // Seeds four accounts, one of them inactive, plus one day each for them and for account 0. The
    // day list then shows account 9, 7, 3 and 0 from the newest date down. Account 5's day stays
    // out of that list.
    void addAccountsWithDays()
    {
        addAccount(7, QStringLiteral("Alpha"));
        addAccount(3, QStringLiteral("Beta"));
        addAccount(9, QStringLiteral("Gamma"));
        addAccount(5, QStringLiteral("Old"), false);
        m_fixture->addDay(QDate(2024, 12, 1), 0);
        m_fixture->addDay(QDate(2024, 12, 7), 7);
        m_fixture->addDay(QDate(2024, 12, 3), 3);
        m_fixture->addDay(QDate(2024, 12, 9), 9);
        m_fixture->addDay(QDate(2024, 12, 5), 5);
    }
    ModalRun selectAccounts(const std::function<void(QDialog *)> &action)
    {
        // Presses SpeedButton5, which opens the frSelectAccounts window; the returned ModalRun
        // reports whether the window opened, its name and title, and whether it was left open.
        return runModal([this] { click(m_window.get(), QStringLiteral("SpeedButton5")); }, action);
    }
    // Ticks the given rows by mouse and applies.
    void applySelection(const QList<int> &rows)
    {
        // Row 0 is "All". With addAccountsWithDays, rows 1, 2 and 3 are Alpha (7), Beta (3) and
        // Gamma (9), so applying {1, 3} stores "7" and "9".
        selectAccounts([&](QDialog *dialog) {
            for (int row : rows)
                toggle(accountList(dialog), row, false);
            click(dialog, QStringLiteral("Button1"));
        });
    }
    ModalRun onAccountsPage(const std::function<void(QDialog *, QTableView *)> &action)
    {
        // The dialog is closed after the action returns, so checks that depend on closing, such as
        // a deactivation leaving the day list, can be made once onAccountsPage returns.
        return runModal([this] { click(m_window.get(), QStringLiteral("spBtnSettings")); },
                        [&](QDialog *dialog) {
                            auto *pages = child<QTabWidget>(dialog, QStringLiteral("PageControl1"));
                            // The grid is reached only after TabSheet5 is made current, so clicks
                            // land on a visible page.
                            pages->setCurrentWidget(child<QWidget>(dialog, QStringLiteral("TabSheet5")));
                            action(dialog, child<QTableView>(dialog, QStringLiteral("DBGrid3")));
                            dialog->close();
                        });
    }
    static void selectAccountRow(QTableView *grid, const QString &name)
    {
        // Matches column 0 exactly and clicks the centre of that cell, making the row current for
        // the commands that follow.
        for (int row = 0; row < grid->model()->rowCount(); ++row)
            if (grid->model()->index(row, 0).data().toString() == name) {
                QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                                  grid->visualRect(grid->model()->index(row, 0)).center());
                return;
            }
        // qFatal stops the whole test run, not just the current test, when no row carries the
        // name.
        qFatal("no account %s", qPrintable(name));
    }
    static QStringList gridRows(QTableView *grid)
    {
        // One "name|active" string per grid row, such as "All|1".
        QStringList rows;
        for (int row = 0; row < grid->model()->rowCount(); ++row)
            rows << grid->model()->index(row, 0).data().toString() + u'|' +
                        grid->model()->index(row, 1).data().toString();
        return rows;
    }
    QStringList labels()
    {
        QStringList texts;
        // Always nine entries, for labels lblAcc1 to lblAcc9, including empty ones.
        for (int i = 1; i <= 9; ++i)
            texts << child<QLabel>(m_window.get(), QStringLiteral("lblAcc%1").arg(i))->text();
        return texts;
    }
    static QStringList padded(QStringList texts)
    {
        // Fills the list with empty strings up to nine, so {"Alpha", "Gamma"} becomes those two
        // plus seven empty texts, matching labels().
        while (texts.size() < 9)
            texts << QString();
        return texts;
    }
    QList<qint64> listedAccounts()
    {
        // The static_cast relies on DBGrid1's model being a DayListModel. The ids come back in
        // displayed row order.
        auto *model = static_cast<DayListModel *>(child<QTableView>(m_window.get(), "DBGrid1")->model());
        QList<qint64> accounts;
        for (int row = 0; row < model->rowCount(); ++row)
            accounts << model->dayAt(row).idNoAccount;
        return accounts;
    }
    int count(const QString &sql) { return m_fixture->count(sql); }
    QString prompts()
    {
        QStringList texts;
        // Each prompt becomes "kind:text", for example "yesno:Do you want to delete the account
        // \"Alpha\"?", and the prompts are joined by newlines in the order they were raised.
        for (const auto &prompt : m_fixture->prompter().prompts)
            texts << prompt.kind + u':' + prompt.text;
        return texts.join(u'\n');
    }

private slots:
    void init()
    {
        // The base init comes first, because the fixture it prepares is used just below.
        MainWindowTestCase::init();
        m_fixture->leaveOutNotesTemplate();
        // Empty vocabularies, so the settings window reports no missing tag file.
        for (const char *name : {"pos.tag", "neu.tag", "neg.tag"}) {
            // Opening with WriteOnly creates an empty file, and the QFile closes it when it leaves
            // scope at the end of each pass.
            QFile file(QDir(m_fixture->folder()).filePath(QString::fromLatin1(name)));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
    }

    void clickRulesByMouseAndKeyboard_data()
    {
        QTest::addColumn<bool>("keyboard");
        QTest::addColumn<QList<int>>("rows"); // toggled in this order
        QTest::addColumn<QString>("ticks");
        QTest::addColumn<QStringList>("selection");
        // Every case runs twice, once by mouse and once by keyboard. For "unticking the last
        // account ticks All", rows {2, 2} first tick Beta, which unticks All and gives "--x-".
        // Unticking Beta then leaves nothing ticked, so All is ticked again, giving "x---" and the
        // selection {"0"}.
        for (bool keyboard : {false, true}) {
            const char *way = keyboard ? "keyboard: " : "mouse: ";
            QTest::addRow("%stwo accounts", way)
                << keyboard << QList<int>{1, 3} << QStringLiteral("-x-x") << QStringList{"7", "9"};
            QTest::addRow("%sticking All unticks the accounts", way)
                << keyboard << QList<int>{1, 2, 0} << QStringLiteral("x---") << QStringList{"0"};
            QTest::addRow("%sunticking the last account ticks All", way)
                << keyboard << QList<int>{2, 2} << QStringLiteral("x---") << QStringList{"0"};
            QTest::addRow("%sAll is not left unticked alone", way)
                << keyboard << QList<int>{0} << QStringLiteral("x---") << QStringList{"0"};
        }
    }
    void clickRulesByMouseAndKeyboard()
    {
        QFETCH(bool, keyboard);
        QFETCH(QList<int>, rows);
        QFETCH(QString, ticks);
        QFETCH(QStringList, selection);
        addAccountsWithDays();
        start();
        QStringList offered;
        QString before;
        QString after;
        // The window is modal, so what it offers and its ticks before and after the toggles are
        // captured inside the lambda and compared once it closes.
        const ModalRun run = selectAccounts([&](QDialog *dialog) {
            offered = itemTexts(accountList(dialog));
            before = ::ticks(accountList(dialog));
            for (int row : rows)
                toggle(accountList(dialog), row, keyboard);
            after = ::ticks(accountList(dialog));
            click(dialog, QStringLiteral("Button1"));
        });
        QCOMPARE(run.objectName, QStringLiteral("frSelectAccounts"));
        QCOMPARE(run.title, QStringLiteral("Select accounts"));
        QVERIFY(!run.leftOpen);
        // Account 0 is "All" itself; inactive accounts are not offered.
        QCOMPARE(offered, (QStringList{"All", "Alpha", "Beta", "Gamma"}));
        QCOMPARE(before, QStringLiteral("x---"));
        QCOMPARE(after, ticks);
        // Selected ids are kept as strings in list order, so Alpha's 7 comes before Gamma's 9.
        QCOMPARE(hub()->filter().selectedAccounts, selection);
    }

    void appliedAccountsDecideTheListAndTheLabels()
    {
        addAccountsWithDays();
        start();
        // Before any selection, all active accounts' days are listed, newest first: 9, 7, 3, then
        // account 0's day.
        QCOMPARE(listedAccounts(), (QList<qint64>{9, 7, 3, 0}));
        applySelection({1, 3});
        QCOMPARE(hub()->filter().selectedAccounts, (QStringList{"7", "9"}));
        QCOMPARE(labels(), padded({"Alpha", "Gamma"}));
        // With 7 and 9 applied, account 0's day leaves the list along with Beta's.
        QCOMPARE(listedAccounts(), (QList<qint64>{9, 7}));
        QVERIFY(m_fixture->prompter().prompts.isEmpty());

        // The next showing is ticked from the selection; ticking "All" goes back to every account.
        QString shown;
        selectAccounts([&](QDialog *dialog) {
            shown = ticks(accountList(dialog));
            toggle(accountList(dialog), 0, false);
            click(dialog, QStringLiteral("Button1"));
        });
        // The selection window reopens with the stored selection ticked, not with "All".
        QCOMPARE(shown, QStringLiteral("-x-x"));
        QCOMPARE(hub()->filter().selectedAccounts, QStringList{"0"});
        QCOMPARE(labels(), padded({"All accounts selected"}));
        QCOMPARE(listedAccounts(), (QList<qint64>{9, 7, 3, 0}));
    }

    void closeBoxChangesNothing()
    {
        addAccountsWithDays();
        start();
        // Applies Beta alone, so the later toggles have a stored selection to leave untouched.
        applySelection({2});
        const ModalRun run = selectAccounts([&](QDialog *dialog) {
            toggle(accountList(dialog), 1, false);
            toggle(accountList(dialog), 3, false);
            // Closing by the close box rather than Button1 discards the toggles on Alpha and
            // Gamma.
            dialog->close();
        });
        QVERIFY(run.opened && !run.leftOpen);
        QCOMPARE(hub()->filter().selectedAccounts, QStringList{"3"});
        QCOMPARE(labels(), padded({"Beta"}));
        QCOMPARE(listedAccounts(), QList<qint64>{3});
        QString shown;
        selectAccounts([&](QDialog *dialog) { shown = ticks(accountList(dialog)); });
        // The earlier close box left no trace: the window shows Beta alone ticked again.
        QCOMPARE(shown, QStringLiteral("--x-"));
    }

    void tenAccountsAreTooManyToName()
    {
        // Ten accounts, ids 11 to 20, fill list rows 1 to 10 after "All".
        for (int id = 11; id <= 20; ++id)
            addAccount(id, QStringLiteral("Account %1").arg(id));
        start();
        applySelection({1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
        QCOMPARE(hub()->filter().selectedAccounts.size(), 10);
        // With ten accounts selected, the first label carries one summary line and the other eight
        // stay empty.
        QCOMPARE(labels(), padded({"More than 9 accounts selected"}));
        selectAccounts([&](QDialog *dialog) {
            // Unticking row 10, Account 20, leaves nine, exactly one name per label.
            toggle(accountList(dialog), 10, false);
            click(dialog, QStringLiteral("Button1"));
        });
        QCOMPARE(labels(), (QStringList{"Account 11", "Account 12", "Account 13", "Account 14", "Account 15",
                                        "Account 16", "Account 17", "Account 18", "Account 19"}));
        // The labels fill a column first: label 2 sits below label 1, and label 4 starts the next
        // column at label 1's height.
        QCOMPARE(child<QLabel>(m_window.get(), "lblAcc4")->y(),
                 child<QLabel>(m_window.get(), "lblAcc1")->y());
        QVERIFY(child<QLabel>(m_window.get(), "lblAcc2")->y() >
                child<QLabel>(m_window.get(), "lblAcc1")->y());
    }

    void aDeletedAccountKeepsItsLabelUntilTheNextApply()
    {
        addAccountsWithDays();
        start();
        applySelection({1, 2});
        onAccountsPage([&](QDialog *, QTableView *grid) {
            selectAccountRow(grid, QStringLiteral("Alpha"));
            // Two yes answers, one for each deletion question.
            m_fixture->prompter().answers = {true, true};
            child<QAction>(grid->window(), QStringLiteral("Deleteaccount1"))->trigger();
        });
        // Deleting Alpha leaves the stored selection and the labels as they were, but the day list
        // drops Alpha's days at once, leaving only Beta's day.
        QCOMPARE(hub()->filter().selectedAccounts, (QStringList{"7", "3"}));
        QCOMPARE(labels(), padded({"Alpha", "Beta"}));
        QCOMPARE(listedAccounts(), QList<qint64>{3});
        // Rewritten now, the labels find the account no longer.
        m_window->updateSelectedAccountLabels();
        QCOMPARE(labels(), padded({"Unknown account", "Beta"}));
        // The selection window does not offer it, so "Apply" drops it.
        selectAccounts([&](QDialog *dialog) { click(dialog, QStringLiteral("Button1")); });
        QCOMPARE(hub()->filter().selectedAccounts, QStringList{"3"});
    }

    void severalAccountsRefuseTheImport()
    {
        addAccountsWithDays();
        start();
        applySelection({1, 2});
        // SpeedButton4 opens the import window; with two accounts selected, the warning is raised
        // instead and no dialog opens.
        const ModalRun run =
            runModal([this] { click(m_window.get(), QStringLiteral("SpeedButton4")); }, [](QDialog *) {});
        QVERIFY(!run.opened);
        QCOMPARE(m_fixture->prompter().textsOf(QStringLiteral("warning")),
                 QStringList{"You have selected multiple accounts. Please select either \"All\" or a single "
                             "account before importing trades."});
    }

    void newDaysAndImportsTakeTheSelectedAccount()
    {
        addAccountsWithDays();
        // The clock is set before the window starts, so the new-day window files its day under the
        // date checked below.
        Clock::setToday(QDate(2025, 1, 15));
        start();
        applySelection({1});
        QCOMPARE(hub()->filter().selectedAccounts, QStringList{"7"});

        QString preselected;
        runModal([this] { click(m_window.get(), QStringLiteral("spBtnNewDay")); },
                 [&](QDialog *dialog) {
                     preselected = child<QComboBox>(dialog, QStringLiteral("cbAccount"))->currentText();
                     // Saving with SpeedButton1 files the new day under the preselected Alpha.
                     click(dialog, QStringLiteral("SpeedButton1"));
                 });
        QCOMPARE(preselected, QStringLiteral("Alpha"));
        QCOMPARE(m_fixture->value(QStringLiteral("SELECT IdNoAccount FROM Days WHERE Date = '2025-01-15'")),
                 QVariant(7));

        const QString file = QDir(m_fixture->folder()).filePath(QStringLiteral("nt8_us.csv"));
        // TJ_FIXTURES comes from the build; the CSV is copied into the fixture folder, and that
        // copy is the one imported.
        QVERIFY(QFile::copy(QStringLiteral(TJ_FIXTURES "/import/nt8_us.csv"), file));
        const ModalRun run = runModal([this] { click(m_window.get(), QStringLiteral("SpeedButton4")); },
                                      [&](QDialog *dialog) {
                                          child<QComboBox>(dialog, QStringLiteral("cbDateFormatNT8"))
                                              ->setEditText(QStringLiteral("MM/DD/YYYY"));
                                          // The path is queued as the next scripted text reply
                                          // before SpeedButton3 is pressed, and one yes answer is
                                          // queued before SpeedButton2.
                                          m_fixture->prompter().texts.append(file);
                                          click(dialog, QStringLiteral("SpeedButton3"));
                                          m_fixture->prompter().answers = {true};
                                          click(dialog, QStringLiteral("SpeedButton2"));
                                          click(dialog, QStringLiteral("SpeedButton1"));
                                      });
        QCOMPARE(run.objectName, QStringLiteral("frImport"));
        QCOMPARE(m_fixture->prompter().textsOf(QStringLiteral("information")),
                 QStringList{"Import complete\nTrades filed: 5, days created: 3, duplicates skipped: 0, rows "
                             "skipped with a warning: 0"});
        // The day made through the new-day window also falls in this range, so the count is a
        // lower bound. The next query then checks that every one of these days belongs to account
        // 7.
        QVERIFY(count(QStringLiteral("SELECT COUNT(*) FROM Days WHERE Date >= '2024-12-31'")) >= 3);
        QCOMPARE(count(QStringLiteral(
                     "SELECT COUNT(*) FROM Days WHERE Date >= '2024-12-31' AND IdNoAccount <> 7")),
                 0);
        QCOMPARE(listedAccounts(), (QList<qint64>{7, 7}));
    }

    void addRenameAndActivation()
    {
        m_fixture->addDay(QDate(2024, 12, 2), 0);
        start();
        ScriptedPrompter &prompter = m_fixture->prompter();
        QStringList added;
        QStringList renamed;
        QStringList activation;
        onAccountsPage([&](QDialog *dialog, QTableView *grid) {
            QCOMPARE(grid->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Account name"));
            QCOMPARE(grid->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Is active"));
            QCOMPARE(grid->editTriggers(), QAbstractItemView::NoEditTriggers);
            QCOMPARE(grid->selectionBehavior(), QAbstractItemView::SelectRows);
            // The first add receives "Futures A"; the second receives no text, as a Cancel does,
            // and adds no row.
            prompter.texts = {QStringLiteral("Futures A"), std::nullopt};
            click(dialog, QStringLiteral("SpeedButton16"));
            click(dialog, QStringLiteral("SpeedButton16")); // Cancel adds nothing
            added = gridRows(grid);

            // The index is taken once; the renamed account stays on row 1, so the same cell is
            // double-clicked three times.
            const QModelIndex futures = grid->model()->index(1, 0);
            // An empty reply and a Cancel both keep the name, and then a 60-character name is
            // stored cut to 50 characters.
            prompter.texts = {QString(), std::nullopt, QString(60, u'z')};
            for (int i = 0; i < 3; ++i) // empty and Cancel keep the name, then a long name
                doubleClick(grid->viewport(), grid->visualRect(futures).center());
            renamed = gridRows(grid);

            // Each press flips the current account's flag: inactive, then active again. The third
            // press leaves it inactive as the window closes.
            click(dialog, QStringLiteral("SpeedButton15"));
            activation << gridRows(grid).join(u',');
            click(dialog, QStringLiteral("SpeedButton15"));
            activation << gridRows(grid).join(u',');
            click(dialog, QStringLiteral("SpeedButton15")); // inactive when the window closes
        });
        QCOMPARE(added, (QStringList{"All|1", "Futures A|1"}));
        QCOMPARE(renamed, (QStringList{"All|1", QString(50, u'z') + "|1"}));
        QCOMPARE(activation,
                 (QStringList{"All|1," + QString(50, u'z') + "|0", "All|1," + QString(50, u'z') + "|1"}));
        QCOMPARE(prompter.textsOf(QStringLiteral("input")),
                 (QStringList{"Please enter the account name:", "Please enter the account name:",
                              "Change account name:", "Change account name:", "Change account name:"}));
        QVERIFY(prompter.textsOf(QStringLiteral("error")).isEmpty());
        // Only one account besides 0 exists, so this single value is the new account's stored name
        // and flag.
        QCOMPARE(m_fixture->value(QStringLiteral("SELECT Description || '|' || isActive FROM Accounts "
                                                 "WHERE IdNoAccount <> 0")),
                 QVariant(QString(50, u'z') + "|0"));

        // The new (inactive) account is not offered for selection; a new day can't take it either.
        QStringList offered;
        selectAccounts([&](QDialog *dialog) { offered = itemTexts(accountList(dialog)); });
        // The account is inactive when the window closes, so the selection window offers "All"
        // alone.
        QCOMPARE(offered, QStringList{"All"});
    }

    // A name of blanks, or one that differs from another account's only in case, would name no
    // account plainly; a name is the trader's text, shown as it is, never as markup.
    void unclearAccountNamesAreRefusedAndNamesShownAsText()
    {
        addAccountsWithDays();
        start();
        ScriptedPrompter &prompter = m_fixture->prompter();
        onAccountsPage([&](QDialog *dialog, QTableView *grid) {
            // Three adds: blanks and "beta", which clashes with Beta in case only, are refused,
            // and the markup-like name is stored as typed.
            prompter.texts = {QStringLiteral("   "), QStringLiteral("beta"), QStringLiteral("<b>Bold</b>")};
            for (int i = 0; i < 3; ++i)
                click(dialog, QStringLiteral("SpeedButton16"));
            selectAccountRow(grid, QStringLiteral("Alpha"));
            prompter.texts = {QStringLiteral("GAMMA")};
            // Renaming Alpha to "GAMMA" clashes with Gamma in case only and is refused.
            doubleClick(grid->viewport(), grid->visualRect(grid->currentIndex()).center());
        });
        // Each clash warning quotes the existing account's stored name, not the text typed.
        QCOMPARE(prompter.textsOf(QStringLiteral("warning")),
                 (QStringList{"An account name needs more than blanks.",
                              "There is already an account named \"Beta\". Choose another name.",
                              "There is already an account named \"Gamma\". Choose another name."}));
        // Ordered by id: account 0's stored description, then 3, 5, 7 and 9, and finally the one
        // new account. Alpha keeps its name.
        QCOMPARE(m_fixture->rows(QStringLiteral("SELECT Description FROM Accounts ORDER BY IdNoAccount")),
                 (QStringList{"Default account", "Beta", "Old", "Alpha", "Gamma", "<b>Bold</b>"}));
        auto *label = child<QLabel>(m_window.get(), QStringLiteral("lblAcc1"));
        // Plain text format keeps a name like "<b>Bold</b>" from being rendered as markup.
        QCOMPARE(label->textFormat(), Qt::PlainText);
    }

    // A name wider than its label is drawn cut with an ellipsis and shown whole as its tooltip.
    void longAccountNamesEndInAnEllipsis()
    {
        // The widget is shown on its own at a fixed size and waited on until exposed, so the
        // labels have real widths when the text is cut.
        AccountLabels labels;
        labels.resize(300, 60);
        labels.show();
        QVERIFY(QTest::qWaitForWindowExposed(&labels));
        const QString name = QStringLiteral("Evaluation account of the spring challenge, phase two");
        labels.setTexts({name, QStringLiteral("Live")});
        auto *cut = child<ElidedLabel>(&labels, QStringLiteral("lblAcc1"));
        QCOMPARE(cut->text(), name);
        // U+2026 is the single-character ellipsis; the full text stays in text() and in the
        // tooltip.
        QVERIFY2(cut->shownText().endsWith(QChar(0x2026)), qPrintable(cut->shownText()));
        QCOMPARE(cut->toolTip(), name);
        auto *whole = child<ElidedLabel>(&labels, QStringLiteral("lblAcc2"));
        QCOMPARE(whole->shownText(), QStringLiteral("Live"));
        // A name that fits keeps its text and gets no tooltip.
        QCOMPARE(whole->toolTip(), QString());
    }

    void deactivatedAccountLeavesTheListWhenTheWindowCloses()
    {
        addAccountsWithDays();
        start();
        QList<qint64> whileOpen;
        onAccountsPage([&](QDialog *dialog, QTableView *grid) {
            selectAccountRow(grid, QStringLiteral("Beta"));
            click(dialog, QStringLiteral("SpeedButton15"));
            // Read while the settings window is still open, the list still holds Beta's day.
            whileOpen = listedAccounts();
        });
        QCOMPARE(whileOpen, (QList<qint64>{9, 7, 3, 0}));
        // Once the window has closed, account 3's day is gone from the list, while the selection
        // stays "All".
        QCOMPARE(listedAccounts(), (QList<qint64>{9, 7, 0}));
        QCOMPARE(hub()->filter().selectedAccounts, QStringList{"0"});
    }

    void deleteAccountAsksTwice_data()
    {
        QTest::addColumn<QList<bool>>("answers");
        QTest::addColumn<bool>("deleted");
        // Answers are consumed in order. A No to the first question ends the dialog, so "No" needs
        // only one answer.
        QTest::newRow("Yes, Yes") << QList<bool>{true, true} << true;
        QTest::newRow("No") << QList<bool>{false} << false;
        QTest::newRow("Yes, No") << QList<bool>{true, false} << false;
    }
    void deleteAccountAsksTwice()
    {
        QFETCH(QList<bool>, answers);
        QFETCH(bool, deleted);
        addAccountsWithDays();
        // Accounts 7 and 3 each get two more days, each day with two trades and one chart. Alpha
        // then counts 3 days (with its seeded day), 4 trades, 2 charts and 1 account row, that is
        // "3,4,2,1".
        for (qint64 account : {7, 3}) {
            for (int day : {10, 11}) {
                const qint64 id = m_fixture->addDay(QDate(2024, 12, day), account);
                m_fixture->addTrade(id, 10.0);
                m_fixture->addTrade(id, -5.0);
                m_fixture->addChart(id, QStringLiteral("chart"));
            }
        }
        start();
        // Four counts for one account id, joined by commas: days, trades on those days, charts on
        // those days, and the account row itself.
        const QString alphaRows =
            QStringLiteral("SELECT (SELECT COUNT(*) FROM Days WHERE IdNoAccount = %1) || ',' ||"
                           " (SELECT COUNT(*) FROM Trades WHERE IdNoDays IN (SELECT IdNoDays FROM Days WHERE "
                           "IdNoAccount = %1))"
                           " || ',' || (SELECT COUNT(*) FROM DayCharts WHERE IdNoDays IN"
                           " (SELECT IdNoDays FROM Days WHERE IdNoAccount = %1)) || ',' ||"
                           " (SELECT COUNT(*) FROM Accounts WHERE IdNoAccount = %1)");
        QCOMPARE(m_fixture->value(alphaRows.arg(7)).toString(), QStringLiteral("3,4,2,1"));
        QList<qint64> whileOpen;
        QStringList gridAfter;
        onAccountsPage([&](QDialog *, QTableView *grid) {
            selectAccountRow(grid, QStringLiteral("Alpha"));
            // The scripted answers are a std::deque, so the test column's QList is copied into
            // one.
            m_fixture->prompter().answers = std::deque<bool>(answers.cbegin(), answers.cend());
            child<QAction>(grid->window(), QStringLiteral("Deleteaccount1"))->trigger();
            whileOpen = listedAccounts();
            gridAfter = gridRows(grid);
        });
        // The second question is raised only after a yes to the first, and the confirmation only
        // after two yeses.
        QStringList expected{"yesno:Do you want to delete the account \"Alpha\"?"};
        if (answers.size() > 1)
            expected
                << "yesno:Are you sure? All days, trades and charts linked to the account \"Alpha\" will be "
                   "deleted too.";
        if (deleted)
            expected << "information:Account deleted";
        QCOMPARE(prompts(), expected.join(u'\n'));
        QCOMPARE(m_fixture->value(alphaRows.arg(7)).toString(),
                 deleted ? QStringLiteral("0,0,0,0") : QStringLiteral("3,4,2,1"));
        QCOMPARE(m_fixture->value(alphaRows.arg(3)).toString(), QStringLiteral("3,4,2,1"));
        // Account 0's one seeded day, with no trades or charts, and its row are never touched by
        // deleting Alpha.
        QCOMPARE(m_fixture->value(alphaRows.arg(0)).toString(), QStringLiteral("1,0,0,1"));
        // The day list is rebuilt at once after a deletion.
        const QList<qint64> remaining =
            deleted ? QList<qint64>{3, 3, 9, 3, 0} : QList<qint64>{7, 3, 7, 3, 9, 7, 3, 0};
        QCOMPARE(whileOpen, remaining);
        QCOMPARE(gridAfter.contains(QStringLiteral("Alpha|1")), !deleted);
    }

    void failedDeletionKeepsEveryRow()
    {
        addAccountsWithDays();
        const qint64 day = m_fixture->addDay(QDate(2024, 12, 12), 7);
        m_fixture->addTrade(day, 10.0);
        m_fixture->addChart(day, QStringLiteral("first"));
        m_fixture->addChart(day, QStringLiteral("second"));
        // The trigger aborts the deletion of the chart named "second" with a known message, so the
        // deletion fails partway through Alpha's rows.
        m_fixture->exec(
            QStringLiteral("CREATE TRIGGER refuse BEFORE DELETE ON DayCharts WHEN OLD.Description ="
                           " 'second' BEGIN SELECT RAISE(ABORT, 'chart is locked'); END"));
        start();
        QList<qint64> whileOpen;
        onAccountsPage([&](QDialog *, QTableView *grid) {
            selectAccountRow(grid, QStringLiteral("Alpha"));
            m_fixture->prompter().answers = {true, true};
            child<QAction>(grid->window(), QStringLiteral("Deleteaccount1"))->trigger();
            whileOpen = listedAccounts();
        });
        const QStringList errors = m_fixture->prompter().textsOf(QStringLiteral("error"));
        QCOMPARE(errors.size(), 1);
        QVERIFY2(errors.first().contains(QStringLiteral("chart is locked")), qPrintable(errors.first()));
        QVERIFY(m_fixture->prompter().textsOf(QStringLiteral("information")).isEmpty());
        // Every count matches the seeded rows, including the first chart and the trade on the same
        // day, so nothing deleted before the failure remains deleted.
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM Days WHERE IdNoAccount = 7")), 2);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM Trades")), 1);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM DayCharts")), 2);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM Accounts WHERE IdNoAccount = 7")), 1);
        // The list is unchanged: Alpha's extra day first, then 9, 7, 3 and 0.
        QCOMPARE(whileOpen, (QList<qint64>{7, 9, 7, 3, 0}));
    }

    // Account 0 holds the days filed under "All" and goes by that name on the Accounts page too.
    void accountZeroIsNeverRenamedDeletedOrDeactivated_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("error");
        QTest::newRow("rename") << "rename"
                                << "This account holds the days filed under \"All\" and cannot be renamed.";
        QTest::newRow("delete") << "Deleteaccount1"
                                << "This account holds the days filed under \"All\" and cannot be deleted.";
        QTest::newRow("activation") << "SpeedButton15"
                                    << "This account holds the days filed under \"All\" and cannot be "
                                       "deactivated.";
    }
    void accountZeroIsNeverRenamedDeletedOrDeactivated()
    {
        QFETCH(QString, command);
        QFETCH(QString, error);
        // Account 0 is the only account row; one of its days gives the list something to show.
        m_fixture->addDay(QDate(2024, 12, 2), 0);
        start();
        QStringList rows;
        onAccountsPage([&](QDialog *dialog, QTableView *grid) {
            selectAccountRow(grid, QStringLiteral("All"));
            // A name and two yes answers are queued, so without the guard each command would go
            // ahead; only the error prompt must appear.
            m_fixture->prompter().texts = {QStringLiteral("Main")};
            m_fixture->prompter().answers = {true, true};
            if (command == QLatin1String("rename"))
                doubleClick(grid->viewport(), grid->visualRect(grid->model()->index(0, 0)).center());
            else if (auto *action = dialog->findChild<QAction *>(command))
                action->trigger();
            else
                click(dialog, command);
            rows = gridRows(grid);
        });
        QCOMPARE(prompts(), QStringLiteral("error:") + error);
        QCOMPARE(rows, QStringList{"All|1"});
        QCOMPARE(m_fixture->value(QStringLiteral("SELECT Description || '|' || isActive FROM Accounts")),
                 QVariant(QStringLiteral("Default account|1")));
        QCOMPARE(listedAccounts(), QList<qint64>{0});
    }
};

// QTEST_MAIN supplies main() and the application object; the moc include that follows is needed
// because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(AccountWindowsTest)
#include "tst_account_windows.moc"
