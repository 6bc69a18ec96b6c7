#include "ui/trades/trade_list_model.h"

#include "core/amount_format.h"
#include "ui/widgets/display_format.h"

namespace tj {

TradeListModel::TradeListModel(QObject *parent) : QAbstractTableModel(parent) {}

void TradeListModel::setTrades(QVector<Trade> trades)
{
    beginResetModel();
    m_trades = std::move(trades);
    endResetModel();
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
        return text.isEmpty() ? QVariant() : QVariant(text);
    }
    if (role == ResultValueRole)
        return trade.sumTotal;
    if (role == Qt::TextAlignmentRole && index.column() >= ContScalpColumn && index.column() <= ResultColumn)
        return QVariant(Qt::AlignRight | Qt::AlignVCenter);
    return {};
}

QVariant TradeListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal)
        return {}; // the indicator column shows no row numbers
    static const char *const kTitles[ColumnCount] = {"Market", "Setup", "Type",  "Scalp",  "Ticks",
                                                     "Runner", "Ticks", "Costs", "Result", "Remark"};
    if (role == Qt::DisplayRole && section >= 0 && section < ColumnCount)
        return QString::fromLatin1(kTitles[section]);
    if (role == Qt::TextAlignmentRole && section >= ContScalpColumn && section <= ResultColumn)
        return QVariant(Qt::AlignRight | Qt::AlignVCenter);
    return {};
}

ChartListModel::ChartListModel(QObject *parent) : QAbstractTableModel(parent) {}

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
