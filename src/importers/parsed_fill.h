#pragma once

#include "core/journal_types.h"

#include <QDate>
#include <QString>

#include <optional>

namespace tj {

// One fill of an export, before the journal groups it into round trips.
struct ParsedFill
{
    int row = 0;         // the data row it was read from
    QString account;     // the file's name of the account; empty when the file names none
    QString market;      // the Markets.TickId to price it with
    QString contract;    // the contract traded: round trips are made per account and contract
    QDate date;          // the day the file files it under, for a fill whose time it does not state
    qint64 sequence = 0; // orders fills of one second: lower is earlier
    std::optional<double> fileTickSize; // the file's own tick size, when it states one
    TradeFill fill;
};

} // namespace tj
