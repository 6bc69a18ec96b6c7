#pragma once

#include "core/journal_types.h"

#include <QSqlDatabase>
#include <QVector>

namespace tj {

class ChartRepository
{
public:
    explicit ChartRepository(QSqlDatabase db) : m_db(std::move(db)) {}

    // The chart list of a day: ids and names only, never the pictures.
    bool chartsOfDay(qint64 idNoDays, QVector<DayChart> *charts, QString *error) const;
    // One chart with its picture.
    bool chart(qint64 idNoDayChart, DayChart *chart, QString *error) const;
    bool insert(DayChart *chart, QString *error);
    bool update(const DayChart &chart, QString *error);
    // Stores a new name and leaves the picture as it is.
    bool setDescription(qint64 idNoDayChart, const QString &description, QString *error);
    bool remove(qint64 idNoDayChart, QString *error);

private:
    QSqlDatabase m_db;
};

} // namespace tj
