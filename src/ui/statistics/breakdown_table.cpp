/*
 * Shows statistics rows as a read-only, sortable table in a titled box. The model formats each
 * figure for display and exposes the raw number under a separate sort role; a proxy sorts by that
 * role. The view's height is fitted to the row count (up to twelve) and grows when a horizontal
 * scroll bar appears, so it is recomputed after new rows and after the columns' scroll range
 * changes.
 */
#include "ui/statistics/breakdown_table.h"

#include "core/statistics_format.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QHeaderView>
#include <QLocale>
#include <QScrollBar>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <limits>

namespace tj {

class BreakdownModel : public QAbstractTableModel
{
public:
    // Sorting compares these raw values, not the shown text: as text, "1,234" would sort before
    // "987".
    static constexpr int kSortRole = Qt::UserRole;

    enum Column
    {
        Label,
        Trades,
        Net,
        WinRate,
        ProfitFactor,
        Average,
        ColumnCount
    };

    BreakdownModel(QString labelCaption, BreakdownTable::LabelOrder order, QObject *parent)
        : QAbstractTableModel(parent), m_labelCaption(std::move(labelCaption)), m_order(order)
    {
    }

    void setRows(const QList<BreakdownRow> &rows)
    {
        // The rows are replaced wholesale, so a full reset is signalled; the proxy then sorts the
        // new rows again.
        beginResetModel();
        m_rows = rows;
        endResetModel();
    }

    int rowCount(const QModelIndex &parent = {}) const override
    {
        // A flat table: no index has children.
        return parent.isValid() ? 0 : int(m_rows.size());
    }
    int columnCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : ColumnCount;
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
            return QAbstractTableModel::headerData(section, orientation, role);
        switch (section) {
        case Label:
            return m_labelCaption;
        case Trades:
            return QStringLiteral("Trades");
        case Net:
            return QStringLiteral("Net P&L");
        case WinRate:
            return QStringLiteral("Win rate by result");
        case ProfitFactor:
            return QStringLiteral("Profit factor");
        case Average:
            return QStringLiteral("Average");
        default:
            return {};
        }
    }

    QVariant data(const QModelIndex &index, int role) const override
    {
        // Guards against an index past the rows, which yields an empty value for every role.
        if (!index.isValid() || index.row() >= m_rows.size())
            return {};
        const BreakdownRow &row = m_rows[index.row()];
        const TradeTally &tally = row.tally;
        // The tally's net is in cents; it is converted once and used for the text, the sort key
        // and the colour.
        const double net = fromCents(tally.net());
        switch (role) {
        case Qt::DisplayRole:
            switch (index.column()) {
            case Label:
                return row.label;
            case Trades:
                return QLocale().toString(tally.trades);
            case Net:
                return formatFigureAmount(net);
            case WinRate:
                return formatFigurePercent(tally.winRate());
            case ProfitFactor:
                return formatFigureRatio(tally.profitFactor());
            case Average:
                return formatFigureAmount(tally.expectancy());
            }
            break;
        case kSortRole:
            switch (index.column()) {
            case Label:
                // ByKey sorts by the row's key; otherwise labels sort case-insensitively through
                // their lowercase form.
                return m_order == BreakdownTable::LabelOrder::ByKey ? QVariant(row.key)
                                                                    : QVariant(row.label.toLower());
            case Trades:
                return tally.trades;
            case Net:
                return net;
            case WinRate:
                return sortable(tally.winRate());
            case ProfitFactor:
                return sortable(tally.profitFactor());
            case Average:
                return sortable(tally.expectancy());
            }
            break;
        case Qt::ForegroundRole:
            if (index.column() == Net || index.column() == Average)
                return QColor::fromRgba(amountTextColor(index.column() == Net ? net : tally.expectancy()));
            break;
        case Qt::TextAlignmentRole:
            if (index.column() != Label)
                return int(Qt::AlignRight | Qt::AlignVCenter);
            break;
        default:
            break;
        }
        return {};
    }

private:
    // Undefined figures ("–") sort below every number, infinite ones above.
    static double sortable(double value)
    {
        // Example: NaN, 0.4 and infinity become -inf, 0.4 and +inf, so ascending order puts the
        // undefined figure first and the infinite one last.
        return std::isnan(value) ? -std::numeric_limits<double>::infinity() : value;
    }

    QString m_labelCaption;
    BreakdownTable::LabelOrder m_order;
    QList<BreakdownRow> m_rows;
};

BreakdownTable::BreakdownTable(const QString &title, const QString &labelCaption, LabelOrder order,
                               QWidget *parent)
    : QGroupBox(title, parent)
{
    m_model = new BreakdownModel(labelCaption, order, this);
    m_proxy = new QSortFilterProxyModel(this);
    m_proxy->setSourceModel(m_model);
    // Makes the proxy compare the model's raw sort values instead of the display strings.
    m_proxy->setSortRole(BreakdownModel::kSortRole);

    m_view = new QTableView(this);
    m_view->setModel(m_proxy);
    m_view->verticalHeader()->hide();
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->setAlternatingRowColors(true);
    m_view->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    QHeaderView *header = m_view->horizontalHeader();
    header->setSectionResizeMode(QHeaderView::ResizeToContents);
    header->setSectionResizeMode(BreakdownModel::Label, QHeaderView::Stretch);
    // No sort indicator until the user picks a column: the rows keep the figures' order.
    header->setSortIndicator(-1, Qt::AscendingOrder);
    m_view->setSortingEnabled(true);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(m_view);
    // A narrow window scrolls the columns sideways: the bar then takes room the rows must keep.
    connect(m_view->horizontalScrollBar(), &QScrollBar::rangeChanged, this, &BreakdownTable::fitHeight);
    fitHeight();
}

void BreakdownTable::setRows(const QList<BreakdownRow> &rows)
{
    m_model->setRows(rows);
    fitHeight();
}

void BreakdownTable::fitHeight()
{
    // The table shows all its rows up to a dozen; longer lists scroll inside it.
    constexpr int kMostRowsShown = 12;
    // An empty table still keeps room for one row; 20 rows are clamped to 12 and the rest scroll.
    const int rows = std::clamp(m_model->rowCount(), 1, kMostRowsShown);
    // Rows of one fixed height, taken once the theme's font has reached the view.
    m_view->ensurePolished();
    // Eight pixels of padding above the font's height for each row.
    const int rowHeight = m_view->fontMetrics().height() + 8;
    m_view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_view->verticalHeader()->setDefaultSectionSize(rowHeight);
    int height =
        m_view->horizontalHeader()->sizeHint().height() + rows * rowHeight + 2 * m_view->frameWidth() + 2;
    // A maximum above zero means the columns are wider than the view, so the horizontal bar is
    // showing and its height is added.
    if (m_view->horizontalScrollBar()->maximum() > 0)
        height += m_view->horizontalScrollBar()->sizeHint().height();
    m_view->setFixedHeight(height);
}

} // namespace tj
