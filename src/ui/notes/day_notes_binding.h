#pragma once

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QTimer>

namespace tj {

class DayListHub;
class DayNotesEditor;

// Keeps the notes editor on the hub's current day: the notes of each day that becomes current
// are read into it, and notes typed into it are stored before another day is shown, on Save and
// whenever the owner asks (before a day's row is written). Notes that could not be stored are
// never dropped: they are kept, stored again every few seconds, and shown (as unsaved) when
// their day comes back.
class DayNotesBinding : public QObject
{
    Q_OBJECT

public:
    DayNotesBinding(DayNotesEditor *editor, DayListHub *hub, QObject *parent = nullptr);

    // Stores notes typed into the editor for the day it shows, and notes kept from earlier
    // failures; false when some are still not stored (they are kept).
    bool storePendingNotes();
    bool hasUnstoredNotes() const { return !m_unstored.isEmpty(); }

    static constexpr int kRetryIntervalMs = 5000;

private:
    void showNotesOfCurrentDay();
    void storeNotes(qint64 idNoDays, const QByteArray &notes);
    bool storeKeptNotes();
    void keepUnstored(qint64 idNoDays, const QByteArray &notes, const QString &error);

    DayNotesEditor *m_editor;
    DayListHub *m_hub;
    QHash<qint64, QByteArray> m_unstored;
    QTimer m_retry;
};

} // namespace tj
