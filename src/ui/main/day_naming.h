#pragma once

#include "core/journal_types.h"

#include <QSqlDatabase>
#include <QString>

namespace tj {

// A day as questions name it: "14 Dec 2026 · Funded 50K" (account 0 is "All").
QString dayTitle(const QSqlDatabase &db, const Day &day);

// The account's name as the program shows it: "All" for account 0, else its description.
QString accountTitle(const QSqlDatabase &db, qint64 idNoAccount);

} // namespace tj
