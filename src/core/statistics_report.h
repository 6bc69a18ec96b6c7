#pragma once

#include "core/account_rules.h"
#include "core/day_list_query.h"
#include "core/journal_types.h"
#include "core/trading_figures.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

namespace tj {

enum class ReportFormat
{
    Text,
    Csv,
    Json
};

// One line of the report's calendar: a date under a month range, a month under a year range,
// a year under "all".
struct CalendarLine
{
    QString period; // "2026-12-16", "2026-12" or "2026"
    int days = 0;   // listed days in the period
    int trades = 0;
    Cents net = 0;
};

// The listed days grouped into calendar lines of the range's unit, oldest first; `tradesOfDay`
// holds the number of trades of each day by IdNoDays.
QList<CalendarLine> reportCalendar(const QList<Day> &days, const QHash<qint64, int> &tradesOfDay,
                                   DisplayRange range);

// An account with rules, where it stands under them.
struct AccountRulesReport
{
    qint64 idNoAccount = 0;
    QString name;
    AccountRules rules;
    AccountStanding standing;
};

struct StatisticsReport
{
    QString title; // "December 2026", "2026", "All days"
    DisplayRange range = DisplayRange::Month;
    QStringList accounts; // as selected; empty or "0" for all
    QStringList tags;
    TradingFigures figures;
    QList<CalendarLine> calendar;
    QList<AccountRulesReport> accountRules; // the selected accounts that have rules
};

// The report as aligned text for a terminal, as CSV tables separated by blank lines, or as JSON
// in the shape the README documents. Accounts with rules add a section (JSON: "accountRules"). Numbers are
// written in the C locale.
QByteArray formatReport(const StatisticsReport &report, ReportFormat format);

} // namespace tj
