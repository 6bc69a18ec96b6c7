#pragma once

#include "core/trading_figures.h"

#include <QWidget>

class QGridLayout;

namespace tj {

// The trader's figures in a grid of captions and values: trade counts and ratios, trade results,
// and day figures side by side. Amounts are green at or above 0 and dark red below. Each value is
// a label named "stat" + the figure's key ("statNetPnl").
class StatisticsSummary : public QWidget
{
    Q_OBJECT

public:
    explicit StatisticsSummary(QWidget *parent = nullptr);

    void showFigures(const TradingFigures &figures);

private:
    QGridLayout *m_grid = nullptr;
};

} // namespace tj
