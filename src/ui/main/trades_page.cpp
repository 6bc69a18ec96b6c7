/*
 * Shows the current day's trades in a sortable table, with the selected trade's note and the chart
 * panel below, and runs the commands that add, edit and delete trades. The hub's currentDayChanged
 * calls reload, which reads the day's trades, selects the last one, then refreshes the note and
 * the charts. Trade windows and deletes go through tradesChanged, which reloads only when the hub
 * recomputes the day's total. The page also keeps the market last used, so the next trade window
 * opens on it.
 */
#include "ui/main/trades_page.h"

#include "core/trade_calc.h"
#include "store/journal_database.h"
#include "store/lookup_repositories.h"
#include "store/trade_repository.h"
#include "ui/charts/chart_panel.h"
#include "ui/main/day_list_hub.h"
#include "ui/trades/trade_dialog.h"
#include "ui/trades/trade_list_model.h"
#include "ui/widgets/keyboard_commands.h"
#include "ui/widgets/list_views.h"
#include "ui/widgets/prompter.h"
#include "ui/widgets/result_color_delegate.h"

#include <QEvent>
#include <QHeaderView>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

namespace tj {

TradesPage::TradesPage(const QString &homePath, DayListHub *hub, QWidget *parent)
    : QWidget(parent), m_homePath(homePath), m_hub(hub)
{
    setObjectName(QStringLiteral("tabSheetTrades"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);

    m_model = new TradeListModel(this);
    m_list = makeList(QStringLiteral("DBGrid2"));
    m_list->setModel(m_model);
    m_list->setFixedHeight(px(363));
    static const int kTradeWidths[] = {96, 120, 72, 72, 72, 72, 72, 99, 126, 312};
    // The designed widths, widened where this platform's font needs more room for a title.
    const QFontMetrics titleMetrics(m_list->horizontalHeader()->font());
    // Each column gets the larger of its designed width and its title's advance plus 14 pixels. A
    // title 80 pixels wide in a designed 72 column gives 94.
    for (int column = 0; column < TradeListModel::ColumnCount; ++column) {
        const QString title = m_model->headerData(column, Qt::Horizontal).toString();
        m_list->setColumnWidth(
            column, std::max(px(kTradeWidths[column]), titleMetrics.horizontalAdvance(title) + 14));
    }
    m_list->horizontalHeader()->setStretchLastSection(true);
    // A title click sorts by its column; until then the trades stand in the order entered.
    m_list->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    m_list->setSortingEnabled(true);
    m_colors = new ResultColorDelegate(TradeListModel::ResultColumn, this);
    m_list->setItemDelegate(m_colors);
    layout->addWidget(m_list);

    m_note = new QPlainTextEdit;
    m_note->setObjectName(QStringLiteral("DBMemo1"));
    m_note->setReadOnly(true);
    m_note->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_note->setFixedHeight(px(192));
    // The note editor is handed to the chart panel instead of being added here; only the chart
    // panel joins this layout, with stretch 1, so it takes the spare height.
    m_chartPanel = new ChartPanel(m_hub);
    m_chartPanel->placeBesideList(m_note);
    layout->addWidget(m_chartPanel, 1);
    connect(m_chartPanel, &ChartPanel::chartSaved, this, &TradesPage::showRequested);

    connect(m_list->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &TradesPage::onCurrentTradeChanged);
    connect(m_list, &QTableView::doubleClicked, this, &TradesPage::editTrade);
    // A double click on an empty list reaches only the viewport; it starts a new trade there.
    m_list->viewport()->installEventFilter(this);
    connect(m_hub, &DayListHub::currentDayChanged, this, &TradesPage::reload);
    buildContextMenu();
}

void TradesPage::buildContextMenu()
{
    auto *menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("pMenuTrades"));
    menu->addAction(QStringLiteral("Delete selected trade"), this, &TradesPage::deleteSelectedTrade)
        ->setObjectName(QStringLiteral("D1"));
    menu->addAction(QStringLiteral("Delete all trades for this date"), this,
                    &TradesPage::deleteAllTradesOfDay)
        ->setObjectName(QStringLiteral("Deletealltradesforthisdate1"));
    // A scroll area reports the requested position in viewport coordinates, so the popup is placed
    // by mapping through the viewport.
    connect(m_list, &QWidget::customContextMenuRequested, menu,
            [this, menu](const QPoint &pos) { menu->popup(m_list->viewport()->mapToGlobal(pos)); });
    // Delete asks the same question as the menu item, when a trade is selected.
    bindWidgetKey(m_list, QKeySequence::Delete, [this] {
        if (currentTrade())
            deleteSelectedTrade();
    });
}

void TradesPage::setResultColors(const QColor &win, const QColor &loss, int colorTrade)
{
    m_colors->setColors(win, loss, colorTrade);
    m_list->viewport()->update();
}

std::optional<Trade> TradesPage::currentTrade() const
{
    const QModelIndex index = m_list->currentIndex();
    // No current index, or one past the model's rows, gives no trade; otherwise the result is a
    // copy of that row's trade.
    if (!index.isValid() || index.row() >= m_model->rowCount())
        return std::nullopt;
    return m_model->tradeAt(index.row());
}

void TradesPage::reload()
{
    QVector<Trade> trades;
    const std::optional<Day> day = m_hub->currentDay();
    // Trades are read only for a current day with a positive id and an open journal. In any other
    // case the table gets an empty list, so having no day clears it.
    if (day && day->idNoDays > 0 && m_hub->isJournalOpen()) {
        QString error;
        if (!TradeRepository(m_hub->journal()->connection()).tradesOfDay(day->idNoDays, &trades, &error))
            Prompter::instance().error(this, error);
    }
    m_model->setTrades(std::move(trades));
    // onCurrentTradeChanged is called directly because an empty list, or a current row that does
    // not change, emits no currentRowChanged, and the note must be refreshed either way.
    if (m_model->rowCount() > 0)
        m_list->setCurrentIndex(m_model->index(m_model->rowCount() - 1, 0));
    onCurrentTradeChanged();
    m_chartPanel->reload();
}

void TradesPage::onCurrentTradeChanged()
{
    const std::optional<Trade> trade = currentTrade();
    m_note->setPlainText(trade ? trade->tradeNote : QString());
    // The trade windows' market list follows the current trade's market, when it is in the list.
    if (trade && !trade->market.isEmpty() && trade->market != m_marketTickId && m_hub->journal()) {
        const QList<Market> markets = marketList();
        // QList::value gives a default Market when the row it is given is out of range, so the
        // remembered market then takes that default's tickId.
        m_marketTickId = markets.value(followMarket(markets, trade->market, marketRow(markets))).tickId;
    }
}

QList<Market> TradesPage::marketList() const
{
    QVector<Market> markets;
    QString error;
    MarketRepository(m_hub->journal()->connection()).list(&markets, &error);
    return QList<Market>(markets.begin(), markets.end());
}

// The row the market list stands on: the one of m_marketTickId, else the first.
qsizetype TradesPage::marketRow(const QList<Market> &markets) const
{
    return followMarket(markets, m_marketTickId, 0);
}

void TradesPage::tradesChanged()
{
    // A false result from the hub leaves the table as it was.
    if (m_hub->recomputeCurrentDayTotal())
        reload();
}

void TradesPage::newTrade()
{
    const std::optional<Day> day = m_hub->currentDay();
    // A new trade needs a selected day with a valid date; it is tied to that day's id and starts
    // with longOrShort set to true.
    if (!day || !day->date.isValid()) {
        Prompter::instance().information(this,
                                         QStringLiteral("You must select a day before register a new trade"));
        return;
    }
    Trade trade;
    trade.idNoDays = day->idNoDays;
    trade.longOrShort = true;
    TradeDialog dialog(TradeDialog::Mode::New, m_homePath, *m_hub->journal(), this);
    showTradeDialog(dialog, trade);
}

void TradesPage::editTrade()
{
    if (!m_hub->isJournalOpen())
        return;
    std::optional<Trade> trade = currentTrade();
    if (!trade) {
        // An empty trade list: the edit window starts a new trade of the selected day.
        trade = Trade();
        const std::optional<Day> day = m_hub->currentDay();
        trade->idNoDays = day ? day->idNoDays : 0;
    }
    TradeDialog dialog(TradeDialog::Mode::Edit, m_homePath, *m_hub->journal(), this);
    showTradeDialog(dialog, *trade);
}

void TradesPage::showTradeDialog(TradeDialog &dialog, const Trade &trade)
{
    // This is connected before exec, so every store made while the modal window is open reloads
    // the page. The connection ends with the dialog, which lives on the caller's stack.
    connect(&dialog, &TradeDialog::tradeStored, this, &TradesPage::tradesChanged);
    const std::optional<Day> day = m_hub->currentDay();
    // The window opens on the remembered market's row and on the current day's date, or a null
    // date when no day is selected.
    dialog.setTrade(trade, marketRow(marketList()), day ? day->date : QDate());
    const bool saved = dialog.exec() == QDialog::Accepted;
    // Only a market of the list moves it; a trade on a market missing from it leaves it.
    if (const QString market = dialog.marketTickId(); !market.isEmpty())
        m_marketTickId = market;
    // Only an accepted new trade asks for the page to be shown; edits do not.
    if (saved && dialog.mode() == TradeDialog::Mode::New)
        emit showRequested();
}

void TradesPage::deleteSelectedTrade()
{
    if (Prompter::instance().askYesNoInformation(this, QStringLiteral("Do you want to delete this trade"))) {
        if (const std::optional<Trade> trade = currentTrade()) {
            QString error;
            if (!TradeRepository(m_hub->journal()->connection()).remove(trade->idNoTrade, &error))
                Prompter::instance().error(this, error);
        }
    }
    // This runs whatever the answer, and even with no trade selected.
    tradesChanged();
}

void TradesPage::deleteAllTradesOfDay()
{
    // The day is taken before the question; with no current day a yes removes nothing.
    const std::optional<Day> day = m_hub->currentDay();
    if (Prompter::instance().askYesNoInformation(
            this, QStringLiteral("Do you want to delete all trades for the selected date"))) {
        if (day) {
            QString error;
            if (!TradeRepository(m_hub->journal()->connection()).removeAllOfDay(day->idNoDays, &error))
                Prompter::instance().error(this, error);
        }
    }
    tradesChanged();
}

bool TradesPage::eventFilter(QObject *watched, QEvent *event)
{
    // Only a double click on the viewport of an empty list is taken. It opens the edit window on a
    // new trade and is consumed, so the view never sees it; clicks on rows still reach
    // doubleClicked.
    if (event->type() == QEvent::MouseButtonDblClick && watched == m_list->viewport() &&
        m_model->rowCount() == 0) {
        editTrade();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace tj
