/*
 * Tests the pure layout functions that turn a CalendarInput (month, days with sums and ids, trade
 * counts by id, colours, breaches) into a flat list of CalendarPrimitive draw commands for the
 * month, year and all-time views, together with monthLayout's geometry and calendarDateAt's hit
 * test. A fake CalendarMetrics turns text sizes into plain arithmetic, so every expected rectangle
 * can be worked out by hand. Small helpers look up primitives in the list by kind, text or exact
 * rectangle. Amounts are formatted in the default locale, which init sets to English US before
 * each test and commaLocale switches to German.
 */
#include "core/calendar_layout.h"

#include <QTest>

using namespace tj;
using Kind = CalendarPrimitive::Kind;

namespace {

// A deterministic measure: every character is 0.6 of the point size wide, lines are twice the
// point size high.
CalendarMetrics fakeMetrics()
{
    // Widths truncate to whole pixels: 70.00 at 9 points is 5 * 9 * 6 / 10 = 27; line heights are
    // 18 at 9 points and 16 at 8.
    return {[](const CalendarFont &font, const QString &text) {
                return int(text.size() * font.pointSize * 6 / 10);
            },
            [](const CalendarFont &font, const QString &) { return font.pointSize * 2; }};
}

// Win and loss colours distinct from every kCalendar colour, so a fill can be told apart from the
// neutral ones.
constexpr Argb kWin = 0xFF11AA11;
constexpr Argb kLoose = 0xFFAA1111;

// Keeps only the text primitives, in paint order.
QList<CalendarPrimitive> texts(const QList<CalendarPrimitive> &all)
{
    QList<CalendarPrimitive> out;
    for (const CalendarPrimitive &p : all) {
        if (p.kind == Kind::Text)
            out.append(p);
    }
    return out;
}

// Returns the first text with exactly this string, as a pointer into the list, valid only while
// that list lives.
const CalendarPrimitive *findText(const QList<CalendarPrimitive> &all, const QString &text)
{
    for (const CalendarPrimitive &p : all) {
        if (p.kind == Kind::Text && p.text == text)
            return &p;
    }
    return nullptr;
}

// Texts drawn inside a rectangle (their top-left corner in it).
QStringList textsIn(const QList<CalendarPrimitive> &all, const QRect &rect)
{
    QStringList out;
    for (const CalendarPrimitive &p : all) {
        if (p.kind == Kind::Text && rect.contains(p.rect.topLeft()))
            out.append(p.text);
    }
    return out;
}

// Finds a fill by its exact rectangle, so cell() must reproduce the layout pixel for pixel.
const CalendarPrimitive *fillOf(const QList<CalendarPrimitive> &all, const QRect &rect)
{
    for (const CalendarPrimitive &p : all) {
        if (p.kind == Kind::Fill && p.rect == rect)
            return &p;
    }
    return nullptr;
}

} // namespace

class CalendarLayoutTest : public QObject
{
    Q_OBJECT

    // March 2024 starts on a Friday; an 800 x 500 area gives columns of 100, a grid from 58 and
    // rows of 88 with the fake measure.
    CalendarInput march() const
    {
        CalendarInput in;
        in.currentMonth = 3;
        in.currentYear = 2024;
        in.colorWin = kWin;
        in.colorLoose = kLoose;
        in.panelColor = 0xFFF0F0F0;
        in.fontFamily = QStringLiteral("Sans");
        // 1 March has two entries (ids 11 and 12) that the cell adds up to 70.00, with 2 + 3 = 5
        // trades from tradeCounts.
        in.days = {
            {QDate(2024, 3, 1), 100.0, 11, 1}, {QDate(2024, 3, 1), -30.0, 12, 2},
            {QDate(2024, 3, 2), -70.0, 13, 1}, {QDate(2024, 3, 5), -20.0, 14, 1},
            {QDate(2024, 3, 6), -5.5, 15, 1},  {QDate(2024, 3, 12), 0.0, 16, 1},
        };
        // 99 is a day of 20 March that the tag filter left out of the list.
        in.tradeCounts = {{11, 2}, {12, 3}, {14, 2}, {16, 1}, {99, 4}};
        return in;
    }
    // The 5 is the column of 1 March (Friday, counting Monday as 1): d = 1 gives k = 4, so x = 400
    // in row 0; d = 12 gives k = 15, column 1 and row 2, so y = 58 + 2 * 88 = 234.
    static QRect cell(int d) // March 2024
    {
        const int k = d + 5 - 2;
        return QRect((k % 7) * 100, (k / 7) * 88 + 58, 100, 88);
    }

private slots:
    // A click picks the date cell under it (December 2026 starts on a Tuesday) or the month tile.
    void clickPicksTheDateUnderIt_data()
    {
        QTest::addColumn<DisplayRange>("range");
        QTest::addColumn<QPoint>("at");
        QTest::addColumn<QDate>("date");
        // 800 x 600: title 32 + head 26, columns 100 wide, five rows of 108; the year's title is 38,
        // its tiles 200 x 187.
        QTest::newRow("first cell") << DisplayRange::Month << QPoint(150, 70) << QDate(2026, 12, 1);
        // Column 2 of row 2 is cell 16, and with the month starting in column 1 that is 16
        // December.
        QTest::newRow("a Wednesday") << DisplayRange::Month << QPoint(250, 58 + 2 * 108 + 1)
                                     << QDate(2026, 12, 16);
        // Monday of the first row belongs to November and is not drawn, so no date.
        QTest::newRow("before the first") << DisplayRange::Month << QPoint(50, 70) << QDate();
        // Column 6 of row 4 would be the 34th, past the end of the month.
        QTest::newRow("after the last") << DisplayRange::Month << QPoint(650, 58 + 4 * 108 + 5) << QDate();
        // x = 750 lies beyond the seven day columns, in the weekly totals column.
        QTest::newRow("weekly column") << DisplayRange::Month << QPoint(750, 100) << QDate();
        QTest::newRow("title") << DisplayRange::Month << QPoint(150, 10) << QDate();
        // Four tiles per row: x = 450 is column 2 and y = 230 is row 1, so month 4 + 2 + 1 = 7,
        // and a tile gives the first of its month.
        QTest::newRow("July tile") << DisplayRange::Year << QPoint(450, 38 + 187 + 5) << QDate(2026, 7, 1);
        QTest::newRow("year title") << DisplayRange::Year << QPoint(450, 10) << QDate();
        // The all-time view has no date cells, so nothing is ever hit.
        QTest::newRow("all") << DisplayRange::All << QPoint(150, 70) << QDate();
    }
    void clickPicksTheDateUnderIt()
    {
        QFETCH(DisplayRange, range);
        QFETCH(QPoint, at);
        QFETCH(QDate, date);
        CalendarInput input;
        input.currentMonth = 12;
        input.currentYear = 2026;
        // value_or turns a miss into a null QDate so every row compares one way.
        QCOMPARE(calendarDateAt(range, input, QSize(800, 600), fakeMetrics(), at).value_or(QDate()), date);
    }

    void todayIsMarked()
    {
        CalendarInput input;
        input.currentMonth = 12;
        input.currentYear = 2026;
        input.today = QDate(2026, 12, 16);
        QList<QRect> marks;
        for (const CalendarPrimitive &p : paintCalendar(input, QSize(800, 600), fakeMetrics())) {
            // Today is marked by outlines in kCalendarToday; other outlines use other colours.
            if (p.kind == Kind::Outline && p.color == kCalendarToday)
                marks.append(p.rect);
        }
        // 16 December is in column 2, row 2, and gets two outlines inset by one and two pixels.
        const QRect cell(200, 58 + 2 * 108, 100, 108);
        QCOMPARE(marks, (QList<QRect>{cell.adjusted(1, 1, -1, -1), cell.adjusted(2, 2, -2, -2)}));
        input.today = QDate(2026, 11, 16); // another month: nothing marked
        for (const CalendarPrimitive &p : paintCalendar(input, QSize(800, 600), fakeMetrics()))
            QVERIFY(p.color != kCalendarToday);
    }

    // Runs before each test, so commaLocale's German default never reaches the next one.
    void init() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    void cleanupTestCase() { QLocale::setDefault(QLocale::c()); }

    void layoutValues_data()
    {
        QTest::addColumn<int>("month");
        QTest::addColumn<int>("year");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("firstDow");
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("cellH");
        QTest::addColumn<int>("weeklyX");
        QTest::addColumn<int>("pad");
        // February 2021 starts on a Monday and has 28 days, so exactly 4 rows; (500 - 58) / 4 =
        // 110.5 gives cells 110 high.
        QTest::newRow("february from a monday") << 2 << 2021 << QSize(800, 500) << 1 << 4 << 110 << 712 << 5;
        // August 2021 starts on a Sunday, so its 31 days need 6 rows; (500 - 58) / 6 gives 73.
        QTest::newRow("31 days from a sunday") << 8 << 2021 << QSize(800, 500) << 7 << 6 << 73 << 712 << 5;
        // At 160 x 100 the rows are (100 - 58) / 5 = 8 high and the padding shrinks from 5 to 2.
        QTest::newRow("leap february") << 2 << 2024 << QSize(160, 100) << 4 << 5 << 8 << 142 << 2;
        // Smaller than the bands: the row height falls back to the 4-pixel margin rule.
        QTest::newRow("too small") << 3 << 2024 << QSize(7, 50) << 5 << 5 << -2 << 0 << 2;
    }
    void layoutValues()
    {
        QFETCH(int, month);
        QFETCH(int, year);
        QFETCH(QSize, size);
        // The band heights below come from the fake measure; the empty family name does not change
        // them.
        const MonthLayout l = monthLayout(month, year, size, fakeMetrics(), QString());
        QCOMPARE(l.titleH, 32);
        QCOMPARE(l.headH, 26);
        QTEST(l.firstDow, "firstDow");
        QTEST(l.rows, "rows");
        QTEST(l.cellH, "cellH");
        QTEST(l.weeklyX, "weeklyX");
        QTEST(l.pad, "pad");
    }

    void breachesMarkTheirCells()
    {
        CalendarInput in = march();
        // Both messages end up in a single corner mark, joined by a newline.
        in.breaches.insert(QDate(2024, 3, 12), {"Daily loss limit broken", "Trailing drawdown broken"});
        // A breach outside the shown month draws nothing.
        in.breaches.insert(QDate(2024, 4, 2), {"Daily loss limit broken"}); // another month
        QList<CalendarPrimitive> marks;
        for (const CalendarPrimitive &p : paintCalendar(in, QSize(800, 500), fakeMetrics()))
            if (p.kind == Kind::Corner)
                marks.append(p);
        QCOMPARE(marks.size(), 1);
        QCOMPARE(marks.first().rect, cell(12));
        QCOMPARE(marks.first().color, kCalendarBreach);
        QCOMPARE(marks.first().text, QStringLiteral("Daily loss limit broken\nTrailing drawdown broken"));
        // Breaches do not touch the year view: it draws as many primitives as without them.
        QVERIFY(paintYearCalendar(in, QSize(800, 500), fakeMetrics()).size() ==
                paintYearCalendar(march(), QSize(800, 500), fakeMetrics()).size());
    }

    void monthCells()
    {
        const QList<CalendarPrimitive> all = paintCalendar(march(), QSize(800, 500), fakeMetrics());
        // The first primitive always fills the whole area with the panel colour.
        QCOMPARE(all.first().kind, Kind::Fill);
        QCOMPARE(all.first().rect, QRect(0, 0, 800, 500));
        QCOMPARE(all.first().color, 0xFFF0F0F0u);

        // Two accounts on 1 March add up into one winning cell; their trade counts add up too.
        QCOMPARE(fillOf(all, cell(1))->color, kWin);
        QCOMPARE(textsIn(all, cell(1)), QStringList({"1", "70.00", "5 trades"}));
        const CalendarPrimitive *amount = findText(all, QStringLiteral("70.00"));
        QCOMPARE(amount->color, kCalendarGreen);
        QCOMPARE(amount->font, (CalendarFont{"Sans", 9, true}));
        // Five pixels of padding in, and below the 16-pixel date number plus a gap of 4; the count
        // line sits under the 18-pixel amount with a further gap of 6.
        QCOMPARE(amount->rect.topLeft(), cell(1).topLeft() + QPoint(5, 16 + 4));
        QCOMPARE(findText(all, QStringLiteral("5 trades"))->rect.topLeft(),
                 cell(1).topLeft() + QPoint(5, 16 + 18 + 6));
        QCOMPARE(findText(all, QStringLiteral("5 trades"))->font, (CalendarFont{"Sans", 8, false}));

        // A losing Saturday.
        QCOMPARE(fillOf(all, cell(2))->color, kLoose);
        QCOMPARE(findText(all, QStringLiteral("-70.00"))->color, kCalendarRed);
        // A listed day of 0 shows 0.00 in green on the weekday colour, with its single trade.
        QCOMPARE(fillOf(all, cell(12))->color, kCalendarWhite);
        QCOMPARE(textsIn(all, cell(12)), QStringList({"12", "0.00", "1 trade"}));
        QCOMPARE(findText(all, QStringLiteral("0.00"))->color, kCalendarGreen);
        // Dates without a listed day: only the number; weekends silver. The count of the day the
        // filter left out is not shown.
        QCOMPARE(fillOf(all, cell(16))->color, kCalendarSilver);
        // 20 March is a Wednesday with no listed day, so it keeps the weekday colour.
        QCOMPARE(fillOf(all, cell(20))->color, kCalendarWhite);
        QCOMPARE(textsIn(all, cell(20)), QStringList({"20"}));
        QVERIFY(!findText(all, QStringLiteral("4 trades")));

        // Every date has a gray outline, the grid has 5 rows.
        int outlines = 0;
        for (const CalendarPrimitive &p : all)
            outlines += p.kind == Kind::Outline && p.color == kCalendarGray;
        // One gray outline per date, 31 in all; the blank cells before 1 March get none.
        QCOMPARE(outlines, 31);
        // 31 March is in row 4, so its cell ends at 58 + 5 * 88 - 1 = 497.
        QCOMPARE(fillOf(all, cell(31))->rect.bottom(), 58 + 5 * 88 - 1);

        // Title and header.
        const CalendarPrimitive *title = findText(all, QStringLiteral("Monthly P&L: -25.50"));
        QVERIFY(title);
        QCOMPARE(title->color, kCalendarRed);
        QCOMPARE(title->font, (CalendarFont{"Sans", 11, true}));
        // The title is centred across the 800 width and vertically in its 32-pixel band: a
        // 22-pixel line starts at 5.
        QCOMPARE(title->rect.topLeft(), QPoint(400 - title->rect.width() / 2, (32 - 22) / 2));
        const QStringList header{"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
        for (int i = 0; i < 7; ++i)
            QCOMPARE(findText(all, header[i])->rect.topLeft(), QPoint(i * 100 + 25, 32 + (26 - 16) / 2));
        QCOMPARE(findText(all, QStringLiteral("Weekly P&L"))->font.bold, true);
        // The weekly header starts at weeklyX, 712, and at 32 + 5 in the header band.
        QCOMPARE(findText(all, QStringLiteral("Weekly P&L"))->rect.topLeft(), QPoint(712, 37));
    }

    void weeklyTotals()
    {
        const QList<CalendarPrimitive> all = paintCalendar(march(), QSize(800, 500), fakeMetrics());
        QStringList weekly;
        for (const CalendarPrimitive &p : texts(all)) {
            // Texts in the weekly column below the header band are the weekly totals.
            if (p.rect.left() == 712 && p.rect.top() > 58)
                weekly.append(p.text);
        }
        // First week (1-3 March) totals 0 and shows nothing; the second week lost 25.50.
        QCOMPARE(weekly, QStringList({"-25.50"}));
        const CalendarPrimitive *week = findText(all, QStringLiteral("-25.50"));
        QCOMPARE(week->color, kCalendarRed);
        // Centred in its row: row 1 starts at 146 and (88 - 18) / 2 adds 35, giving 181.
        QCOMPARE(week->rect.top(), cell(4).top() + (88 - 18) / 2);

        // A partial first week is centred in the first row; the last week's total after its last day.
        CalendarInput in = march();
        in.days.append({QDate(2024, 3, 31), 12.0, 17, 1});
        // Without 2 March's -70 the first week totals 100 - 30 = 70 and is shown.
        in.days.removeAt(2); // 2 March: the first week now totals 70
        const QList<CalendarPrimitive> again = paintCalendar(in, QSize(800, 500), fakeMetrics());
        QCOMPARE(findText(again, QStringLiteral("70.00"))->color, kCalendarGreen);
        QCOMPARE(findText(again, QStringLiteral("12.00"))->rect.topLeft(),
                 cell(31).topLeft() + QPoint(5, 20));
        QStringList weeklyAgain;
        for (const CalendarPrimitive &p : texts(again)) {
            if (p.rect.left() == 712 && p.rect.top() > 58)
                weeklyAgain.append(QStringLiteral("%1@%2").arg(p.text).arg(p.rect.top()));
        }
        // Each total sits 35 below its row top: row 0 at 58 gives 93, row 1 at 146 gives 181, and
        // row 4 at 410 gives 445 for 31 March's week.
        QCOMPARE(weeklyAgain, QStringList({"70.00@93", "-25.50@181", "12.00@445"}));
    }

    void switchesOff()
    {
        CalendarInput in = march();
        // With colouring off, cells take weekday or weekend colour whatever their result; with
        // counts off no count line is drawn.
        in.colorCalendar = false;
        in.tradeCountCalendar = false;
        const QList<CalendarPrimitive> all = paintCalendar(in, QSize(800, 500), fakeMetrics());
        QCOMPARE(fillOf(all, cell(1))->color, kCalendarWhite);
        QCOMPARE(fillOf(all, cell(2))->color, kCalendarSilver);
        QCOMPARE(textsIn(all, cell(1)), QStringList({"1", "70.00"}));
        for (const CalendarPrimitive &p : texts(all))
            QVERIFY2(!p.text.contains(QLatin1String("trade")), qPrintable(p.text));
    }

    void onlyListedDaysCount()
    {
        // With a tag filter the list holds only 5 March: the other days are gone from the cells,
        // the counts and the totals, even though the counting query still returns them.
        CalendarInput in = march();
        in.days = {{QDate(2024, 3, 5), -20.0, 14, 1}};
        const QList<CalendarPrimitive> all = paintCalendar(in, QSize(800, 500), fakeMetrics());
        QCOMPARE(textsIn(all, cell(1)), QStringList({"1"}));
        // Only 5 March remains, with its 2 trades from id 14.
        QCOMPARE(textsIn(all, cell(5)), QStringList({"5", "-20.00", "2 trades"}));
        QVERIFY(findText(all, QStringLiteral("Monthly P&L: -20.00")));
        QCOMPARE(fillOf(all, cell(1))->color, kCalendarWhite);
    }

    void zeroMonthTitleIsBlack()
    {
        CalendarInput in = march();
        // 10 and -10 sum to exactly zero, and the title is black.
        in.days = {{QDate(2024, 3, 4), 10.0, 1, 1}, {QDate(2024, 3, 5), -10.0, 2, 1}};
        const QList<CalendarPrimitive> all = paintCalendar(in, QSize(800, 500), fakeMetrics());
        QCOMPARE(findText(all, QStringLiteral("Monthly P&L: 0.00"))->color, kCalendarBlack);
        in.days = {
            {QDate(2024, 3, 4), 0.1, 1, 1}, {QDate(2024, 3, 5), 0.2, 2, 1}, {QDate(2024, 3, 6), -0.3, 3, 1}};
        const QList<CalendarPrimitive> residue = paintCalendar(in, QSize(800, 500), fakeMetrics());
        // 0.1 + 0.2 - 0.3 is not exactly 0 in binary, but it is 0.00 to the trader.
        QCOMPARE(findText(residue, QStringLiteral("Monthly P&L: 0.00"))->color, kCalendarBlack);
        // Weekly totals that round to 0.00 are hidden too: no text below the header in the weekly
        // column.
        for (const CalendarPrimitive &p : texts(residue))
            QVERIFY(p.rect.left() != 712 || p.rect.top() < 58);
    }

    void commaLocale()
    {
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        CalendarInput in = march();
        in.days.append({QDate(2024, 3, 20), 1234.5, 20, 1});
        const QList<CalendarPrimitive> all = paintCalendar(in, QSize(800, 500), fakeMetrics());
        // Money reads as in the lists: the locale's decimal comma and grouping.
        QVERIFY(findText(all, QStringLiteral("Monthly P&L: 1.209,00")));
        QCOMPARE(textsIn(all, cell(1)), QStringList({"1", "70,00", "5 trades"}));
        QVERIFY(findText(all, QStringLiteral("1.234,50")));
        const QList<CalendarPrimitive> year = paintYearCalendar(in, QSize(800, 500), fakeMetrics());
        // The year view formats its total in the same locale.
        QVERIFY(findText(year, QStringLiteral("Total Year P&L: 1.209,00")));
    }

    void fitsLongAmounts_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<double>("amount");
        QTest::addColumn<int>("pointSize");
        // In English US this is 1,234.50, 8 characters, 43 pixels at 9 points, so it keeps the
        // designed size.
        QTest::newRow("fits") << 800 << 1234.5 << 9;
        // At 9 points the 18-character text measures 97 pixels and at 8 points 86, so one step
        // down is enough in a 100-pixel column.
        QTest::newRow("one point smaller") << 800 << -12345678901.45 << 8;
        QTest::newRow("down to six") << 360 << -1234567.89 << 6;
        // Six points is the floor: the text stays at 6 even where it still does not fit.
        QTest::newRow("never below six") << 160 << -1234567.89 << 6;
        QTest::newRow("tiny") << 3 << 5.0 << 6;
    }
    void fitsLongAmounts()
    {
        QFETCH(int, width);
        QFETCH(double, amount);
        CalendarInput in = march();
        in.days = {{QDate(2024, 3, 20), amount, 20, 1}};
        // High enough for the cell lines at their designed sizes: only the width lowers them.
        const QList<CalendarPrimitive> all = paintCalendar(in, QSize(width, 400), fakeMetrics());
        // Looked up with the same locale formatting the cell uses, two decimals and grouping.
        const QString text = QLocale().toString(amount, 'f', 2);
        const CalendarPrimitive *p = findText(all, text);
        QVERIFY(p);
        QTEST(p->font.pointSize, "pointSize");
        QVERIFY(p->font.bold);
    }

    // "All" has no calendar: the area shows the total and the number of the listed days.
    void allShowsTotal_data()
    {
        QTest::addColumn<QList<double>>("sums");
        QTest::addColumn<QString>("title");
        QTest::addColumn<Argb>("color");
        QTest::addColumn<QString>("count");
        QTest::newRow("none") << QList<double>{} << "Total P&L: 0.00" << kCalendarBlack << "0 trading days";
        QTest::newRow("one loss") << QList<double>{-12.5} << "Total P&L: -12.50" << kCalendarRed
                                  << "1 trading day";
        QTest::newRow("net win") << QList<double>{100.0, -30.0, 0.0} << "Total P&L: 70.00" << kCalendarGreen
                                 << "3 trading days";
        // The sum -0.001 rounds to 0.00 and counts as zero for the colour, yet both days still
        // count.
        QTest::newRow("rounds to zero")
            << QList<double>{0.001, -0.002} << "Total P&L: 0.00" << kCalendarBlack << "2 trading days";
    }
    void allShowsTotal()
    {
        QFETCH(QList<double>, sums);
        CalendarInput in = march();
        in.days.clear();
        for (qsizetype i = 0; i < sums.size(); ++i)
            in.days.append({QDate(2023, 1 + int(i), 2), sums.at(i), 100 + i, 1});
        const QSize area(612, 300);
        const QList<CalendarPrimitive> all = paintCalendarArea(DisplayRange::All, in, area, fakeMetrics());
        QCOMPARE(all.first().kind, Kind::Fill);
        QCOMPARE(all.first().rect, QRect(QPoint(0, 0), area));
        const QList<CalendarPrimitive> shown = texts(all);
        QCOMPARE(shown.size(), 2);
        QTEST(shown.at(0).text, "title");
        QTEST(shown.at(0).color, "color");
        QTEST(shown.at(1).text, "count");
        for (const CalendarPrimitive &p : shown)
            QVERIFY2(QRect(QPoint(0, 0), area).contains(p.rect), qPrintable(p.text));
        // The total is drawn above the day count, without overlap.
        QVERIFY(shown.at(0).rect.bottom() < shown.at(1).rect.top());
    }

    // December 2024 starts on a Sunday and needs six rows; every weekday has a trade. In the
    // left column's width, from the minimum height of the calendar down, the fonts shrink and
    // then the counts give way, but every amount stays inside its cell.
    void sixRowMonthFitsItsCells_data()
    {
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("amountSize");
        QTest::addColumn<bool>("counts");
        // Minimum height for six rows of 57 under the 58-pixel bands: 400.
        const int minimum = monthCalendarMinimumHeight(fakeMetrics(), QStringLiteral("Sans"));
        QCOMPARE(minimum, 58 + 6 * 57);
        QTest::newRow("minimum height") << minimum << 9 << true;
        QTest::newRow("a little lower") << 370 << 8 << true;
        // At 300 the counts are dropped, which lets the amounts return to 9 points before
        // shrinking again at 250.
        QTest::newRow("counts give way") << 300 << 9 << false;
        QTest::newRow("then smaller again") << 250 << 7 << false;
    }
    void sixRowMonthFitsItsCells()
    {
        QFETCH(int, height);
        CalendarInput in = march();
        in.currentMonth = 12;
        in.currentYear = 2024;
        in.days.clear();
        in.tradeCounts.clear();
        // Every weekday of December 2024: odd days lose -1234.56 and even days win 987.65, and
        // days divisible by 3 have one trade, the others 12.
        for (QDate d(2024, 12, 1); d.month() == 12; d = d.addDays(1)) {
            if (d.dayOfWeek() > 5)
                continue;
            const qint64 id = d.day();
            in.days.append({d, d.day() % 2 ? -1234.56 : 987.65, id, 1});
            in.tradeCounts.insert(id, d.day() % 3 ? 12 : 1);
        }
        const QSize area(612, height);
        const QList<CalendarPrimitive> all = paintCalendar(in, area, fakeMetrics());
        const MonthLayout l = monthLayout(12, 2024, area, fakeMetrics(), in.fontFamily);
        QCOMPARE(l.rows, 6);

        int amounts = 0;
        int countTexts = 0;
        for (const CalendarDay &day : in.days) {
            // The same cell formula as cell(), with firstDow and sizes taken from the layout
            // itself.
            const int k = day.date.day() + l.firstDow - 2;
            const QRect cell((k % 7) * l.colW, (k / 7) * l.cellH + l.gridTop, l.colW, l.cellH);
            const QRect inside = cell.adjusted(1, 1, -1, -1); // within the outline
            for (const CalendarPrimitive &p : texts(all)) {
                if (!cell.contains(p.rect.topLeft()))
                    continue;
                QVERIFY2(inside.contains(p.rect),
                         qPrintable(QStringLiteral("%1 on %2").arg(p.text).arg(day.date.day())));
                // In English US only amounts hold a point and only counts the word trade, so date
                // numbers are not counted.
                if (p.text.contains(QLatin1Char('.'))) {
                    ++amounts;
                    QTEST(p.font.pointSize, "amountSize");
                } else if (p.text.contains(QStringLiteral("trade"))) {
                    ++countTexts;
                }
            }
        }
        QCOMPARE(amounts, in.days.size());
        QFETCH(bool, counts);
        QCOMPARE(countTexts, counts ? in.days.size() : 0);
        const CalendarPrimitive *header = findText(all, QStringLiteral("Weekly P&L"));
        QVERIFY(header);
        // Even in the narrow 612-pixel area the weekly header must end inside it.
        QVERIFY(header->rect.right() < area.width());
    }

    void year()
    {
        CalendarInput in;
        in.currentYear = 2024;
        in.colorWin = kWin;
        in.colorLoose = kLoose;
        in.colorCalendar = false; // the year tiles are coloured all the same
        // The two 4 March entries make March 200; October loses 50; the 2023 entry is outside the
        // year, so the total is 150.
        in.days = {{QDate(2024, 3, 4), 150.0, 1, 1},
                   {QDate(2024, 3, 4), 50.0, 2, 2},
                   {QDate(2024, 10, 9), -50.0, 3, 1},
                   {QDate(2023, 10, 9), 999.0, 4, 1}};
        const QList<CalendarPrimitive> all =
            paintCalendarArea(DisplayRange::Year, in, QSize(800, 424), fakeMetrics());
        const CalendarPrimitive *title = findText(all, QStringLiteral("Total Year P&L: 150.00"));
        QVERIFY(title);
        QCOMPARE(title->color, kCalendarGreen);
        // The title band is 38 = 22 + 16, and the 22-pixel title line is centred in it, starting
        // at 8.
        QCOMPARE(title->rect.top(), (22 + 16 - 22) / 2);

        // titleH 38, columns of 200, rows of 128, margins of 10.
        const QStringList names{"January", "February", "March",     "April",   "May",      "June",
                                "July",    "August",   "September", "October", "November", "December"};
        for (int i = 0; i < 12; ++i) {
            const int x = (i % 4) * 200;
            const int y = (i / 4) * 128 + 38;
            // Each tile is inset by a 10-pixel margin in its 200 x 128 slot; the corners are
            // inclusive, hence the -1.
            const QRect tile(QPoint(x + 10, y + 10), QPoint(x + 200 - 10 - 1, y + 128 - 10 - 1));
            const CalendarPrimitive *f = fillOf(all, tile);
            QVERIFY2(f, qPrintable(names[i]));
            // Only March wins and only October loses; the rest keep the white colour.
            const Argb expected = i == 2 ? kWin : i == 9 ? kLoose : kCalendarWhite;
            QCOMPARE(f->color, expected);
            // Each slot holds exactly its month name and amount, 0.00 for months without days.
            QCOMPARE(textsIn(all, tile.adjusted(-10, -10, 10, 10)),
                     QStringList({names[i], i == 2   ? "200.00"
                                            : i == 9 ? "-50.00"
                                                     : "0.00"}));
            const CalendarPrimitive *name = findText(all, names[i]);
            QCOMPARE(name->rect.topLeft(), QPoint(x + 100 - name->rect.width() / 2, y + 20));
            QCOMPARE(name->font.pointSize, 10);
            QVERIFY(name->font.bold);
        }
        QCOMPARE(findText(all, QStringLiteral("200.00"))->color, kCalendarGreen);
        QCOMPARE(findText(all, QStringLiteral("-50.00"))->color, kCalendarRed);
        // The amount sits 64 - 10 below the top of its row; row 2 starts at 2 * 128 + 38.
        QCOMPARE(findText(all, QStringLiteral("-50.00"))->rect.top(), 2 * 128 + 38 + 64 - 10);
    }

    void yearMargins_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("small") << QSize(40, 60);
        QTest::newRow("smaller than the title") << QSize(5, 10);
        QTest::newRow("empty") << QSize(0, 0);
    }
    void yearMargins()
    {
        QFETCH(QSize, size);
        // An empty input still lays out all twelve tiles.
        const QList<CalendarPrimitive> all = paintYearCalendar(CalendarInput(), size, fakeMetrics());
        int tiles = 0;
        for (const CalendarPrimitive &p : all) {
            if (p.kind != Kind::Outline)
                continue;
            // Outlines come in month order, four to a row, so the index modulo 4 is the column.
            const int column = tiles % 4;
            // At these small sizes each tile starts 4 pixels into its column instead of the 10
            // used at 800 wide, even when the area is empty.
            QCOMPARE(p.rect.left() - column * (size.width() / 4), 4);
            ++tiles;
        }
        // Twelve outlines are drawn whatever the size, down to 0 x 0.
        QCOMPARE(tiles, 12);
    }
};

QTEST_GUILESS_MAIN(CalendarLayoutTest)
#include "tst_calendar_layout.moc"
