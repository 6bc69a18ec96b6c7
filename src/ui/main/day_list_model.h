#pragma once

#include "core/journal_types.h"

#include <QAbstractTableModel>
#include <QVector>

namespace tj {

// The listed days in the order of the chosen sort: by date (the list's own order: date, account,
// tags), by description or by result, either way. Sorting is done here, not by the statement, so
// a new sort needs no new query.
class DayListModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column
    {
        DateColumn,
        DescriptionColumn,
        ResultColumn,
        ColumnCount
    };
    enum class Order
    {
        DateAsc,
        DateDesc
    };

    explicit DayListModel(QObject *parent = nullptr);

    void setDays(QVector<Day> days);
    // Sorts by date in that order.
    void setOrder(Order order);
    // The direction of the sort, whatever its column.
    Order order() const { return m_sortOrder == Qt::AscendingOrder ? Order::DateAsc : Order::DateDesc; }
    void sortBy(Column column, Qt::SortOrder order);
    Column sortColumn() const { return m_sortColumn; }
    Qt::SortOrder sortOrder() const { return m_sortOrder; }

    const QVector<Day> &days() const { return m_days; }
    const Day &dayAt(int row) const { return m_days.at(row); }
    int rowOfDay(qint64 idNoDays) const;
    // Replaces one listed day's values in place (after a save), keeping the order.
    void updateDay(const Day &day);
    void removeDay(qint64 idNoDays);
    // Adds a day at its place in the current order.
    void insertDay(const Day &day);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    void sortDays();
    // True when a comes before b in the ascending order of the sort column; days equal in it
    // follow the list's own order.
    bool ascendingLess(const Day &a, const Day &b) const;
    // True when a comes before b in the chosen sort.
    bool before(const Day &a, const Day &b) const;

    QVector<Day> m_days;
    Column m_sortColumn = DateColumn;
    Qt::SortOrder m_sortOrder = Qt::DescendingOrder;
};

} // namespace tj
