#pragma once

#include <QString>
#include <QStringList>
#include <QVariantMap>

namespace tj {

enum class DisplayRange
{
    Month = 0,
    Year = 1,
    All = 2
};

// What selects the listed days.
struct DayListFilter
{
    DisplayRange range = DisplayRange::Month;
    int month = 1;
    int year = 1;
    QStringList selectedAccounts{QStringLiteral("0")};
    bool tagFilterOn = false;
    QString tagFilterText;
};

struct SqlStatement
{
    QString text;
    QVariantMap bindings; // ":Name" -> value
};

// True when the selection means all active accounts: empty, or holding "0" anywhere.
bool meansAllAccounts(const QStringList &selectedAccounts);

// The tags a day must all hold, each as a case-significant substring of its Tags: the items of the
// filter text by the comma-text rule, without NUL characters, empty items and repeats.
QStringList tagFilterTerms(const QString &tagFilterText);

// The day list statement. Columns are named so that the notes never travel with the list.
SqlStatement dayListStatement(const DayListFilter &filter);

// The same days in no particular order, for readers that sort them themselves (reports, exports):
// read in one pass over the table rather than through the account index and a sort.
SqlStatement unorderedDayListStatement(const DayListFilter &filter);

// The account line alone (" AND IdNoAccount IN (...)"), shared by queries that must list the
// same accounts. Entries that are not integers are dropped, so no text reaches the SQL.
QString accountCondition(const QStringList &selectedAccounts,
                         const QString &column = QStringLiteral("IdNoAccount"));

} // namespace tj
