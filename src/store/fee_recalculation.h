#pragma once

#include <QSqlDatabase>
#include <QString>

namespace tj {

// Trades entered by hand on a market are priced with its round-trip cost; after the cost changes
// they can be priced again. Imported trades (those with import records or fill times) keep the
// fees their file gave.
class FeeRecalculation
{
public:
    FeeRecalculation(const QSqlDatabase &db, const QString &tickId) : m_db(db), m_tickId(tickId) {}

    // How many trades entered by hand the market has; -1 on a database error.
    int countHandEnteredTrades(QString *error) const;

    // In one transaction: each such trade's fees become its contracts times `cost`, its result
    // changes by as much (the gross stays), and the totals of the days holding them follow.
    bool apply(double cost, QString *error);

private:
    // The trades of the market that no import filed.
    bool handEnteredCondition(QString *condition, QString *error) const;

    QSqlDatabase m_db;
    QString m_tickId;
};

} // namespace tj
