/*
 * Writes the statistics report in the format formatReport picks: indented JSON, CSV for
 * spreadsheets, or aligned plain-text tables. All three walk the same parts in the same order: the
 * trade and day summary, the eight breakdowns from breakdowns(), the calendar lines reportCalendar
 * groups from the listed days, and any accounts with rules. CSV and text reuse summaryFigureTexts,
 * taking its plain fields and its display texts respectively. They also share accountRulesRows
 * with different money writers, so a figure reads the same across formats.
 */
#include "core/statistics_report.h"

#include "core/csv_text.h"
#include "core/statistics_format.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QMap>

#include <algorithm>
#include <cmath>
#include <functional>

namespace tj {

namespace {

// Names a day's calendar period one step finer than the range shown. It gives the day
// ("yyyy-MM-dd") when a month is shown, the month ("yyyy-MM") for a year, and the year for all
// days.
QString periodOf(const QDate &date, DisplayRange range)
{
    // Days whose stored date does not read are counted together, under a name that says so.
    if (!date.isValid())
        return QStringLiteral("(unreadable date)");
    switch (range) {
    case DisplayRange::Month:
        return date.toString(Qt::ISODate);
    case DisplayRange::Year:
        return date.toString(QStringLiteral("yyyy-MM"));
    case DisplayRange::All:
        break;
    }
    return date.toString(QStringLiteral("yyyy"));
}

bool samePeriod(const QDate &a, const QDate &b, DisplayRange range)
{
    // Two unreadable dates share a period, matching the single name periodOf gives them; a
    // readable date and an unreadable one never do.
    if (!a.isValid() || !b.isValid())
        return a.isValid() == b.isValid();
    switch (range) {
    case DisplayRange::Month:
        // Must split at the same boundaries as periodOf, or reportCalendar would keep an old name
        // for a day of another period.
        return a == b;
    case DisplayRange::Year:
        return a.year() == b.year() && a.month() == b.month();
    case DisplayRange::All:
        break;
    }
    return a.year() == b.year();
}

QJsonObject tallyObject(const TradeTally &t)
{
    // Sums held in cents convert exactly. Averages go through jsonMoney to be rounded to cents,
    // and ratios through jsonFigure, so NaN is null and an infinite ratio is "infinite". Largest
    // win and loss are null when there are no winners or losers.
    return QJsonObject{
        {QStringLiteral("trades"), t.trades},
        {QStringLiteral("winners"), t.winners},
        {QStringLiteral("losers"), t.losers},
        {QStringLiteral("breakEvens"), t.breakEvens},
        {QStringLiteral("winRate"), jsonFigure(t.winRate())},
        {QStringLiteral("grossProfit"), fromCents(t.grossProfit)},
        {QStringLiteral("grossLoss"), fromCents(t.grossLoss)},
        {QStringLiteral("net"), fromCents(t.net())},
        {QStringLiteral("profitFactor"), jsonFigure(t.profitFactor())},
        {QStringLiteral("averageWin"), jsonMoney(t.averageWin())},
        {QStringLiteral("averageLoss"), jsonMoney(t.averageLoss())},
        {QStringLiteral("payoffRatio"), jsonFigure(t.payoffRatio())},
        {QStringLiteral("expectancy"), jsonMoney(t.expectancy())},
        {QStringLiteral("largestWin"), t.winners ? QJsonValue(fromCents(t.largestWin)) : QJsonValue()},
        {QStringLiteral("largestLoss"), t.losers ? QJsonValue(fromCents(t.largestLoss)) : QJsonValue()},
        {QStringLiteral("fees"), fromCents(t.fees)},
    };
}

QJsonObject daysObject(const DayFigures &d)
{
    const Drawdown &dd = d.maxDrawdown;
    // Best and worst day nets are null when their date is not valid, and recovered is null unless
    // the drawdown is above zero, as on the summary lines.
    return QJsonObject{
        {QStringLiteral("tradingDays"), d.tradingDays},
        {QStringLiteral("winningDays"), d.winningDays},
        {QStringLiteral("losingDays"), d.losingDays},
        {QStringLiteral("breakEvenDays"), d.breakEvenDays},
        {QStringLiteral("net"), fromCents(d.net)},
        {QStringLiteral("averageDay"), jsonMoney(d.averageDay())},
        {QStringLiteral("bestDay"),
         QJsonObject{{QStringLiteral("date"), jsonDate(d.bestDayDate)},
                     {QStringLiteral("net"),
                      d.bestDayDate.isValid() ? QJsonValue(fromCents(d.bestDay)) : QJsonValue()}}},
        {QStringLiteral("worstDay"),
         QJsonObject{{QStringLiteral("date"), jsonDate(d.worstDayDate)},
                     {QStringLiteral("net"),
                      d.worstDayDate.isValid() ? QJsonValue(fromCents(d.worstDay)) : QJsonValue()}}},
        {QStringLiteral("longestWinningRun"), d.longestWinningRun},
        {QStringLiteral("longestLosingRun"), d.longestLosingRun},
        {QStringLiteral("maxDrawdown"),
         QJsonObject{{QStringLiteral("amount"), fromCents(dd.amount)},
                     {QStringLiteral("peakDate"), jsonDate(dd.peakDate)},
                     {QStringLiteral("troughDate"), jsonDate(dd.troughDate)},
                     {QStringLiteral("recovered"), dd.amount > 0 ? QJsonValue(dd.recovered) : QJsonValue()}}},
    };
}

// Names one breakdown list. key names the JSON member and the CSV rows; caption heads the text
// table. rows points into the figures given to breakdowns(), so a Breakdown must not outlive them.
struct Breakdown
{
    const char *key;
    const char *caption;
    const QList<BreakdownRow> *rows;
};

// This order sets the order of the breakdowns in all three formats.
QList<Breakdown> breakdowns(const TradingFigures &figures)
{
    return {{"weekday", "By weekday", &figures.byWeekday},
            {"market", "By market", &figures.byMarket},
            {"setup", "By setup", &figures.bySetup},
            {"tag", "By tag", &figures.byTag},
            {"account", "By account", &figures.byAccount},
            {"hour", "By hour of entry", &figures.byHour},
            {"holdTime", "By hold time", &figures.byHoldTime},
            {"direction", "By direction", &figures.byDirection}};
}

// The five columns every breakdown row shows, as texts.
QStringList breakdownTexts(const BreakdownRow &row, const QLocale &locale)
{
    // Five cells: trades, net, win rate, profit factor and expectancy, the last headed "Average"
    // by both reports.
    const TradeTally &t = row.tally;
    return {locale.toString(t.trades), formatFigureAmount(fromCents(t.net()), locale),
            formatFigurePercent(t.winRate(), locale), formatFigureRatio(t.profitFactor(), locale),
            formatFigureAmount(t.expectancy(), locale)};
}

// The same columns as plain numbers.
QStringList breakdownPlainTexts(const BreakdownRow &row)
{
    const TradeTally &t = row.tally;
    // Uses no locale: the count comes from QString::number, money has two decimals and a ".", and
    // an undefined figure is the empty field.
    return {QString::number(t.trades), plainMoneyText(fromCents(t.net())),
            plainFigureText(jsonFigure(t.winRate())), plainFigureText(jsonFigure(t.profitFactor())),
            plainMoneyText(t.expectancy())};
}

QString rangeName(DisplayRange range)
{
    switch (range) {
    case DisplayRange::Month:
        return QStringLiteral("month");
    case DisplayRange::Year:
        return QStringLiteral("year");
    case DisplayRange::All:
        break;
    }
    return QStringLiteral("all");
}

QJsonValue jsonCents(std::optional<Cents> amount)
{
    // An absent amount is null; a present one is converted with fromCents.
    return amount ? QJsonValue(fromCents(*amount)) : QJsonValue();
}

QJsonObject rulesObject(const AccountRules &rules)
{
    QJsonObject object;
    for (const QString &key : accountRuleKeys()) {
        const QString text = accountRuleText(rules, key);
        if (text.isEmpty())
            continue;
        if (key == QLatin1String("trailingMode"))
            object.insert(key, text);
        else
            object.insert(key, text.toDouble());
    }
    return object;
}

QJsonArray accountRulesArray(const QList<AccountRulesReport> &accounts)
{
    QJsonArray array;
    for (const AccountRulesReport &account : accounts) {
        const AccountStanding &s = account.standing;
        QJsonArray breaches;
        // For MaxContracts the amount is a contract count and is written as it is; for every other
        // rule it is cents converted to money.
        for (const RuleBreach &breach : s.breaches)
            breaches.append(QJsonObject{{QStringLiteral("date"), jsonDate(breach.date)},
                                        {QStringLiteral("rule"), ruleKindKey(breach.rule)},
                                        {QStringLiteral("amount"), breach.rule == RuleKind::MaxContracts
                                                                       ? double(breach.amount)
                                                                       : fromCents(breach.amount)}});
        // Unlike the CSV and text rows, this object also carries the account id, the rules and
        // passedOn.
        array.append(QJsonObject{
            {QStringLiteral("account"), account.idNoAccount},
            {QStringLiteral("name"), account.name},
            {QStringLiteral("rules"), rulesObject(account.rules)},
            {QStringLiteral("balance"), fromCents(s.balance)},
            {QStringLiteral("peak"), fromCents(s.peak)},
            {QStringLiteral("floor"), jsonCents(s.floor)},
            {QStringLiteral("status"), accountStatusKey(s.status)},
            {QStringLiteral("failedOn"), jsonDate(s.failedOn)},
            {QStringLiteral("passedOn"), jsonDate(s.passedOn)},
            {QStringLiteral("targetReachedOn"), jsonDate(s.targetReachedOn)},
            {QStringLiteral("tradingDays"), s.tradingDays},
            {QStringLiteral("breaches"), breaches},
        });
    }
    return array;
}

// One line per account with rules, and one per breach under it; `money` writes the amounts.
QList<QStringList> accountRulesRows(const QList<AccountRulesReport> &accounts,
                                    const std::function<QString(Cents)> &money)
{
    QList<QStringList> rows;
    for (const AccountRulesReport &account : accounts) {
        const AccountStanding &s = account.standing;
        const auto dateText = [](const QDate &date) {
            return date.isValid() ? date.toString(Qt::ISODate) : QString();
        };
        QStringList breaches;
        // Each breach becomes one "date rule amount" text, and an account's breaches are joined
        // with "; " into its last cell.
        for (const RuleBreach &breach : s.breaches)
            breaches.append(QStringLiteral("%1 %2 %3")
                                .arg(breach.date.toString(Qt::ISODate), ruleKindKey(breach.rule),
                                     breach.rule == RuleKind::MaxContracts ? QString::number(breach.amount)
                                                                           : money(breach.amount)));
        // Cells follow accountRulesHeader's order; a missing floor and each invalid date become
        // empty cells.
        rows.append({account.name, accountStatusKey(s.status), money(s.balance), money(s.peak),
                     s.floor ? money(*s.floor) : QString(), dateText(s.failedOn), dateText(s.targetReachedOn),
                     QString::number(s.tradingDays), breaches.join(QStringLiteral("; "))});
    }
    return rows;
}

QStringList accountRulesHeader()
{
    // Nine headers, one per cell of accountRulesRows, with Breaches last; textReport depends on
    // that when it removes the last cell of each row.
    return {QStringLiteral("Account"),        QStringLiteral("Status"),       QStringLiteral("Balance"),
            QStringLiteral("Peak"),           QStringLiteral("Floor"),        QStringLiteral("Failed on"),
            QStringLiteral("Target reached"), QStringLiteral("Trading days"), QStringLiteral("Breaches")};
}

QByteArray jsonReport(const StatisticsReport &report)
{
    QJsonObject breakdownObject;
    // Each breakdown becomes an array of tally objects under its key, with the row's label added
    // to each object.
    for (const Breakdown &breakdown : breakdowns(report.figures)) {
        QJsonArray rows;
        for (const BreakdownRow &row : *breakdown.rows) {
            QJsonObject object = tallyObject(row.tally);
            object.insert(QStringLiteral("label"), row.label);
            rows.append(object);
        }
        breakdownObject.insert(QString::fromLatin1(breakdown.key), rows);
    }
    QJsonArray calendar;
    for (const CalendarLine &line : report.calendar)
        calendar.append(QJsonObject{{QStringLiteral("period"), line.period},
                                    {QStringLiteral("days"), line.days},
                                    {QStringLiteral("trades"), line.trades},
                                    {QStringLiteral("net"), fromCents(line.net)}});
    const QJsonObject root{
        {QStringLiteral("title"), report.title},
        {QStringLiteral("range"), rangeName(report.range)},
        {QStringLiteral("accounts"), QJsonArray::fromStringList(report.accounts)},
        {QStringLiteral("tags"), QJsonArray::fromStringList(report.tags)},
        {QStringLiteral("trades"), tallyObject(report.figures.trades)},
        {QStringLiteral("days"), daysObject(report.figures.days)},
        {QStringLiteral("breakdowns"), breakdownObject},
        {QStringLiteral("calendar"), calendar},
    };
    QJsonObject full = root;
    // accountRules appears only when some account has rules; otherwise the member is absent, not
    // empty.
    if (!report.accountRules.isEmpty())
        full.insert(QStringLiteral("accountRules"), accountRulesArray(report.accountRules));
    return QJsonDocument(full).toJson(QJsonDocument::Indented);
}

// Plain numbers for spreadsheets, as the JSON report has them: no grouping, no " %", an
// undefined figure empty and an infinite one "infinite".
QByteArray csvReport(const StatisticsReport &report)
{
    // The C locale only affects the display texts that summaryFigureTexts also builds. This report
    // writes the plain fields, which use no locale.
    const QLocale c = QLocale::c();
    QByteArray csv =
        csvRecord({QStringLiteral("Figure"), QStringLiteral("Caption"), QStringLiteral("Value")});
    for (const FigureText &line : summaryFigureTexts(report.figures, c)) {
        csv += csvRecord({line.key, line.caption, line.plain});
        // Example: bestDay is followed by bestDayDate, captioned "Best day date", holding the ISO
        // date.
        if (line.date.isValid()) // the best and the worst day: their date on a line of its own
            csv += csvRecord({line.key + QStringLiteral("Date"), line.caption + QStringLiteral(" date"),
                              line.date.toString(Qt::ISODate)});
    }
    // A bare line break separates the sections: summary, breakdowns, calendar, account rules.
    csv += "\r\n";
    csv += csvRecord({QStringLiteral("Breakdown"), QStringLiteral("Label"), QStringLiteral("Trades"),
                      QStringLiteral("Net P&L"), QStringLiteral("Win rate by result"),
                      QStringLiteral("Profit factor"), QStringLiteral("Average")});
    // All breakdowns share one table, told apart by the key in the first column; an empty
    // breakdown adds no rows.
    for (const Breakdown &breakdown : breakdowns(report.figures))
        for (const BreakdownRow &row : *breakdown.rows)
            csv += csvRecord(QStringList{QString::fromLatin1(breakdown.key), csvText(row.label)} +
                             breakdownPlainTexts(row));
    csv += "\r\n";
    csv += csvRecord({QStringLiteral("Period"), QStringLiteral("Days"), QStringLiteral("Trades"),
                      QStringLiteral("Net P&L")});
    for (const CalendarLine &line : report.calendar)
        csv += csvRecord({line.period, QString::number(line.days), QString::number(line.trades),
                          plainMoneyText(fromCents(line.net))});
    if (!report.accountRules.isEmpty()) {
        csv += "\r\n";
        csv += csvRecord(accountRulesHeader());
        const auto money = [](Cents amount) { return plainMoneyText(fromCents(amount)); };
        for (const QStringList &row : accountRulesRows(report.accountRules, money))
            csv += csvRecord(row);
    }
    return csv;
}

// Columns padded to their widest cell; the first column left-aligned, the others right-aligned.
QString alignedTable(const QList<QStringList> &rows)
{
    // widths[i] is the longest cell in column i over all rows, which may differ in length.
    // Example: {"Trades", "12"} and {"Net P&L", "1,234.50"} give widths 7 and 8, so the first line
    // is "Trades" padded to 7, two spaces, then "12" padded on the left to 8.
    QList<qsizetype> widths;
    for (const QStringList &row : rows)
        for (qsizetype i = 0; i < row.size(); ++i) {
            if (widths.size() <= i)
                widths.append(0);
            widths[i] = std::max(widths[i], row.at(i).size());
        }
    QString text;
    for (const QStringList &row : rows) {
        QString line;
        for (qsizetype i = 0; i < row.size(); ++i) {
            if (i > 0)
                line += QStringLiteral("  ");
            line += i == 0 ? row.at(i).leftJustified(widths.at(i)) : row.at(i).rightJustified(widths.at(i));
        }
        // Cuts padding left at the end, from a lone left-justified column or an empty
        // right-justified cell.
        while (line.endsWith(u' '))
            line.chop(1);
        text += line + u'\n';
    }
    return text;
}

QByteArray textReport(const StatisticsReport &report)
{
    const QLocale c = QLocale::c();
    // The title is underlined with as many "=" as it has characters.
    QString text = report.title + u'\n' + QString(report.title.size(), u'=') + u'\n';
    if (!report.tags.isEmpty())
        text += QStringLiteral("Tags: ") + report.tags.join(QStringLiteral(", ")) + u'\n';
    text += u'\n';

    // The summary becomes two columns, caption and display text; the colours and plain fields are
    // not used here.
    QList<QStringList> summary;
    for (const FigureText &line : summaryFigureTexts(report.figures, c))
        summary.append({line.caption, line.text});
    text += alignedTable(summary);

    for (const Breakdown &breakdown : breakdowns(report.figures)) {
        // Empty breakdowns are left out here, while the calendar table below is written even when
        // it has no lines.
        if (breakdown.rows->isEmpty())
            continue;
        QList<QStringList> rows{{QString::fromLatin1(breakdown.caption), QStringLiteral("Trades"),
                                 QStringLiteral("Net P&L"), QStringLiteral("Win rate by result"),
                                 QStringLiteral("Profit factor"), QStringLiteral("Average")}};
        for (const BreakdownRow &row : *breakdown.rows)
            rows.append(QStringList{row.label} + breakdownTexts(row, c));
        text += u'\n' + alignedTable(rows);
    }

    QList<QStringList> calendar{{QStringLiteral("Calendar"), QStringLiteral("Days"), QStringLiteral("Trades"),
                                 QStringLiteral("Net P&L")}};
    for (const CalendarLine &line : report.calendar)
        calendar.append({line.period, QString::number(line.days), QString::number(line.trades),
                         formatFigureAmount(fromCents(line.net), c)});
    text += u'\n' + alignedTable(calendar);
    if (!report.accountRules.isEmpty()) {
        // The breaches are listed under the table, one per line, rather than in a column of it.
        QList<QStringList> rows{accountRulesHeader()};
        rows += accountRulesRows(report.accountRules,
                                 [&c](Cents amount) { return formatFigureAmount(fromCents(amount), c); });
        // removeLast drops the Breaches cell from the header and from every row, since both put it
        // last.
        for (QStringList &row : rows)
            row.removeLast();
        text += u'\n' + alignedTable(rows);
        for (const AccountRulesReport &account : report.accountRules) {
            // Accounts without breaches get no breach table.
            if (account.standing.breaches.isEmpty())
                continue;
            QList<QStringList> breaches{{QStringLiteral("Breaches of ") + account.name,
                                         QStringLiteral("Rule"), QStringLiteral("Amount")}};
            for (const RuleBreach &breach : account.standing.breaches)
                breaches.append({breach.date.toString(Qt::ISODate), ruleKindKey(breach.rule),
                                 breach.rule == RuleKind::MaxContracts
                                     ? QString::number(breach.amount)
                                     : formatFigureAmount(fromCents(breach.amount), c)});
            text += u'\n' + alignedTable(breaches);
        }
    }
    return text.toUtf8();
}

} // namespace

QList<CalendarLine> reportCalendar(const QList<Day> &days, const QHash<qint64, int> &tradesOfDay,
                                   DisplayRange range)
{
    QMap<QString, CalendarLine> lines; // ordered by period text, which sorts as the dates do
    // period is null only before the first day, which forces the first name to be computed;
    // periodDate holds the previous day for the comparison.
    QString period;
    QDate periodDate;
    for (const Day &day : days) {
        // Listed days come in date order: a period's name is written once per run of its days.
        if (period.isNull() || !samePeriod(periodDate, day.date, range))
            period = periodOf(day.date, range);
        periodDate = day.date;
        // Looking lines up by name merges a period's days even when they don't come in one run;
        // the order only saves periodOf calls. Each day adds 1 to days, its trade count (0 when
        // missing from tradesOfDay) and its sum converted to cents.
        CalendarLine &line = lines[period];
        line.period = period;
        ++line.days;
        line.trades += tradesOfDay.value(day.idNoDays);
        line.net += toCents(day.sumTrades);
    }
    // values() follows key order, and "(unreadable date)" starts with "(", which sorts before
    // digits, so that line comes first.
    return lines.values();
}

QByteArray formatReport(const StatisticsReport &report, ReportFormat format)
{
    // Text is also the result for any value the switch doesn't list.
    switch (format) {
    case ReportFormat::Json:
        return jsonReport(report);
    case ReportFormat::Csv:
        return csvReport(report);
    case ReportFormat::Text:
        break;
    }
    return textReport(report);
}

} // namespace tj
