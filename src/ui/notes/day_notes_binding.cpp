/*
 * Connects the notes editor to the hub's day changes and to the editor's save requests, and sends
 * every store through the hub. Stores that fail are kept in m_unstored, keyed by day id. Before
 * the current day changes, the pending edit is stored. After it changes, the new day's notes are
 * shown, and notes kept from a failed store win over the journal's copy. A repeating timer retries
 * the kept notes every kRetryIntervalMs until none are left.
 */
#include "ui/notes/day_notes_binding.h"

#include "ui/main/day_list_hub.h"
#include "ui/notes/day_notes_editor.h"
#include "ui/widgets/prompter.h"

namespace tj {

DayNotesBinding::DayNotesBinding(DayNotesEditor *editor, DayListHub *hub, QObject *parent)
    : QObject(parent), m_editor(editor), m_hub(hub)
{
    m_retry.setInterval(kRetryIntervalMs);
    connect(&m_retry, &QTimer::timeout, this, &DayNotesBinding::storeKeptNotes);
    // This must run before the hub switches days, while the editor still shows the old day and its
    // id.
    connect(m_hub, &DayListHub::currentDayAboutToChange, this, &DayNotesBinding::storePendingNotes);
    connect(m_hub, &DayListHub::currentDayChanged, this, &DayNotesBinding::showNotesOfCurrentDay);
    connect(m_editor, &DayNotesEditor::saveRequested, this, &DayNotesBinding::storeNotes);
}

bool DayNotesBinding::storePendingNotes()
{
    const std::optional<qint64> day = m_editor->day();
    // Only real days (id above zero) are stored, and only when the editor was edited and a journal
    // is open; otherwise only the kept notes are retried.
    if (m_editor->isModified() && day && *day > 0 && m_hub->isJournalOpen()) {
        const QByteArray notes = m_editor->notesRtf();
        QString error;
        if (m_hub->storeNotes(*day, notes, &error)) {
            m_unstored.remove(*day);
            m_editor->markSaved();
        } else {
            keepUnstored(*day, notes, error);
        }
    }
    // A note that just failed is kept by now, so it is tried once more at once. The result covers
    // all kept notes, so false can come back even when the editor's own notes were stored.
    return storeKeptNotes();
}

void DayNotesBinding::storeNotes(qint64 idNoDays, const QByteArray &notes)
{
    QString error;
    if (m_hub->storeNotes(idNoDays, notes, &error)) {
        m_unstored.remove(idNoDays);
        m_editor->markSaved();
    } else {
        keepUnstored(idNoDays, notes, error);
    }
}

// Tries the kept notes once more; they stay kept until they are stored.
bool DayNotesBinding::storeKeptNotes()
{
    QString error;
    for (auto it = m_unstored.begin(); it != m_unstored.end();) {
        // A closed journal leaves every entry kept. Each failure overwrites error, and nothing is
        // shown from here.
        if (m_hub->isJournalOpen() && m_hub->storeNotes(it.key(), it.value(), &error))
            it = m_unstored.erase(it);
        else
            ++it;
    }
    if (m_unstored.isEmpty())
        m_retry.stop();
    return m_unstored.isEmpty();
}

void DayNotesBinding::keepUnstored(qint64 idNoDays, const QByteArray &notes, const QString &error)
{
    // insert replaces older kept notes of the same day, so only the latest text is retried.
    m_unstored.insert(idNoDays, notes);
    m_retry.start();
    Prompter::instance().warning(m_editor, QStringLiteral("The notes could not be stored: %1\n"
                                                          "They are kept and stored again in a few seconds.")
                                               .arg(error));
}

void DayNotesBinding::showNotesOfCurrentDay()
{
    const std::optional<Day> day = m_hub->currentDay();
    if (day && day->idNoDays > 0 && m_hub->isJournalOpen()) {
        // Kept notes win because the journal still holds the older text. They are marked unsaved
        // so that the next day change stores them again.
        const auto kept = m_unstored.constFind(day->idNoDays);
        if (kept != m_unstored.cend()) {
            m_editor->setDay(day->idNoDays, *kept);
            m_editor->markUnsaved();
            return;
        }
        QByteArray notes;
        m_hub->readNotes(day->idNoDays, &notes);
        m_editor->setDay(day->idNoDays, notes);
    } else {
        // With no day or no open journal, the editor is cleared and, through setDay, made
        // read-only.
        m_editor->setDay(std::nullopt, {});
    }
}

} // namespace tj
