/*
 * Undoes one import. plan() reads the import's history entry and sorts the trades it filed into
 * unchanged and edited by comparing each trade's current row digest with the one filed. It also
 * collects the days the import created, with how they stand now. ImportUndoPlan turns that result
 * into counts and the text of the user's question. apply() backs up the journal and reruns plan()
 * inside a transaction, refusing if the trades no longer match those asked about. It then deletes
 * trades and their side rows, lowers day totals, removes or hands over created days, clears the
 * import's history links and marks the entry undone.
 */
#include "store/import_undo.h"

#include "store/journal_database.h"
#include "store/sql_util.h"

#include <QHash>
#include <QLocale>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <sqlite3.h>

#include <cmath>

namespace tj {

namespace {

QString sqliteError(sqlite3 *handle)
{
    return QString::fromUtf8(sqlite3_errmsg(handle));
}

// Finds a result column by name, ignoring case, or -1 when there is none; needed because t.* makes
// column positions depend on the journal's own Trades schema.
int columnNamed(sqlite3_stmt *statement, const char *name)
{
    for (int column = 0; column < sqlite3_column_count(statement); ++column) {
        if (qstricmp(sqlite3_column_name(statement, column), name) == 0)
            return column;
    }
    return -1;
}

// plural(1, "day", "days") gives "1 day"; 0 and 2 take the plural, "0 days", "2 days".
QString plural(int count, const QString &one, const QString &many)
{
    return QStringLiteral("%1 %2").arg(count).arg(count == 1 ? one : many);
}

// Runs one statement with integer parameters; false with SQLite's text.
bool runWithIds(QSqlDatabase db, const QString &sql, const QVariantList &values, QString *error)
{
    QSqlQuery query(db);
    if (!query.prepare(sql)) {
        *error = query.lastError().text();
        return false;
    }
    // Values are bound by position, so the list must follow the order of the statement's ? marks.
    for (int i = 0; i < values.size(); ++i)
        query.bindValue(i, values.at(i));
    return execQuery(query, error);
}

} // namespace

QString EditedImportTrade::text() const
{
    // The C locale keeps month names and the decimal point the same whatever the user's locale;
    // the result always shows two decimals.
    return QStringLiteral("%1 %2 %3 %4, result %5")
        .arg(QLocale::c().toString(date, QStringLiteral("d MMM yyyy")), market,
             isLong ? QStringLiteral("long") : QStringLiteral("short"))
        .arg(contracts)
        .arg(QLocale::c().toString(sumTotal, 'f', 2));
}

// A created day goes only when it has no changes of its own, no trades from elsewhere, and no
// edited trades of this import that stay; a day holding 2 edited trades counts when removeEdited
// is true but not when false.
int ImportUndoPlan::daysRemoved(bool removeEdited) const
{
    int removed = 0;
    for (const ImportCreatedDay &day : createdDays) {
        if (!day.changed && day.otherTrades == 0 && (removeEdited || day.editedTrades == 0))
            ++removed;
    }
    return removed;
}

QString ImportUndoPlan::question(bool removeEdited) const
{
    const int trades = tradesRemoved(removeEdited);
    const int daysGone = daysRemoved(removeEdited);
    // Days kept for any reason are counted here, including those that only hold kept edited
    // trades.
    const int daysKept = int(createdDays.size()) - daysGone;
    QString text =
        QStringLiteral("Undo import %1 (%2, %3)?\nIt removes %4 and %5 it created.")
            .arg(entry.importId)
            .arg(entry.fileName(), QLocale::c().toString(entry.startedAt, QStringLiteral("d MMM yyyy HH:mm")),
                 plural(trades, QStringLiteral("trade"), QStringLiteral("trades")),
                 plural(daysGone, QStringLiteral("day"), QStringLiteral("days")));
    if (daysKept > 0)
        text += QStringLiteral("\n%1 it created %2 kept: %3 notes, tags, charts or other trades now.")
                    .arg(plural(daysKept, QStringLiteral("day"), QStringLiteral("days")),
                         daysKept == 1 ? QStringLiteral("is") : QStringLiteral("are"),
                         daysKept == 1 ? QStringLiteral("it has") : QStringLiteral("they have"));
    // The edited trades are mentioned only when they are kept; when removed they are already in
    // the trade count.
    if (!removeEdited && !editedTrades.isEmpty())
        text += QStringLiteral("\n%1 edited since %2 kept.")
                    .arg(plural(int(editedTrades.size()), QStringLiteral("trade"), QStringLiteral("trades")),
                         editedTrades.size() == 1 ? QStringLiteral("is") : QStringLiteral("are"));
    text += QStringLiteral("\nA backup of the journal is made first.");
    return text;
}

QString ImportUndoPlan::editedList() const
{
    QStringList lines;
    lines.append(QStringLiteral("%1 of import %2 %3 edited since it ran:")
                     .arg(plural(int(editedTrades.size()), QStringLiteral("trade"), QStringLiteral("trades")))
                     .arg(entry.importId)
                     .arg(editedTrades.size() == 1 ? QStringLiteral("was") : QStringLiteral("were")));
    for (const EditedImportTrade &trade : editedTrades)
        lines.append(QStringLiteral("  ") + trade.text());
    return lines.join(u'\n');
}

bool ImportUndo::plan(qint64 importId, ImportUndoPlan *plan, QString *error) const
{
    *plan = ImportUndoPlan();
    QSqlDatabase db = m_database.connection();
    if (!ImportHistory(db).find(importId, &plan->entry, error))
        return false;
    // An import already undone is refused, naming when it was undone.
    if (plan->entry.undone()) {
        *error = QStringLiteral("Import %1 was undone on %2.")
                     .arg(importId)
                     .arg(QLocale::c().toString(plan->entry.undoneAt, QStringLiteral("d MMM yyyy HH:mm")));
        return false;
    }
    sqlite3 *handle = sqliteHandle(db);
    sqlite3_stmt *statement = nullptr;
    // Trades deleted since the import drop out through the inner JOIN; the LEFT JOIN keeps a trade
    // whose day is gone, with a null date. Column 0 is the filed digest, column 1 the date,
    // columns from 2 on are the trade row.
    if (sqlite3_prepare_v2(
            handle,
            "SELECT h.RowDigest, d.Date, t.* FROM ImportHistoryTrades h"
            " JOIN Trades t ON t.IdNoTrade = h.IdNoTrade LEFT JOIN Days d ON d.IdNoDays = t.IdNoDays"
            " WHERE h.ImportId = ?1 ORDER BY h.IdNoTrade",
            -1, &statement, nullptr) != SQLITE_OK) {
        *error = sqliteError(handle);
        return false;
    }
    sqlite3_bind_int64(statement, 1, importId);
    const int id = columnNamed(statement, "IdNoTrade");
    const int day = columnNamed(statement, "IdNoDays");
    const int market = columnNamed(statement, "Market");
    const int longOrShort = columnNamed(statement, "LongOrShort");
    const int scalp = columnNamed(statement, "ContScalp");
    const int runner = columnNamed(statement, "ContRunner");
    const int total = columnNamed(statement, "SumTotal");
    int rc = SQLITE_ROW;
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
        const QByteArray filed(static_cast<const char *>(sqlite3_column_blob(statement, 0)),
                               sqlite3_column_bytes(statement, 0));
        const qint64 idNoTrade = sqlite3_column_int64(statement, id);
        // The digest of the columns from 2 onward is compared with the one filed; when they are
        // equal the trade is unchanged, and only edited trades have their display fields read.
        if (tradeRowDigest(statement, 2) == filed) {
            plan->unchangedTrades.append(idNoTrade);
            continue;
        }
        EditedImportTrade edited;
        edited.idNoTrade = idNoTrade;
        edited.idNoDays = sqlite3_column_int64(statement, day);
        edited.date = readStoredDate(
            QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, 1))));
        edited.market =
            QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, market)));
        edited.isLong = readStoredBool(
            QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, longOrShort))),
            true);
        // Contracts are scalp plus runner: 1 scalp and 1 runner give 2.
        edited.contracts = sqlite3_column_int(statement, scalp) + sqlite3_column_int(statement, runner);
        edited.sumTotal = sqlite3_column_double(statement, total);
        plan->editedTrades.append(edited);
    }
    // The statement is finalized before rc is checked; rc from the last step tells an end of rows
    // (SQLITE_DONE) from an error.
    sqlite3_finalize(statement);
    if (rc != SQLITE_DONE) {
        *error = sqliteError(handle);
        return false;
    }
    // Days are read after the trades because each day's edited count comes from editedTrades.
    if (!readCreatedDays(plan, error))
        return false;
    // An import with no trades and no created days left has nothing to undo.
    if (plan->unchangedTrades.isEmpty() && plan->editedTrades.isEmpty() && plan->createdDays.isEmpty()) {
        *error = QStringLiteral("Import %1 left nothing in the journal to undo.").arg(importId);
        return false;
    }
    return true;
}

bool ImportUndo::readCreatedDays(ImportUndoPlan *plan, QString *error) const
{
    // Column 2 counts the day's trades not linked to this import, typed by hand or filed by
    // others. Column 3 is the other import's id only when every such trade is linked and all to
    // one import. With no such trades, MIN and MAX are null, so it is 0.
    QSqlQuery days(m_database.connection());
    days.setForwardOnly(true);
    // A day counts as changed when the trader gave it notes, tags, charts or another description.
    if (!execStatement(
            days,
            QStringLiteral(
                "SELECT d.IdNoDays,"
                " (COALESCE(length(d.Notes), 0) > 0 OR COALESCE(d.Tags, '') <> ''"
                "  OR COALESCE(d.Description, '') <> COALESCE(h.Description, '')"
                "  OR EXISTS (SELECT 1 FROM DayCharts c WHERE c.IdNoDays = d.IdNoDays)),"
                " (SELECT COUNT(*) FROM Trades t LEFT JOIN ImportHistoryTrades o ON o.IdNoTrade = t.IdNoTrade"
                "  WHERE t.IdNoDays = d.IdNoDays AND (o.ImportId IS NULL OR o.ImportId <> :Id)),"
                " (SELECT CASE WHEN COUNT(*) = COUNT(o.ImportId) AND MIN(o.ImportId) = MAX(o.ImportId)"
                "  THEN MIN(o.ImportId) ELSE 0 END FROM Trades t LEFT JOIN ImportHistoryTrades o"
                "  ON o.IdNoTrade = t.IdNoTrade WHERE t.IdNoDays = d.IdNoDays"
                "  AND (o.ImportId IS NULL OR o.ImportId <> :Id))"
                " FROM ImportHistoryDays h JOIN Days d ON d.IdNoDays = h.IdNoDays WHERE h.ImportId = :Id"
                " ORDER BY d.IdNoDays"),
            {{QStringLiteral(":Id"), plan->entry.importId}}, error))
        return false;
    // Two edited trades on day 7 give editedPerDay[7] = 2; days without edited trades read 0 from
    // value().
    QHash<qint64, int> editedPerDay;
    for (const EditedImportTrade &trade : std::as_const(plan->editedTrades))
        ++editedPerDay[trade.idNoDays];
    while (days.next()) {
        ImportCreatedDay day;
        day.idNoDays = days.value(0).toLongLong();
        day.changed = days.value(1).toInt() != 0;
        day.otherTrades = days.value(2).toInt();
        day.otherImportId = days.value(3).toLongLong();
        day.editedTrades = editedPerDay.value(day.idNoDays);
        plan->createdDays.append(day);
    }
    return true;
}

bool ImportUndo::apply(const ImportUndoPlan &asked, bool removeEdited, QString *error)
{
    // The backup comes before the transaction, so a failed backup stops the undo before anything
    // is touched.
    if (!m_database.backupJournal(QStringLiteral("undo-import"), error))
        return false;
    QSqlDatabase db = m_database.connection();
    if (!db.transaction()) {
        *error = db.lastError().text();
        return false;
    }
    // Every later failure goes through this: it rolls back and wraps the reason in the message the
    // user reads.
    const auto fail = [&db](QString *text, const QString &reason) {
        db.rollback();
        *text = QStringLiteral("The import could not be undone: %1. The journal is as it was.").arg(reason);
        return false;
    };
    // Read again inside the transaction: what was asked about must still be what is undone.
    ImportUndoPlan current;
    QString reason;
    if (!plan(asked.entry.importId, &current, &reason))
        return fail(error, reason);
    const auto editedIds = [](const ImportUndoPlan &p) {
        QSet<qint64> ids;
        for (const EditedImportTrade &trade : p.editedTrades)
            ids.insert(trade.idNoTrade);
        return ids;
    };
    // Edited trades are compared as sets of ids; unchanged trades as ordered lists, which match
    // because both plans sort by IdNoTrade.
    if (editedIds(current) != editedIds(asked) || current.unchangedTrades != asked.unchangedTrades)
        return fail(error, QStringLiteral("its trades changed meanwhile; undo it again"));

    // Unchanged trades always go; edited ones only when removeEdited is set.
    QList<qint64> removed = current.unchangedTrades;
    for (const EditedImportTrade &trade : std::as_const(current.editedTrades)) {
        if (removeEdited)
            removed.append(trade.idNoTrade);
    }
    // The days' totals lose what the removed trades added.
    QHash<qint64, double> takenOff;
    // touchedDays keeps each day once, in the order first met, so that the totals are updated in a
    // stable order.
    QList<qint64> touchedDays;
    QSqlQuery read(db);
    if (!read.prepare(
            QStringLiteral("SELECT IdNoDays, COALESCE(SumTotal, 0) FROM Trades WHERE IdNoTrade = ?")))
        return fail(error, read.lastError().text());
    // Each trade's day and result are read before it is deleted; a null SumTotal counts as 0.
    // Trades of 45.94 and -20 on day 7 give takenOff[7] = 25.94.
    for (const qint64 idNoTrade : std::as_const(removed)) {
        read.bindValue(0, idNoTrade);
        if (!execQuery(read, &reason))
            return fail(error, reason);
        if (!read.next())
            continue;
        const qint64 idNoDays = read.value(0).toLongLong();
        if (!takenOff.contains(idNoDays))
            touchedDays.append(idNoDays);
        takenOff[idNoDays] += read.value(1).toDouble();
        // Releases the result so that the query can run again with the next id.
        read.finish();
    }
    const QStringList tradeStatements{
        QStringLiteral("DELETE FROM Trades WHERE IdNoTrade = ?"),
        QStringLiteral("DELETE FROM TradeTimes WHERE IdNoTrade = ?"),
        QStringLiteral("DELETE FROM TradeFills WHERE IdNoTrade = ?"),
        QStringLiteral("DELETE FROM ImportedTrades WHERE IdNoTrade = ?"),
    };
    // Each statement is prepared once and then run for every removed id, so a trade goes together
    // with its times, fills and source rows.
    for (const QString &sql : tradeStatements) {
        QSqlQuery statement(db);
        if (!statement.prepare(sql))
            return fail(error, statement.lastError().text());
        for (const qint64 idNoTrade : std::as_const(removed)) {
            statement.bindValue(0, idNoTrade);
            if (!execQuery(statement, &reason))
                return fail(error, reason);
        }
    }
    QSqlQuery total(db);
    if (!total.prepare(
            QStringLiteral("UPDATE Days SET SumTrades = round((COALESCE(SumTrades, 0) - ?) * 1e8) / 1e8"
                           " WHERE IdNoDays = ?")))
        return fail(error, total.lastError().text());
    for (const qint64 idNoDays : std::as_const(touchedDays)) {
        total.bindValue(0, takenOff.value(idNoDays));
        total.bindValue(1, idNoDays);
        if (!execQuery(total, &reason))
            return fail(error, reason);
    }
    for (const ImportCreatedDay &day : std::as_const(current.createdDays)) {
        // Emptied means no trade of this import stays on the day.
        const bool emptied = removeEdited || day.editedTrades == 0;
        // A day with changes, or with trades from several sources, is neither removed nor handed
        // over; it only loses this import's link below.
        if (!day.changed && day.otherTrades == 0 && emptied) {
            if (!runWithIds(db, QStringLiteral("DELETE FROM Days WHERE IdNoDays = ?"), {day.idNoDays},
                            &reason))
                return fail(error, reason);
        } else if (!day.changed && emptied && day.otherImportId > 0) {
            // Kept only for another import's trades: that import now owns the day, so undoing it
            // too leaves the journal as it was before both.
            if (!runWithIds(db,
                            QStringLiteral("INSERT OR REPLACE INTO ImportHistoryDays (IdNoDays, ImportId,"
                                           " Description) SELECT IdNoDays, ?, Description FROM"
                                           " ImportHistoryDays WHERE IdNoDays = ?"),
                            {day.otherImportId, day.idNoDays}, &reason))
                return fail(error, reason);
        }
    }
    const qint64 importId = current.entry.importId;
    // The three steps run in order and stop at the first failure, leaving its reason. The links go
    // even for kept edited trades, and UndoneAt makes plan() refuse this import from now on.
    const bool settled =
        runWithIds(db, QStringLiteral("DELETE FROM ImportHistoryTrades WHERE ImportId = ?"), {importId},
                   &reason) &&
        runWithIds(db, QStringLiteral("DELETE FROM ImportHistoryDays WHERE ImportId = ?"), {importId},
                   &reason) &&
        runWithIds(db, QStringLiteral("UPDATE ImportHistory SET UndoneAt = ? WHERE ImportId = ?"),
                   {QDateTime::currentDateTime().toString(Qt::ISODate), importId}, &reason);
    if (!settled)
        return fail(error, reason);
    // A failed commit also goes through fail(), which rolls back what the transaction did.
    if (!db.commit())
        return fail(error, db.lastError().text());
    return true;
}

} // namespace tj
