#include "store/calendar_queries.h"

#include "core/day_list_query.h"
#include "store/sql_util.h"

#include <QSqlQuery>

namespace tj {

bool tradeCountsOfMonth(const QSqlDatabase &db, int month, int year, const QStringList &selectedAccounts,
                        QHash<qint64, int> *counts, QString *error)
{
    // The account line is the day list's own, so both see the same accounts; it carries only
    // integers parsed from the selection.
    const QString text =
        QStringLiteral("SELECT IdNoDays, COUNT(*) AS TradeCount FROM Trades WHERE IdNoDays IN"
                       " (SELECT IdNoDays FROM DAYS WHERE MONTHNO = :MonthNo AND YEARNO = :YearNo ") +
        u'\n' + accountCondition(selectedAccounts) + u'\n' + QStringLiteral(") GROUP BY IdNoDays");
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (!execStatement(query, text, {{QStringLiteral(":MonthNo"), month}, {QStringLiteral(":YearNo"), year}},
                       error))
        return false;
    counts->clear();
    while (query.next())
        counts->insert(query.value(0).toLongLong(), query.value(1).toInt());
    return true;
}

} // namespace tj
