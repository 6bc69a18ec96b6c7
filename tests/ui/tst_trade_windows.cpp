/*
 * Drives the trade journal's new-trade and edit-trade dialogs through the running main window with
 * Qt Test, then checks what the dialogs show and what they write to the Trades and Days tables.
 * Each test seeds the fixture database: init adds rows for every test and the test adds its own
 * before start() loads the window. It then opens a dialog with newTrade (the main window's button)
 * or editTrade (a double click on the trade list) and acts on the modal dialog inside a lambda
 * handed to runModal. Afterwards it reads stored rows back with small SQL helpers and reads
 * recorded questions from the fixture's scripted prompter, whose answers must be set before the
 * dialog asks. The _data slots feed rows to their tests through QFETCH, and cleanup restores the
 * English default locale that several rows change.
 */
#include "main_window_test_case.h"

#include "core/clock.h"
#include "store/lookup_repositories.h"
#include "ui/main/day_list_model.h"
#include "ui/main/main_window.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

#include <memory>

using namespace tj;
using namespace tj::test;

namespace {

// The default locale restored after each test: amounts read and shown with comma grouping and
// point decimals, as in 1,910.00.
const QLocale kEnglish(QLocale::English, QLocale::UnitedStates);
// Point grouping and comma decimals (1.910,00) and a day.month.year short date; rows that use it
// set it as the default before the window starts.
const QLocale kGerman(QLocale::German, QLocale::Germany);

// Finds a line edit of the dialog by its object name through the base test case's child helper.
QLineEdit *field(QDialog *dialog, const QString &name)
{
    return child<QLineEdit>(dialog, name);
}

// A click with the mouse, so the button takes the focus as its focus policy says.
// Leaves the field that has the focus with the Tab key.
void tab()
{
    // The key goes to whatever widget holds the focus, so a field is left the way a trader leaves
    // it and the dialog's exit handling runs. Some widget must have the focus when this is called.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
}

// Reads the four count fields in a fixed order: scalp contracts, scalp ticks, runner contracts,
// runner ticks. The data rows' shownCounts lists use the same order. The object names differ in
// case ("dbeditContRunner") and must be spelled exactly as shown.
QStringList counts(QDialog *dialog)
{
    QStringList texts;
    for (const char *name : {"dbEditContScalp", "dbEditTickScalp", "dbeditContRunner", "dbEditTickRunner"})
        texts << field(dialog, QString::fromLatin1(name))->text();
    return texts;
}

// Chooses a market of the trade window's list as the trader does.
void chooseMarket(QDialog *dialog, const QString &tickId)
{
    // The new-trade dialog has a box named dbLookUpMarket. When it is absent, the edit dialog's
    // DBLookupComboBox2 is looked up through child instead.
    auto *market = dialog->findChild<QComboBox *>(QStringLiteral("dbLookUpMarket"));
    if (!market) // the edit window's
        market = child<QComboBox>(dialog, QStringLiteral("DBLookupComboBox2"));
    // Items are matched by their text, which is the market's TickId, such as "ES" or "ZT".
    const int index = market->findText(tickId);
    // On failure QVERIFY2 returns from this helper only. The test is marked failed and the message
    // names the market that was not listed, but the caller's lambda goes on.
    QVERIFY2(index >= 0, qPrintable(tickId));
    market->setCurrentIndex(index);
    // Qt emits activated only on a user's choice and not on setCurrentIndex, so it is emitted by
    // hand to run the dialog's reaction to a trader's pick.
    emit market->activated(index);
}

// The exact warning text. It is compared with the prompter's recorded warnings, both through
// textsOf and as the "warning:" prefixed entry of the empty-list test.
const QString kChooseMarket = QStringLiteral("Choose the market of this trade");

// Returns every item text of a combo box in list order, so market and setup lists can be compared
// before and after a change.
QStringList listItems(QDialog *dialog, const QString &name)
{
    auto *box = child<QComboBox>(dialog, name);
    QStringList items;
    for (int i = 0; i < box->count(); ++i)
        items << box->itemText(i);
    return items;
}

} // namespace

// Each private slot is a Qt Test function. init runs before each one and cleanup after it, and a
// slot with a _data partner runs once per row.
class TradeWindowsTest : public MainWindowTestCase
{
    Q_OBJECT

public:
    // The date is handed to the base test case; the trades themselves are filed on the 2025-03-05
    // day that init adds.
    TradeWindowsTest() : MainWindowTestCase(QDate(2025, 3, 15)) {}

private:
    // Id of the journal day added in init. The helpers that store trades file them on this day,
    // and daySum checks it.
    qint64 m_day = 0;

    // Tests seed the database before calling this, so the window loads the seeded trades, markets
    // and setups when it starts.
    void start()
    {
        startWindow();
        showWindow();
    }
    // The main window's trade list, found by object name. Row 0 is the first trade it lists, which
    // the edit tests double-click.
    QTableView *tradeList() { return child<QTableView>(m_window.get(), QStringLiteral("DBGrid2")); }

    // Opens the dialog with the main window's spBtnNewTrade button and runs the action on the
    // modal dialog. The returned ModalRun tells whether a dialog opened, whether it was left open,
    // and gives its object name and title.
    ModalRun newTrade(const std::function<void(QDialog *)> &action)
    {
        return runModal(
            [this] { child<QAbstractButton>(m_window.get(), QStringLiteral("spBtnNewTrade"))->click(); },
            action);
    }
    // A double click on the given row of the trade list, or on the empty list for -1.
    ModalRun editTrade(int row, const std::function<void(QDialog *)> &action)
    {
        QTableView *list = tradeList();
        // The list the trader double-clicks is on the "Trades and charts" page.
        auto *tabs = child<QTabWidget>(m_window.get(), QStringLiteral("PageControl1"));
        // Shows the trades page first, so the double click lands on a visible viewport.
        tabs->setCurrentWidget(child<QWidget>(m_window.get(), QStringLiteral("tabSheetTrades")));
        // For -1 the point (20,20) of the viewport is used, where an empty list has no row.
        // Otherwise it is the centre of the row's first cell, so the row must exist in the model.
        const QPoint at = row < 0 ? QPoint(20, 20) : list->visualRect(list->model()->index(row, 0)).center();
        return runModal([&] { doubleClick(list->viewport(), at); }, action);
    }

    // Runs one SELECT per listed column, trimming each name so "a, b" works. Values come back in
    // the order given, so a QVariantList compares position by position. Names and id are pasted
    // into the SQL text, so only the tests' fixed strings go here.
    QVariantList trade(qint64 id, const QString &columns)
    {
        QVariantList values;
        const QStringList names = columns.split(u',');
        for (const QString &name : names)
            values << m_fixture->value(
                QStringLiteral("SELECT %1 FROM Trades WHERE IdNoTrade = %2").arg(name.trimmed()).arg(id));
        return values;
    }
    // The highest IdNoTrade, read by the tests as the trade stored most recently.
    qint64 lastTradeId()
    {
        return m_fixture->value(QStringLiteral("SELECT MAX(IdNoTrade) FROM Trades")).toLongLong();
    }
    int tradeCount() { return m_fixture->count(QStringLiteral("SELECT COUNT(*) FROM Trades")); }
    // Every column of a trade as an SQL literal: value and storage class, byte for byte.
    QString storedRow(qint64 id)
    {
        // For each column, SQLite's quote() gives the literal that shows the storage class (NULL,
        // bare number, quoted text or X'' blob), and hex() gives the bytes. A REAL 4.125 rewritten
        // as text, or 0 written where NULL stood, changes the string.
        QStringList literals;
        const QStringList columns{"IdNoTrade",        "IdNoDays",    "IdNoMarket",
                                  "IdNoAccount",      "ContScalp",   "ContRunner",
                                  "TicksScalp",       "TicksRunner", "SumFees",
                                  "SumScalp",         "SumRunner",   "SumTotal",
                                  "LongOrShort",      "Tags",        "Description",
                                  "TradeNote",        "PriceEntry",  "PriceTargetRunner",
                                  "PriceTargetScalp", "Market",      "TradeSetup"};
        for (const QString &column : columns)
            literals << m_fixture
                            ->value(QStringLiteral("SELECT quote(%1) || ' ' || hex(%1) FROM Trades WHERE"
                                                   " IdNoTrade = %2")
                                        .arg(column)
                                        .arg(id))
                            .toString();
        // The '|' separator keeps the columns apart, so one QCOMPARE shows the whole row on
        // failure.
        return literals.join(u'|');
    }
    // SumTrades of the given Days row, the day total the window keeps up to date when it stores a
    // trade.
    double daySum(qint64 day)
    {
        return m_fixture->value(QStringLiteral("SELECT SumTrades FROM Days WHERE IdNoDays = %1").arg(day))
            .toDouble();
    }
    // A trade on ES (tick value 12.5, cost 4.5): 2 x 4 ticks and 1 x 8 ticks, fees 13.50, result 186.50.
    qint64 addStoredTrade()
    {
        // Fields not set here keep the Trade defaults. Setup, note, remark variants and prices are
        // set later by SQL where a test needs them.
        Trade stored;
        stored.idNoDays = m_day;
        stored.market = QStringLiteral("ES");
        stored.contScalp = 2;
        stored.ticksScalp = 4;
        stored.contRunner = 1;
        stored.ticksRunner = 8;
        stored.sumFees = 13.5;
        // Traced on ES: 2 x 4 + 1 x 8 = 16 ticks x 12.5 = 200, and 3 contracts x 4.5 = 13.5, so
        // 200 - 13.5 = 186.5. Calculate on the unchanged trade therefore gives the stored value
        // back.
        stored.sumTotal = 186.5;
        stored.description = QStringLiteral("first");
        return m_fixture->addTrade(stored);
    }

private slots:
    void init()
    {
        MainWindowTestCase::init();
        // The ES round-trip cost per contract that every ES fee example in this file uses: 20
        // contracts give 90.00.
        m_fixture->exec(QStringLiteral("UPDATE Markets SET Cost = 4.5 WHERE TickId = 'ES'"));
        // Named to come first in the market list (Z to A).
        m_fixture->exec(QStringLiteral("INSERT INTO Markets (MarketName, TickValue, TickSize, TickId, Cost)"
                                       " VALUES ('Zeta test', 2, 1, 'ZT', 1)"));
        // The day every test trade is filed on. Its short date appears in the dialog captions as
        // 3/5/25.
        m_day = m_fixture->addDay(QDate(2025, 3, 5));
        // Two setups in the order the setup list is expected to show them; the open-and-save rows
        // count them with the markets.
        m_fixture->exec(QStringLiteral("INSERT INTO Setups (SetupName) VALUES ('Breakout'), ('Reversal')"));
    }
    void cleanup()
    {
        MainWindowTestCase::cleanup();
        // Data rows switch to German. Without this reset, later tests would read and format
        // amounts with comma decimals.
        QLocale::setDefault(kEnglish);
    }

    // The one-line text of a trade has one name in the trade window and in the trade list.
    void remarkHasOneName()
    {
        // A stored trade with a remark, so row 0 of the list and the edit dialog both show it.
        const qint64 id = m_fixture->addTrade(m_day, 10);
        m_fixture->exec(
            QStringLiteral("UPDATE Trades SET Description = 'faded the open' WHERE IdNoTrade = %1").arg(id));
        start();
        QAbstractItemModel *list = tradeList()->model();
        QString header;
        // Scans row 0 for the cell that shows the remark and takes that column's header. If no
        // cell matches, header stays empty and the last compare fails.
        for (int column = 0; column < list->columnCount(); ++column)
            if (list->index(0, column).data().toString() == QLatin1String("faded the open"))
                header = list->headerData(column, Qt::Horizontal).toString();
        QString caption;
        const ModalRun run = editTrade(0, [&](QDialog *dialog) {
            auto *remark = child<QLineEdit>(dialog, QStringLiteral("DBEdit1"));
            QCOMPARE(remark->text(), QStringLiteral("faded the open"));
            // The caption is found by asking each form layout of the dialog for the label of the
            // remark field.
            for (auto *form : dialog->findChildren<QFormLayout *>())
                if (auto *label = qobject_cast<QLabel *>(form->labelForField(remark)))
                    caption = label->text();
        });
        QVERIFY(run.opened);
        QCOMPARE(caption, QStringLiteral("Remark"));
        // The list header must equal the dialog's label, so both name the text "Remark".
        QCOMPARE(header, caption);
    }

    void newTradeNeedsAMarketAndStartsFromTheLastOne_data()
    {
        // Per row: the locale, an optional settings.ini text, whether an ES trade exists before,
        // the market to pick, the counts the dialog opens with, the fee and total texts, and the
        // stored fee and total.
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QString>("ini");
        QTest::addColumn<bool>("esTradeBefore");
        QTest::addColumn<QString>("market");
        QTest::addColumn<QStringList>("shownCounts"); // scalp contracts, ticks, runner contracts, ticks
        QTest::addColumn<QString>("feesText");
        QTest::addColumn<QString>("totalText");
        QTest::addColumn<double>("fees");
        QTest::addColumn<double>("total");

        // The counts used without settings.ini: 15 scalp contracts x 4 ticks and 5 runner
        // contracts x 20 ticks. On ES: (15 + 5) x 4.5 = 90 fees, and (60 + 100) x 12.5 = 2000 - 90
        // = 1910.
        const QStringList defaults{QStringLiteral("15"), QStringLiteral("4"), QStringLiteral("5"),
                                   QStringLiteral("20")};
        // ES: 12.5 a tick, 4.50 a contract.
        QTest::newRow("no settings.ini, ES")
            << kEnglish << QString() << true << QStringLiteral("ES") << defaults << QStringLiteral("90.00")
            << QStringLiteral("1,910.00") << 90.0 << 1910.0;
        // The same numbers as the ES row, only written with the German grouping and decimal signs.
        QTest::newRow("comma decimals")
            << kGerman << QString() << true << QStringLiteral("ES") << defaults << QStringLiteral("90,00")
            << QStringLiteral("1.910,00") << 90.0 << 1910.0;
        // CRLF line ends as in a Windows file. Scalp 2 x -8 and runner 0 x 0 replace the defaults:
        // fees 2 x 4.5 = 9, and -16 x 12.5 = -200 - 9 = -209.
        QTest::newRow("settings.ini") << kEnglish
                                      << QStringLiteral("[Settings]\r\nContractScalp=2\r\nTargetScalp=-8\r\n"
                                                        "ContractRunner=0\r\nTargetRunner=0\r\n")
                                      << true << QStringLiteral("ES")
                                      << QStringList{QStringLiteral("2"), QStringLiteral("-8"),
                                                     QStringLiteral("0"), QStringLiteral("0")}
                                      << QStringLiteral("9.00") << QStringLiteral("-209.00") << 9.0 << -209.0;
        // "Zeta test": 2 a tick, 1 a contract.
        QTest::newRow("no trade before, ZT")
            << kEnglish << QString() << false << QStringLiteral("ZT") << defaults << QStringLiteral("20.00")
            << QStringLiteral("300.00") << 20.0 << 300.0;
    }
    void newTradeNeedsAMarketAndStartsFromTheLastOne()
    {
        QFETCH(QLocale, locale);
        QFETCH(QString, ini);
        QFETCH(bool, esTradeBefore);
        QFETCH(QString, market);
        QFETCH(QStringList, shownCounts);
        QFETCH(QString, feesText);
        QFETCH(QString, totalText);
        QFETCH(double, fees);
        QFETCH(double, total);
        // Set before the window starts, so the dialog formats and reads amounts in this locale.
        // cleanup undoes it.
        QLocale::setDefault(locale);
        if (!ini.isEmpty()) {
            // Written into the fixture's folder before start, as Latin-1 bytes.
            QFile file(m_fixture->folder() + QStringLiteral("/settings.ini"));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(ini.toLatin1());
        }
        // The existing trade's amount, which the day total must still include after the new trade
        // is stored.
        const double before = esTradeBefore ? 100.0 : 0.0;
        if (esTradeBefore)
            m_fixture->addTrade(m_day, before);
        start();
        auto *tabs = child<QTabWidget>(m_window.get(), QStringLiteral("PageControl1"));
        // Starts on the first page, so the test can see the save turn to "Trades and charts".
        tabs->setCurrentIndex(0);

        QStringList opened;
        QString openedMarket;
        QStringList shown;
        bool refused = false;
        const ModalRun run = newTrade([&](QDialog *dialog) {
            // Read before any input: the dialog must open with the default or settings.ini counts,
            // not with the earlier ES trade's.
            opened = counts(dialog);
            openedMarket = child<QComboBox>(dialog, QStringLiteral("dbLookUpMarket"))->currentText();
            QVERIFY(child<QRadioButton>(dialog, QStringLiteral("rbLong"))->isChecked());
            // Enter on the untouched window: no market, nothing is stored.
            QTest::keyClick(dialog, Qt::Key_Return);
            // Refused means the dialog is still visible and the trade count is unchanged: 1 with
            // the ES trade before, 0 without.
            refused = dialog->isVisible() && tradeCount() == (esTradeBefore ? 1 : 0);
            // For the ZT row: 20 contracts x 1 = 20 fees, and 160 ticks x 2 = 320 - 20 = 300.
            chooseMarket(dialog, market);
            click(dialog, QStringLiteral("SpeedButton1"));
            // Read after Save, so the fields hold the fees and result the save computed from the
            // chosen market.
            shown = {field(dialog, QStringLiteral("dbeditTotalCost"))->text(),
                     field(dialog, QStringLiteral("dbEditSumTotal"))->text()};
        });
        QCOMPARE(run.objectName, QStringLiteral("frNewTrade"));
        QVERIFY(!run.leftOpen);
        QVERIFY(refused);
        // Exactly one warning, the one the Return key raised. Save with a market asks nothing.
        QCOMPARE(m_fixture->prompter().textsOf(QStringLiteral("warning")), QStringList{kChooseMarket});
        // Empty even when an ES trade exists: a new trade waits for its own market.
        QCOMPARE(openedMarket, QString());
        QCOMPARE(opened, shownCounts);
        QCOMPARE(shown, (QStringList{feesText, totalText}));

        const qint64 id = lastTradeId();
        QCOMPARE(tradeCount(), esTradeBefore ? 2 : 1);
        // LongOrShort 1 matches the long button that the dialog had checked on opening.
        QCOMPARE(trade(id, QStringLiteral(
                               "IdNoDays, ContScalp, TicksScalp, ContRunner, TicksRunner, LongOrShort")),
                 (QVariantList{m_day, shownCounts[0].toInt(), shownCounts[1].toInt(), shownCounts[2].toInt(),
                               shownCounts[3].toInt(), 1}));
        // The window gives no prices and no note: those columns stay empty, not 0.
        QCOMPARE(m_fixture
                     ->value(QStringLiteral("SELECT typeof(PriceEntry) || typeof(PriceTargetScalp) ||"
                                            " typeof(PriceTargetRunner) || typeof(TradeNote) FROM Trades"
                                            " WHERE IdNoTrade = %1")
                                 .arg(id))
                     .toString(),
                 QStringLiteral("nullnullnullnull"));
        QCOMPARE(trade(id, QStringLiteral("SumFees")).first().toDouble(), fees);
        QCOMPARE(trade(id, QStringLiteral("SumTotal")).first().toDouble(), total);
        // The day total follows at once, in the journal and in the day list.
        QCOMPARE(daySum(m_day), before + total);
        QCOMPARE(hub()->currentDay()->sumTrades, before + total);
        // The stored trade becomes the current trade, and the tabs turn to "Trades and charts".
        QCOMPARE(m_window->tradesPage()->currentTrade()->idNoTrade, id);
        QCOMPARE(tabs->tabText(tabs->currentIndex()), QStringLiteral("Trades and charts"));

        // The next new trade starts from this one's market and counts.
        QStringList reopened;
        // A second dialog, left with SpeedButton2 (Cancel), only to read what it opens with.
        newTrade([&](QDialog *dialog) {
            reopened = counts(dialog)
                       << child<QComboBox>(dialog, QStringLiteral("dbLookUpMarket"))->currentText();
            click(dialog, QStringLiteral("SpeedButton2"));
        });
        // A copy of shownCounts, since << appends to the list it is given.
        QCOMPARE(reopened, QStringList(shownCounts) << market);
    }

    void zeroTicksRuleOnLeavingATicksField_data()
    {
        // The rule under test: leaving a ticks field whose contracts field reads "0" resets the
        // ticks to "0". "00" and an empty field do not trigger it, and the recalculation writes
        // "0" into an empty contracts field.
        QTest::addColumn<QString>("contracts");
        QTest::addColumn<QString>("ticks");
        QTest::addColumn<QString>("contractsText");
        QTest::addColumn<QString>("ticksTyped");
        QTest::addColumn<QString>("ticksShown");
        QTest::addColumn<QString>("contractsShown"); // after the recalculation
        QTest::addColumn<double>("total");

        const QString runnerC = QStringLiteral("dbeditContRunner");
        const QString runnerT = QStringLiteral("dbEditTickRunner");
        const QString scalpC = QStringLiteral("dbEditContScalp");
        const QString scalpT = QStringLiteral("dbEditTickScalp");
        // ES: scalp 15 x 4 x 12.5 - 15 x 4.5 = 682.50 when the runner has no contracts.
        QTest::newRow("runner 0") << runnerC << runnerT << QStringLiteral("0") << QStringLiteral("7")
                                  << QStringLiteral("0") << QStringLiteral("0") << 682.5;
        // "00" keeps the typed 7 ticks, so the text is compared and not its number. The total is
        // the same 682.50, because 00 contracts price as none.
        QTest::newRow("runner 00") << runnerC << runnerT << QStringLiteral("00") << QStringLiteral("7")
                                   << QStringLiteral("7") << QStringLiteral("00") << 682.5;
        // Empty contracts keep the 7 ticks, yet price as zero. The recalculation shows them as "0"
        // afterwards.
        QTest::newRow("runner empty") << runnerC << runnerT << QString() << QStringLiteral("7")
                                      << QStringLiteral("7") << QStringLiteral("0") << 682.5;
        // Runner 5 x 20 x 12.5 - 5 x 4.5 = 1227.50 when the scalp has no contracts.
        QTest::newRow("scalp 0") << scalpC << scalpT << QStringLiteral("0") << QStringLiteral("-3")
                                 << QStringLiteral("0") << QStringLiteral("0") << 1227.5;
        // Runner only, with fees on its 5 contracts: 5 x 20 x 12.5 = 1250 - 22.5 = 1227.50. As
        // above, "00" keeps the typed -3 ticks.
        QTest::newRow("scalp 00") << scalpC << scalpT << QStringLiteral("00") << QStringLiteral("-3")
                                  << QStringLiteral("-3") << QStringLiteral("00") << 1227.5;
    }
    void zeroTicksRuleOnLeavingATicksField()
    {
        QFETCH(QString, contracts);
        QFETCH(QString, ticks);
        QFETCH(QString, contractsText);
        QFETCH(QString, ticksTyped);
        QFETCH(QString, ticksShown);
        QFETCH(QString, contractsShown);
        QFETCH(double, total);
        start();
        QStringList shown;
        const ModalRun run = newTrade([&](QDialog *dialog) {
            chooseMarket(dialog, QStringLiteral("ES"));
            // The contracts text as it stands when the ticks field is left (not left itself yet).
            field(dialog, contracts)->setText(contractsText);
            type(field(dialog, ticks), ticksTyped);
            tab();
            // Read right after the Tab, before Save, so they show the result of the field exit
            // alone.
            shown = {field(dialog, ticks)->text(), field(dialog, contracts)->text(),
                     field(dialog, QStringLiteral("dbEditSumTotal"))->text()};
            click(dialog, QStringLiteral("SpeedButton1"));
        });
        QVERIFY(run.opened && !run.leftOpen);
        // The expected total is formatted in the current default locale with two decimals, as the
        // result field shows it.
        QCOMPARE(shown, (QStringList{ticksShown, contractsShown, QLocale().toString(total, 'f', 2)}));
        const QString ticksColumn = ticks == QStringLiteral("dbEditTickRunner")
                                        ? QStringLiteral("TicksRunner")
                                        : QStringLiteral("TicksScalp");
        // The stored ticks match the shown text, so Save keeps the reset value rather than the
        // typed one.
        QCOMPARE(trade(lastTradeId(), ticksColumn).first().toInt(), ticksShown.toInt());
        QCOMPARE(trade(lastTradeId(), QStringLiteral("SumTotal")).first().toDouble(), total);
    }

    // The rule holds each time the field is left, also when the trader did not type into it.
    void zeroTicksRuleForUntouchedTicks()
    {
        m_fixture->addTrade(m_day, 0);
        start();
        QString ticksShown;
        newTrade([&](QDialog *dialog) {
            // Starts in the runner ticks field with contracts not yet 0, so the first exit leaves
            // the ticks as they are.
            field(dialog, QStringLiteral("dbEditTickRunner"))->setFocus();
            tab(); // through the ticks field once, untouched
            type(field(dialog, QStringLiteral("dbeditContRunner")), QStringLiteral("0"));
            tab(); // into the ticks runner field
            // The test relies on the runner ticks field following the runner contracts field in
            // the tab order.
            QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("dbEditTickRunner"));
            tab();
            ticksShown = field(dialog, QStringLiteral("dbEditTickRunner"))->text();
            click(dialog, QStringLiteral("SpeedButton2"));
        });
        // The untouched ticks are reset on the second exit, after the contracts became 0.
        QCOMPARE(ticksShown, QStringLiteral("0"));
    }

    // Choosing a market does not recalculate; the next field exit or the save does. Before a market
    // is chosen nothing is priced, whatever market the trade list shows.
    void chosenMarketCountsAtTheNextExitOrSave()
    {
        m_fixture->addTrade(m_day, 0); // the list stands on ES
        start();
        QStringList totals;
        newTrade([&](QDialog *dialog) {
            // The result field, read twice: after a field exit and after a market pick.
            QLineEdit *total = field(dialog, QStringLiteral("dbEditSumTotal"));
            field(dialog, QStringLiteral("dbEditContScalp"))->setFocus();
            tab();
            // Leaving a field before any market is chosen prices nothing: 0.00.
            totals << total->text();
            auto *market = child<QComboBox>(dialog, QStringLiteral("dbLookUpMarket"));
            const int nq = market->findText(QStringLiteral("NQ"));
            market->setCurrentIndex(nq);
            // Emitted by hand, as a trader's pick would be. With no field exit after it, the total
            // is still expected to read 0.00.
            emit market->activated(nq);
            totals << total->text();
            click(dialog, QStringLiteral("SpeedButton1"));
        });
        // NQ: 5 a tick, no cost: (15 x 4 + 5 x 20) x 5 = 800.
        QCOMPARE(totals, (QStringList{QStringLiteral("0.00"), QStringLiteral("0.00")}));
        // NQ has no cost, so the stored fees are 0.0 and not empty. The total is priced at Save.
        QCOMPARE(trade(lastTradeId(), QStringLiteral("Market, SumFees, SumTotal")),
                 (QVariantList{QStringLiteral("NQ"), 0.0, 800.0}));
    }

    // A market without a round-trip cost would file every trade without fees: the window says so.
    void marketWithoutCostIsPointedOut()
    {
        start();
        QStringList warnings;
        newTrade([&](QDialog *dialog) {
            // The label's visibility is checked after each pick; isVisible needs the dialog to be
            // on screen, as it is inside the modal run.
            auto *warning = child<QLabel>(dialog, QStringLiteral("lbNoMarketCost"));
            for (const QString &market : {QStringLiteral("NQ"), QStringLiteral("ES")}) {
                chooseMarket(dialog, market);
                warnings << (warning->isVisible() ? warning->text() : QString());
            }
            click(dialog, QStringLiteral("SpeedButton2"));
        });
        // NQ shows the label with its TickId. ES has a cost of 4.5 from init, so the label is
        // hidden and an empty text is recorded.
        QCOMPARE(warnings, (QStringList{QStringLiteral("NQ has no round-trip cost set: Settings → Markets"),
                                        QString()}));
    }

    void countThatIsNotAWholeNumber_data()
    {
        // Per row: which dialog, which button to press, the count field and the text typed into
        // it, and the expected error.
        QTest::addColumn<bool>("edit");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("fieldName");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        QTest::newRow("new, lone sign")
            << false << QStringLiteral("SpeedButton1") << QStringLiteral("dbEditContScalp")
            << QStringLiteral("-") << QStringLiteral("'-' is not a valid integer value");
        QTest::newRow("new, decimals")
            << false << QStringLiteral("SpeedButton1") << QStringLiteral("dbEditTickRunner")
            << QStringLiteral("1.5") << QStringLiteral("'1.5' is not a valid integer value");
        QTest::newRow("edit, save") << true << QStringLiteral("SpeedButton1")
                                    << QStringLiteral("dbEditTickScalp") << QStringLiteral("12x")
                                    << QStringLiteral("'12x' is not a valid integer value");
        // 2147483648 is 2^31, one above the largest 32-bit int, so it fails even though it is all
        // digits.
        QTest::newRow("edit, calculate, beyond 32 bits")
            << true << QStringLiteral("SpeedButton3") << QStringLiteral("dbeditContRunner")
            << QStringLiteral("2147483648") << QStringLiteral("'2147483648' is not a valid integer value");
    }
    void countThatIsNotAWholeNumber()
    {
        QFETCH(bool, edit);
        QFETCH(QString, button);
        QFETCH(QString, fieldName);
        QFETCH(QString, text);
        QFETCH(QString, message);
        // The stored trade counts 2, 4, 1, 8 and totals 186.5; a refused count must leave all of
        // these unchanged.
        const qint64 stored = addStoredTrade();
        start();
        bool stayedOpen = false;
        // The same action serves both dialogs: type, press Save or Calculate, record whether the
        // dialog stayed, then close it with Cancel.
        const auto action = [&](QDialog *dialog) {
            type(field(dialog, fieldName), text);
            click(dialog, button);
            stayedOpen = dialog->isVisible();
            click(dialog, QStringLiteral("SpeedButton2"));
        };
        const ModalRun run = edit ? editTrade(0, action) : newTrade(action);
        QVERIFY(run.opened && !run.leftOpen);
        QVERIFY(stayedOpen);
        // The error appears exactly once, naming the typed text.
        QCOMPARE(m_fixture->prompter().textsOf(QStringLiteral("error")), QStringList{message});
        // A count of 1 means the new-trade dialog stored nothing beside the seeded trade.
        QCOMPARE(tradeCount(), 1);
        QCOMPARE(trade(stored, QStringLiteral("ContScalp, TicksScalp, ContRunner, TicksRunner, SumTotal")),
                 (QVariantList{2, 4, 1, 8, 186.5}));
    }

    void editWindowStoresWhatItShows_data()
    {
        // Per row: ticks typed over the stored 4, an optional typed result, whether Calculate is
        // pressed, the closing button, and the expected stored ticks, total and day total.
        QTest::addColumn<QString>("ticksScalp");
        QTest::addColumn<QString>("resultTyped");
        QTest::addColumn<bool>("calculate");
        QTest::addColumn<QString>("finish");
        QTest::addColumn<int>("storedTicks");
        QTest::addColumn<double>("storedTotal");
        QTest::addColumn<double>("dayTotal"); // with the other trade's 100
        // Changed counts without a new calculation: Save asks, and No stores the result as shown.

        const QString save = QStringLiteral("SpeedButton1");
        const QString cancel = QStringLiteral("SpeedButton2");
        // Ticks 10 are stored but the total stays 186.5 after No. Day total 186.5 + 100 = 286.5.
        QTest::newRow("Save without Calculate keeps the result")
            << QStringLiteral("10") << QString() << false << save << 10 << 186.5 << 286.5;
        // "4" equals the stored count, so no question comes, and the typed result is stored: 1200
        // + 100 = 1300 for the day.
        QTest::newRow("a typed result is stored as shown")
            << QStringLiteral("4") << QStringLiteral("1,200.00") << false << save << 4 << 1200.0 << 1300.0;
        // 2 x 10 x 12.5 + 1 x 8 x 12.5 - 3 x 4.5 = 336.50
        QTest::newRow("Calculate then Cancel keeps the calculation")
            << QStringLiteral("10") << QString() << true << cancel << 10 << 336.5 << 436.5;
        // Calculate is followed by Save here; the next row ends with Cancel and no Calculate.
        QTest::newRow("Calculate then Save")
            << QStringLiteral("10") << QString() << true << save << 10 << 336.5 << 436.5;
        // With no Calculate, Cancel leaves ticks, total and remark as stored.
        QTest::newRow("Cancel stores nothing")
            << QStringLiteral("10") << QString() << false << cancel << 4 << 186.5 << 286.5;
    }
    void editWindowStoresWhatItShows()
    {
        QFETCH(QString, ticksScalp);
        QFETCH(QString, resultTyped);
        QFETCH(bool, calculate);
        QFETCH(QString, finish);
        QFETCH(int, storedTicks);
        QFETCH(double, storedTotal);
        QFETCH(double, dayTotal);
        const qint64 edited = addStoredTrade();
        const qint64 last = m_fixture->addTrade(m_day, 100);
        // The fixture's inserts leave the day total alone, so it is set to match them: 186.5 + 100
        // = 286.5.
        m_fixture->exec(QStringLiteral("UPDATE Days SET SumTrades = 286.5"));
        // The scripted answer to the first question. Rows that raise no question leave it unused.
        m_fixture->prompter().choices = {Prompter::Choice::No};
        start();
        QStringList opened;
        QString calculated;
        double dayTotalWhileOpen = 0;
        const ModalRun run = editTrade(0, [&](QDialog *dialog) {
            // The stored trade as the edit dialog opens it: the four counts, market, fees, result
            // and remark.
            opened =
                counts(dialog) << child<QComboBox>(dialog, QStringLiteral("DBLookupComboBox2"))->currentText()
                               << field(dialog, QStringLiteral("dbeditTotalCost"))->text()
                               << field(dialog, QStringLiteral("dbEditSumTotal"))->text()
                               << field(dialog, QStringLiteral("DBEdit1"))->text();
            type(field(dialog, QStringLiteral("dbEditTickScalp")), ticksScalp);
            if (!resultTyped.isEmpty())
                type(field(dialog, QStringLiteral("dbEditSumTotal")), resultTyped);
            if (calculate) {
                // SpeedButton3 is Calculate. It keeps the dialog open.
                click(dialog, QStringLiteral("SpeedButton3"));
                QVERIFY(dialog->isVisible());
                calculated = field(dialog, QStringLiteral("dbEditSumTotal"))->text();
                // Read while the dialog is still open: the expected 336.5 + 100 = 436.5 shows that
                // Calculate already stored the result and the day total.
                dayTotalWhileOpen = daySum(m_day);
            }
            // The remark changes in every row, but only Save is expected to store it; Cancel
            // leaves "first".
            type(field(dialog, QStringLiteral("DBEdit1")), QStringLiteral("changed"));
            click(dialog, finish);
        });
        QCOMPARE(run.objectName, QStringLiteral("frEditTrade"));
        QVERIFY(!run.leftOpen);
        QCOMPARE(opened, (QStringList{QStringLiteral("2"), QStringLiteral("4"), QStringLiteral("1"),
                                      QStringLiteral("8"), QStringLiteral("ES"), QStringLiteral("13.50"),
                                      QStringLiteral("186.50"), QStringLiteral("first")}));
        if (calculate) {
            QCOMPARE(calculated, QStringLiteral("336.50"));
            QCOMPARE(dayTotalWhileOpen, dayTotal);
        }
        QCOMPARE(trade(edited, QStringLiteral("TicksScalp, SumFees, SumTotal")),
                 (QVariantList{storedTicks, 13.5, storedTotal}));
        QCOMPARE(trade(edited, QStringLiteral("Description")).first().toString(),
                 finish == QStringLiteral("SpeedButton1") ? QStringLiteral("changed")
                                                          : QStringLiteral("first"));
        QCOMPARE(tradeCount(), 2);
        QCOMPARE(daySum(m_day), dayTotal);
        QCOMPARE(hub()->currentDay()->sumTrades, dayTotal);
        // A store recomputes the day total, which leaves the day's last trade current.
        QCOMPARE(m_window->tradesPage()->currentTrade()->idNoTrade,
                 calculate || finish == QStringLiteral("SpeedButton1") ? last : edited);
    }

    void doubleClickOnAnEmptyTradeList_data()
    {
        QTest::addColumn<bool>("withDay");
        // Per row: whether a day exists, the market chosen before Save, the questions in order as
        // "kind:text", and the trades stored.
        QTest::addColumn<QString>("market"); // chosen before Save; empty: none
        QTest::addColumn<QStringList>("said");
        QTest::addColumn<int>("trades");
        // A chosen market is a change since the window opened: Save asks, and No stores it as shown.
        const QString calculateFirst = QStringLiteral(
            "yesnocancel:The counts changed since the result was calculated. Calculate before saving?");
        // With a day and ES, No stores the trade as shown.
        QTest::newRow("selected day") << true << QStringLiteral("ES") << QStringList{calculateFirst} << 1;
        // With no market the warning alone appears and nothing is stored.
        QTest::newRow("no market") << true << QString() << QStringList{"warning:" + kChooseMarket} << 0;
        // With no day, No passes the question, and then the store fails on the missing day id.
        QTest::newRow("no day") << false << QStringLiteral("ES")
                                << QStringList{calculateFirst,
                                               QStringLiteral("error:Field 'IdNoDays' must have a value")}
                                << 0;
    }
    void doubleClickOnAnEmptyTradeList()
    {
        QFETCH(bool, withDay);
        QFETCH(QString, market);
        QFETCH(QStringList, said);
        QFETCH(int, trades);
        // Removes every day, so the double click has no day to file a trade on.
        if (!withDay)
            m_fixture->exec(QStringLiteral("DELETE FROM Days"));
        start();
        // Set after start but before the dialog opens, so the Save question gets No.
        m_fixture->prompter().choices = {Prompter::Choice::No};
        QStringList opened;
        bool stayedOpen = false;
        // The double click hits the empty list and opens the edit dialog on a blank trade.
        const ModalRun run = editTrade(-1, [&](QDialog *dialog) {
            opened = counts(dialog) << field(dialog, QStringLiteral("dbEditSumTotal"))->text();
            if (!market.isEmpty())
                chooseMarket(dialog, market);
            click(dialog, QStringLiteral("SpeedButton1"));
            stayedOpen = dialog->isVisible();
            // A refused Save leaves the dialog open; Cancel closes it so the modal run ends.
            if (stayedOpen)
                click(dialog, QStringLiteral("SpeedButton2"));
        });
        QCOMPARE(run.objectName, QStringLiteral("frEditTrade"));
        // Five empty texts: the four counts and the result.
        QCOMPARE(opened, QStringList(5, QString()));
        QCOMPARE(stayedOpen, trades == 0);
        QStringList prompts;
        // Every question in the order asked, written as kind:text to match the rows.
        for (const ScriptedPrompter::Prompt &prompt : m_fixture->prompter().prompts)
            prompts << prompt.kind + u':' + prompt.text;
        QCOMPARE(prompts, said);
        QCOMPARE(tradeCount(), trades);
        if (trades) {
            QCOMPARE(trade(lastTradeId(), QStringLiteral("IdNoDays, Market, SumTotal")),
                     (QVariantList{m_day, market, 0.0}));
            QCOMPARE(m_window->tradesPage()->currentTrade()->idNoTrade, lastTradeId());
        }
    }

    void newTradeNeedsASelectedDay()
    {
        m_fixture->exec(QStringLiteral("DELETE FROM Days"));
        start();
        // The action does nothing, since no dialog is expected to open.
        const ModalRun run = newTrade([](QDialog *) {});
        QVERIFY(!run.opened);
        // The information text, word for word as the window shows it.
        QCOMPARE(m_fixture->prompter().textsOf(QStringLiteral("information")),
                 QStringList{QStringLiteral("You must select a day before register a new trade")});
        QCOMPARE(tradeCount(), 0);
    }

    void captionsShowTheDaysShortDate_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<bool>("edit");
        QTest::addColumn<QString>("caption");
        QTest::newRow("new") << kEnglish << false << QStringLiteral("Add a trade - 3/5/25");
        QTest::newRow("edit") << kEnglish << true << QStringLiteral("Edit a trade - 3/5/25");
        // The German short date of the same day, day.month.two-digit year.
        QTest::newRow("new, German") << kGerman << false << QStringLiteral("Add a trade - 05.03.25");
    }
    void captionsShowTheDaysShortDate()
    {
        QFETCH(QLocale, locale);
        QFETCH(bool, edit);
        QFETCH(QString, caption);
        QLocale::setDefault(locale);
        // A stored trade gives the edit dialog a row to open. The new-trade rows need the day,
        // which init adds.
        addStoredTrade();
        start();
        // Both dialogs are closed with Cancel; only the caption matters here.
        const auto cancel = [](QDialog *dialog) { click(dialog, QStringLiteral("SpeedButton2")); };
        const ModalRun run = edit ? editTrade(0, cancel) : newTrade(cancel);
        QCOMPARE(run.title, caption);
    }

    void closingWithoutSaveStoresNothing_data()
    {
        // Per row: which dialog, and whether it is closed through close() rather than Cancel.
        QTest::addColumn<bool>("edit");
        QTest::addColumn<bool>("closeBox");
        QTest::newRow("new, Cancel") << false << false;
        QTest::newRow("new, close box") << false << true;
        QTest::newRow("edit, Cancel") << true << false;
        QTest::newRow("edit, close box") << true << true;
    }
    void closingWithoutSaveStoresNothing()
    {
        QFETCH(bool, edit);
        QFETCH(bool, closeBox);
        // Ticks 4, result 186.5, remark "first": the values that must survive the discarded
        // changes.
        const qint64 stored = addStoredTrade();
        start();
        auto *tabs = child<QTabWidget>(m_window.get(), QStringLiteral("PageControl1"));
        tabs->setCurrentIndex(0);
        const auto action = [&](QDialog *dialog) {
            type(field(dialog, QStringLiteral("dbEditTickScalp")), QStringLiteral("9"));
            tab(); // the new-trade window recalculates here
            type(field(dialog, QStringLiteral("DBEdit1")), QStringLiteral("changed"));
            if (closeBox)
                dialog->close();
            else
                click(dialog, QStringLiteral("SpeedButton2"));
        };
        const ModalRun run = edit ? editTrade(0, action) : newTrade(action);
        QVERIFY(run.opened && !run.leftOpen);
        QCOMPARE(tradeCount(), 1);
        QCOMPARE(trade(stored, QStringLiteral("TicksScalp, SumTotal, Description")),
                 (QVariantList{4, 186.5, QStringLiteral("first")}));
        if (!edit) // only a saved new trade turns to "Trades and charts"
            QCOMPARE(tabs->currentIndex(), 0);
        // Discarding asks no question in any of the four rows.
        QVERIFY(m_fixture->prompter().prompts.isEmpty());
    }

    void marketAddedThroughTheStoreIsOfferedNextTime_data()
    {
        QTest::addColumn<bool>("edit");
        QTest::newRow("new") << false;
        QTest::newRow("edit") << true;
    }
    void marketAddedThroughTheStoreIsOfferedNextTime()
    {
        QFETCH(bool, edit);
        addStoredTrade();
        start();
        // The market box has a different name in each dialog.
        const QString box = edit ? QStringLiteral("DBLookupComboBox2") : QStringLiteral("dbLookUpMarket");
        QStringList before;
        QStringList after;
        // Opens the same kind of dialog each time, copies its market list into items and closes
        // with Cancel.
        const auto open = [&](QStringList *items) {
            const auto read = [&](QDialog *dialog) {
                *items = listItems(dialog, box);
                click(dialog, QStringLiteral("SpeedButton2"));
            };
            edit ? editTrade(0, read) : newTrade(read);
        };
        open(&before);
        Market market;
        market.marketName = QStringLiteral("Nikkei 225");
        market.tickId = QStringLiteral("NKD");
        market.tickValue = 25;
        market.tickSize = 5;
        QString error;
        // Inserted through the repository on the fixture's own connection while the window runs.
        // The next opening must read it from the database.
        QVERIFY2(MarketRepository(m_fixture->database().connection()).insert(&market, &error),
                 qPrintable(error));
        open(&after);
        QVERIFY(!before.contains(QStringLiteral("NKD")));
        // Exactly one more item: the new market, with nothing listed twice.
        QCOMPARE(after.size(), before.size() + 1);
        // Listed by name from Z to A: "Nikkei 225" between "Zeta test" and "Micro Gold".
        QCOMPARE(after.mid(0, 3),
                 (QStringList{QStringLiteral("ZT"), QStringLiteral("NKD"), QStringLiteral("MGC")}));
    }

    // Opening a stored trade and pressing Save changes nothing the trader did not touch.
    void openAndSaveKeepsTheStoredTrade_data()
    {
        QTest::addColumn<QString>("stored");         // assignments of the stored row
        QTest::addColumn<QStringList>("shown");      // setup, market, note
        QTest::addColumn<QStringList>("firstItems"); // of the setup and market lists
        QTest::addColumn<int>("extraItems");         // items shown beyond the setups and markets

        // A setup found in the list is shown as chosen, with nothing added.
        QTest::newRow("setup in the list") << "TradeSetup = 'Breakout'" << QStringList{"Breakout", "ES", ""}
                                           << QStringList{"Breakout", "ZT"} << 0;
        // A setup no longer in Setups is added to the list as an extra first item, so it can be
        // shown and saved back unchanged.
        QTest::newRow("deleted setup") << "TradeSetup = 'Gone setup'" << QStringList{"Gone setup", "ES", ""}
                                       << QStringList{"Gone setup", "ZT"} << 1;
        // A setup differing only in case counts as a separate extra item.
        QTest::newRow("setup in other case") << "TradeSetup = 'breakout'" << QStringList{"breakout", "ES", ""}
                                             << QStringList{"breakout", "ZT"} << 1;
        // An unknown market is shown and listed first. The setup list then starts with Breakout
        // again.
        QTest::newRow("market missing from the list")
            << "Market = 'XYZ', TradeSetup = 'Reversal'" << QStringList{"Reversal", "XYZ", ""}
            << QStringList{"Breakout", "XYZ"} << 1;
        // The note is stored as a blob of bytes. The row gives the text it must show.
        QTest::newRow("Windows-1252 note")
            << "TradeNote = X'436166E920656E7472E965'" << QStringList{"", "ES", "Café entrée"}
            << QStringList{"Breakout", "ZT"} << 0;
        // Stored CRLF shows as one line break, and Save leaves the stored bytes as they were.
        QTest::newRow("note with Windows line ends")
            << "TradeNote = CAST('one' || char(13, 10) || 'two' AS BLOB)" << QStringList{"", "ES", "one\ntwo"}
            << QStringList{"Breakout", "ZT"} << 0;
        // 60 characters. This row checks only that Save does not shorten the stored remark.
        QTest::newRow("remark longer than its field")
            << "Description = '" + QString(60, u'r') + "'" << QStringList{"", "ES", ""}
            << QStringList{"Breakout", "ZT"} << 0;
        // Bytes that are not UTF-8 show as U+FFFD. That makes the setup an extra item, yet Save
        // must write back the original bytes.
        QTest::newRow("remark and setup not in UTF-8")
            << "Description = CAST(X'436166E9' AS TEXT), TradeSetup = CAST(X'436166E9' AS TEXT)"
            << QStringList{QStringLiteral("Caf\uFFFD"), "ES", ""}
            << QStringList{QStringLiteral("Caf\uFFFD"), "ZT"} << 1;
        // NULL counts and amounts must stay NULL after Save, not turn into 0. No question is asked
        // either.
        QTest::newRow("empty amounts and counts")
            << "SumFees = NULL, SumTotal = NULL, ContScalp = NULL, TicksRunner = NULL"
            << QStringList{"", "ES", ""} << QStringList{"Breakout", "ZT"} << 0;
        // Imported prices and fees with three decimals must keep their value and storage class,
        // with no rounding to cents.
        QTest::newRow("imported prices, fees with more decimals")
            << "PriceEntry = 4500.25, PriceTargetScalp = 4501, SumFees = 4.125" << QStringList{"", "ES", ""}
            << QStringList{"Breakout", "ZT"} << 0;
    }
    void openAndSaveKeepsTheStoredTrade()
    {
        QFETCH(QString, stored);
        QFETCH(QStringList, shown);
        QFETCH(QStringList, firstItems);
        QFETCH(int, extraItems);
        const qint64 id = addStoredTrade();
        // The row's assignments are pasted into the UPDATE, so they must be valid SQL.
        m_fixture->exec(QStringLiteral("UPDATE Trades SET %1 WHERE IdNoTrade = %2").arg(stored).arg(id));
        // Snapshot taken before the window starts; the same snapshot after Save must match byte
        // for byte.
        const QString before = storedRow(id);
        // Items the lists would hold from the tables alone; extraItems accounts for values that
        // had to be added.
        const int listed = m_fixture->count(QStringLiteral("SELECT COUNT(*) FROM Setups")) +
                           m_fixture->count(QStringLiteral("SELECT COUNT(*) FROM Markets"));
        start();
        QStringList opened;
        QStringList first;
        int items = 0;
        const ModalRun run = editTrade(0, [&](QDialog *dialog) {
            auto *setup = child<QComboBox>(dialog, QStringLiteral("DBLookupComboBox1"));
            auto *market = child<QComboBox>(dialog, QStringLiteral("DBLookupComboBox2"));
            opened = {setup->currentText(), market->currentText(),
                      child<QPlainTextEdit>(dialog, QStringLiteral("DBMemo1"))->toPlainText()};
            first = {setup->itemText(0), market->itemText(0)};
            // Together with listed, this shows how many items were added for stored values missing
            // from the lists.
            items = setup->count() + market->count();
            click(dialog, QStringLiteral("SpeedButton1"));
        });
        QVERIFY(run.opened && !run.leftOpen);
        QCOMPARE(opened, shown);
        QCOMPARE(first, firstItems);
        QCOMPARE(items, listed + extraItems);
        // An untouched Save asks and reports nothing.
        QCOMPARE(m_fixture->prompter().allTexts(), QStringList());
        QCOMPARE(storedRow(id), before);
        // The trade list's note shows the same characters.
        QCOMPARE(child<QPlainTextEdit>(m_window.get(), QStringLiteral("DBMemo1"))->toPlainText(), shown[2]);
    }

    // Picking another setup or market stores it, the extra item leaving the list at the next opening.
    void pickingAnotherSetupStoresIt()
    {
        const qint64 id = addStoredTrade();
        m_fixture->exec(
            QStringLiteral("UPDATE Trades SET TradeSetup = 'Gone setup' WHERE IdNoTrade = %1").arg(id));
        start();
        editTrade(0, [&](QDialog *dialog) {
            auto *setup = child<QComboBox>(dialog, QStringLiteral("DBLookupComboBox1"));
            // Only the index is changed, without emitting activated; Save is still expected to
            // store the new setup.
            setup->setCurrentIndex(setup->findText(QStringLiteral("Reversal")));
            click(dialog, QStringLiteral("SpeedButton1"));
        });
        QCOMPARE(trade(id, QStringLiteral("TradeSetup")).first().toString(), QStringLiteral("Reversal"));
        QStringList items;
        editTrade(0, [&](QDialog *dialog) {
            items = listItems(dialog, QStringLiteral("DBLookupComboBox1"));
            click(dialog, QStringLiteral("SpeedButton2"));
        });
        // Just the two setups from init remain; "Gone setup" is no longer stored, so it is not
        // added.
        QCOMPARE(items, (QStringList{QStringLiteral("Breakout"), QStringLiteral("Reversal")}));
    }

    void editedNoteIsStoredAsUtf8()
    {
        const qint64 id = addStoredTrade();
        // The same bytes as the note row above, which shows as "Café entrée".
        m_fixture->exec(
            QStringLiteral("UPDATE Trades SET TradeNote = X'436166E920656E7472E965' WHERE IdNoTrade = %1")
                .arg(id));
        start();
        editTrade(0, [&](QDialog *dialog) {
            auto *note = child<QPlainTextEdit>(dialog, QStringLiteral("DBMemo1"));
            note->setFocus();
            // Moves to the end, so the typed text is appended after the existing note.
            note->moveCursor(QTextCursor::End);
            QTest::keyClicks(note, QStringLiteral(" plat"));
            click(dialog, QStringLiteral("SpeedButton1"));
        });
        // SQLite's hex() is uppercase, so the expected UTF-8 bytes are uppercased as well.
        QCOMPARE(
            m_fixture->value(QStringLiteral("SELECT hex(TradeNote) FROM Trades WHERE IdNoTrade = %1").arg(id))
                .toString(),
            QString::fromLatin1(QStringLiteral("Café entrée plat").toUtf8().toHex().toUpper()));
    }

    void typedAmountsAreReadInTheLocale_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QString>("fieldName");
        QTest::addColumn<QString>("text");
        // Empty message: the text must be accepted and stored.
        QTest::addColumn<QString>("message"); // empty: stored
        QTest::addColumn<double>("fees");
        QTest::addColumn<double>("total");

        const QString fees = QStringLiteral("dbeditTotalCost");
        const QString total = QStringLiteral("dbEditSumTotal");
        // Error messages start with the field's caption and quote the typed text.
        QTest::newRow("letters in Result") << kEnglish << total << "abc"
                                           << "Result: 'abc' is not a valid amount" << 13.5 << 186.5;
        QTest::newRow("letters in Total cost") << kEnglish << fees << "4,5x"
                                               << "Total cost: '4,5x' is not a valid amount" << 13.5 << 186.5;
        // In German a point is the grouping sign, and "12.50" is refused.
        QTest::newRow("point in a comma locale") << kGerman << total << "12.50"
                                                 << "Result: '12.50' is not a valid amount" << 13.5 << 186.5;
        // German grouping and decimal comma: -1.234,56 reads as -1234.56.
        QTest::newRow("grouped, comma decimals") << kGerman << total << "-1.234,56"
                                                 << "" << 13.5 << -1234.56;
        QTest::newRow("grouped") << kEnglish << fees << "1,002.5"
                                 << "" << 1002.5 << 186.5;
        // Three decimals are rounded to cents: 10.005 is stored as 10.01.
        QTest::newRow("rounded to cents") << kEnglish << total << "10.005"
                                          << "" << 13.5 << 10.01;
    }
    void typedAmountsAreReadInTheLocale()
    {
        QFETCH(QLocale, locale);
        QFETCH(QString, fieldName);
        QFETCH(QString, text);
        QFETCH(QString, message);
        QFETCH(double, fees);
        QFETCH(double, total);
        QLocale::setDefault(locale);
        // The only trade of the day, so a stored result becomes the whole day total.
        const qint64 id = addStoredTrade();
        start();
        bool stayedOpen = false;
        const ModalRun run = editTrade(0, [&](QDialog *dialog) {
            type(field(dialog, fieldName), text);
            click(dialog, QStringLiteral("SpeedButton1"));
            // A refused amount leaves the dialog visible.
            stayedOpen = dialog->isVisible();
        });
        QVERIFY(run.opened);
        QCOMPARE(stayedOpen, !message.isEmpty());
        QCOMPARE(m_fixture->prompter().textsOf(QStringLiteral("error")),
                 message.isEmpty() ? QStringList() : QStringList{message});
        QCOMPARE(trade(id, QStringLiteral("SumFees, SumTotal")), (QVariantList{fees, total}));
        // The fixture's insert left the day total at 0. A value here shows the save recomputed it;
        // after an error it stays 0.0.
        QCOMPARE(daySum(m_day), message.isEmpty() ? total : 0.0);
    }

    // A trade on a market missing from the list leaves the list on the market it stood on.
    void missingMarketKeepsThePreviousMarketRow()
    {
        const qint64 missing = addStoredTrade();
        // XYZ is not in Markets, so the edit dialog cannot select it.
        m_fixture->exec(QStringLiteral("UPDATE Trades SET Market = 'XYZ' WHERE IdNoTrade = %1").arg(missing));
        Trade nq;
        nq.idNoDays = m_day;
        nq.market = QStringLiteral("NQ");
        // Added after the XYZ trade, so it is the last trade and current when the window starts,
        // and the market row stands on NQ.
        m_fixture->addTrade(nq); // the last trade, current at start
        start();
        editTrade(0, [&](QDialog *dialog) {
            // Calculate prices with NQ, the market row the list stood on, then Cancel. The stored
            // result below comes from Calculate.
            click(dialog, QStringLiteral("SpeedButton3"));
            click(dialog, QStringLiteral("SpeedButton2"));
        });
        // NQ: 5 a tick, no cost. The stored trade: 2 x 4 + 1 x 8 ticks.
        QCOMPARE(trade(missing, QStringLiteral("Market, SumFees, SumTotal")),
                 (QVariantList{QStringLiteral("XYZ"), 0.0, 80.0}));
        // A new trade never takes the market row the list stands on: it waits for its own market.
        QString newMarket;
        newTrade([&](QDialog *dialog) {
            newMarket = child<QComboBox>(dialog, QStringLiteral("dbLookUpMarket"))->currentText();
            click(dialog, QStringLiteral("SpeedButton2"));
        });
        // The new-trade market box opens empty, not on NQ.
        QCOMPARE(newMarket, QString());
    }

    void saveAsksToCalculateAfterChangedCounts_data()
    {
        QTest::addColumn<QString>("ticksScalp"); // typed; empty: untouched
        QTest::addColumn<QString>("market");     // picked; empty: untouched
        QTest::addColumn<QString>("resultTyped");
        QTest::addColumn<bool>("calculateFirst");
        // -1: no question is expected; otherwise the answer scripted for the question, as a
        // Prompter::Choice cast to int.
        QTest::addColumn<int>("choice"); // -1: no question expected, else Prompter::Choice
        QTest::addColumn<bool>("stored");
        QTest::addColumn<double>("total");

        const int yes = int(Prompter::Choice::Yes);
        const int no = int(Prompter::Choice::No);
        const int cancel = int(Prompter::Choice::Cancel);
        // ES: 2 x 10 x 12.5 + 1 x 8 x 12.5 - 3 x 4.5 = 336.50; NQ: (2 x 4 + 1 x 8) x 5 = 80.
        QTest::newRow("counts changed, Yes") << "10"
                                             << ""
                                             << "" << false << yes << true << 336.5;
        QTest::newRow("counts changed, No") << "10"
                                            << ""
                                            << "" << false << no << true << 186.5;
        QTest::newRow("counts changed, Cancel") << "10"
                                                << ""
                                                << "" << false << cancel << false << 186.5;
        // The market changes to NQ with the counts untouched: 16 ticks x 5 = 80, no fees.
        QTest::newRow("market changed, Yes") << ""
                                             << "NQ"
                                             << "" << false << yes << true << 80.0;
        // A typed result counts as the trader's own result, so Save asks nothing and stores
        // 1,200.00.
        QTest::newRow("result typed by hand") << "10"
                                              << ""
                                              << "1,200.00" << false << -1 << true << 1200.0;
        // Calculate after the change leaves nothing stale, so Save asks nothing.
        QTest::newRow("calculated after the change") << "10"
                                                     << ""
                                                     << "" << true << -1 << true << 336.5;
        // "04" reads as the stored 4, so no count changed and no question is asked.
        QTest::newRow("same count retyped") << "04"
                                            << ""
                                            << "" << false << -1 << true << 186.5;
        // Only the remark changes, so Save stores without asking.
        QTest::newRow("nothing changed") << ""
                                         << ""
                                         << "" << false << -1 << true << 186.5;
    }
    void saveAsksToCalculateAfterChangedCounts()
    {
        QFETCH(QString, ticksScalp);
        QFETCH(QString, market);
        QFETCH(QString, resultTyped);
        QFETCH(bool, calculateFirst);
        QFETCH(int, choice);
        QFETCH(bool, stored);
        QFETCH(double, total);
        const qint64 id = addStoredTrade();
        // Answers are scripted only for rows that expect the question.
        if (choice >= 0)
            m_fixture->prompter().choices = {Prompter::Choice(choice)};
        start();
        bool stayedOpen = false;
        editTrade(0, [&](QDialog *dialog) {
            if (!ticksScalp.isEmpty())
                type(field(dialog, QStringLiteral("dbEditTickScalp")), ticksScalp);
            if (!market.isEmpty()) {
                auto *box = child<QComboBox>(dialog, QStringLiteral("DBLookupComboBox2"));
                const int index = box->findText(market);
                box->setCurrentIndex(index);
                // Emitted by hand, as a trader's pick would be.
                emit box->activated(index);
            }
            if (!resultTyped.isEmpty())
                type(field(dialog, QStringLiteral("dbEditSumTotal")), resultTyped);
            if (calculateFirst)
                click(dialog, QStringLiteral("SpeedButton3"));
            // A remark change in every row shows whether the Save went through.
            type(field(dialog, QStringLiteral("DBEdit1")), QStringLiteral("changed"));
            click(dialog, QStringLiteral("SpeedButton1"));
            stayedOpen = dialog->isVisible();
        });
        // The question is asked exactly once, or not at all when choice is -1.
        QCOMPARE(m_fixture->prompter().textsOf(QStringLiteral("yesnocancel")),
                 choice < 0
                     ? QStringList()
                     : QStringList{QStringLiteral(
                           "The counts changed since the result was calculated. Calculate before saving?")});
        // Cancel at the question keeps the dialog open, and nothing is stored.
        QCOMPARE(stayedOpen, !stored);
        QCOMPARE(trade(id, QStringLiteral("Description, SumTotal")),
                 (QVariantList{stored ? QStringLiteral("changed") : QStringLiteral("first"), total}));
    }
};

// Creates the QApplication and runs the private slots in order. The moc include is needed because
// the Q_OBJECT class lives in this .cpp file.
QTEST_MAIN(TradeWindowsTest)
#include "tst_trade_windows.moc"
