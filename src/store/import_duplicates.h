#pragma once

#include "store/import_writer.h"

#include <QDate>
#include <QHash>
#include <QSet>
#include <QString>

namespace tj {

class JournalDatabase;

// What the journal already holds under one account within a range of dates, read in two statements
// before an import files anything: its trades, to tell which trades of the file were filed before,
// and the dates of its days, to tell which days the import creates.
class StoredTradeIndex
{
public:
    bool load(JournalDatabase &database, qint64 accountId, const QDate &first, const QDate &last,
              QString *error);

    // True when a stored trade of this date has the trade's market, direction, entry price, tick
    // count and result, and no earlier call has claimed it; it is then claimed, so each stored
    // trade stands for at most one trade of the file.
    bool claim(const QDate &date, const ImportedTrade &trade);

    // Whether the account has a day of this date (as the importer looks days up: by the date text).
    bool hasDay(const QDate &date) const;

    struct Key
    {
        qint64 julianDay = 0;
        QString market;
        bool longOrShort = true;
        qint64 priceMillionths = 0;
        int ticks = 0;
        qint64 cents = 0;
        bool operator==(const Key &) const = default;
    };

private:
    QHash<Key, int> m_unclaimed; // stored trades not yet matched, by what makes them the same
    QSet<QString> m_dayDates;
};

size_t qHash(const StoredTradeIndex::Key &key, size_t seed = 0);

} // namespace tj
