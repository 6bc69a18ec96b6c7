/*
 * Builds and runs the trade form that both adds a trade to the journal and edits one. setTrade
 * must be called before the form is used, since it is the only caller of loadLists, which fills
 * the market and setup lists. In the new form, leaving a count field recalculates fees and result
 * through calcTrade with the rates of the current market row; in the edit form only Calculate
 * does, and it then stores at once. Save gathers the fields into m_trade through readFields,
 * inserts or updates it through TradeRepository, and emits tradeStored.
 */
#include "ui/trade_dialog.h"

#include "core/app_settings.h"
#include "core/trade_calc.h"
#include "store/journal_database.h"
#include "store/lookup_repositories.h"
#include "store/trade_repository.h"
#include "ui/prompter.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace tj {

namespace {

// A narrow, right-aligned field used for the four counts and, with a wider maximum set later, for
// the two money fields; it has no parent until a form row adopts it.
QLineEdit *makeCountEdit(const QString &name)
{
    auto *edit = new QLineEdit;
    edit->setObjectName(name);
    edit->setAlignment(Qt::AlignRight);
    edit->setMaximumWidth(110);
    return edit;
}

// The icon is read from the resource path ":/icons/<icon>.svg", and the name becomes the object
// name.
QPushButton *makeButton(const QString &name, const QString &text, const QString &icon)
{
    auto *button = new QPushButton(QIcon(QStringLiteral(":/icons/%1.svg").arg(icon)), text);
    button->setObjectName(name);
    // With auto-default off, a button that has the focus does not take over Enter, so Enter still
    // reaches Save, which is made the default explicitly.
    button->setAutoDefault(false);
    // Reached by Tab, but a click leaves the focus in the field: clicking Save or Cancel is not
    // leaving a count field (Save calculates itself), so it never shows a count error twice.
    button->setFocusPolicy(Qt::TabFocus);
    return button;
}

// The money texts as shown, back to the numbers they stand for (separators dropped).
double shownAmount(const QString &text)
{
    // The first try reads the trimmed text the way the current locale writes numbers, for example
    // " 1,234.50 " in an English locale reads as 1234.5.
    QLocale locale;
    bool ok = false;
    double value = locale.toDouble(text.trimmed(), &ok);
    if (ok)
        return value;
    // The second try drops every group separator, for a grouped text that the first parse refused.
    QString plain = text.trimmed();
    plain.remove(locale.groupSeparator());
    value = locale.toDouble(plain, &ok);
    // A text that still fails, an empty one included, is read as 0.0 without any message.
    return ok ? value : 0.0;
}

} // namespace

// The mode is fixed for the dialog's life: buildUi decides from it which buttons exist and which
// signals are connected.
TradeDialog::TradeDialog(Mode mode, const QString &homePath, JournalDatabase &journal, QWidget *parent)
    : QDialog(parent), m_mode(mode), m_homePath(homePath), m_journal(journal)
{
    setObjectName(mode == Mode::New ? QStringLiteral("frNewTrade") : QStringLiteral("frEditTrade"));
    // Removes the "?" help button from the title bar on platforms that show one.
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    buildUi();
    // The size is the layout's hint, widened to at least 560 pixels; for example, a hint of
    // 480×600 gives a fixed 560×600.
    setFixedSize(sizeHint().expandedTo(QSize(560, 0)));
}

// Lays out the form top to bottom and connects its signals. Only the edit form gets a Calculate
// button, and only the new form reacts when a count field is left.
void TradeDialog::buildUi()
{
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    form->setLabelAlignment(Qt::AlignRight);

    m_market = new QComboBox;
    m_market->setObjectName(m_mode == Mode::New ? QStringLiteral("dbLookUpMarket")
                                                : QStringLiteral("DBLookupComboBox2"));
    form->addRow(QStringLiteral("Market"), m_market);

    auto *direction = new QGroupBox(QStringLiteral("Direction"));
    direction->setObjectName(QStringLiteral("DBRadioGroup1"));
    auto *directionLayout = new QHBoxLayout(direction);
    // The group is parented to the dialog so it is freed with it; it keeps the two radio buttons
    // exclusive.
    m_direction = new QButtonGroup(this);
    auto *longButton = new QRadioButton(QStringLiteral("Long"));
    longButton->setObjectName(QStringLiteral("rbLong"));
    auto *shortButton = new QRadioButton(QStringLiteral("Short"));
    shortButton->setObjectName(QStringLiteral("rbShort"));
    // The ids carry the direction: showTrade and readFields map longOrShort true to id 1 and false
    // to id 0.
    m_direction->addButton(longButton, 1);
    m_direction->addButton(shortButton, 0);
    directionLayout->addWidget(longButton);
    directionLayout->addWidget(shortButton);
    directionLayout->addStretch(1);
    form->addRow(direction);

    m_setup = new QComboBox;
    m_setup->setObjectName(QStringLiteral("DBLookupComboBox1"));
    m_setup->setMaxVisibleItems(15);
    form->addRow(QStringLiteral("Trade setup"), m_setup);

    m_contScalp = makeCountEdit(QStringLiteral("dbEditContScalp"));
    m_ticksScalp = makeCountEdit(QStringLiteral("dbEditTickScalp"));
    m_contRunner = makeCountEdit(QStringLiteral("dbeditContRunner"));
    m_ticksRunner = makeCountEdit(QStringLiteral("dbEditTickRunner"));
    form->addRow(QStringLiteral("Contract scalp"), m_contScalp);
    form->addRow(QStringLiteral("Ticks Scalp"), m_ticksScalp);
    form->addRow(QStringLiteral("Contract runner"), m_contRunner);
    form->addRow(QStringLiteral("Tick runner"), m_ticksRunner);

    m_remark = new QLineEdit;
    m_remark->setObjectName(QStringLiteral("DBEdit1"));
    m_remark->setMaxLength(50);
    form->addRow(QStringLiteral("Remark"), m_remark);
    m_note = new QPlainTextEdit;
    m_note->setObjectName(QStringLiteral("DBMemo1"));
    m_note->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_note->setFixedHeight(90);
    // Tab moves on to the next field instead of typing a tab character into the note.
    m_note->setTabChangesFocus(true);
    form->addRow(QStringLiteral("Note"), m_note);

    m_fees = makeCountEdit(QStringLiteral("dbeditTotalCost"));
    m_total = makeCountEdit(QStringLiteral("dbEditSumTotal"));
    for (QLineEdit *edit : {m_fees, m_total}) {
        // In the new form, fees and result come only from calculate; in the edit form they can be
        // typed, and readFields parses them back with shownAmount.
        edit->setReadOnly(m_mode == Mode::New);
        edit->setFocusPolicy(Qt::ClickFocus); // skipped by the Tab key
        edit->setMaximumWidth(150);
    }
    form->addRow(QStringLiteral("Total cost"), m_fees);
    form->addRow(QStringLiteral("Result"), m_total);
    layout->addLayout(form);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    if (m_mode == Mode::Edit) {
        auto *calculateButton = makeButton(QStringLiteral("SpeedButton3"), QStringLiteral("Calculate"),
                                           QStringLiteral("calculate"));
        connect(calculateButton, &QPushButton::clicked, this, &TradeDialog::onCalculate);
        buttons->addWidget(calculateButton);
    }
    auto *save = makeButton(QStringLiteral("SpeedButton1"), QStringLiteral("Save"), QStringLiteral("save"));
    auto *cancel =
        makeButton(QStringLiteral("SpeedButton2"), QStringLiteral("Cancel"), QStringLiteral("cancel"));
    save->setDefault(true); // Enter saves, Esc cancels
    buttons->addWidget(save);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);

    connect(save, &QPushButton::clicked, this, &TradeDialog::onSave);
    // Cancel goes through the overridden reject.
    connect(cancel, &QPushButton::clicked, this, &TradeDialog::reject);
    // activated fires only when the user picks an item, not on setCurrentIndex, so showTrade
    // selecting a row does not run onMarketChosen.
    connect(m_market, &QComboBox::activated, this, &TradeDialog::onMarketChosen);
    if (m_mode == Mode::New) {
        // editingFinished fires on Return and on focus loss; onCountLeft filters out the focus
        // losses that are not the user leaving the field.
        connect(m_contScalp, &QLineEdit::editingFinished, this, &TradeDialog::onCountLeft);
        connect(m_contRunner, &QLineEdit::editingFinished, this, &TradeDialog::onCountLeft);
        // Each tick field is paired with its contract field, because ticksAfterLeaving needs both
        // texts.
        connect(m_ticksScalp, &QLineEdit::editingFinished, this,
                [this] { onTicksLeft(m_contScalp, m_ticksScalp); });
        connect(m_ticksRunner, &QLineEdit::editingFinished, this,
                [this] { onTicksLeft(m_contRunner, m_ticksRunner); });
    }
}

void TradeDialog::loadLists()
{
    // Read afresh each time, so markets and setups changed in the settings window show at once.
    QVector<Market> markets;
    QVector<Setup> setups;
    QString error;
    // The || stops at the first failure: if the markets cannot be read, the setups are not read
    // either, and both lists end up empty after the single error message.
    if (!MarketRepository(m_journal.connection()).list(&markets, &error) ||
        !SetupRepository(m_journal.connection()).list(&setups, &error))
        Prompter::instance().error(this, error);
    // m_markets keeps the combo's row order, so combo row i is m_markets[i]; onMarketChosen and
    // readFields rely on this.
    m_markets = QList<Market>(markets.begin(), markets.end());
    m_market->clear();
    for (const Market &market : m_markets)
        m_market->addItem(market.tickId);
    m_setup->clear();
    for (const Setup &setup : setups)
        m_setup->addItem(setup.setupName);
}

// The order matters: loadLists fills m_markets before followMarket searches it, and showTrade runs
// before the defaults so they replace the blank counts that showTrade writes for a trade that is
// not stored yet.
void TradeDialog::setTrade(const Trade &trade, qsizetype marketRow, const QDate &dayDate)
{
    m_trade = trade;
    loadLists();
    // followMarket picks the row whose rates will price the trade, from the trade's market and the
    // caller's row.
    m_marketRow = followMarket(m_markets, m_trade.market, marketRow);
    setWindowTitle(
        (m_mode == Mode::New ? QStringLiteral("Add a trade - ") : QStringLiteral("Edit a trade - ")) +
        QLocale().toString(dayDate, QLocale::ShortFormat));
    showTrade();
    if (m_mode == Mode::New) {
        const TradeDefaults defaults = readTradeDefaults(m_homePath);
        m_contScalp->setText(defaults.contractScalp);
        m_contRunner->setText(defaults.contractRunner);
        m_ticksScalp->setText(defaults.targetScalp);
        m_ticksRunner->setText(defaults.targetRunner);
    }
    m_market->setFocus();
}

// The combo selects marketRow only when that row's TickId is the trade's market; otherwise it is
// left blank (-1). QList::value returns an empty Market for a row out of range, so a bad row gives
// no match instead of a crash.
void TradeDialog::showTrade()
{
    // The pick list shows the trade's market; the rates may come from another row (see followMarket).
    const bool known = !m_trade.market.isEmpty() && m_markets.value(m_marketRow).tickId == m_trade.market;
    m_market->setCurrentIndex(known ? static_cast<int>(m_marketRow) : -1);
    m_direction->button(m_trade.longOrShort ? 1 : 0)->setChecked(true);
    // findText returns -1 for a setup that is not in the list, which leaves the setup combo with
    // no selection.
    m_setup->setCurrentIndex(m_setup->findText(m_trade.tradeSetup));
    // A trade with idNoTrade 0 is not stored yet: its counts and money fields show empty rather
    // than "0".
    const bool stored = m_trade.idNoTrade > 0;
    const auto count = [stored](int value) { return stored ? QString::number(value) : QString(); };
    m_contScalp->setText(count(m_trade.contScalp));
    m_ticksScalp->setText(count(m_trade.ticksScalp));
    m_contRunner->setText(count(m_trade.contRunner));
    m_ticksRunner->setText(count(m_trade.ticksRunner));
    m_remark->setText(m_trade.description);
    m_note->setPlainText(m_trade.tradeNote);
    const QLocale locale;
    // Two decimals in locale form; for example, 1234.5 shows as "1,234.50" in an English locale.
    m_fees->setText(stored ? locale.toString(m_trade.sumFees, 'f', 2) : QString());
    m_total->setText(stored ? locale.toString(m_trade.sumTotal, 'f', 2) : QString());
}

void TradeDialog::onMarketChosen(int index)
{
    // Indexes outside m_markets are ignored. Both the market name and the row follow the pick, so
    // the next calculation uses that market's rates.
    if (index < 0 || index >= m_markets.size())
        return;
    m_trade.market = m_markets.at(index).tickId;
    m_marketRow = index;
}

// The rates come from m_marketRow. The count texts that calcTrade returns replace the typed ones
// even when it fails, so the user sees what was read. On failure, fees and result keep their old
// text and the error is shown.
bool TradeDialog::calculate()
{
    const MarketRates rates = marketRates(m_markets, m_marketRow);
    const TradeCalcResult result =
        calcTrade({m_contScalp->text(), m_contRunner->text(), m_ticksScalp->text(), m_ticksRunner->text()},
                  rates.tickValue, rates.cost);
    m_contScalp->setText(result.counts.contScalp);
    m_contRunner->setText(result.counts.contRunner);
    m_ticksScalp->setText(result.counts.ticksScalp);
    m_ticksRunner->setText(result.counts.ticksRunner);
    if (!result.ok) {
        Prompter::instance().error(this, result.error);
        return false;
    }
    m_fees->setText(result.feesText);
    m_total->setText(result.totalText);
    return true;
}

// A field also loses the focus when the window closes or a message box opens over it; that is not
// leaving the field, and calculating then would stack one count error over the other.
void TradeDialog::onCountLeft()
{
    if (isActiveWindow())
        calculate();
}

void TradeDialog::onTicksLeft(QLineEdit *contracts, QLineEdit *ticks)
{
    if (!isActiveWindow())
        return;
    // Before calculating, the tick text is replaced by what ticksAfterLeaving makes of the
    // contract and tick texts.
    ticks->setText(ticksAfterLeaving(contracts->text(), ticks->text()));
    calculate();
}

void TradeDialog::readFields()
{
    // When no valid row is selected, m_trade.market keeps its previous value.
    const int index = m_market->currentIndex();
    if (index >= 0 && index < m_markets.size())
        m_trade.market = m_markets.at(index).tickId;
    m_trade.longOrShort = m_direction->checkedId() == 1;
    m_trade.tradeSetup = m_setup->currentText();
    // value is shared by the four parses and read only after a successful one; any text that
    // parseCount rejects is stored as 0.
    qint32 value = 0;
    QString ignored;
    m_trade.contScalp = parseCount(m_contScalp->text(), &value, &ignored) ? value : 0;
    m_trade.ticksScalp = parseCount(m_ticksScalp->text(), &value, &ignored) ? value : 0;
    m_trade.contRunner = parseCount(m_contRunner->text(), &value, &ignored) ? value : 0;
    m_trade.ticksRunner = parseCount(m_ticksRunner->text(), &value, &ignored) ? value : 0;
    m_trade.description = m_remark->text();
    m_trade.tradeNote = m_note->toPlainText();
    // The money fields go through shownAmount, so an empty or unreadable text becomes 0.0.
    m_trade.sumFees = shownAmount(m_fees->text());
    m_trade.sumTotal = shownAmount(m_total->text());
}

bool TradeDialog::store()
{
    // Counts that are not whole numbers cannot be stored.
    for (QLineEdit *edit : {m_contScalp, m_ticksScalp, m_contRunner, m_ticksRunner}) {
        qint32 value = 0;
        QString error;
        if (!edit->text().trimmed().isEmpty() && !parseCount(edit->text(), &value, &error)) {
            Prompter::instance().error(this, error);
            return false;
        }
    }
    readFields();
    QString error;
    TradeRepository trades(m_journal.connection());
    // A positive id means the trade is already in the journal and is updated; otherwise it is
    // inserted through a pointer, and tradeStored then emits whatever id m_trade holds after the
    // insert.
    const bool ok = m_trade.idNoTrade > 0 ? trades.update(m_trade, &error) : trades.insert(&m_trade, &error);
    if (!ok) {
        Prompter::instance().error(this, error);
        return false;
    }
    emit tradeStored(m_trade.idNoTrade);
    return true;
}

// The new form recalculates before storing so that the stored fees and result match the counts;
// the edit form stores the fields as they show. The dialog closes only after store succeeds.
void TradeDialog::onSave()
{
    if (m_mode == Mode::New && !calculate())
        return;
    if (store())
        accept();
}

// Only the edit form has this button. It stores right after a successful calculation and keeps the
// window open; if store fails, its error has already been shown.
void TradeDialog::onCalculate()
{
    if (calculate())
        store();
}

void TradeDialog::reject()
{
    // Cancel and the close box discard what was not stored; "Calculate" may have stored already.
    QDialog::reject();
}

} // namespace tj
