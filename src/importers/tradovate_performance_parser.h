#pragma once

#include "importers/field_reading.h"
#include "importers/trade_parser.h"

namespace tj {

// Tradovate's Performance report: a header, then one closed trade per row, a buy fill paired with
// a sell fill, with the contract's tick size, the fill ids, the quantity, both prices, the gross
// profit or loss and both time stamps (MM/DD/YYYY). Which fill came first decides the direction;
// the day is the buy's.
class TradovatePerformanceParser : public TradeParser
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
    int m_requiredFields = 12; // a row reaches every column read
    int m_symbol = 0, m_tickSize = 3, m_buyFillId = 4, m_sellFillId = 5, m_quantity = 6, m_buyPrice = 7,
        m_sellPrice = 8, m_pnl = 9, m_bought = 10, m_sold = 11;
};

} // namespace tj
