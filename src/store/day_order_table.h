#pragma once

#include "core/journal_types.h"

#include <QList>
#include <QString>

struct sqlite3;

namespace tj {

// The ids of listed days in a chosen order, as the temporary table temp.TjDayOrder (Position,
// IdNoDays) keyed by position. Joined with Trades through the index on IdNoDays, one statement
// reads the trades of every day in that order without sorting them, so that long walks (exports,
// statistics) stream them instead of holding them. The table is emptied when the object goes.
class DayOrderTable
{
public:
    explicit DayOrderTable(sqlite3 *handle) : m_handle(handle) {}
    ~DayOrderTable();
    DayOrderTable(const DayOrderTable &) = delete;
    DayOrderTable &operator=(const DayOrderTable &) = delete;

    bool fill(const QList<Day> &days, QString *error);

private:
    sqlite3 *m_handle;
    bool m_created = false;
};

} // namespace tj
