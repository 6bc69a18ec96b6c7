#pragma once

#include "core/journal_types.h"
#include "core/trade_calc.h"

#include <QDialog>
#include <QList>

class QButtonGroup;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;
class QToolButton;

namespace tj {

class JournalDatabase;
class TradeFillsPanel;

// The new-trade and edit-trade windows: one form, two behaviours. The new form fills in the
// default counts and recalculates when a count field is left; the edit form recalculates only on
// "Calculate", which stores the trade at once, and its Save stores the fields as they show.
class TradeDialog : public QDialog
{
    Q_OBJECT

public:
    enum class Mode
    {
        New,
        Edit
    };

    TradeDialog(Mode mode, const QString &homePath, JournalDatabase &journal, QWidget *parent = nullptr);

    // The trade to show, the row the market list stands on before, and the day's date for the
    // caption. A new trade starts from the market and counts of the trade entered last (the
    // settings' default counts and no market before the first); it is priced only once its market
    // is chosen.
    void setTrade(const Trade &trade, qsizetype marketRow, const QDate &dayDate);

    Trade trade() const { return m_trade; }
    qsizetype marketRow() const { return m_marketRow; }
    // The TickId of the market row the list stands on; empty when there are no markets.
    QString marketTickId() const;
    Mode mode() const { return m_mode; }

    // Runs the calculation on the fields; false (with its message shown) when a count is not a
    // whole number.
    bool calculate();

signals:
    // The trade was written to the journal (Save, or "Calculate" in the edit form).
    void tradeStored(qint64 idNoTrade);

protected:
    void reject() override;

private:
    void buildUi();
    void loadLists();
    bool isListedMarket(const QString &tickId) const;
    // False, with the market list focused and the trader told, when no market is chosen.
    bool hasMarket();
    void showMarketCostWarning();
    void fitSize();
    void showTrade();
    void showTiming();
    void readFields();
    TradeCountTexts countTexts() const;
    bool countsAreWholeNumbers();
    bool readAmount(const QLineEdit *edit, const QString &shownText, double shownValue, const QString &label,
                    double *value);
    void rememberCalculation();
    bool calculateIfWanted();
    bool store();
    void onSave();
    void onCalculate();
    void onCountLeft();
    void onTicksLeft(QLineEdit *contracts, QLineEdit *ticks);
    void onMarketChosen(int index);

    Mode m_mode;
    QString m_homePath;
    JournalDatabase &m_journal;
    Trade m_trade;
    Trade m_asStored; // the trade as the journal holds it now: only what differs is written
    QList<Market> m_markets;
    qsizetype m_marketRow = 0;
    TradeFillsPanel *m_fillsPanel = nullptr; // an imported trade's times and fills
    // What the note, fees and result fields showed when they were last set by the window; a field
    // still showing it is stored as the value behind it, untouched.
    QString m_shownNote;
    QString m_shownFees;
    QString m_shownTotal;
    // Counts and market of the last calculation (or as opened), and whether the trader typed into
    // fees or result since.
    TradeCountTexts m_calculatedCounts;
    QString m_calculatedMarket;
    bool m_amountsTyped = false;

    QComboBox *m_market = nullptr;
    QLabel *m_costWarning = nullptr; // the chosen market has no round-trip cost
    QButtonGroup *m_direction = nullptr;
    QComboBox *m_setup = nullptr;
    QLineEdit *m_contScalp = nullptr;
    QLineEdit *m_ticksScalp = nullptr;
    QLineEdit *m_contRunner = nullptr;
    QLineEdit *m_ticksRunner = nullptr;
    QLineEdit *m_remark = nullptr;
    QPlainTextEdit *m_note = nullptr;
    QLineEdit *m_fees = nullptr;
    QLineEdit *m_total = nullptr;
};

} // namespace tj
