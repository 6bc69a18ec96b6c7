#pragma once

#include "core/colour_text.h"
#include "core/day_list_query.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QRect>
#include <QSize>
#include <QString>

#include <functional>
#include <optional>

// The month and year calendars as pure layouts: values in, a list of drawing primitives out.
// The widget measures text with the real fonts; tests pass a fixed measure.
namespace tj {

// Colours are 0xAARRGGBB values (QRgb); the alpha byte of the inputs is ignored, every
// primitive is opaque.
using Argb = quint32;

// A settings colour ($00BBGGRR) as an opaque 0xAARRGGBB value. System and special colours need
// the window's palette; they give the fallback.
constexpr Argb argbFromColorValue(ColorValue value, Argb fallback)
{
    if (isSystemColor(value) || value == kColorNone || value == kColorDefault || (value & 0xFF000000u) != 0)
        return fallback;
    return 0xFF000000u | (Argb(colorRed(value)) << 16) | (Argb(colorGreen(value)) << 8) |
           Argb(colorBlue(value));
}

inline constexpr Argb kCalendarGreen = 0xFF008000;
inline constexpr Argb kCalendarRed = 0xFFFF0000;
inline constexpr Argb kCalendarBlack = 0xFF000000;
inline constexpr Argb kCalendarWhite = 0xFFFFFFFF;
inline constexpr Argb kCalendarSilver = 0xFFC0C0C0;
inline constexpr Argb kCalendarGray = 0xFF808080;
inline constexpr Argb kCalendarBreach = 0xFFC00000;
inline constexpr Argb kCalendarToday = 0xFF0F766E;

struct CalendarFont
{
    QString family;
    int pointSize = 8;
    bool bold = false;
    bool operator==(const CalendarFont &) const = default;
};

// Text extent in whole pixels: width of the text, and the line height of the font (the text
// only says which characters are measured, "P" or "0").
struct CalendarMetrics
{
    std::function<int(const CalendarFont &, const QString &)> width;
    std::function<int(const CalendarFont &, const QString &)> height;
};

struct CalendarPrimitive
{
    enum class Kind
    {
        Fill,
        Outline,
        Text,
        Corner, // a mark in the top-right corner of the rect (a date cell); text: what it marks
    };
    Kind kind = Kind::Fill;
    // Fill: the area. Outline: a one-pixel frame just inside it. Text: top-left corner at the
    // rect's origin; its size is the measured extent of the text (drawn left and top aligned,
    // not clipped, without background).
    QRect rect;
    Argb color = kCalendarBlack;
    QString text;
    CalendarFont font;
    bool operator==(const CalendarPrimitive &) const = default;
};

// A listed day of the day list, as far as the calendars need it.
struct CalendarDay
{
    QDate date;
    double sumTrades = 0.0;
    qint64 idNoDays = 0;
    qint64 idNoAccount = 0;
};

struct CalendarInput
{
    QList<CalendarDay> days;        // the rows of the day list, in any order
    QHash<qint64, int> tradeCounts; // IdNoDays -> number of trades (the grouped counting query)
    int currentMonth = 1;
    int currentYear = 1;
    Argb colorWin = 0xFF00FF00;
    Argb colorLoose = 0xFFFF0000;
    Argb panelColor = 0xFFF0F0F0; // the calendar panel's own background
    bool colorCalendar = true;
    bool tradeCountCalendar = true;
    QString fontFamily; // the main window's font face
    // Dates on which an account with rules broke one, with the rules' names: the month calendar
    // marks their cells.
    QHash<QDate, QStringList> breaches;
    QDate today; // its cell is marked in the month calendar
};

struct MonthLayout
{
    int colW = 0;
    int titleH = 0;
    int headH = 0;
    int gridTop = 0;
    int firstDow = 1; // Monday 1 ... Sunday 7
    int daysInMonth = 0;
    int rows = 0;
    int cellH = 0;
    int weeklyX = 0;
    int pad = 0;
};

MonthLayout monthLayout(int month, int year, QSize area, const CalendarMetrics &metrics,
                        const QString &family);

// The year calendar's grid: four tiles a row, three rows under the title.
struct YearLayout
{
    int titleH = 0;
    int colW = 0;
    int rowH = 0;
    int margin = 0;
};
YearLayout yearLayout(QSize area, const CalendarMetrics &metrics, const QString &family);

// What a click at `at` points to: the date of a month calendar's cell, or the first day of a year
// calendar's month tile; nothing elsewhere (titles, the weekly column, empty cells, All).
std::optional<QDate> calendarDateAt(DisplayRange range, const CalendarInput &input, QSize area,
                                    const CalendarMetrics &metrics, QPoint at);

// The point sizes of a date cell's lines for a cell height: the designed sizes where they fit,
// else all lowered one point at a time down to the floor; when even that is too high the count
// line goes first (the amount stays, at the floor size if need be).
struct CellLines
{
    int numberSize = 8;
    int amountSize = 9;
    int countSize = 8;
    bool showCount = true;
    bool operator==(const CellLines &) const = default;
};
CellLines fitCellLines(int cellH, bool wantCount, const CalendarMetrics &metrics, const QString &family);

// The height of the month calendar that shows a six-row month with every line of its cells at
// the designed sizes.
int monthCalendarMinimumHeight(const CalendarMetrics &metrics, const QString &family);

// Picks the month calendar, the year calendar or, for All, the total of the listed days.
QList<CalendarPrimitive> paintCalendarArea(DisplayRange range, const CalendarInput &input, QSize area,
                                           const CalendarMetrics &metrics);
QList<CalendarPrimitive> paintCalendar(const CalendarInput &input, QSize area,
                                       const CalendarMetrics &metrics);
QList<CalendarPrimitive> paintYearCalendar(const CalendarInput &input, QSize area,
                                           const CalendarMetrics &metrics);
// "All": the total P&L and the number of the listed days, centred.
QList<CalendarPrimitive> paintAllTotal(const CalendarInput &input, QSize area,
                                       const CalendarMetrics &metrics);

// Draws text at (x, y), lowering the font size one point at a time while the text is wider than
// maxWidth, but never below minSize (a text that still does not fit is drawn at minSize).
CalendarPrimitive drawFittedText(int x, int y, int maxWidth, const QString &text, CalendarFont font,
                                 int minSize, Argb color, const CalendarMetrics &metrics);

} // namespace tj
