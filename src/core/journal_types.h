#pragma once

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

// Plain values of the journal's six tables. Columns the program never writes are left out;
// the store keeps them untouched. Empty numbers read as 0.
namespace tj {

// A row of the day list: everything of Days but the notes, which are loaded on demand.
struct Day
{
    qint64 idNoDays = 0; // 0 until the store has inserted the row
    QDate date;
    QString tags;
    QString description;
    double sumTrades = 0.0;
    qint64 idNoAccount = 0;

    int dayNo() const { return date.day(); }
    int monthNo() const { return date.month(); }
    int yearNo() const { return date.year(); }
};

// The day list's ascending order: date, then account, then tags.
inline bool dayOrderLess(const Day &a, const Day &b)
{
    if (a.date != b.date)
        return a.date < b.date;
    if (a.idNoAccount != b.idNoAccount)
        return a.idNoAccount < b.idNoAccount;
    return a.tags < b.tags;
}

struct Trade
{
    qint64 idNoTrade = 0;
    qint64 idNoDays = 0;
    int contScalp = 0;
    int contRunner = 0;
    int ticksScalp = 0;
    int ticksRunner = 0;
    double sumFees = 0.0;
    double sumTotal = 0.0;
    bool longOrShort = true; // true = Long
    QString description;
    // TradeNote as text, and the bytes it was read from (null when the column is NULL). Older
    // journals hold notes in the Windows code page; while the text still reads from the stored
    // bytes, the store leaves them as they are.
    QString tradeNote;
    QByteArray storedTradeNote;
    std::optional<double> priceEntry; // empty: not given (the trade windows never give prices)
    std::optional<double> priceTargetScalp;
    QString market;     // Markets.TickId
    QString tradeSetup; // Setups.SetupName
};

// One fill of an imported trade, as its export stated it (times without a time zone).
struct TradeFill
{
    QDateTime time;
    bool isBuy = true;
    int quantity = 0;
    double price = 0.0;
    std::optional<double> fees; // empty: the export gave none
    QString fillId;             // the export's id of the fill; empty when it has none
    QString orderId;            // the order it filled; empty when the export names none
};

// When an imported trade was entered and left, and the fills it was made of. Trades entered by
// hand have none of it.
struct TradeTiming
{
    QDateTime entryTime;
    QDateTime exitTime;
    QList<TradeFill> fills;
    bool isEmpty() const { return !entryTime.isValid() && fills.isEmpty(); }
};

// Where the trades of one account named in an export go.
struct ImportAccountChoice
{
    static constexpr qint64 kNewAccount = -1;

    QString fileAccount;
    qint64 idNoAccount = kNewAccount; // a journal account, or kNewAccount: one named after the file's
    bool operator==(const ImportAccountChoice &) const = default;
};

// A chart without its picture (the chart list), or with it when loaded alone.
struct DayChart
{
    qint64 idNoDayChart = 0;
    qint64 idNoDays = 0;
    QString description;
    QByteArray picture; // a complete PNG file; empty in the chart list
};

struct Market
{
    qint64 idNoMarket = 0;
    QString marketName;
    double tickValue = 0.0;
    double tickSize = 0.0;
    QString tickId;
    double cost = 0.0;
};

struct Setup
{
    QString setupName;
    QString description;
};

struct Account
{
    qint64 idNoAccount = 0;
    QString description;
    QString acType;
    bool isActive = true;
};

} // namespace tj

// Rows hold only relocatable members (Qt's implicitly shared texts and plain numbers), so lists of
// them grow by moving memory: the statistics read appends 100,000 trades in one go.
Q_DECLARE_TYPEINFO(tj::Day, Q_RELOCATABLE_TYPE);
Q_DECLARE_TYPEINFO(tj::Trade, Q_RELOCATABLE_TYPE);
