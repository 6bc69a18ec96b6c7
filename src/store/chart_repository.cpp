/*
 * Reads and writes chart pictures attached to journal days in the DayCharts table; each row is
 * keyed by IdNoDayChart and belongs to one day through IdNoDays. chartsOfDay lists a day's charts
 * without their picture bytes, and chart fetches one row in full, so callers list first and load a
 * picture only when it is needed. Every write cuts the description to width::ChartDescription.
 * insert fills in the new id, which update, setDescription and remove then use.
 */
#include "store/chart_repository.h"

#include "store/field_rules.h"
#include "store/sql_util.h"

#include <QSqlQuery>

namespace tj {

bool ChartRepository::chartsOfDay(qint64 idNoDays, QVector<DayChart> *charts, QString *error) const
{
    QSqlQuery query(m_db);
    query.setForwardOnly(true);
    // The DayChart column is left out, so listed charts carry empty pictures; they come in id
    // order.
    if (!execStatement(query,
                       QStringLiteral("SELECT IdNoDays, IdNoDayChart, Description FROM DayCharts"
                                      " WHERE IdNoDays = :IdNoDays ORDER BY IdNoDayChart"),
                       {{QStringLiteral(":IdNoDays"), idNoDays}}, error))
        return false;
    charts->clear();
    while (query.next()) {
        DayChart chart;
        chart.idNoDays = query.value(0).toLongLong();
        chart.idNoDayChart = query.value(1).toLongLong();
        chart.description = query.value(2).toString();
        charts->append(chart);
    }
    return true;
}

bool ChartRepository::chart(qint64 idNoDayChart, DayChart *chart, QString *error) const
{
    QSqlQuery query(m_db);
    if (!execStatement(query,
                       QStringLiteral("SELECT IdNoDays, IdNoDayChart, Description, DayChart FROM DayCharts"
                                      " WHERE IdNoDayChart = :Id"),
                       {{QStringLiteral(":Id"), idNoDayChart}}, error))
        return false;
    // A missing id is an error here, unlike chartsOfDay, where no rows give an empty list.
    if (!query.next()) {
        if (error)
            *error = QStringLiteral("The chart no longer exists.");
        return false;
    }
    chart->idNoDays = query.value(0).toLongLong();
    chart->idNoDayChart = query.value(1).toLongLong();
    chart->description = query.value(2).toString();
    chart->picture = query.value(3).toByteArray();
    return true;
}

bool ChartRepository::insert(DayChart *chart, QString *error)
{
    // A day id of zero or less is refused before any SQL runs.
    if (chart->idNoDays <= 0) {
        if (error)
            *error = requiredFieldMessage(QStringLiteral("IdNoDays"));
        return false;
    }
    QSqlQuery query(m_db);
    if (!execStatement(
            query,
            QStringLiteral("INSERT INTO DayCharts (IdNoDays, Description, DayChart)"
                           " VALUES (:IdNoDays, :Description, :DayChart)"),
            {{QStringLiteral(":IdNoDays"), chart->idNoDays},
             {QStringLiteral(":Description"), cutToWidth(chart->description, width::ChartDescription)},
             {QStringLiteral(":DayChart"), chart->picture}},
            error))
        return false;
    // The new id comes from the database's last insert id; callers need it to address the row
    // later.
    chart->idNoDayChart = query.lastInsertId().toLongLong();
    return true;
}

bool ChartRepository::update(const DayChart &chart, QString *error)
{
    QSqlQuery query(m_db);
    // Both the description and the picture bytes are overwritten; setDescription changes only the
    // text.
    return execStatement(
        query,
        QStringLiteral("UPDATE DayCharts SET Description = :Description, DayChart = :DayChart"
                       " WHERE IdNoDayChart = :Id"),
        {{QStringLiteral(":Description"), cutToWidth(chart.description, width::ChartDescription)},
         {QStringLiteral(":DayChart"), chart.picture},
         {QStringLiteral(":Id"), chart.idNoDayChart}},
        error);
}

bool ChartRepository::setDescription(qint64 idNoDayChart, const QString &description, QString *error)
{
    QSqlQuery query(m_db);
    return execStatement(
        query, QStringLiteral("UPDATE DayCharts SET Description = :Description WHERE IdNoDayChart = :Id"),
        {{QStringLiteral(":Description"), cutToWidth(description, width::ChartDescription)},
         {QStringLiteral(":Id"), idNoDayChart}},
        error);
}

bool ChartRepository::remove(qint64 idNoDayChart, QString *error)
{
    QSqlQuery query(m_db);
    return execStatement(query, QStringLiteral("DELETE FROM DayCharts WHERE IdNoDayChart = :Id"),
                         {{QStringLiteral(":Id"), idNoDayChart}}, error);
}

} // namespace tj
