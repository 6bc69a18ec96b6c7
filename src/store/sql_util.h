#pragma once

#include <QSqlQuery>
#include <QString>
#include <QVariant>

struct sqlite3;

namespace tj {

// The SQLite connection under a QSQLITE connection, or null when it is not open (or not SQLite).
// Debian's Qt SQLite plugin links the system libsqlite3, so the handle may be used with its API.
sqlite3 *sqliteHandle(const QSqlDatabase &db);

// Runs a prepared query; on failure puts the database's text into *error.
bool execQuery(QSqlQuery &query, QString *error);

// Prepares and runs a statement with named bindings.
bool execStatement(QSqlQuery &query, const QString &text, const QVariantMap &bindings, QString *error);

// Stored booleans come as 0/1 or as "True"/"False" text in older journals.
bool readStoredBool(const QVariant &value, bool fallback = false);

// Dates are stored as "yyyy-mm-dd" text; older files may hold a time part or a Julian number.
QDate readStoredDate(const QVariant &value);
QString storedDateText(const QDate &date);

} // namespace tj
