#pragma once

#include <QDate>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

namespace tj {

class JournalDatabase;

// The facts a trade filed without a source key is known by: trades filed by hand, or imported
// before the journal kept the keys.
struct StoredTradeFacts
{
    qint64 accountId = 0;
    qint64 julianDay = 0;
    QString market;
    bool longOrShort = true;
    qint64 priceMillionths = 0; // the entry price
    int quantity = 0;
    bool operator==(const StoredTradeFacts &) const = default;
};
size_t qHash(const StoredTradeFacts &facts, size_t seed = 0);

// What tells one fill of an export apart: the file's account and the fill's id.
QString fillKey(const QString &fileAccount, const QString &fillId);

// What the journal already holds under some accounts within a range of dates, read once before an
// import files anything: the source keys of its imported trades and the keys of their fills, and
// the facts of its other trades (to tell which trades of the file were filed before).
class StoredTradeKeys
{
public:
    bool load(JournalDatabase &database, const QList<qint64> &accountIds, const QDate &first,
              const QDate &last, QString *error);
    // Whether a fill with this key (fillKey()) is filed already.
    bool holdsFill(const QString &key) const { return m_fills.contains(key); }

    // True when a stored trade has this key, or, failing that, when a stored trade without a key
    // has these facts, and no earlier call claimed it; it is then claimed, so each stored trade
    // stands for at most one trade of the file.
    bool claim(const QString &key, const StoredTradeFacts &facts);
    bool isEmpty() const { return m_keys.isEmpty() && m_facts.isEmpty() && m_fills.isEmpty(); }

private:
    void addFillsOfKey(const QString &key);

    QSet<QString> m_fills;                // fill keys of the imported trades
    QHash<QString, int> m_keys;           // imported trades not yet matched, by source key
    QHash<StoredTradeFacts, int> m_facts; // other trades not yet matched
};

StoredTradeFacts storedTradeFacts(qint64 accountId, const QDate &date, const QString &market,
                                  bool longOrShort, double priceEntry, int quantity);

} // namespace tj
