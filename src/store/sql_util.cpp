/*
 * Helpers shared by the store's readers and writers: running Qt queries with an error text, a
 * transaction that applies a list of statements or none, and reading booleans and dates in the
 * forms journals hold. A second group reads columns of statements stepped through SQLite's C
 * interface so that they match what Qt's SQLite driver yields. storedText and the statement form
 * of readStoredDate try a cheap path on plain text first and fall back to storedValue.
 * parseIsoDate serves both date readers through the two unitAt overloads.
 */
#include "store/sql_util.h"

#include <QDate>
#include <QSqlDriver>
#include <QSqlError>

#include <sqlite3.h>

#include <algorithm>

namespace tj {

void useSqliteWithoutLocks()
{
    // Both settings are process-wide and take effect only before SQLite initializes; the return
    // codes are ignored, so a late call leaves the defaults in place.
    sqlite3_config(SQLITE_CONFIG_MULTITHREAD);
    sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
}

sqlite3 *sqliteHandle(const QSqlDatabase &db)
{
    // The driver handle is asked for only on an open database with a driver; a closed one yields
    // an invalid QVariant and so null.
    const QVariant handle = db.isOpen() && db.driver() ? db.driver()->handle() : QVariant();
    // Qt's SQLite driver wraps its connection as a QVariant holding a sqlite3*; the type name
    // check keeps a handle of another driver from being cast.
    return handle.isValid() && qstrcmp(handle.typeName(), "sqlite3*") == 0
               ? *static_cast<sqlite3 *const *>(handle.data())
               : nullptr;
}

bool execQuery(QSqlQuery &query, QString *error)
{
    if (query.exec())
        return true;
    if (error)
        *error = query.lastError().text();
    return false;
}

bool execStatement(QSqlQuery &query, const QString &text, const QVariantMap &bindings, QString *error)
{
    // A failed prepare reports the driver's text and leaves the query unexecuted.
    if (!query.prepare(text)) {
        if (error)
            *error = query.lastError().text();
        return false;
    }
    // Keys are placeholder names with their colon, as in ":Name"; execAllOrNothing binds the same
    // map to each of its statements.
    for (auto it = bindings.cbegin(); it != bindings.cend(); ++it)
        query.bindValue(it.key(), it.value());
    return execQuery(query, error);
}

bool execAllOrNothing(QSqlDatabase db, const QStringList &statements, const QVariantMap &bindings,
                      QString *error)
{
    if (!db.transaction()) {
        if (error)
            *error = db.lastError().text();
        return false;
    }
    bool ok = true;
    {
        // One query object serves every statement; each prepare replaces the previous statement.
        QSqlQuery query(db);
        for (const QString &statement : statements) {
            // The first failing statement keeps its own error text, and ok stays false so the
            // commit below is skipped.
            ok = execStatement(query, statement, bindings, error);
            if (!ok)
                break;
        }
    } // the statement is finished before the transaction ends
    if (ok && db.commit())
        return true;
    // Only a failed commit fills the error here; after a failed statement its message is kept
    // rather than replaced by the database's.
    if (ok && error)
        *error = db.lastError().text();
    // The rollback runs after a failed statement and after a failed commit alike.
    db.rollback();
    return false;
}

bool readStoredBool(const QVariant &value, bool fallback)
{
    // SQL NULL gives the fallback; so does text that is neither true, false nor a number, such as
    // "yes".
    if (value.isNull())
        return fallback;
    const QString text = value.toString().trimmed();
    if (text.compare(QStringLiteral("true"), Qt::CaseInsensitive) == 0)
        return true;
    if (text.compare(QStringLiteral("false"), Qt::CaseInsensitive) == 0)
        return false;
    bool ok = false;
    // Any number other than zero counts as true: "1", "-1" and "0.5" read true, "0" and "0.0"
    // false.
    const double number = text.toDouble(&ok);
    return ok ? number != 0.0 : fallback;
}

namespace {

char16_t unitAt(QStringView text, qsizetype i)
{
    return text[i].unicode();
}

char16_t unitAt(QByteArrayView text, qsizetype i)
{
    // The byte goes through uchar so bytes at 0x80 and above stay large positive values and fail
    // the digit test.
    return uchar(text[i]);
}

// "yyyy-mm-dd" read by hand: the day list reads thousands of them per rebuild.
template <typename Text> QDate parseIsoDate(Text text)
{
    // Only the first ten units are read, so a trailing time part such as "yyyy-mm-dd hh:mm" still
    // parses.
    if (text.size() < 10 || unitAt(text, 4) != u'-' || unitAt(text, 7) != u'-')
        return {};
    int parts[3] = {0, 0, 0};
    const int starts[3] = {0, 5, 8};
    const int lengths[3] = {4, 2, 2};
    for (int part = 0; part < 3; ++part) {
        for (int i = 0; i < lengths[part]; ++i) {
            const char16_t c = unitAt(text, starts[part] + i);
            if (c < u'0' || c > u'9')
                return {};
            // Digits accumulate left to right: "0305" builds 0, 3, 30, 305.
            parts[part] = parts[part] * 10 + (c - u'0');
        }
    }
    // QDate checks the ranges; month 13 or day 31 of a thirty-day month gives an invalid date,
    // which callers treat as no match.
    return QDate(parts[0], parts[1], parts[2]);
}

} // namespace

QDate readStoredDate(const QVariant &value)
{
    // The fast parse is tried only on string values; numbers and text it rejects go on to the
    // slower paths.
    if (value.typeId() == QMetaType::QString) {
        const QDate date = parseIsoDate(QStringView(value.toString()));
        if (date.isValid())
            return date;
    }
    const QString text = value.toString().trimmed();
    // After trimming, leading spaces no longer matter, unlike on the fast path; fromString sees
    // only the first ten characters.
    QDate date = QDate::fromString(text.left(10), QStringLiteral("yyyy-MM-dd"));
    if (date.isValid())
        return date;
    // A Julian day number of an older file; a number that gives no year from 1 to 9999 (20261204
    // is no Julian day but a date written as a number, 3 a day before the Christian era) does
    // not read.
    bool ok = false;
    const double julian = text.toDouble(&ok);
    if (ok && julian > 0 && julian < 1e7) {
        // Adding 0.5 before truncation rounds to the nearest day: 2451544.6 becomes day 2451545.
        date = QDate::fromJulianDay(static_cast<qint64>(julian + 0.5));
        if (date.year() >= 1 && date.year() <= 9999)
            return date;
    }
    return QDate();
}

QVariant storedValue(sqlite3_stmt *statement, int column)
{
    // Each storage class maps to the variant type Qt's driver gives it; text, the remaining class,
    // is read below.
    switch (sqlite3_column_type(statement, column)) {
    case SQLITE_INTEGER:
        return qint64(sqlite3_column_int64(statement, column));
    case SQLITE_FLOAT:
        return sqlite3_column_double(statement, column);
    case SQLITE_BLOB:
        return QByteArray(static_cast<const char *>(sqlite3_column_blob(statement, column)),
                          sqlite3_column_bytes(statement, column));
    case SQLITE_NULL:
        // A null keeps the QString type: isNull() is true and toString() gives empty text.
        return QVariant(QMetaType::fromType<QString>());
    default:
        break;
    }
    const auto *text = static_cast<const QChar *>(sqlite3_column_text16(statement, column));
    // The byte count is asked for after the UTF-16 text so it measures that form; halving it gives
    // the number of QChars.
    return QString(text, sqlite3_column_bytes16(statement, column) / qsizetype(sizeof(QChar)));
}

QString storedText(sqlite3_stmt *statement, int column)
{
    if (sqlite3_column_type(statement, column) == SQLITE_TEXT) {
        // SQLite's UTF-16 form of ASCII is the same characters; other text takes its way, which
        // reads broken UTF-8 as Qt's driver shows it.
        const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(statement, column));
        // Taken after sqlite3_column_text, the count is the UTF-8 length.
        const int size = sqlite3_column_bytes(statement, column);
        if (std::all_of(text, text + size, [](char c) { return uchar(c) < 0x80; }))
            return QString::fromLatin1(text, size);
    }
    // Non-text columns and text with any byte at 0x80 or above go through storedValue and its
    // UTF-16 conversion.
    return storedValue(statement, column).toString();
}

QDate readStoredDate(sqlite3_stmt *statement, int column)
{
    if (sqlite3_column_type(statement, column) == SQLITE_TEXT) {
        // Ten ASCII digits and dashes read the same in UTF-8 as in the UTF-16 text.
        const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(statement, column));
        // The bytes are parsed straight from SQLite's buffer; only on failure, as for a Julian
        // number or text with leading spaces, is a QVariant made for the general reader.
        const QDate date = parseIsoDate(QByteArrayView(text, sqlite3_column_bytes(statement, column)));
        if (date.isValid())
            return date;
    }
    return readStoredDate(storedValue(statement, column));
}

QString storedDateText(const QDate &date)
{
    // Written in the form parseIsoDate reads, so a stored date comes back through the fast path.
    return date.toString(QStringLiteral("yyyy-MM-dd"));
}

// A query that runs is success even when no row matches; *exists, which must not be null, is set
// only then, to whether a row came back.
bool tableExists(const QSqlDatabase &db, const QString &table, bool *exists, QString *error)
{
    QSqlQuery query(db);
    if (!execStatement(query,
                       QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = :Name"),
                       {{QStringLiteral(":Name"), table}}, error))
        return false;
    *exists = query.next();
    return true;
}

} // namespace tj
