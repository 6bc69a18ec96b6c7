/*
 * Reads a trade's direction, entry hour and holding time straight from SQLite result columns
 * rather than through Qt's query layer, so one row can be read without building a QVariant per
 * column.
 */
#include "store/trade_row_reading.h"

#include "core/import_parsing.h"
#include "store/sql_util.h"

#include <algorithm>
#include <limits>
#include <optional>

namespace tj {

bool storedDirection(sqlite3_stmt *statement, int column)
{
    switch (sqlite3_column_type(statement, column)) {
    case SQLITE_NULL:
        return true;
    case SQLITE_INTEGER:
    case SQLITE_FLOAT:
        // Any nonzero number counts as true, so 1, -1 and 0.5 all give true and only 0 gives
        // false.
        return sqlite3_column_double(statement, column) != 0.0;
    default:
        return readStoredBool(
            QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, column))), true);
    }
}

HeldTimes readTimes(sqlite3_stmt *statement, int column)
{
    HeldTimes times;
    const auto stamp = [statement](int at) -> std::optional<qint64> {
        if (sqlite3_column_type(statement, at) != SQLITE_TEXT)
            return std::nullopt;
        const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(statement, at));
        return wallClockMsecs(QByteArrayView(text, sqlite3_column_bytes(statement, at)));
    };
    const std::optional<qint64> entry = stamp(column);
    if (!entry)
        return times;
    constexpr qint64 kMsecsPerDay = 86400000;
    // Adding a whole day before the second modulo keeps stamps before midnight of the epoch in
    // range: -1000 ms gives 86399000, which is hour 23.
    times.entryHour = int((*entry % kMsecsPerDay + kMsecsPerDay) % kMsecsPerDay / 3600000);
    const std::optional<qint64> exit = stamp(column + 1);
    // An exit missing or earlier than the entry leaves holdSeconds at -1; very long holds are
    // capped at the largest int.
    if (exit && *exit >= *entry)
        times.holdSeconds = int(std::min<qint64>((*exit - *entry) / 1000, std::numeric_limits<int>::max()));
    return times;
}

} // namespace tj
