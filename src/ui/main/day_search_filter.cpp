/*
 * Narrows a vector of days in place to those whose description, tags or notes match the search
 * words. Notes are read in one call for the days not yet cached and turned from rich text into
 * plain text once. They are kept in m_notesTexts until forgetNotes drops a day.
 */
#include "ui/main/day_search_filter.h"

#include "core/day_search.h"
#include "rtf/rtf_codec.h"
#include "store/day_notes_reading.h"

#include <QTextDocument>

#include <algorithm>

namespace tj {

void DaySearchFilter::setText(const QString &text)
{
    m_words = daySearchWords(text);
}

bool DaySearchFilter::filter(const QSqlDatabase &db, QVector<Day> *days, QString *error)
{
    // With no search words every day stays and nothing is read.
    if (!isActive())
        return true;
    QList<qint64> unread;
    for (const Day &day : std::as_const(*days))
        if (!m_notesTexts.contains(day.idNoDays))
            unread.append(day.idNoDays);
    if (!unread.isEmpty()) {
        QHash<qint64, QByteArray> notes;
        if (!readNotesOfDays(db, unread, &notes, error))
            return false;
        QTextDocument document;
        for (const qint64 id : std::as_const(unread)) {
            const QByteArray bytes = notes.value(id);
            // A day without stored notes is cached as empty text, so it is not asked for again.
            if (bytes.isEmpty()) {
                m_notesTexts.insert(id, QString());
                continue;
            }
            loadRichText(&document, bytes);
            m_notesTexts.insert(id, document.toPlainText());
        }
    }
    // remove_if keeps the matching days in their existing order, and erase trims off the rest.
    days->erase(std::remove_if(days->begin(), days->end(),
                               [this](const Day &day) {
                                   return !dayMatchesSearch(m_words, day.description, day.tags,
                                                            m_notesTexts.value(day.idNoDays));
                               }),
                days->end());
    return true;
}

} // namespace tj
