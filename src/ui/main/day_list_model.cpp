/*
 * Holds the listed days for a table view in one ordering, chosen by a column and a direction.
 * setDays and sortBy sort the whole vector through sortDays; insertDay places a single day by
 * binary search in that same ordering, and updateDay, removeDay and rowOfDay find rows by day id
 * with a linear scan. Description and result ties fall back to dayOrderLess; the date column sorts
 * by date, then account, then tags, and a stable sort keeps arrival order for the rest.
 */
#include "ui/main/day_list_model.h"

#include "core/amount_format.h"
#include "core/run_sort.h"
#include "ui/widgets/display_format.h"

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
    sortBy(DateColumn, order == Order::DateAsc ? Qt::AscendingOrder : Qt::DescendingOrder);
}

void DayListModel::sortBy(Column column, Qt::SortOrder order)
{
    // An unchanged column and direction return without signals, so views keep their state.
    if (column == m_sortColumn && order == m_sortOrder)
        return;
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // Persistent indexes are remembered as day ids before sorting and pointed at each day's new
    // row after, so a view's selection stays on the same day.
    const QModelIndexList before = persistentIndexList();
    QList<qint64> dayIds;
    dayIds.reserve(before.size());
    for (const QModelIndex &index : before)
        dayIds.append(m_days.at(index.row()).idNoDays);
    m_sortColumn = column;
    m_sortOrder = order;
    sortDays();
    QModelIndexList after;
    after.reserve(before.size());
    for (qsizetype i = 0; i < before.size(); ++i)
        after.append(index(rowOfDay(dayIds.at(i)), before.at(i).column()));
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
    // The header changes too, as the result title's alignment depends on the sort column.
    emit headerDataChanged(Qt::Horizontal, 0, ColumnCount - 1);
}

bool DayListModel::ascendingLess(const Day &a, const Day &b) const
{
    switch (m_sortColumn) {
    case DescriptionColumn:
        // Case-insensitive, so "Apple" and "apple" tie and the day order decides.
        if (const int order = QString::compare(a.description, b.description, Qt::CaseInsensitive); order != 0)
            return order < 0;
        break;
    case ResultColumn:
        if (a.sumTrades != b.sumTrades)
            return a.sumTrades < b.sumTrades;
        break;
    default:
        break;
    }
    return dayOrderLess(a, b);
}

bool DayListModel::before(const Day &a, const Day &b) const
{
    // Descending swaps the arguments instead of negating the result, so days that tie stay tied in
    // both directions.
    return m_sortOrder == Qt::AscendingOrder ? ascendingLess(a, b) : ascendingLess(b, a);
}

void DayListModel::sortDays()
{
    // Sorted through small keys, then moved once: comparing and moving whole rows cost as much as
    // reading them. Days that compare equal keep the order they came in, in either direction.
    struct Key
    {
        qint64 julianDay;
        qint64 account;
        qsizetype row;
    };
    QList<Key> keys;
    keys.reserve(m_days.size());
    // Each key keeps its old row, so the day can be fetched and moved from there afterwards.
    for (qsizetype row = 0; row < m_days.size(); ++row)
        keys.append({m_days[row].date.toJulianDay(), m_days[row].idNoAccount, row});
    const auto byDate = [this](const Key &a, const Key &b) {
        if (a.julianDay != b.julianDay)
            return a.julianDay < b.julianDay;
        if (a.account != b.account)
            return a.account < b.account;
        // Example: two days of the same date and account with tags "a" and "b" list "a" first
        // ascending; equal tags keep their arrival order.
        return m_days[a.row].tags < m_days[b.row].tags;
    };
    const auto less = [this, &byDate](const Key &a, const Key &b) {
        if (m_sortColumn == DateColumn)
            return byDate(a, b);
        return ascendingLess(m_days[a.row], m_days[b.row]);
    };
    // The journal hands the days over month by month, newest first: long runs in date order.
    if (m_sortOrder == Qt::AscendingOrder)
        stableSortByRuns(keys.begin(), keys.end(), less);
    else
        stableSortByRuns(keys.begin(), keys.end(),
                         [&less](const Key &a, const Key &b) { return less(b, a); });
    QVector<Day> sorted;
    sorted.reserve(m_days.size());
    for (const Key &key : std::as_const(keys))
        sorted.append(std::move(m_days[key.row]));
    m_days = std::move(sorted);
}

void DayListModel::insertDay(const Day &day)
{
    // upper_bound needs m_days already in this ordering; a day equal to others lands after all of
    // them.
    const auto place = std::upper_bound(m_days.begin(), m_days.end(), day,
                                        [this](const Day &a, const Day &b) { return before(a, b); });
    const int row = static_cast<int>(place - m_days.begin());
    beginInsertRows({}, row, row);
    m_days.insert(row, day);
    endInsertRows();
}

int DayListModel::rowOfDay(qint64 idNoDays) const
{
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
    // One dataChanged over all columns; the row keeps its place even when its sort value changed.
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
    return parent.isValid() ? 0 : static_cast<int>(m_days.size());
}

int DayListModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant DayListModel::data(const QModelIndex &index, int role) const
{
    // Rows past the end give an empty value instead of reading outside the list.
    if (!index.isValid() || index.row() >= m_days.size())
        return {};
    const Day &day = m_days.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
        switch (index.column()) {
        case DateColumn:
            // The locale's short date form, so it follows the user's settings.
            return QLocale().toString(day.date, QLocale::ShortFormat);
        case DescriptionColumn:
            return day.description;
        case ResultColumn:
            return formatAmountGrouped(day.sumTrades);
        }
        break;
    case Qt::ToolTipRole: // a description wider than its column is cut
        if (index.column() == DescriptionColumn && !day.description.isEmpty())
            return day.description;
        break;
    case ResultValueRole:
        // The raw total, beside the grouped text the display role gives.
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
    if (orientation != Qt::Horizontal)
        return {}; // the indicator column shows no row numbers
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
    // The title sits over the amounts, unless the sort arrow at the right needs the room.
    if (role == Qt::TextAlignmentRole && section == ResultColumn)
        return QVariant((m_sortColumn == ResultColumn ? Qt::AlignHCenter : Qt::AlignRight) |
                        Qt::AlignVCenter);
    return {};
}

} // namespace tj
