#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QSqlDatabase>
#include <QString>

namespace tj {

// The stored notes of the given days, read in one statement (days without notes are left out).
bool readNotesOfDays(const QSqlDatabase &db, const QList<qint64> &idNoDays, QHash<qint64, QByteArray> *notes,
                     QString *error);

} // namespace tj
