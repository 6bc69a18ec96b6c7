/*
 * Two flat table models for the day view: TradeListModel shows the day's trades in ten columns and
 * keeps them sorted, and ChartListModel lists chart descriptions in one column. setTrades replaces
 * the whole list and re-sorts it under the current sort column and order. sort changes the column
 * or order, re-sorts in place and moves persistent indexes (selection, current row) to the same
 * trades by idNoTrade. sortKey gives the value each column sorts by and data the value it shows,
 * so display formatting never affects the order.
 */
#include "ui/trades/trade_list_model.h"

#include "core/amount_format.h"
#include "ui/widgets/display_format.h"

#include <QCollator>

#include <algorithm>

namespace tj {

TradeListModel::TradeListModel(QObject *parent) : QAbstractTableModel(parent) {}

namespace {

// What a column sorts by: numbers as numbers, texts in the trader's language.
QVariant sortKey(const Trade &trade, int column)
{
    // The four count columns are cast to double so the comparison takes its numeric branch; other
    // keys go to the collator as text. An unknown column gives an empty QVariant, so all rows
    // compare equal and keep their order.
    switch (column) {
    case TradeListModel::MarketColumn:
        return trade.market;
    case TradeListModel::SetupColumn:
        return trade.tradeSetup;
    case TradeListModel::TypeColumn:
        return trade.longOrShort ? QStringLiteral("Long") : QStringLiteral("Short");
    case TradeListModel::ContScalpColumn:
        return double(trade.contScalp);
    case TradeListModel::TicksScalpColumn:
        return double(trade.ticksScalp);
    case TradeListModel::ContRunnerColumn:
        return double(trade.contRunner);
    case TradeListModel::TicksRunnerColumn:
        return double(trade.ticksRunner);
    case TradeListModel::CostsColumn:
        return trade.sumFees;
    case TradeListModel::ResultColumn:
        return trade.sumTotal;
    case TradeListModel::RemarkColumn:
        return trade.description;
    }
    return {};
}

} // namespace

void TradeListModel::setTrades(QVector<Trade> trades)
{
    beginResetModel();
    m_trades = std::move(trades);
    // Sorting inside the reset means views never see the unsorted list, and the chosen column and
    // order survive a reload.
    sortTrades();
    endResetModel();
}

void TradeListModel::sort(int column, Qt::SortOrder order)
{
    m_sortColumn = column;
    m_sortOrder = order;
    // The header is refreshed because headerData centres the title of the sorted column.
    emit headerDataChanged(Qt::Horizontal, 0, ColumnCount - 1);
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // Each persistent index is remembered by its trade's id before sorting, with -1 for a row past
    // the end. Afterwards it is pointed at the row that trade landed on, keeping its column; a
    // trade no longer found gets an invalid index.
    const QModelIndexList before = persistentIndexList();
    QList<qint64> ids;
    for (const QModelIndex &index : before)
        ids.append(index.row() < m_trades.size() ? m_trades.at(index.row()).idNoTrade : -1);
    sortTrades();
    QModelIndexList after;
    for (qsizetype i = 0; i < before.size(); ++i) {
        const auto row = std::find_if(m_trades.cbegin(), m_trades.cend(),
                                      [&](const Trade &trade) { return trade.idNoTrade == ids.at(i); });
        after.append(row == m_trades.cend() ? QModelIndex()
                                            : index(int(row - m_trades.cbegin()), before.at(i).column()));
    }
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void TradeListModel::sortTrades()
{
    // A negative column means no sort was chosen, and rows go by ascending idNoTrade.
    if (m_sortColumn < 0) { // as entered
        std::stable_sort(m_trades.begin(), m_trades.end(),
                         [](const Trade &a, const Trade &b) { return a.idNoTrade < b.idNoTrade; });
        return;
    }
    QCollator collator;
    // Numeric mode orders digit runs by value, so "Setup 2" comes before "Setup 10".
    collator.setNumericMode(true);
    const auto less = [this, &collator](const Trade &a, const Trade &b) {
        const QVariant x = sortKey(a, m_sortColumn);
        const QVariant y = sortKey(b, m_sortColumn);
        // The branch is chosen by the left key's type alone; both keys come from the same column.
        // The keys are rebuilt on every comparison.
        if (x.typeId() == QMetaType::Double)
            return x.toDouble() < y.toDouble();
        return collator.compare(x.toString(), y.toString()) < 0;
    };
    // Descending swaps the arguments instead of negating, so equal keys stay equal and stable_sort
    // keeps their previous order in both directions.
    if (m_sortOrder == Qt::AscendingOrder)
        std::stable_sort(m_trades.begin(), m_trades.end(), less);
    else
        std::stable_sort(m_trades.begin(), m_trades.end(),
                         [&less](const Trade &a, const Trade &b) { return less(b, a); });
}

int TradeListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_trades.size());
}

int TradeListModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant TradeListModel::data(const QModelIndex &index, int role) const
{
    // A row past the end gives an empty value instead of reading outside the list.
    if (!index.isValid() || index.row() >= m_trades.size())
        return {};
    const Trade &trade = m_trades.at(index.row());
    if (role == Qt::DisplayRole) {
        switch (index.column()) {
        case MarketColumn:
            return trade.market;
        case SetupColumn:
            return trade.tradeSetup;
        case TypeColumn:
            return trade.longOrShort ? QStringLiteral("Long") : QStringLiteral("Short");
        case ContScalpColumn:
            return trade.contScalp;
        case TicksScalpColumn:
            return trade.ticksScalp;
        case ContRunnerColumn:
            return trade.contRunner;
        case TicksRunnerColumn:
            return trade.ticksRunner;
        case CostsColumn:
            // Only the displayed money texts are formatted; sorting and ResultValueRole use the
            // raw numbers.
            return formatAmountGrouped(trade.sumFees);
        case ResultColumn:
            return formatAmountGrouped(trade.sumTotal);
        case RemarkColumn:
            return trade.description;
        }
    }
    if (role == Qt::ToolTipRole) { // texts wider than their column are cut
        const QString text = index.column() == SetupColumn    ? trade.tradeSetup
                             : index.column() == RemarkColumn ? trade.description
                                                              : QString();
        // Only setup and remark have tooltips, and an empty text gives none.
        return text.isEmpty() ? QVariant() : QVariant(text);
    }
    if (role == ResultValueRole)
        return trade.sumTotal;
    // This range relies on the enum order: the columns from the scalp count to the result are the
    // right-aligned numbers.
    if (role == Qt::TextAlignmentRole && index.column() >= ContScalpColumn && index.column() <= ResultColumn)
        return QVariant(Qt::AlignRight | Qt::AlignVCenter);
    return {};
}

QVariant TradeListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal)
        return {}; // the indicator column shows no row numbers
    // The titles are indexed by column, so this array must follow the enum order; both tick
    // columns share the title "Ticks".
    static const char *const kTitles[ColumnCount] = {"Market", "Setup", "Type",  "Scalp",  "Ticks",
                                                     "Runner", "Ticks", "Costs", "Result", "Remark"};
    if (role == Qt::DisplayRole && section >= 0 && section < ColumnCount)
        return QString::fromLatin1(kTitles[section]);
    // A number column's title sits over its numbers, unless the sort arrow at the right needs the room.
    if (role == Qt::TextAlignmentRole && section >= ContScalpColumn && section <= ResultColumn)
        return QVariant((section == m_sortColumn ? Qt::AlignHCenter : Qt::AlignRight) | Qt::AlignVCenter);
    return {};
}

ChartListModel::ChartListModel(QObject *parent) : QAbstractTableModel(parent) {}

// Charts are shown in the order given; this model does no sorting.
void ChartListModel::setCharts(QVector<DayChart> charts)
{
    beginResetModel();
    m_charts = std::move(charts);
    endResetModel();
}

int ChartListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_charts.size());
}

int ChartListModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : 1;
}

QVariant ChartListModel::data(const QModelIndex &index, int role) const
{
    if (role == Qt::DisplayRole && index.isValid() && index.row() < m_charts.size())
        return m_charts.at(index.row()).description;
    return {};
}

QVariant ChartListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section == 0)
        return QStringLiteral("Chart name");
    return {};
}

} // namespace tj
