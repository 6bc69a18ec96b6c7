#pragma once

#include <QHash>
#include <QSqlDatabase>
#include <QStringList>

namespace tj {

// Number of trades per day (IdNoDays -> count) of the days of one month in the selected
// accounts, in one grouped statement. The tag filter is not applied here: the calendar keeps
// only the counts of the days it lists.
bool tradeCountsOfMonth(const QSqlDatabase &db, int month, int year, const QStringList &selectedAccounts,
                        QHash<qint64, int> *counts, QString *error);

} // namespace tj
