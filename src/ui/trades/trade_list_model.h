/*
 * Declares the list models for the selected day. TradeListModel's rows follow its trades vector,
 * so a row from a view maps straight to tradeAt, and trades() returns them in the displayed order.
 * ChartListModel does the same for charts, showing only their descriptions.
 */
#pragma once

#include "core/journal_types.h"

#include <QAbstractTableModel>
#include <QVector>

namespace tj {

// The trades of the selected day, as the trade list shows them.
class TradeListModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    // The order matters: data and headerData treat ContScalpColumn through ResultColumn as
    // right-aligned numbers, and ColumnCount must stay last because it sizes the title table and
    // the column count.
    enum Column
    {
        MarketColumn,
        SetupColumn,
        TypeColumn,
        ContScalpColumn,
        TicksScalpColumn,
        ContRunnerColumn,
        TicksRunnerColumn,
        CostsColumn,
        ResultColumn,
        RemarkColumn,
        ColumnCount
    };

    explicit TradeListModel(QObject *parent = nullptr);

    void setTrades(QVector<Trade> trades);
    const QVector<Trade> &trades() const { return m_trades; }
    // There is no range check here; row must be below rowCount().
    const Trade &tradeAt(int row) const { return m_trades.at(row); }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QVector<Trade> m_trades;
};

// The charts of the selected day (names only).
class ChartListModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    explicit ChartListModel(QObject *parent = nullptr);

    void setCharts(QVector<DayChart> charts);
    const QVector<DayChart> &charts() const { return m_charts; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QVector<DayChart> m_charts;
};

} // namespace tj
