#pragma once

#include "core/day_list_query.h"
#include "core/journal_types.h"

#include <QSqlDatabase>
#include <QVector>

#include <optional>

namespace tj {

// Days of the journal. The list never carries the notes; they are read on demand.
class DayRepository
{
public:
    explicit DayRepository(QSqlDatabase db) : m_db(std::move(db)) {}

    bool listDays(const DayListFilter &filter, QVector<Day> *days, QString *error) const;
    // The same days in no particular order (unorderedDayListStatement), for readers that sort them.
    bool listDaysUnordered(const DayListFilter &filter, QVector<Day> *days, QString *error) const;
    bool day(qint64 idNoDays, Day *day, QString *error) const;
    // The first day other than `exceptId` on this date under this account, when there is one.
    bool findDay(const QDate &date, qint64 idNoAccount, qint64 exceptId, std::optional<Day> *found,
                 QString *error) const;
    // Whether the journal holds any day at all, whatever the filter.
    bool hasDays(bool *any, QString *error) const;
    bool notes(qint64 idNoDays, QByteArray *notes, QString *error) const;
    bool setNotes(qint64 idNoDays, const QByteArray &notes, QString *error);
    bool setTags(qint64 idNoDays, const QString &tags, QString *error);

    // Inserts a new day (with its first notes) and sets day->idNoDays.
    bool insert(Day *day, const QByteArray &notes, QString *error);
    // Writes date, day/month/year numbers, description, total, account and tags.
    bool update(const Day &day, QString *error);

    // Recomputes SumTrades as the plain sum of the day's trade results (null as 0) and stores it.
    bool updateTotalSum(qint64 idNoDays, double *sum, QString *error);

    // Deletes the day's trades, its charts and the day, all or nothing.
    bool deleteDayCascade(qint64 idNoDays, QString *error);

    static bool validate(const Day &day, QString *error);

private:
    bool listDaysThroughQt(const SqlStatement &statement, QVector<Day> *days, QString *error) const;
    bool readDays(const SqlStatement &statement, QVector<Day> *days, QString *error) const;

    QSqlDatabase m_db;
};

Day dayFromRecord(const class QSqlRecord &record);

} // namespace tj
