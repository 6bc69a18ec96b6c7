#pragma once

#include "core/journal_types.h"

#include <QList>
#include <QSqlDatabase>

namespace tj {

// The trades of the given days as far as the statistics need them (IdNoTrade, IdNoDays, ticks,
// SumTotal, TradeSetup; nulls read as 0 and empty text), ordered by day and then as stored.
// One statement for all days.
bool statisticsTrades(const QSqlDatabase &db, const QList<qint64> &dayIds, QList<Trade> *trades,
                      QString *error);

} // namespace tj
