#pragma once

#include <QDate>
#include <QString>

namespace tj {

// Creates a new journal in `folder` filled with six months of made-up trading that ends on
// `lastDay`: a funded and a simulation account, the starter markets with realistic costs, four
// setups, the three tag vocabularies, about 110 trading days on weekdays with one to six trades
// each on ES, NQ, MES and MNQ, descriptions, tags, notes on some days and a few chart pictures.
// The same last day always gives the same journal. A folder that already holds files (a journal
// above all) is refused and nothing is written; a failure half-way removes what was written.
bool createDemoJournal(const QString &folder, const QDate &lastDay, QString *error);

} // namespace tj
