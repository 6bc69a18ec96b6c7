#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

#include <optional>

namespace tj {

// What the result column of an export holds, which decides how the journal turns it into a net result.
enum class ProfitBasis
{
    Gross,      // before costs: the fees (the file's, else the market's cost) are taken off
    Net,        // after costs: kept as it stands
    GrossOrNet, // either, told apart by the price move (NinjaTrader 8 follows a setting of its own)
};

// A closed trade as an export states it, before the journal prices it: no database has been asked.
struct ParsedTrade
{
    int row = 0;           // the data row, as messages number them (the line after the header is 1)
    QDate date;            // the trading day
    QString account;       // the file's name of the account; empty when the file names none
    QString market;        // the Markets.TickId to price it with
    QString marketFiledAs; // the Trades.Market to file it under, when it is not `market`
    bool isLong = true;
    int quantity = 0;
    double entryPrice = 0.0;
    double exitPrice = 0.0;
    bool storesExitPrice = false; // PriceTargetScalp receives the exit price
    std::optional<int> ticks;     // the tick count when the file's own tick size decides it
    double profit = 0.0;          // the file's result
    std::optional<double> fees;   // the file's costs; none: the market's round-trip cost applies
    ProfitBasis basis = ProfitBasis::Gross;
    QString sourceIds;   // the file's own ids of this trade (fill ids); empty when it has none
    QDateTime entryTime; // invalid when the file gives none
    QDateTime exitTime;
    QString entryFillId; // the ids of its two fills, when the file names them
    QString exitFillId;
    std::optional<double> fileTickSize; // the file's own tick size, when it states one
    QString contract;                   // the contract traded, when the file names more than `market`
};

// What reading one line of an export came to.
struct LineOutcome
{
    enum class Kind
    {
        Nothing, // a header, a blank or a line of another kind
        Trade,   // the row's trade holds a closed trade
        Fill,    // the row's fill holds a fill
        Skip,    // the line is passed over with `message` as a warning; the import goes on
        Stop,    // `message` stops the import at this line; the lines before stay filed
        Fail,    // `message` ends the import as a failure (shown as an error)
    };
    Kind kind = Kind::Nothing;
    QString message;

    static LineOutcome nothing() { return {}; }
    static LineOutcome trade() { return {Kind::Trade, {}}; }
    static LineOutcome fill() { return {Kind::Fill, {}}; }
    static LineOutcome skip(const QString &text) { return {Kind::Skip, text}; }
    static LineOutcome stop(const QString &text) { return {Kind::Stop, text}; }
    static LineOutcome fail(const QString &text) { return {Kind::Fail, text}; }
};

} // namespace tj
