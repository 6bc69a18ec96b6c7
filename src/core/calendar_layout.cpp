/*
 * Turns the day list's results into drawing primitives for three calendar views: a month grid with
 * a weekly-total column, a year of twelve month tiles, and a single all-time total. Each paint
 * function first works out a layout (monthLayout or yearLayout) from the area size and the text
 * measures in CalendarMetrics. It then appends primitives, the first always a fill of the whole
 * area in the panel colour. calendarDateAt repeats the same layout arithmetic to map a click back
 * to a date, so the two must change together. Date cells fit their lines to the cell height
 * through fitCellLines, and long texts shrink through drawFittedText, both stopping at a six-point
 * floor.
 */
#include "core/calendar_layout.h"

#include "core/amount_format.h"

#include <QMap>
#include <QStringList>

#include <cmath>

namespace tj {

namespace {

// The smallest point size any shrinking here goes down to; texts and cell lines that still do not
// fit stay at this size.
constexpr int kMinFittedSize = 6;

// Monday first, the same order as QDate::dayOfWeek, so column c of the month grid is weekday c +
// 1.
const QStringList &weekdayNames()
{
    static const QStringList names{"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
    return names;
}

const QStringList &monthNames()
{
    static const QStringList names{"January", "February", "March",     "April",   "May",      "June",
                                   "July",    "August",   "September", "October", "November", "December"};
    return names;
}

// Sets the top byte, so every primitive is opaque whatever alpha the input carried.
Argb opaque(Argb color)
{
    return color | 0xFF000000u;
}

// A zero result counts with the gains here and is drawn green, whereas totalColor below draws zero
// black.
Argb amountColor(double value)
{
    return resultSign(value) >= 0 ? kCalendarGreen : kCalendarRed;
}

Argb totalColor(double value)
{
    const int sign = resultSign(value);
    return sign > 0 ? kCalendarGreen : sign < 0 ? kCalendarRed : kCalendarBlack;
}

CalendarPrimitive fill(const QRect &rect, Argb color)
{
    CalendarPrimitive p;
    p.kind = CalendarPrimitive::Kind::Fill;
    p.rect = rect;
    p.color = opaque(color);
    return p;
}

// Fill and outline differ only in kind, so the outline is built from the fill.
CalendarPrimitive outline(const QRect &rect, Argb color)
{
    CalendarPrimitive p = fill(rect, color);
    p.kind = CalendarPrimitive::Kind::Outline;
    return p;
}

// The rect's size comes from the measure, not from any box, so the caller places text by its
// top-left corner only.
CalendarPrimitive text(int x, int y, const QString &string, const CalendarFont &font, Argb color,
                       const CalendarMetrics &metrics)
{
    CalendarPrimitive p;
    p.kind = CalendarPrimitive::Kind::Text;
    p.rect = QRect(x, y, metrics.width(font, string), metrics.height(font, string));
    p.color = opaque(color);
    p.text = string;
    p.font = font;
    return p;
}

// A rectangle given by its corners, the right and bottom edges excluded.
QRect corners(int left, int top, int right, int bottom)
{
    return QRect(QPoint(left, top), QSize(right - left, bottom - top));
}

// The height a date cell needs for its lines: the number at 2, the amount 2 pixels under it,
// the count 2 under that, and a pixel for the outline.
int cellLinesHeight(const CellLines &lines, const CalendarMetrics &metrics, const QString &family)
{
    const auto lineH = [&](int size) { return metrics.height({family, size, false}, QStringLiteral("0")); };
    int need = lineH(lines.numberSize) + lineH(lines.amountSize) + 4;
    if (lines.showCount)
        need += lineH(lines.countSize) + 2;
    return need + 1;
}

// Lowers every line one point at a time until the lines fit; false when they do not even at
// the floor (the sizes are then at the floor).
bool shrinkCellLines(CellLines *lines, int cellH, const CalendarMetrics &metrics, const QString &family)
{
    // All three sizes step down together; a size already at the floor stays there while the others
    // keep falling, and false comes only once all three sit at the floor and the height still
    // exceeds cellH.
    while (cellLinesHeight(*lines, metrics, family) > cellH) {
        if (lines->numberSize <= kMinFittedSize && lines->amountSize <= kMinFittedSize &&
            lines->countSize <= kMinFittedSize)
            return false;
        lines->numberSize = std::max(lines->numberSize - 1, kMinFittedSize);
        lines->amountSize = std::max(lines->amountSize - 1, kMinFittedSize);
        lines->countSize = std::max(lines->countSize - 1, kMinFittedSize);
    }
    return true;
}

} // namespace

CellLines fitCellLines(int cellH, bool wantCount, const CalendarMetrics &metrics, const QString &family)
{
    CellLines lines;
    lines.showCount = wantCount;
    // With the count not wanted there is no second try, so a false from the first shrink simply
    // leaves the floor sizes.
    if (shrinkCellLines(&lines, cellH, metrics, family) || !wantCount)
        return lines;
    // The retry restarts from the designed sizes, so without the count the other lines may stay
    // larger than the first try left them; its result is ignored, and too small a cell keeps the
    // floor sizes.
    lines = CellLines();
    lines.showCount = false;
    shrinkCellLines(&lines, cellH, metrics, family);
    return lines;
}

int monthCalendarMinimumHeight(const CalendarMetrics &metrics, const QString &family)
{
    // An empty QSize is enough here because gridTop depends only on the measured title and header
    // heights, not on the area.
    const MonthLayout l = monthLayout(1, 2000, QSize(), metrics, family);
    return l.gridTop + 6 * cellLinesHeight(CellLines(), metrics, family);
}

CalendarPrimitive drawFittedText(int x, int y, int maxWidth, const QString &string, CalendarFont font,
                                 int minSize, Argb color, const CalendarMetrics &metrics)
{
    // Only the point size changes; the text is neither cut nor wrapped, and the returned rect is
    // its extent at the final size.
    while (metrics.width(font, string) > maxWidth && font.pointSize > minSize)
        --font.pointSize;
    return text(x, y, string, font, color, metrics);
}

MonthLayout monthLayout(int month, int year, QSize area, const CalendarMetrics &metrics,
                        const QString &family)
{
    MonthLayout l;
    const int w = area.width();
    const int h = area.height();
    // Eight equal columns: seven weekdays plus the weekly-total column. Example: width 800 gives
    // colW 100, weeklyX 700 + 12 = 712 and pad 5.
    l.colW = w / 8;
    l.titleH = metrics.height({family, 11, true}, QStringLiteral("P")) + 10;
    l.headH = metrics.height({family, 8, false}, QStringLiteral("P")) + 10;
    l.gridTop = l.titleH + l.headH;
    const QDate first(year, month, 1);
    // An invalid month or year gives a Monday start and no days, which still lays out one empty
    // row.
    l.firstDow = first.isValid() ? first.dayOfWeek() : 1;
    l.daysInMonth = first.isValid() ? first.daysInMonth() : 0;
    // Rows cover the blank cells before day 1 plus the days. Example: a 31-day month starting on
    // Sunday (firstDow 7) needs 31 + 6 = 37 cells, ceil(37 / 7) = 6 rows.
    l.rows = std::max(1, int(std::ceil(double(l.daysInMonth + l.firstDow - 1) / 7.0)));
    l.cellH = (h - l.gridTop) / l.rows;
    if (l.cellH * l.rows + l.gridTop > h)
        l.cellH = (h - l.gridTop - 4) / l.rows;
    l.weeklyX = 7 * l.colW + l.colW / 8;
    l.pad = std::max(l.colW / 20, 2);
    return l;
}

YearLayout yearLayout(QSize area, const CalendarMetrics &metrics, const QString &family)
{
    YearLayout l;
    const int h = area.height();
    l.titleH = metrics.height({family, 11, true}, QStringLiteral("P")) + 16;
    l.colW = area.width() / 4;
    // Three rows of tiles below the title; the margin grows with the row height but is at least 4
    // pixels.
    l.rowH = (h - l.titleH) / 3;
    if (l.rowH * 3 + l.titleH > h)
        l.rowH = (h - l.titleH - 4) / 3;
    l.margin = std::max(l.rowH / 12, 4);
    return l;
}

std::optional<QDate> calendarDateAt(DisplayRange range, const CalendarInput &input, QSize area,
                                    const CalendarMetrics &metrics, QPoint at)
{
    if (range == DisplayRange::Month) {
        const MonthLayout l =
            monthLayout(input.currentMonth, input.currentYear, area, metrics, input.fontFamily);
        // Clicks on the title, the weekday header or the weekly column, or any click in a layout
        // with no width or height, give nothing.
        if (l.colW <= 0 || l.cellH <= 0 || at.y() < l.gridTop || at.x() < 0 || at.x() >= 7 * l.colW)
            return std::nullopt;
        // Row times seven plus column gives the zero-based cell, and removing the blank cells
        // gives the day. Example: firstDow 3 (Wednesday), a click in row 0, column 2 is cell 2,
        // day 2 - 2 + 1 = 1; column 1 gives day 0 and is rejected.
        const int cell = (at.y() - l.gridTop) / l.cellH * 7 + at.x() / l.colW;
        const int day = cell - (l.firstDow - 1) + 1;
        if (day < 1 || day > l.daysInMonth)
            return std::nullopt;
        return QDate(input.currentYear, input.currentMonth, day);
    }
    if (range == DisplayRange::Year) {
        const YearLayout l = yearLayout(area, metrics, input.fontFamily);
        if (l.colW <= 0 || l.rowH <= 0 || at.y() < l.titleH || at.x() < 0 || at.x() >= 4 * l.colW)
            return std::nullopt;
        const int row = (at.y() - l.titleH) / l.rowH;
        // Points below the third tile row, left over when the division leaves spare height, map to
        // no month.
        if (row > 2)
            return std::nullopt;
        // Example: row 1, column 2 is month 1 * 4 + 2 + 1 = 7, July.
        return QDate(input.currentYear, row * 4 + at.x() / l.colW + 1, 1);
    }
    return std::nullopt;
}

QList<CalendarPrimitive> paintCalendarArea(DisplayRange range, const CalendarInput &input, QSize area,
                                           const CalendarMetrics &metrics)
{
    switch (range) {
    case DisplayRange::Month:
        return paintCalendar(input, area, metrics);
    case DisplayRange::Year:
        return paintYearCalendar(input, area, metrics);
    case DisplayRange::All:
        return paintAllTotal(input, area, metrics);
    }
    // Reached only for a range value outside the three cases: just the panel background.
    return {fill(QRect(QPoint(0, 0), area), input.panelColor)};
}

QList<CalendarPrimitive> paintAllTotal(const CalendarInput &input, QSize area, const CalendarMetrics &metrics)
{
    // Every listed day adds in whatever its date, and n counts rows, so two accounts' days on one
    // date make two trading days.
    double total = 0.0;
    for (const CalendarDay &day : input.days)
        total += day.sumTrades;
    const CalendarFont titleFont{input.fontFamily, 11, true};
    const CalendarFont countFont{input.fontFamily, 9, false};
    const QString title = QStringLiteral("Total P&L: %1").arg(formatAmountGrouped(total));
    const qsizetype n = input.days.size();
    const QString count = n == 1 ? QStringLiteral("1 trading day") : QStringLiteral("%1 trading days").arg(n);
    const int titleH = metrics.height(titleFont, QStringLiteral("P"));
    const int countH = metrics.height(countFont, QStringLiteral("0"));
    // Centres the block of title, a 6-pixel gap and the count line vertically.
    const int top = (area.height() - titleH - 6 - countH) / 2;
    const int w = area.width();

    QList<CalendarPrimitive> out;
    out.append(fill(QRect(QPoint(0, 0), area), input.panelColor));
    // Drawn at the origin so the shrunk width is known, then moved to the centre; both coordinates
    // are clamped at 0, so a title wider or taller than the area starts at the edge.
    out.append(drawFittedText(0, 0, w, title, titleFont, kMinFittedSize, totalColor(total), metrics));
    out.last().rect.moveTopLeft(QPoint(std::max(0, w / 2 - out.last().rect.width() / 2), std::max(0, top)));
    out.append(text(w / 2 - metrics.width(countFont, count) / 2, std::max(0, top) + titleH + 6, count,
                    countFont, kCalendarBlack, metrics));
    return out;
}

QList<CalendarPrimitive> paintCalendar(const CalendarInput &input, QSize area, const CalendarMetrics &metrics)
{
    const QString &family = input.fontFamily;
    const MonthLayout l = monthLayout(input.currentMonth, input.currentYear, area, metrics, family);
    const int w = area.width();

    QList<CalendarPrimitive> out;
    out.append(fill(QRect(QPoint(0, 0), area), input.panelColor));

    // Every listed day counts; several days of one date (one per account) share a cell.
    QMap<int, double> daySums;
    QHash<qint64, int> dayNoById;
    double monthTotal = 0.0;
    for (const CalendarDay &day : input.days) {
        // The key is the day number alone; the dates' month and year are not compared with
        // currentMonth, so the given list decides which days count, and monthTotal sums the same
        // rows.
        const int dayNo = day.date.day();
        daySums[dayNo] += day.sumTrades;
        // An IdNoDays seen twice keeps its last day number.
        dayNoById.insert(day.idNoDays, dayNo);
        monthTotal += day.sumTrades;
    }
    // Counts of days that are not listed (filtered out by tags, say) are ignored.
    QMap<int, int> dayTradeCounts;
    for (auto it = input.tradeCounts.cbegin(); it != input.tradeCounts.cend(); ++it) {
        const auto dayNo = dayNoById.constFind(it.key());
        if (dayNo != dayNoById.cend())
            dayTradeCounts[*dayNo] += it.value();
    }

    const CalendarFont titleFont{family, 11, true};
    const CalendarFont smallFont{family, 8, false};
    const CalendarFont smallBold{family, 8, true};
    const CalendarFont amountFont{family, 9, true};

    const QString title = QStringLiteral("Monthly P&L: %1").arg(formatAmountGrouped(monthTotal));
    const int titleP = metrics.height(titleFont, QStringLiteral("P"));
    // The month title is centred but not fitted, so in a narrow area its x can fall below 0.
    out.append(text(w / 2 - metrics.width(titleFont, title) / 2, (l.titleH - titleP) / 2, title, titleFont,
                    totalColor(monthTotal), metrics));

    const int headY = l.titleH + (l.headH - metrics.height(smallFont, QStringLiteral("P"))) / 2;
    // Each weekday label sits a quarter column in from its column's left edge.
    for (int i = 0; i < 7; ++i)
        out.append(
            text(i * l.colW + l.colW / 4, headY, weekdayNames()[i], smallFont, kCalendarBlack, metrics));
    // The weekly column is the narrowest; its header shrinks rather than run off the edge.
    out.append(drawFittedText(l.weeklyX, headY, w - l.weeklyX - 1, QStringLiteral("Weekly P&L"), smallBold,
                              kMinFittedSize, kCalendarBlack, metrics));

    // Six-row months in a low area lower the cell fonts, then leave out the counts.
    const CellLines lines = fitCellLines(l.cellH, input.tradeCountCalendar, metrics, family);
    const CalendarFont numberFont{family, lines.numberSize, false};
    const CalendarFont cellAmountFont{family, lines.amountSize, true};
    const CalendarFont countFont{family, lines.countSize, false};
    const int numH = metrics.height(numberFont, QStringLiteral("0"));
    const int amtH = metrics.height({family, lines.amountSize, false}, QStringLiteral("0"));
    const int weekH = metrics.height(amountFont, QStringLiteral("0"));
    double weekTotal = 0.0;
    int weekTop = l.gridTop;
    for (int d = 1; d <= l.daysInMonth; ++d) {
        // Zero-based cell index counting the blank cells before day 1. Example: firstDow 3 puts
        // day 1 at k = 2, column 2 (Wednesday), row 0; day 6 is k = 7, the start of row 1.
        const int k = d + l.firstDow - 2;
        const int c = k % 7;
        const int r = k / 7;
        const int x = c * l.colW;
        const int y = r * l.cellH + l.gridTop;
        // Monday starts a new week; a first week that starts later keeps the initial total of 0
        // and the grid's top.
        if (c == 0) {
            weekTotal = 0.0;
            weekTop = y;
        }

        const auto sum = daySums.constFind(d);
        const bool hasSum = sum != daySums.cend();
        // Saturday and Sunday columns are silver; the win or loss colour replaces the base only
        // when calendar colouring is on and the day's sum has a sign, so a zero day keeps it.
        Argb cellColor = c >= 5 ? kCalendarSilver : kCalendarWhite;
        if (input.colorCalendar && hasSum) {
            const int sign = resultSign(*sum);
            if (sign > 0)
                cellColor = input.colorWin;
            else if (sign < 0)
                cellColor = input.colorLoose;
        }
        const QRect cell(x, y, l.colW, l.cellH);
        out.append(fill(cell, cellColor));
        out.append(outline(cell, kCalendarGray));
        if (input.today == QDate(input.currentYear, input.currentMonth, d)) {
            // Today: a double frame in the theme's accent, inside the grid line.
            out.append(outline(cell.adjusted(1, 1, -1, -1), kCalendarToday));
            out.append(outline(cell.adjusted(2, 2, -2, -2), kCalendarToday));
        }

        // The number at y + 2, the amount 2 pixels under it at y + numH + 4 and the count 2 under
        // that follow the spacing that cellLinesHeight adds up, so fitted sizes keep the lines
        // inside the cell.
        out.append(text(x + l.pad, y + 2, QString::number(d), numberFont, kCalendarBlack, metrics));
        if (const auto broken = input.breaches.constFind(QDate(input.currentYear, input.currentMonth, d));
            broken != input.breaches.cend()) {
            // A Corner primitive carries the whole cell and the broken rules' names, one per line,
            // as its text.
            CalendarPrimitive mark;
            mark.kind = CalendarPrimitive::Kind::Corner;
            mark.rect = cell;
            mark.color = kCalendarBreach;
            mark.text = broken->join(u'\n');
            out.append(mark);
        }
        if (hasSum) {
            out.append(drawFittedText(x + l.pad, y + numH + 4, l.colW - 2 * l.pad, formatAmountGrouped(*sum),
                                      cellAmountFont, kMinFittedSize, amountColor(*sum), metrics));
            weekTotal += *sum;
        }
        const auto count = dayTradeCounts.constFind(d);
        // A count shows only when fitCellLines kept the line and the day still has a count after
        // the filtering above.
        if (lines.showCount && count != dayTradeCounts.cend()) {
            const QString label =
                *count == 1 ? QStringLiteral("1 trade") : QStringLiteral("%1 trades").arg(*count);
            out.append(drawFittedText(x + l.pad, y + numH + amtH + 6, l.colW - 2 * l.pad, label, countFont,
                                      kMinFittedSize, kCalendarBlack, metrics));
        }
        // The week's figure is written at its Sunday or at the month's last day, in the weekly
        // column and vertically centred in that week's row; a week whose sum has no sign shows
        // nothing.
        if ((c == 6 || d == l.daysInMonth) && resultSign(weekTotal) != 0) {
            out.append(drawFittedText(l.weeklyX, weekTop + (l.cellH - weekH) / 2, l.colW - l.pad,
                                      formatAmountGrouped(weekTotal), amountFont, kMinFittedSize,
                                      amountColor(weekTotal), metrics));
        }
    }
    return out;
}

QList<CalendarPrimitive> paintYearCalendar(const CalendarInput &input, QSize area,
                                           const CalendarMetrics &metrics)
{
    const QString &family = input.fontFamily;
    const int w = area.width();
    const CalendarFont titleFont{family, 11, true};
    const CalendarFont tileFont{family, 10, true};

    QList<CalendarPrimitive> out;
    out.append(fill(QRect(QPoint(0, 0), area), input.panelColor));

    const int titleP = metrics.height(titleFont, QStringLiteral("P"));
    const YearLayout layout = yearLayout(area, metrics, family);
    const int titleH = layout.titleH;
    const int colW = layout.colW;
    const int rowH = layout.rowH;
    const int m = layout.margin;

    double monthSums[12] = {};
    double yearTotal = 0.0;
    for (const CalendarDay &day : input.days) {
        // Only valid dates of currentYear count here, whereas the month view sums every listed
        // day.
        if (!day.date.isValid() || day.date.year() != input.currentYear)
            continue;
        monthSums[day.date.month() - 1] += day.sumTrades;
        yearTotal += day.sumTrades;
    }

    const QString title = QStringLiteral("Total Year P&L: %1").arg(formatAmountGrouped(yearTotal));
    out.append(text(w / 2 - metrics.width(titleFont, title) / 2, (titleH - titleP) / 2, title, titleFont,
                    totalColor(yearTotal), metrics));

    const int zeroH = metrics.height(tileFont, QStringLiteral("0"));
    for (int i = 1; i <= 12; ++i) {
        const int k = i - 1;
        const int x = (k % 4) * colW;
        const int y = (k / 4) * rowH + titleH;
        const double sum = monthSums[k];
        const int sign = resultSign(sum);
        // Tiles take the win or loss colour by sign whatever colorCalendar says; a month with no
        // sign is white.
        const Argb tileColor = sign > 0 ? input.colorWin : sign < 0 ? input.colorLoose : kCalendarWhite;
        // Each tile is inset by the margin on all four sides of its grid slot.
        const QRect tile = corners(x + m, y + m, x + colW - m, y + rowH - m);
        out.append(fill(tile, tileColor));
        out.append(outline(tile, kCalendarGray));

        const QString &name = monthNames()[k];
        // The month name sits two margins below the slot top and the amount is centred on the
        // slot's middle; both are centred horizontally but not fitted.
        out.append(text(x + colW / 2 - metrics.width(tileFont, name) / 2, y + 2 * m, name, tileFont,
                        kCalendarBlack, metrics));
        const QString amount = formatAmountGrouped(sum);
        out.append(text(x + colW / 2 - metrics.width(tileFont, amount) / 2, y + rowH / 2 - zeroH / 2, amount,
                        tileFont, amountColor(sum), metrics));
    }
    return out;
}

} // namespace tj
