#pragma once

#include <QObject>

namespace tj {

class DayListHub;
class DayNotesEditor;

// Keeps the notes editor on the hub's current day: the notes of each day that becomes current
// are read into it, and notes typed into it are stored before another day is shown, on Save and
// whenever the owner asks (before a day's row is written).
class DayNotesBinding : public QObject
{
    Q_OBJECT

public:
    DayNotesBinding(DayNotesEditor *editor, DayListHub *hub, QObject *parent = nullptr);

    // Stores notes typed into the editor for the day it shows; false when that failed (the
    // typed notes stay in the editor).
    bool storePendingNotes();

private:
    void showNotesOfCurrentDay();
    void storeNotes(qint64 idNoDays, const QByteArray &notes);

    DayNotesEditor *m_editor;
    DayListHub *m_hub;
};

} // namespace tj
