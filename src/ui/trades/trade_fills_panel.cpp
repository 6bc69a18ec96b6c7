/*
 * Shows one trade's timing: a plain-text line with entry, exit and hold time, and a read-only
 * table with one row per fill. The constructor builds both empty. Each showTiming call refills
 * them, then sizes the table so all columns fit without a horizontal scroll bar and at most eight
 * rows show before it scrolls.
 */
#include "ui/trades/trade_fills_panel.h"

#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QScrollBar>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace tj {

namespace {

const QStringList kColumns{QStringLiteral("Time"),    QStringLiteral("Side"), QStringLiteral("Qty"),
                           QStringLiteral("Price"),   QStringLiteral("Fees"), QStringLiteral("Fill id"),
                           QStringLiteral("Order id")};

// Every cell is selectable but not editable, and always vertically centred whatever horizontal
// alignment is asked for.
QTableWidgetItem *cell(const QString &text, Qt::Alignment alignment = Qt::AlignLeft)
{
    auto *item = new QTableWidgetItem(text);
    item->setTextAlignment(alignment | Qt::AlignVCenter);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    return item;
}

QString stampText(const QDateTime &time)
{
    // An invalid time gives an empty text, so a missing fill time leaves its cell blank.
    return time.isValid() ? QLocale().toString(time, QStringLiteral("yyyy-MM-dd HH:mm:ss")) : QString();
}

} // namespace

// 45 gives "45 s", 665 gives "11 min 5 s", 660 gives "11 min" and 7500 gives "2 h 5 min", with
// leftover seconds dropped; a negative value falls into the first case.
QString holdTimeText(qint64 seconds)
{
    if (seconds < 60)
        return QStringLiteral("%1 s").arg(seconds);
    if (seconds < 3600)
        return seconds % 60 ? QStringLiteral("%1 min %2 s").arg(seconds / 60).arg(seconds % 60)
                            : QStringLiteral("%1 min").arg(seconds / 60);
    return QStringLiteral("%1 h %2 min").arg(seconds / 3600).arg(seconds % 3600 / 60);
}

TradeFillsPanel::TradeFillsPanel(QWidget *parent) : QGroupBox(QStringLiteral("Fills"), parent)
{
    setObjectName(QStringLiteral("gbFills"));
    auto *layout = new QVBoxLayout(this);
    m_times = new QLabel;
    m_times->setObjectName(QStringLiteral("lbTradeTimes"));
    m_times->setTextFormat(Qt::PlainText);
    layout->addWidget(m_times);
    m_fills = new QTableWidget(0, int(kColumns.size()));
    m_fills->setObjectName(QStringLiteral("twFills"));
    m_fills->setHorizontalHeaderLabels(kColumns);
    m_fills->verticalHeader()->hide();
    m_fills->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_fills->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_fills->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(m_fills);
}

void TradeFillsPanel::showTiming(const TradeTiming &timing)
{
    QString times = QStringLiteral("Entered %1").arg(stampText(timing.entryTime));
    // The hold time needs both times valid, since secsTo gives 0 when either is invalid.
    if (timing.exitTime.isValid()) {
        times += QStringLiteral(", left %1").arg(stampText(timing.exitTime));
        if (timing.entryTime.isValid())
            times += QStringLiteral(" (held %1)").arg(holdTimeText(timing.entryTime.secsTo(timing.exitTime)));
    }
    m_times->setText(times);
    const QLocale locale;
    m_fills->setRowCount(int(timing.fills.size()));
    for (int row = 0; row < timing.fills.size(); ++row) {
        const TradeFill &fill = timing.fills.at(row);
        const Qt::Alignment right = Qt::AlignRight;
        m_fills->setItem(row, 0, cell(stampText(fill.time)));
        m_fills->setItem(row, 1, cell(fill.isBuy ? QStringLiteral("Buy") : QStringLiteral("Sell")));
        m_fills->setItem(row, 2, cell(QString::number(fill.quantity), right));
        m_fills->setItem(row, 3,
                         cell(locale.toString(fill.price, 'f', QLocale::FloatingPointShortest), right));
        // Absent fees leave the cell blank; present ones show two decimals.
        m_fills->setItem(row, 4, cell(fill.fees ? locale.toString(*fill.fees, 'f', 2) : QString(), right));
        m_fills->setItem(row, 5, cell(fill.fillId));
        m_fills->setItem(row, 6, cell(fill.orderId));
    }
    m_fills->setVisible(!timing.fills.isEmpty());
    m_fills->resizeColumnsToContents();
    // The whole table shows without scrolling, up to a screenful of fills.
    constexpr int kRowsShown = 8;
    const int frame = 2 * m_fills->frameWidth();
    int width = frame;
    for (int column = 0; column < m_fills->columnCount(); ++column)
        width += m_fills->columnWidth(column);
    // The height is the header plus up to eight rows plus the frame, every row taken as tall as
    // the first: 3 fills show three rows, while 12 fills show eight and scroll.
    const int rows = std::min<int>(int(timing.fills.size()), kRowsShown);
    const int rowHeight = m_fills->rowCount() > 0 ? m_fills->rowHeight(0) : 0;
    m_fills->setFixedHeight(m_fills->horizontalHeader()->sizeHint().height() + rows * rowHeight + frame);
    const bool scrolls = timing.fills.size() > kRowsShown;
    // Only a scrolling table gets room for its vertical bar, so the summed columns still fit and
    // the horizontal bar can stay off.
    m_fills->setMinimumWidth(width + (scrolls ? m_fills->verticalScrollBar()->sizeHint().width() : 0));
    m_fills->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

} // namespace tj
