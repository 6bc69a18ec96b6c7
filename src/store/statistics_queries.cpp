#include "store/statistics_queries.h"

#include "store/sql_util.h"

#include <QSqlQuery>
#include <QStringList>

namespace tj {

bool statisticsTrades(const QSqlDatabase &db, const QList<qint64> &dayIds, QList<Trade> *trades,
                      QString *error)
{
    trades->clear();
    if (dayIds.isEmpty())
        return true;
    // The ids are integers read from the journal; written as numbers they cannot change the
    // statement, and a list of any length needs no bound-parameter limit.
    QStringList ids;
    ids.reserve(dayIds.size());
    for (const qint64 id : dayIds)
        ids.append(QString::number(id));
    QSqlQuery query(db);
    query.setForwardOnly(true);
    const QString text =
        QStringLiteral("SELECT IdNoTrade, IdNoDays, TicksScalp, TicksRunner, SumTotal, TradeSetup"
                       " FROM Trades WHERE IdNoDays IN (%1) ORDER BY IdNoDays, IdNoTrade")
            .arg(ids.join(u','));
    if (!execStatement(query, text, {}, error))
        return false;
    while (query.next()) {
        Trade trade;
        trade.idNoTrade = query.value(0).toLongLong();
        trade.idNoDays = query.value(1).toLongLong();
        trade.ticksScalp = query.value(2).toInt();
        trade.ticksRunner = query.value(3).toInt();
        trade.sumTotal = query.value(4).toDouble();
        trade.tradeSetup = query.value(5).toString();
        trades->append(trade);
    }
    return true;
}

} // namespace tj
