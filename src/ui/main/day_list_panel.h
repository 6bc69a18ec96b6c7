#pragma once

#include "core/app_settings.h"
#include "core/calendar_layout.h"

#include <QTimer>
#include <QWidget>

class QLineEdit;
class QSplitter;
class QTableView;

namespace tj {

class CalendarWidget;
class DayListHub;
class ResultColorDelegate;

// The left column's search box over the list of days with the calendar under it, split by a
// movable bar. The list shows the hub's model and follows its current day; the calendar follows
// the listed days.
// Deleting a day (context menu, Delete) asks the trader first.
class DayListPanel : public QWidget
{
    Q_OBJECT

public:
    explicit DayListPanel(DayListHub *hub, QWidget *parent = nullptr);

    // The result colours and the calendar's switches from the settings; repaints.
    void applySettings(const AppSettings &settings);

    // Puts the bar so that the list takes this share of the panel's height.
    void applySplitterRatio(double ratio);
    // The list's share of the panel's height as it stands.
    double listShare() const;

    void deleteCurrentDay();

    // How long the search waits for the typing to pause.
    static constexpr int kSearchDelayMs = 250;

signals:
    // A double click on a day, or on the empty list.
    void editDayRequested();
    // The trader moved the bar between list and calendar.
    void splitterMoved();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void pickCalendarDate(const QDate &date, bool open);
    void buildContextMenu();
    void showCurrentDay();
    // The header's sort indicator follows the list's sort, also when the Asc/Desc buttons set it.
    void showSort();
    // The dates on which a listed account with rules broke one, for the month calendar.
    bool markBreaches(CalendarInput *input, QString *error) const;
    // Reads the listed days' trade counts and paints the calendar for the hub's filter.
    void refreshCalendar();
    void applyCalendarSettings(CalendarInput *input) const;

    DayListHub *m_hub;
    AppSettings m_settings;
    QTableView *m_list = nullptr;
    ResultColorDelegate *m_colors = nullptr;
    QWidget *m_calendarPanel = nullptr;
    CalendarWidget *m_calendar = nullptr;
    QSplitter *m_splitter = nullptr;
    QLineEdit *m_search = nullptr;
    QTimer m_searchDelay;
};

} // namespace tj
