/*
 * Holds the journal's days as a three-column table of date, description and result for Qt views.
 * setDays and setOrder replace or reorder the whole list inside a model reset and keep it sorted
 * through sortDays. updateDay and removeDay find one row by its day id through rowOfDay and signal
 * only that row. data serves display text, right alignment for the result column and, under
 * ResultValueRole, the unformatted result.
 */
#include "ui/day_list_model.h"

#include "ui/display_format.h"

#include <QLocale>

#include <algorithm>

namespace tj {

DayListModel::DayListModel(QObject *parent) : QAbstractTableModel(parent) {}

void DayListModel::setDays(QVector<Day> days)
{
    beginResetModel();
    m_days = std::move(days);
    sortDays();
    endResetModel();
}

void DayListModel::setOrder(Order order)
{
    // An unchanged order returns before beginResetModel, so it causes no reset at all.
    if (order == m_order)
        return;
    beginResetModel();
    m_order = order;
    sortDays();
    endResetModel();
}

void DayListModel::sortDays()
{
    // Date, then account, then tags, all in the direction of the chosen order.
    const auto less = [](const Day &a, const Day &b) {
        if (a.date != b.date)
            return a.date < b.date;
        if (a.idNoAccount != b.idNoAccount)
            return a.idNoAccount < b.idNoAccount;
        return a.tags < b.tags;
    };
    // Descending order passes the same comparison its arguments swapped, and stable_sort keeps
    // days equal on all three keys in their previous order either way; two days of one date sort
    // account 2 before account 5 ascending and 5 before 2 descending.
    if (m_order == Order::DateAsc)
        std::stable_sort(m_days.begin(), m_days.end(), less);
    else
        std::stable_sort(m_days.begin(), m_days.end(), [&](const Day &a, const Day &b) { return less(b, a); });
}

int DayListModel::rowOfDay(qint64 idNoDays) const
{
    // A linear search by day id that returns -1 when no row holds the id, which updateDay and
    // removeDay take as nothing to do.
    for (int row = 0; row < m_days.size(); ++row)
        if (m_days.at(row).idNoDays == idNoDays)
            return row;
    return -1;
}

void DayListModel::updateDay(const Day &day)
{
    const int row = rowOfDay(day.idNoDays);
    if (row < 0)
        return;
    m_days[row] = day;
    // Every column of the row is reported, from 0 to ColumnCount - 1, because a replaced day can
    // differ in any of them.
    emit dataChanged(index(row, 0), index(row, ColumnCount - 1));
}

void DayListModel::removeDay(qint64 idNoDays)
{
    const int row = rowOfDay(idNoDays);
    if (row < 0)
        return;
    beginRemoveRows({}, row, row);
    m_days.removeAt(row);
    endRemoveRows();
}

int DayListModel::rowCount(const QModelIndex &parent) const
{
    // A flat table: only the invisible root has rows.
    return parent.isValid() ? 0 : static_cast<int>(m_days.size());
}

int DayListModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant DayListModel::data(const QModelIndex &index, int role) const
{
    // An index whose row is past the end, for example one held from before a removal, gets the
    // empty value.
    if (!index.isValid() || index.row() >= m_days.size())
        return {};
    const Day &day = m_days.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
        switch (index.column()) {
        case DateColumn:
            return QLocale().toString(day.date, QLocale::ShortFormat);
        case DescriptionColumn:
            return day.description;
        case ResultColumn:
            // Text with two decimals; the same number unformatted is what ResultValueRole returns.
            return fixedTwoDecimals(day.sumTrades);
        }
        // A column with no display case leaves the switch and ends in the empty value.
        break;
    case ResultValueRole:
        return day.sumTrades;
    case Qt::TextAlignmentRole:
        if (index.column() == ResultColumn)
            return QVariant(Qt::AlignRight | Qt::AlignVCenter);
        break;
    }
    return {};
}

QVariant DayListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Row headers are left to the base class.
    if (orientation != Qt::Horizontal)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole) {
        switch (section) {
        case DateColumn:
            return QStringLiteral("Date");
        case DescriptionColumn:
            return QStringLiteral("Description");
        case ResultColumn:
            return QStringLiteral("P & L");
        }
    }
    if (role == Qt::TextAlignmentRole && section == ResultColumn)
        return QVariant(Qt::AlignRight | Qt::AlignVCenter);
    return {};
}

} // namespace tj
