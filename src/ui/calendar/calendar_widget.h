#pragma once

#include "core/calendar_layout.h"

#include <QWidget>

namespace tj {

// The calendar area under the day list: the month calendar, the year calendar or, for the
// display range All, only the panel colour. It shows the values it was last given and keeps
// nothing else; every paint lays the picture out anew for the current size.
class CalendarWidget : public QWidget
{
    Q_OBJECT

public:
    explicit CalendarWidget(QWidget *parent = nullptr);

    // The listed days, their trade counts, month/year, colours and switches, and the range.
    // Repaints. The font face and the panel colour are the widget's own.
    void setCalendar(const CalendarInput &input, DisplayRange range);
    const CalendarInput &calendarInput() const { return m_input; }
    DisplayRange displayRange() const { return m_range; }

    // What a paint at the current size draws.
    QList<CalendarPrimitive> primitives() const;
    CalendarMetrics metrics() const;
    // High enough for a six-row month with every line of its cells.
    QSize minimumSizeHint() const override;
    // The tooltip at a point: the rules broken on the date under it, or nothing.
    QString toolTipAt(const QPoint &at) const;
    // The date a click at this point picks (see calendarDateAt).
    std::optional<QDate> dateAt(const QPoint &at) const;

signals:
    // A click on a date cell of the month, or on a month tile of the year (its first day).
    void dateClicked(const QDate &date);
    void dateDoubleClicked(const QDate &date);

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    CalendarInput m_input;
    DisplayRange m_range = DisplayRange::Month;
};

} // namespace tj
