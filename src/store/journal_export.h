#pragma once

#include "core/journal_types.h"

#include <QByteArray>
#include <QSqlDatabase>
#include <QVector>

namespace tj {

// CSV exports of listed days for spreadsheets and scripts (UTF-8, RFC 4180, a header row).
// Days come out in the day list's ascending order whatever order they are given in.

// One row per trade: its day's Date, Account (the account's name), DayTags and DayDescription,
// then every column of Trades as stored. Two statements whatever the number of days.
bool exportTradesCsv(const QSqlDatabase &db, QVector<Day> days, QByteArray *csv, QString *error);

// One row per day: Date, Account, Trades (the number of trades), then every column of Days
// but the notes.
bool exportDaysCsv(const QSqlDatabase &db, QVector<Day> days, QByteArray *csv, QString *error);

} // namespace tj
