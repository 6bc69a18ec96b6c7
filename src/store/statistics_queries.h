#pragma once

#include "core/day_list_query.h"
#include "core/journal_types.h"
#include "core/statistics.h"
#include "core/work_reporter.h"

#include <QByteArray>
#include <QList>
#include <QSqlDatabase>

#include <functional>

namespace tj {

// The trades of the given days as far as the statistics need them (IdNoTrade, IdNoDays, ticks,
// SumFees, SumTotal, Market, TradeSetup; nulls read as 0 and empty text), ordered by day and then
// as stored. One statement for all days.
bool statisticsTrades(const QSqlDatabase &db, const QList<qint64> &dayIds, QList<Trade> *trades,
                      QString *error);
// The statement statisticsTrades runs, for comparing its read with a plain fetch.
// With `withTimes`, the times an import kept (TradeTimes) come along.
QByteArray statisticsTradesStatement(const QList<qint64> &dayIds, bool withTimes);

// Every account's name by IdNoAccount, inactive ones included: its Description, "All" for account 0.
bool accountNames(const QSqlDatabase &db, AccountNames *names, QString *error);

// How a walk reads the trades: day by day through the index on IdNoDays, holding none of them, or
// in one scan of the whole journal held in memory (cheaper when the days are much of the journal),
// or in two scans of its halves side by side, the upper one on a connection of its own (a journal
// file with no transaction open and no WAL; else in one scan). Automatic weighs the days against
// the journal's and reads a large journal in halves; all hand out the same trades.
enum class TradeReadPlan
{
    Automatic,
    DayByDay,
    WholeJournal,
    WholeJournalInHalves
};

// Walks the days in the order given, each followed by its trades (ordered by IdNoTrade, read as
// statisticsTrades reads them).
bool walkDaysAndTrades(const QSqlDatabase &db, const QList<Day> &days,
                       const std::function<void(const Day &)> &onDay,
                       const std::function<void(const Trade &)> &onTrade, QString *error,
                       TradeReadPlan plan = TradeReadPlan::Automatic);

// The charts and the trader's figures of the given days (the rows of a day list): one walk over
// them and their trades, streamed from the journal. Progress goes to the reporter, one step per day.
bool computeStatistics(const QSqlDatabase &db, const QList<Day> &days, StatisticsResult *result,
                       QString *error, WorkReporter *reporter = nullptr, BreakEvenTolerance tolerance = {});

// The same for the days the filter lists, for readers without a day list (the command line).
bool computeStatistics(const QSqlDatabase &db, const DayListFilter &filter, StatisticsResult *result,
                       QString *error, WorkReporter *reporter = nullptr, BreakEvenTolerance tolerance = {});

} // namespace tj
