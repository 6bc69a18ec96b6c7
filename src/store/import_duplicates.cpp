/*
 * Reads, before an import files anything, what the journal holds for the file's accounts and
 * dates. It then answers whether each trade or fill of the file is among those. load() fills
 * counts of source keys, the fill keys those trades carry, and counts of the facts of trades
 * without a key. claim() uses up one stored trade per match, so two equal trades in a file need
 * two stored ones.
 */
#include "store/import_duplicates.h"

#include "core/import_parsing.h"
#include "store/field_rules.h"
#include "store/journal_database.h"
#include "store/sql_util.h"

#include <QSqlQuery>

#include <cmath>

namespace tj {

// Hashes the same six fields operator== compares, so equal facts land in the same bucket.
size_t qHash(const StoredTradeFacts &facts, size_t seed)
{
    return qHashMulti(seed, facts.accountId, facts.julianDay, facts.market, facts.longOrShort,
                      facts.priceMillionths, facts.quantity);
}

QString fillKey(const QString &fileAccount, const QString &fillId)
{
    return fileAccount + u'|' + fillId;
}

// The market is cut as the column stores it, and the price is rounded to millionths. For example,
// 1.25 becomes 1250000, and a read-back 1.2499999999 compares equal to it.
StoredTradeFacts storedTradeFacts(qint64 accountId, const QDate &date, const QString &market,
                                  bool longOrShort, double priceEntry, int quantity)
{
    // Prices compare on a fixed grid, so a value read back from the journal equals the same value
    // read from the file.
    return {accountId,
            date.toJulianDay(),
            cutToWidth(market, width::TradeMarket),
            longOrShort,
            std::llround(priceEntry * 1e6),
            quantity};
}

// The fills a trade imported one row per pairing names in its key ("account|ids|buy/sell"), so a
// round trip of those fills is known as filed too.
void StoredTradeKeys::addFillsOfKey(const QString &key)
{
    // Keys without "|ids|" name no fills. For "A1|ids|7/9", the ids "7" and "9" give "A1|7" and
    // "A1|9". Empty ids and ids holding a comma are skipped.
    const qsizetype ids = key.indexOf(QLatin1String("|ids|"));
    if (ids < 0)
        return;
    const QString account = key.left(ids);
    const QStringView list = QStringView(key).mid(ids + 5);
    for (const QStringView id : list.tokenize(u'/'))
        if (!id.isEmpty() && !id.contains(u','))
            m_fills.insert(fillKey(account, id.toString()));
}

bool StoredTradeKeys::load(JournalDatabase &database, const QList<qint64> &accountIds, const QDate &first,
                           const QDate &last, QString *error)
{
    m_keys.clear();
    m_facts.clear();
    m_fills.clear();
    // An invalid range or no accounts leaves everything empty and is no error, so claim() never
    // matches.
    if (!first.isValid() || !last.isValid() || accountIds.isEmpty())
        return true;
    QStringList accounts;
    for (const qint64 id : accountIds)
        accounts.append(QString::number(id));
    // Dates are text; "< the day after" also takes stored dates that carry a time part.
    const QVariantMap range{{QStringLiteral(":First"), formatSqlDate(first)},
                            {QStringLiteral(":AfterLast"), formatSqlDate(last.addDays(1))}};
    QSqlQuery query(database.connection());
    query.setForwardOnly(true);
    // %3 takes the numeric account ids at once. %1 (an extra join) and %2 (an extra condition) are
    // filled per query with arg().
    const QString tradesInRange = QStringLiteral(" FROM Trades t JOIN Days d ON d.IdNoDays = t.IdNoDays"
                                                 " %1 WHERE d.IdNoAccount IN (%3) AND d.Date >= :First"
                                                 " AND d.Date < :AfterLast %2")
                                      .replace(QLatin1String("%3"), accounts.join(u','));
    // Either table may be absent. Each SUM counts 1 when its table exists, and the queries below
    // touch only tables that are present.
    if (!execStatement(query,
                       QStringLiteral("SELECT SUM(name = 'ImportedTrades'), SUM(name = 'TradeFills') FROM"
                                      " sqlite_master WHERE type = 'table'"),
                       {}, error) ||
        !query.next())
        return false;
    const bool keysKept = query.value(0).toInt() > 0;
    const bool fillsKept = query.value(1).toInt() > 0;
    if (keysKept) {
        if (!execStatement(
                query,
                QStringLiteral("SELECT i.SourceKey") +
                    tradesInRange.arg(QStringLiteral("JOIN ImportedTrades i ON i.IdNoTrade = t.IdNoTrade"),
                                      QString()),
                range, error))
            return false;
        while (query.next()) {
            const QString key = query.value(0).toString();
            // Counted, so two imported trades with the same key can each be claimed once.
            ++m_keys[key];
            addFillsOfKey(key);
        }
    }
    if (fillsKept) {
        if (!execStatement(
                query,
                QStringLiteral("SELECT f.FillKey") +
                    tradesInRange.arg(QStringLiteral("JOIN TradeFills f ON f.IdNoTrade = t.IdNoTrade"),
                                      QStringLiteral("AND f.FillKey IS NOT NULL")),
                range, error))
            return false;
        while (query.next())
            m_fills.insert(query.value(0).toString());
    }
    // With ImportedTrades present, the LEFT JOIN and IS NULL keep only trades no import filed.
    // Without it, every trade in the range is known by its facts.
    if (!execStatement(
            query,
            QStringLiteral(
                "SELECT d.Date, t.Market, t.LongOrShort, t.PriceEntry, t.ContScalp, d.IdNoAccount") +
                tradesInRange.arg(keysKept ? QStringLiteral("LEFT JOIN ImportedTrades i ON i.IdNoTrade = "
                                                            "t.IdNoTrade")
                                           : QString(),
                                  keysKept ? QStringLiteral("AND i.IdNoTrade IS NULL") : QString()),
            range, error))
        return false;
    while (query.next()) {
        const QDate date = readStoredDate(query.value(0));
        // A row whose date cannot be read is left out rather than failing the load.
        if (!date.isValid())
            continue;
        ++m_facts[storedTradeFacts(query.value(5).toLongLong(), date, query.value(1).toString(),
                                   readStoredBool(query.value(2), true), query.value(3).toDouble(),
                                   query.value(4).toInt())];
    }
    return true;
}

bool StoredTradeKeys::claim(const QString &key, const StoredTradeFacts &facts)
{
    const auto claimFrom = [](auto &counts, const auto &wanted) {
        const auto found = counts.find(wanted);
        if (found == counts.end())
            return false;
        // Removed at zero so isEmpty() sees it as used up.
        if (--*found == 0)
            counts.erase(found);
        return true;
    };
    // Facts are tried only when no key matches. The isEmpty() checks skip the lookup when a
    // collection is empty.
    if (!m_keys.isEmpty() && claimFrom(m_keys, key))
        return true;
    return !m_facts.isEmpty() && claimFrom(m_facts, facts);
}

} // namespace tj
