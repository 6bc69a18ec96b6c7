#pragma once

#include <QString>

namespace tj {

// The outcome of a full integrity check of a journal file.
enum class IntegrityCheck
{
    Passed,        // no row, or the one row "ok"
    Failed,        // SQLite reported damage
    CouldNotCheck, // the file could not be opened or read; the error says why
};

// Runs SQLite's full integrity check on the journal file through a connection of its own that
// lives only for the check, so the journal's own connection may stay open meanwhile.
IntegrityCheck checkJournalIntegrity(const QString &filePath, QString *error);

// Rebuilds the journal file to give back the space of deleted rows (VACUUM), on a connection of
// its own like the check. A failed sweep leaves the file as it was.
bool sweepJournal(const QString &filePath, QString *error);

} // namespace tj
