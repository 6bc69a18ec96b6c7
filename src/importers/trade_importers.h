#pragma once

#include "importers/import_session.h"

#include <QString>
#include <QStringList>

namespace tj {

class JournalDatabase;
class WorkReporter;

// The three importers. Each reads the whole file, files its trades under the first account of the
// selection (0 when empty) in one transaction, and says everything it has to say through the
// reporter: row messages as warnings, the missing-market question as OK/Cancel, the completion as
// information. A Failed result's error has not been shown yet; the caller shows it. Whatever the
// outcome, the caller rebuilds its day list afterwards.

// NinjaTrader 8 trades export; dateFormat is one of importDateFormatNames() (any other text gets
// only the day-monthname-year reading). When a date of the file does not read in it, nothing is
// filed and the stop message names the formats that fit the file.
ImportResult importNT8(JournalDatabase &database, const QStringList &selectedAccounts,
                       const QString &fileName, const QString &dateFormat, WorkReporter &reporter);

// The date formats (importDateFormatNames()) in which every date of a NinjaTrader 8 file reads;
// empty when the file cannot be read or holds no data row.
QStringList nt8DateFormatsOfFile(const QString &fileName);

// Tradovate performance export (one closed trade per line, buy and sell fill paired).
ImportResult importTradovate(JournalDatabase &database, const QStringList &selectedAccounts,
                             const QString &fileName, WorkReporter &reporter);

// R | Trader (Rithmic) trade report.
ImportResult importRithmic(JournalDatabase &database, const QStringList &selectedAccounts,
                           const QString &fileName, WorkReporter &reporter);

} // namespace tj
