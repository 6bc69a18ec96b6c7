#pragma once

#include "core/journal_types.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

#include <sqlite3.h>

#include <cstring>

namespace tj {

// The trade columns the statistics read, in the order TradeRowReader takes them; the two times
// follow them in a statement.
inline constexpr char kTradeColumns[] = "t.IdNoTrade, t.IdNoDays, t.TicksScalp, t.TicksRunner, t.SumFees,"
                                        " t.SumTotal, t.Market, t.TradeSetup, t.LongOrShort, ";

// LongOrShort as the journal may hold it: a number, or a text such as "True"; empty is long.
bool storedDirection(sqlite3_stmt *statement, int column);

// The entry's hour and the time held, from stamps written "yyyy-MM-ddTHH:mm:ss" in two columns
// starting at `column`; -1 for what the stamps cannot tell.
struct HeldTimes
{
    int entryHour = -1;
    int holdSeconds = -1;
};

HeldTimes readTimes(sqlite3_stmt *statement, int column);

// Texts of a column numbered in the order they first come up, each decoded once: markets and
// setups repeat. Number 0 is the column's NULL.
class TextNumbers
{
public:
    TextNumbers() { m_texts.append(QString()); }

    int number(sqlite3_stmt *statement, int column)
    {
        const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(statement, column));
        return text ? number(QByteArrayView(text, sqlite3_column_bytes(statement, column))) : 0;
    }

    int number(QByteArrayView raw)
    {
        // A journal has a handful of markets and setups: a look along them beats hashing.
        if (m_raw.size() <= kLookAlong) {
            for (qsizetype i = 0; i < m_raw.size(); ++i) {
                const QByteArray &known = m_raw[i];
                if (known.size() == raw.size() && std::memcmp(known.constData(), raw.data(), raw.size()) == 0)
                    return int(i) + 1;
            }
        } else if (const auto known = m_numbers.constFind(QByteArray::fromRawData(raw.data(), raw.size()));
                   known != m_numbers.cend()) {
            return *known;
        }
        const int number = int(m_texts.size());
        m_raw.append(raw.toByteArray());
        m_numbers.insert(m_raw.last(), number);
        m_texts.append(QString::fromUtf8(raw));
        return number;
    }
    const QString &text(int number) const { return m_texts.at(number); }

    // The number here of each of `other`'s numbers.
    QList<int> renumbered(const TextNumbers &other)
    {
        QList<int> numbers{0};
        for (const QByteArray &raw : other.m_raw)
            numbers.append(number(raw));
        return numbers;
    }

private:
    static constexpr qsizetype kLookAlong = 16;
    QList<QByteArray> m_raw; // the texts as stored; number i + 1 is m_raw[i]
    QHash<QByteArray, int> m_numbers;
    QList<QString> m_texts;
};

// A trade as far as the statistics need it, from the columns of statisticsTradesStatement
// starting at `first`.
class TradeRowReader
{
public:
    void read(sqlite3_stmt *statement, int first, Trade *trade)
    {
        trade->idNoTrade = sqlite3_column_int64(statement, first);
        trade->idNoDays = sqlite3_column_int64(statement, first + 1);
        trade->ticksScalp = sqlite3_column_int(statement, first + 2);
        trade->ticksRunner = sqlite3_column_int(statement, first + 3);
        trade->sumFees = sqlite3_column_double(statement, first + 4);
        trade->sumTotal = sqlite3_column_double(statement, first + 5);
        trade->market = m_markets.text(m_markets.number(statement, first + 6));
        trade->tradeSetup = m_setups.text(m_setups.number(statement, first + 7));
        trade->longOrShort = storedDirection(statement, first + 8);
        const HeldTimes times = readTimes(statement, first + 9);
        trade->entryHour = times.entryHour;
        trade->holdSeconds = times.holdSeconds;
    }

private:
    TextNumbers m_markets;
    TextNumbers m_setups;
};

} // namespace tj
