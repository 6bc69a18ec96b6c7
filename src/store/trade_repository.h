#pragma once

#include "core/journal_types.h"

#include <QSqlDatabase>
#include <QVector>

namespace tj {

class TradeRepository
{
public:
    explicit TradeRepository(QSqlDatabase db) : m_db(std::move(db)) {}

    // The trades of a day in the order they were stored.
    bool tradesOfDay(qint64 idNoDays, QVector<Trade> *trades, QString *error) const;
    bool insert(Trade *trade, QString *error); // sets trade->idNoTrade
    bool update(const Trade &trade, QString *error);
    // Writes only the columns whose values differ from `asRead`, the trade as it was read: a
    // column the trader did not touch keeps its stored value exactly (its bytes, NULL, a text
    // longer than its field).
    bool updateChanged(const Trade &trade, const Trade &asRead, QString *error);
    bool remove(qint64 idNoTrade, QString *error);
    bool removeAllOfDay(qint64 idNoDays, QString *error);

    static bool validate(const Trade &trade, QString *error);

private:
    QSqlDatabase m_db;
};

} // namespace tj
