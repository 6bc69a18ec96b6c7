#pragma once

#include "core/journal_types.h"

#include <QAbstractTableModel>
#include <QVector>

namespace tj {

// The listed days in the order of the chosen sort. Sorting is done here, not by the statement,
// so switching between ascending and descending needs no new query.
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
    void setOrder(Order order);
    Order order() const { return m_order; }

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
    // True when a comes before b in the chosen order.
    bool before(const Day &a, const Day &b) const;

    QVector<Day> m_days;
    Order m_order = Order::DateDesc;
};

} // namespace tj
