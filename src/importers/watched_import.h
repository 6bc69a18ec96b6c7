#pragma once

#include "importers/import_session.h"
#include "store/watched_folders.h"

#include <QString>
#include <QTime>

namespace tj {

class JournalDatabase;

// What the program's settings say of imports started without a window.
struct UnattendedImportSettings
{
    QString nt8DateFormat;
    QTime tradingDayStart{0, 0};
    bool oneTradePerRow = false;

    // settings.ini of the journal folder.
    static UnattendedImportSettings read(const QString &homePath);
};

// One file of a watched folder, imported without anyone to ask.
struct WatchedImportOutcome
{
    enum class Kind
    {
        Imported,  // the import ran (completed or stopped); `result` says what it filed
        SameBytes, // these bytes were imported before: nothing was done
        Failed,    // it could not run or failed; `notice` says why, the history keeps it
    };
    Kind kind = Kind::Failed;
    ImportResult result;
    // "Imported 5 trades from Performance.csv into Funded 50K", or why not.
    QString notice;
};

// Imports a file that settled in a watched folder: the folder's format (or the one its header
// names), its account (or the file's accounts as last mapped), duplicates skipped, rows of markets
// the journal lacks left out, no question asked. The same bytes are never imported twice.
WatchedImportOutcome importWatchedFile(JournalDatabase &database, const WatchedFolder &folder,
                                       const QString &filePath, const UnattendedImportSettings &settings);

} // namespace tj
