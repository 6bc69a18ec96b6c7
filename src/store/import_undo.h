#pragma once

#include "store/import_history.h"

#include <QDate>
#include <QList>
#include <QString>

namespace tj {

class JournalDatabase;

// A trade an import filed that has been changed since (its row no longer matches the one filed).
struct EditedImportTrade
{
    qint64 idNoTrade = 0;
    qint64 idNoDays = 0;
    QDate date;
    QString market;
    bool isLong = true;
    int contracts = 0;
    double sumTotal = 0.0;

    // "14 Dec 2026 MNQ long 2, result 45.94"
    QString text() const;
};

// A day an import created, as it stands now.
struct ImportCreatedDay
{
    qint64 idNoDays = 0;
    bool changed = false;     // it has notes, tags, charts or another description now
    int otherTrades = 0;      // trades of other imports or typed by hand
    int editedTrades = 0;     // trades of this import edited since
    qint64 otherImportId = 0; // when every other trade came from one import: that import
};

// What undoing one import would do.
struct ImportUndoPlan
{
    ImportHistoryEntry entry;
    QList<qint64> unchangedTrades; // trades of the import as it filed them
    QList<EditedImportTrade> editedTrades;
    QList<ImportCreatedDay> createdDays; // the days it created that still exist

    // The days the undo removes: created by the import, unchanged, and left without trades.
    int daysRemoved(bool removeEdited) const;
    int tradesRemoved(bool removeEdited) const
    {
        return int(unchangedTrades.size()) + (removeEdited ? int(editedTrades.size()) : 0);
    }
    // "Undo import 12 (Performance.csv, 17 Dec 2026 09:14)? It removes 25 trades and the 3 days it
    // created; …"
    QString question(bool removeEdited) const;
    // "3 trades of this import were edited since it ran:\n…"
    QString editedList() const;
};

// Takes back one import exactly: the trades it filed, the days it created (a day that has since
// gained notes, tags, charts or other trades is kept, emptied of the import's trades), every touched
// day's total restored, and the history entry marked undone, in one transaction after a backup.
class ImportUndo
{
public:
    explicit ImportUndo(JournalDatabase &database) : m_database(database) {}

    // Reads what undoing the import would do. False with the reason when it cannot be undone (no
    // such import, undone already, nothing of it left in the journal).
    bool plan(qint64 importId, ImportUndoPlan *plan, QString *error) const;
    // Undoes it; trades edited since are removed only when `removeEdited` is set.
    bool apply(const ImportUndoPlan &plan, bool removeEdited, QString *error);

private:
    bool readCreatedDays(ImportUndoPlan *plan, QString *error) const;

    JournalDatabase &m_database;
};

} // namespace tj
