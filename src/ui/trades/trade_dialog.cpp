/*
 * Builds and runs the form that adds a trade to the journal or edits one. setTrade must come
 * first: it seeds a new trade from the trade entered last, fills the pick lists, shows the trade
 * and its timing, and keeps a snapshot in m_asStored. calculate prices the counts with the rates
 * of m_marketRow and records the counts and market it used, so the edit form's Save can ask before
 * storing a result that no longer matches them. store checks the counts and any typed amounts,
 * then inserts the trade or writes only the fields that differ from the snapshot; for a new trade
 * it also saves the market and counts as the start of the next one. The m_shown* texts let fields
 * the trader did not touch keep their stored values exactly.
 */
#include "ui/trades/trade_dialog.h"

#include "store/trade_timing_repository.h"
#include "ui/trades/trade_fills_panel.h"

#include "core/amount_format.h"
#include "core/app_settings.h"
#include "core/trade_calc.h"
#include "store/field_rules.h"
#include "store/journal_database.h"
#include "store/lookup_repositories.h"
#include "store/trade_repository.h"
#include "ui/widgets/pick_list.h"
#include "ui/widgets/prompter.h"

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

#include <algorithm>

namespace tj {

namespace {

// A narrow, right-aligned field for the four counts and, widened later, for the two money fields;
// it has no parent until a form row adopts it.
QLineEdit *makeCountEdit(const QString &name)
{
    auto *edit = new QLineEdit;
    edit->setObjectName(name);
    edit->setAlignment(Qt::AlignRight);
    edit->setMaximumWidth(110);
    return edit;
}

// The icon is read from ":/icons/<icon>.svg"; with auto-default off, a focused button does not
// take Enter away from Save.
QPushButton *makeButton(const QString &name, const QString &text, const QString &icon)
{
    auto *button = new QPushButton(QIcon(QStringLiteral(":/icons/%1.svg").arg(icon)), text);
    button->setObjectName(name);
    button->setAutoDefault(false);
    // Reached by Tab, but a click leaves the focus in the field: clicking Save or Cancel is not
    // leaving a count field (Save calculates itself), so it never shows a count error twice.
    button->setFocusPolicy(Qt::TabFocus);
    return button;
}

} // namespace

// The mode is fixed for the dialog's life, because buildUi connects signals and adds the Calculate
// button according to it.
TradeDialog::TradeDialog(Mode mode, const QString &homePath, JournalDatabase &journal, QWidget *parent)
    : QDialog(parent), m_mode(mode), m_homePath(homePath), m_journal(journal)
{
    setObjectName(mode == Mode::New ? QStringLiteral("frNewTrade") : QStringLiteral("frEditTrade"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    buildUi();
    // The fixed size is the layout's hint, at least 560 pixels wide; fitSize repeats this whenever
    // a row is shown or hidden.
    setFixedSize(sizeHint().expandedTo(QSize(560, 0)));
}

void TradeDialog::buildUi()
{
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    form->setLabelAlignment(Qt::AlignRight);

    m_market = new QComboBox;
    m_market->setObjectName(m_mode == Mode::New ? QStringLiteral("dbLookUpMarket")
                                                : QStringLiteral("DBLookupComboBox2"));
    form->addRow(QStringLiteral("Market"), m_market);
    // The warning is plain text, so a TickId is shown literally; it sits in a row without a label
    // and stays hidden until showMarketCostWarning has something to say.
    m_costWarning = new QLabel;
    m_costWarning->setObjectName(QStringLiteral("lbNoMarketCost"));
    m_costWarning->setTextFormat(Qt::PlainText);
    m_costWarning->setWordWrap(true);
    m_costWarning->setStyleSheet(QStringLiteral("color: #9a5b00;"));
    m_costWarning->hide();
    form->addRow(QString(), m_costWarning);

    auto *direction = new QGroupBox(QStringLiteral("Direction"));
    direction->setObjectName(QStringLiteral("DBRadioGroup1"));
    auto *directionLayout = new QHBoxLayout(direction);
    m_direction = new QButtonGroup(this);
    auto *longButton = new QRadioButton(QStringLiteral("Long"));
    longButton->setObjectName(QStringLiteral("rbLong"));
    auto *shortButton = new QRadioButton(QStringLiteral("Short"));
    shortButton->setObjectName(QStringLiteral("rbShort"));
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
    // showTrade raises this limit for a stored remark that is longer.
    m_remark->setMaxLength(width::TradeDescription);
    form->addRow(QStringLiteral("Remark"), m_remark);
    m_note = new QPlainTextEdit;
    m_note->setObjectName(QStringLiteral("DBMemo1"));
    m_note->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_note->setFixedHeight(90);
    m_note->setTabChangesFocus(true);
    form->addRow(QStringLiteral("Note"), m_note);

    m_fees = makeCountEdit(QStringLiteral("dbeditTotalCost"));
    m_total = makeCountEdit(QStringLiteral("dbEditSumTotal"));
    for (QLineEdit *edit : {m_fees, m_total}) {
        // In the new form, fees and result come only from calculate; in the edit form they can be
        // typed, and readAmount checks them.
        edit->setReadOnly(m_mode == Mode::New);
        edit->setFocusPolicy(Qt::ClickFocus); // skipped by the Tab key
        edit->setMaximumWidth(150);
    }
    form->addRow(QStringLiteral("Total cost"), m_fees);
    form->addRow(QStringLiteral("Result"), m_total);
    layout->addLayout(form);
    // The fills panel stays hidden until showTiming finds timing data for a stored trade.
    m_fillsPanel = new TradeFillsPanel;
    m_fillsPanel->hide();
    layout->addWidget(m_fillsPanel);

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
    connect(cancel, &QPushButton::clicked, this, &TradeDialog::reject);
    connect(m_market, &QComboBox::activated, this, &TradeDialog::onMarketChosen);
    for (QLineEdit *amount : {m_fees, m_total})
        connect(amount, &QLineEdit::textEdited, this, [this] { m_amountsTyped = true; });
    if (m_mode == Mode::New) {
        // editingFinished also fires on focus loss; onCountLeft and onTicksLeft ignore it while
        // the window is not active.
        connect(m_contScalp, &QLineEdit::editingFinished, this, &TradeDialog::onCountLeft);
        connect(m_contRunner, &QLineEdit::editingFinished, this, &TradeDialog::onCountLeft);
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
    if (!MarketRepository(m_journal.connection()).list(&markets, &error) ||
        !SetupRepository(m_journal.connection()).list(&setups, &error))
        Prompter::instance().error(this, error);
    // m_trade must already be set, because its market and setup are passed to fillPickList;
    // setTrade assigns it before calling this.
    m_markets = QList<Market>(markets.begin(), markets.end());
    QStringList tickIds;
    for (const Market &market : m_markets)
        tickIds << market.tickId;
    fillPickList(m_market, tickIds, m_trade.market);
    QStringList setupNames;
    for (const Setup &setup : setups)
        setupNames << setup.setupName;
    fillPickList(m_setup, setupNames, m_trade.tradeSetup);
}

void TradeDialog::setTrade(const Trade &trade, qsizetype marketRow, const QDate &dayDate)
{
    // m_asStored is the baseline that updateChanged compares against; store moves it forward after
    // each successful write.
    m_trade = trade;
    m_asStored = trade;
    // Only the new form reads the start values: the market and counts of the trade entered last. A
    // market given by the caller takes precedence over the remembered one.
    const NewTradeStart start = m_mode == Mode::New ? readNewTradeStart(m_homePath) : NewTradeStart();
    if (m_mode == Mode::New && m_trade.market.isEmpty())
        m_trade.market = start.market;
    loadLists();
    // If the remembered market is no longer listed, it is cleared and the list left blank, so
    // hasMarket blocks Save until one is chosen.
    if (m_mode == Mode::New && !isListedMarket(m_trade.market)) {
        // The market entered last is gone from the list: the trader chooses one.
        m_trade.market.clear();
        m_market->setCurrentIndex(-1);
    }
    // A new trade is priced with its own market only, never with the one the trade list shows.
    m_marketRow = followMarket(m_markets, m_trade.market, m_mode == Mode::New ? -1 : marketRow);
    setWindowTitle(
        (m_mode == Mode::New ? QStringLiteral("Add a trade - ") : QStringLiteral("Edit a trade - ")) +
        QLocale().toString(dayDate, QLocale::ShortFormat));
    // showTrade leaves the counts blank for an unstored trade; for a new trade the start counts
    // then fill them in.
    showTrade();
    if (m_mode == Mode::New) {
        m_contScalp->setText(start.counts.contractScalp);
        m_contRunner->setText(start.counts.contractRunner);
        m_ticksScalp->setText(start.counts.targetScalp);
        m_ticksRunner->setText(start.counts.targetRunner);
    }
    // The cost warning and the timing panel come last, after the combo shows its final market, and
    // each resizes the window as needed.
    showMarketCostWarning();
    showTiming();
    m_market->setFocus();
}

bool TradeDialog::isListedMarket(const QString &tickId) const
{
    // An exact match of the TickId; false when the list is empty.
    return std::any_of(m_markets.cbegin(), m_markets.cend(),
                       [&tickId](const Market &market) { return market.tickId == tickId; });
}

bool TradeDialog::hasMarket()
{
    // The check uses the text the combo shows, not m_trade.market; text made only of spaces counts
    // as no market.
    if (!m_market->currentText().trimmed().isEmpty())
        return true;
    Prompter::instance().warning(this, QStringLiteral("Choose the market of this trade"));
    m_market->setFocus();
    return false;
}

// A market without a round-trip cost prices every trade on it without fees: say so while it is chosen.
void TradeDialog::showMarketCostWarning()
{
    // The market is looked up by the shown text. An unlisted or blank market finds nothing and
    // gives no warning; only a cost of exactly 0.0 shows the warning.
    const auto market = std::find_if(m_markets.cbegin(), m_markets.cend(), [this](const Market &candidate) {
        return candidate.tickId == m_market->currentText();
    });
    const bool noCost = market != m_markets.cend() && market->cost == 0.0;
    m_costWarning->setText(
        noCost ? QStringLiteral("%1 has no round-trip cost set: Settings → Markets").arg(market->tickId)
               : QString());
    // isVisibleTo is used because the dialog may not be shown yet, and then isVisible would be
    // false. The resize happens only when the visibility changes, not on every pick.
    if (m_costWarning->isVisibleTo(this) != noCost) {
        m_costWarning->setVisible(noCost);
        fitSize();
    }
}

void TradeDialog::fitSize()
{
    // Invalidating the layout first lets sizeHint account for rows that were just shown or hidden.
    layout()->invalidate();
    setFixedSize(sizeHint().expandedTo(QSize(560, 0)));
}

void TradeDialog::showTrade()
{
    // The pick lists show the trade's market and setup (loadLists); the rates may come from another
    // market row (see followMarket).
    m_direction->button(m_trade.longOrShort ? 1 : 0)->setChecked(true);
    const bool stored = m_trade.idNoTrade > 0;
    const auto count = [stored](int value) { return stored ? QString::number(value) : QString(); };
    m_contScalp->setText(count(m_trade.contScalp));
    m_ticksScalp->setText(count(m_trade.ticksScalp));
    m_contRunner->setText(count(m_trade.contRunner));
    m_ticksRunner->setText(count(m_trade.ticksRunner));
    // A stored remark longer than the field's width is shown whole, so it is kept as it is.
    m_remark->setMaxLength(std::max<int>(width::TradeDescription, int(m_trade.description.size())));
    m_remark->setText(m_trade.description);
    m_note->setPlainText(m_trade.tradeNote);
    // The note is read back from the editor rather than taken from m_trade, so any difference
    // between the set text and what the editor returns does not count as an edit.
    m_shownNote = m_note->toPlainText();
    const QLocale locale;
    m_fees->setText(stored ? locale.toString(m_trade.sumFees, 'f', 2) : QString());
    m_total->setText(stored ? locale.toString(m_trade.sumTotal, 'f', 2) : QString());
    // These texts let readAmount recognise an untouched field. For example, a stored 3.14159 shows
    // as "3.14" and is still stored as 3.14159.
    m_shownFees = m_fees->text();
    m_shownTotal = m_total->text();
    // The stored result stands for the stored counts.
    rememberCalculation();
}

void TradeDialog::showTiming()
{
    TradeTiming timing;
    QString error;
    // Only a stored trade can have timing. If loading fails, the error is shown and the timing
    // stays empty, which hides the panel.
    if (m_trade.idNoTrade > 0 &&
        !TradeTimingRepository(m_journal.connection()).load(m_trade.idNoTrade, &timing, &error))
        Prompter::instance().error(this, error);
    m_fillsPanel->setVisible(!timing.isEmpty());
    if (!timing.isEmpty())
        m_fillsPanel->showTiming(timing);
    fitSize();
}

QString TradeDialog::marketTickId() const
{
    // value returns an empty Market when the row is out of range.
    return m_markets.value(m_marketRow).tickId;
}

void TradeDialog::onMarketChosen(int index)
{
    if (index < 0)
        return;
    // The row's text is read rather than m_markets[index], so the rows of the combo and m_markets
    // need not line up; followMarket then finds the row for the rates, falling back on the current
    // one.
    m_trade.market = m_market->itemText(index);
    m_marketRow = followMarket(m_markets, m_trade.market, m_marketRow);
    showMarketCostWarning();
}

TradeCountTexts TradeDialog::countTexts() const
{
    // The order is the one TradeCountTexts takes: scalp contracts, runner contracts, scalp ticks,
    // runner ticks, which differs from the order of the form.
    return {m_contScalp->text(), m_contRunner->text(), m_ticksScalp->text(), m_ticksRunner->text()};
}

void TradeDialog::rememberCalculation()
{
    // This is the baseline calculateIfWanted compares against. Setting it clears the mark that the
    // amounts were typed by hand.
    m_calculatedCounts = countTexts();
    m_calculatedMarket = m_market->currentText();
    m_amountsTyped = false;
}

bool TradeDialog::calculate()
{
    const MarketRates rates = marketRates(m_markets, m_marketRow);
    const TradeCalcResult result = calcTrade(countTexts(), rates.tickValue, rates.cost);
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
    // The unrounded values and the texts just shown are kept together, so a following store takes
    // result.fees and result.total through readAmount's untouched-field path instead of parsing
    // the texts again.
    m_trade.sumFees = result.fees;
    m_trade.sumTotal = result.total;
    m_shownFees = result.feesText;
    m_shownTotal = result.totalText;
    rememberCalculation();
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
    ticks->setText(ticksAfterLeaving(contracts->text(), ticks->text()));
    calculate();
}

void TradeDialog::readFields()
{
    // A market or setup that is not in its list stays as stored: the list shows it as an extra item.
    m_trade.market = m_market->currentText();
    m_trade.longOrShort = m_direction->checkedId() == 1;
    m_trade.tradeSetup = m_setup->currentText();
    qint32 value = 0;
    QString ignored;
    // value is shared by the four parses and read only after a successful one; a text that
    // parseCount rejects becomes 0. Fees and result are not read here: store sets them.
    m_trade.contScalp = parseCount(m_contScalp->text(), &value, &ignored) ? value : 0;
    m_trade.ticksScalp = parseCount(m_ticksScalp->text(), &value, &ignored) ? value : 0;
    m_trade.contRunner = parseCount(m_contRunner->text(), &value, &ignored) ? value : 0;
    m_trade.ticksRunner = parseCount(m_ticksRunner->text(), &value, &ignored) ? value : 0;
    m_trade.description = m_remark->text();
    // An untouched note keeps the text it was read as, so the store keeps its stored bytes.
    if (m_note->toPlainText() != m_shownNote)
        m_trade.tradeNote = m_note->toPlainText();
}

bool TradeDialog::countsAreWholeNumbers()
{
    // Empty fields pass this check. The first bad field shows its error and stops the check.
    for (QLineEdit *edit : {m_contScalp, m_ticksScalp, m_contRunner, m_ticksRunner}) {
        qint32 value = 0;
        QString error;
        if (!edit->text().trimmed().isEmpty() && !parseCount(edit->text(), &value, &error)) {
            Prompter::instance().error(this, error);
            return false;
        }
    }
    return true;
}

// A money field still showing what the window put there stands for the value behind it (a stored
// amount keeps all its decimals); a typed text must be an amount in the locale.
bool TradeDialog::readAmount(const QLineEdit *edit, const QString &shownText, double shownValue,
                             const QString &label, double *value)
{
    // A text equal to the one the window showed keeps the exact value behind it, even when the
    // trader retyped the same text. Any other text is parsed and rounded by roundAmount; text that
    // cannot be parsed names the field in the error.
    if (edit->text() == shownText) {
        *value = shownValue;
        return true;
    }
    const std::optional<double> typed = parseAmount(edit->text());
    if (!typed) {
        Prompter::instance().error(this,
                                   QStringLiteral("%1: '%2' is not a valid amount").arg(label, edit->text()));
        return false;
    }
    *value = roundAmount(*typed).value;
    return true;
}

bool TradeDialog::store()
{
    // All checks run before readFields, so a bad count or amount leaves m_trade unchanged and the
    // window open.
    if (!countsAreWholeNumbers())
        return false;
    double fees = 0.0;
    double total = 0.0;
    if (!readAmount(m_fees, m_shownFees, m_trade.sumFees, QStringLiteral("Total cost"), &fees) ||
        !readAmount(m_total, m_shownTotal, m_trade.sumTotal, QStringLiteral("Result"), &total))
        return false;
    readFields();
    m_trade.sumFees = fees;
    m_trade.sumTotal = total;
    QString error;
    TradeRepository trades(m_journal.connection());
    // A stored trade writes only the fields that differ from m_asStored; a new one is inserted
    // through a pointer, and tradeStored then emits whatever id m_trade holds.
    const bool ok = m_trade.idNoTrade > 0 ? trades.updateChanged(m_trade, m_asStored, &error)
                                          : trades.insert(&m_trade, &error);
    if (!ok) {
        Prompter::instance().error(this, error);
        return false;
    }
    // The moved baseline and shown texts make a later Save after Calculate compare against what is
    // now in the journal.
    m_asStored = m_trade;
    m_shownFees = m_fees->text();
    m_shownTotal = m_total->text();
    emit tradeStored(m_trade.idNoTrade);
    if (m_mode == Mode::New) {
        const TradeCountTexts counts = countTexts();
        const NewTradeStart entered{
            m_trade.market, {counts.contScalp, counts.contRunner, counts.ticksScalp, counts.ticksRunner}};
        // The trade is already stored at this point, so failing to remember it for the next start
        // is only a warning and does not stop the save.
        if (!writeLastEnteredTrade(m_homePath, entered, &error))
            Prompter::instance().warning(this, error);
    }
    return true;
}

// The edit window's Save stores the result as shown. When the counts or the market changed since
// the result was calculated, and fees and result were not typed by hand since, the trader decides
// whether it is calculated first.
bool TradeDialog::calculateIfWanted()
{
    // Typed fees or result count as the trader's choice and are saved without asking. Yes returns
    // calculate's result, so a failed calculation blocks the save; No saves the fields as shown;
    // Cancel stops.
    const bool changed =
        !sameCounts(countTexts(), m_calculatedCounts) || m_market->currentText() != m_calculatedMarket;
    if (!changed || m_amountsTyped)
        return true;
    switch (Prompter::instance().askYesNoCancel(
        this,
        QStringLiteral("The counts changed since the result was calculated. Calculate before saving?"))) {
    case Prompter::Choice::Yes:
        return calculate();
    case Prompter::Choice::No:
        return true;
    case Prompter::Choice::Cancel:
        break;
    }
    return false;
}

void TradeDialog::onSave()
{
    if (!hasMarket())
        return;
    // The conditional operator binds more loosely than ||: the new form needs a successful
    // calculate; the edit form needs whole counts and then calculateIfWanted. The window closes
    // only when store succeeds.
    if (m_mode == Mode::New ? !calculate() : !countsAreWholeNumbers() || !calculateIfWanted())
        return;
    if (store())
        accept();
}

void TradeDialog::onCalculate()
{
    // The window stays open after storing; a failed market check or calculation stores nothing.
    if (hasMarket() && calculate())
        store();
}

void TradeDialog::reject()
{
    // Cancel and the close box discard what was not stored; "Calculate" may have stored already.
    QDialog::reject();
}

} // namespace tj
