#include "store/day_order_table.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <sqlite3.h>

namespace tj {

DayOrderTable::~DayOrderTable()
{
    if (m_created)
        sqlite3_exec(m_handle, "DELETE FROM temp.TjDayOrder", nullptr, nullptr, nullptr);
}

bool DayOrderTable::fill(const QList<Day> &days, QString *error)
{
    const auto failed = [this, error] {
        if (error)
            *error = QString::fromUtf8(sqlite3_errmsg(m_handle));
        return false;
    };
    if (!m_handle) {
        if (error)
            *error = QStringLiteral("The journal is not open.");
        return false;
    }
    // Emptied rather than dropped: SQLite refuses to drop a table while other statements of the
    // connection are reading.
    if (sqlite3_exec(
            m_handle,
            "CREATE TEMP TABLE IF NOT EXISTS TjDayOrder (Position INTEGER PRIMARY KEY, IdNoDays INTEGER);"
            " DELETE FROM temp.TjDayOrder",
            nullptr, nullptr, nullptr) != SQLITE_OK)
        return failed();
    m_created = true;
    // One statement fills it from a bound array, whatever the number of days.
    QJsonArray ids;
    for (const Day &day : days)
        ids.append(day.idNoDays);
    const QByteArray json = QJsonDocument(ids).toJson(QJsonDocument::Compact);
    sqlite3_stmt *insert = nullptr;
    const bool ok =
        sqlite3_prepare_v2(
            m_handle, "INSERT INTO temp.TjDayOrder (Position, IdNoDays) SELECT key, value FROM json_each(?1)",
            -1, &insert, nullptr) == SQLITE_OK &&
        sqlite3_bind_text(insert, 1, json.constData(), int(json.size()), SQLITE_STATIC) == SQLITE_OK &&
        sqlite3_step(insert) == SQLITE_DONE;
    sqlite3_finalize(insert);
    return ok || failed();
}

} // namespace tj
