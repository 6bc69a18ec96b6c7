#pragma once

#include "core/trading_figures.h"

#include <QGroupBox>

class QSortFilterProxyModel;
class QTableView;

namespace tj {

class BreakdownModel;

// One breakdown of the trader's figures (by weekday, market, setup, tag or account) as a table
// of trades, net P&L, win rate, profit factor and average per row. A click on a column header
// sorts by it, numerically; the rows start in the order the figures give them.
class BreakdownTable : public QGroupBox
{
    Q_OBJECT

public:
    enum class LabelOrder
    {
        ByKey, // weekdays sort Monday to Sunday
        ByText
    };

    BreakdownTable(const QString &title, const QString &labelCaption, LabelOrder order,
                   QWidget *parent = nullptr);

    void setRows(const QList<BreakdownRow> &rows);
    QTableView *view() const { return m_view; }

private:
    void fitHeight();

    BreakdownModel *m_model = nullptr;
    QSortFilterProxyModel *m_proxy = nullptr;
    QTableView *m_view = nullptr;
};

} // namespace tj
