#pragma once

#include "importers/import_session.h"

#include <QString>
#include <QStringList>

namespace tj {

class JournalDatabase;
class WorkReporter;

// The three report imports one trade per report row (the window's "One trade per report row"),
// each in its format of the registry: the missing-market question is asked, the trades the journal
// holds already are asked about.

// NinjaTrader 8 Trades grid; dateFormat is one of importDateFormatNames() and is used when the
// file's dates fit it (any other text gets only the day-monthname-year reading). When they do not,
// nothing is filed and the stop message names the formats that fit the file.
ImportResult importNT8(JournalDatabase &database, const QStringList &selectedAccounts,
                       const QString &fileName, const QString &dateFormat, WorkReporter &reporter);

// The date formats (importDateFormatNames()) in which every date of a NinjaTrader 8 file reads;
// empty when the file cannot be read or holds no data row.
QStringList nt8DateFormatsOfFile(const QString &fileName);

// Tradovate Performance report (one closed trade per line, buy and sell fill paired).
ImportResult importTradovate(JournalDatabase &database, const QStringList &selectedAccounts,
                             const QString &fileName, WorkReporter &reporter);

// R | Trader (Rithmic) trade report.
ImportResult importRithmic(JournalDatabase &database, const QStringList &selectedAccounts,
                           const QString &fileName, WorkReporter &reporter);

} // namespace tj
