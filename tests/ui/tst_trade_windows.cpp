#include "journal_fixture_support.h"

#include "core/clock.h"
#include "store/lookup_repositories.h"
#include "ui/day_list_model.h"
#include "ui/main_window.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

#include <memory>

using namespace tj;

namespace {

const QLocale kEnglish(QLocale::English, QLocale::UnitedStates);
const QLocale kGerman(QLocale::German, QLocale::Germany);

template <typename T> T *child(QObject *root, const QString &name)
{
    T *widget = root->findChild<T *>(name);
    if (!widget)
        qFatal("no widget %s", qPrintable(name));
    return widget;
}

QLineEdit *field(QDialog *dialog, const QString &name)
{
    return child<QLineEdit>(dialog, name);
}

// A click with the mouse, so the button takes the focus as its focus policy says.
void click(QDialog *dialog, const QString &button)
{
    QTest::mouseClick(child<QAbstractButton>(dialog, button), Qt::LeftButton);
}

// Types into a field as the trader would, replacing what it showed; the focus stays in it.
void type(QLineEdit *edit, const QString &text)
{
    edit->setFocus();
    edit->selectAll();
    if (text.isEmpty())
        QTest::keyClick(edit, Qt::Key_Backspace);
    else
        QTest::keyClicks(edit, text);
}

// Leaves the field that has the focus with the Tab key.
void tab()
{
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
}

QStringList counts(QDialog *dialog)
{
    QStringList texts;
    for (const char *name : {"dbEditContScalp", "dbEditTickScalp", "dbeditContRunner", "dbEditTickRunner"})
        texts << field(dialog, QString::fromLatin1(name))->text();
    return texts;
}

QStringList marketItems(QDialog *dialog, const QString &name)
{
    auto *box = child<QComboBox>(dialog, name);
    QStringList items;
    for (int i = 0; i < box->count(); ++i)
        items << box->itemText(i);
    return items;
}

} // namespace

class TradeWindowsTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<JournalFixture> m_fixture;
    std::unique_ptr<MainWindow> m_window;
    qint64 m_day = 0;

    void start()
    {
        m_window = std::make_unique<MainWindow>(m_fixture->folder(), &m_fixture->journal());
        QVERIFY(m_window->startUp());
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    }
    QTableView *tradeList() { return child<QTableView>(m_window.get(), QStringLiteral("DBGrid2")); }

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
        tabs->setCurrentWidget(child<QWidget>(m_window.get(), QStringLiteral("tabSheetTrades")));
        const QPoint at = row < 0 ? QPoint(20, 20) : list->visualRect(list->model()->index(row, 0)).center();
        return runModal([&] { doubleClick(list->viewport(), at); }, action);
    }

    QVariantList trade(qint64 id, const QString &columns)
    {
        QVariantList values;
        const QStringList names = columns.split(u',');
        for (const QString &name : names)
            values << m_fixture->value(
                QStringLiteral("SELECT %1 FROM Trades WHERE IdNoTrade = %2").arg(name.trimmed()).arg(id));
        return values;
    }
    qint64 lastTradeId()
    {
        return m_fixture->value(QStringLiteral("SELECT MAX(IdNoTrade) FROM Trades")).toLongLong();
    }
    int tradeCount() { return m_fixture->count(QStringLiteral("SELECT COUNT(*) FROM Trades")); }
    double daySum(qint64 day)
    {
        return m_fixture->value(QStringLiteral("SELECT SumTrades FROM Days WHERE IdNoDays = %1").arg(day))
            .toDouble();
    }
    // A trade on ES (tick value 12.5, cost 4.5): 2 x 4 ticks and 1 x 8 ticks, fees 13.50, result 186.50.
    qint64 addStoredTrade()
    {
        Trade stored;
        stored.idNoDays = m_day;
        stored.market = QStringLiteral("ES");
        stored.contScalp = 2;
        stored.ticksScalp = 4;
        stored.contRunner = 1;
        stored.ticksRunner = 8;
        stored.sumFees = 13.5;
        stored.sumTotal = 186.5;
        stored.description = QStringLiteral("first");
        return m_fixture->addTrade(stored);
    }

private slots:
    void init()
    {
        QLocale::setDefault(kEnglish);
        Clock::setToday(QDate(2025, 3, 15));
        m_fixture = std::make_unique<JournalFixture>();
        m_fixture->exec(QStringLiteral("UPDATE Markets SET Cost = 4.5 WHERE TickId = 'ES'"));
        // Named to come first in the market list (Z to A).
        m_fixture->exec(QStringLiteral("INSERT INTO Markets (MarketName, TickValue, TickSize, TickId, Cost)"
                                       " VALUES ('Zeta test', 2, 1, 'ZT', 1)"));
        m_day = m_fixture->addDay(QDate(2025, 3, 5));
    }
    void cleanup()
    {
        m_window.reset();
        m_fixture.reset();
        Clock::setToday(QDate());
        QLocale::setDefault(kEnglish);
    }

    void newTradeSavedUntouchedStoresTheDefaults_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QString>("ini");
        QTest::addColumn<bool>("esTradeBefore");
        QTest::addColumn<QStringList>("shownCounts"); // scalp contracts, ticks, runner contracts, ticks
        QTest::addColumn<QString>("feesText");
        QTest::addColumn<QString>("totalText");
        QTest::addColumn<double>("fees");
        QTest::addColumn<double>("total");

        const QStringList defaults{QStringLiteral("15"), QStringLiteral("4"), QStringLiteral("5"),
                                   QStringLiteral("20")};
        // The list stands on the market of the current trade: ES, 12.5 a tick, 4.50 a contract.
        QTest::newRow("no settings.ini, ES")
            << kEnglish << QString() << true << defaults << QStringLiteral("90.00")
            << QStringLiteral("1,910.00") << 90.0 << 1910.0;
        QTest::newRow("comma decimals") << kGerman << QString() << true << defaults << QStringLiteral("90,00")
                                        << QStringLiteral("1.910,00") << 90.0 << 1910.0;
        QTest::newRow("settings.ini") << kEnglish
                                      << QStringLiteral("[Settings]\r\nContractScalp=2\r\nTargetScalp=-8\r\n"
                                                        "ContractRunner=0\r\nTargetRunner=0\r\n")
                                      << true
                                      << QStringList{QStringLiteral("2"), QStringLiteral("-8"),
                                                     QStringLiteral("0"), QStringLiteral("0")}
                                      << QStringLiteral("9.00") << QStringLiteral("-209.00") << 9.0 << -209.0;
        // No trade before: the list stands on its first row, "Zeta test" (2 a tick, 1 a contract).
        QTest::newRow("first market row")
            << kEnglish << QString() << false << defaults << QStringLiteral("20.00")
            << QStringLiteral("300.00") << 20.0 << 300.0;
    }
    void newTradeSavedUntouchedStoresTheDefaults()
    {
        QFETCH(QLocale, locale);
        QFETCH(QString, ini);
        QFETCH(bool, esTradeBefore);
        QFETCH(QStringList, shownCounts);
        QFETCH(QString, feesText);
        QFETCH(QString, totalText);
        QFETCH(double, fees);
        QFETCH(double, total);
        QLocale::setDefault(locale);
        if (!ini.isEmpty()) {
            QFile file(m_fixture->folder() + QStringLiteral("/settings.ini"));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(ini.toLatin1());
        }
        const double before = esTradeBefore ? 100.0 : 0.0;
        if (esTradeBefore)
            m_fixture->addTrade(m_day, before);
        start();
        auto *tabs = child<QTabWidget>(m_window.get(), QStringLiteral("PageControl1"));
        tabs->setCurrentIndex(0);

        QStringList opened;
        QStringList shown;
        const ModalRun run = newTrade([&](QDialog *dialog) {
            opened = counts(dialog);
            QVERIFY(child<QRadioButton>(dialog, QStringLiteral("rbLong"))->isChecked());
            click(dialog, QStringLiteral("SpeedButton1"));
            shown = {field(dialog, QStringLiteral("dbeditTotalCost"))->text(),
                     field(dialog, QStringLiteral("dbEditSumTotal"))->text()};
        });
        QCOMPARE(run.objectName, QStringLiteral("frNewTrade"));
        QVERIFY(!run.leftOpen);
        QVERIFY(m_fixture->prompter().prompts.isEmpty());
        QCOMPARE(opened, shownCounts);
        QCOMPARE(shown, (QStringList{feesText, totalText}));

        const qint64 id = lastTradeId();
        QCOMPARE(tradeCount(), esTradeBefore ? 2 : 1);
        QCOMPARE(trade(id, QStringLiteral(
                               "IdNoDays, ContScalp, TicksScalp, ContRunner, TicksRunner, LongOrShort")),
                 (QVariantList{m_day, shownCounts[0].toInt(), shownCounts[1].toInt(), shownCounts[2].toInt(),
                               shownCounts[3].toInt(), 1}));
        QCOMPARE(trade(id, QStringLiteral("SumFees")).first().toDouble(), fees);
        QCOMPARE(trade(id, QStringLiteral("SumTotal")).first().toDouble(), total);
        // The day total follows at once, in the journal and in the day list.
        QCOMPARE(daySum(m_day), before + total);
        QCOMPARE(m_window->currentDay()->sumTrades, before + total);
        QCOMPARE(m_window->currentTrade()->idNoTrade, id);
        QCOMPARE(tabs->tabText(tabs->currentIndex()), QStringLiteral("Trades and charts"));
    }

    void zeroTicksRuleOnLeavingATicksField_data()
    {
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
        QTest::newRow("runner 00") << runnerC << runnerT << QStringLiteral("00") << QStringLiteral("7")
                                   << QStringLiteral("7") << QStringLiteral("00") << 682.5;
        QTest::newRow("runner empty") << runnerC << runnerT << QString() << QStringLiteral("7")
                                      << QStringLiteral("7") << QStringLiteral("0") << 682.5;
        // Runner 5 x 20 x 12.5 - 5 x 4.5 = 1227.50 when the scalp has no contracts.
        QTest::newRow("scalp 0") << scalpC << scalpT << QStringLiteral("0") << QStringLiteral("-3")
                                 << QStringLiteral("0") << QStringLiteral("0") << 1227.5;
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
        m_fixture->addTrade(m_day, 0); // the list stands on ES
        start();
        QStringList shown;
        const ModalRun run = newTrade([&](QDialog *dialog) {
            // The contracts text as it stands when the ticks field is left (not left itself yet).
            field(dialog, contracts)->setText(contractsText);
            type(field(dialog, ticks), ticksTyped);
            tab();
            shown = {field(dialog, ticks)->text(), field(dialog, contracts)->text(),
                     field(dialog, QStringLiteral("dbEditSumTotal"))->text()};
            click(dialog, QStringLiteral("SpeedButton1"));
        });
        QVERIFY(run.opened && !run.leftOpen);
        QCOMPARE(shown, (QStringList{ticksShown, contractsShown, QLocale().toString(total, 'f', 2)}));
        const QString ticksColumn = ticks == QStringLiteral("dbEditTickRunner")
                                        ? QStringLiteral("TicksRunner")
                                        : QStringLiteral("TicksScalp");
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
            field(dialog, QStringLiteral("dbEditTickRunner"))->setFocus();
            tab(); // through the ticks field once, untouched
            type(field(dialog, QStringLiteral("dbeditContRunner")), QStringLiteral("0"));
            tab(); // into the ticks runner field
            QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("dbEditTickRunner"));
            tab();
            ticksShown = field(dialog, QStringLiteral("dbEditTickRunner"))->text();
            click(dialog, QStringLiteral("SpeedButton2"));
        });
        QCOMPARE(ticksShown, QStringLiteral("0"));
    }

    // Choosing a market does not recalculate; the next field exit or the save does.
    void chosenMarketCountsAtTheNextExitOrSave()
    {
        m_fixture->addTrade(m_day, 0); // the list stands on ES
        start();
        QStringList totals;
        newTrade([&](QDialog *dialog) {
            QLineEdit *total = field(dialog, QStringLiteral("dbEditSumTotal"));
            field(dialog, QStringLiteral("dbEditContScalp"))->setFocus();
            tab();
            totals << total->text();
            auto *market = child<QComboBox>(dialog, QStringLiteral("dbLookUpMarket"));
            const int nq = market->findText(QStringLiteral("NQ"));
            market->setCurrentIndex(nq);
            emit market->activated(nq);
            totals << total->text();
            click(dialog, QStringLiteral("SpeedButton1"));
        });
        // NQ: 5 a tick, no cost: (15 x 4 + 5 x 20) x 5 = 800.
        QCOMPARE(totals, (QStringList{QStringLiteral("1,910.00"), QStringLiteral("1,910.00")}));
        QCOMPARE(trade(lastTradeId(), QStringLiteral("Market, SumFees, SumTotal")),
                 (QVariantList{QStringLiteral("NQ"), 0.0, 800.0}));
    }

    void countThatIsNotAWholeNumber_data()
    {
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
        const qint64 stored = addStoredTrade();
        start();
        bool stayedOpen = false;
        const auto action = [&](QDialog *dialog) {
            type(field(dialog, fieldName), text);
            click(dialog, button);
            stayedOpen = dialog->isVisible();
            click(dialog, QStringLiteral("SpeedButton2"));
        };
        const ModalRun run = edit ? editTrade(0, action) : newTrade(action);
        QVERIFY(run.opened && !run.leftOpen);
        QVERIFY(stayedOpen);
        QCOMPARE(m_fixture->prompter().textsOf(QStringLiteral("error")), QStringList{message});
        QCOMPARE(tradeCount(), 1);
        QCOMPARE(trade(stored, QStringLiteral("ContScalp, TicksScalp, ContRunner, TicksRunner, SumTotal")),
                 (QVariantList{2, 4, 1, 8, 186.5}));
    }

    void editWindowStoresWhatItShows_data()
    {
        QTest::addColumn<QString>("ticksScalp");
        QTest::addColumn<QString>("resultTyped");
        QTest::addColumn<bool>("calculate");
        QTest::addColumn<QString>("finish");
        QTest::addColumn<int>("storedTicks");
        QTest::addColumn<double>("storedTotal");
        QTest::addColumn<double>("dayTotal"); // with the other trade's 100

        const QString save = QStringLiteral("SpeedButton1");
        const QString cancel = QStringLiteral("SpeedButton2");
        QTest::newRow("Save without Calculate keeps the result")
            << QStringLiteral("10") << QString() << false << save << 10 << 186.5 << 286.5;
        QTest::newRow("a typed result is stored as shown")
            << QStringLiteral("4") << QStringLiteral("1,200.00") << false << save << 4 << 1200.0 << 1300.0;
        // 2 x 10 x 12.5 + 1 x 8 x 12.5 - 3 x 4.5 = 336.50
        QTest::newRow("Calculate then Cancel keeps the calculation")
            << QStringLiteral("10") << QString() << true << cancel << 10 << 336.5 << 436.5;
        QTest::newRow("Calculate then Save")
            << QStringLiteral("10") << QString() << true << save << 10 << 336.5 << 436.5;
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
        m_fixture->exec(QStringLiteral("UPDATE Days SET SumTrades = 286.5"));
        start();
        QStringList opened;
        QString calculated;
        double dayTotalWhileOpen = 0;
        const ModalRun run = editTrade(0, [&](QDialog *dialog) {
            opened =
                counts(dialog) << child<QComboBox>(dialog, QStringLiteral("DBLookupComboBox2"))->currentText()
                               << field(dialog, QStringLiteral("dbeditTotalCost"))->text()
                               << field(dialog, QStringLiteral("dbEditSumTotal"))->text()
                               << field(dialog, QStringLiteral("DBEdit1"))->text();
            type(field(dialog, QStringLiteral("dbEditTickScalp")), ticksScalp);
            if (!resultTyped.isEmpty())
                type(field(dialog, QStringLiteral("dbEditSumTotal")), resultTyped);
            if (calculate) {
                click(dialog, QStringLiteral("SpeedButton3"));
                QVERIFY(dialog->isVisible());
                calculated = field(dialog, QStringLiteral("dbEditSumTotal"))->text();
                dayTotalWhileOpen = daySum(m_day);
            }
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
        QCOMPARE(m_window->currentDay()->sumTrades, dayTotal);
        // A store recomputes the day total, which leaves the day's last trade current.
        QCOMPARE(m_window->currentTrade()->idNoTrade,
                 calculate || finish == QStringLiteral("SpeedButton1") ? last : edited);
    }

    void doubleClickOnAnEmptyTradeList_data()
    {
        QTest::addColumn<bool>("withDay");
        QTest::addColumn<QStringList>("errors");
        QTest::addColumn<int>("trades");
        QTest::newRow("selected day") << true << QStringList() << 1;
        QTest::newRow("no day") << false << QStringList{QStringLiteral("Field 'IdNoDays' must have a value")}
                                << 0;
    }
    void doubleClickOnAnEmptyTradeList()
    {
        QFETCH(bool, withDay);
        QFETCH(QStringList, errors);
        QFETCH(int, trades);
        if (!withDay)
            m_fixture->exec(QStringLiteral("DELETE FROM Days"));
        start();
        QStringList opened;
        bool stayedOpen = false;
        const ModalRun run = editTrade(-1, [&](QDialog *dialog) {
            opened = counts(dialog) << field(dialog, QStringLiteral("dbEditSumTotal"))->text();
            click(dialog, QStringLiteral("SpeedButton1"));
            stayedOpen = dialog->isVisible();
        });
        QCOMPARE(run.objectName, QStringLiteral("frEditTrade"));
        QCOMPARE(opened, QStringList(5, QString()));
        QCOMPARE(stayedOpen, !errors.isEmpty());
        QCOMPARE(m_fixture->prompter().textsOf(QStringLiteral("error")), errors);
        QCOMPARE(tradeCount(), trades);
        if (withDay) {
            QCOMPARE(trade(lastTradeId(), QStringLiteral("IdNoDays, SumTotal")), (QVariantList{m_day, 0.0}));
            QCOMPARE(m_window->currentTrade()->idNoTrade, lastTradeId());
        }
    }

    void newTradeNeedsASelectedDay()
    {
        m_fixture->exec(QStringLiteral("DELETE FROM Days"));
        start();
        const ModalRun run = newTrade([](QDialog *) {});
        QVERIFY(!run.opened);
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
        QTest::newRow("new, German") << kGerman << false << QStringLiteral("Add a trade - 05.03.25");
    }
    void captionsShowTheDaysShortDate()
    {
        QFETCH(QLocale, locale);
        QFETCH(bool, edit);
        QFETCH(QString, caption);
        QLocale::setDefault(locale);
        addStoredTrade();
        start();
        const auto cancel = [](QDialog *dialog) { click(dialog, QStringLiteral("SpeedButton2")); };
        const ModalRun run = edit ? editTrade(0, cancel) : newTrade(cancel);
        QCOMPARE(run.title, caption);
    }

    void closingWithoutSaveStoresNothing_data()
    {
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
        const QString box = edit ? QStringLiteral("DBLookupComboBox2") : QStringLiteral("dbLookUpMarket");
        QStringList before;
        QStringList after;
        const auto open = [&](QStringList *items) {
            const auto read = [&](QDialog *dialog) {
                *items = marketItems(dialog, box);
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
        QVERIFY2(MarketRepository(m_fixture->journal().connection()).insert(&market, &error),
                 qPrintable(error));
        open(&after);
        QVERIFY(!before.contains(QStringLiteral("NKD")));
        QCOMPARE(after.size(), before.size() + 1);
        // Listed by name from Z to A: "Nikkei 225" between "Zeta test" and "Micro Gold".
        QCOMPARE(after.mid(0, 3),
                 (QStringList{QStringLiteral("ZT"), QStringLiteral("NKD"), QStringLiteral("MGC")}));
    }
};

QTEST_MAIN(TradeWindowsTest)
#include "tst_trade_windows.moc"
