#include "store/import_duplicates.h"

#include "core/import_parsing.h"
#include "store/field_rules.h"
#include "store/journal_database.h"
#include "store/sql_util.h"

#include <QSqlQuery>

#include <cmath>

namespace tj {

size_t qHash(const StoredTradeFacts &facts, size_t seed)
{
    return qHashMulti(seed, facts.julianDay, facts.market, facts.longOrShort, facts.priceMillionths,
                      facts.quantity);
}

StoredTradeFacts storedTradeFacts(const QDate &date, const QString &market, bool longOrShort,
                                  double priceEntry, int quantity)
{
    // Prices compare on a fixed grid, so a value read back from the journal equals the same value
    // read from the file.
    return {date.toJulianDay(), cutToWidth(market, width::TradeMarket), longOrShort,
            std::llround(priceEntry * 1e6), quantity};
}

bool StoredTradeKeys::load(JournalDatabase &database, qint64 accountId, const QDate &first, const QDate &last,
                           QString *error)
{
    m_keys.clear();
    m_facts.clear();
    if (!first.isValid() || !last.isValid())
        return true;
    // Dates are text; "< the day after" also takes stored dates that carry a time part.
    const QVariantMap range{{QStringLiteral(":IdNoAccount"), accountId},
                            {QStringLiteral(":First"), formatSqlDate(first)},
                            {QStringLiteral(":AfterLast"), formatSqlDate(last.addDays(1))}};
    QSqlQuery query(database.connection());
    query.setForwardOnly(true);
    const QString tradesInRange = QStringLiteral(" FROM Trades t JOIN Days d ON d.IdNoDays = t.IdNoDays"
                                                 " %1 WHERE d.IdNoAccount = :IdNoAccount AND d.Date >= :First"
                                                 " AND d.Date < :AfterLast %2");
    bool keysKept = false;
    if (!execStatement(query,
                       QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'table'"
                                      " AND name = 'ImportedTrades'"),
                       {}, error) ||
        !query.next())
        return false;
    keysKept = query.value(0).toInt() > 0;
    if (keysKept) {
        if (!execStatement(
                query,
                QStringLiteral("SELECT i.SourceKey") +
                    tradesInRange.arg(QStringLiteral("JOIN ImportedTrades i ON i.IdNoTrade = t.IdNoTrade"),
                                      QString()),
                range, error))
            return false;
        while (query.next())
            ++m_keys[query.value(0).toString()];
    }
    if (!execStatement(
            query,
            QStringLiteral("SELECT d.Date, t.Market, t.LongOrShort, t.PriceEntry, t.ContScalp") +
                tradesInRange.arg(keysKept ? QStringLiteral("LEFT JOIN ImportedTrades i ON i.IdNoTrade = "
                                                            "t.IdNoTrade")
                                           : QString(),
                                  keysKept ? QStringLiteral("AND i.IdNoTrade IS NULL") : QString()),
            range, error))
        return false;
    while (query.next()) {
        const QDate date = readStoredDate(query.value(0));
        if (!date.isValid())
            continue;
        ++m_facts[storedTradeFacts(date, query.value(1).toString(), readStoredBool(query.value(2), true),
                                   query.value(3).toDouble(), query.value(4).toInt())];
    }
    return true;
}

bool StoredTradeKeys::claim(const QString &key, const StoredTradeFacts &facts)
{
    const auto claimFrom = [](auto &counts, const auto &wanted) {
        const auto found = counts.find(wanted);
        if (found == counts.end())
            return false;
        if (--*found == 0)
            counts.erase(found);
        return true;
    };
    if (!m_keys.isEmpty() && claimFrom(m_keys, key))
        return true;
    return !m_facts.isEmpty() && claimFrom(m_facts, facts);
}

} // namespace tj
