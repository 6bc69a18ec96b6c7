#pragma once

#include "core/journal_types.h"

#include <QGroupBox>

class QLabel;
class QTableWidget;

namespace tj {

// An imported trade's times and fills, read-only: when it was entered and left, how long it was
// held, and each fill with its side, quantity, price, fees and ids.
class TradeFillsPanel : public QGroupBox
{
    Q_OBJECT

public:
    explicit TradeFillsPanel(QWidget *parent = nullptr);

    void showTiming(const TradeTiming &timing);

private:
    QLabel *m_times = nullptr;
    QTableWidget *m_fills = nullptr;
};

// "11 min 5 s", "2 h 5 min", "45 s": how long a trade was held.
QString holdTimeText(qint64 seconds);

} // namespace tj
