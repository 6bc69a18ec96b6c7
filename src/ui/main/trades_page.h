#pragma once

#include "core/journal_types.h"

#include <QColor>
#include <QList>
#include <QWidget>

#include <optional>

class QPlainTextEdit;
class QTableView;

namespace tj {

class ChartPanel;
class DayListHub;
class ResultColorDelegate;
class TradeDialog;
class TradeListModel;

// The "Trades and charts" tab: the trades of the current day with the selected trade's note, and
// the day's charts. It follows the hub's current day, opens the trade windows and deletes trades;
// after any change of the trades the day's total is recomputed through the hub.
class TradesPage : public QWidget
{
    Q_OBJECT

public:
    TradesPage(const QString &homePath, DayListHub *hub, QWidget *parent = nullptr);

    void setResultColors(const QColor &win, const QColor &loss, int colorTrade);
    std::optional<Trade> currentTrade() const;
    ChartPanel *chartPanel() const { return m_chartPanel; }

    // "Add a new trade" (Ctrl+T) and a double click on the trade list.
    void newTrade();
    void editTrade();
    void deleteSelectedTrade();
    void deleteAllTradesOfDay();

signals:
    // A new trade or chart was saved: the page should be shown.
    void showRequested();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildContextMenu();
    // Reads the current day's trades and charts again.
    void reload();
    void onCurrentTradeChanged();
    // After trades changed: the day's new total, then the lists.
    void tradesChanged();
    void showTradeDialog(TradeDialog &dialog, const Trade &trade);
    QList<Market> marketList() const;
    qsizetype marketRow(const QList<Market> &markets) const;

    QString m_homePath;
    DayListHub *m_hub;
    TradeListModel *m_model = nullptr;
    ResultColorDelegate *m_colors = nullptr;
    QTableView *m_list = nullptr;
    QPlainTextEdit *m_note = nullptr;
    ChartPanel *m_chartPanel = nullptr;
    QString m_marketTickId; // the market the trade windows' market list stands on
};

} // namespace tj
