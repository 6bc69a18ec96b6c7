#pragma once

#include "core/journal_types.h"

#include <QHash>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVector>

namespace tj {

// Narrows the listed days to those matching a search over description, tags and notes. The text
// of each day's notes is read from the journal once, when first searched, and kept until the
// notes are stored again.
class DaySearchFilter
{
public:
    void setText(const QString &text);
    bool isActive() const { return !m_words.isEmpty(); }

    // The days that match, in their order; false (with the reason) when the notes could not be read.
    bool filter(const QSqlDatabase &db, QVector<Day> *days, QString *error);

    // The notes of a day changed or the day went away.
    void forgetNotes(qint64 idNoDays) { m_notesTexts.remove(idNoDays); }

private:
    QStringList m_words;
    QHash<qint64, QString> m_notesTexts; // plain text of each day's notes, empty for none
};

} // namespace tj
