#pragma once

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>

struct sqlite3;
struct sqlite3_stmt;

namespace tj {

// The SQLite connection under an open QSQLITE database, or null. Hot paths (the import writer, the
// statistics read) use it directly: Qt's per-value QVariant handling costs them more than SQLite.
sqlite3 *sqliteHandle(const QSqlDatabase &db);

// For a process whose connections each stay in one thread (Qt's rule for every connection) and that
// needs no SQLite memory statistics: SQLite then takes no lock per call. Call before the first
// connection opens; later it changes nothing.
void useSqliteWithoutLocks();

// Runs a prepared query; on failure puts the database's text into *error.
bool execQuery(QSqlQuery &query, QString *error);

// Prepares and runs a statement with named bindings.
bool execStatement(QSqlQuery &query, const QString &text, const QVariantMap &bindings, QString *error);

// Whether the journal holds a table of this name (the program's own tables are made when first needed).
bool tableExists(const QSqlDatabase &db, const QString &table, bool *exists, QString *error);

// Runs the statements in order, with the same bindings, in one transaction: all of them or,
// after the first failure, none.
bool execAllOrNothing(QSqlDatabase db, const QStringList &statements, const QVariantMap &bindings,
                      QString *error);

// Stored booleans come as 0/1 or as "True"/"False" text in older journals.
bool readStoredBool(const QVariant &value, bool fallback = false);

// Dates are stored as "yyyy-mm-dd" text; older files may hold a time part or a Julian number.
QDate readStoredDate(const QVariant &value);

// A column of a statement stepped through SQLite's own interface, as Qt's SQLite driver would
// give it: integers as qint64, floats as double, text through SQLite's UTF-16 form, blobs as
// bytes and null as a null QString. Hot readers step statements themselves and must read what
// QSqlQuery reads.
QVariant storedValue(sqlite3_stmt *statement, int column);
// storedValue(...).toString(), with plain ASCII text made in one step.
QString storedText(sqlite3_stmt *statement, int column);
// readStoredDate of such a column, without making a QString of the usual "yyyy-mm-dd" text.
QDate readStoredDate(sqlite3_stmt *statement, int column);
QString storedDateText(const QDate &date);

} // namespace tj
