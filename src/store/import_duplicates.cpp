#include "store/import_duplicates.h"

#include "core/import_parsing.h"
#include "store/field_rules.h"
#include "store/journal_database.h"
#include "store/sql_util.h"

#include <QSqlQuery>

#include <cmath>

namespace tj {

namespace {

StoredTradeIndex::Key keyOf(const QDate &date, const QString &market, bool longOrShort, double priceEntry,
                            int ticks, double sumTotal)
{
    // Prices and results compare on a fixed grid, so a value read back from the journal equals
    // the same value read from the file.
    return {date.toJulianDay(),
            cutToWidth(market, width::TradeMarket),
            longOrShort,
            std::llround(priceEntry * 1e6),
            ticks,
            std::llround(sumTotal * 100.0)};
}

} // namespace

size_t qHash(const StoredTradeIndex::Key &key, size_t seed)
{
    return qHashMulti(seed, key.julianDay, key.market, key.longOrShort, key.priceMillionths, key.ticks,
                      key.cents);
}

bool StoredTradeIndex::load(JournalDatabase &database, qint64 accountId, const QDate &first,
                            const QDate &last, QString *error)
{
    m_unclaimed.clear();
    m_dayDates.clear();
    if (!first.isValid() || !last.isValid())
        return true;
    // Dates are text; "< the day after" also takes stored dates that carry a time part.
    const QVariantMap range{{QStringLiteral(":IdNoAccount"), accountId},
                            {QStringLiteral(":First"), formatSqlDate(first)},
                            {QStringLiteral(":AfterLast"), formatSqlDate(last.addDays(1))}};
    QSqlQuery days(database.connection());
    days.setForwardOnly(true);
    if (!execStatement(days,
                       QStringLiteral("SELECT DISTINCT Date FROM Days WHERE IdNoAccount = :IdNoAccount"
                                      " AND Date >= :First AND Date < :AfterLast"),
                       range, error))
        return false;
    while (days.next())
        m_dayDates.insert(days.value(0).toString());

    QSqlQuery trades(database.connection());
    trades.setForwardOnly(true);
    if (!execStatement(trades,
                       QStringLiteral("SELECT d.Date, t.Market, t.LongOrShort, t.PriceEntry, t.TicksScalp,"
                                      " t.SumTotal FROM Trades t JOIN Days d ON d.IdNoDays = t.IdNoDays"
                                      " WHERE d.IdNoAccount = :IdNoAccount AND d.Date >= :First"
                                      " AND d.Date < :AfterLast"),
                       range, error))
        return false;
    while (trades.next()) {
        const QDate date = readStoredDate(trades.value(0));
        if (!date.isValid())
            continue;
        ++m_unclaimed[keyOf(date, trades.value(1).toString(), readStoredBool(trades.value(2), true),
                            trades.value(3).toDouble(), trades.value(4).toInt(), trades.value(5).toDouble())];
    }
    return true;
}

bool StoredTradeIndex::claim(const QDate &date, const ImportedTrade &trade)
{
    if (m_unclaimed.isEmpty())
        return false;
    const auto found = m_unclaimed.find(
        keyOf(date, trade.market, trade.longOrShort, trade.priceEntry, trade.ticksScalp, trade.sumTotal));
    if (found == m_unclaimed.end())
        return false;
    if (--*found == 0)
        m_unclaimed.erase(found);
    return true;
}

bool StoredTradeIndex::hasDay(const QDate &date) const
{
    return m_dayDates.contains(formatSqlDate(date));
}

} // namespace tj
