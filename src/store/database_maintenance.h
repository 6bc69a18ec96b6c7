#pragma once

#include <QString>

#include <functional>

namespace tj {

// The outcome of a full integrity check of a journal file.
enum class IntegrityCheck
{
    Passed,        // no row, or the one row "ok"
    Failed,        // SQLite reported damage
    CouldNotCheck, // the file could not be opened or read; the error says why
    Interrupted,   // stepped aside for a write, or stopped on request: run it again later
};

// Runs SQLite's full integrity check on the journal file through a connection of its own that
// lives only for the check, so the journal's own connection may stay open meanwhile. The check
// holds a read lock while it runs; it stops as soon as a write waits for that lock (or
// askReadsToYield() is called), and does not start when `stopRequested` returns true.
IntegrityCheck checkJournalIntegrity(const QString &filePath, QString *error,
                                     const std::function<bool()> &stopRequested = {});

// Rebuilds the journal file to give back the space of deleted rows (VACUUM), on a connection of
// its own like the check. A failed sweep leaves the file as it was.
bool sweepJournal(const QString &filePath, QString *error);

} // namespace tj
