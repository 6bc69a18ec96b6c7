#pragma once

#include "core/journal_types.h"

#include <QSqlDatabase>

namespace tj {

// Reads the times and fills an import kept for a trade (TradeTimes, TradeFills).
class TradeTimingRepository
{
public:
    explicit TradeTimingRepository(QSqlDatabase db) : m_db(std::move(db)) {}

    // *timing stays empty for a trade without them, or a journal that never imported any.
    bool load(qint64 idNoTrade, TradeTiming *timing, QString *error) const;

    // Whether the journal has the tables at all.
    static bool hasTimingTables(QSqlDatabase db, QString *error, bool *present);

private:
    QSqlDatabase m_db;
};

} // namespace tj
