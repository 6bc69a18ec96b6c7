/*
 * Reads and writes rows of the Days table. Listing prepares and steps statements directly through
 * SQLite and falls back to a Qt query whenever the statement cannot be prepared or bound.
 * Single-day lookups and all writes go through execStatement, map columns by name, and cut text
 * fields to their stored widths. Trade totals are summed back into SumTrades, and a day is deleted
 * together with its trades and charts in one all-or-nothing call.
 */
#include "store/day_repository.h"

#include "store/field_rules.h"
#include "store/sql_util.h"

#include <QHash>
#include <QSqlQuery>
#include <QSqlRecord>

#include <sqlite3.h>

#include <memory>

namespace tj {

// Columns are looked up by name, so the query only needs to select them, in any order.
Day dayFromRecord(const QSqlRecord &record)
{
    Day day;
    day.idNoDays = record.value(QStringLiteral("IdNoDays")).toLongLong();
    day.date = readStoredDate(record.value(QStringLiteral("Date")));
    day.tags = record.value(QStringLiteral("Tags")).toString();
    day.description = record.value(QStringLiteral("Description")).toString();
    day.sumTrades = record.value(QStringLiteral("SumTrades")).toDouble();
    day.idNoAccount = record.value(QStringLiteral("IdNoAccount")).toLongLong();
    return day;
}

bool DayRepository::validate(const Day &day, QString *error)
{
    // Only the date is checked; every other field may be empty or zero.
    if (!day.date.isValid()) {
        if (error)
            *error = requiredFieldMessage(QStringLiteral("Date"));
        return false;
    }
    return true;
}

namespace {

// A text column's values as Qt's driver reads them, each distinct text made once: tags repeat.
class RepeatedTexts
{
public:
    QString read(sqlite3_stmt *statement, int column)
    {
        // A value that is not stored as text, such as NULL, goes straight through storedText and
        // is not cached.
        if (sqlite3_column_type(statement, column) != SQLITE_TEXT)
            return storedText(statement, column);
        // raw points into SQLite's own buffer and stays valid only until the value is converted or
        // the statement steps again.
        const QByteArray raw =
            QByteArray::fromRawData(reinterpret_cast<const char *>(sqlite3_column_text(statement, column)),
                                    sqlite3_column_bytes(statement, column));
        auto known = m_texts.constFind(raw);
        if (known == m_texts.cend()) {
            // A deep copy is made for the key, so the cache holds its own bytes. When 500 days
            // share the tag "ES", they all get one cached QString, which Qt then shares among
            // them.
            const QByteArray key(raw.constData(), raw.size()); // before SQLite converts the value
            known = m_texts.insert(key, storedText(statement, column));
        }
        return *known;
    }

private:
    QHash<QByteArray, QString> m_texts;
};

bool bindAll(sqlite3_stmt *statement, const QVariantMap &bindings)
{
    for (auto it = bindings.cbegin(); it != bindings.cend(); ++it) {
        // Index 0 means the statement has no parameter of that name. In that case the function
        // returns false, and readDays then falls back to the Qt path.
        const int index = sqlite3_bind_parameter_index(statement, it.key().toUtf8().constData());
        int rc = SQLITE_OK;
        // Only QString values are bound as text; any other type is bound as a 64-bit integer.
        if (it.value().typeId() == QMetaType::QString) {
            const QByteArray text = it.value().toString().toUtf8();
            // SQLITE_TRANSIENT makes SQLite copy the bytes, because `text` is destroyed at the end
            // of this iteration.
            rc = sqlite3_bind_text(statement, index, text.constData(), int(text.size()), SQLITE_TRANSIENT);
        } else {
            rc = sqlite3_bind_int64(statement, index, it.value().toLongLong());
        }
        if (index == 0 || rc != SQLITE_OK)
            return false;
    }
    return true;
}

} // namespace

bool DayRepository::listDaysThroughQt(const SqlStatement &statement, QVector<Day> *days, QString *error) const
{
    QSqlQuery query(m_db);
    query.setForwardOnly(true);
    if (!execStatement(query, statement.text, statement.bindings, error))
        return false;
    // Cleared only after the statement succeeds, so on failure the caller's list is left
    // untouched.
    days->clear();
    const QSqlRecord record = query.record();
    // Column positions are resolved once from the record rather than by name on every row.
    const int id = record.indexOf(QStringLiteral("IdNoDays"));
    const int date = record.indexOf(QStringLiteral("Date"));
    const int tags = record.indexOf(QStringLiteral("Tags"));
    const int description = record.indexOf(QStringLiteral("Description"));
    const int sum = record.indexOf(QStringLiteral("SumTrades"));
    const int account = record.indexOf(QStringLiteral("IdNoAccount"));
    while (query.next()) {
        Day &day = days->emplace_back();
        day.idNoDays = query.value(id).toLongLong();
        day.date = readStoredDate(query.value(date));
        day.tags = query.value(tags).toString();
        day.description = query.value(description).toString();
        day.sumTrades = query.value(sum).toDouble();
        day.idNoAccount = query.value(account).toLongLong();
    }
    return true;
}

bool DayRepository::listDays(const DayListFilter &filter, QVector<Day> *days, QString *error) const
{
    return readDays(dayListStatement(filter), days, error);
}

bool DayRepository::listDaysUnordered(const DayListFilter &filter, QVector<Day> *days, QString *error) const
{
    return readDays(unorderedDayListStatement(filter), days, error);
}

// Stepped through SQLite's own interface: the list is rebuilt on every change of the filter, and
// Qt's per-value handling would cost it more than SQLite's reading.
bool DayRepository::readDays(const SqlStatement &statement, QVector<Day> *days, QString *error) const
{
    sqlite3 *handle = sqliteHandle(m_db);
    sqlite3_stmt *prepared = nullptr;
    const QByteArray sql = statement.text.toUtf8();
    // Also used when the connection has no SQLite handle.
    if (!handle ||
        sqlite3_prepare_v2(handle, sql.constData(), int(sql.size()), &prepared, nullptr) != SQLITE_OK ||
        !bindAll(prepared, statement.bindings)) {
        sqlite3_finalize(prepared);
        // Qt's driver runs it again, so that a failure reads as every other statement's.
        return listDaysThroughQt(statement, days, error);
    }
    // Finalizes the statement on every return path from here on.
    const std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt *)> finalizer(prepared, sqlite3_finalize);
    // Matches column names case-insensitively and gives -1 when a column is absent.
    const auto column = [prepared](const char *name) {
        for (int i = 0; i < sqlite3_column_count(prepared); ++i)
            if (qstricmp(sqlite3_column_name(prepared, i), name) == 0)
                return i;
        return -1;
    };
    const int id = column("IdNoDays");
    const int date = column("Date");
    const int tags = column("Tags");
    const int description = column("Description");
    const int sum = column("SumTrades");
    const int account = column("IdNoAccount");
    RepeatedTexts tagTexts;
    days->clear();
    int rc = SQLITE_OK;
    while ((rc = sqlite3_step(prepared)) == SQLITE_ROW) {
        Day &day = days->emplace_back();
        // Integer and float values are read directly. Any other storage type goes through
        // storedValue, so the converted value matches what Qt's driver would produce.
        day.idNoDays = sqlite3_column_type(prepared, id) == SQLITE_INTEGER
                           ? sqlite3_column_int64(prepared, id)
                           : storedValue(prepared, id).toLongLong();
        day.date = readStoredDate(prepared, date);
        day.tags = tagTexts.read(prepared, tags);
        day.description = storedText(prepared, description);
        const int sumType = sqlite3_column_type(prepared, sum);
        day.sumTrades = sumType == SQLITE_FLOAT || sumType == SQLITE_INTEGER
                            ? sqlite3_column_double(prepared, sum)
                            : storedValue(prepared, sum).toDouble();
        day.idNoAccount = sqlite3_column_type(prepared, account) == SQLITE_INTEGER
                              ? sqlite3_column_int64(prepared, account)
                              : storedValue(prepared, account).toLongLong();
    }
    // Any step result other than SQLITE_DONE is an error. The rows already read are discarded, so
    // a partial list is never returned as success.
    if (rc != SQLITE_DONE) {
        days->clear();
        if (error)
            *error = QString::fromUtf8(sqlite3_errmsg(handle));
        return false;
    }
    return true;
}

bool DayRepository::day(qint64 idNoDays, Day *day, QString *error) const
{
    QSqlQuery query(m_db);
    if (!execStatement(
            query,
            QStringLiteral("SELECT IdNoDays, Date, Tags, Description, SumTrades, IdNoAccount FROM Days"
                           " WHERE IdNoDays = :IdNoDays"),
            {{QStringLiteral(":IdNoDays"), idNoDays}}, error))
        return false;
    // When the statement succeeds but no row matches, this is reported as an error instead of
    // leaving `day` unchanged.
    if (!query.next()) {
        if (error)
            *error = QStringLiteral("The trading day no longer exists.");
        return false;
    }
    *day = dayFromRecord(query.record());
    return true;
}

bool DayRepository::findDay(const QDate &date, qint64 idNoAccount, qint64 exceptId, std::optional<Day> *found,
                            QString *error) const
{
    // Reset first, so `found` is empty both after a failure and when no day matches.
    found->reset();
    QSqlQuery query(m_db);
    // ORDER BY IdNoDays LIMIT 1 picks the lowest id among duplicates. exceptId lets the caller
    // leave out the day it is editing.
    if (!execStatement(
            query,
            QStringLiteral("SELECT IdNoDays, Date, Tags, Description, SumTrades, IdNoAccount FROM Days"
                           " WHERE Date = :Date AND IdNoAccount = :Account AND IdNoDays <> :Except"
                           " ORDER BY IdNoDays LIMIT 1"),
            {{QStringLiteral(":Date"), storedDateText(date)},
             {QStringLiteral(":Account"), idNoAccount},
             {QStringLiteral(":Except"), exceptId}},
            error))
        return false;
    if (query.next())
        *found = dayFromRecord(query.record());
    return true;
}

bool DayRepository::hasDays(bool *any, QString *error) const
{
    QSqlQuery query(m_db);
    if (!execStatement(query, QStringLiteral("SELECT EXISTS (SELECT 1 FROM Days)"), {}, error))
        return false;
    *any = query.next() && query.value(0).toBool();
    return true;
}

bool DayRepository::notes(qint64 idNoDays, QByteArray *notes, QString *error) const
{
    QSqlQuery query(m_db);
    if (!execStatement(query, QStringLiteral("SELECT Notes FROM Days WHERE IdNoDays = :IdNoDays"),
                       {{QStringLiteral(":IdNoDays"), idNoDays}}, error))
        return false;
    *notes = query.next() ? query.value(0).toByteArray() : QByteArray();
    return true;
}

bool DayRepository::setNotes(qint64 idNoDays, const QByteArray &notes, QString *error)
{
    QSqlQuery query(m_db);
    // An id with no matching row changes nothing and still counts as success.
    return execStatement(query, QStringLiteral("UPDATE Days SET Notes = :Notes WHERE IdNoDays = :IdNoDays"),
                         {{QStringLiteral(":Notes"), notes}, {QStringLiteral(":IdNoDays"), idNoDays}}, error);
}

bool DayRepository::setTags(qint64 idNoDays, const QString &tags, QString *error)
{
    QSqlQuery query(m_db);
    return execStatement(query, QStringLiteral("UPDATE Days SET Tags = :Tags WHERE IdNoDays = :IdNoDays"),
                         {{QStringLiteral(":Tags"), cutToWidth(tags, width::DayTags)},
                          {QStringLiteral(":IdNoDays"), idNoDays}},
                         error);
}

namespace {

// Shared by insert and update, so both store the same derived day, month and year numbers and
// apply the same text widths.
QVariantMap dayBindings(const Day &day)
{
    return {
        {QStringLiteral(":Date"), storedDateText(day.date)},
        {QStringLiteral(":DayNo"), day.dayNo()},
        {QStringLiteral(":MonthNo"), day.monthNo()},
        {QStringLiteral(":YearNo"), day.yearNo()},
        {QStringLiteral(":Description"), cutToWidth(day.description, width::DayDescription)},
        {QStringLiteral(":SumTrades"), day.sumTrades},
        {QStringLiteral(":IdNoAccount"), day.idNoAccount},
        {QStringLiteral(":Tags"), cutToWidth(day.tags, width::DayTags)},
    };
}

} // namespace

bool DayRepository::insert(Day *day, const QByteArray &notes, QString *error)
{
    if (!validate(*day, error))
        return false;
    QVariantMap bindings = dayBindings(*day);
    // Empty notes are stored as a typed NULL rather than an empty blob. readNotesOfDays then
    // leaves such a day out.
    bindings.insert(QStringLiteral(":Notes"),
                    notes.isEmpty() ? QVariant(QMetaType(QMetaType::QByteArray)) : notes);
    QSqlQuery query(m_db);
    if (!execStatement(
            query,
            QStringLiteral("INSERT INTO Days (Date, DayNo, MonthNo, YearNo, Description, SumTrades,"
                           " IdNoAccount, Tags, Notes) VALUES (:Date, :DayNo, :MonthNo, :YearNo,"
                           " :Description, :SumTrades, :IdNoAccount, :Tags, :Notes)"),
            bindings, error))
        return false;
    // The new row's id is written back into the caller's Day.
    day->idNoDays = query.lastInsertId().toLongLong();
    return true;
}

bool DayRepository::update(const Day &day, QString *error)
{
    if (!validate(day, error))
        return false;
    // Notes are not in these bindings, so an update leaves them as they are.
    QVariantMap bindings = dayBindings(day);
    bindings.insert(QStringLiteral(":IdNoDays"), day.idNoDays);
    QSqlQuery query(m_db);
    return execStatement(
        query,
        QStringLiteral("UPDATE Days SET Date = :Date, DayNo = :DayNo, MonthNo = :MonthNo,"
                       " YearNo = :YearNo, Description = :Description, SumTrades = :SumTrades,"
                       " IdNoAccount = :IdNoAccount, Tags = :Tags WHERE IdNoDays = :IdNoDays"),
        bindings, error);
}

bool DayRepository::updateTotalSum(qint64 idNoDays, double *sum, QString *error)
{
    QSqlQuery query(m_db);
    query.setForwardOnly(true);
    // The fixed IdNoTrade order sums the values in the same sequence every time, so the
    // floating-point total comes out identical on every run.
    if (!execStatement(
            query,
            QStringLiteral("SELECT SumTotal FROM Trades WHERE IdNoDays = :IdNoDays ORDER BY IdNoTrade"),
            {{QStringLiteral(":IdNoDays"), idNoDays}}, error))
        return false;
    double total = 0.0;
    // For trades of 10.5, NULL and -3, the stored total is 7.5.
    while (query.next())
        total += query.value(0).toDouble(); // null reads as 0
    QSqlQuery update(m_db);
    if (!execStatement(update, QStringLiteral("UPDATE Days SET SumTrades = :Sum WHERE IdNoDays = :IdNoDays"),
                       {{QStringLiteral(":Sum"), total}, {QStringLiteral(":IdNoDays"), idNoDays}}, error))
        return false;
    // `sum` may be null when the caller only needs the stored value.
    if (sum)
        *sum = total;
    return true;
}

bool DayRepository::deleteDayCascade(qint64 idNoDays, QString *error)
{
    // Child rows are deleted before the day row they refer to.
    return execAllOrNothing(m_db,
                            {QStringLiteral("DELETE FROM Trades WHERE IdNoDays = :IdNoDays"),
                             QStringLiteral("DELETE FROM DayCharts WHERE IdNoDays = :IdNoDays"),
                             QStringLiteral("DELETE FROM Days WHERE IdNoDays = :IdNoDays")},
                            {{QStringLiteral(":IdNoDays"), idNoDays}}, error);
}

} // namespace tj
