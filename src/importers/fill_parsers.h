#pragma once

#include "importers/field_reading.h"
#include "importers/trade_parser.h"

#include <QDate>

namespace tj {

// NinjaTrader 8's Executions grid: one fill per row (instrument, Buy/Sell, quantity, price, time,
// fill id, order id, commission already multiplied by the quantity, account). Like the Trades grid
// it uses ";" and decimal commas in some regions and the region's date format; rows are not in time
// order.
class Nt8ExecutionsParser : public TradeParser
{
public:
    void scanLine(QStringView line, int lineNumber, DateScan *scan) override;
    QString checkScan(const DateScan &scan) const override;
    bool needsDateFormat() const override { return true; }
    void setDateFormat(const QString &format) override { m_dateFormat = format; }
    LineOutcome readLine(QStringView line, int lineNumber, ParsedRow *row) override;

private:
    bool readHeader(QStringView line, int lineNumber);
    int rowOf(int lineNumber) const { return lineNumber - m_headerLine; }

    int m_headerLine = 0;
    int m_dataLines = 0;
    FieldSplitter m_splitter;
    TextPool m_texts;
    qsizetype m_headerFields = 0;
    int m_requiredFields = 0;
    int m_instrument = -1, m_action = -1, m_quantity = -1, m_price = -1, m_time = -1, m_id = -1,
        m_orderId = -1, m_commission = -1, m_account = -1;
    QString m_dateFormat;
};

// Tradovate's Orders report: one row per order; a Filled one is a fill at its average price, at its
// Fill Time. Cancelled and rejected orders (the other legs of a bracket) are passed over. The
// report has no fees: the market's cost applies.
class TradovateOrdersParser : public TradeParser
{
public:
    void scanLine(QStringView line, int lineNumber, DateScan *scan) override;
    QString checkScan(const DateScan &scan) const override;
    LineOutcome readLine(QStringView line, int lineNumber, ParsedRow *row) override;

private:
    bool readHeader(QStringView line, int lineNumber);
    QString missingColumns() const; // the message for a column read that the header lacks, or empty
    // The fields of a filled order's row, or nothing for other rows (header, blanks, unfilled orders).
    const QList<QStringView> *filledFields(QStringView line, int lineNumber);

    int m_headerLine = 0;
    FieldSplitter m_splitter;
    TextPool m_texts;
    qsizetype m_headerFields = 0;
    int m_requiredFields = 0;
    int m_orderId = -1, m_account = -1, m_side = -1, m_contract = -1, m_product = -1, m_price = -1,
        m_quantity = -1, m_fillTime = -1, m_status = -1, m_tickSize = -1;
};

// Tradovate's Position History: like the Performance report, one row per pairing of a buy fill
// with a sell fill; P/L is a plain number.
class TradovatePositionsParser : public TradeParser
{
public:
    void scanLine(QStringView line, int lineNumber, DateScan *scan) override;
    QString checkScan(const DateScan &scan) const override;
    LineOutcome readLine(QStringView line, int lineNumber, ParsedRow *row) override;

private:
    bool readHeader(QStringView line, int lineNumber);

    int m_headerLine = 0;
    FieldSplitter m_splitter;
    TextPool m_texts;
    qsizetype m_headerFields = 0;
    int m_requiredFields = 0;
    int m_account = -1, m_contract = -1, m_product = -1, m_buyFillId = -1, m_sellFillId = -1, m_quantity = -1,
        m_buyPrice = -1, m_sellPrice = -1, m_pnl = -1, m_bought = -1, m_sold = -1;
};

// R | Trader Pro's Order History: the whole report (a Working Orders part, then a Completed Orders
// part, each under a title line and a header) or the Completed part alone; every field quoted, the
// columns those the trader made visible. A Filled order with a quantity filled is a fill at its
// average price, at its Update Time. Rows come newest first.
class RithmicOrdersParser : public TradeParser
{
public:
    void scanLine(QStringView line, int lineNumber, DateScan *scan) override;
    QString checkScan(const DateScan &scan) const override;
    LineOutcome readLine(QStringView line, int lineNumber, ParsedRow *row) override;

private:
    enum class Section
    {
        None,
        Working,
        Completed
    };
    QString missingColumns() const; // the message for a column read that the header lacks, or empty
    // The fields of a filled order's row in the Completed part, or nothing for any other line.
    const QList<QStringView> *filledFields(QStringView line);

    Section m_section = Section::None;
    bool m_workingTitle = false; // the last title line named the working orders
    bool m_headerSeen = false;
    FieldSplitter m_splitter{u','};
    TextPool m_texts;
    int m_requiredFields = 0;
    int m_account = -1, m_status = -1, m_side = -1, m_symbol = -1, m_price = -1, m_orderNumber = -1,
        m_updateTime = -1, m_quantity = -1, m_commission = -1, m_commissionRate = -1;
};

} // namespace tj
