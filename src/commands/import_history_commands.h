#pragma once

#include <QString>

#include <optional>

class QTextStream;

namespace tj {

// --imports [--format text|json]: prints the journal's import history, newest first.
int runImportHistory(const QString &journalFolder, const QString &format, QTextStream &out, QTextStream &err);

// --undo-import ID [--yes]: undoes one import after a backup. Trades edited since the import are
// removed only with --yes; without it they are listed and nothing changes (exit 1).
int runUndoImport(const QString &journalFolder, const QString &importId, bool removeEdited, QTextStream &out,
                  QTextStream &err);

// --watch DIR [--import-format FORMAT] [--account ID]: imports each export that settles in DIR
// until SIGINT or SIGTERM, which end it after the file in progress; one line per import.
struct WatchRequest
{
    QString folder;
    QString formatId;                // empty: recognised from each file's header
    std::optional<qint64> accountId; // empty: the file's accounts, as last mapped
};
int runWatch(const QString &journalFolder, const WatchRequest &request, QTextStream &out, QTextStream &err);

} // namespace tj
