/*
 * Keeps the history of imports and what is needed to undo them exactly. Writes go straight through
 * the SQLite handle, insert() first and update() with the final counts, so they join whatever
 * transaction the import runs. Reads go through Qt SQL and treat a journal without the tables as
 * having no history. tradeRowDigest() and TradeRowDigest reduce a Trades row to a SHA-1 of its
 * typed column values, kept per trade to tell later whether it was edited. fileContentHash() gives
 * the SHA-256 that holdsFileHash() looks up.
 */
#include "store/import_history.h"
#include "store/sha_digests.h"

#include "store/sql_util.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QVariant>

#include <sqlite3.h>

#include <cmath>
#include <cstring>

namespace tj {

namespace {

// Several statements in one string, which sqlite3_exec runs in turn. IF NOT EXISTS lets it run
// before every insert. Each trade and day row names its import, and the ImportId indexes find all
// rows of one import.
const char *const kCreateTables =
    "CREATE TABLE IF NOT EXISTS ImportHistory (ImportId INTEGER PRIMARY KEY AUTOINCREMENT,"
    " StartedAt TEXT NOT NULL, FilePath TEXT NOT NULL, FileHash TEXT, Format TEXT, Accounts TEXT,"
    " Origin TEXT NOT NULL, TradesFiled INTEGER NOT NULL DEFAULT 0, DaysCreated INTEGER NOT NULL DEFAULT 0,"
    " DuplicatesSkipped INTEGER NOT NULL DEFAULT 0, RowsSkipped INTEGER NOT NULL DEFAULT 0,"
    " Outcome TEXT NOT NULL, Message TEXT, UndoneAt TEXT);"
    "CREATE TABLE IF NOT EXISTS ImportHistoryTrades (IdNoTrade INTEGER PRIMARY KEY,"
    " ImportId INTEGER NOT NULL, RowDigest BLOB NOT NULL);"
    "CREATE INDEX IF NOT EXISTS ImportHistoryTradesByImport ON ImportHistoryTrades (ImportId);"
    "CREATE TABLE IF NOT EXISTS ImportHistoryDays (IdNoDays INTEGER PRIMARY KEY, ImportId INTEGER NOT NULL,"
    " Description TEXT);"
    "CREATE INDEX IF NOT EXISTS ImportHistoryDaysByImport ON ImportHistoryDays (ImportId);";

// entryOf() reads these by position, so its indexes must follow this order.
const char *const kColumns = "ImportId, StartedAt, FilePath, FileHash, Format, Accounts, Origin, TradesFiled,"
                             " DaysCreated, DuplicatesSkipped, RowsSkipped, Outcome, Message, UndoneAt";

QString stamp(const QDateTime &time)
{
    // An invalid time is stored as empty text, which satisfies NOT NULL on StartedAt and reads
    // back as an invalid QDateTime.
    return time.isValid() ? time.toString(Qt::ISODate) : QString();
}

void bindText(sqlite3_stmt *statement, int index, const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the bytes now, because `bytes` is gone when this returns.
    sqlite3_bind_text(statement, index, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
}

bool sqliteFailure(sqlite3 *handle, QString *error)
{
    // Always false, so callers can end with return sqliteFailure(...).
    if (error)
        *error = QString::fromUtf8(sqlite3_errmsg(handle));
    return false;
}

ImportHistoryEntry entryOf(const QSqlQuery &query)
{
    ImportHistoryEntry entry;
    entry.importId = query.value(0).toLongLong();
    entry.startedAt = QDateTime::fromString(query.value(1).toString(), Qt::ISODate);
    entry.filePath = query.value(2).toString();
    entry.fileHash = query.value(3).toString();
    entry.format = query.value(4).toString();
    entry.accounts = query.value(5).toString();
    entry.origin = query.value(6).toString();
    entry.tradesFiled = query.value(7).toInt();
    entry.daysCreated = query.value(8).toInt();
    entry.duplicatesSkipped = query.value(9).toInt();
    entry.rowsSkipped = query.value(10).toInt();
    entry.outcome = query.value(11).toString();
    entry.message = query.value(12).toString();
    // A NULL UndoneAt reads as empty text, so the time is invalid and undone() reports false.
    entry.undoneAt = QDateTime::fromString(query.value(13).toString(), Qt::ISODate);
    return entry;
}

} // namespace

QString ImportHistoryEntry::fileName() const
{
    return QFileInfo(filePath).fileName();
}

QString fileContentHash(const QString &filePath, QString *error)
{
    QFile file(filePath);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = file.errorString();
        return QString();
    }
    ShaDigest hash(ShaAlgorithm::Sha256);
    // 64 KiB at a time, so a large file is never held whole.
    QByteArray chunk(1 << 16, Qt::Uninitialized);
    qint64 read = 0;
    while ((read = file.read(chunk.data(), chunk.size())) > 0)
        hash.addData(QByteArrayView(chunk.constData(), read));
    // read() gives 0 at the end and -1 on an error; only the error discards the hash. An empty
    // file yields the hash of no bytes, not an empty string.
    if (read < 0) {
        if (error)
            *error = file.errorString();
        return QString();
    }
    return QString::fromLatin1(hash.result().toHex());
}

void TradeRowDigest::append(const void *bytes, qsizetype size)
{
    const auto *first = static_cast<const char *>(bytes);
    m_stream.append(first, size);
}

void TradeRowDigest::addNumber(double value)
{
    // Integers arrive here as doubles too, so 5 and 5.0 give the same eight bytes after the 'n'
    // tag.
    if (std::isnan(value)) { // SQLite stores NaN as NULL
        addNull();
        return;
    }
    m_stream.append('n');
    append(&value, sizeof value);
}

void TradeRowDigest::addText(QByteArrayView utf8)
{
    addBytes('t', utf8);
}

void TradeRowDigest::addBlob(QByteArrayView bytes)
{
    addBytes('b', bytes);
}

void TradeRowDigest::addBytes(char tag, QByteArrayView bytes)
{
    // A tag and a four-byte length precede the bytes. Thus "ab" then "c" differs from "a" then
    // "bc", and a text differs from a blob of equal bytes.
    const int size = int(bytes.size());
    m_stream.append(tag);
    append(&size, sizeof size);
    append(bytes.data(), bytes.size());
}

void TradeRowDigest::addNull()
{
    m_stream.append('0');
}

QByteArray TradeRowDigest::result() const
{
    // SHA-1 over everything appended so far; the stream is not reset.
    return shaDigest(ShaAlgorithm::Sha1, QByteArrayView(m_stream.constData(), m_stream.size()));
}

QByteArray tradeRowDigest(sqlite3_stmt *statement, int firstColumn)
{
    TradeRowDigest digest;
    const int columns = sqlite3_column_count(statement);
    for (int column = firstColumn; column < columns; ++column) {
        const int type = sqlite3_column_type(statement, column);
        switch (type) {
        case SQLITE_INTEGER:
        case SQLITE_FLOAT:
            // Every stored number is read as a double, which is what lets 5 and 5.0 agree.
            digest.addNumber(sqlite3_column_double(statement, column));
            break;
        case SQLITE_TEXT:
        case SQLITE_BLOB: {
            // The pointer is taken before the size, so the size counts those same bytes. Text
            // comes through as its stored UTF-8 bytes.
            const auto *data = static_cast<const char *>(sqlite3_column_blob(statement, column));
            const QByteArrayView bytes(data, sqlite3_column_bytes(statement, column));
            if (type == SQLITE_TEXT)
                digest.addText(bytes);
            else
                digest.addBlob(bytes);
            break;
        }
        default:
            digest.addNull();
            break;
        }
    }
    return digest.result();
}

const char *ImportHistory::createTablesSql()
{
    return kCreateTables;
}

bool ImportHistory::insert(sqlite3 *handle, ImportHistoryEntry *entry, QString *error)
{
    // Creating the tables here lets a journal's first import need no setup, and the creation joins
    // the entry's transaction.
    if (sqlite3_exec(handle, kCreateTables, nullptr, nullptr, nullptr) != SQLITE_OK)
        return sqliteFailure(handle, error);
    sqlite3_stmt *statement = nullptr;
    if (sqlite3_prepare_v2(
            handle,
            "INSERT INTO ImportHistory (StartedAt, FilePath, FileHash, Format, Accounts, Origin,"
            " TradesFiled, DaysCreated, DuplicatesSkipped, RowsSkipped, Outcome, Message)"
            " VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12)",
            -1, &statement, nullptr) != SQLITE_OK)
        return sqliteFailure(handle, error);
    bindText(statement, 1, stamp(entry->startedAt));
    bindText(statement, 2, entry->filePath);
    bindText(statement, 3, entry->fileHash);
    bindText(statement, 4, entry->format);
    bindText(statement, 5, entry->accounts);
    bindText(statement, 6, entry->origin);
    sqlite3_bind_int(statement, 7, entry->tradesFiled);
    sqlite3_bind_int(statement, 8, entry->daysCreated);
    sqlite3_bind_int(statement, 9, entry->duplicatesSkipped);
    sqlite3_bind_int(statement, 10, entry->rowsSkipped);
    bindText(statement, 11, entry->outcome);
    bindText(statement, 12, entry->message);
    const bool done = sqlite3_step(statement) == SQLITE_DONE;
    sqlite3_finalize(statement);
    if (!done)
        return sqliteFailure(handle, error);
    // The rowid just inserted on this handle, which is the AUTOINCREMENT ImportId.
    entry->importId = sqlite3_last_insert_rowid(handle);
    return true;
}

bool ImportHistory::update(sqlite3 *handle, const ImportHistoryEntry &entry, QString *error)
{
    sqlite3_stmt *statement = nullptr;
    // StartedAt, FilePath, Format, Origin and UndoneAt stay as inserted. An ImportId with no row
    // still ends in SQLITE_DONE, so the call returns true and changes nothing.
    if (sqlite3_prepare_v2(handle,
                           "UPDATE ImportHistory SET Accounts = ?1, TradesFiled = ?2, DaysCreated = ?3,"
                           " DuplicatesSkipped = ?4, RowsSkipped = ?5, Outcome = ?6, Message = ?7,"
                           " FileHash = ?9 WHERE ImportId = ?8",
                           -1, &statement, nullptr) != SQLITE_OK)
        return sqliteFailure(handle, error);
    bindText(statement, 1, entry.accounts);
    sqlite3_bind_int(statement, 2, entry.tradesFiled);
    sqlite3_bind_int(statement, 3, entry.daysCreated);
    sqlite3_bind_int(statement, 4, entry.duplicatesSkipped);
    sqlite3_bind_int(statement, 5, entry.rowsSkipped);
    bindText(statement, 6, entry.outcome);
    bindText(statement, 7, entry.message);
    sqlite3_bind_int64(statement, 8, entry.importId);
    bindText(statement, 9, entry.fileHash);
    const bool done = sqlite3_step(statement) == SQLITE_DONE;
    sqlite3_finalize(statement);
    return done || sqliteFailure(handle, error);
}

bool ImportHistory::record(ImportHistoryEntry *entry, QString *error)
{
    // A null handle is reported as a closed journal, and nothing is written.
    sqlite3 *handle = sqliteHandle(m_db);
    if (!handle) {
        if (error)
            *error = QStringLiteral("The journal is not open.");
        return false;
    }
    return insert(handle, entry, error);
}

bool ImportHistory::hasTables(bool *exists, QString *error) const
{
    return tableExists(m_db, QStringLiteral("ImportHistory"), exists, error);
}

bool ImportHistory::list(QList<ImportHistoryEntry> *entries, QString *error) const
{
    entries->clear();
    bool exists = false;
    if (!hasTables(&exists, error))
        return false;
    // No table means no imports yet: an empty list, and success.
    if (!exists)
        return true;
    QSqlQuery query(m_db);
    query.setForwardOnly(true);
    if (!execStatement(query,
                       QStringLiteral("SELECT %1 FROM ImportHistory ORDER BY ImportId DESC")
                           .arg(QLatin1String(kColumns)),
                       {}, error))
        return false;
    while (query.next())
        entries->append(entryOf(query));
    return true;
}

bool ImportHistory::find(qint64 importId, ImportHistoryEntry *entry, QString *error) const
{
    bool exists = false;
    if (!hasTables(&exists, error))
        return false;
    if (exists) {
        QSqlQuery query(m_db);
        if (!execStatement(query,
                           QStringLiteral("SELECT %1 FROM ImportHistory WHERE ImportId = :Id")
                               .arg(QLatin1String(kColumns)),
                           {{QStringLiteral(":Id"), importId}}, error))
            return false;
        if (query.next()) {
            *entry = entryOf(query);
            return true;
        }
    }
    // Reached both when the table is missing and when no row has this id.
    if (error)
        *error = QStringLiteral("There is no import %1 in this journal.").arg(importId);
    return false;
}

bool ImportHistory::holdsFileHash(const QString &hash, bool *held, QString *error) const
{
    *held = false;
    bool exists = false;
    if (!hasTables(&exists, error))
        return false;
    // An empty hash, from a file that could not be read, never matches.
    if (!exists || hash.isEmpty())
        return true;
    QSqlQuery query(m_db);
    // Cancelled or Failed imports that filed nothing do not count, so such a file can be read
    // again. UndoneAt is not checked, so an undone import that filed trades still counts.
    if (!execStatement(
            query,
            QStringLiteral("SELECT 1 FROM ImportHistory WHERE FileHash = :Hash AND (TradesFiled > 0"
                           " OR Outcome IN ('Completed', 'Stopped')) LIMIT 1"),
            {{QStringLiteral(":Hash"), hash}}, error))
        return false;
    *held = query.next();
    return true;
}

} // namespace tj
