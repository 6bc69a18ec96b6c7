#include "store/journal_export.h"

#include "core/csv_text.h"
#include "store/sql_util.h"
#include "store/statistics_queries.h"

#include <QHash>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>

#include <algorithm>

namespace tj {

namespace {

// The ids as a list of numbers for an IN clause: integers read from the journal cannot change
// the statement, and a list of any length needs no bound-parameter limit.
QString idList(const QVector<Day> &days)
{
    QStringList ids;
    ids.reserve(days.size());
    for (const Day &day : days)
        ids.append(QString::number(day.idNoDays));
    return ids.join(u',');
}

QStringList columnNames(const QSqlRecord &record)
{
    QStringList names;
    for (int i = 0; i < record.count(); ++i)
        names.append(record.fieldName(i));
    return names;
}

QStringList rowValues(const QSqlQuery &query, int columns)
{
    QStringList values;
    for (int i = 0; i < columns; ++i)
        values.append(csvValue(query.value(i)));
    return values;
}

} // namespace

bool exportTradesCsv(const QSqlDatabase &db, QVector<Day> days, QByteArray *csv, QString *error)
{
    std::stable_sort(days.begin(), days.end(), dayOrderLess);
    AccountNames accounts;
    if (!accountNames(db, &accounts, error))
        return false;
    QSqlQuery query(db);
    query.setForwardOnly(true);
    const QString statement = QStringLiteral("SELECT * FROM Trades WHERE IdNoDays IN (%1) ORDER BY IdNoTrade")
                                  .arg(days.isEmpty() ? QStringLiteral("NULL") : idList(days));
    if (!execStatement(query, statement, {}, error))
        return false;
    const QSqlRecord record = query.record();
    const int dayColumn = record.indexOf(QStringLiteral("IdNoDays"));
    QHash<qint64, QList<QStringList>> tradesOfDay;
    while (query.next())
        tradesOfDay[query.value(dayColumn).toLongLong()].append(rowValues(query, record.count()));

    csv->clear();
    *csv += csvRecord(QStringList{QStringLiteral("Date"), QStringLiteral("Account"),
                                  QStringLiteral("DayTags"), QStringLiteral("DayDescription")} +
                      columnNames(record));
    for (const Day &day : std::as_const(days)) {
        const QStringList dayFields{day.date.toString(Qt::ISODate), csvText(accounts.value(day.idNoAccount)),
                                    csvText(day.tags), csvText(day.description)};
        for (const QStringList &trade : tradesOfDay.value(day.idNoDays))
            *csv += csvRecord(dayFields + trade);
    }
    return true;
}

bool exportDaysCsv(const QSqlDatabase &db, QVector<Day> days, QByteArray *csv, QString *error)
{
    std::stable_sort(days.begin(), days.end(), dayOrderLess);
    AccountNames accounts;
    if (!accountNames(db, &accounts, error))
        return false;

    QSqlQuery columns(db);
    if (!execStatement(columns, QStringLiteral("PRAGMA table_info(Days)"), {}, error))
        return false;
    QStringList names;
    while (columns.next())
        if (columns.value(1).toString().compare(QStringLiteral("Notes"), Qt::CaseInsensitive) != 0)
            names.append(columns.value(1).toString());
    QStringList quotedNames;
    for (const QString &name : std::as_const(names))
        quotedNames.append(u'"' + QString(name).replace(u'"', QStringLiteral("\"\"")) + u'"');

    QSqlQuery query(db);
    query.setForwardOnly(true);
    const QString statement =
        QStringLiteral("SELECT %1, (SELECT COUNT(*) FROM Trades t WHERE t.IdNoDays = Days.IdNoDays)"
                       " FROM Days WHERE IdNoDays IN (%2)")
            .arg(quotedNames.join(u','), days.isEmpty() ? QStringLiteral("NULL") : idList(days));
    if (!execStatement(query, statement, {}, error))
        return false;
    QHash<qint64, QStringList> rows;
    const int idColumn = int(names.indexOf(QStringLiteral("IdNoDays")));
    while (query.next())
        rows.insert(query.value(idColumn).toLongLong(),
                    QStringList{query.value(int(names.size())).toString()} +
                        rowValues(query, int(names.size())));

    csv->clear();
    *csv += csvRecord(
        QStringList{QStringLiteral("Date"), QStringLiteral("Account"), QStringLiteral("Trades")} + names);
    for (const Day &day : std::as_const(days))
        *csv +=
            csvRecord(QStringList{day.date.toString(Qt::ISODate), csvText(accounts.value(day.idNoAccount))} +
                      rows.value(day.idNoDays));
    return true;
}

} // namespace tj
