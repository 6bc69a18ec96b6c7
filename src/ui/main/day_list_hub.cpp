/*
 * Keeps the day list's filter, search, model and current row in step, and is the way writes of a
 * day reach the journal. Each filter setter changes m_filter, emits filterChanged and reloads: the
 * repository lists the days for the filter, the search drops those not matching, and the model
 * takes the rest with its first row made current. Model changes made by the hub run with
 * m_changingList set, so selectRow ignores the rows a view reports meanwhile. setCurrentRow tells
 * a new current day, bracketed by currentDayAboutToChange and currentDayChanged, from the same day
 * merely moved to another row.
 */
#include "ui/main/day_list_hub.h"

#include "core/clock.h"
#include "store/day_repository.h"
#include "store/journal_database.h"

#include <QScopedValueRollback>

#include <algorithm>

namespace tj {

DayListHub::DayListHub(JournalDatabase *journal, QObject *parent)
    : QObject(parent), m_journal(journal), m_model(new DayListModel(this))
{
}

bool DayListHub::isJournalOpen() const
{
    return m_journal && m_journal->isOpen();
}

// Always false, so callers can write "return fail(error);" or end a chain with "ok ||
// fail(error)".
bool DayListHub::fail(const QString &message)
{
    emit failed(message);
    return false;
}

// --- The filter -------------------------------------------------------------------------------

void DayListHub::resetFilter()
{
    const QDate today = Clock::today();
    m_filter.month = today.month();
    m_filter.year = today.year();
    m_filter.range = DisplayRange::Month;
    m_filter.selectedAccounts = {QStringLiteral("0")};
    m_filter.tagFilterOn = false;
    m_filter.tagFilterText.clear();
    {
        // The rollback clears m_changingList again when the block ends, so a view's row reports
        // during the re-sort are ignored.
        const QScopedValueRollback changing(m_changingList, true);
        m_model->setOrder(DayListModel::Order::DateDesc);
    }
    // Only announces the change; the days are not read again here.
    emit filterChanged();
}

void DayListHub::reloadForFilter()
{
    emit filterChanged();
    reload();
}

void DayListHub::stepMonth(int delta)
{
    // Example: month 11 stepped by 3 gives 14, one pass leaves month 2 of the next year; month 1
    // stepped by -14 gives -13, two passes give month 11 two years earlier.
    m_filter.month += delta;
    for (; m_filter.month > 12; m_filter.month -= 12)
        ++m_filter.year;
    // Before January of the year 1 comes December of the year 1, as the year never goes below 1.
    for (; m_filter.month < 1; m_filter.month += 12)
        m_filter.year = std::max(1, m_filter.year - 1);
    reloadForFilter();
}

void DayListHub::stepYear(int delta)
{
    // Clamped to 1, as in stepMonth.
    m_filter.year = std::max(1, m_filter.year + delta);
    reloadForFilter();
}

void DayListHub::goToToday()
{
    const QDate today = Clock::today();
    m_filter.month = today.month();
    m_filter.year = today.year();
    reloadForFilter();
}

void DayListHub::showMonth(int month, int year)
{
    m_filter.range = DisplayRange::Month;
    m_filter.month = month;
    m_filter.year = year;
    reloadForFilter();
}

void DayListHub::setRange(DisplayRange range)
{
    m_filter.range = range;
    reloadForFilter();
}

void DayListHub::setSelectedAccounts(const QStringList &accounts)
{
    m_filter.selectedAccounts = accounts;
    reloadForFilter();
}

void DayListHub::setTagFilterOn(bool on)
{
    m_filter.tagFilterOn = on;
    reloadForFilter();
}

void DayListHub::setTagFilter(bool on, const QString &text)
{
    m_filter.tagFilterOn = on;
    m_filter.tagFilterText = text;
    reloadForFilter();
}

void DayListHub::setSearchText(const QString &text)
{
    m_search.setText(text);
    reloadForFilter();
}

void DayListHub::setOrder(DayListModel::Order order)
{
    // Any order other than DateAsc sorts newest first.
    sortBy(DayListModel::DateColumn,
           order == DayListModel::Order::DateAsc ? Qt::AscendingOrder : Qt::DescendingOrder);
}

void DayListHub::sortBy(DayListModel::Column column, Qt::SortOrder order)
{
    // Taken by value before sorting, since afterwards the same row holds another day.
    const std::optional<Day> day = currentDay();
    {
        const QScopedValueRollback changing(m_changingList, true);
        m_model->sortBy(column, order);
    }
    emit filterChanged();
    // Forced, so the same day is shown afresh at its new row; with no current day before, none
    // becomes current.
    setCurrentRow(day ? m_model->rowOfDay(day->idNoDays) : -1, true);
}

bool DayListHub::reload()
{
    // Without an open journal the model keeps the days it has; listChanged still lets the
    // summaries follow.
    if (!isJournalOpen()) {
        emit listChanged();
        return false;
    }
    QVector<Day> days;
    QString error;
    // The search runs only when the listing succeeded; either one fills error when it fails.
    const bool read = DayRepository(m_journal->connection()).listDays(m_filter, &days, &error) &&
                      m_search.filter(m_journal->connection(), &days, &error);
    {
        const QScopedValueRollback changing(m_changingList, true);
        // A failed read empties the list rather than keeping days from the previous filter.
        m_model->setDays(read ? std::move(days) : QVector<Day>());
    }
    // A rebuilt list always shows its first day afresh.
    setCurrentRow(m_model->rowCount() > 0 ? 0 : -1, true);
    emit listChanged();
    // listChanged goes out before failed, so the summaries already match the emptied list when the
    // message is shown.
    return read || fail(error);
}

// --- The current day --------------------------------------------------------------------------

std::optional<Day> DayListHub::currentDay() const
{
    // The model can change under a stored row, so the row is checked against the model's size each
    // time.
    if (m_currentRow < 0 || m_currentRow >= m_model->rowCount())
        return std::nullopt;
    return m_model->dayAt(m_currentRow);
}

void DayListHub::selectDay(qint64 idNoDays)
{
    const int row = m_model->rowOfDay(idNoDays);
    if (row >= 0)
        setCurrentRow(row, false);
}

void DayListHub::selectRow(int row)
{
    // While the list changes, a view reports rows that are about to move; the hub decides.
    if (!m_changingList)
        setCurrentRow(row, false);
}

void DayListHub::setCurrentRow(int row, bool force)
{
    if (row < 0 || row >= m_model->rowCount())
        row = -1;
    // Id 0 marks no day; the id test below never treats two empty selections as the same day.
    const qint64 id = row >= 0 ? m_model->dayAt(row).idNoDays : 0;
    // Anything but the same real day without force takes the full path with both signals.
    if (!force && id == m_shownDayId && id != 0) {
        m_currentRow = row; // the same day, moved by an insertion or the sort
        return;
    }
    emit currentDayAboutToChange();
    m_currentRow = row;
    m_shownDayId = id;
    emit currentDayChanged();
}

// --- Writes -----------------------------------------------------------------------------------

bool DayListHub::storeDay(Day *day, bool isNew, const QByteArray &notes)
{
    if (!isJournalOpen())
        return false;
    QString error;
    DayRepository days(m_journal->connection());
    if (isNew ? !days.insert(day, notes, &error) : !days.update(*day, &error))
        return fail(error);
    {
        const QScopedValueRollback changing(m_changingList, true);
        if (isNew)
            m_model->insertDay(*day);
        else
            m_model->updateDay(*day);
    }
    // When the stored day was already shown, setCurrentRow only moves the row and sends no
    // currentDayChanged, so currentDayEdited tells the panels its values changed.
    const qint64 shownBefore = m_shownDayId;
    setCurrentRow(m_model->rowOfDay(day->idNoDays), false);
    if (m_shownDayId == shownBefore && m_shownDayId == day->idNoDays)
        emit currentDayEdited();
    emit listChanged();
    return true;
}

bool DayListHub::deleteDay(qint64 idNoDays)
{
    if (!isJournalOpen())
        return false;
    QString error;
    // The search forgets the day's notes before the delete is tried.
    m_search.forgetNotes(idNoDays);
    if (!DayRepository(m_journal->connection()).deleteDayCascade(idNoDays, &error)) {
        emit listChanged();
        return fail(error);
    }
    // Taken before removal: the following day moves up into this row.
    const int row = m_model->rowOfDay(idNoDays);
    {
        const QScopedValueRollback changing(m_changingList, true);
        m_model->removeDay(idNoDays);
    }
    // When the last row went, min picks the new last row; an emptied list gives -1, which means no
    // current day.
    setCurrentRow(std::min(row, m_model->rowCount() - 1), false);
    emit listChanged();
    return true;
}

bool DayListHub::setCurrentDayTags(const QString &tags)
{
    std::optional<Day> day = currentDay();
    if (!day || !isJournalOpen())
        return false;
    QString error;
    if (!DayRepository(m_journal->connection()).setTags(day->idNoDays, tags, &error))
        return fail(error);
    day->tags = tags;
    // Not under m_changingList: updateDay only emits dataChanged and moves no rows.
    m_model->updateDay(*day);
    emit currentDayEdited();
    return true;
}

bool DayListHub::readNotes(qint64 idNoDays, QByteArray *notes)
{
    // Cleared first, so a false return never leaves earlier contents in *notes.
    notes->clear();
    if (!isJournalOpen())
        return false;
    QString error;
    return DayRepository(m_journal->connection()).notes(idNoDays, notes, &error) || fail(error);
}

bool DayListHub::storeNotes(qint64 idNoDays, const QByteArray &notes, QString *error)
{
    // An id of 0 or below names no stored day, as with the empty selection in setCurrentRow.
    if (idNoDays <= 0 || !isJournalOpen())
        return false;
    QString reason;
    m_search.forgetNotes(idNoDays);
    if (DayRepository(m_journal->connection()).setNotes(idNoDays, notes, &reason))
        return true;
    // Without an error out-parameter the failure goes through failed(); with one, no signal is
    // sent.
    if (!error)
        return fail(reason);
    *error = reason;
    return false;
}

bool DayListHub::recomputeCurrentDayTotal()
{
    std::optional<Day> day = currentDay();
    if (!day || !isJournalOpen())
        return false;
    QString error;
    double sum = 0;
    // The repository computes and stores the sum from the day's trades; sum receives it for the
    // model.
    if (!DayRepository(m_journal->connection()).updateTotalSum(day->idNoDays, &sum, &error))
        return fail(error);
    day->sumTrades = sum;
    m_model->updateDay(*day);
    emit currentDayEdited();
    // listChanged too, since what summarises the list includes this day's total.
    emit listChanged();
    return true;
}

} // namespace tj
