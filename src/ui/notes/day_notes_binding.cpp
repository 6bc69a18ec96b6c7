#include "ui/notes/day_notes_binding.h"

#include "ui/main/day_list_hub.h"
#include "ui/notes/day_notes_editor.h"

namespace tj {

DayNotesBinding::DayNotesBinding(DayNotesEditor *editor, DayListHub *hub, QObject *parent)
    : QObject(parent), m_editor(editor), m_hub(hub)
{
    connect(m_hub, &DayListHub::currentDayAboutToChange, this, &DayNotesBinding::storePendingNotes);
    connect(m_hub, &DayListHub::currentDayChanged, this, &DayNotesBinding::showNotesOfCurrentDay);
    connect(m_editor, &DayNotesEditor::saveRequested, this, &DayNotesBinding::storeNotes);
}

bool DayNotesBinding::storePendingNotes()
{
    const std::optional<qint64> day = m_editor->day();
    if (!m_editor->isModified() || !day || *day <= 0 || !m_hub->isJournalOpen())
        return true;
    if (!m_hub->storeNotes(*day, m_editor->notesRtf()))
        return false;
    m_editor->markSaved();
    return true;
}

void DayNotesBinding::storeNotes(qint64 idNoDays, const QByteArray &notes)
{
    if (m_hub->storeNotes(idNoDays, notes))
        m_editor->markSaved();
}

void DayNotesBinding::showNotesOfCurrentDay()
{
    const std::optional<Day> day = m_hub->currentDay();
    if (day && day->idNoDays > 0 && m_hub->isJournalOpen()) {
        QByteArray notes;
        m_hub->readNotes(day->idNoDays, &notes);
        m_editor->setDay(day->idNoDays, notes);
    } else {
        m_editor->setDay(std::nullopt, {});
    }
}

} // namespace tj
