#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QVarLengthArray>

struct sqlite3;
struct sqlite3_stmt;

namespace tj {

// One import as the history keeps it (ImportHistory, a table of the journal's own): what was read,
// how it was mapped, what it filed and how it ended. Each trade it filed and each day it created
// knows its import (ImportHistoryTrades, ImportHistoryDays), so the import can be undone exactly.
struct ImportHistoryEntry
{
    qint64 importId = 0;
    QDateTime startedAt;
    QString filePath;
    QString fileHash; // SHA-256 of the file's bytes, in hex; empty when the file could not be read
    QString format;   // the import format's id
    QString accounts; // the account mapping, in words ("Funded 50K", "APEX-1 → Funded 50K")
    QString origin;   // "window", "command line" or "watched folder"
    int tradesFiled = 0;
    int daysCreated = 0;
    int duplicatesSkipped = 0;
    int rowsSkipped = 0;
    QString outcome; // "Completed", "Stopped", "Cancelled", "Failed"
    QString message; // why it stopped or failed, and the warnings of a watched import
    QDateTime undoneAt;

    QString fileName() const;
    bool undone() const { return undoneAt.isValid(); }
};

// SHA-256 of a file's bytes in hex, read in chunks; empty (with the reason) when it cannot be read.
QString fileContentHash(const QString &filePath, QString *error = nullptr);

// What a Trades row holds, as a digest of its columns: a trade whose digest differs from the one
// kept at import has been edited since. Integers and reals are taken by value, so 5 and 5.0 agree.
// The columns from `firstColumn` on are the row's.
QByteArray tradeRowDigest(sqlite3_stmt *statement, int firstColumn = 0);

// Builds the digest of tradeRowDigest() from values, a column at a time in the table's order.
class TradeRowDigest
{
public:
    void addNumber(double value);
    void addText(QByteArrayView utf8);
    void addBlob(QByteArrayView bytes);
    void addNull();
    QByteArray result() const;

private:
    void addBytes(char tag, QByteArrayView bytes);
    void append(const void *bytes, qsizetype size);
    // Hashed at once: one hash over the row costs less than one per column. A Trades row of the
    // import's kind fits in place.
    QVarLengthArray<char, 256> m_stream;
};

// The history of the imports of one journal.
class ImportHistory
{
public:
    explicit ImportHistory(QSqlDatabase db) : m_db(std::move(db)) {}

    // The statements creating the history's tables (run inside the import's transaction).
    static const char *createTablesSql();

    // Adds an entry (its importId is set) through SQLite directly, inside whatever transaction runs.
    static bool insert(sqlite3 *handle, ImportHistoryEntry *entry, QString *error);
    // Writes the counts, outcome and message of an entry that is already stored.
    static bool update(sqlite3 *handle, const ImportHistoryEntry &entry, QString *error);

    // Adds an entry on its own (an import that filed nothing: it failed before writing, or was undone).
    bool record(ImportHistoryEntry *entry, QString *error);
    // Every import, newest first.
    bool list(QList<ImportHistoryEntry> *entries, QString *error) const;
    // One import; false with "There is no import N in this journal." when there is none.
    bool find(qint64 importId, ImportHistoryEntry *entry, QString *error) const;
    // True when an import of these bytes read the file through or filed trades from it.
    bool holdsFileHash(const QString &hash, bool *held, QString *error) const;

private:
    bool hasTables(bool *exists, QString *error) const;

    QSqlDatabase m_db;
};

} // namespace tj
