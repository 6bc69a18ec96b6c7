#pragma once

#include "core/day_list_query.h"
#include "core/journal_types.h"
#include "ui/main/day_list_model.h"
#include "ui/main/day_search_filter.h"

#include <QObject>

#include <optional>

namespace tj {

class JournalDatabase;

// The day list's state without a widget: the journal, the filter that selects the listed days,
// the model holding them and the current day. Panels and tests drive it; the main window's
// panels follow its signals. Every change of the filter rebuilds the list once; every write of a
// day goes through here, so the list and the journal never disagree.
//
// Failures are reported through failed() (the caller decides how to show them) and the methods
// return false then.
class DayListHub : public QObject
{
    Q_OBJECT

public:
    // The hub does not own the journal; it may be null when no journal could be opened.
    explicit DayListHub(JournalDatabase *journal, QObject *parent = nullptr);

    JournalDatabase *journal() const { return m_journal; }
    bool isJournalOpen() const;
    const DayListFilter &filter() const { return m_filter; }
    DayListModel *model() const { return m_model; }

    // --- The filter. Each change rebuilds the list (reload). ---
    // Today's month, the range Month, no tag filter, newest day first, every account.
    void resetFilter();
    void stepMonth(int delta);
    void stepYear(int delta);
    void goToToday();
    // The month of that year, in the range Month.
    void showMonth(int month, int year);
    void setRange(DisplayRange range);
    void setSelectedAccounts(const QStringList &accounts);
    void setTagFilterOn(bool on);
    void setTagFilter(bool on, const QString &text);
    // Lists only the days whose description, tags or notes hold every word of the text.
    void setSearchText(const QString &text);
    bool isSearching() const { return m_search.isActive(); }
    // Sorting is the model's: the list is not read again and the current day stays current.
    void setOrder(DayListModel::Order order);
    void sortBy(DayListModel::Column column, Qt::SortOrder order);

    // Reads the listed days again; the first row in the list's order becomes current.
    bool reload();

    // --- The current day. ---
    std::optional<Day> currentDay() const;
    int currentRow() const { return m_currentRow; }
    // Makes a listed day current; a day that is not listed changes nothing.
    void selectDay(qint64 idNoDays);
    void selectRow(int row);

    // --- Writes. ---
    // Stores a day from the day window (a new one with its first notes) and makes it current.
    // A new day stays listed until the list is next rebuilt, as the trader just made it.
    bool storeDay(Day *day, bool isNew, const QByteArray &notes);
    // Deletes a day with its trades and charts; the following day becomes current, or the
    // preceding one when the last went.
    bool deleteDay(qint64 idNoDays);
    bool setCurrentDayTags(const QString &tags);
    bool readNotes(qint64 idNoDays, QByteArray *notes);
    // Reports a failure through failed(), or into *error when one is given.
    bool storeNotes(qint64 idNoDays, const QByteArray &notes, QString *error = nullptr);
    // Recomputes and stores the current day's total from its trades.
    bool recomputeCurrentDayTotal();

signals:
    // Before another day becomes current (or the current one is shown afresh): typed, unsaved
    // text of the day still shown is stored now.
    void currentDayAboutToChange();
    // Another day became current, or the current day must be shown afresh (the list was rebuilt).
    void currentDayChanged();
    // The current day's stored values changed (tags, description, total).
    void currentDayEdited();
    // The filter changed (before the list is rebuilt for it).
    void filterChanged();
    // The listed days or their totals changed: what summarises the list follows.
    void listChanged();
    void failed(const QString &message);

private:
    // Makes a row current; with force the day is shown afresh even when it stays the same.
    void setCurrentRow(int row, bool force);
    void reloadForFilter();
    bool fail(const QString &message);

    JournalDatabase *m_journal;
    DayListFilter m_filter;
    DaySearchFilter m_search;
    DayListModel *m_model;
    int m_currentRow = -1;
    qint64 m_shownDayId = 0;
    bool m_changingList = false; // the model is being changed by the hub itself
};

} // namespace tj
