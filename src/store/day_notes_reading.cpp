/*
 * Reads the Notes blobs of many days at once into a hash keyed by day id; a day whose Notes is
 * NULL gets no entry.
 */
#include "store/day_notes_reading.h"

#include "store/sql_util.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSqlQuery>

namespace tj {

bool readNotesOfDays(const QSqlDatabase &db, const QList<qint64> &idNoDays, QHash<qint64, QByteArray> *notes,
                     QString *error)
{
    // For ids 3 and 7 the bound text is [3,7], which json_each expands into two rows. An empty
    // list binds [] and matches nothing, yet still returns true.
    QJsonArray ids;
    for (const qint64 id : idNoDays)
        ids.append(id);
    QSqlQuery query(db);
    query.setForwardOnly(true);
    // The ids travel as one bound array, so any number of days takes one statement.
    if (!execStatement(
            query,
            QStringLiteral("SELECT IdNoDays, Notes FROM Days WHERE Notes IS NOT NULL AND IdNoDays IN"
                           " (SELECT value FROM json_each(:Ids))"),
            {{QStringLiteral(":Ids"), QString::fromUtf8(QJsonDocument(ids).toJson(QJsonDocument::Compact))}},
            error))
        return false;
    while (query.next())
        notes->insert(query.value(0).toLongLong(), query.value(1).toByteArray());
    return true;
}

} // namespace tj
