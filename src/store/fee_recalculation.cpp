/*
 * Recomputes the fees of one market's hand-entered trades from a per-contract cost.
 * handEnteredCondition builds a WHERE clause that excludes trades found in the import tables.
 * countHandEnteredTrades uses that clause to count the trades affected. apply rewrites each
 * matching trade's fees and total inside one transaction, then recomputes the sums of the days it
 * touched before committing.
 */
#include "store/fee_recalculation.h"

#include "core/amount_format.h"
#include "store/day_repository.h"
#include "store/sql_util.h"

#include <QSet>
#include <QSqlError>
#include <QSqlQuery>

namespace tj {

// The clause keeps only trades of the bound market whose ids appear in neither import table.
bool FeeRecalculation::handEnteredCondition(QString *condition, QString *error) const
{
    *condition = QStringLiteral("Market = :TickId");
    // The import tables exist once something was imported.
    for (const QString &table : {QStringLiteral("ImportedTrades"), QStringLiteral("TradeTimes")}) {
        bool exists = false;
        // Each table is checked for existence first, because a subquery on a table that was never
        // created would make the whole statement fail.
        if (!tableExists(m_db, table, &exists, error))
            return false;
        if (exists)
            *condition += QStringLiteral(" AND IdNoTrade NOT IN (SELECT IdNoTrade FROM %1)").arg(table);
    }
    return true;
}

// Returns -1 when the condition or the count cannot be read.
int FeeRecalculation::countHandEnteredTrades(QString *error) const
{
    QString condition;
    if (!handEnteredCondition(&condition, error))
        return -1;
    QSqlQuery query(m_db);
    if (!execStatement(query, QStringLiteral("SELECT COUNT(*) FROM Trades WHERE %1").arg(condition),
                       {{QStringLiteral(":TickId"), m_tickId}}, error) ||
        !query.next())
        return -1;
    return query.value(0).toInt();
}

bool FeeRecalculation::apply(double cost, QString *error)
{
    QString condition;
    if (!handEnteredCondition(&condition, error))
        return false;
    if (!m_db.transaction()) {
        *error = m_db.lastError().text();
        return false;
    }
    // Every failure after the transaction has begun rolls it back, so no trade or day is left half
    // updated.
    const auto fail = [this] {
        m_db.rollback();
        return false;
    };
    QSqlQuery trades(m_db);
    trades.setForwardOnly(true);
    if (!execStatement(trades,
                       QStringLiteral("SELECT IdNoTrade, IdNoDays, ContScalp, ContRunner, SumFees, SumTotal"
                                      " FROM Trades WHERE %1")
                           .arg(condition),
                       {{QStringLiteral(":TickId"), m_tickId}}, error))
        return fail();
    QSqlQuery update(m_db);
    QSet<qint64> days;
    while (trades.next()) {
        const qint64 contracts = trades.value(2).toLongLong() + trades.value(3).toLongLong();
        // For 2 scalp and 1 runner contracts at a cost of 2.5, the fees are 7.5.
        const double fees = roundAmount(double(contracts) * cost).value;
        // The old fees are added back before the new ones are taken off. An old total of 92.5 with
        // old fees of 5 and new fees of 7.5 gives 90.
        const double total =
            roundAmount(trades.value(5).toDouble() + trades.value(4).toDouble() - fees).value;
        if (!execStatement(update,
                           QStringLiteral("UPDATE Trades SET SumFees = :SumFees, SumTotal = :SumTotal"
                                          " WHERE IdNoTrade = :IdNoTrade"),
                           {{QStringLiteral(":SumFees"), fees},
                            {QStringLiteral(":SumTotal"), total},
                            {QStringLiteral(":IdNoTrade"), trades.value(0)}},
                           error))
            return fail();
        // The set lists each affected day once, however many of its trades changed.
        days.insert(trades.value(1).toLongLong());
    }
    DayRepository dayRepository(m_db);
    for (const qint64 day : std::as_const(days)) {
        // Runs inside the same transaction, so it reads the updated trade totals.
        if (!dayRepository.updateTotalSum(day, nullptr, error))
            return fail();
    }
    if (!m_db.commit()) {
        *error = m_db.lastError().text();
        return fail();
    }
    return true;
}

} // namespace tj
