/*
 * Loads the entry and exit times and the ordered fills an import recorded for one trade. Before
 * querying, it checks that both timing tables exist, so a journal that never imported timing reads
 * as having none instead of failing.
 */
#include "store/trade_timing_repository.h"

#include "core/import_parsing.h"
#include "store/sql_util.h"

#include <QSqlQuery>

namespace tj {

namespace {

QDateTime readStamp(const QVariant &value)
{
    return value.isNull() ? QDateTime() : parseWallClockText(value.toString());
}

} // namespace

bool TradeTimingRepository::hasTimingTables(QSqlDatabase db, QString *error, bool *present)
{
    QSqlQuery query(db);
    // Counts how many of the two tables exist; only a count of 2 sets present, so a journal
    // holding just one of them is treated as having neither.
    if (!execStatement(query,
                       QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND name IN"
                                      " ('TradeTimes', 'TradeFills')"),
                       {}, error) ||
        !query.next())
        return false;
    *present = query.value(0).toInt() == 2;
    return true;
}

bool TradeTimingRepository::load(qint64 idNoTrade, TradeTiming *timing, QString *error) const
{
    *timing = TradeTiming();
    bool present = false;
    if (!hasTimingTables(m_db, error, &present))
        return false;
    // Missing tables are not an error: the call succeeds and *timing stays as reset above.
    if (!present)
        return true;
    QSqlQuery query(m_db);
    query.setForwardOnly(true);
    const QVariantMap id{{QStringLiteral(":IdNoTrade"), idNoTrade}};
    if (!execStatement(
            query, QStringLiteral("SELECT EntryTime, ExitTime FROM TradeTimes WHERE IdNoTrade = :IdNoTrade"),
            id, error))
        return false;
    // With no TradeTimes row, both stamps stay invalid QDateTimes.
    if (query.next()) {
        timing->entryTime = readStamp(query.value(0));
        timing->exitTime = readStamp(query.value(1));
    }
    // The same query object is reused for the second statement, and fills come back in FillNo
    // order.
    if (!execStatement(
            query,
            QStringLiteral("SELECT FillTime, Side, Quantity, Price, Fees, FillId, OrderId FROM TradeFills"
                           " WHERE IdNoTrade = :IdNoTrade ORDER BY FillNo"),
            id, error))
        return false;
    while (query.next()) {
        TradeFill fill;
        fill.time = readStamp(query.value(0));
        // Any side other than the exact text "B", including NULL, is read as a sell.
        fill.isBuy = query.value(1).toString() == QLatin1String("B");
        fill.quantity = query.value(2).toInt();
        fill.price = query.value(3).toDouble();
        // A NULL fee leaves fill.fees at TradeFill's default instead of turning into 0.
        if (!query.value(4).isNull())
            fill.fees = query.value(4).toDouble();
        fill.fillId = query.value(5).toString();
        fill.orderId = query.value(6).toString();
        timing->fills.append(fill);
    }
    return true;
}

} // namespace tj
